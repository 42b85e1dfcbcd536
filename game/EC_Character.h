#pragma once
// The commands that move and change the characters of the map: vehicles boarded, placed and
// given graphics, events placed and swapped, the party hidden, characters flashed, move routes
// set, waited for and stopped.
#include "game/EventCommand.h"

void CmdChangeVehicleGraphic(TLcfgBaseScripter& s, TLcfgScriptData& frame,
                             const TLcfEventScriptLine& line);
void CmdBoardVehicle(TLcfgBaseScripter& s, TLcfgScriptData& frame, const TLcfEventScriptLine& line);
void CmdPlaceVehicle(TLcfgBaseScripter& s, TLcfgScriptData& frame, const TLcfEventScriptLine& line);
void CmdPlaceEvent(TLcfgBaseScripter& s, TLcfgScriptData& frame, const TLcfEventScriptLine& line);
void CmdSwapEvents(TLcfgBaseScripter& s, TLcfgScriptData& frame, const TLcfEventScriptLine& line);
void CmdCharacterTransparency(TLcfgBaseScripter& s, TLcfgScriptData& frame,
                              const TLcfEventScriptLine& line);
void CmdSetMoveRoute(TLcfgBaseScripter& s, TLcfgScriptData& frame, const TLcfEventScriptLine& line);
void CmdWaitForMoveRoutes(TLcfgBaseScripter& s, TLcfgScriptData& frame,
                          const TLcfEventScriptLine& line);
void CmdStopMoveRoutes(TLcfgBaseScripter& s, TLcfgScriptData& frame,
                       const TLcfEventScriptLine& line);
