// The transition engine of the scene base: twenty ways of going from the picture on screen to
// another one (the scene's picture when showing, black when erasing), each in 41 frames, and
// the cross-fade.
#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "media/CirrelDraw.h"
#include "media/CirrelSheet.h"
#include "media/MultiInput.h"
#include "media/Random.h"
#include "scenes/GameGlobals.h"
#include "scenes/LS_Base.h"
#include "scenes/SceneTable.h"

namespace {

constexpr int kW = kBoardWidth;
constexpr int kH = kBoardHeight;

// The dissolves work in cells of 4x4 pixels: 80 x 60 of them.
constexpr int kCellColumns = kW / 4;
constexpr int kCells = kCellColumns * (kH / 4);
constexpr int kCellsPerStep = kCells / 40;

enum TTransitionKind : uint8_t {
  tkFade = 0,
  tkDissolve = 1,
  tkDissolveDown = 2,
  tkDissolveUp = 3,
  tkBlinds = 4,
  tkStripesHorizontal = 5,
  tkStripesVertical = 6,
  tkBorderClosing = 7,
  tkRectangleOpening = 8,
  tkPushUp = 9,
  tkPushDown = 10,
  tkPushLeft = 11,
  tkPushRight = 12,
  tkSplitVertical = 13,
  tkSplitHorizontal = 14,
  tkQuarters = 15,
  tkZoom = 16,
  tkMosaic = 17,
  tkWave = 18,
  tkInstant = 19,
  tkNone = 20,
};

// Copies a rectangle of a picture onto the board at the same place or at (X, Y).
void Copy(TCirrelBoard& Board, const TCirrelBoard& Source, int Left, int Top, int Width,
          int Height) {
  Board.DrawBoard(Left, Top, Source, Bounds(Left, Top, Width, Height));
}
void CopyTo(TCirrelBoard& Board, int X, int Y, const TCirrelBoard& Source, int Left, int Top,
            int Width, int Height) {
  Board.DrawBoard(X, Y, Source, Bounds(Left, Top, Width, Height));
}

// The order in which the dissolves uncover their cells.
std::vector<int> CellOrder(uint8_t Kind) {
  std::vector<int> Order(kCells);
  for (int C = 0; C < kCells; C++) Order[C] = Kind == tkDissolveUp ? kCells - 1 - C : C;
  if (Kind == tkDissolve) {
    for (int P = 0; P < kCells; P++) std::swap(Order[P], Order[RandomInt(kCells)]);
  } else {
    // A local shuffle that keeps the sweep's direction.
    for (int P = 800; P < 4000; P++) std::swap(Order[P], Order[P - 800 + RandomInt(1600)]);
  }
  return Order;
}

// The whole board as a stretched copy of a rectangle of a picture, nearest pixel. A rectangle
// with nothing in it (the zoom's first step when showing, its last when erasing) leaves a black
// board instead of dividing by its size.
void StretchPicture(TCirrelBoard& Board, const TCirrelBoard& Source, int Left, int Top, int Width,
                    int Height) {
  if (Width <= 0 || Height <= 0) {
    Board.Clear();
    return;
  }
  std::array<int, kW> Columns;
  for (int X = 0; X < kW; X++) Columns[X] = std::clamp(Left + X * Width / kW, 0, kW - 1);
  for (int Y = 0; Y < kH; Y++) {
    const uint16_t* From = Source.ScanLine(std::clamp(Top + Y * Height / kH, 0, kH - 1));
    uint16_t* To = Board.ScanLine(Y);
    for (int X = 0; X < kW; X++) To[X] = From[Columns[X]];
  }
}

void Mosaic(TCirrelBoard& Board, const TCirrelBoard& Source, int Size) {
  int R = RandomInt(Size);
  int Half = Size / 2;
  std::array<int, kW> Columns;
  for (int X = 0; X < kW; X++)
    Columns[X] = std::clamp(Size * ((R + Half + X) / Size) - Half, 0, kW - 1);
  for (int Y = 0; Y < kH; Y++) {
    const uint16_t* From =
        Source.ScanLine(std::clamp(Size * ((R + Half + Y) / Size) - Half, 0, kH - 1));
    uint16_t* To = Board.ScanLine(Y);
    for (int X = 0; X < kW; X++) To[X] = From[Columns[X]];
  }
}

void Wave(TCirrelBoard& Board, const TCirrelBoard& Source, int Amplitude) {
  for (int Y = 0; Y < kH; Y++) {
    int Shift = static_cast<int>(
        std::trunc(TableSin(static_cast<uint8_t>((16 * Amplitude + 8 * Y) % 256)) * 2 * Amplitude));
    const uint16_t* From = Source.ScanLine(Y);
    uint16_t* To = Board.ScanLine(Y);
    for (int X = 0; X < kW; X++) {
      int S = X + Shift;
      To[X] = S >= 0 && S < kW ? From[S] : 0;
    }
  }
}

}  // namespace

