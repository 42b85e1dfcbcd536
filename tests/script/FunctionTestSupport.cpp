/*
 * Starts a run whose message boxes all answer 1, then reads one expression back as the parameter
 * of an INFO line.
 */
#include "FunctionTestSupport.h"

#include "ScriptTestSupport.h"
#include "script/Parameters.h"
#include "script/ScriptEngine.h"
#include "script/ScriptRun.h"

void StartFunctionRun() {
  Engine.MessageBoxHandler = [](const std::string&, const std::string&, int) { return 1; };
  StartScript("host", 2);
}

std::string Evaluate(const std::string& Expression) {
  StartLine("INFO " + Expression, 4);
  return NextParameter();
}
