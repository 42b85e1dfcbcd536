#include "media/CirrelDraw.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <vector>

#include "platform/Clock.h"
#include "platform/InputDevices.h"
#include "platform/Window.h"

namespace {

struct Paced {
  std::shared_ptr<TVirtualClock> Clock = std::make_shared<TVirtualClock>();
  TCirrelDraw Draw{true, Clock};

  explicit Paced(int FrameRate = 60, int MaxLag = 20) {
    Draw.SetFrameRate(FrameRate);
    Draw.SetMaxLag(MaxLag);
    Draw.Initialize();
  }
};

TEST(CirrelDrawPacing, SixtyFramesASecondFallDueOnTheSixtiethsOfASecond) {
  Paced P;
  // Frame k is released at the first whole millisecond past k x 16.67 ms; the sixtieth moves the
  // base on by exactly 1000 ms, so nothing drifts.
  for (int K = 0; K < 300; K++) {
    P.Draw.WaitFrame();
    ASSERT_EQ(P.Draw.Elapsed(), K * 1000 / 60 + 1) << "frame " << K;
  }
}

TEST(CirrelDrawPacing, FrameLagRoundsHalvesToEven) {
  Paced P(20);  // 50 ms a frame
  struct {
    int Ms, Lag;
  } const kCases[] = {{0, 0},   {24, 0},  {25, 0},  {26, 1}, {75, 2},
                      {124, 2}, {125, 2}, {126, 3}, {175, 4}};
  for (auto C : kCases) {
    P.Draw.ResyncFrames();
    P.Clock->Advance(C.Ms);
    EXPECT_EQ(P.Draw.GetFrameLag(), C.Lag) << C.Ms << " ms";
  }
}

TEST(CirrelDrawPacing, SettersKeepTheirBounds) {
  Paced P(60, 20);
  P.Draw.SetFrameRate(0);
  P.Draw.SetFrameRate(-5);
  EXPECT_EQ(P.Draw.FrameRate(), 60);
  for (int V : {0, 1, -3}) {
    P.Draw.SetMaxLag(V);
    EXPECT_EQ(P.Draw.MaxLag(), 1);
  }
  P.Draw.SetMaxLag(2);
  EXPECT_EQ(P.Draw.MaxLag(), 2);
  TCirrelDraw Fresh(true);
  EXPECT_EQ(Fresh.FrameRate(), 20);
  EXPECT_EQ(Fresh.MaxLag(), 4);
  EXPECT_EQ(Fresh.ScreenMode(), smFullScreen);
}

// A lag within the maximum is caught up by frames that do not wait; a longer stall restarts the
// clock, and the game goes on at its pace from there without a burst of frames.
TEST(CirrelDrawPacing, StallBeyondTheMaximumLagIsNotCaughtUp) {
  Paced P(60, 20);
  for (int K = 0; K < 10; K++) P.Draw.WaitFrame();

  P.Clock->Advance(100);  // six frames late
  int64_t T = P.Draw.Elapsed();
  int Immediate = 0;
  for (int K = 0; K < 10; K++) {
    P.Draw.WaitFrame();
    if (P.Draw.Elapsed() - T <= 1) Immediate++;
    T = P.Draw.Elapsed();
  }
  EXPECT_EQ(Immediate, 6);

  P.Clock->Advance(1000);  // sixty frames late
  EXPECT_GT(P.Draw.GetFrameLag(), 20);
  P.Draw.WaitFrame();
  int64_t Resumed = P.Draw.Elapsed();
  EXPECT_LE(P.Draw.GetFrameLag(), 0);
  int Frames = 0;
  while (P.Draw.Elapsed() < Resumed + 1000) {
    P.Draw.WaitFrame();
    Frames++;
  }
  EXPECT_EQ(Frames, 60);
}

// A clock that jumps once while the frame is being waited for, as when handling a window event
// takes a long time.
class StallingClock : public TClock {
 public:
  int64_t Milliseconds() override { return Now; }
  void Sleep(int64_t Ms) override {
    Now += Ms;
    if (StallAfter > 0 && --StallAfter == 0) Now += 200;
  }
  int64_t Now = 0;
  int StallAfter = 0;
};

TEST(CirrelDrawPacing, StallWhileWaitingRestartsTheClock) {
  auto C = std::make_shared<StallingClock>();
  TCirrelDraw Draw(true, C);
  Draw.SetFrameRate(60);
  Draw.SetMaxLag(20);
  Draw.Initialize();
  for (int K = 0; K < 5; K++) Draw.WaitFrame();
  C->StallAfter = 3;
  Draw.WaitFrame();
  // 200 ms (twelve frames) went by inside one wait; none of them is made up.
  EXPECT_EQ(Draw.GetFrameLag(), 0);
  int64_t T = Draw.Elapsed();
  Draw.WaitFrame();
  Draw.WaitFrame();
  EXPECT_GE(Draw.Elapsed() - T, 16);
}

// The game loop draws only while the lag is below half the maximum; from there it runs frames
// without drawing until it has caught up.
TEST(CirrelDrawPacing, DrawingIsSkippedFromHalfTheMaximumLagOn) {
  Paced P(60, 20);
  std::vector<int> Lags;
  std::vector<bool> Drawn;
  int Frame = 0;
  P.Draw.OnMain = [&](bool&) {
    for (;;) {
      if (++Frame > 40) P.Draw.Terminate();
      if (Frame == 10) P.Clock->Advance(268);  // a frame that ends fifteen frames late
      int Lag = P.Draw.GetFrameLag();
      Lags.push_back(Lag);
      bool Draw = Lag < P.Draw.MaxLag() / 2;
      Drawn.push_back(Draw);
      if (Draw) P.Draw.Flip();
      P.Draw.WaitFrame();
    }
  };
  EXPECT_EQ(P.Draw.Run(), 0);
  int Skipped = 0;
  for (size_t I = 0; I < Drawn.size(); I++) {
    if (!Drawn[I]) {
      Skipped++;
      EXPECT_GE(Lags[I], 10);
    } else {
      EXPECT_LT(Lags[I], 10);
    }
  }
  EXPECT_EQ(Skipped, 6);  // lags 15 down to 10
}

TEST(CirrelDrawLoop, ResetRestartsTheGameLoopAndOtherErrorsEndTheProgram) {
  Paced P;
  int Entered = 0;
  P.Draw.OnMain = [&](bool& Done) {
    Done = true;
    Entered++;
    // The idle hook does not re-enter a running game loop.
    P.Draw.Idle();
    if (Entered < 3) P.Draw.Reset();
    throw std::runtime_error("boom");
  };
  testing::internal::CaptureStderr();
  EXPECT_EQ(P.Draw.Run(), 1);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "boom\n");
  EXPECT_EQ(Entered, 3);
}

