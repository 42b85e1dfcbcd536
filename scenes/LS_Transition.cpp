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
void Copy(TCirrelBoard& board, const TCirrelBoard& source, int left, int top, int width,
          int height) {
  board.DrawBoard(left, top, source, Bounds(left, top, width, height));
}
void CopyTo(TCirrelBoard& board, int x, int y, const TCirrelBoard& source, int left, int top,
            int width, int height) {
  board.DrawBoard(x, y, source, Bounds(left, top, width, height));
}

// The order in which the dissolves uncover their cells.
std::vector<int> CellOrder(uint8_t kind) {
  std::vector<int> order(kCells);
  for (int c = 0; c < kCells; c++) order[c] = kind == 3 ? kCells - 1 - c : c;
  if (kind == 1) {
    for (int p = 0; p < kCells; p++) std::swap(order[p], order[RandomInt(kCells)]);
  } else {
    // A local shuffle that keeps the sweep's direction.
    for (int p = 800; p < 4000; p++) std::swap(order[p], order[p - 800 + RandomInt(1600)]);
  }
  return order;
}

// The whole board as a stretched copy of a rectangle of a picture, nearest pixel. A rectangle
// with nothing in it (the zoom's first step when showing, its last when erasing) leaves a black
// board instead of dividing by its size.
void StretchPicture(TCirrelBoard& board, const TCirrelBoard& source, int left, int top, int width,
                    int height) {
  if (width <= 0 || height <= 0) {
    board.Clear();
    return;
  }
  std::array<int, kW> columns;
  for (int x = 0; x < kW; x++) columns[x] = std::clamp(left + x * width / kW, 0, kW - 1);
  for (int y = 0; y < kH; y++) {
    const uint16_t* from = source.ScanLine(std::clamp(top + y * height / kH, 0, kH - 1));
    uint16_t* to = board.ScanLine(y);
    for (int x = 0; x < kW; x++) to[x] = from[columns[x]];
  }
}

void Mosaic(TCirrelBoard& board, const TCirrelBoard& source, int size) {
  int r = RandomInt(size);
  int half = size / 2;
  std::array<int, kW> columns;
  for (int x = 0; x < kW; x++)
    columns[x] = std::clamp(size * ((r + half + x) / size) - half, 0, kW - 1);
  for (int y = 0; y < kH; y++) {
    const uint16_t* from =
        source.ScanLine(std::clamp(size * ((r + half + y) / size) - half, 0, kH - 1));
    uint16_t* to = board.ScanLine(y);
    for (int x = 0; x < kW; x++) to[x] = from[columns[x]];
  }
}

void Wave(TCirrelBoard& board, const TCirrelBoard& source, int amplitude) {
  for (int y = 0; y < kH; y++) {
    int shift = static_cast<int>(
        std::trunc(TableSin(static_cast<uint8_t>((16 * amplitude + 8 * y) % 256)) * 2 * amplitude));
    const uint16_t* from = source.ScanLine(y);
    uint16_t* to = board.ScanLine(y);
    for (int x = 0; x < kW; x++) {
      int s = x + shift;
      to[x] = s >= 0 && s < kW ? from[s] : 0;
    }
  }
}

