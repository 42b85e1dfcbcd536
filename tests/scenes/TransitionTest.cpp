#include <gtest/gtest.h>

#include <algorithm>

#include "SceneFixture.h"
#include "media/Random.h"

namespace {

using scenes_test::FlatScene;
using scenes_test::SceneFixture;
using scenes_test::SlowClock;

constexpr uint32_t kRed = RGB(255, 0, 0);
constexpr uint32_t kBlue = RGB(0, 0, 255);
constexpr uint16_t kRed565 = 0xF800;
constexpr uint16_t kBlue565 = 0x001F;

int CountPixels(const TCirrelBoard& Board, uint16_t Pixel) {
  const uint16_t* P = Board.GetBits();
  return static_cast<int>(std::count(P, P + Board.Width() * Board.Height(), Pixel));
}

bool AllPixels(const TCirrelBoard& Board, uint16_t Pixel) {
  return CountPixels(Board, Pixel) == Board.Width() * Board.Height();
}

// The frames each kind takes: the fade 34 (step 3 from 0 or 100), the instant one none, all
// others 41.
int StepsOf(int Kind) {
  return Kind == 0 ? 34 : Kind == 19 ? 0 : 41;
}

TEST(Transitions, EveryEraseEndsBlackAtBrightnessZeroInItsNumberOfFrames) {
  RandomSeed(7);
  for (int Kind = 0; Kind <= 21; Kind++) {
    SceneFixture F;
    FlatScene Scene(kRed);
    F.Board().Brightness = 100;
    Scene.Draw();
    F.Waits = 0;
    Scene.EraseScreen(static_cast<uint8_t>(Kind));
    EXPECT_EQ(F.Waits, StepsOf(Kind)) << "kind " << Kind;
    EXPECT_EQ(F.Board().Brightness, 0) << "kind " << Kind;
    EXPECT_TRUE(AllPixels(F.Board(), 0)) << "kind " << Kind;
  }
}

TEST(Transitions, EveryShowAfterAnEraseEndsOnTheScenesPicture) {
  RandomSeed(11);
  for (int Kind = 0; Kind <= 21; Kind++) {
    SceneFixture F;
    FlatScene Scene(kBlue);
    F.Board().Clear();
    F.Board().Brightness = 0;
    Scene.ShowScreen(static_cast<uint8_t>(Kind));
    EXPECT_EQ(F.Waits, StepsOf(Kind)) << "kind " << Kind;
    EXPECT_EQ(F.Board().Brightness, 100) << "kind " << Kind;
    if (Kind >= 20) {
      // No transition: nothing is drawn, the black screen stays.
      EXPECT_TRUE(AllPixels(F.Board(), 0)) << "kind " << Kind;
    } else if (Kind == 18) {
      // The wave's last step still moves each row by up to one pixel; what it uncovers is black.
      EXPECT_GE(CountPixels(F.Board(), kBlue565), 320 * 240 - 240) << "kind " << Kind;
      EXPECT_EQ(CountPixels(F.Board(), kBlue565) + CountPixels(F.Board(), 0), 320 * 240);
    } else {
      EXPECT_TRUE(AllPixels(F.Board(), kBlue565)) << "kind " << Kind;
    }
  }
}

TEST(Transitions, ShowAtFullBrightnessCrossFadesInFortyOneFrames) {
  SceneFixture F;
  FlatScene Old(kRed), New(kBlue);
  F.Board().Brightness = 100;
  Old.Draw();
  std::vector<uint16_t> Halfway;
  F.Draw.OnWaitFrame = [&] {
    if (++F.Waits == 21) Halfway.assign(F.Board().GetBits(), F.Board().GetBits() + 1);
  };
  New.ShowScreen(0);
  EXPECT_EQ(F.Waits, 41);
  EXPECT_TRUE(AllPixels(F.Board(), kBlue565));
  // Step 20: f = 128, l = 128: red (l x 31 + 129 x 0) / 256 = 15, blue (0 + 129 x 31) / 256 = 15.
  ASSERT_EQ(Halfway.size(), 1u);
  EXPECT_EQ(Halfway[0], (15 << 11) | 15);
}

TEST(Transitions, ZoomNeverStretchesFromAnEmptyRectangle) {
  SceneFixture F;
  FlatScene Old(kRed), New(kBlue);
  F.Board().Brightness = 100;
  Old.Draw();
  int Black = -1;
  F.Draw.OnWaitFrame = [&] {
    if (++F.Waits == 1) Black = CountPixels(F.Board(), 0);
  };
  // Step 0 of the show takes a 0x0 rectangle of the new picture: an empty picture, black.
  New.ShowScreen(16);
  EXPECT_EQ(Black, 320 * 240);
  EXPECT_TRUE(AllPixels(F.Board(), kBlue565));
  // Step 40 of the erase takes a 0x0 rectangle of the old one.
  int Last = -1;
  F.Waits = 0;
  F.Draw.OnWaitFrame = [&] {
    if (++F.Waits == 41) Last = CountPixels(F.Board(), 0);
  };
  New.EraseScreen(16);
  EXPECT_EQ(Last, 320 * 240);
}

TEST(Transitions, BlockKindsCompleteWhileLaggingAndPictureKindsDrawNothing) {
  for (int Kind = 1; Kind <= 18; Kind++) {
    auto Clock = std::make_shared<SlowClock>();
    SceneFixture F(Clock);
    FlatScene Old(kRed), New(kBlue);
    F.Board().Brightness = 100;
    Old.Draw();
    Clock->Jump(250);  // 15 frames behind
    New.ShowScreen(static_cast<uint8_t>(Kind));
    EXPECT_EQ(F.Waits, 41) << "kind " << Kind;
    if (Kind <= 8)
      EXPECT_TRUE(AllPixels(F.Board(), kBlue565)) << "kind " << Kind;
    else
      EXPECT_TRUE(AllPixels(F.Board(), kRed565)) << "kind " << Kind;
  }
}

TEST(SceneBase, FadesTakeTheirFramesAndFlushTheInput) {
  struct Case {
    bool In;
    double Step;
    int From, Frames;
  } const kCases[] = {{true, 10, 0, 10},    {true, 3, 0, 34}, {false, 3, 100, 34},
                      {false, 10, 100, 10}, {true, 20, 0, 5}, {true, 3, 100, 0},
                      {false, 1, 100, 100}};
  for (const Case& C : kCases) {
    SceneFixture F;
    FlatScene Scene(kBlue);
    F.Board().Brightness = C.From;
    F.Devices.KeyDown(13);
    C.In ? Scene.FadeIn(C.Step) : Scene.FadeOut(C.Step);
    EXPECT_EQ(F.Waits, C.Frames) << C.In << " " << C.Step;
    EXPECT_EQ(F.Board().Brightness, C.In ? 100 : 0);
    EXPECT_EQ(F.Input.Trigger(), 0u) << "a press during the fade is dropped";
  }
}

TEST(SceneBase, FlashRunsTwentyFramesFromDoubleBrightness) {
  SceneFixture F;
  FlatScene Scene(kBlue);
  std::vector<int> Levels;
  F.Draw.OnWaitFrame = [&] { Levels.push_back(F.Board().Brightness); };
  Scene.Flash();
  ASSERT_EQ(Levels.size(), 20u);
  EXPECT_EQ(Levels[0], 200);
  EXPECT_EQ(Levels[9], 110);
  EXPECT_EQ(Levels[10], 200);
  EXPECT_EQ(F.Board().Brightness, 100);
}

}  // namespace
