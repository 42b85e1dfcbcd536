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

constexpr TMultiInputButtons ButtonBit(TMultiInputButton Button) {
  return TMultiInputButtons{1} << Button;
}
constexpr bool HasButton(TMultiInputButtons Set, TMultiInputButton Button) {
  return (Set & ButtonBit(Button)) != 0;
}

class TMultiInput {
 public:
  // Reads the devices that the program's window feeds.
  TMultiInput();
  // Reads the given devices (a headless run's scripted input, a test).
  explicit TMultiInput(TInputDevices& Devices);

  // Once a frame: takes what the devices saw since the previous update.
  void Update();
  // Two updates: whatever was pressed before the call is consumed, Trigger and Repeat end empty.
  void Flush();
  // Reads the devices into the poll word and the latch. It writes nothing else, so it may run
  // whenever the devices have news; Update runs it first.
  void Poll();

  TMultiInputButtons State() const { return FState; }
  TMultiInputButtons Trigger() const { return FTrigger; }
  TMultiInputButtons Repeat() const { return FRepeat; }
  // 0 none, 2 down, 4 left, 6 right, 8 up.
  int Direction() const { return FDirection; }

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
  TMultiInputButtons FState = 0, FTrigger = 0, FRepeat = 0;
  int XLow = 0, XHigh = 0, YLow = 0, YHigh = 0;
  TMultiInputButton RepeatButton = ibDown;
  int64_t RepeatCount = 0;
  int AxisPreference = 0;
  int FDirection = 0;
  bool NoJoystick = true;
};
