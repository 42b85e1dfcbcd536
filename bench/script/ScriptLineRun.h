#pragma once
// One script line run by the script benchmarks as the interpreter runs it.
#include <string>

#include "script/Interpreter.h"
#include "script/ScriptEngine.h"

// Runs the line once as the interpreter would; false on a run-time error.
inline bool RunLine(const std::string& line) {
  Engine.ErrorCode = 0;
  Engine.Line = line;
  Engine.Pos = 0;
  ExecuteLine();
  return Engine.ErrorCode == 0;
}
