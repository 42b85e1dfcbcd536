#include "media/MultiInput.h"

#include <bit>

#include "platform/InputDevices.h"

TMultiInput::TMultiInput() : TMultiInput(TInputDevices::System()) {}

TMultiInput::TMultiInput(TInputDevices& TheDevices) : Devices(TheDevices) {
  LoadDefaultKeys();
  SetUpJoystick();
}

void TMultiInput::LoadDefaultKeys() {
  using namespace KeyCode;
  for (auto& Row : Keys) Row.fill(0);
  Keys[ibDown] = {KeyCode::Down, Numpad0 + 2, A + ('J' - 'A')};
  Keys[ibLeft] = {KeyCode::Left, Numpad0 + 4, A + ('H' - 'A')};
  Keys[ibRight] = {KeyCode::Right, Numpad0 + 6, A + ('L' - 'A')};
  Keys[ibUp] = {KeyCode::Up, Numpad0 + 8, A + ('K' - 'A')};
  Keys[ibDecision] = {Space, Return, A + ('Z' - 'A')};
  Keys[ibCancel] = {Escape,          Numpad0,         Insert,          A + ('X' - 'A'),
                    A + ('C' - 'A'), A + ('V' - 'A'), A + ('B' - 'A'), A + ('N' - 'A')};
  for (int N = 0; N <= 9; N++) Keys[ibNum0 + N] = {Numpad0 + N, Digit0 + N};
  Keys[ibAdd] = {KeyCode::Add};
  Keys[ibSubtract] = {KeyCode::Subtract};
  Keys[ibMultiply] = {KeyCode::Multiply};
  Keys[ibDivide] = {KeyCode::Divide};
  Keys[ibDecimal] = {KeyCode::Decimal};
}

void TMultiInput::SetUpJoystick() {
  // The dead zone is the middle half of each axis.
  int Centre = (kJoystickAxisMax + kJoystickAxisMin) >> 1;
  int Half = ((kJoystickAxisMax - kJoystickAxisMin) >> 1) * 25 / 100;
  XLow = YLow = Centre - Half;
  XHigh = YHigh = Centre + Half;
  NoJoystick = !Devices.JoystickPresent();
}

void TMultiInput::Poll() {
  TInputSnapshot S = Devices.Take();
  if (!S.Active) {
    // In the background nothing is held and nothing pressed. Only the words shared with the
    // devices' side are cleared here; the next update derives the frame's sets from them.
    Polled.store(0);
    Latch.store(0);
    return;
  }
  TMultiInputButtons Old = Polled.load();
  TMultiInputButtons Held = 0, Pressed = 0;
  auto Set = [&](TMultiInputButton B, bool IsHeld, bool WasPressed) {
    if (IsHeld) Held |= ButtonBit(B);
    if (WasPressed) Pressed |= ButtonBit(B);
  };

  if (!NoJoystick && S.JoystickPresent) {
    Set(ibLeft, S.JoyX < XLow, false);
    Set(ibRight, S.JoyX > XHigh, false);
    Set(ibUp, S.JoyY < YLow, false);
    Set(ibDown, S.JoyY > YHigh, false);
    static constexpr TMultiInputButton kJoyButtons[6] = {ibDecision, ibCancel, ibDecision,
                                                         ibShift,    ibShift,  ibShift};
    for (int I = 0; I < 6; I++)
      Set(kJoyButtons[I], S.JoyButtonsDown >> I & 1, S.JoyButtonsPressed >> I & 1);
  }

  // Alt with a key belongs to the window (Alt+Enter), so the keyboard counts only without it.
  if (!S.AltDown) {
    for (int B = 0; B < kMultiInputButtonCount; B++)
      for (int Key : Keys[B])
        if (Key > 0 && Key < kKeyCodeCount)
          Set(TMultiInputButton(B), S.KeysDown[Key], S.KeysPressed[Key]);
  }
  Set(ibMouseLeft, S.MouseDown & kMouseLeft, S.MousePressed & kMouseLeft);
  Set(ibMouseRight, S.MouseDown & kMouseRight, S.MousePressed & kMouseRight);
  Set(ibShift, S.KeysDown[KeyCode::Shift], S.KeysPressed[KeyCode::Shift]);
  Set(ibCtrl, S.KeysDown[KeyCode::Control], S.KeysPressed[KeyCode::Control]);

  Polled.store(Held);
  // A press is a button held now that was not held at the last poll, or one that went down and
  // up again in between.
  Latch.fetch_or((Held & ~Old) | Pressed);
}

void TMultiInput::Update() {
  Poll();
  FState = Polled.load();
  FTrigger = Latch.exchange(0);

  // Key repeat follows the highest button pressed last: it fires on the press frame, then every
  // RepeatInterval frames once the button has been held for six intervals.
  if (FTrigger != 0) {
    RepeatCount = 1;
    RepeatButton = TMultiInputButton(31 - std::countl_zero(FTrigger));
  }
  FRepeat = 0;
  if (RepeatCount > 0 && HasButton(FState, RepeatButton)) {
    if (RepeatCount == 1)
      FRepeat = ButtonBit(RepeatButton);
    else if (RepeatInterval > 0 && RepeatCount >= 6 * RepeatInterval &&
             RepeatCount % RepeatInterval == 0)
      FRepeat = ButtonBit(RepeatButton);
    RepeatCount++;
  }

  // Four-way direction: of two axes held together, the one pressed last wins.
  int Dy = 0, Dx = 0;
  if (HasButton(FState, ibDown)) Dy++;
  if (HasButton(FState, ibUp)) Dy--;
  if (HasButton(FState, ibLeft)) Dx--;
  if (HasButton(FState, ibRight)) Dx++;
  if (Dx != 0 && Dy != 0) {
    if (AxisPreference == 0)
      Dy = 0;
    else
      Dx = 0;
  } else if (Dx != 0) {
    AxisPreference = 1;
  } else if (Dy != 0) {
    AxisPreference = 0;
  }
  FDirection = Dy > 0 ? 2 : Dx < 0 ? 4 : Dx > 0 ? 6 : Dy < 0 ? 8 : 0;
}

void TMultiInput::Flush() {
  Update();
  Update();
}
