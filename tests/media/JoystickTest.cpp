// A joystick under the display's frame wait, through the real window's event pump: the input
// poller reads the stick every 10 ms of the wait, so a flick that goes out and comes back
// between two frames still makes a press. The stick is SDL's virtual joystick, moved by the
// clock as a hand would move it while the game waits for its next frame.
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

TEST(Joystick, AFlickBetweenTwoFramesIsAPress) {
  auto clock = std::make_shared<THandClock>();
  TCirrelDraw draw(false, clock);
  draw.SetScreenMode(smWindow);
  draw.Initialize();
  ASSERT_NE(draw.GetWindow(), nullptr);
  // The dummy video driver gives its window no focus; the stick is read all the same.
  SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
  const int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, 2, 4, 0);
  ASSERT_GE(index, 0) << SDL_GetError();
  SDL_Joystick* stick = SDL_JoystickOpen(index);
  ASSERT_NE(stick, nullptr) << SDL_GetError();
  draw.ProcessMessages();  // the window opens the new joystick
  ASSERT_TRUE(TInputDevices::System().JoystickPresent());

  TMultiInput input(TInputDevices::System());
  draw.OnInputPoll = [&input] { input.Poll(); };
  input.Update();
  draw.WaitFrame();
  input.Update();
  EXPECT_EQ(input.Trigger(), 0u);

  // Out to the left 3 ms into the next frame's wait and back to the middle 12 ms later: the
  // next frame sees the press, though the stick is at rest again when it begins.
  const int64_t start = clock->Milliseconds();
  clock->When(start + 3, [stick] { SDL_JoystickSetVirtualAxis(stick, 0, -32768); });
  clock->When(start + 15, [stick] { SDL_JoystickSetVirtualAxis(stick, 0, 0); });
  draw.WaitFrame();
  input.Update();
  EXPECT_TRUE(HasButton(input.Trigger(), ibLeft));
  EXPECT_FALSE(HasButton(input.State(), ibLeft));

  draw.OnInputPoll = nullptr;
  SDL_JoystickClose(stick);
  SDL_JoystickDetachVirtual(index);
  SDL_ResetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS);
}

}  // namespace
