/*
 * Turns a bound animation into pictures, flashes, shakes and sounds for whichever frame the caller
 * asks for. Bind comes first: it fixes the sheets and the three tables, which the getters and
 * DrawFrame then only read. Both draw calls end in DrawCells, which picks the sheet by IsMirrored.
 * Frames count from 0 here, but timings count from 1, hence the shifts by one.
 */
#include "scenes/GR_Animation.h"

#include <algorithm>
#include <cstring>

#include "data/DataBaseObj.h"
#include "data/LD_Animation.h"
#include "game/LGD_System.h"
#include "media/CirrelBoard.h"
#include "media/RuntimeData.h"

TLcfAnimationGraphic::TLcfAnimationGraphic() {
  for (TCirrelSheet* sheet : {&Sheet, &MirroredSheet}) {
    sheet->Transparent = true;
    sheet->AutoSize = true;
  }
}

void TLcfAnimationGraphic::Clear() {
  CurrentAnimation = nullptr;
  // A key made by LoadImage is never empty, so the next bind reloads the freed sheets.
  LoadedFileKey.clear();
  IsMirrored = false;
  Sheet.FreeImage();
  MirroredSheet.FreeImage();
  TargetFlash.clear();
  ScreenFlash.clear();
  ShakeTable.clear();
}

void TLcfAnimationGraphic::SetAnimation(int32_t animationId, bool mirrored, bool noTimings) {
  Bind(animationId > 0 && LcfAnimation ? LcfAnimation->FindItem(animationId) : nullptr, mirrored,
       noTimings);
}

void TLcfAnimationGraphic::Bind(const TLcfAnimationItem* animation, bool mirrored, bool noTimings) {
  // Only the pointer is kept, so the item must outlive the binding.
  CurrentAnimation = animation;
  IsMirrored = mirrored;
  // Binding none leaves the sheets and key alone, and a later bind of the same file needs no
  // reload.
  if (CurrentAnimation) LoadImage();
  BuildTables(noTimings);
}

void TLcfAnimationGraphic::LoadImage() {
  const char* folder = CurrentAnimation->AnimationFlag3 ? "Battle2" : "Battle";
  std::string key = std::string(folder) + "/" + CurrentAnimation->GraphicName;
  if (key == LoadedFileKey) return;
  LoadedFileKey = key;
  if (CurrentAnimation->GraphicName.empty()) {
    Sheet.FreeImage();
    MirroredSheet.FreeImage();
    return;
  }
  std::string file = FindAssetFile(CurrentAnimation->GraphicName, folder, ImageExtensions);
  Sheet.LoadFromFile(file, true);
  // The second load gives the copy the same size and palette; its pixels are then overwritten from
  // Sheet, so no column is lost before it is read.
  MirroredSheet.LoadFromFile(file, true);
  // Cell column 4 - i goes to column i, then the whole sheet is mirrored: every cell stays in
  // its place, mirrored.
  int32_t size = CurrentAnimation->AnimationFlag3 ? kLargeCellSize : kCellSize;
  int32_t width = Sheet.Width();
  for (int32_t row = 0; row < Sheet.Height(); ++row) {
    const uint8_t* from = Sheet.ScanLine(row);
    uint8_t* to = MirroredSheet.ScanLine(row);
    for (int32_t i = 0; i < kCellsPerRow; ++i) {
      int32_t src = (kCellsPerRow - 1 - i) * size, dst = i * size;
      // Cuts the copy short on sheets narrower than five cells. In a 480-pixel sheet, column 1
      // goes to column 3, and the flip brings it back to column 1.
      int32_t n = std::min({size, width - src, width - dst});
      if (n > 0) std::memcpy(to + dst, from + src, static_cast<size_t>(n));
    }
  }
  MirroredSheet.FlipHorizontal();
}

// The ten entries past the last pattern leave room for flashes that outlast the cells.
void TLcfAnimationGraphic::BuildTables(bool noTimings) {
  size_t entries =
      CurrentAnimation ? static_cast<size_t>(CurrentAnimation->GetPatternCount()) + 10 : 0;
  TargetFlash.assign(entries, TFlash{});
  ScreenFlash.assign(entries, TFlash{});
  ShakeTable.assign(entries, int16_t{kShakeNone});
  if (!CurrentAnimation || noTimings) return;
  // Where timings overlap, the later one in the list wins; its shake kind replaces the earlier one
  // even when it is kShakeNone.
  for (int32_t t = 0; t < CurrentAnimation->Timings.Count(); ++t) {
    const TLcfAnimationTimingItem& timing = *CurrentAnimation->Timings.ItemAt(t);
    int64_t f = timing.Frame;
    if (f <= 0) continue;
    // A timing covers six entries, starting at its own 0-based frame. Power 31 gives strengths 31,
    // 31, 25, 20, 15, 10: the first would be 36 but is capped.
    for (int64_t j = f - 1; j <= f + 4; ++j) {
      if (j < 0 || j >= static_cast<int64_t>(entries)) continue;
      size_t at = static_cast<size_t>(j);
      if (timing.FlashScope == 1 || timing.FlashScope == 2) {
        int64_t strength = std::min<int64_t>(31, int64_t{timing.FlashPower} * (f - j + 6) / 6);
        TFlash flash{timing.FlashRed, timing.FlashGreen, timing.FlashBlue,
                     static_cast<int32_t>(strength)};
        (timing.FlashScope == 1 ? TargetFlash : ScreenFlash)[at] = flash;
      }
      ShakeTable[at] = static_cast<int16_t>(timing.ScreenShake);
    }
  }
}

