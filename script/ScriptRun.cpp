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

// The error box of a run that ended with an error.
void ShowErrorBox() {
  ScriptMessageBox(Engine.ApplicationTitle, RunTimeErrorText(Engine.ErrorCode, Engine.CurrentLine),
                   48);
}

// A fault (memory running out) before the interpreter loop runs a line is error 14, as a fault
// inside a command is: the run ends with its error box instead of ending unseen.
void FaultBeforeTheLoop() {
  Engine.ErrorCode = 14;
  Engine.CurrentLine = 0;
}

// Runs the decoded lines from start to end: reset, loop, error box, release.
void RunLines(const char* params) {
  struct TEndGuard {
    ~TEndGuard() { EndScript(); }
  } guard;
  try {
    SetScriptThread();
    ReadHostFileName();
    StartScript(params ? params : "", 2);
    BuildLabelIndex();
  } catch (...) {
    FaultBeforeTheLoop();
  }
  if (Engine.ErrorCode == 0) InterpretScript();
  if (Engine.ErrorCode > 0) ShowErrorBox();
}

}  // namespace

std::string RunTimeErrorText(int code, int line) {
  char text[64];
  std::snprintf(text, sizeof text, "Run time error %3d\rat line %3d", code, line);
  return text;
}

extern "C" void RunScript(const char* params, const char* script) {
  // Nothing may unwind into the host.
  try {
    RunCompiledScript(params, script);
  } catch (...) {
  }
}

void RunCompiledScript(const char* params, const char* script) {
  if (!script || !*script) return;
  Engine.ApplicationTitle = "Ravelin";
  try {
    std::vector<std::string> lines = SplitScriptText(script);
    DecodeScript(lines);
    Engine.Lines = std::move(lines);
  } catch (...) {
    Engine.Lines.clear();
    FaultBeforeTheLoop();
    ShowErrorBox();
    return;
  }
  RunLines(params);
}

void RunPlainScript(const char* params, std::vector<std::string> lines) {
  Engine.ApplicationTitle = "Ravelin";
  Engine.Lines = std::move(lines);
  RunLines(params);
}

void StartScript(const char* params, int firstName) {
  Engine.ReleaseHoldings();
  Engine.ResetRunState();
  Engine.ScriptTitle = Engine.ApplicationTitle;

  static const std::string kNames = ";;%1;%2;%3;%4;%5;%6;%7;%8;%9";
  const size_t from = static_cast<size_t>(std::max(firstName, 1)) - 1;
  SplitFields(params ? params : "", from < kNames.size() ? kNames.substr(from) : "", ' ');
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
