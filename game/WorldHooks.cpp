#include "game/WorldHooks.h"

#include "game/LGD_Event.h"
#include "game/LGD_Party.h"

namespace {

TWorldHooks StandIns() {
  TWorldHooks h;
  h.FindActor = [](int32_t) -> TLcfgUnitItem* { return nullptr; };
  h.ActorLevel = [](int32_t) { return 1; };
  h.ActorEquipment = [](int32_t, int32_t) { return 0; };
  h.ActorFaceName = [](int32_t) { return std::string(); };
  h.ActorFaceIndex = [](int32_t) { return 0; };
  h.TeleportTargetCount = [] { return 0; };
  h.EscapePointStored = [] { return false; };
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
  Hooks() = StandIns();
}
