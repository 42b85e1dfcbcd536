#include "media/CirrelDraw.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <memory>
#include <stdexcept>
#include <vector>

#include "platform/Clock.h"
#include "platform/InputDevices.h"
#include "platform/Window.h"

namespace {

struct TPaced {
  std::shared_ptr<TVirtualClock> Clock = std::make_shared<TVirtualClock>();
  TCirrelDraw Draw{true, Clock};

  explicit TPaced(int frameRate = 60, int maxLag = 20) {
    Draw.SetFrameRate(frameRate);
    Draw.SetMaxLag(maxLag);
    Draw.Initialize();
  }
};

TEST(CirrelDrawPacing, SixtyFramesASecondFallDueOnTheSixtiethsOfASecond) {
  TPaced p;
  // Frame k is released at the first whole millisecond past k x 16.67 ms; the sixtieth moves the
  // base on by exactly 1000 ms, so nothing drifts.
  for (int k = 0; k < 300; k++) {
    p.Draw.WaitFrame();
    ASSERT_EQ(p.Draw.Elapsed(), k * 1000 / 60 + 1) << "frame " << k;
  }
}

TEST(CirrelDrawPacing, FrameLagRoundsHalvesToEven) {
  TPaced p(20);  // 50 ms a frame
  struct {
    int Ms, Lag;
  } const kCases[] = {{0, 0},   {24, 0},  {25, 0},  {26, 1}, {75, 2},
                      {124, 2}, {125, 2}, {126, 3}, {175, 4}};
  for (auto c : kCases) {
    p.Draw.ResyncFrames();
    p.Clock->Advance(c.Ms);
    EXPECT_EQ(p.Draw.GetFrameLag(), c.Lag) << c.Ms << " ms";
  }
}

TEST(CirrelDrawPacing, SettersKeepTheirBounds) {
  TPaced p(60, 20);
  p.Draw.SetFrameRate(0);
  p.Draw.SetFrameRate(-5);
  EXPECT_EQ(p.Draw.FrameRate(), 60);
  for (int v : {0, 1, -3}) {
    p.Draw.SetMaxLag(v);
    EXPECT_EQ(p.Draw.MaxLag(), 1);
  }
  p.Draw.SetMaxLag(2);
  EXPECT_EQ(p.Draw.MaxLag(), 2);
  TCirrelDraw fresh(true);
  EXPECT_EQ(fresh.FrameRate(), 20);
  EXPECT_EQ(fresh.MaxLag(), 4);
  EXPECT_EQ(fresh.ScreenMode(), smFullScreen);
}

// A lag within the maximum is caught up by frames that do not wait; a longer stall restarts the
// clock, and the game goes on at its pace from there without a burst of frames.
TEST(CirrelDrawPacing, StallBeyondTheMaximumLagIsNotCaughtUp) {
  TPaced p(60, 20);
  for (int k = 0; k < 10; k++) p.Draw.WaitFrame();

  p.Clock->Advance(100);  // six frames late
  int64_t t = p.Draw.Elapsed();
  int immediate = 0;
  for (int k = 0; k < 10; k++) {
    p.Draw.WaitFrame();
    if (p.Draw.Elapsed() - t <= 1) immediate++;
    t = p.Draw.Elapsed();
  }
  EXPECT_EQ(immediate, 6);

  p.Clock->Advance(1000);  // sixty frames late
  EXPECT_GT(p.Draw.GetFrameLag(), 20);
  p.Draw.WaitFrame();
  int64_t resumed = p.Draw.Elapsed();
  EXPECT_LE(p.Draw.GetFrameLag(), 0);
  int frames = 0;
  while (p.Draw.Elapsed() < resumed + 1000) {
    p.Draw.WaitFrame();
    frames++;
  }
  EXPECT_EQ(frames, 60);
}

// A clock that jumps once while the frame is being waited for, as when handling a window event
// takes a long time.
class TStallingClock : public TClock {
 public:
  int64_t Milliseconds() override { return Now; }
  void Sleep(int64_t ms) override {
    Now += ms;
    if (StallAfter > 0 && --StallAfter == 0) Now += 200;
  }
  int64_t Now = 0;
  int StallAfter = 0;
};

TEST(CirrelDrawPacing, StallWhileWaitingRestartsTheClock) {
  auto c = std::make_shared<TStallingClock>();
  TCirrelDraw draw(true, c);
  draw.SetFrameRate(60);
  draw.SetMaxLag(20);
  draw.Initialize();
  for (int k = 0; k < 5; k++) draw.WaitFrame();
  c->StallAfter = 3;
  draw.WaitFrame();
  // 200 ms (twelve frames) went by inside one wait; none of them is made up.
  EXPECT_EQ(draw.GetFrameLag(), 0);
  int64_t t = draw.Elapsed();
  draw.WaitFrame();
  draw.WaitFrame();
  EXPECT_GE(draw.Elapsed() - t, 16);
}

// The game loop draws only while the lag is below half the maximum; from there it runs frames
// without drawing until it has caught up.
TEST(CirrelDrawPacing, DrawingIsSkippedFromHalfTheMaximumLagOn) {
  TPaced p(60, 20);
  std::vector<int> lags;
  std::vector<bool> drawn;
  int frame = 0;
  p.Draw.OnMain = [&](bool&) {
    for (;;) {
      if (++frame > 40) p.Draw.Terminate();
      if (frame == 10) p.Clock->Advance(268);  // a frame that ends fifteen frames late
      int lag = p.Draw.GetFrameLag();
      lags.push_back(lag);
      bool draw = lag < p.Draw.MaxLag() / 2;
      drawn.push_back(draw);
      if (draw) p.Draw.Flip();
      p.Draw.WaitFrame();
    }
  };
  EXPECT_EQ(p.Draw.Run(), 0);
  int skipped = 0;
  for (size_t i = 0; i < drawn.size(); i++) {
    if (!drawn[i]) {
      skipped++;
      EXPECT_GE(lags[i], 10);
    } else {
      EXPECT_LT(lags[i], 10);
    }
  }
  EXPECT_EQ(skipped, 6);  // lags 15 down to 10
}

TEST(CirrelDrawLoop, ResetRestartsTheGameLoopAndOtherErrorsEndTheProgram) {
  TPaced p;
  int entered = 0;
  p.Draw.OnMain = [&](bool& done) {
    done = true;
    entered++;
    // The idle hook does not re-enter a running game loop.
    p.Draw.Idle();
    if (entered < 3) p.Draw.Reset();
    throw std::runtime_error("boom");
  };
  testing::internal::CaptureStderr();
  EXPECT_EQ(p.Draw.Run(), 1);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            std::string(program_invocation_short_name) + ": boom\n");
  EXPECT_EQ(entered, 3);
}

