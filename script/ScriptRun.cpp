#include "script/ScriptRun.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>

#include "script/DateTimeRoutines.h"
#include "script/Extensions.h"
#include "script/Interpreter.h"
#include "script/ScriptApp.h"
#include "script/ScriptEngine.h"
#include "script/ScriptLoader.h"
#include "script/ScriptUtils.h"
#include "script/Variables.h"

namespace {

// The host program's file name (%0) and its folder.
void ReadHostFileName() {
  std::string path(4096, '\0');
  const ssize_t n = readlink("/proc/self/exe", path.data(), path.size());
  path.resize(n > 0 ? static_cast<size_t>(n) : 0);
  Engine.HostFileName = path;
  const size_t slash = path.rfind('/');
  Engine.HostFolder = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string HostBaseName() {
  const size_t slash = Engine.HostFileName.rfind('/');
  return slash == std::string::npos ? Engine.HostFileName : Engine.HostFileName.substr(slash + 1);
}

// Runs the decoded lines from start to end: reset, loop, error box, release.
void RunLines(const char* Params) {
  struct TEndGuard {
    ~TEndGuard() { EndScript(); }
  } guard;
  SetScriptThread();
  ReadHostFileName();
  StartScript(Params ? Params : "", 2);
  BuildLabelIndex();
  InterpretScript();
  if (Engine.ErrorCode > 0)
    ScriptMessageBox(Engine.ApplicationTitle,
                     RunTimeErrorText(Engine.ErrorCode, Engine.CurrentLine), 48);
}

}  // namespace

std::string RunTimeErrorText(int Code, int Line) {
  char text[64];
  std::snprintf(text, sizeof text, "Run time error %3d\rat line %3d", Code, Line);
  return text;
}

extern "C" void RunScript(const char* Params, const char* Script) {
  // Nothing may unwind into the host.
  try {
    RunCompiledScript(Params, Script);
  } catch (...) {
  }
}

void RunCompiledScript(const char* Params, const char* Script) {
  if (!Script || !*Script) return;
  Engine.ApplicationTitle = "Ravelin";
  std::vector<std::string> lines = SplitScriptText(Script);
  DecodeScript(lines);
  Engine.Lines = std::move(lines);
  RunLines(Params);
}

void RunPlainScript(const char* Params, std::vector<std::string> Lines) {
  Engine.ApplicationTitle = "Ravelin";
  Engine.Lines = std::move(Lines);
  RunLines(Params);
}

void StartScript(const char* Params, int FirstName) {
  Engine.ReleaseHoldings();
  Engine.ResetRunState();
  Engine.ScriptTitle = Engine.ApplicationTitle;

  static const std::string kNames = ";;%1;%2;%3;%4;%5;%6;%7;%8;%9";
  const size_t from = static_cast<size_t>(std::max(FirstName, 1)) - 1;
  SplitFields(Params ? Params : "", from < kNames.size() ? kNames.substr(from) : "", ' ');
  // A parameter word too large for the variable store is left out; the run starts all the same.
  Engine.ErrorCode = 0;

  TScriptSettings& s = Engine.Settings;
  InitDateTimeFormats();
  const std::string base = HostBaseName();
  s.DefaultIniFile = ExpandScriptFileName("RV16.INI");
  s.IniSectionPrefix = "Program\\" + base.substr(0, base.find('.'));
  // The host's name without its extension (a Linux program often has none).
  const size_t dot = base.rfind('.');
  s.RegistryKey = "Software\\Gorvath\\Pell\\4.0\\UserScripts\\" +
                  (dot == std::string::npos || dot == 0 ? base : base.substr(0, dot)) + "\\";
}

void EndScript() {
  Engine.StopFlag = true;
  if (Engine.Dialogs && Engine.Dialogs->Exists()) Engine.Dialogs->CloseAll();
  Engine.ReleaseHoldings();
  Engine.Lines.clear();
  Engine.Labels.clear();
}
