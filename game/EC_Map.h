#pragma once
// The commands that move the party to another place: the transfer and the transfer to a place
// kept in variables.
#include "game/LGD_ScriptTable.h"

void CmdTeleport(TLcfgBaseScripter& s, TLcfgScriptData& frame, const TLcfEventScriptLine& line);
void CmdTeleportToStoredPlace(TLcfgBaseScripter& s, TLcfgScriptData& frame,
                              const TLcfEventScriptLine& line);
