#pragma once
// Commands that change actors: the repeated battle command, class, battle commands, experience,
// level, parameter bonuses, skills, equipment, HP, SP, states, full recovery, attack damage,
// name, title, walking graphic and face.
//
// Most of them name their actors by one rule: p0 0 every party member in party order, 1 the
// actor p1, any other value the actor whose id is in variable p1. After such a command the map
// checks for game over.
#include <cstdint>

#include "game/EventCommand.h"

class TLcfgUnitItem;

void CmdRepeatedBattleCommand(TLcfgBaseScripter& s, TLcfgScriptData& frame,
                              const TLcfEventScriptLine& line);
void CmdChangeClass(TLcfgBaseScripter& s, TLcfgScriptData& frame, const TLcfEventScriptLine& line);
void CmdChangeBattleCommands(TLcfgBaseScripter& s, TLcfgScriptData& frame,
                             const TLcfEventScriptLine& line);
void CmdChangeExperience(TLcfgBaseScripter& s, TLcfgScriptData& frame,
                         const TLcfEventScriptLine& line);
void CmdChangeLevel(TLcfgBaseScripter& s, TLcfgScriptData& frame, const TLcfEventScriptLine& line);
void CmdChangeParameters(TLcfgBaseScripter& s, TLcfgScriptData& frame,
                         const TLcfEventScriptLine& line);
void CmdChangeSkills(TLcfgBaseScripter& s, TLcfgScriptData& frame, const TLcfEventScriptLine& line);
void CmdChangeEquipment(TLcfgBaseScripter& s, TLcfgScriptData& frame,
                        const TLcfEventScriptLine& line);
void CmdChangeHP(TLcfgBaseScripter& s, TLcfgScriptData& frame, const TLcfEventScriptLine& line);
void CmdChangeSP(TLcfgBaseScripter& s, TLcfgScriptData& frame, const TLcfEventScriptLine& line);
void CmdChangeState(TLcfgBaseScripter& s, TLcfgScriptData& frame, const TLcfEventScriptLine& line);
void CmdFullRecovery(TLcfgBaseScripter& s, TLcfgScriptData& frame, const TLcfEventScriptLine& line);
void CmdAttackDamage(TLcfgBaseScripter& s, TLcfgScriptData& frame, const TLcfEventScriptLine& line);
void CmdChangeActorName(TLcfgBaseScripter& s, TLcfgScriptData& frame,
                        const TLcfEventScriptLine& line);
void CmdChangeActorTitle(TLcfgBaseScripter& s, TLcfgScriptData& frame,
                         const TLcfEventScriptLine& line);
void CmdChangeActorGraphic(TLcfgBaseScripter& s, TLcfgScriptData& frame,
                           const TLcfEventScriptLine& line);
void CmdChangeActorFace(TLcfgBaseScripter& s, TLcfgScriptData& frame,
                        const TLcfEventScriptLine& line);

// The attack damage of an event on a unit: strength less the unit's effective defense and spirit
// by their factors, never below 0, spread by the variance (0..10) with one random draw.
int32_t EventAttackDamage(const TLcfgUnitItem& target, int32_t strength, int32_t defenseFactor,
                          int32_t spiritFactor, int32_t variance);
