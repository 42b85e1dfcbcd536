// The battle animation player: its flash and shake tables, cells drawn to a board (mirrored and
// not), and timed sounds in the recorded run.
#include <gtest/gtest.h>

#include "../data/GraphicsFixtures.h"
#include "../media/AudioFixtures.h"
#include "data/DataBaseObj.h"
#include "data/LD_Animation.h"
#include "game/SaveData.h"
#include "media/CirrelBoard.h"
#include "media/PlayLog.h"
#include "media/Tonewell.h"
#include "scenes/GR_Animation.h"

namespace {

using graphics_test::IndexAt;

class AnimationPlayer : public ::testing::Test {
 protected:
  AnimationPlayer() : Folder("animation-player") {
    // Five 96x96 cells in a row; cell 0 is index 5 on its left half and 6 on its right half,
    // cell 1 index 7.
    TBitmap image = graphics_test::CodedBitmap(480, 96);
    for (int y = 0; y < 96; ++y)
      for (int x = 0; x < 192; ++x) image.ScanLine(y)[x] = x < 48 ? 5 : x < 96 ? 6 : 7;
    Folder.WritePicture("Battle", "Slash", image);
    TAudioOut::UseNullSink();
    TonewellCreate();
    TonewellInitWave();
    SetPlayLogSink([this](const std::string& e) { Log.push_back(e); });
    Anim = &LcfAnimation->GetOrCreateItem(1);
    Anim->GraphicName = "Slash";
    for (int f = 0; f < 8; ++f) Anim->Patterns.AddNewItem();
  }
  ~AnimationPlayer() override {
    SetPlayLogSink({});
    TonewellFree();
  }

  TLcfAnimationTimingItem& Timing(int32_t frame) {
    TLcfAnimationTimingItem& t = Anim->Timings.AddNewItem();
    t.Frame = frame;
    t.Sound.Name = "(OFF)";
    return t;
  }
  TLcfAnimationCellItem& Cell(int32_t frame, int32_t pattern, int32_t x) {
    TLcfAnimationCellItem& c = Anim->Patterns.ItemAt(frame)->Cells.AddNewItem();
    c.CellIndex = pattern;
    c.X = x;
    return c;
  }

