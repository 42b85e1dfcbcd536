#pragma once
// The @-function handlers. Each is listed in the function table (FunctionTable.cpp) at its
// keyword's position; a handler reads its arguments with NextArgument or ArgumentOrDefault and
// returns its result text.
#include <string>

// Ini files (CommandsIni.cpp).
std::string FnIniRead();
