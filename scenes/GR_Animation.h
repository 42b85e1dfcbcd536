#pragma once
// The battle animation player: it plays one database battle animation. It loads the animation's
// cell sheet (and a copy with every cell mirrored in place), works out per-frame flash and shake
// tables from the animation's timings, draws the cells of a frame at a place on the board, and
// plays the sounds timed for a frame. The owner keeps the frame counter; the player holds no time.
#include <cstdint>
#include <string>
#include <vector>

#include "game/LGD_Monster.h"
#include "game/LGD_Screen.h"
#include "media/CirrelSheet.h"

class TCirrelBoard;
class TLcfAnimationItem;

class TLcfAnimationGraphic : public TMapAnimationPlayer {
 public:
  static constexpr int32_t kCellSize = 96;
  static constexpr int32_t kLargeCellSize = 128;
  static constexpr int32_t kCellsPerRow = 5;
  // Shake kinds.
  enum : int16_t { kShakeNone = 0, kShakeTarget = 1, kShakeScreen = 2 };

  TLcfAnimationGraphic();

  // Forgets the file name and the mirrored flag; both sheets emptied.
  void Clear() override;
  // Binds an animation (0 or a missing one for none), loads its image when the file differs,
  // and builds the tables (left at zero with noTimings).
  void SetAnimation(int32_t animationId, bool mirrored, bool noTimings) override;
  void Bind(const TLcfAnimationItem* animation, bool mirrored, bool noTimings);
  // Every visible cell of a frame, centred at (x, y).
  void DrawFrame(TCirrelBoard& board, int32_t x, int32_t y, int32_t frame,
                 bool largeCells) override;
  // The same with a colour tint of the given strength on each cell.
  void DrawFrameTinted(TCirrelBoard& board, int32_t x, int32_t y, int32_t frame, int32_t red,
                       int32_t green, int32_t blue, int32_t strength, bool largeCells) override;
  // The sounds of the timings at this (0-based) frame.
  void PlayFrameSounds(int32_t frame) override;
  TFlash GetTargetFlash(int32_t frame) const override;
  TFlash GetScreenFlash(int32_t frame) const override;
  int32_t GetShakeKind(int32_t frame) const override;
  // The frame number of the last timing, at most 20; 0 without timings.
  int32_t TimingFrameCount() const override;

  const TLcfAnimationItem* Animation() const { return CurrentAnimation; }
  const std::string& LoadedFile() const { return LoadedFileKey; }
  bool Mirrored() const { return IsMirrored; }

 private:
  void LoadImage();
  void BuildTables(bool noTimings);
  void DrawCells(TCirrelBoard& board, int32_t x, int32_t y, int32_t frame, const TFlash& tint,
                 bool largeCells);

  const TLcfAnimationItem* CurrentAnimation = nullptr;
  std::string LoadedFileKey;
  bool IsMirrored = false;
  TCirrelSheet Sheet;
  TCirrelSheet MirroredSheet;
  std::vector<TFlash> TargetFlash;
  std::vector<TFlash> ScreenFlash;
  std::vector<int16_t> ShakeTable;
};