// The point the zoom closes on or opens from: the party on the map, else the screen's middle.
void TransitionFocus(int& x, int& y) {
  if (LcfgSystem && LcfgParty && LcfgSystem->SceneId == lsField) {
    x = LcfgParty->GetScreenX();
    y = LcfgParty->GetScreenY();
    return;
  }
  x = kW / 2;
  y = kH / 2;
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

void Dissolve(TStep& s) {
  if (s.I >= 40) return;
  for (int p = kCellsPerStep * s.I; p < kCellsPerStep * (s.I + 1); p++) {
    int c = s.Order[p];
    Copy(s.Board, s.New, (c % kCellColumns) * 4, (c / kCellColumns) * 4, 4, 4);
  }
}

void Blinds(TStep& s) {
  for (int band = 0; band < 60; band++)
    Copy(s.Board, s.New, 0, s.Show ? 8 * band + 7 - s.I / 5 : 8 * band + s.I / 5, kW, 1);
}

void StripesHorizontal(TStep& s) {
  Copy(s.Board, s.New, 0, 6 * s.I, kW, 3);
  Copy(s.Board, s.New, 0, 237 - 6 * s.I, kW, 3);
}

void StripesVertical(TStep& s) {
  Copy(s.Board, s.New, 8 * s.I, 0, 4, kH);
  Copy(s.Board, s.New, 316 - 8 * s.I, 0, 4, kH);
}

void BorderClosing(TStep& s) {
  Copy(s.Board, s.New, 0, 3 * s.I, kW, 3);
  Copy(s.Board, s.New, 0, 240 - 3 * s.I, kW, 3);
  Copy(s.Board, s.New, 4 * s.I, 0, 4, kH);
  Copy(s.Board, s.New, 320 - 4 * s.I, 0, 4, kH);
}

void RectangleOpening(TStep& s) {
  Copy(s.Board, s.New, 160 - 4 * s.I, 120 - 3 * s.I, 8 * s.I, 6 * s.I);
}

void PushUp(TStep& s) {
  CopyTo(s.Board, 0, -6 * s.I, s.Old, 0, 0, kW, kH);
  CopyTo(s.Board, 0, 240 - 6 * s.I, s.New, 0, 0, kW, kH);
}

void PushDown(TStep& s) {
  CopyTo(s.Board, 0, 6 * s.I - 240, s.New, 0, 0, kW, kH);
  CopyTo(s.Board, 0, 6 * s.I, s.Old, 0, 0, kW, kH);
}

void PushLeft(TStep& s) {
  CopyTo(s.Board, -8 * s.I, 0, s.Old, 0, 0, kW, kH);
  CopyTo(s.Board, 320 - 8 * s.I, 0, s.New, 0, 0, kW, kH);
}

void PushRight(TStep& s) {
  CopyTo(s.Board, 8 * s.I - 320, 0, s.New, 0, 0, kW, kH);
  CopyTo(s.Board, 8 * s.I, 0, s.Old, 0, 0, kW, kH);
}

// On show the new picture's halves close over the old one; on erase the old one's halves part
// over the black.
void SplitVertical(TStep& s) {
  int i = s.I;
  if (s.Show) {
    CopyTo(s.Board, 0, 3 * i - 120, s.New, 0, 0, kW, 120);
    CopyTo(s.Board, 0, 240 - 3 * i, s.New, 0, 120, kW, 120);
    Copy(s.Board, s.Old, 0, 3 * i, kW, 240 - 6 * i);
  } else {
    CopyTo(s.Board, 0, -3 * i, s.Old, 0, 0, kW, 120);
    CopyTo(s.Board, 0, 120 + 3 * i, s.Old, 0, 120, kW, 120);
    Copy(s.Board, s.New, 0, 120 - 3 * i, kW, 6 * i);
  }
}

void SplitHorizontal(TStep& s) {
  int i = s.I;
  if (s.Show) {
    CopyTo(s.Board, 4 * i - 160, 0, s.New, 0, 0, 160, kH);
    CopyTo(s.Board, 320 - 4 * i, 0, s.New, 160, 0, 160, kH);
    Copy(s.Board, s.Old, 4 * i, 0, 320 - 8 * i, kH);
  } else {
    CopyTo(s.Board, -4 * i, 0, s.Old, 0, 0, 160, kH);
    CopyTo(s.Board, 160 + 4 * i, 0, s.Old, 160, 0, 160, kH);
    Copy(s.Board, s.New, 160 - 4 * i, 0, 8 * i, kH);
  }
}

void Quarters(TStep& s) {
  int i = s.I;
  if (s.Show) {
    Copy(s.Board, s.Old, 0, 0, kW, kH);
    CopyTo(s.Board, 4 * i - 160, 3 * i - 120, s.New, 0, 0, 160, 120);
    CopyTo(s.Board, 320 - 4 * i, 3 * i - 120, s.New, 160, 0, 160, 120);
    CopyTo(s.Board, 4 * i - 160, 240 - 3 * i, s.New, 0, 120, 160, 120);
    CopyTo(s.Board, 320 - 4 * i, 240 - 3 * i, s.New, 160, 120, 160, 120);
  } else {
    Copy(s.Board, s.New, 0, 0, kW, kH);
    CopyTo(s.Board, -4 * i, -3 * i, s.Old, 0, 0, 160, 120);
    CopyTo(s.Board, 160 + 4 * i, -3 * i, s.Old, 160, 0, 160, 120);
    CopyTo(s.Board, -4 * i, 120 + 3 * i, s.Old, 0, 120, 160, 120);
    CopyTo(s.Board, 160 + 4 * i, 120 + 3 * i, s.Old, 160, 120, 160, 120);
  }
}

void Zoom(TStep& s) {
  int fx, fy;
  TransitionFocus(fx, fy);
  int cy = fy - 8;
  int i = s.I;
  int v = 40 - i;
  if (s.Show) {
    int x = (2 * v * fx + 160 * i) / (80 - i);
    int y = (120 * i + 2 * v * cy) / (80 - i);
    StretchPicture(s.Board, s.New, std::clamp(x - 4 * i, 0, 320 - 8 * i),
                   std::clamp(y - 3 * i, 0, 240 - 6 * i), 8 * i, 6 * i);
  } else {
    int x = (2 * i * fx + 160 * v) / (i + 40);
    int y = (2 * i * cy + 120 * v) / (i + 40);
    StretchPicture(s.Board, s.Old, std::clamp(x + 4 * i - 160, 0, 8 * i),
                   std::clamp(y + 3 * i - 120, 0, 6 * i), 320 - 8 * i, 240 - 6 * i);
  }
}

void MosaicStep(TStep& s) {
  if (s.Show)
    Mosaic(s.Board, s.New, 41 - s.I);
  else
    Mosaic(s.Board, s.Old, s.I + 1);
}

void WaveStep(TStep& s) {
  if (s.Show)
    Wave(s.Board, s.New, 41 - s.I);
  else
    Wave(s.Board, s.Old, s.I + 1);
}

struct TTransitionRow {
  uint8_t Kind;
  const char* Name;
  void (*Draw)(TStep& step);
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

const TTransitionRow* FindTransition(uint8_t kind) {
  auto it = std::lower_bound(std::begin(kTransitions), std::end(kTransitions), kind,
                             [](const TTransitionRow& row, uint8_t k) { return row.Kind < k; });
  return it != std::end(kTransitions) && it->Kind == kind ? it : nullptr;
}

}  // namespace

void TLcfScene::RunTransition(bool show, uint8_t kind) {
  SizePictures();
  TCirrelBoard& board = *GameDraw->Board();
  if (kind == kFade) {
    if (!show)
      FadeOut(3);
    else if (board.Brightness > 99)
      CrossFade();
    else
      FadeIn(3);
    return;
  }
  if (kind == kInstant) {
    Copy(board, NewPicture, 0, 0, kW, kH);
    GameDraw->Flip();
    return;
  }
  const TTransitionRow* row = FindTransition(kind);
  std::vector<int> order;
  if (row && row->Draw == Dissolve) order = CellOrder(kind);
  for (int i = 0; i < kTransitionSteps; i++) {
    if (row && row->Blockwise) DrawTransitionStep(show, kind, i, order.data());
    if (!Lagging()) {
      if (row && !row->Blockwise) DrawTransitionStep(show, kind, i, order.data());
      GameDraw->Flip();
    }
    GameDraw->WaitFrame();
  }
}

void TLcfScene::DrawTransitionStep(bool show, uint8_t kind, int i, const int* order) {
  const TTransitionRow* row = FindTransition(kind);
  if (!row) return;  // kinds 20 and above draw nothing
  TStep step{*GameDraw->Board(), OldPicture, NewPicture, show, i, order};
  row->Draw(step);
}

void TLcfScene::CrossFade() {
  TCirrelBoard& board = *GameDraw->Board();
  for (int i = 0; i < kTransitionSteps; i++) {
    if (!Lagging()) {
      int f = static_cast<int>(std::trunc(6.4 * i));
      int l = 256 - f;
      auto blend = [l](int g, int h) { return (l * g + (257 - l) * h) / 256; };
      for (int y = 0; y < kH; y++) {
        const uint16_t* g = OldPicture.ScanLine(y);
        const uint16_t* h = NewPicture.ScanLine(y);
        uint16_t* to = board.ScanLine(y);
        for (int x = 0; x < kW; x++) {
          int r = blend(g[x] >> 11, h[x] >> 11);
          int gr = blend(g[x] >> 5 & 63, h[x] >> 5 & 63);
          int b = blend(g[x] & 31, h[x] & 31);
          to[x] = static_cast<uint16_t>(r << 11 | gr << 5 | b);
        }
      }
      GameDraw->Flip();
    }
    GameDraw->WaitFrame();
  }
  GameInput->Flush();
}
