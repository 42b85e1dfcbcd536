/*
 * Keeps one shared set of callbacks, filled from the start with defaults that answer from the live
 * objects.
 */
#include "game/WorldHooks.h"

#include "game/LGD_Event.h"
#include "game/LGD_Party.h"
#include "game/LGD_Player.h"
#include "game/LGD_Teleport.h"

namespace {

// The lambdas read the globals when called, so they follow later loads and tolerate null. Each
// hook needs an entry here, because calling an empty std::function throws.
TWorldHooks StandIns() {
  TWorldHooks h;
  h.FindActor = [](int32_t id) -> TLcfgUnitItem* {
    return LcfgPlayer ? LcfgPlayer->FindItem(id) : nullptr;
  };
  h.ActorLevel = [](int32_t id) {
    TLcfgPlayerItem* actor = LcfgPlayer ? LcfgPlayer->FindItem(id) : nullptr;
    // A missing actor counts as level 1, while equipment and face index fall back to 0.
    return actor ? actor->GetLevel() : 1;
  };
  h.ActorEquipment = [](int32_t id, int32_t slot) {
    TLcfgPlayerItem* actor = LcfgPlayer ? LcfgPlayer->FindItem(id) : nullptr;
    return actor ? actor->GetEquipment(slot) : 0;
  };
  h.ActorFaceName = [](int32_t id) {
    TLcfgPlayerItem* actor = LcfgPlayer ? LcfgPlayer->FindItem(id) : nullptr;
    return actor ? actor->GetFaceName() : std::string();
  };
  h.ActorFaceIndex = [](int32_t id) {
    TLcfgPlayerItem* actor = LcfgPlayer ? LcfgPlayer->FindItem(id) : nullptr;
    return actor ? actor->GetFaceIndex() : 0;
  };
  h.TeleportTargetCount = [] { return LcfgTeleport ? LcfgTeleport->Count() : 0; };
  h.EscapePointStored = [] { return LcfgTeleport && LcfgTeleport->HasEscapePoint(); };
  h.PartyAboardVehicle = [] { return LcfgParty && LcfgParty->Aboard != 0; };
  h.RefreshMapEvents = [] { RefreshPages(); };
  h.PartyGraphicChanged = [] {
    if (LcfgParty) LcfgParty->UpdateGraphicFromLeader();
  };
  return h;
}

TWorldHooks& Hooks() {
  static TWorldHooks hooks = StandIns();
  return hooks;
}

}  // namespace

TWorldHooks& WorldHooks() {
  return Hooks();
}

void ResetWorldHooks() {
  // Assigns into the same object, so references obtained from WorldHooks stay valid but lose any
  // functions put in by callers.
  Hooks() = StandIns();
}
