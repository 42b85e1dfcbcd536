/*
 * Carries out the event commands that place, swap, hide and dress the characters of the map and
 * that start or stop their move routes. Each handler that needs a character looks it up first and
 * returns without effect when there is none. Coordinates of placements pass through PlaceOperand,
 * so one command serves both fixed places and places kept in variables. A vehicle the party is
 * riding is replaced by the party itself, both for placing and for move routes. Setting a route
 * and waiting for it are separate commands.
 */
#include "game/EC_Character.h"

#include <vector>

#include "game/EC_Map.h"
#include "game/LGD_Event.h"
#include "game/LGD_Map.h"
#include "game/LGD_Party.h"
#include "game/LGD_Scripter.h"
#include "game/LGD_System.h"

namespace {

constexpr int32_t kPartyCode = 10001;
// The codes 10002 to 10004 map to vehicle kinds 1 to 3 as code - 10002 + 1, so 10003 is kind 2.
constexpr int32_t kFirstVehicleCode = 10002;
constexpr int32_t kLastVehicleCode = 10004;

// The map event a command names (10005 the script's owner event), or null when there is none.
TLcfgCharacter* FindEvent(int32_t code, const TLcfgScriptData& frame) {
  return FindLiveEvent(TLcfgBaseScripter::EventIdOf(code, frame));
}

// A placement direction 1..4 as a direction 0..3; -1 for any other value (keep the direction).
int32_t PlacementDirection(int32_t value) {
  return value >= 1 && value <= 4 ? value - 1 : -1;
}

void Face(TLcfgCharacter& c, int32_t direction) {
  // A negative direction is PlacementDirection's answer for keeping the present one, so nothing is
  // touched.
  if (direction < 0) return;
  c.SetDirection(direction);
  c.UpdateFacing();
}

}  // namespace

void CmdChangeVehicleGraphic(TLcfgBaseScripter&, TLcfgScriptData&,
                             const TLcfEventScriptLine& line) {
  // The line counts vehicles from 0 and the kinds start at 1. A negative parameter is refused
  // below whatever the lookup gave.
  TLcfgShip* vehicle = VehicleOfKind(line.GetParam(0) + 1);
  if (!vehicle || line.GetParam(0) < 0) return;
  vehicle->SetGraphicOverride(std::string(line.Text), line.GetParam(1));
  vehicle->RefreshGraphic();
}

void CmdBoardVehicle(TLcfgBaseScripter&, TLcfgScriptData&, const TLcfEventScriptLine&) {
  if (LcfgParty) LcfgParty->BoardOrLeaveVehicle();
}

void CmdPlaceVehicle(TLcfgBaseScripter&, TLcfgScriptData&, const TLcfEventScriptLine& line) {
  const int32_t which = line.GetParam(0);
  if (which < 0 || which > 2) return;
  const int32_t kind = which + 1;
  TLcfgCharacter* c = VehicleOfKind(kind);
  // While the party rides this vehicle, the party is the one to be moved.
  if (LcfgParty && LcfgParty->Aboard && LcfgParty->VehicleKind == kind) c = LcfgParty;
  if (!c) return;
  const int32_t mode = line.GetParam(1);
  c->SetPosition(PlaceOperand(mode, line.GetParam(2)), PlaceOperand(mode, line.GetParam(3)),
                 PlaceOperand(mode, line.GetParam(4)));
  // A direction is read only in mode 0 and only from lines long enough to hold one; 3 becomes
  // direction 2, and 0 keeps the old one.
  if (mode == 0 && line.ParamCount() >= 6) Face(*c, PlacementDirection(line.GetParam(5)));
}

void CmdPlaceEvent(TLcfgBaseScripter&, TLcfgScriptData& frame, const TLcfEventScriptLine& line) {
  TLcfgCharacter* c = FindEvent(line.GetParam(0), frame);
  if (!c || !LcfgMap) return;
  const int32_t mode = line.GetParam(1);
  // An event is placed on the party's map, so the line holds only x and y and its direction comes
  // one parameter earlier than for a vehicle.
  c->SetPosition(LcfgMap->PartyMapID(), PlaceOperand(mode, line.GetParam(2)),
                 PlaceOperand(mode, line.GetParam(3)));
  if (mode == 0 && line.ParamCount() >= 5) Face(*c, PlacementDirection(line.GetParam(4)));
}

void CmdSwapEvents(TLcfgBaseScripter&, TLcfgScriptData& frame, const TLcfEventScriptLine& line) {
  TLcfgCharacter* a = FindEvent(line.GetParam(0), frame);
  TLcfgCharacter* b = FindEvent(line.GetParam(1), frame);
  if (!a || !b || !LcfgMap) return;
  const int32_t mapId = LcfgMap->PartyMapID();
  // The first event's tile is kept before it moves; otherwise the second would be sent to the tile
  // it already stands on.
  const int32_t ax = a->X, ay = a->Y;
  a->SetPosition(mapId, b->X, b->Y);
  b->SetPosition(mapId, ax, ay);
}

void CmdCharacterTransparency(TLcfgBaseScripter&, TLcfgScriptData&,
                              const TLcfEventScriptLine& line) {
  if (LcfgParty) LcfgParty->SetHidden(line.GetParam(0) == 0);
}

void CmdSetMoveRoute(TLcfgBaseScripter&, TLcfgScriptData& frame, const TLcfEventScriptLine& line) {
  const int32_t code = line.GetParam(0);
  TLcfgCharacter* c = CommandCharacter(code, frame);
  // A vehicle the party rides moves with the party: the party takes its route.
  if (LcfgParty && LcfgParty->Aboard && code >= kFirstVehicleCode && code <= kLastVehicleCode &&
      LcfgParty->VehicleKind == code - kFirstVehicleCode + 1)
    c = LcfgParty;
  if (!c) return;
  std::vector<uint8_t> commands;
  // The route starts at parameter 4, one byte to a parameter. Only the low eight bits are kept, so
  // 300 becomes 44; a line of four parameters gives an empty route.
  for (int32_t i = 4; i < line.ParamCount(); ++i)
    commands.push_back(static_cast<uint8_t>(line.GetParam(i) & 0xFF));
  c->StartMoveRoute(commands.data(), commands.size(), line.GetParam(1), line.GetParam(2) != 0,
                    line.GetParam(3) != 0);
}

void CmdWaitForMoveRoutes(TLcfgBaseScripter& s, TLcfgScriptData&, const TLcfEventScriptLine&) {
  // Only the flag is raised here; the handler itself does not block.
  s.WaitingForMoveRoutes = 1;
}

void CmdStopMoveRoutes(TLcfgBaseScripter&, TLcfgScriptData&, const TLcfEventScriptLine&) {
  if (!LcfgMap) return;
  for (int32_t i = 0; i < LcfgMap->GetCharacterCount(); ++i)
    if (TLcfgCharacter* c = LcfgMap->GetCharacter(i)) c->EndMoveRoute();
}