TEST(CirrelDrawLoop, TerminateEndsTheRunQuietly) {
  Paced P;
  int Frames = 0;
  P.Draw.OnMain = [&](bool&) {
    for (;;) {
      if (++Frames == 5) P.Draw.Terminate();
      P.Draw.WaitFrame();
    }
  };
  testing::internal::CaptureStderr();
  EXPECT_EQ(P.Draw.Run(), 0);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(Frames, 5);
}

TEST(CirrelDrawLoop, OutOfMemoryIsReportedInPlainWords) {
  Paced P;
  P.Draw.OnMain = [&](bool&) { throw std::bad_alloc(); };
  testing::internal::CaptureStderr();
  EXPECT_EQ(P.Draw.Run(), 1);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "Mémoire insuffisante.\n");
}

TEST(CirrelDrawKeys, KeysActOnlyWhileTheGameLoopRuns) {
  Paced P;
  int ModeChanges = 0;
  P.Draw.OnModeChange = [&] { ModeChanges++; };
  // Outside the game loop nothing happens.
  P.Draw.HandleKey(KeyCode::F12, false);
  P.Draw.HandleKey(KeyCode::F4, false);
  EXPECT_EQ(P.Draw.ScreenMode(), smFullScreen);

  int Resets = 0;
  int Pass = 0;
  P.Draw.OnMain = [&](bool&) {
    switch (++Pass) {
      case 1:
        P.Draw.HandleKey(KeyCode::F4, false);
        EXPECT_EQ(P.Draw.ScreenMode(), smWindow);
        P.Draw.HandleKey(KeyCode::F4, true);  // Alt+F4 is not the display's
        EXPECT_EQ(P.Draw.ScreenMode(), smWindow);
        P.Draw.HandleKey(KeyCode::Return, true);
        EXPECT_EQ(P.Draw.ScreenMode(), smFullScreen);
        P.Draw.HandleKey(KeyCode::F5, false);
        EXPECT_TRUE(P.Draw.ScreenZoom());
        Resets++;
        P.Draw.HandleKey(KeyCode::F12, false);
        ADD_FAILURE() << "F12 did not reset";
        break;
      default:
        P.Draw.Terminate();
        P.Draw.ProcessMessages();
    }
  };
  EXPECT_EQ(P.Draw.Run(), 0);
  EXPECT_EQ(Resets, 1);
  EXPECT_EQ(Pass, 2);
  EXPECT_EQ(ModeChanges, 2);
}

TEST(CirrelDrawScreen, TargetRectangles) {
  struct {
    TScreenMode Mode;
    bool Zoom, Low;
    TPictureRect Target;
  } const kCases[] = {
      {smFullScreen, false, true, {0, 0, 320, 240}},
      {smFullScreen, true, true, {0, 0, 320, 240}},
      {smFullScreen, true, false, {0, 0, 640, 480}},
      {smFullScreen, false, false, {160, 120, 480, 360}},
      {smWindow, false, true, {0, 0, 320, 240}},
      {smWindow, true, true, {0, 0, 640, 480}},
      {smWindow, true, false, {0, 0, 640, 480}},
      {smWindow, false, false, {0, 0, 320, 240}},
  };
  for (auto C : kCases) {
    TCirrelDraw Draw(true);
    Draw.SetScreenMode(C.Mode);
    Draw.SetScreenZoom(C.Zoom);
    Draw.SetLowResolution(C.Low);
    EXPECT_EQ(Draw.TargetRect(), C.Target) << C.Mode << C.Zoom << C.Low;
  }
}

TEST(CirrelDrawScreen, HeadlessCountsFramesShown) {
  Paced P;
  for (int K = 0; K < 130; K++) {
    P.Draw.Flip();
    P.Draw.WaitFrame();
  }
  EXPECT_EQ(P.Draw.FramesPerSecond(), 60);
}

}  // namespace
