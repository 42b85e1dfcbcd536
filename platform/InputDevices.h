#pragma once
// The state of the keyboard, the mouse buttons and the joystick as the window's events leave it.
// Besides what is held now, every press is remembered until it has been taken, so a key that goes
// down and up again between two reads is still seen once; so is a flick of the stick out of its
// middle and back. Main thread only: the window feeds it
// while pumping events, the input poller takes it once a frame.
#include <bitset>
#include <cstdint>

// Keys are named by the classic PC virtual-key numbers, which stand for a key whatever the
// keyboard layout or the windowing system.
namespace KeyCode {
enum : int {
  None = 0,
  Back = 8,
  Tab = 9,
  Return = 13,
  Shift = 16,    // either Shift key
  Control = 17,  // either Ctrl key
  Alt = 18,      // either Alt key
  Pause = 19,
  CapsLock = 20,
  Escape = 27,
  Space = 32,
  PageUp = 33,
  PageDown = 34,
  End = 35,
  Home = 36,
  Left = 37,
  Up = 38,
  Right = 39,
  Down = 40,
  Insert = 45,
  Delete = 46,
  Digit0 = 48,   // Digit0 + n for the digit n
  A = 65,        // A + n for the n-th letter
  Numpad0 = 96,  // Numpad0 + n for the numeric pad's digit n
  Multiply = 106,
  Add = 107,
  Separator = 108,
  Subtract = 109,
  Decimal = 110,
  Divide = 111,
  F1 = 112,  // F1 + n - 1 for Fn, up to F12
  F4 = 115,
  F5 = 116,
  F12 = 123,
  NumLock = 144,
  LShift = 160,
  RShift = 161,
  LControl = 162,
  RControl = 163,
  LAlt = 164,
  RAlt = 165,
};
}  // namespace KeyCode

constexpr int kKeyCodeCount = 256;

// Mouse buttons as bits.
constexpr uint8_t kMouseLeft = 1;
constexpr uint8_t kMouseRight = 2;

// The range every joystick axis reports.
constexpr int kJoystickAxisMin = -32768;
constexpr int kJoystickAxisMax = 32767;

// The stick's four directions as bits.
constexpr uint8_t kStickLeft = 1;
constexpr uint8_t kStickRight = 2;
constexpr uint8_t kStickUp = 4;
constexpr uint8_t kStickDown = 8;

// What one read of the devices sees.
struct TInputSnapshot {
  bool Active = true;  // the program has the user's attention (its window has the focus)
  std::bitset<kKeyCodeCount> KeysDown;     // held now (Shift, Control, Alt: either side)
  std::bitset<kKeyCodeCount> KeysPressed;  // went down since the previous read; a press made
                                           // while Alt was held is not counted (Alt+key belongs
                                           // to the window), except for the modifiers themselves
  bool AltDown = false;
  uint8_t MouseDown = 0, MousePressed = 0;
  bool JoystickPresent = false;
  int JoyX = 0, JoyY = 0;
  uint32_t JoyButtonsDown = 0, JoyButtonsPressed = 0;  // bit 0 = button 1
  uint8_t StickPressed = 0;  // directions the stick went into since the previous read
};

class TInputDevices {
 public:
  // The devices that the program's window feeds.
  static TInputDevices& System();

  void KeyDown(int key);
  void KeyUp(int key);
  void MouseButton(uint8_t button, bool down);
  void SetJoystickPresent(bool present);
  void JoystickAxis(int axis, int value);     // axis 0 = X, 1 = Y; others are ignored
  void JoystickButton(int index, bool down);  // index 0 = button 1
  // Where the stick's directions begin: below low or above high on an axis. Until they are set,
  // no movement of the stick counts as a press.
  void SetStickBounds(int xLow, int xHigh, int yLow, int yHigh);
  void SetActive(bool active);

  bool IsActive() const { return Active; }
  bool JoystickPresent() const { return Joystick; }
  bool IsKeyDown(int key) const;

  // The state now and the presses since the previous call, which are then forgotten.
  TInputSnapshot Take();

 private:
  bool Active = true;
  std::bitset<kKeyCodeCount> Down, Pressed;
  uint8_t Mouse = 0, MousePressed = 0;
  bool Joystick = false;
  int JoyX = 0, JoyY = 0;
  uint32_t JoyButtons = 0, JoyPressed = 0;
  int StickXLow = kJoystickAxisMin, StickXHigh = kJoystickAxisMax;
  int StickYLow = kJoystickAxisMin, StickYHigh = kJoystickAxisMax;
  uint8_t StickPressed = 0;

  uint8_t StickDirections() const;
};
