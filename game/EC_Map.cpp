/*
 * Carries out the commands that transfer the party, read the map under a tile, change the screen
 * and view, and set the map's properties and the teleport and escape places. Transfers and screen
 * changes go through the field seam, while the others act directly on the shared map, party,
 * system and teleport objects. A command whose object does not exist is mostly passed over, but
 * the two commands that read a tile still store 0. PlaceOperand lets a coordinate be either a
 * fixed number or the id of a variable.
 */
#include "game/EC_Map.h"

#include "game/LGD_Map.h"
#include "game/LGD_Party.h"
#include "game/LGD_Scripter.h"
#include "game/LGD_System.h"
#include "game/LGD_Teleport.h"
#include "game/ScriptSeams.h"

namespace {

// The map scene is asked for the transfer. A parallel script only asks: the map scene moves the
// party later in its frame. Any other script has the party moved at once, and when that took it
// to another map, no frame of the script keeps an owner event of the map it left.
void Teleport(TLcfgBaseScripter& s, int32_t mapId, int32_t x, int32_t y, int32_t facing) {
  GameSeams.Field->RequestTeleport(mapId, x, y, facing);
  if (dynamic_cast<TLcfgRegularScripter*>(&s)) return;
  // The old map must be noted before the transfer is performed, because the party's map id may
  // differ afterwards. With no map loaded it counts as 0.
  int32_t before = LcfgMap ? LcfgMap->PartyMapID() : 0;
  GameSeams.Field->PerformTeleport();
  if (before == mapId) return;
  // Event ids have meaning only on their own map, so the callers' frames lower in the stack are
  // cleared as well as the running one.
  for (int64_t i = 0; i < s.Stack.Count(); ++i) s.Stack.ItemAt(i)->OwnerEventID = 0;
}

}  // namespace

void CmdTeleport(TLcfgBaseScripter& s, TLcfgScriptData&, const TLcfEventScriptLine& line) {
  // A line with only three parameters asks for facing 0.
  int32_t facing = line.ParamCount() >= 4 ? line.GetParam(3) : 0;
  Teleport(s, line.GetParam(0), line.GetParam(1), line.GetParam(2), facing);
}

void CmdTeleportToStoredPlace(TLcfgBaseScripter& s, TLcfgScriptData&,
                              const TLcfEventScriptLine& line) {
  int32_t facing = line.ParamCount() >= 4 ? line.GetParam(3) : 0;
  // The first three parameters are variable ids, read at this moment; the facing is still a plain
  // value.
  Teleport(s, GetGameVariable(line.GetParam(0)), GetGameVariable(line.GetParam(1)),
           GetGameVariable(line.GetParam(2)), facing);
}

int32_t PlaceOperand(int32_t mode, int32_t value) {
  return mode == 0 ? value : GetGameVariable(value);
}

void CmdStorePlace(TLcfgBaseScripter&, TLcfgScriptData&, const TLcfEventScriptLine& line) {
  // Without a party the three variables keep their old values.
  if (!LcfgParty) return;
  SetGameVariable(line.GetParam(0), LcfgParty->MapID);
  SetGameVariable(line.GetParam(1), LcfgParty->X);
  SetGameVariable(line.GetParam(2), LcfgParty->Y);
}

void CmdReadTerrain(TLcfgBaseScripter&, TLcfgScriptData&, const TLcfEventScriptLine& line) {
  const int32_t mode = line.GetParam(0);
  const int32_t x = PlaceOperand(mode, line.GetParam(1)), y = PlaceOperand(mode, line.GetParam(2));
  // This value is stored even when the lookup finds nothing, so the variable does not keep a
  // result from an earlier read.
  int32_t terrain = 0;
  // A tile outside the map has no terrain.
  if (LcfgMap && LcfgMap->ChipSet) {
    const int32_t tile = LcfgMap->GetLowerTile(x, y);
    if (tile >= 0) terrain = LcfgMap->ChipSet->GetTileTerrain(tile);
  }
  SetGameVariable(line.GetParam(3), terrain);
}

void CmdReadEventAt(TLcfgBaseScripter&, TLcfgScriptData&, const TLcfEventScriptLine& line) {
  const int32_t mode = line.GetParam(0);
  const int32_t x = PlaceOperand(mode, line.GetParam(1)), y = PlaceOperand(mode, line.GetParam(2));
  // Without a map the variable is set to 0 instead of being left as it was.
  SetGameVariable(line.GetParam(3), LcfgMap ? LcfgMap->GetEventIdAt(x, y) : 0);
}

