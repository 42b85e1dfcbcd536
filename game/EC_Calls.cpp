#include "game/EC_Calls.h"

#include <algorithm>

#include "game/LGD_ScriptHost.h"
#include "game/LGD_Scripter.h"
#include "game/ScriptSeams.h"

namespace {

// The character code that names the event running the script.
constexpr int32_t kThisEvent = 10005;

}  // namespace

void CmdCallCommonEvent(TLcfgBaseScripter& s, TLcfgScriptData&, const TLcfEventScriptLine& line) {
  s.PushCommonEvent(line.GetParam(0));
}

void CmdCallEvent(TLcfgBaseScripter& s, TLcfgScriptData& frame, const TLcfEventScriptLine& line) {
  int32_t how = line.GetParam(0);
  if (how == 0) {
    s.PushCommonEvent(line.GetParam(1));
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
  if (eventId == kThisEvent) eventId = frame.OwnerEventID;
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
