/*
 * Carries the interpreter's questions and orders to the live system state, map, party and events.
 * The global objects may not exist yet, so the functions that use them directly test for null and
 * then do nothing or give a neutral answer, such as 0 for a variable or false for a switch. Events
 * are looked up by id at each call and no pointer is kept, because the map can change while a
 * script runs.
 */
#include "game/LGD_ScriptHost.h"

#include "game/LGD_Event.h"
#include "game/LGD_Map.h"
#include "game/LGD_Party.h"
#include "game/LGD_PartyInfo.h"
#include "game/LGD_Scripter.h"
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

// Without a system state this answers true, so the run loop does not stop for a scene change.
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

void RefreshEventPages() {
  RefreshPages();
}

bool MapEventIsActive(int32_t eventId) {
  TLcfgEventItem* event = FindLiveEvent(eventId);
  return event && event->Active;
}

// Only the flag changes here. The event's script keeps its frame, but the regular run loop stops
// for the frame once it sees the inactive owner.
void EraseMapEvent(int32_t eventId) {
  if (TLcfgEventItem* event = FindLiveEvent(eventId)) event->Active = 0;
}

void OwnerScriptEnded(int32_t eventId) {
  // The owner may be gone (the map changed under the script): then only the face is cleared.
  if (TLcfgEventItem* event = FindLiveEvent(eventId)) {
    event->UpdateFacing();
    event->RunningOwnScript = 0;
  }
  ClearMessageFace();
}

bool AnyForcedRouteUnfinished() {
  if (!LcfgMap) return false;
  bool unfinished = false;
  LcfgMap->ForEachCharacter([&unfinished](const TLcfgCharacter& c) {
    if (c.ForcedRoute && !c.RouteDone) unfinished = true;
  });
  return unfinished;
}

TSharedScript MapEventPageScript(int32_t eventId, int32_t page) {
  return GetLiveEvent(eventId).PageScript(page);
}

void StartRequestedMapEvent(TLcfgBaseScripter& scripter) {
  if (!LcfgMap) return;
  for (int32_t i = 0; i < LcfgMap->Events.Count(); ++i) {
    auto* event = dynamic_cast<TLcfgEventItem*>(LcfgMap->Events.ItemAt(i));
    if (!event || !event->StartRequested) continue;
    // The request is cleared before the event is tested, so one made to an inactive event or one
    // without a page is dropped and not kept for later. The first event that passes gets the
    // frame; requests further down the list keep their flag for another call.
    event->StartRequested = 0;
    if (!event->Active || !event->ActivePage()) continue;
    TLcfgScriptData& frame =
        scripter.PushFrame(event->PageScript(event->GetPageNumber()), event->ID);
    frame.StartedByDecision = event->StartedByDecision;
    ClearMessageFace();
    return;
  }
}

void EndPartyMoveRoute() {
  if (LcfgParty) LcfgParty->EndMoveRoute();
}

bool PartyBusyWithVehicle() {
  return LcfgParty && (LcfgParty->Boarding || LcfgParty->Leaving || LcfgParty->AirshipMoving());
}

void PayForInn(int32_t price) {
  if (LcfgPartyInfo) LcfgPartyInfo->SubtractGold(price);
  GameSeams.Field->StayAtInn();
}

bool ScriptStateMayLoad() {
  return !LcfgParty || !LcfMap || LcfgParty->MapSaveCount == LcfMap->SaveCount;
}

bool SavedDataBaseMatches() {
  return !LcfgParty || LcfgParty->DataBaseSaveCount == DataBaseSystem().SaveCount;
}

// Code 10005 stands for the event that owns the frame: with owner 7 it gives 7, while code 12
// stays 12.
int32_t TLcfgBaseScripter::EventIdOf(int32_t code, const TLcfgScriptData& frame) {
  constexpr int32_t kThisEvent = 10005;
  return code == kThisEvent ? frame.OwnerEventID : code;
}

TLcfgCharacter* TLcfgBaseScripter::FindCharacter(int32_t code, const TLcfgScriptData& frame) const {
  constexpr int32_t kParty = 10001, kFirstVehicle = 10002, kLastVehicle = 10004;
  if (code == kParty) return LcfgParty;
  // Codes 10002 to 10004 become vehicle kinds 1 to 3, so 10003 asks for kind 2.
  if (code >= kFirstVehicle && code <= kLastVehicle) return VehicleOfKind(code - kFirstVehicle + 1);
  return FindLiveEvent(EventIdOf(code, frame));
}
