#include "game/LGD_ScriptHost.h"

#include "game/LGD_System.h"
#include "game/ScriptSeams.h"

int32_t GetGameVariable(int32_t id) {
  return LcfgSystem ? LcfgSystem->GetVariable(id) : 0;
}

void SetGameVariable(int32_t id, int32_t value) {
  if (LcfgSystem) LcfgSystem->SetVariable(id, value);
}

bool GetGameSwitch(int32_t id) {
  return LcfgSystem && LcfgSystem->GetSwitch(id) != 0;
}

void SetGameSwitch(int32_t id, bool on) {
  if (LcfgSystem) LcfgSystem->SetSwitch(id, on ? 1 : 0);
}

bool SceneIsField() {
  return !LcfgSystem || LcfgSystem->SceneId == lsField;
}

void ClearEventMessageFlag() {
  if (LcfgSystem) LcfgSystem->FaceShown = 0;
}

void ClearMessageFace() {
  if (!LcfgSystem) return;
  LcfgSystem->FaceName.clear();
  LcfgSystem->UpdateFaceSheet();
}

// The map's events, characters and the party come with their own units; until then the map holds
// nothing that could run or wait.
void RefreshEventPages() {}
bool MapEventIsActive(int32_t) {
  return false;
}
void EraseMapEvent(int32_t) {}
void OwnerScriptEnded(int32_t) {
  ClearMessageFace();
}
bool AnyForcedRouteUnfinished() {
  return false;
}
void EndPartyMoveRoute() {}
bool PartyBusyWithVehicle() {
  return false;
}
void PayForInn(int32_t) {
  GameSeams.Field->StayAtInn();
}
TSharedScript MapEventPageScript(int32_t, int32_t) {
  RaiseMissing(65281);
}
void StartRequestedMapEvent(TLcfgBaseScripter&) {}
bool ScriptStateMayLoad() {
  return true;
}
bool SavedDataBaseMatches() {
  return true;
}
