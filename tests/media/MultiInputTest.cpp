/*
 * Feeds key, mouse, joystick and activation events to a TInputDevices and checks the sets and the
 * direction that TMultiInput derives from them at each frame update. Table cases go through one
 * parameterized test, which applies the events of a frame, updates once and compares the results.
 * The tests after the table drive the devices by hand for what its rows cannot express: long
 * repeats, Flush, and Poll called apart from Update. The input object reads the devices it was
 * built on, so each test declares the devices first and they outlive it.
 */
#include "media/MultiInput.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "platform/InputDevices.h"

namespace {

// Gives the one-button set for a button; sets of several are made by or-ing these, which keeps the
// table rows short.
constexpr TMultiInputButtons B(TMultiInputButton button) {
  return ButtonBit(button);
}

// One thing that happens to the devices between two frames.
struct TEvent {
  char Op;  // '+' key down, '-' key up, 'm'/'M' left mouse down/up, 'j'/'J' joystick button
            // down/up, 'x'/'y' joystick axis, 'a' active, 'i' inactive
  int Value;
};

// Events are applied in the order listed, then come the values expected after a single update.
// Direction is numbered as on a numeric pad: 2 down, 4 left, 6 right, and 0 for none.
struct TFrame {
  std::vector<TEvent> Events;
  TMultiInputButtons State, Trigger, Repeat;
  int Direction;
};

// Name becomes the suffix of the test's name, so it must be unique in the table and hold only
// characters googletest accepts there: no spaces or dashes.
struct TCase {
  std::string Name;
  std::vector<TFrame> Frames;
};

// Found by googletest through argument-dependent lookup; without it a failing case would be
// printed as raw bytes.
void PrintTo(const TCase& c, std::ostream* os) {
  *os << c.Name;
}

// Value is read only for keys, joystick buttons and axes; the mouse and activation events ignore
// it, hence the 0 in their rows. An Op not listed here does nothing.
void Apply(TInputDevices& d, const TEvent& e) {
  switch (e.Op) {
    case '+':
      d.KeyDown(e.Value);
      break;
    case '-':
      d.KeyUp(e.Value);
      break;
    case 'm':
      d.MouseButton(kMouseLeft, true);
      break;
    case 'M':
      d.MouseButton(kMouseLeft, false);
      break;
    case 'j':
      d.JoystickButton(e.Value, true);
      break;
    case 'J':
      d.JoystickButton(e.Value, false);
      break;
    case 'x':
      d.JoystickAxis(0, e.Value);
      break;
    case 'y':
      d.JoystickAxis(1, e.Value);
      break;
    case 'a':
      d.SetActive(true);
      break;
    case 'i':
      d.SetActive(false);
      break;
  }
}

const int kDown = KeyCode::Down, kUp = KeyCode::Up, kLeft = KeyCode::Left, kRight = KeyCode::Right;
// Z is reached by its distance from A, 25, which relies on the letter codes being consecutive.
const int kZ = KeyCode::A + ('Z' - 'A'), kEsc = KeyCode::Escape, kAlt = KeyCode::LAlt,
          kShift = KeyCode::LShift, kCtrl = KeyCode::RControl, kPad0 = KeyCode::Numpad0;

// Repeat is expected to hold one button at most, even when Trigger holds several: Up and Left
// pressed together trigger both but repeat only Up. It also needs the button to be held at the
// update, so a tap within a frame gives a Trigger and no Repeat.
const std::vector<TCase> kCases = {
    {"PressShorterThanAFrameIsTriggeredButNotHeld",
     {{{{'+', kZ}, {'-', kZ}}, 0, B(ibDecision), 0, 0}, {{}, 0, 0, 0, 0}}},
    {"HeldKeyTriggersOnceAndStaysInState",
     {{{{'+', kDown}}, B(ibDown), B(ibDown), B(ibDown), 2},
      {{}, B(ibDown), 0, 0, 2},
      {{{'-', kDown}}, 0, 0, 0, 0}}},
    {"ReleaseAndPressAgainWithinAFrameIsANewPress",
     {{{{'+', kZ}}, B(ibDecision), B(ibDecision), B(ibDecision), 0},
      {{{'-', kZ}, {'+', kZ}}, B(ibDecision), B(ibDecision), B(ibDecision), 0}}},
    {"DownThenRightMovesRightAndBackDown",
     {{{{'+', kDown}}, B(ibDown), B(ibDown), B(ibDown), 2},
      {{{'+', kRight}}, B(ibDown) | B(ibRight), B(ibRight), B(ibRight), 6},
      {{{'-', kRight}}, B(ibDown), 0, 0, 2}}},
    {"RightThenDownMovesDown",
     {{{{'+', kRight}}, B(ibRight), B(ibRight), B(ibRight), 6},
      {{{'+', kDown}}, B(ibDown) | B(ibRight), B(ibDown), B(ibDown), 2}}},
    {"DiagonalFromRestMovesHorizontally",
     {{{{'+', kUp}, {'+', kLeft}}, B(ibUp) | B(ibLeft), B(ibUp) | B(ibLeft), B(ibUp), 4}}},
    {"OppositeButtonsCancel",
     {{{{'+', kLeft}, {'+', kRight}},
       B(ibLeft) | B(ibRight),
       B(ibLeft) | B(ibRight),
       B(ibRight),
       0}}},
    {"AltHidesTheKeyboardButNotShiftCtrlOrMouse",
     {{{{'+', kAlt}, {'+', kDown}, {'+', kShift}, {'+', kCtrl}, {'m', 0}},
       B(ibShift) | B(ibCtrl) | B(ibMouseLeft),
       B(ibShift) | B(ibCtrl) | B(ibMouseLeft),
       B(ibCtrl),
       0},
      // Alt let go with Down still held: Down now counts, as a new press.
      {{{'-', kAlt}},
       B(ibDown) | B(ibShift) | B(ibCtrl) | B(ibMouseLeft),
       B(ibDown),
       B(ibDown),
       2}}},
    {"KeyPressedUnderAltAndReleasedIsNotAPress",
     {{{{'+', kAlt}, {'+', kZ}, {'-', kZ}, {'-', kAlt}}, 0, 0, 0, 0}}},
    {"NumericPadZeroIsCancelAndDigitZero",
     {{{{'+', kPad0}}, B(ibCancel) | B(ibNum0), B(ibCancel) | B(ibNum0), B(ibNum0), 0}}},
    {"InactiveClearsEverythingAndAHeldKeyIsPressedAgainOnReturn",
     {{{{'+', kDown}}, B(ibDown), B(ibDown), B(ibDown), 2},
      {{{'i', 0}}, 0, 0, 0, 0},
      {{}, 0, 0, 0, 0},
      {{{'a', 0}}, B(ibDown), B(ibDown), B(ibDown), 2}}},
    {"PressMadeInTheBackgroundIsDropped",
     {{{{'i', 0}, {'+', kZ}, {'-', kZ}}, 0, 0, 0, 0}, {{{'a', 0}}, 0, 0, 0, 0}}},
    {"JoystickAxesAndButtons",
     {{{{'x', -30000}, {'j', 0}},
       B(ibLeft) | B(ibDecision),
       B(ibLeft) | B(ibDecision),
       B(ibDecision),
       4},
      // Inside the dead zone nothing is held; a button tapped within the frame still counts.
      {{{'x', -8000}, {'J', 0}, {'j', 1}, {'J', 1}}, 0, B(ibCancel), 0, 0},
      {{{'y', 30000}, {'j', 4}}, B(ibDown) | B(ibShift), B(ibDown) | B(ibShift), B(ibShift), 2}}},
};

class MultiInputTable : public testing::TestWithParam<TCase> {};

// Devices and input are new for each case but shared by its frames, so a key stays down until a
// later row releases it. The joystick is declared present for all cases, since its events count
// for nothing otherwise.
TEST_P(MultiInputTable, FrameByFrame) {
  TInputDevices devices;
  devices.SetJoystickPresent(true);
  TMultiInput input(devices);
  int n = 0;
  for (const TFrame& f : GetParam().Frames) {
    for (const TEvent& e : f.Events) Apply(devices, e);
    input.Update();
    // Counted from 1, so a failure names the row of the case.
    SCOPED_TRACE("frame " + std::to_string(++n));
    EXPECT_EQ(input.State(), f.State);
    EXPECT_EQ(input.Trigger(), f.Trigger);
    EXPECT_EQ(input.Repeat(), f.Repeat);
    EXPECT_EQ(input.Direction(), f.Direction);
  }
}

// Names each instance after its case instead of its index.
INSTANTIATE_TEST_SUITE_P(Cases, MultiInputTable, testing::ValuesIn(kCases),
                         [](const auto& Info) { return Info.param.Name; });

TEST(MultiInput, RepeatFiresOnThePressFrameThenEveryIntervalFromTheTwentyFourth) {
  TInputDevices devices;
  TMultiInput input(devices);
  devices.KeyDown(kEsc);
  std::vector<int> fired;
  for (int frame = 1; frame <= 40; frame++) {
    input.Update();
    if (input.Repeat() == B(ibCancel)) fired.push_back(frame);
    EXPECT_TRUE(input.Repeat() == 0 || input.Repeat() == B(ibCancel));
  }
  // The press fires on frame 1, then frames 24 to 40 in steps of 4; the 40 frames of the loop end
  // exactly on the last of them.
  EXPECT_EQ(fired, (std::vector<int>{1, 24, 28, 32, 36, 40}));

  // Released, nothing repeats; a new press starts over.
  devices.KeyUp(kEsc);
  input.Update();
  EXPECT_EQ(input.Repeat(), 0u);
  devices.KeyDown(kEsc);
  input.Update();
  EXPECT_EQ(input.Repeat(), B(ibCancel));
}

TEST(MultiInput, RepeatFollowsTheHighestButtonPressedLast) {
  TInputDevices devices;
  TMultiInput input(devices);
  devices.KeyDown(kDown);
  input.Update();
  devices.KeyDown(kZ);
  input.Update();
  EXPECT_EQ(input.Repeat(), B(ibDecision));
  // Letting go of the followed button silences the repeat though Down is still held.
  devices.KeyUp(kZ);
  // Thirty frames pass the first repeat at the twenty-fourth, so a repeat that fell back to Down
  // would show up here.
  for (int i = 0; i < 30; i++) {
    input.Update();
    EXPECT_EQ(input.Repeat(), 0u);
  }
}

TEST(MultiInput, FlushConsumesEarlierPresses) {
  TInputDevices devices;
  TMultiInput input(devices);
  devices.KeyDown(kZ);
  devices.KeyDown(kDown);
  devices.KeyUp(kDown);
  // No Update is called: Flush itself brings State up to date, so the held Z appears in it, while
  // both presses, the finished tap of Down included, are lost to Trigger and Repeat.
  input.Flush();
  EXPECT_EQ(input.Trigger(), 0u);
  EXPECT_EQ(input.Repeat(), 0u);
  EXPECT_EQ(input.State(), B(ibDecision));
}

// The poll may run apart from the frame (from the event pump or a timer); it never touches the
// sets the scenes read, which change only at the frame's update.
TEST(MultiInput, PollLeavesTheFrameSetsAlone) {
  TInputDevices devices;
  TMultiInput input(devices);
  devices.KeyDown(kZ);
  input.Update();
  devices.SetActive(false);
  input.Poll();
  EXPECT_EQ(input.State(), B(ibDecision));
  EXPECT_EQ(input.Trigger(), B(ibDecision));
  EXPECT_EQ(input.Repeat(), B(ibDecision));
  // The loss of activation reaches the sets only now.
  input.Update();
  EXPECT_EQ(input.State(), 0u);
  EXPECT_EQ(input.Trigger(), 0u);
  EXPECT_EQ(input.Repeat(), 0u);
}

// A press seen by an early poll stays latched until the frame takes it, even after the key is up.
TEST(MultiInput, PressLatchedByAnEarlierPollReachesTheFrame) {
  TInputDevices devices;
  TMultiInput input(devices);
  devices.KeyDown(kZ);
  input.Poll();
  devices.KeyUp(kZ);
  // This poll already sees the key up and must not erase the press latched by the first one.
  input.Poll();
  input.Update();
  EXPECT_EQ(input.Trigger(), B(ibDecision));
  EXPECT_EQ(input.State(), 0u);
}

TEST(MultiInput, NoJoystickMeansAxesAreIgnored) {
  TInputDevices devices;
  TMultiInput input(devices);
  // The presence flag is left at its default. With a joystick present, a far left axis and button
  // 0 would give Left and Decision, as in the table.
  devices.JoystickAxis(0, -32768);
  devices.JoystickButton(0, true);
  input.Update();
  EXPECT_EQ(input.State(), 0u);
}

}  // namespace
