// Functions whose back end belongs to a command: the windows of other programs. Until that back
// end is built they answer as the runtime does when no window is found.
#include "script/FunctionSupport.h"
#include "script/Functions.h"
#include "script/Parameters.h"
#include "script/ScriptEngine.h"
#include "script/ScriptUtils.h"

namespace {

// Reads the arguments up to ")".
void ReadAllArguments() {
  do NextArgument();
  while (MoreArguments());
}

}  // namespace

// WINEXISTS, WINCLASS and WINTEXT: no window is found.
std::string FnPendingWindowSpec() {
  ReadAllArguments();
  return {};
}

std::string FnPendingWinpos() {
  NextArgument();
  const std::string letters = UpperCase(NextArgument());
  if (letters.find_first_not_of("LTWHS") != std::string::npos) {
    ScriptError(13);
    return {};
  }
  Engine.OkFlag = false;
  return {};
}

std::string FnPendingWinactive() {
  ArgumentOrDefault("N");
  return {};
}

std::string FnPendingWindow() {
  NextArgument();
  const std::string word = UpperCase(NextArgument());
  for (const char* relation : {"CHILD", "OWNER", "FIRST", "LAST", "PREV", "NEXT"})
    if (word == relation) return "%0";
  ScriptError(13);
  return {};
}

std::string FnPendingWinatpoint() {
  IntegerArgument();
  const int y = IntegerArgument();
  if (y == kBadInteger) {
    ScriptError(13);
    return {};
  }
  return "%0";
}

// SENDMSG: no window to send to.
std::string FnPendingSendmsg() {
  ReadAllArguments();
  Engine.OkFlag = false;
  return "0";
}
