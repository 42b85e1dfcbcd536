// INFO, WARN, TITLE, PARSE, SHIFT and RANDOM.
#include "script/Commands.h"
#include "script/Parameters.h"
#include "script/ScriptApp.h"
#include "script/ScriptEngine.h"
#include "script/ScriptUtils.h"
#include "script/Variables.h"

namespace {

void ShowBox(int type) {
  const std::string text = RequiredParameter();
  if (Engine.ErrorCode == 0) ScriptMessageBox(Engine.ScriptTitle, text, type);
}

}  // namespace

void CmdInfo() {
  ShowBox(64);
}

void CmdWarn() {
  ShowBox(48);
}

void CmdTitle() {
  const std::string text = RequiredParameter();
  if (Engine.ErrorCode != 0) return;
  // ShowBox takes its caption from here, so later INFO and WARN boxes show the new title.
  Engine.ScriptTitle = text;
  Engine.ApplicationTitle = text;
}

void CmdParse() {
  const std::string names = RequiredParameter();
  const std::string text = NextParameter();
  if (Engine.ErrorCode == 0) SplitFields(text, names, Engine.Settings.FieldSeparator);
}

void CmdShift() {
  // Must run upwards: each variable is filled from the next before that one is overwritten.
  // Variable 0 is not shifted, and 9 is cleared because nothing follows it.
  for (int i = 1; i < 9; ++i) Engine.Variables[i] = std::move(Engine.Variables[i + 1]);
  Engine.Variables[9].clear();
}

void CmdRandom() {
  const int seed = StrToIntCode(NextParameter());
  if (Engine.ErrorCode != 0) return;
  if (seed < -32766) {
    ScriptError(14);
    return;
  }
  // Negative seeds down to -32766 wrap to large unsigned values: -1 becomes 4294967295.
  Engine.Random.Seed = static_cast<uint32_t>(seed);
}
