// INIFILE and @INIREAD: the script's ini file. Until INIFILE OPEN names a file, the default file
// "RV16.INI" is used and every section is kept below the host program's own prefix.
#include "script/Commands.h"
#include "script/Functions.h"
#include "script/IniFile.h"
#include "script/Keywords.h"
#include "script/Parameters.h"
#include "script/ScriptEngine.h"
#include "script/ScriptUtils.h"

namespace {

const std::string& CurrentIniFile() {
  const TScriptSettings& s = Engine.Settings;
  return s.IniFile.empty() ? s.DefaultIniFile : s.IniFile;
}

std::string IniSection(const std::string& section) {
  const TScriptSettings& s = Engine.Settings;
  return s.IniFile.empty() ? s.IniSectionPrefix + "\\" + section : section;
}

void OpenIniFile() {
  const std::string name = RequiredParameter();
  if (Engine.ErrorCode == 0) Engine.Settings.IniFile = ExpandScriptFileName(name);
}

void WriteIniValue() {
  const std::string section = ParameterOrDefault("Default");
  const std::string key = RequiredParameter();
  const std::string value = NextParameter();
  if (Engine.ErrorCode == 0)
    Engine.OkFlag = WriteIniString(CurrentIniFile(), IniSection(section), key, value);
}

// Back to the default file with its prefixed sections.
void CloseIniFile() {
  Engine.Settings.IniFile.clear();
}

using TIniFileCommand = TSubCommand<>;

constexpr TIniFileCommand kIniFileRows[] = {
    {"OPEN", OpenIniFile},
    {"WRITE", WriteIniValue},
    {"CLOSE", CloseIniFile},
};
constexpr auto kIniFileCommands = KeywordTable("OPENWRITECLOSE", kIniFileRows);

}  // namespace

void CmdIniFile() {
  if (const TIniFileCommand* command = ReadSubCommand(kIniFileCommands)) command->Run();
}

std::string FnIniread() {
  const std::string section = ArgumentOrDefault("Default");
  const std::string key = NextArgument();
  const std::string fallback = NextArgument();
  if (key.empty()) {
    ScriptError(11);
    return {};
  }
  return ReadIniString(CurrentIniFile(), IniSection(section), key, fallback,
                       Engine.Settings.RegistryBuffer);
}
