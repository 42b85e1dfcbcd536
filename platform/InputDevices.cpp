#include "platform/InputDevices.h"

namespace {

bool InRange(int Key) {
  return Key > 0 && Key < kKeyCodeCount;
}

// The side-independent code of a left or right modifier key, or 0.
int Generic(int Key) {
  switch (Key) {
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

bool IsModifier(int Key) {
  return Key == KeyCode::Shift || Key == KeyCode::Control || Key == KeyCode::Alt ||
         Generic(Key) != 0;
}

}  // namespace

TInputDevices& TInputDevices::System() {
  static TInputDevices Devices;
  return Devices;
}

bool TInputDevices::IsKeyDown(int Key) const {
  if (!InRange(Key)) return false;
  switch (Key) {
    case KeyCode::Shift:
      return Down[KeyCode::Shift] || Down[KeyCode::LShift] || Down[KeyCode::RShift];
    case KeyCode::Control:
      return Down[KeyCode::Control] || Down[KeyCode::LControl] || Down[KeyCode::RControl];
    case KeyCode::Alt:
      return Down[KeyCode::Alt] || Down[KeyCode::LAlt] || Down[KeyCode::RAlt];
    default:
      return Down[Key];
  }
}

void TInputDevices::KeyDown(int Key) {
  if (!InRange(Key)) return;
  bool AltHeld = IsKeyDown(KeyCode::Alt);
  if (!Down[Key] && (!AltHeld || IsModifier(Key))) {
    Pressed[Key] = true;
    if (int G = Generic(Key)) Pressed[G] = true;
  }
  Down[Key] = true;
}

void TInputDevices::KeyUp(int Key) {
  if (InRange(Key)) Down[Key] = false;
}

void TInputDevices::MouseButton(uint8_t Button, bool IsDown) {
  if (IsDown) {
    if (!(Mouse & Button)) MousePressed |= Button;
    Mouse |= Button;
  } else {
    Mouse &= static_cast<uint8_t>(~Button);
  }
}

void TInputDevices::SetJoystickPresent(bool Present) {
  Joystick = Present;
  if (!Present) JoyX = JoyY = 0, JoyButtons = JoyPressed = 0;
}

void TInputDevices::JoystickAxis(int Axis, int Value) {
  if (Axis == 0) JoyX = Value;
  if (Axis == 1) JoyY = Value;
}

void TInputDevices::JoystickButton(int Index, bool IsDown) {
  if (Index < 0 || Index >= 32) return;
  uint32_t Bit = 1u << Index;
  if (IsDown) {
    if (!(JoyButtons & Bit)) JoyPressed |= Bit;
    JoyButtons |= Bit;
  } else {
    JoyButtons &= ~Bit;
  }
}

void TInputDevices::SetActive(bool IsActive) {
  Active = IsActive;
}

TInputSnapshot TInputDevices::Take() {
  TInputSnapshot S;
  S.Active = Active;
  S.KeysDown = Down;
  for (int Key : {KeyCode::Shift, KeyCode::Control, KeyCode::Alt}) S.KeysDown[Key] = IsKeyDown(Key);
  S.KeysPressed = Pressed;
  S.AltDown = S.KeysDown[KeyCode::Alt];
  S.MouseDown = Mouse;
  S.MousePressed = MousePressed;
  S.JoystickPresent = Joystick;
  S.JoyX = JoyX;
  S.JoyY = JoyY;
  S.JoyButtonsDown = JoyButtons;
  S.JoyButtonsPressed = JoyPressed;
  Pressed.reset();
  MousePressed = 0;
  JoyPressed = 0;
  return S;
}
