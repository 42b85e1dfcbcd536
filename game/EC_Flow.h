#pragma once
// Commands of the flow of a script: the end line, labels and jumps, loops and breaks, ending the
// event, comments, and the case lines of blocks.
#include <cstdint>

#include "game/EventCommand.h"

// The end line of a list, and the command that ends the event's processing.
void CmdEndFrame(TLcfgBaseScripter& s, TLcfgScriptData& frame, const TLcfEventScriptLine& line);
void CmdJumpToLabel(TLcfgBaseScripter& s, TLcfgScriptData& frame, const TLcfEventScriptLine& line);
void CmdBreakLoop(TLcfgBaseScripter& s, TLcfgScriptData& frame, const TLcfEventScriptLine& line);
void CmdLoopEnd(TLcfgBaseScripter& s, TLcfgScriptData& frame, const TLcfEventScriptLine& line);
void CmdComment(TLcfgBaseScripter& s, TLcfgScriptData& frame, const TLcfEventScriptLine& line);

// Case lines: each matches one value of the branch byte at its indent; a choice case the index
// in its first parameter.
void CmdChoiceCase(TLcfgBaseScripter& s, TLcfgScriptData& frame, const TLcfEventScriptLine& line);
// The case lines of battles, shops and inns, and the else lines: each matches one fixed value.
void CmdCase(TLcfgBaseScripter& s, TLcfgScriptData& frame, const TLcfEventScriptLine& line);

// What a block head does with its outcome: writes it into the branch byte of its indent. A
// conditional head then acts as its own first case (outcome 0 runs the body).
void WriteBlockOutcome(TLcfgScriptData& frame, const TLcfEventScriptLine& line, uint8_t outcome);
void EnterCase(TLcfgBaseScripter& s, TLcfgScriptData& frame, const TLcfEventScriptLine& line,
               uint8_t value);
