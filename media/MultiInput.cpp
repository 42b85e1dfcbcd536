#include "media/MultiInput.h"

#include <bit>

#include "platform/InputDevices.h"

TMultiInput::TMultiInput() : TMultiInput(TInputDevices::System()) {}

TMultiInput::TMultiInput(TInputDevices& theDevices) : Devices(theDevices) {
  LoadDefaultKeys();
  SetUpJoystick();
}

void TMultiInput::LoadDefaultKeys() {
  using namespace KeyCode;
  for (auto& row : Keys) row.fill(0);
  Keys[ibDown] = {KeyCode::Down, Numpad0 + 2, A + ('J' - 'A')};
  Keys[ibLeft] = {KeyCode::Left, Numpad0 + 4, A + ('H' - 'A')};
  Keys[ibRight] = {KeyCode::Right, Numpad0 + 6, A + ('L' - 'A')};
  Keys[ibUp] = {KeyCode::Up, Numpad0 + 8, A + ('K' - 'A')};
  Keys[ibDecision] = {Space, Return, A + ('Z' - 'A')};
  Keys[ibCancel] = {Escape,          Numpad0,         Insert,          A + ('X' - 'A'),
                    A + ('C' - 'A'), A + ('V' - 'A'), A + ('B' - 'A'), A + ('N' - 'A')};
  for (int n = 0; n <= 9; n++) Keys[ibNum0 + n] = {Numpad0 + n, Digit0 + n};
  Keys[ibAdd] = {KeyCode::Add};
  Keys[ibSubtract] = {KeyCode::Subtract};
  Keys[ibMultiply] = {KeyCode::Multiply};
  Keys[ibDivide] = {KeyCode::Divide};
  Keys[ibDecimal] = {KeyCode::Decimal};
}

void TMultiInput::SetUpJoystick() {
  // The dead zone is the middle half of each axis.
  int centre = (kJoystickAxisMax + kJoystickAxisMin) >> 1;
  int half = ((kJoystickAxisMax - kJoystickAxisMin) >> 1) * 25 / 100;
  XLow = YLow = centre - half;
  XHigh = YHigh = centre + half;
  Devices.SetStickBounds(XLow, XHigh, YLow, YHigh);
  NoJoystick = !Devices.JoystickPresent();
}

void TMultiInput::Poll() {
  TInputSnapshot s = Devices.Take();
  if (!s.Active) {
    // In the background nothing is held and nothing pressed. Only the words shared with the
    // devices' side are cleared here; the next update derives the frame's sets from them.
    Polled.store(0);
    Latch.store(0);
    return;
  }
  TMultiInputButtons old = Polled.load();
  TMultiInputButtons held = 0, pressed = 0;
  auto set = [&](TMultiInputButton b, bool isHeld, bool wasPressed) {
    if (isHeld) held |= ButtonBit(b);
    if (wasPressed) pressed |= ButtonBit(b);
  };

  if (!NoJoystick && s.JoystickPresent) {
    // The stick's directions are latched by the devices as buttons are, so that a flick out and
    // back between two polls still makes a press.
    set(ibLeft, s.JoyX < XLow, s.StickPressed & kStickLeft);
    set(ibRight, s.JoyX > XHigh, s.StickPressed & kStickRight);
    set(ibUp, s.JoyY < YLow, s.StickPressed & kStickUp);
    set(ibDown, s.JoyY > YHigh, s.StickPressed & kStickDown);
    static constexpr TMultiInputButton kJoyButtons[6] = {ibDecision, ibCancel, ibDecision,
                                                         ibShift,    ibShift,  ibShift};
    for (int i = 0; i < 6; i++)
      set(kJoyButtons[i], s.JoyButtonsDown >> i & 1, s.JoyButtonsPressed >> i & 1);
  }

  // Alt with a key belongs to the window (Alt+Enter), so the keyboard counts only without it.
  if (!s.AltDown) {
    for (int b = 0; b < kMultiInputButtonCount; b++)
      for (int key : Keys[b])
        if (key > 0 && key < kKeyCodeCount)
          set(TMultiInputButton(b), s.KeysDown[key], s.KeysPressed[key]);
  }
  set(ibMouseLeft, s.MouseDown & kMouseLeft, s.MousePressed & kMouseLeft);
  set(ibMouseRight, s.MouseDown & kMouseRight, s.MousePressed & kMouseRight);
  set(ibShift, s.KeysDown[KeyCode::Shift], s.KeysPressed[KeyCode::Shift]);
  set(ibCtrl, s.KeysDown[KeyCode::Control], s.KeysPressed[KeyCode::Control]);

  Polled.store(held);
  // A press is a button held now that was not held at the last poll, or one that went down and
  // up again in between.
  Latch.fetch_or((held & ~old) | pressed);
}

void TMultiInput::Update() {
  Poll();
  StateBits = Polled.load();
  TriggerBits = Latch.exchange(0);

  // Key repeat follows the highest button pressed last: it fires on the press frame, then every
  // RepeatInterval frames once the button has been held for six intervals.
  if (TriggerBits != 0) {
    RepeatCount = 1;
    RepeatButton = TMultiInputButton(31 - std::countl_zero(TriggerBits));
  }
  RepeatBits = 0;
  if (RepeatCount > 0 && HasButton(StateBits, RepeatButton)) {
    if (RepeatCount == 1)
      RepeatBits = ButtonBit(RepeatButton);
    else if (RepeatInterval > 0 && RepeatCount >= 6 * RepeatInterval &&
             RepeatCount % RepeatInterval == 0)
      RepeatBits = ButtonBit(RepeatButton);
    RepeatCount++;
  }

  // Four-way direction: of two axes held together, the one pressed last wins.
  int dy = 0, dx = 0;
  if (HasButton(StateBits, ibDown)) dy++;
  if (HasButton(StateBits, ibUp)) dy--;
  if (HasButton(StateBits, ibLeft)) dx--;
  if (HasButton(StateBits, ibRight)) dx++;
  if (dx != 0 && dy != 0) {
    if (AxisPreference == 0)
      dy = 0;
    else
      dx = 0;
  } else if (dx != 0) {
    AxisPreference = 1;
  } else if (dy != 0) {
    AxisPreference = 0;
  }
  HeldDirection = dy > 0 ? 2 : dx < 0 ? 4 : dx > 0 ? 6 : dy < 0 ? 8 : 0;
}

void TMultiInput::Flush() {
  Update();
  Update();
}
