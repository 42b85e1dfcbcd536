#pragma once
// The conditional branches: a condition of one of several kinds (on the map, or of the running
// battle), evaluated into the branch byte.
#include <cstdint>

#include "game/EventCommand.h"

void CmdConditionalBranch(TLcfgBaseScripter& s, TLcfgScriptData& frame,
                          const TLcfEventScriptLine& line);
void CmdBattleBranch(TLcfgBaseScripter& s, TLcfgScriptData& frame, const TLcfEventScriptLine& line);

// Whether the condition of a conditional-branch line holds; a kind without an evaluator fails.
bool EvaluateBranchCondition(TLcfgBaseScripter& s, const TLcfgScriptData& frame,
                             const TLcfEventScriptLine& line);
// Whether the condition of a battle-condition branch line holds.
bool EvaluateBattleCondition(TLcfgBaseScripter& s, const TLcfgScriptData& frame,
                             const TLcfEventScriptLine& line);
