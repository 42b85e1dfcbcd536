#pragma once
// The commands of the map: transfers of the party and its stored place, what stands on a tile,
// the screen erased, shown and panned, the map's tile set, encounter rate and tile substitutions,
// and the teleport targets, the escape point and their permissions.
#include <cstdint>

#include "game/EventCommand.h"

// A position operand: the value itself in mode 0, else the variable whose id it is.
int32_t PlaceOperand(int32_t mode, int32_t value);

void CmdTeleport(TLcfgBaseScripter& s, TLcfgScriptData& frame, const TLcfEventScriptLine& line);
void CmdStorePlace(TLcfgBaseScripter& s, TLcfgScriptData& frame, const TLcfEventScriptLine& line);
void CmdTeleportToStoredPlace(TLcfgBaseScripter& s, TLcfgScriptData& frame,
                              const TLcfEventScriptLine& line);
void CmdReadTerrain(TLcfgBaseScripter& s, TLcfgScriptData& frame, const TLcfEventScriptLine& line);
void CmdReadEventAt(TLcfgBaseScripter& s, TLcfgScriptData& frame, const TLcfEventScriptLine& line);
void CmdEraseScreen(TLcfgBaseScripter& s, TLcfgScriptData& frame, const TLcfEventScriptLine& line);
void CmdShowScreen(TLcfgBaseScripter& s, TLcfgScriptData& frame, const TLcfEventScriptLine& line);
void CmdPanScreen(TLcfgBaseScripter& s, TLcfgScriptData& frame, const TLcfEventScriptLine& line);
void CmdChangeTileSet(TLcfgBaseScripter& s, TLcfgScriptData& frame,
                      const TLcfEventScriptLine& line);
void CmdChangeEncounterRate(TLcfgBaseScripter& s, TLcfgScriptData& frame,
                            const TLcfEventScriptLine& line);
void CmdSubstituteTiles(TLcfgBaseScripter& s, TLcfgScriptData& frame,
                        const TLcfEventScriptLine& line);
void CmdSetTeleportTarget(TLcfgBaseScripter& s, TLcfgScriptData& frame,
                          const TLcfEventScriptLine& line);
void CmdAllowTeleport(TLcfgBaseScripter& s, TLcfgScriptData& frame,
                      const TLcfEventScriptLine& line);
void CmdSetEscapeTarget(TLcfgBaseScripter& s, TLcfgScriptData& frame,
                        const TLcfEventScriptLine& line);
void CmdAllowEscape(TLcfgBaseScripter& s, TLcfgScriptData& frame, const TLcfEventScriptLine& line);