// Frames outside the table give an empty flash, so a counter may run past the end.
TTroopAnimationPlayer::TFlash TLcfAnimationGraphic::GetTargetFlash(int32_t frame) const {
  return frame >= 0 && static_cast<size_t>(frame) < TargetFlash.size()
             ? TargetFlash[static_cast<size_t>(frame)]
             : TFlash{};
}

TTroopAnimationPlayer::TFlash TLcfAnimationGraphic::GetScreenFlash(int32_t frame) const {
  return frame >= 0 && static_cast<size_t>(frame) < ScreenFlash.size()
             ? ScreenFlash[static_cast<size_t>(frame)]
             : TFlash{};
}

int32_t TLcfAnimationGraphic::GetShakeKind(int32_t frame) const {
  return frame >= 0 && static_cast<size_t>(frame) < ShakeTable.size()
             ? ShakeTable[static_cast<size_t>(frame)]
             : int32_t{kShakeNone};
}

int32_t TLcfAnimationGraphic::TimingFrameCount() const {
  if (!CurrentAnimation || CurrentAnimation->Timings.Count() == 0) return 0;
  // Takes the last list entry, not the highest frame number, so the two agree only when the list
  // is in frame order.
  const TLcfAnimationTimingItem& last =
      *CurrentAnimation->Timings.ItemAt(CurrentAnimation->Timings.Count() - 1);
  return std::min(20, last.Frame);
}

// Reads the timings directly, not the tables, so sounds play even after a bind with noTimings.
void TLcfAnimationGraphic::PlayFrameSounds(int32_t frame) {
  if (!CurrentAnimation || !LcfgSystem) return;
  for (int32_t t = 0; t < CurrentAnimation->Timings.Count(); ++t) {
    const TLcfAnimationTimingItem& timing = *CurrentAnimation->Timings.ItemAt(t);
    // PlaySound leaves out a sound named "(OFF)".
    if (int64_t{timing.Frame} == int64_t{frame} + 1) LcfgSystem->PlaySound(timing.Sound);
  }
}

void TLcfAnimationGraphic::DrawFrame(TCirrelBoard& board, int32_t x, int32_t y, int32_t frame,
                                     bool largeCells) {
  DrawCells(board, x, y, frame, GetScreenFlash(frame), largeCells);
}

// The given tint replaces the frame's screen flash and is not added to it.
void TLcfAnimationGraphic::DrawFrameTinted(TCirrelBoard& board, int32_t x, int32_t y, int32_t frame,
                                           int32_t red, int32_t green, int32_t blue,
                                           int32_t strength, bool largeCells) {
  DrawCells(board, x, y, frame, TFlash{red, green, blue, strength}, largeCells);
}

void TLcfAnimationGraphic::DrawCells(TCirrelBoard& board, int32_t x, int32_t y, int32_t frame,
                                     const TFlash& tint, bool largeCells) {
  // The limit is the pattern count, not the longer tables: later frames draw nothing but can still
  // flash.
  if (!CurrentAnimation || frame < 0 || frame >= CurrentAnimation->Patterns.Count()) return;
  const TLcfAnimationPatternItem& pattern = *CurrentAnimation->Patterns.ItemAt(frame);
  // Must match the size LoadImage used for the mirrored sheet, or the source squares straddle
  // cells.
  int32_t size = largeCells ? kLargeCellSize : kCellSize;
  TCirrelSheet& sheet = IsMirrored ? MirroredSheet : Sheet;
  if (sheet.Width() == 0) return;
  for (int32_t c = 0; c < pattern.Cells.Count(); ++c) {
    const TLcfAnimationCellItem& cell = *pattern.Cells.ItemAt(c);
    if (!cell.CellFlag) continue;
    // The offset is mirrored as well as the picture: with x 160, a cell at X 40 lands at 120.
    int64_t cx = int64_t{x} + (IsMirrored ? -int64_t{cell.X} : int64_t{cell.X});
    int64_t cy = int64_t{y} + cell.Y;
    int32_t index = std::max(0, cell.CellIndex);
    // With 96-pixel cells, index 7 is column 2 of row 1, so left 192 and top 96.
    int32_t left = index % kCellsPerRow * size, top = index / kCellsPerRow * size;
    TRect source = Rect(left, top, left + size, top + size);
    sheet.OwnColor.SetAll(cell.Red, cell.Green, cell.Blue, cell.Saturation, tint.Red, tint.Green,
                          tint.Blue, std::clamp(tint.Strength, 0, 31));
    // Transparency is a percentage: 40 gives opacity 153.
    sheet.Opacity = std::clamp((100 - cell.Transparency) * 255 / 100, 0, 255);
    board.ZoomDraw(static_cast<double>(cx), static_cast<double>(cy), sheet, source, size / 2.0,
                   size / 2.0, cell.Zoom / 100.0);
  }
  // The sheet is shared by all draws, so the last cell's opacity and colours must not stay on it.
  sheet.Opacity = 255;
  sheet.OwnColor.Reset();
}