  graphics_test::TTempGameFolder Folder;
  TLcfDataBase Db;
  TLcfgSaveData Save;
  TLcfAnimationItem* Anim = nullptr;
  TLcfAnimationGraphic Player;
  std::vector<std::string> Log;
};

TEST_F(AnimationPlayer, FlashFallsOverSixFrames) {
  TLcfAnimationTimingItem& t = Timing(3);
  t.FlashScope = 1;
  t.FlashPower = 12;
  t.FlashRed = 31;
  t.FlashGreen = 0;
  t.FlashBlue = 8;
  t.ScreenShake = 1;
  TLcfAnimationTimingItem& s = Timing(10);
  s.FlashScope = 2;
  s.FlashPower = 31;
  s.ScreenShake = 2;
  Player.SetAnimation(1, false, false);
  const int32_t target[] = {0, 0, 14, 12, 10, 8, 6, 4, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  const int32_t screen[] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 31, 31, 25, 20, 15, 10, 0, 0, 0};
  const int32_t shake[] = {0, 0, 1, 1, 1, 1, 1, 1, 0, 2, 2, 2, 2, 2, 2, 0, 0, 0};
  for (int32_t f = 0; f < 18; ++f) {
    EXPECT_EQ(Player.GetTargetFlash(f).Strength, target[f]) << f;
    EXPECT_EQ(Player.GetScreenFlash(f).Strength, screen[f]) << f;
    EXPECT_EQ(Player.GetShakeKind(f), shake[f]) << f;
  }
  EXPECT_EQ(Player.GetTargetFlash(2).Blue, 8);
  EXPECT_EQ(Player.GetTargetFlash(-1).Strength, 0);
  EXPECT_EQ(Player.TimingFrameCount(), 10);
  // Without timings the tables stay empty.
  Player.SetAnimation(1, false, true);
  EXPECT_EQ(Player.GetTargetFlash(3).Strength, 0);
  EXPECT_EQ(Player.GetShakeKind(3), 0);
}

TEST_F(AnimationPlayer, TimingAtFrameZeroAndTheFrameCountCap) {
  Timing(0).FlashScope = 1;
  Player.SetAnimation(1, false, false);
  for (int32_t f = 0; f < 18; ++f) EXPECT_EQ(Player.GetTargetFlash(f).Strength, 0);
  Timing(25);
  Player.SetAnimation(1, false, false);
  EXPECT_EQ(Player.TimingFrameCount(), 20);
  Anim->Timings.Clear();
  Player.SetAnimation(1, false, false);
  EXPECT_EQ(Player.TimingFrameCount(), 0);
}

TEST_F(AnimationPlayer, SoundsPlayAtTheirFrame) {
  Timing(2).Sound.Name = "Boom";
  Timing(2);  // "(OFF)" plays nothing
  Timing(4).Sound.Name = "Clang";
  Player.SetAnimation(1, false, false);
  for (int32_t f = 0; f < 6; ++f) {
    Log.push_back("frame " + std::to_string(f));
    Player.PlayFrameSounds(f);
  }
  // The sounds themselves are not there: each is also said to have failed.
  std::erase_if(Log, [](const std::string& e) { return e.starts_with("sound failed "); });
  std::vector<std::string> expected = {"frame 0", "frame 1",  "se Boom", "frame 2",
                                       "frame 3", "se Clang", "frame 4", "frame 5"};
  EXPECT_EQ(Log, expected);
}

TEST_F(AnimationPlayer, CellsDrawnPlainAndMirrored) {
  Cell(0, 0, 20);
  Cell(1, 1, 0).Transparency = 100;  // invisible
  TCirrelBoard board(320, 240);
  Player.SetAnimation(1, false, false);
  Player.DrawFrame(board, 160, 120, 0, false);
  // Centred at 180: the left half (index 5) left of it, the right half (6) right of it.
  EXPECT_EQ(IndexAt(board, 180 - 10, 120), 5);
  EXPECT_EQ(IndexAt(board, 180 + 10, 120), 6);
  EXPECT_EQ(IndexAt(board, 180 - 47, 80), 5);
  EXPECT_EQ(IndexAt(board, 180 + 47, 80), 6);

  TCirrelBoard mirrored(320, 240);
  Player.SetAnimation(1, true, false);
  Player.DrawFrame(mirrored, 160, 120, 0, false);
  // The offset turns to -20 and the cell is mirrored in its place.
  EXPECT_EQ(IndexAt(mirrored, 140 - 10, 120), 6);
  EXPECT_EQ(IndexAt(mirrored, 140 + 10, 120), 5);

  TCirrelBoard faded(320, 240);
  Player.DrawFrame(faded, 160, 120, 1, false);
  EXPECT_EQ(faded.ScanLine(120)[160], 0);
}

TEST_F(AnimationPlayer, FramePlayedOnABoardFrameByFrame) {
  for (int32_t f = 0; f < 8; ++f) Cell(f, f % 2, 0);
  TLcfAnimationTimingItem& t = Timing(1);
  t.FlashScope = 2;
  t.FlashPower = 31;
  Player.SetAnimation(1, false, false);
  std::vector<int> levels;
  for (int32_t f = 0; f < 8; ++f) {
    TCirrelBoard board(320, 240);
    Player.DrawFrame(board, 160, 120, f, false);
    Player.PlayFrameSounds(f);
    levels.push_back(Player.GetScreenFlash(f).Strength);
    // The screen flash tints the cell: a tinted frame differs from the plain colour.
    bool tinted = IndexAt(board, 160, 120) != (f % 2 == 0 ? 6 : 7);
    EXPECT_EQ(tinted, levels.back() > 0) << f;
  }
  std::vector<int> expected = {31, 31, 25, 20, 15, 10, 0, 0};
  EXPECT_EQ(levels, expected);
}

}  // namespace