void TLcfScene::ZoomFocus(int& X, int& Y) {
  X = kW / 2;
  Y = kH / 2;
}

void TLcfScene::RunTransition(bool Show, uint8_t Kind) {
  TCirrelBoard& Board = *GameDraw->Board();
  if (Kind == tkFade) {
    if (!Show)
      FadeOut(3);
    else if (Board.Brightness > 99)
      CrossFade();
    else
      FadeIn(3);
    return;
  }
  if (Kind == tkInstant) {
    Copy(Board, NewPicture, 0, 0, kW, kH);
    GameDraw->Flip();
    return;
  }
  std::vector<int> Order;
  if (Kind >= tkDissolve && Kind <= tkDissolveUp) Order = CellOrder(Kind);
  for (int I = 0; I < kTransitionSteps; I++) {
    // The blocks of kinds 1-8 are drawn even while lagging, so that the target ends complete.
    if (Kind <= tkRectangleOpening) DrawTransitionStep(Show, Kind, I, Order.data());
    if (!Lagging()) {
      if (Kind > tkRectangleOpening) DrawTransitionStep(Show, Kind, I, Order.data());
      GameDraw->Flip();
    }
    GameDraw->WaitFrame();
  }
}

void TLcfScene::DrawTransitionStep(bool Show, uint8_t Kind, int I, const int* Order) {
  TCirrelBoard& Board = *GameDraw->Board();
  const TCirrelBoard& New = NewPicture;
  const TCirrelBoard& Old = OldPicture;
  switch (Kind) {
    case tkDissolve:
    case tkDissolveDown:
    case tkDissolveUp:
      if (I < 40)
        for (int P = kCellsPerStep * I; P < kCellsPerStep * (I + 1); P++) {
          int C = Order[P];
          Copy(Board, New, (C % kCellColumns) * 4, (C / kCellColumns) * 4, 4, 4);
        }
      break;
    case tkBlinds:
      for (int Band = 0; Band < 60; Band++)
        Copy(Board, New, 0, Show ? 8 * Band + 7 - I / 5 : 8 * Band + I / 5, kW, 1);
      break;
    case tkStripesHorizontal:
      Copy(Board, New, 0, 6 * I, kW, 3);
      Copy(Board, New, 0, 237 - 6 * I, kW, 3);
      break;
    case tkStripesVertical:
      Copy(Board, New, 8 * I, 0, 4, kH);
      Copy(Board, New, 316 - 8 * I, 0, 4, kH);
      break;
    case tkBorderClosing:
      Copy(Board, New, 0, 3 * I, kW, 3);
      Copy(Board, New, 0, 240 - 3 * I, kW, 3);
      Copy(Board, New, 4 * I, 0, 4, kH);
      Copy(Board, New, 320 - 4 * I, 0, 4, kH);
      break;
    case tkRectangleOpening:
      Copy(Board, New, 160 - 4 * I, 120 - 3 * I, 8 * I, 6 * I);
      break;
    case tkPushUp:
      CopyTo(Board, 0, -6 * I, Old, 0, 0, kW, kH);
      CopyTo(Board, 0, 240 - 6 * I, New, 0, 0, kW, kH);
      break;
    case tkPushDown:
      CopyTo(Board, 0, 6 * I - 240, New, 0, 0, kW, kH);
      CopyTo(Board, 0, 6 * I, Old, 0, 0, kW, kH);
      break;
    case tkPushLeft:
      CopyTo(Board, -8 * I, 0, Old, 0, 0, kW, kH);
      CopyTo(Board, 320 - 8 * I, 0, New, 0, 0, kW, kH);
      break;
    case tkPushRight:
      CopyTo(Board, 8 * I - 320, 0, New, 0, 0, kW, kH);
      CopyTo(Board, 8 * I, 0, Old, 0, 0, kW, kH);
      break;
    case tkSplitVertical:
      if (Show) {
        CopyTo(Board, 0, 3 * I - 120, New, 0, 0, kW, 120);
        CopyTo(Board, 0, 240 - 3 * I, New, 0, 120, kW, 120);
        Copy(Board, Old, 0, 3 * I, kW, 240 - 6 * I);
      } else {
        CopyTo(Board, 0, -3 * I, Old, 0, 0, kW, 120);
        CopyTo(Board, 0, 120 + 3 * I, Old, 0, 120, kW, 120);
        Copy(Board, New, 0, 120 - 3 * I, kW, 6 * I);
      }
      break;
    case tkSplitHorizontal:
      if (Show) {
        CopyTo(Board, 4 * I - 160, 0, New, 0, 0, 160, kH);
        CopyTo(Board, 320 - 4 * I, 0, New, 160, 0, 160, kH);
        Copy(Board, Old, 4 * I, 0, 320 - 8 * I, kH);
      } else {
        CopyTo(Board, -4 * I, 0, Old, 0, 0, 160, kH);
        CopyTo(Board, 160 + 4 * I, 0, Old, 160, 0, 160, kH);
        Copy(Board, New, 160 - 4 * I, 0, 8 * I, kH);
      }
      break;
    case tkQuarters:
      if (Show) {
        Copy(Board, Old, 0, 0, kW, kH);
        CopyTo(Board, 4 * I - 160, 3 * I - 120, New, 0, 0, 160, 120);
        CopyTo(Board, 320 - 4 * I, 3 * I - 120, New, 160, 0, 160, 120);
        CopyTo(Board, 4 * I - 160, 240 - 3 * I, New, 0, 120, 160, 120);
        CopyTo(Board, 320 - 4 * I, 240 - 3 * I, New, 160, 120, 160, 120);
      } else {
        Copy(Board, New, 0, 0, kW, kH);
        CopyTo(Board, -4 * I, -3 * I, Old, 0, 0, 160, 120);
        CopyTo(Board, 160 + 4 * I, -3 * I, Old, 160, 0, 160, 120);
        CopyTo(Board, -4 * I, 120 + 3 * I, Old, 0, 120, 160, 120);
        CopyTo(Board, 160 + 4 * I, 120 + 3 * I, Old, 160, 120, 160, 120);
      }
      break;
    case tkZoom: {
      int FX, FY;
      ZoomFocus(FX, FY);
      int CY = FY - 8;
      int V = 40 - I;
      if (Show) {
        int X = (2 * V * FX + 160 * I) / (80 - I);
        int Y = (120 * I + 2 * V * CY) / (80 - I);
        StretchPicture(Board, New, std::clamp(X - 4 * I, 0, 320 - 8 * I),
                       std::clamp(Y - 3 * I, 0, 240 - 6 * I), 8 * I, 6 * I);
      } else {
        int X = (2 * I * FX + 160 * V) / (I + 40);
        int Y = (2 * I * CY + 120 * V) / (I + 40);
        StretchPicture(Board, Old, std::clamp(X + 4 * I - 160, 0, 8 * I),
                       std::clamp(Y + 3 * I - 120, 0, 6 * I), 320 - 8 * I, 240 - 6 * I);
      }
      break;
    }
    case tkMosaic:
      if (Show)
        Mosaic(Board, New, 41 - I);
      else
        Mosaic(Board, Old, I + 1);
      break;
    case tkWave:
      if (Show)
        Wave(Board, New, 41 - I);
      else
        Wave(Board, Old, I + 1);
      break;
    default:
      // Kinds 20 and above draw nothing.
      break;
  }
}

void TLcfScene::CrossFade() {
  TCirrelBoard& Board = *GameDraw->Board();
  for (int I = 0; I < kTransitionSteps; I++) {
    if (!Lagging()) {
      int F = static_cast<int>(std::trunc(6.4 * I));
      int L = 256 - F;
      auto Blend = [L](int G, int H) { return (L * G + (257 - L) * H) / 256; };
      for (int Y = 0; Y < kH; Y++) {
        const uint16_t* G = OldPicture.ScanLine(Y);
        const uint16_t* H = NewPicture.ScanLine(Y);
        uint16_t* To = Board.ScanLine(Y);
        for (int X = 0; X < kW; X++) {
          int R = Blend(G[X] >> 11, H[X] >> 11);
          int Gr = Blend(G[X] >> 5 & 63, H[X] >> 5 & 63);
          int B = Blend(G[X] & 31, H[X] & 31);
          To[X] = static_cast<uint16_t>(R << 11 | Gr << 5 | B);
        }
      }
      GameDraw->Flip();
    }
    GameDraw->WaitFrame();
  }
  GameInput->Flush();
}
