// The transition engine of the scene base: twenty ways of going from the picture on screen to
// another one (the scene's picture when showing, black when erasing), each in 41 frames, and
// the cross-fade.
#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "game/LGD_Party.h"
#include "game/LGD_System.h"
#include "media/CirrelDraw.h"
#include "media/CirrelSheet.h"
#include "media/MultiInput.h"
#include "media/Random.h"
#include "scenes/GameGlobals.h"
#include "scenes/LS_Base.h"
#include "scenes/SceneTable.h"

namespace {

constexpr uint8_t kFade = 0;
constexpr uint8_t kInstant = 19;
constexpr int kW = kBoardWidth;
constexpr int kH = kBoardHeight;

// The dissolves work in cells of 4x4 pixels: 80 x 60 of them.
constexpr int kCellColumns = kW / 4;
constexpr int kCells = kCellColumns * (kH / 4);
constexpr int kCellsPerStep = kCells / 40;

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
  for (int C = 0; C < kCells; C++) Order[C] = Kind == 3 ? kCells - 1 - C : C;
  if (Kind == 1) {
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

// The point the zoom closes on or opens from: the party on the map, else the screen's middle.
void TransitionFocus(int& X, int& Y) {
  if (LcfgSystem && LcfgParty && LcfgSystem->SceneId == lsField) {
    X = LcfgParty->GetScreenX();
    Y = LcfgParty->GetScreenY();
    return;
  }
  X = kW / 2;
  Y = kH / 2;
}

// What one step of a transition works with.
struct TStep {
  TCirrelBoard& Board;
  const TCirrelBoard& Old;
  const TCirrelBoard& New;
  bool Show;
  int I;
  const int* Order;
};

void Dissolve(TStep& S) {
  if (S.I >= 40) return;
  for (int P = kCellsPerStep * S.I; P < kCellsPerStep * (S.I + 1); P++) {
    int C = S.Order[P];
    Copy(S.Board, S.New, (C % kCellColumns) * 4, (C / kCellColumns) * 4, 4, 4);
  }
}

void Blinds(TStep& S) {
  for (int Band = 0; Band < 60; Band++)
    Copy(S.Board, S.New, 0, S.Show ? 8 * Band + 7 - S.I / 5 : 8 * Band + S.I / 5, kW, 1);
}

void StripesHorizontal(TStep& S) {
  Copy(S.Board, S.New, 0, 6 * S.I, kW, 3);
  Copy(S.Board, S.New, 0, 237 - 6 * S.I, kW, 3);
}

void StripesVertical(TStep& S) {
  Copy(S.Board, S.New, 8 * S.I, 0, 4, kH);
  Copy(S.Board, S.New, 316 - 8 * S.I, 0, 4, kH);
}

void BorderClosing(TStep& S) {
  Copy(S.Board, S.New, 0, 3 * S.I, kW, 3);
  Copy(S.Board, S.New, 0, 240 - 3 * S.I, kW, 3);
  Copy(S.Board, S.New, 4 * S.I, 0, 4, kH);
  Copy(S.Board, S.New, 320 - 4 * S.I, 0, 4, kH);
}

void RectangleOpening(TStep& S) {
  Copy(S.Board, S.New, 160 - 4 * S.I, 120 - 3 * S.I, 8 * S.I, 6 * S.I);
}

void PushUp(TStep& S) {
  CopyTo(S.Board, 0, -6 * S.I, S.Old, 0, 0, kW, kH);
  CopyTo(S.Board, 0, 240 - 6 * S.I, S.New, 0, 0, kW, kH);
}

void PushDown(TStep& S) {
  CopyTo(S.Board, 0, 6 * S.I - 240, S.New, 0, 0, kW, kH);
  CopyTo(S.Board, 0, 6 * S.I, S.Old, 0, 0, kW, kH);
}

void PushLeft(TStep& S) {
  CopyTo(S.Board, -8 * S.I, 0, S.Old, 0, 0, kW, kH);
  CopyTo(S.Board, 320 - 8 * S.I, 0, S.New, 0, 0, kW, kH);
}

void PushRight(TStep& S) {
  CopyTo(S.Board, 8 * S.I - 320, 0, S.New, 0, 0, kW, kH);
  CopyTo(S.Board, 8 * S.I, 0, S.Old, 0, 0, kW, kH);
}

// On show the new picture's halves close over the old one; on erase the old one's halves part
// over the black.
void SplitVertical(TStep& S) {
  int I = S.I;
  if (S.Show) {
    CopyTo(S.Board, 0, 3 * I - 120, S.New, 0, 0, kW, 120);
    CopyTo(S.Board, 0, 240 - 3 * I, S.New, 0, 120, kW, 120);
    Copy(S.Board, S.Old, 0, 3 * I, kW, 240 - 6 * I);
  } else {
    CopyTo(S.Board, 0, -3 * I, S.Old, 0, 0, kW, 120);
    CopyTo(S.Board, 0, 120 + 3 * I, S.Old, 0, 120, kW, 120);
    Copy(S.Board, S.New, 0, 120 - 3 * I, kW, 6 * I);
  }
}

void SplitHorizontal(TStep& S) {
  int I = S.I;
  if (S.Show) {
    CopyTo(S.Board, 4 * I - 160, 0, S.New, 0, 0, 160, kH);
    CopyTo(S.Board, 320 - 4 * I, 0, S.New, 160, 0, 160, kH);
    Copy(S.Board, S.Old, 4 * I, 0, 320 - 8 * I, kH);
  } else {
    CopyTo(S.Board, -4 * I, 0, S.Old, 0, 0, 160, kH);
    CopyTo(S.Board, 160 + 4 * I, 0, S.Old, 160, 0, 160, kH);
    Copy(S.Board, S.New, 160 - 4 * I, 0, 8 * I, kH);
  }
}

void Quarters(TStep& S) {
  int I = S.I;
  if (S.Show) {
    Copy(S.Board, S.Old, 0, 0, kW, kH);
    CopyTo(S.Board, 4 * I - 160, 3 * I - 120, S.New, 0, 0, 160, 120);
    CopyTo(S.Board, 320 - 4 * I, 3 * I - 120, S.New, 160, 0, 160, 120);
    CopyTo(S.Board, 4 * I - 160, 240 - 3 * I, S.New, 0, 120, 160, 120);
    CopyTo(S.Board, 320 - 4 * I, 240 - 3 * I, S.New, 160, 120, 160, 120);
  } else {
    Copy(S.Board, S.New, 0, 0, kW, kH);
    CopyTo(S.Board, -4 * I, -3 * I, S.Old, 0, 0, 160, 120);
    CopyTo(S.Board, 160 + 4 * I, -3 * I, S.Old, 160, 0, 160, 120);
    CopyTo(S.Board, -4 * I, 120 + 3 * I, S.Old, 0, 120, 160, 120);
    CopyTo(S.Board, 160 + 4 * I, 120 + 3 * I, S.Old, 160, 120, 160, 120);
  }
}

void Zoom(TStep& S) {
  int FX, FY;
  TransitionFocus(FX, FY);
  int CY = FY - 8;
  int I = S.I;
  int V = 40 - I;
  if (S.Show) {
    int X = (2 * V * FX + 160 * I) / (80 - I);
    int Y = (120 * I + 2 * V * CY) / (80 - I);
    StretchPicture(S.Board, S.New, std::clamp(X - 4 * I, 0, 320 - 8 * I),
                   std::clamp(Y - 3 * I, 0, 240 - 6 * I), 8 * I, 6 * I);
  } else {
    int X = (2 * I * FX + 160 * V) / (I + 40);
    int Y = (2 * I * CY + 120 * V) / (I + 40);
    StretchPicture(S.Board, S.Old, std::clamp(X + 4 * I - 160, 0, 8 * I),
                   std::clamp(Y + 3 * I - 120, 0, 6 * I), 320 - 8 * I, 240 - 6 * I);
  }
}

void MosaicStep(TStep& S) {
  if (S.Show)
    Mosaic(S.Board, S.New, 41 - S.I);
  else
    Mosaic(S.Board, S.Old, S.I + 1);
}

void WaveStep(TStep& S) {
  if (S.Show)
    Wave(S.Board, S.New, 41 - S.I);
  else
    Wave(S.Board, S.Old, S.I + 1);
}

struct TTransitionRow {
  uint8_t Kind;
  const char* Name;
  void (*Draw)(TStep& Step);
  // Drawn block by block even while the frame clock lags, so the target ends complete.
  bool Blockwise;
};

// The kinds that run 41 steps, by kind. The fade (0) and the instant show (19) are the engine's
// own; kinds 20 and above draw nothing.
const TTransitionRow kTransitions[] = {
    {1, "dissolve", Dissolve, true},
    {2, "dissolve downwards", Dissolve, true},
    {3, "dissolve upwards", Dissolve, true},
    {4, "blinds", Blinds, true},
    {5, "horizontal stripes", StripesHorizontal, true},
    {6, "vertical stripes", StripesVertical, true},
    {7, "closing border", BorderClosing, true},
    {8, "opening rectangle", RectangleOpening, true},
    {9, "push up", PushUp, false},
    {10, "push down", PushDown, false},
    {11, "push left", PushLeft, false},
    {12, "push right", PushRight, false},
    {13, "vertical split", SplitVertical, false},
    {14, "horizontal split", SplitHorizontal, false},
    {15, "quarters", Quarters, false},
    {16, "zoom", Zoom, false},
    {17, "mosaic", MosaicStep, false},
    {18, "wave", WaveStep, false},
};

const TTransitionRow* FindTransition(uint8_t Kind) {
  auto It = std::lower_bound(std::begin(kTransitions), std::end(kTransitions), Kind,
                             [](const TTransitionRow& Row, uint8_t K) { return Row.Kind < K; });
  return It != std::end(kTransitions) && It->Kind == Kind ? It : nullptr;
}

}  // namespace

void TLcfScene::RunTransition(bool Show, uint8_t Kind) {
  TCirrelBoard& Board = *GameDraw->Board();
  if (Kind == kFade) {
    if (!Show)
      FadeOut(3);
    else if (Board.Brightness > 99)
      CrossFade();
    else
      FadeIn(3);
    return;
  }
  if (Kind == kInstant) {
    Copy(Board, NewPicture, 0, 0, kW, kH);
    GameDraw->Flip();
    return;
  }
  const TTransitionRow* Row = FindTransition(Kind);
  std::vector<int> Order;
  if (Row && Row->Draw == Dissolve) Order = CellOrder(Kind);
  for (int I = 0; I < kTransitionSteps; I++) {
    if (Row && Row->Blockwise) DrawTransitionStep(Show, Kind, I, Order.data());
    if (!Lagging()) {
      if (Row && !Row->Blockwise) DrawTransitionStep(Show, Kind, I, Order.data());
      GameDraw->Flip();
    }
    GameDraw->WaitFrame();
  }
}

void TLcfScene::DrawTransitionStep(bool Show, uint8_t Kind, int I, const int* Order) {
  const TTransitionRow* Row = FindTransition(Kind);
  if (!Row) return;  // kinds 20 and above draw nothing
  TStep Step{*GameDraw->Board(), OldPicture, NewPicture, Show, I, Order};
  Row->Draw(Step);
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
