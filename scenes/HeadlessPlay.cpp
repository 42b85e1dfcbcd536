#include "scenes/HeadlessPlay.h"

#include <algorithm>
#include <utility>

#include "media/CirrelBoard.h"
#include "media/CirrelDraw.h"
#include "media/MultiInput.h"
#include "media/PlayLog.h"
#include "platform/InputDevices.h"
#include "scenes/SceneTable.h"

THeadlessPlay::THeadlessPlay(TCirrelDraw& TheDraw, TInputDevices& TheDevices,
                             const TMultiInput& TheInput, const TProgramOptions& Options)
    : Draw(TheDraw),
      Devices(TheDevices),
      Input(TheInput),
      Snaps(Options.Snaps),
      FrameLimit(Options.Frames) {
  if (!Options.Input.empty()) {
    Script = LoadPlayScript(Options.Input);
    HasScript = true;
  }
  if (!Options.Log.empty()) {
    LogFile.open(Options.Log, std::ios::binary | std::ios::trunc);
    if (!LogFile) throw EFOpenError("cannot write the log \"" + Options.Log + "\"");
    SetPlayLogSink([this](const std::string& Event) { WriteLog(Event); });
  }
  std::stable_sort(Snaps.begin(), Snaps.end(),
                   [](const TSnapRequest& A, const TSnapRequest& B) { return A.Frame < B.Frame; });
}

THeadlessPlay::~THeadlessPlay() {
  if (LogFile.is_open()) SetPlayLogSink({});
}

bool THeadlessPlay::Wanted(const TProgramOptions& O) {
  return O.Headless || !O.Input.empty() || !O.Log.empty() || !O.Snaps.empty() || O.Frames;
}

void THeadlessPlay::WriteLog(const std::string& Event) {
  LogFile << 'F' << CurrentFrame << ' ' << Event << '\n';
  LogFile.flush();
}

bool THeadlessPlay::Holds(const TPlayCondition& C) const {
  auto Call = [](const auto& F, auto... Args) { return F ? F(Args...) : decltype(F(Args...))(); };
  switch (C.Kind) {
    case TPlayCondKind::Scene:
      return Call(Probe.SceneId) == C.A;
    case TPlayCondKind::MsgOpen:
      return Call(Probe.MessageOpen);
    case TPlayCondKind::MsgClosed:
      return !Call(Probe.MessageOpen);
    case TPlayCondKind::Switch:
      return Call(Probe.Switch, C.A) == (C.B != 0);
    case TPlayCondKind::Variable:
      return Call(Probe.Variable, C.A) == C.B;
    case TPlayCondKind::Map:
      return Call(Probe.MapId) == C.A;
    case TPlayCondKind::At:
      return Call(Probe.PartyAt, C.A, C.B);
  }
  return false;
}

void THeadlessPlay::ApplyKeys() {
  // A key held on from the last frame stays down, so it is not pressed anew.
  for (int32_t Key : HeldKeys)
    if (std::find(WantedKeys.begin(), WantedKeys.end(), Key) == WantedKeys.end())
      Devices.KeyUp(Key);
  for (int32_t Key : WantedKeys)
    if (std::find(HeldKeys.begin(), HeldKeys.end(), Key) == HeldKeys.end()) Devices.KeyDown(Key);
  HeldKeys = WantedKeys;
}

void THeadlessPlay::PressButton(int32_t Button) {
  WantedKeys.push_back(Input.Keys[Button][0]);
}

void THeadlessPlay::Quit() {
  Ending = true;
  Draw.Terminate();
}

void THeadlessPlay::Fail(const TPlayCommand& Command, const std::string& Why) {
  FailureText =
      "play script line " + std::to_string(Command.Line) + ": " + Why + ": " + Command.Text;
  Status = 2;
  if (LogFile.is_open()) WriteLog("fail line=" + std::to_string(Command.Line));
  Quit();
}

bool THeadlessPlay::RunScript() {
  while (Next < Script.size()) {
    const TPlayCommand& C = Script[Next];
    auto Done = [this] {
      Next++;
      Taken = 0;
    };
    switch (C.Kind) {
      case TPlayCommandKind::Wait:
        if (Taken < C.Frames) {
          Taken++;
          return true;
        }
        Done();
        break;
      case TPlayCommandKind::Hold:
        if (Taken < C.Frames) {
          Taken++;
          PressButton(C.Button);
          return true;
        }
        Done();
        break;
      case TPlayCommandKind::Press:
        if (Taken < 2) {
          if (Taken == 0) PressButton(C.Button);
          Taken++;
          return true;
        }
        Done();
        break;
      case TPlayCommandKind::PressUntil:
      case TPlayCommandKind::Until:
        if (Holds(C.Condition)) {
          Done();
          break;
        }
        if (Taken >= C.Frames) {
          Fail(C, "not reached in " + std::to_string(C.Frames) + " frames");
          return true;
        }
        if (C.Kind == TPlayCommandKind::PressUntil && Taken % 2 == 0) PressButton(C.Button);
        Taken++;
        return true;
      case TPlayCommandKind::Expect:
        if (!Holds(C.Condition)) {
          Fail(C, "does not hold");
          return true;
        }
        Done();
        break;
      case TPlayCommandKind::Key:
        if (Taken == 0) {
          Taken++;
          WantedKeys.push_back(C.Key);
          ApplyKeys();
          // The display's own keys act as the window hands them over; F12 leaves this call by
          // the reset, with the key held for the coming frame.
          Draw.HandleKey(C.Key, false);
          return true;
        }
        Done();
        break;
      case TPlayCommandKind::Snap:
        Draw.Board()->SaveToPngFile(C.File);
        Done();
        break;
      case TPlayCommandKind::Quit:
        Done();
        Quit();
        return true;
    }
  }
  return false;
}

void THeadlessPlay::FrameEnded() {
  if (Ending) return;
  int64_t Ended = CurrentFrame;
  for (const TSnapRequest& S : Snaps)
    if (S.Frame == Ended) Draw.Board()->SaveToPngFile(S.File);
  CurrentFrame++;
  if (FrameLimit && CurrentFrame >= *FrameLimit) {
    Quit();
    return;
  }
  WantedKeys.clear();
  if (HasScript && !RunScript() && !FrameLimit) Quit();
  ApplyKeys();
}
