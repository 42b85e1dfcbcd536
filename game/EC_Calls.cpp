#include "game/EC_Calls.h"

#include <algorithm>

#include "game/LGD_CmnEvent.h"
#include "game/LGD_Event.h"
#include "game/LGD_Scripter.h"
#include "game/LGD_System.h"
#include "game/ScriptSeams.h"

void CmdCallCommonEvent(TLcfgBaseScripter& s, TLcfgScriptData&, const TLcfEventScriptLine& line) {
  PushCommonEvent(s, line.GetParam(0));
}

void CmdCallEvent(TLcfgBaseScripter& s, TLcfgScriptData& frame, const TLcfEventScriptLine& line) {
  int32_t how = line.GetParam(0);
  if (how == 0) {
    PushCommonEvent(s, line.GetParam(1));
    return;
  }
  int32_t eventId, page;
  if (how == 1) {
    eventId = line.GetParam(1);
    page = line.GetParam(2);
  } else {
    eventId = GetGameVariable(line.GetParam(1));
    page = GetGameVariable(line.GetParam(2));
  }
  eventId = TLcfgBaseScripter::EventIdOf(eventId, frame);
  // Looked up first: a missing event or page raises before anything is pushed.
  TSharedScript script = MapEventPageScript(eventId, page);
  s.PushFrame(std::move(script), eventId);
}

void CmdEraseEvent(TLcfgBaseScripter&, TLcfgScriptData& frame, const TLcfEventScriptLine&) {
  if (frame.OwnerEventID != 0) EraseMapEvent(frame.OwnerEventID);
}

void CmdWait(TLcfgBaseScripter& s, TLcfgScriptData&, const TLcfEventScriptLine& line) {
  if (line.ParamCount() >= 2 && line.GetParam(1) != 0) {
    s.WaitingForDecision = 1;
    InputUpdate();
    return;
  }
  // Tenths of a second at 60 frames a second; a wait of 0 still waits one frame.
  int64_t frames = int64_t{line.GetParam(0)} * 6;
  s.WaitCounter = static_cast<int32_t>(std::clamp<int64_t>(frames, 1, INT32_MAX));
}

void CmdKeyInput(TLcfgBaseScripter& s, TLcfgScriptData&, const TLcfEventScriptLine& line) {
  // Which classes of keys count depends on how many parameters the line has: older lines lack
  // the digits, the timing and the single directions.
  const int32_t n = line.ParamCount();
  auto flag = [&line](int32_t index) { return static_cast<uint8_t>(line.GetParam(index) != 0); };
  s.KeyVariableID = line.GetParam(0);
  const bool wait = (line.GetParam(1) & 0xFF) != 0;
  s.AcceptDirections = flag(2);
  s.AcceptDecision = flag(3);
  s.AcceptCancel = flag(4);
  s.AcceptDigits = s.AcceptOperators = s.TimingOn = 0;
  s.AcceptShift = s.AcceptDown = s.AcceptLeft = s.AcceptRight = s.AcceptUp = 0;
  if ((n >= 6 && n <= 9) || n >= 11) {
    s.AcceptDigits = flag(5);
    s.AcceptOperators = flag(6);
    s.TimeVariableID = line.GetParam(7);
    s.TimingOn = flag(8);
  }
  const int32_t singles = n == 10 ? 5 : n >= 11 ? 9 : -1;
  if (singles >= 0) {
    s.AcceptShift = flag(singles);
    s.AcceptDown = flag(singles + 1);
    s.AcceptLeft = flag(singles + 2);
    s.AcceptRight = flag(singles + 3);
    s.AcceptUp = flag(singles + 4);
    s.AcceptDirections = 0;
  }
  // All four single directions are the directions class.
  if (n > 5 && s.AcceptDown && s.AcceptLeft && s.AcceptRight && s.AcceptUp) {
    s.AcceptDown = s.AcceptLeft = s.AcceptRight = s.AcceptUp = 0;
    s.AcceptDirections = 1;
  }
  if (s.TimingOn) s.FrameCounter = 0;
  if (wait) {
    s.WaitingForKey = 1;
    InputUpdate();
    return;
  }
  SetGameVariable(s.KeyVariableID, s.ReadKeyCode(false));
  RefreshPages();
}
