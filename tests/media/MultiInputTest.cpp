#include "media/MultiInput.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "platform/InputDevices.h"

namespace {

constexpr TMultiInputButtons B(TMultiInputButton Button) {
  return ButtonBit(Button);
}

// One thing that happens to the devices between two frames.
struct Event {
  char Op;  // '+' key down, '-' key up, 'm'/'M' left mouse down/up, 'j'/'J' joystick button
            // down/up, 'x'/'y' joystick axis, 'a' active, 'i' inactive
  int Value;
};

struct Frame {
  std::vector<Event> Events;
  TMultiInputButtons State, Trigger, Repeat;
  int Direction;
};

struct Case {
  std::string Name;
  std::vector<Frame> Frames;
};

void PrintTo(const Case& C, std::ostream* Os) {
  *Os << C.Name;
}

void Apply(TInputDevices& D, const Event& E) {
  switch (E.Op) {
    case '+':
      D.KeyDown(E.Value);
      break;
    case '-':
      D.KeyUp(E.Value);
      break;
    case 'm':
      D.MouseButton(kMouseLeft, true);
      break;
    case 'M':
      D.MouseButton(kMouseLeft, false);
      break;
    case 'j':
      D.JoystickButton(E.Value, true);
      break;
    case 'J':
      D.JoystickButton(E.Value, false);
      break;
    case 'x':
      D.JoystickAxis(0, E.Value);
      break;
    case 'y':
      D.JoystickAxis(1, E.Value);
      break;
    case 'a':
      D.SetActive(true);
      break;
    case 'i':
      D.SetActive(false);
      break;
  }
}

const int Down = KeyCode::Down, Up = KeyCode::Up, Left = KeyCode::Left, Right = KeyCode::Right;
const int Z = KeyCode::A + ('Z' - 'A'), Esc = KeyCode::Escape, Alt = KeyCode::LAlt,
          Shift = KeyCode::LShift, Ctrl = KeyCode::RControl, Pad0 = KeyCode::Numpad0;

const std::vector<Case> kCases = {
    {"PressShorterThanAFrameIsTriggeredButNotHeld",
     {{{{'+', Z}, {'-', Z}}, 0, B(ibDecision), 0, 0}, {{}, 0, 0, 0, 0}}},
    {"HeldKeyTriggersOnceAndStaysInState",
     {{{{'+', Down}}, B(ibDown), B(ibDown), B(ibDown), 2},
      {{}, B(ibDown), 0, 0, 2},
      {{{'-', Down}}, 0, 0, 0, 0}}},
    {"ReleaseAndPressAgainWithinAFrameIsANewPress",
     {{{{'+', Z}}, B(ibDecision), B(ibDecision), B(ibDecision), 0},
      {{{'-', Z}, {'+', Z}}, B(ibDecision), B(ibDecision), B(ibDecision), 0}}},
    {"DownThenRightMovesRightAndBackDown",
     {{{{'+', Down}}, B(ibDown), B(ibDown), B(ibDown), 2},
      {{{'+', Right}}, B(ibDown) | B(ibRight), B(ibRight), B(ibRight), 6},
      {{{'-', Right}}, B(ibDown), 0, 0, 2}}},
    {"RightThenDownMovesDown",
     {{{{'+', Right}}, B(ibRight), B(ibRight), B(ibRight), 6},
      {{{'+', Down}}, B(ibDown) | B(ibRight), B(ibDown), B(ibDown), 2}}},
    {"DiagonalFromRestMovesHorizontally",
     {{{{'+', Up}, {'+', Left}}, B(ibUp) | B(ibLeft), B(ibUp) | B(ibLeft), B(ibUp), 4}}},
    {"OppositeButtonsCancel",
     {{{{'+', Left}, {'+', Right}},
       B(ibLeft) | B(ibRight),
       B(ibLeft) | B(ibRight),
       B(ibRight),
       0}}},
    {"AltHidesTheKeyboardButNotShiftCtrlOrMouse",
     {{{{'+', Alt}, {'+', Down}, {'+', Shift}, {'+', Ctrl}, {'m', 0}},
       B(ibShift) | B(ibCtrl) | B(ibMouseLeft),
       B(ibShift) | B(ibCtrl) | B(ibMouseLeft),
       B(ibCtrl),
       0},
      // Alt let go with Down still held: Down now counts, as a new press.
      {{{'-', Alt}},
       B(ibDown) | B(ibShift) | B(ibCtrl) | B(ibMouseLeft),
       B(ibDown),
       B(ibDown),
       2}}},
    {"KeyPressedUnderAltAndReleasedIsNotAPress",
     {{{{'+', Alt}, {'+', Z}, {'-', Z}, {'-', Alt}}, 0, 0, 0, 0}}},
    {"NumericPadZeroIsCancelAndDigitZero",
     {{{{'+', Pad0}}, B(ibCancel) | B(ibNum0), B(ibCancel) | B(ibNum0), B(ibNum0), 0}}},
    {"InactiveClearsEverythingAndAHeldKeyIsPressedAgainOnReturn",
     {{{{'+', Down}}, B(ibDown), B(ibDown), B(ibDown), 2},
      {{{'i', 0}}, 0, 0, 0, 0},
      {{}, 0, 0, 0, 0},
      {{{'a', 0}}, B(ibDown), B(ibDown), B(ibDown), 2}}},
    {"PressMadeInTheBackgroundIsDropped",
     {{{{'i', 0}, {'+', Z}, {'-', Z}}, 0, 0, 0, 0}, {{{'a', 0}}, 0, 0, 0, 0}}},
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

class MultiInputTable : public testing::TestWithParam<Case> {};

TEST_P(MultiInputTable, FrameByFrame) {
  TInputDevices Devices;
  Devices.SetJoystickPresent(true);
  TMultiInput Input(Devices);
  int N = 0;
  for (const Frame& F : GetParam().Frames) {
    for (const Event& E : F.Events) Apply(Devices, E);
    Input.Update();
    SCOPED_TRACE("frame " + std::to_string(++N));
    EXPECT_EQ(Input.State(), F.State);
    EXPECT_EQ(Input.Trigger(), F.Trigger);
    EXPECT_EQ(Input.Repeat(), F.Repeat);
    EXPECT_EQ(Input.Direction(), F.Direction);
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, MultiInputTable, testing::ValuesIn(kCases),
                         [](const auto& Info) { return Info.param.Name; });

TEST(MultiInput, RepeatFiresOnThePressFrameThenEveryIntervalFromTheTwentyFourth) {
  TInputDevices Devices;
  TMultiInput Input(Devices);
  Devices.KeyDown(Esc);
  std::vector<int> Fired;
  for (int Frame = 1; Frame <= 40; Frame++) {
    Input.Update();
    if (Input.Repeat() == B(ibCancel)) Fired.push_back(Frame);
    EXPECT_TRUE(Input.Repeat() == 0 || Input.Repeat() == B(ibCancel));
  }
  EXPECT_EQ(Fired, (std::vector<int>{1, 24, 28, 32, 36, 40}));

  // Released, nothing repeats; a new press starts over.
  Devices.KeyUp(Esc);
  Input.Update();
  EXPECT_EQ(Input.Repeat(), 0u);
  Devices.KeyDown(Esc);
  Input.Update();
  EXPECT_EQ(Input.Repeat(), B(ibCancel));
}

TEST(MultiInput, RepeatFollowsTheHighestButtonPressedLast) {
  TInputDevices Devices;
  TMultiInput Input(Devices);
  Devices.KeyDown(Down);
  Input.Update();
  Devices.KeyDown(Z);
  Input.Update();
  EXPECT_EQ(Input.Repeat(), B(ibDecision));
  // Letting go of the followed button silences the repeat though Down is still held.
  Devices.KeyUp(Z);
  for (int I = 0; I < 30; I++) {
    Input.Update();
    EXPECT_EQ(Input.Repeat(), 0u);
  }
}

TEST(MultiInput, FlushConsumesEarlierPresses) {
  TInputDevices Devices;
  TMultiInput Input(Devices);
  Devices.KeyDown(Z);
  Devices.KeyDown(Down);
  Devices.KeyUp(Down);
  Input.Flush();
  EXPECT_EQ(Input.Trigger(), 0u);
  EXPECT_EQ(Input.Repeat(), 0u);
  EXPECT_EQ(Input.State(), B(ibDecision));
}

// The poll may run apart from the frame (from the event pump or a timer); it never touches the
// sets the scenes read, which change only at the frame's update.
TEST(MultiInput, PollLeavesTheFrameSetsAlone) {
  TInputDevices Devices;
  TMultiInput Input(Devices);
  Devices.KeyDown(Z);
  Input.Update();
  Devices.SetActive(false);
  Input.Poll();
  EXPECT_EQ(Input.State(), B(ibDecision));
  EXPECT_EQ(Input.Trigger(), B(ibDecision));
  EXPECT_EQ(Input.Repeat(), B(ibDecision));
  Input.Update();
  EXPECT_EQ(Input.State(), 0u);
  EXPECT_EQ(Input.Trigger(), 0u);
  EXPECT_EQ(Input.Repeat(), 0u);
}

// A press seen by an early poll stays latched until the frame takes it, even after the key is up.
TEST(MultiInput, PressLatchedByAnEarlierPollReachesTheFrame) {
  TInputDevices Devices;
  TMultiInput Input(Devices);
  Devices.KeyDown(Z);
  Input.Poll();
  Devices.KeyUp(Z);
  Input.Poll();
  Input.Update();
  EXPECT_EQ(Input.Trigger(), B(ibDecision));
  EXPECT_EQ(Input.State(), 0u);
}

TEST(MultiInput, NoJoystickMeansAxesAreIgnored) {
  TInputDevices Devices;
  TMultiInput Input(Devices);
  Devices.JoystickAxis(0, -32768);
  Devices.JoystickButton(0, true);
  Input.Update();
  EXPECT_EQ(Input.State(), 0u);
}

}  // namespace
