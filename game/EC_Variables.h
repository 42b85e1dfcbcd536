#pragma once
// Switch and variable commands.
#include <cstdint>

#include "game/EventCommand.h"

void CmdChangeSwitches(TLcfgBaseScripter& s, TLcfgScriptData& frame,
                       const TLcfEventScriptLine& line);
void CmdChangeVariables(TLcfgBaseScripter& s, TLcfgScriptData& frame,
                        const TLcfEventScriptLine& line);

// Variables stay within these bounds after arithmetic.
constexpr int32_t kVariableMin = -9999999;
constexpr int32_t kVariableMax = 9999999;

// A value given as a pair of parameters: kind 0 the value itself, 1 the variable with that id,
// any other kind 0.
int32_t CommandOperand(int32_t kind, int32_t value);

// The operand of a variable command (kind p4, values p5 and p6), drawn anew for each target.
int32_t VariableOperand(TLcfgBaseScripter& s, const TLcfgScriptData& frame,
                        const TLcfEventScriptLine& line);
// One operation on a value, in 64 bits, clamped to the variable bounds; an unknown operation
// leaves the value.
int32_t ApplyVariableOperation(int32_t value, int32_t operation, int32_t operand);
