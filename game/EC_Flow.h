#pragma once
// Commands of the flow of a script: the end line, labels and jumps, loops and breaks, ending the
// event, comments, and the case lines of blocks.
#include "game/LGD_ScriptTable.h"

void CmdEndOfList(TLcfgBaseScripter& s, TLcfgScriptData& frame, const TLcfEventScriptLine& line);
void CmdJumpToLabel(TLcfgBaseScripter& s, TLcfgScriptData& frame, const TLcfEventScriptLine& line);
void CmdBreakLoop(TLcfgBaseScripter& s, TLcfgScriptData& frame, const TLcfEventScriptLine& line);
void CmdLoopEnd(TLcfgBaseScripter& s, TLcfgScriptData& frame, const TLcfEventScriptLine& line);
void CmdEndEventProcessing(TLcfgBaseScripter& s, TLcfgScriptData& frame,
                           const TLcfEventScriptLine& line);
void CmdComment(TLcfgBaseScripter& s, TLcfgScriptData& frame, const TLcfEventScriptLine& line);

// Case lines: each matches one value of the branch byte at its indent.
void CmdChoiceCase(TLcfgBaseScripter& s, TLcfgScriptData& frame, const TLcfEventScriptLine& line);
void CmdBattleVictoryCase(TLcfgBaseScripter& s, TLcfgScriptData& frame,
                          const TLcfEventScriptLine& line);
void CmdBattleEscapeCase(TLcfgBaseScripter& s, TLcfgScriptData& frame,
                         const TLcfEventScriptLine& line);
void CmdBattleDefeatCase(TLcfgBaseScripter& s, TLcfgScriptData& frame,
                         const TLcfEventScriptLine& line);
void CmdShopTransactionCase(TLcfgBaseScripter& s, TLcfgScriptData& frame,
                            const TLcfEventScriptLine& line);
void CmdShopNoTransactionCase(TLcfgBaseScripter& s, TLcfgScriptData& frame,
                              const TLcfEventScriptLine& line);
void CmdInnStayedCase(TLcfgBaseScripter& s, TLcfgScriptData& frame,
                      const TLcfEventScriptLine& line);
void CmdInnDeclinedCase(TLcfgBaseScripter& s, TLcfgScriptData& frame,
                        const TLcfEventScriptLine& line);
void CmdElse(TLcfgBaseScripter& s, TLcfgScriptData& frame, const TLcfEventScriptLine& line);
void CmdBattleConditionElse(TLcfgBaseScripter& s, TLcfgScriptData& frame,
                            const TLcfEventScriptLine& line);

// What a block head does with its outcome: writes it into the branch byte of its indent. A
// conditional head then acts as its own first case (outcome 0 runs the body).
void WriteBlockOutcome(TLcfgScriptData& frame, const TLcfEventScriptLine& line, uint8_t outcome);
void EnterCase(TLcfgBaseScripter& s, TLcfgScriptData& frame, const TLcfEventScriptLine& line,
               uint8_t value);
