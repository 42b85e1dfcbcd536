#include "game/EC_Map.h"

#include "game/LGD_Map.h"
#include "game/LGD_ScriptHost.h"
#include "game/LGD_Scripter.h"
#include "game/ScriptSeams.h"

namespace {

// The map scene is asked for the transfer. A parallel script only asks: the map scene moves the
// party later in its frame. Any other script has the party moved at once, and when that took it
// to another map, no frame of the script keeps an owner event of the map it left.
void Teleport(TLcfgBaseScripter& s, int32_t mapId, int32_t x, int32_t y, int32_t facing) {
  GameSeams.Field->RequestTeleport(mapId, x, y, facing);
  if (dynamic_cast<TLcfgRegularScripter*>(&s)) return;
  int32_t before = LcfgMap ? LcfgMap->PartyMapID() : 0;
  GameSeams.Field->PerformTeleport();
  if (before == mapId) return;
  for (int64_t i = 0; i < s.Stack.Count(); ++i) s.Stack.ItemAt(i)->OwnerEventID = 0;
}

}  // namespace

void CmdTeleport(TLcfgBaseScripter& s, TLcfgScriptData&, const TLcfEventScriptLine& line) {
  int32_t facing = line.ParamCount() >= 4 ? line.GetParam(3) : 0;
  Teleport(s, line.GetParam(0), line.GetParam(1), line.GetParam(2), facing);
}

void CmdTeleportToStoredPlace(TLcfgBaseScripter& s, TLcfgScriptData&,
                              const TLcfEventScriptLine& line) {
  int32_t facing = line.ParamCount() >= 4 ? line.GetParam(3) : 0;
  Teleport(s, GetGameVariable(line.GetParam(0)), GetGameVariable(line.GetParam(1)),
           GetGameVariable(line.GetParam(2)), facing);
}
