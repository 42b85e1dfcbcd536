#pragma once
// The input poller: keyboard, joystick and mouse buttons as 25 logical buttons, read once a frame
// as the buttons held, the buttons newly pressed, the key-repeat pulse and a four-way direction.
#include <array>
#include <atomic>
#include <cstdint>

class TInputDevices;

enum TMultiInputButton : int {
  ibDown,
  ibLeft,
  ibRight,
  ibUp,
  ibDecision,
  ibCancel,
  ibMouseLeft,
  ibMouseRight,
  ibShift,
  ibCtrl,
  ibNum0,
  ibNum1,
  ibNum2,
  ibNum3,
  ibNum4,
  ibNum5,
  ibNum6,
  ibNum7,
  ibNum8,
  ibNum9,
  ibAdd,
  ibSubtract,
  ibMultiply,
  ibDivide,
  ibDecimal,
};

constexpr int kMultiInputButtonCount = 25;
constexpr int kKeysPerButton = 8;

// A set of logical buttons: bit n stands for the button of ordinal n.
using TMultiInputButtons = uint32_t;

constexpr TMultiInputButtons ButtonBit(TMultiInputButton button) {
  return TMultiInputButtons{1} << button;
}
constexpr bool HasButton(TMultiInputButtons set, TMultiInputButton button) {
  return (set & ButtonBit(button)) != 0;
}

class TMultiInput {
 public:
  // Reads the devices that the program's window feeds.
  TMultiInput();
  // Reads the given devices (a headless run's scripted input, a test).
  explicit TMultiInput(TInputDevices& devices);

  // Once a frame: takes what the devices saw since the previous update.
  void Update();
  // Two updates: whatever was pressed before the call is consumed, Trigger and Repeat end empty.
  void Flush();
  // Reads the devices into the poll word and the latch. It writes nothing else, so it may run
  // whenever the devices have news; Update runs it first.
  void Poll();

  TMultiInputButtons State() const { return StateBits; }
  TMultiInputButtons Trigger() const { return TriggerBits; }
  TMultiInputButtons Repeat() const { return RepeatBits; }
  // 0 none, 2 down, 4 left, 6 right, 8 up.
  int Direction() const { return HeldDirection; }

  int JoystickId = 0;
  int RepeatInterval = 4;  // frames
  // The keys of each logical button; 0 is an empty slot.
  std::array<std::array<int, kKeysPerButton>, kMultiInputButtonCount> Keys{};

 private:
  void LoadDefaultKeys();
  void SetUpJoystick();

  TInputDevices& Devices;
  std::atomic<TMultiInputButtons> Polled{0};
  std::atomic<TMultiInputButtons> Latch{0};
  TMultiInputButtons StateBits = 0, TriggerBits = 0, RepeatBits = 0;
  int XLow = 0, XHigh = 0, YLow = 0, YHigh = 0;
  TMultiInputButton RepeatButton = ibDown;
  int64_t RepeatCount = 0;
  int AxisPreference = 0;
  int HeldDirection = 0;
  bool NoJoystick = true;
};