TEST(CirrelDrawLoop, TerminateEndsTheRunQuietly) {
  TPaced p;
  int frames = 0;
  p.Draw.OnMain = [&](bool&) {
    for (;;) {
      if (++frames == 5) p.Draw.Terminate();
      p.Draw.WaitFrame();
    }
  };
  testing::internal::CaptureStderr();
  EXPECT_EQ(p.Draw.Run(), 0);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(frames, 5);
}

TEST(CirrelDrawLoop, OutOfMemoryIsReportedInPlainWords) {
  TPaced p;
  p.Draw.OnMain = [&](bool&) { throw std::bad_alloc(); };
  testing::internal::CaptureStderr();
  EXPECT_EQ(p.Draw.Run(), 1);
  // The runtime's own text, after the program's name and its English phrase on the terminal.
  EXPECT_EQ(testing::internal::GetCapturedStderr(), std::string(program_invocation_short_name) +
                                                        ": out of memory: Mémoire insuffisante.\n");
}

TEST(CirrelDrawKeys, KeysActOnlyWhileTheGameLoopRuns) {
  TPaced p;
  // Outside the game loop nothing happens.
  p.Draw.HandleKey(KeyCode::F12, false);
  p.Draw.HandleKey(KeyCode::F4, false);
  EXPECT_EQ(p.Draw.ScreenMode(), smFullScreen);

  int resets = 0;
  int pass = 0;
  p.Draw.OnMain = [&](bool&) {
    switch (++pass) {
      case 1:
        p.Draw.HandleKey(KeyCode::F4, false);
        EXPECT_EQ(p.Draw.ScreenMode(), smWindow);
        p.Draw.HandleKey(KeyCode::F4, true);  // Alt+F4 is not the display's
        EXPECT_EQ(p.Draw.ScreenMode(), smWindow);
        p.Draw.HandleKey(KeyCode::Return, true);
        EXPECT_EQ(p.Draw.ScreenMode(), smFullScreen);
        p.Draw.HandleKey(KeyCode::F5, false);
        EXPECT_TRUE(p.Draw.ScreenZoom());
        resets++;
        p.Draw.HandleKey(KeyCode::F12, false);
        ADD_FAILURE() << "F12 did not reset";
        break;
      default:
        p.Draw.Terminate();
        p.Draw.ProcessMessages();
    }
  };
  EXPECT_EQ(p.Draw.Run(), 0);
  EXPECT_EQ(resets, 1);
  EXPECT_EQ(pass, 2);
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
  for (auto c : kCases) {
    TCirrelDraw draw(true);
    draw.SetScreenMode(c.Mode);
    draw.SetScreenZoom(c.Zoom);
    draw.SetLowResolution(c.Low);
    EXPECT_EQ(draw.TargetRect(), c.Target) << c.Mode << c.Zoom << c.Low;
  }
}

TEST(CirrelDrawScreen, HeadlessCountsFramesShown) {
  TPaced p;
  for (int k = 0; k < 130; k++) {
    p.Draw.Flip();
    p.Draw.WaitFrame();
  }
  EXPECT_EQ(p.Draw.FramesPerSecond(), 60);
}

}  // namespace
