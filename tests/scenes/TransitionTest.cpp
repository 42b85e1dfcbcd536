/*
 * Runs screen transitions, fades and the flash on one-colour scenes and checks the frames they
 * wait, the brightness they end on and the pixels they leave. Each test sets the board's picture
 * and brightness first, because these decide how a show starts: from 0 it uncovers black, from 100
 * it works from the old picture to the new. Tests that need a middle frame hook OnWaitFrame, which
 * runs once a frame.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "SceneFixture.h"
#include "media/Random.h"

namespace {

using scenes_test::TFlatScene;
using scenes_test::TSceneFixture;
using scenes_test::TSlowClock;

constexpr uint32_t kRed = RGB(255, 0, 0);
constexpr uint32_t kBlue = RGB(0, 0, 255);
// Full red and full blue in the board's 16-bit pixels, with five bits of red on top, six of green
// and five of blue below: 31 << 11 is 0xF800.
constexpr uint16_t kRed565 = 0xF800;
constexpr uint16_t kBlue565 = 0x001F;

int CountPixels(const TCirrelBoard& board, uint16_t pixel) {
  const uint16_t* p = board.GetBits();
  return static_cast<int>(std::count(p, p + board.Width() * board.Height(), pixel));
}

bool AllPixels(const TCirrelBoard& board, uint16_t pixel) {
  return CountPixels(board, pixel) == board.Width() * board.Height();
}

// The frames each kind takes: the fade 34 (step 3 from 0 or 100), the instant one none, all
// others 41.
int StepsOf(int kind) {
  return kind == 0 ? 34 : kind == 19 ? 0 : 41;
}

TEST(Transitions, EveryEraseEndsBlackAtBrightnessZeroInItsNumberOfFrames) {
  // A fixed seed keeps any random choice in a transition the same from run to run.
  RandomSeed(7);
  for (int kind = 0; kind <= 21; kind++) {
    TSceneFixture f;
    TFlatScene scene(kRed);
    f.Board().Brightness = 100;
    scene.Draw();
    f.Waits = 0;
    scene.EraseScreen(static_cast<uint8_t>(kind));
    EXPECT_EQ(f.Waits, StepsOf(kind)) << "kind " << kind;
    EXPECT_EQ(f.Board().Brightness, 0) << "kind " << kind;
    EXPECT_TRUE(AllPixels(f.Board(), 0)) << "kind " << kind;
  }
}

TEST(Transitions, EveryShowAfterAnEraseEndsOnTheScenesPicture) {
  RandomSeed(11);
  for (int kind = 0; kind <= 21; kind++) {
    TSceneFixture f;
    TFlatScene scene(kBlue);
    f.Board().Clear();
    f.Board().Brightness = 0;
    scene.ShowScreen(static_cast<uint8_t>(kind));
    EXPECT_EQ(f.Waits, StepsOf(kind)) << "kind " << kind;
    EXPECT_EQ(f.Board().Brightness, 100) << "kind " << kind;
    if (kind >= 20) {
      // No transition: nothing is drawn, the black screen stays.
      EXPECT_TRUE(AllPixels(f.Board(), 0)) << "kind " << kind;
    } else if (kind == 18) {
      // The wave's last step still moves each row by up to one pixel; what it uncovers is black.
      EXPECT_GE(CountPixels(f.Board(), kBlue565), 320 * 240 - 240) << "kind " << kind;
      // Blue and black together fill the board, so no blended pixel is left over; the limit allows
      // one lost pixel in each of the 240 rows.
      EXPECT_EQ(CountPixels(f.Board(), kBlue565) + CountPixels(f.Board(), 0), 320 * 240);
    } else {
      EXPECT_TRUE(AllPixels(f.Board(), kBlue565)) << "kind " << kind;
    }
  }
}

TEST(Transitions, ShowAtFullBrightnessCrossFadesInFortyOneFrames) {
  TSceneFixture f;
  TFlatScene old(kRed), fresh(kBlue);
  f.Board().Brightness = 100;
  old.Draw();
  std::vector<uint16_t> halfway;
  // This callback replaces any set before it, so it counts Waits itself. Steps start at 0, so the
  // 21st wait shows step 20.
  f.Draw.OnWaitFrame = [&] {
    if (++f.Waits == 21) halfway.assign(f.Board().GetBits(), f.Board().GetBits() + 1);
  };
  fresh.ShowScreen(0);
  EXPECT_EQ(f.Waits, 41);
  EXPECT_TRUE(AllPixels(f.Board(), kBlue565));
  // Step 20: f = 128, l = 128: red (l x 31 + 129 x 0) / 256 = 15, blue (0 + 129 x 31) / 256 = 15.
  ASSERT_EQ(halfway.size(), 1u);
  EXPECT_EQ(halfway[0], (15 << 11) | 15);
}

TEST(Transitions, ZoomNeverStretchesFromAnEmptyRectangle) {
  TSceneFixture f;
  TFlatScene old(kRed), fresh(kBlue);
  f.Board().Brightness = 100;
  old.Draw();
  int black = -1;
  f.Draw.OnWaitFrame = [&] {
    if (++f.Waits == 1) black = CountPixels(f.Board(), 0);
  };
  // Step 0 of the show takes a 0x0 rectangle of the new picture: an empty picture, black.
  fresh.ShowScreen(16);
  EXPECT_EQ(black, 320 * 240);
  EXPECT_TRUE(AllPixels(f.Board(), kBlue565));
  // Step 40 of the erase takes a 0x0 rectangle of the old one.
  int last = -1;
  // Without this the count would go on from the show's 41 frames and never match the erase's last
  // one.
  f.Waits = 0;
  f.Draw.OnWaitFrame = [&] {
    if (++f.Waits == 41) last = CountPixels(f.Board(), 0);
  };
  fresh.EraseScreen(16);
  EXPECT_EQ(last, 320 * 240);
}

TEST(Transitions, BlockKindsCompleteWhileLaggingAndPictureKindsDrawNothing) {
  for (int kind = 1; kind <= 18; kind++) {
    auto clock = std::make_shared<TSlowClock>();
    TSceneFixture f(clock);
    TFlatScene old(kRed), fresh(kBlue);
    f.Board().Brightness = 100;
    old.Draw();
    clock->Jump(250);  // 15 frames behind
    fresh.ShowScreen(static_cast<uint8_t>(kind));
    // Lag does not shorten a transition: all 41 frames are still waited. Kinds 1 to 8 still reach
    // the new picture, while 9 to 18 leave the old red one.
    EXPECT_EQ(f.Waits, 41) << "kind " << kind;
    if (kind <= 8)
      EXPECT_TRUE(AllPixels(f.Board(), kBlue565)) << "kind " << kind;
    else
      EXPECT_TRUE(AllPixels(f.Board(), kRed565)) << "kind " << kind;
  }
}

// The frame count is the distance to the end level divided by the step, rounded up: step 3 from 0
// reaches 99 after 33 frames, and the 34th stops at 100. A fade in from 100 takes no frame yet
// still drops the press.
TEST(SceneBase, FadesTakeTheirFramesAndFlushTheInput) {
  struct TCase {
    bool In;
    double Step;
    int From, Frames;
  } const kCases[] = {{true, 10, 0, 10},    {true, 3, 0, 34}, {false, 3, 100, 34},
                      {false, 10, 100, 10}, {true, 20, 0, 5}, {true, 3, 100, 0},
                      {false, 1, 100, 100}};
  for (const TCase& c : kCases) {
    TSceneFixture f;
    TFlatScene scene(kBlue);
    f.Board().Brightness = c.From;
    f.Devices.KeyDown(13);
    c.In ? scene.FadeIn(c.Step) : scene.FadeOut(c.Step);
    EXPECT_EQ(f.Waits, c.Frames) << c.In << " " << c.Step;
    EXPECT_EQ(f.Board().Brightness, c.In ? 100 : 0);
    EXPECT_EQ(f.Input.Trigger(), 0u) << "a press during the fade is dropped";
  }
}

// Two bursts of ten frames, each losing 10 a frame: 200 down to 110, then 200 again, with the
// brightness back at 100 afterwards.
TEST(SceneBase, FlashRunsTwentyFramesFromDoubleBrightness) {
  TSceneFixture f;
  TFlatScene scene(kBlue);
  std::vector<int> levels;
  f.Draw.OnWaitFrame = [&] { levels.push_back(f.Board().Brightness); };
  scene.Flash();
  ASSERT_EQ(levels.size(), 20u);
  EXPECT_EQ(levels[0], 200);
  EXPECT_EQ(levels[9], 110);
  EXPECT_EQ(levels[10], 200);
  EXPECT_EQ(f.Board().Brightness, 100);
}

}  // namespace
