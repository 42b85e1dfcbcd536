#pragma once
// Commands that act inside a running battle: the forced end, the enemies' HP, SP, states and
// appearance, the background, battle animations and the abort. Enemies are named by their troop
// place (0 the first); a place the troop does not have changes nothing.
#include "game/EventCommand.h"

void CmdForceBattleEnd(TLcfgBaseScripter& s, TLcfgScriptData& frame,
                       const TLcfEventScriptLine& line);
void CmdChangeEnemyHP(TLcfgBaseScripter& s, TLcfgScriptData& frame,
                      const TLcfEventScriptLine& line);
void CmdChangeEnemySP(TLcfgBaseScripter& s, TLcfgScriptData& frame,
                      const TLcfEventScriptLine& line);
void CmdChangeEnemyState(TLcfgBaseScripter& s, TLcfgScriptData& frame,
                         const TLcfEventScriptLine& line);
void CmdShowHiddenEnemy(TLcfgBaseScripter& s, TLcfgScriptData& frame,
                        const TLcfEventScriptLine& line);
void CmdChangeBattleBackground(TLcfgBaseScripter& s, TLcfgScriptData& frame,
                               const TLcfEventScriptLine& line);
void CmdBattleAnimation(TLcfgBaseScripter& s, TLcfgScriptData& frame,
                        const TLcfEventScriptLine& line);
void CmdAbortBattle(TLcfgBaseScripter& s, TLcfgScriptData& frame, const TLcfEventScriptLine& line);
