#pragma once
// The conditional branches: a condition of one of several kinds (on the map, or of the running
// battle), evaluated into the branch byte.
#include "game/LGD_ScriptTable.h"

void CmdConditionalBranch(TLcfgBaseScripter& s, TLcfgScriptData& frame,
                          const TLcfEventScriptLine& line);
void CmdBattleBranch(TLcfgBaseScripter& s, TLcfgScriptData& frame, const TLcfEventScriptLine& line);

// Whether the condition of a conditional-branch line holds; a kind without an evaluator fails.
bool EvaluateBranchCondition(TLcfgBaseScripter& s, const TLcfgScriptData& frame,
                             const TLcfEventScriptLine& line);
// Whether the condition of a battle-condition branch line holds.
bool EvaluateBattleCondition(TLcfgBaseScripter& s, const TLcfgScriptData& frame,
                             const TLcfEventScriptLine& line);
// A variable compared with a value by operator 0 equal, 1 greater or equal, 2 less or equal,
// 3 greater, 4 less, 5 not equal; another operator fails.
bool CompareValues(int32_t value, int32_t other, int32_t op);
