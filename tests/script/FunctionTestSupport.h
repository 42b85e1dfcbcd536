#pragma once
// Evaluating @-function calls in-process: a run is started (settings, formats, parameters) and
// each expression is read as the parameter of a command line.
#include <string>

// Resets the runtime as a run does (StartScript with the parameter string "host").
void StartFunctionRun();

// The parameter "INFO <Expression>" yields, after every call in it was evaluated. The error
// code is left in Engine.ErrorCode.
std::string Evaluate(const std::string& Expression);
