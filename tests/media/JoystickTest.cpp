// A joystick under the display's frame wait, through the real window's event pump: the input
// poller reads the stick every 10 ms of the wait, so a flick that goes out and comes back
// between two frames still makes a press, and the devices keep the stick's press until the next
// poll as they keep a button's, so a flick between two polls does too. The stick is SDL's
// virtual joystick, moved by the clock as a hand would move it while the game waits for its next
// frame.
#include <SDL.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "media/CirrelDraw.h"
#include "media/MultiInput.h"
#include "platform/Clock.h"
#include "platform/InputDevices.h"

namespace {

// A virtual clock that runs what is due at a millisecond when it gets there.
class THandClock : public TVirtualClock {
 public:
  void Sleep(int64_t ms) override {
    for (int64_t i = 0; i < ms; ++i) {
      TVirtualClock::Sleep(1);
      for (auto& [at, run] : Due)
        if (run && Milliseconds() == at) std::exchange(run, nullptr)();
    }
  }
  void When(int64_t ms, std::function<void()> run) { Due.emplace_back(ms, std::move(run)); }

 private:
  std::vector<std::pair<int64_t, std::function<void()>>> Due;
};

// A window on the hand's clock with SDL's virtual stick plugged in, and an input poller reading
// it every 10 ms of each frame's wait.
class TStickFixture : public testing::Test {
 protected:
  void SetUp() override {
    Draw.SetScreenMode(smWindow);
    Draw.Initialize();
    ASSERT_NE(Draw.GetWindow(), nullptr);
    // The dummy video driver gives its window no focus; the stick is read all the same.
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    Index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, 2, 4, 0);
    ASSERT_GE(Index, 0) << SDL_GetError();
    Stick = SDL_JoystickOpen(Index);
    ASSERT_NE(Stick, nullptr) << SDL_GetError();
    Draw.ProcessMessages();  // the window opens the new joystick
    ASSERT_TRUE(TInputDevices::System().JoystickPresent());
    Input = std::make_unique<TMultiInput>(TInputDevices::System());
    Draw.OnInputPoll = [this] {
      Input->Poll();
      Polls.push_back(Clock->Milliseconds());
    };
    Input->Update();
    for (int frame = 0; frame < 2; ++frame) {
      Draw.WaitFrame();
      Input->Update();
      EXPECT_EQ(Input->Trigger(), 0u);
    }
  }
  void TearDown() override {
    Draw.OnInputPoll = nullptr;
    Input.reset();
    if (Stick) SDL_JoystickClose(Stick);
    if (Index >= 0) SDL_JoystickDetachVirtual(Index);
    SDL_ResetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS);
  }
  // The stick's x axis set at a time of the clock.
  void StickX(int64_t at, int16_t x) {
    Clock->When(at, [this, x] { SDL_JoystickSetVirtualAxis(Stick, 0, x); });
  }
  // Frames until the clock has passed `until` and the poll after it has run; the buttons newly
  // pressed and held in any of them.
  void FramesUntil(int64_t until, TMultiInputButtons& pressed, TMultiInputButtons& held) {
    pressed = held = 0;
    for (int frame = 0; frame < 10; ++frame) {
      Draw.WaitFrame();
      Input->Update();
      pressed |= Input->Trigger();
      held |= Input->State();
      if (!Polls.empty() && Polls.back() > until) return;
    }
    ADD_FAILURE() << "no poll after " << until;
  }

  std::shared_ptr<THandClock> Clock = std::make_shared<THandClock>();
  TCirrelDraw Draw{false, Clock};
  int Index = -1;
  SDL_Joystick* Stick = nullptr;
  std::unique_ptr<TMultiInput> Input;
  std::vector<int64_t> Polls;
};

TEST_F(TStickFixture, AFlickBetweenTwoFramesIsAPress) {
  // Out to the left 3 ms into the next frame's wait and back to the middle 12 ms later: the
  // next frame sees the press, though the stick is at rest again when it begins.
  const int64_t start = Clock->Milliseconds();
  StickX(start + 3, -32768);
  StickX(start + 15, 0);
  Draw.WaitFrame();
  Input->Update();
  EXPECT_TRUE(HasButton(Input->Trigger(), ibLeft));
  EXPECT_FALSE(HasButton(Input->State(), ibLeft));
}

TEST_F(TStickFixture, AFlickBetweenTwoPollsIsAPress) {
  // Out to the right 2 ms after a poll and back 3 ms later, both before the next poll: no poll
  // sees the stick out, yet the press is kept for the next one.
  ASSERT_FALSE(Polls.empty());
  const int64_t out = Polls.back() + 2, back = out + 3;
  StickX(out, 32767);
  StickX(back, 0);
  TMultiInputButtons pressed = 0, held = 0;
  FramesUntil(back, pressed, held);
  for (int64_t poll : Polls) EXPECT_FALSE(poll >= out && poll < back) << "a poll at " << poll;
  EXPECT_TRUE(HasButton(pressed, ibRight));
  EXPECT_FALSE(HasButton(held, ibRight));
}

TEST_F(TStickFixture, AStickHeldOutIsOnePress) {
  // Held to the left over several polls and frames: one press, then only held.
  const int64_t start = Clock->Milliseconds();
  StickX(start + 2, -32768);
  TMultiInputButtons pressed = 0, held = 0;
  FramesUntil(start + 2, pressed, held);
  EXPECT_TRUE(HasButton(pressed, ibLeft));
  for (int frame = 0; frame < 4; ++frame) {
    Draw.WaitFrame();
    Input->Update();
    EXPECT_FALSE(HasButton(Input->Trigger(), ibLeft)) << "frame " << frame;
    EXPECT_TRUE(HasButton(Input->State(), ibLeft)) << "frame " << frame;
  }
}

}  // namespace