void CmdEraseScreen(TLcfgBaseScripter&, TLcfgScriptData&, const TLcfEventScriptLine& line) {
  int32_t transition = line.GetParam(0);
  // A negative parameter asks for the transition set in the system data for teleports; 0 and above
  // are passed on as given.
  if (transition < 0 && LcfgSystem) transition = LcfgSystem->GetTeleportEraseTransition();
  // The message window is released before the field is asked to erase the screen.
  GameSeams.Message->Release();
  GameSeams.Field->EraseScreenForEvent(transition);
}

void CmdShowScreen(TLcfgBaseScripter&, TLcfgScriptData&, const TLcfEventScriptLine& line) {
  int32_t transition = line.GetParam(0);
  // As with erasing, a negative value takes the system's own transition, here the one for showing.
  if (transition < 0 && LcfgSystem) transition = LcfgSystem->GetTeleportShowTransition();
  GameSeams.Message->Release();
  GameSeams.Field->ShowScreenForEvent(transition);
}

void CmdPanScreen(TLcfgBaseScripter& s, TLcfgScriptData&, const TLcfEventScriptLine& line) {
  if (!LcfgParty) return;
  TLcfgParty& party = *LcfgParty;
  const int32_t operation = line.GetParam(0);
  switch (operation) {
    case 0:
      // Operations 0 and 1 only switch whether the view follows the party; they start no scroll
      // and never set the wait.
      party.ViewFollows = 0;
      break;
    case 1:
      party.ViewFollows = 1;
      break;
    case 2:
      party.ScrollView(line.GetParam(1), line.GetParam(2), line.GetParam(3));
      break;
    case 3:
      party.ReturnView(line.GetParam(3));
      break;
    default:
      break;
  }
  // The length is read after the switch so that it covers the scroll just started. Only the low
  // byte of the parameter counts, so 256 means no wait.
  if (operation > 1 && (line.GetParam(4) & 0xFF) != 0) s.WaitCounter = party.GetScrollFrames();
}

void CmdChangeTileSet(TLcfgBaseScripter&, TLcfgScriptData&, const TLcfEventScriptLine& line) {
  if (LcfgMap) LcfgMap->SetChipSet(line.GetParam(0));
}

void CmdChangeEncounterRate(TLcfgBaseScripter&, TLcfgScriptData&, const TLcfEventScriptLine& line) {
  if (LcfgMap) LcfgMap->SetEncounterRate(line.GetParam(0));
}

void CmdSubstituteTiles(TLcfgBaseScripter&, TLcfgScriptData&, const TLcfEventScriptLine& line) {
  if (LcfgMap) LcfgMap->SubstituteTile(line.GetParam(0), line.GetParam(1), line.GetParam(2));
}

void CmdSetTeleportTarget(TLcfgBaseScripter&, TLcfgScriptData&, const TLcfEventScriptLine& line) {
  if (!LcfgTeleport) return;
  // 0 adds a target with all its data; other values remove one, for which parameter 1 is enough.
  if (line.GetParam(0) == 0)
    LcfgTeleport->AddTarget(line.GetParam(1), line.GetParam(2), line.GetParam(3),
                            line.GetParam(4) != 0, line.GetParam(5));
  else
    LcfgTeleport->RemoveTarget(line.GetParam(1));
}

void CmdAllowTeleport(TLcfgBaseScripter&, TLcfgScriptData&, const TLcfEventScriptLine& line) {
  if (LcfgSystem) LcfgSystem->TeleportAllowed = line.GetParam(0) != 0;
}

void CmdSetEscapeTarget(TLcfgBaseScripter&, TLcfgScriptData&, const TLcfEventScriptLine& line) {
  if (!LcfgTeleport) return;
  // This is a reference to the single stored escape point, so the assignments replace its former
  // place and switch in full.
  TLcfgTeleportItem& escape = LcfgTeleport->GetEscapePoint();
  escape.MapID = line.GetParam(0);
  escape.X = line.GetParam(1);
  escape.Y = line.GetParam(2);
  escape.SwitchOn = line.GetParam(3) != 0;
  escape.SwitchID = line.GetParam(4);
}

void CmdAllowEscape(TLcfgBaseScripter&, TLcfgScriptData&, const TLcfEventScriptLine& line) {
  if (LcfgSystem) LcfgSystem->EscapeAllowed = line.GetParam(0) != 0;
}
