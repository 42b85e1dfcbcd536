/*
 * Turns key, mouse and joystick events into two kinds of state: what is held now, and presses that
 * stay latched until they are taken. The event methods set a latch only when something goes from
 * up to down, so repeated down events add no press. Take copies both kinds into a snapshot and
 * clears just the latches, so a second reader would miss the presses that the first one took.
 */
#include "platform/InputDevices.h"

namespace {

// Keeps bitset indexes valid; 0 is refused because it means no key.
bool InRange(int key) {
  return key > 0 && key < kKeyCodeCount;
}

// The side-independent code of a left or right modifier key, or 0.
int Generic(int key) {
  switch (key) {
    case KeyCode::LShift:
    case KeyCode::RShift:
      return KeyCode::Shift;
    case KeyCode::LControl:
    case KeyCode::RControl:
      return KeyCode::Control;
    case KeyCode::LAlt:
    case KeyCode::RAlt:
      return KeyCode::Alt;
    default:
      return 0;
  }
}

bool IsModifier(int key) {
  return key == KeyCode::Shift || key == KeyCode::Control || key == KeyCode::Alt ||
         Generic(key) != 0;
}

}  // namespace

TInputDevices& TInputDevices::System() {
  static TInputDevices devices;
  return devices;
}

bool TInputDevices::IsKeyDown(int key) const {
  if (!InRange(key)) return false;
  switch (key) {
    case KeyCode::Shift:
      return Down[KeyCode::Shift] || Down[KeyCode::LShift] || Down[KeyCode::RShift];
    case KeyCode::Control:
      return Down[KeyCode::Control] || Down[KeyCode::LControl] || Down[KeyCode::RControl];
    case KeyCode::Alt:
      return Down[KeyCode::Alt] || Down[KeyCode::LAlt] || Down[KeyCode::RAlt];
    default:
      return Down[key];
  }
}

void TInputDevices::KeyDown(int key) {
  if (!InRange(key)) return;
  // Read before Down changes, or an Alt key would count as already held by its own press. With Alt
  // down, F4 becomes held but leaves no press, and its repeats after Alt is released leave none
  // either.
  bool altHeld = IsKeyDown(KeyCode::Alt);
  if (!Down[key] && (!altHeld || IsModifier(key))) {
    Pressed[key] = true;
    // Left Shift (160) also latches Shift (16), so readers can ask for either side.
    if (int g = Generic(key)) Pressed[g] = true;
  }
  Down[key] = true;
}

void TInputDevices::KeyUp(int key) {
  if (InRange(key)) Down[key] = false;
}

void TInputDevices::MouseButton(uint8_t button, bool isDown) {
  if (isDown) {
    if (!(Mouse & button)) MousePressed |= button;
    Mouse |= button;
  } else {
    Mouse &= static_cast<uint8_t>(~button);
  }
}

void TInputDevices::SetJoystickPresent(bool present) {
  Joystick = present;
  if (!present) JoyX = JoyY = 0, JoyButtons = JoyPressed = 0, StickPressed = 0;
}

uint8_t TInputDevices::StickDirections() const {
  uint8_t held = 0;
  if (JoyX < StickXLow) held |= kStickLeft;
  if (JoyX > StickXHigh) held |= kStickRight;
  if (JoyY < StickYLow) held |= kStickUp;
  if (JoyY > StickYHigh) held |= kStickDown;
  return held;
}

void TInputDevices::SetStickBounds(int xLow, int xHigh, int yLow, int yHigh) {
  StickXLow = xLow;
  StickXHigh = xHigh;
  StickYLow = yLow;
  StickYHigh = yHigh;
}

void TInputDevices::JoystickAxis(int axis, int value) {
  const uint8_t before = StickDirections();
  if (axis == 0) JoyX = value;
  // With a low X bound of -16000, moving X from 0 to -20000 latches left; going on to -25000 adds
  // nothing until the stick has come back to -16000 or above.
  if (axis == 1) JoyY = value;
  // A direction the stick enters is a press, kept until it is taken like a button's.
  StickPressed |= static_cast<uint8_t>(StickDirections() & ~before);
}

void TInputDevices::JoystickButton(int index, bool isDown) {
  if (index < 0 || index >= 32) return;
  uint32_t bit = 1u << index;
  if (isDown) {
    if (!(JoyButtons & bit)) JoyPressed |= bit;
    JoyButtons |= bit;
  } else {
    JoyButtons &= ~bit;
  }
}

void TInputDevices::SetActive(bool isActive) {
  Active = isActive;
}

TInputSnapshot TInputDevices::Take() {
  TInputSnapshot s;
  s.Active = Active;
  s.KeysDown = Down;
  // Down holds just the codes that were fed in, so the either-side codes are worked out here.
  for (int key : {KeyCode::Shift, KeyCode::Control, KeyCode::Alt}) s.KeysDown[key] = IsKeyDown(key);
  s.KeysPressed = Pressed;
  s.AltDown = s.KeysDown[KeyCode::Alt];
  s.MouseDown = Mouse;
  s.MousePressed = MousePressed;
  s.JoystickPresent = Joystick;
  s.JoyX = JoyX;
  s.JoyY = JoyY;
  s.JoyButtonsDown = JoyButtons;
  s.JoyButtonsPressed = JoyPressed;
  s.StickPressed = StickPressed;
  Pressed.reset();
  MousePressed = 0;
  JoyPressed = 0;
  StickPressed = 0;
  return s;
}
