// RUN, RUNH, RUNM, RUNZ, SHELL and WAIT, with @RETCODE. Programs are started with their
// arguments as a list: no shell ever sees the parameter text.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include "script/Commands.h"
#include "script/FunctionSupport.h"
#include "script/Functions.h"
#include "script/Parameters.h"
#include "script/RunProgram.h"
#include "script/ScriptApp.h"
#include "script/ScriptEngine.h"
#include "script/ScriptUtils.h"

namespace {

// The exit code of the last program run, for @RETCODE.
int LastExitCode = 0;

// The nice value of a priority class.
int NiceOf(int priorityClass) {
  switch (priorityClass) {
    case 64:
      return 19;
    case 128:
      return -10;
    case 256:
      return -20;
    default:
      return 0;
  }
}

bool IsExecutableFile(const QString& path) {
  const QFileInfo info(path);
  return info.isFile() && info.isExecutable();
}

// What starts a file with a verb: the program itself when the file is one (found by its path or
// in the search path), else the desktop's opener for a document, a folder or an address opened
// or explored. Empty when nothing can start it.
QStringList Launcher(const std::string& verbWord, const std::string& fileName) {
  const QString file = AnsiToQString(fileName);
  const std::string verb = UpperCase(verbWord);
  if (verb.empty() || verb == "OPEN") {
    if (file.contains(u'/') ? IsExecutableFile(file) : false) return {file};
    if (!file.contains(u'/')) {
      const QString found = QStandardPaths::findExecutable(file);
      if (!found.isEmpty()) return {found};
    }
  }
  if (verb.empty() || verb == "OPEN" || verb == "EXPLORE") {
    const bool address = file.contains(QStringLiteral("://"));
    const QString opener = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    if (!opener.isEmpty() && (address || QFileInfo::exists(file))) return {opener, file};
  }
  return {};
}

}  // namespace

int RunAndWait(const std::string& verb, const std::string& file, const std::string& parameters,
               int priority, bool wait, const std::string& workFolder) {
  QStringList command = Launcher(verb, file);
  if (command.isEmpty()) return -1;
  const QString program = command.takeFirst();
  if (command.isEmpty()) command = QProcess::splitCommand(AnsiToQString(parameters));
  const QString folder = AnsiToQString(workFolder);
  const int nice = NiceOf(priority);
  if (!wait) {
    qint64 pid = 0;
    if (!QProcess::startDetached(program, command, folder, &pid)) return -1;
    if (nice != 0) setpriority(PRIO_PROCESS, static_cast<id_t>(pid), nice);
    return 0;
  }
  QProcess process;
  process.setProgram(program);
  process.setArguments(command);
  if (!folder.isEmpty()) process.setWorkingDirectory(folder);
  process.setProcessChannelMode(QProcess::ForwardedChannels);
  process.setInputChannelMode(QProcess::ForwardedInputChannel);
  // The priority is the new process's own from its first instruction on.
  if (nice != 0) process.setChildProcessModifier([nice] { setpriority(PRIO_PROCESS, 0, nice); });
  process.start();
  if (!process.waitForStarted(-1)) return -1;
  // Waits in slices, letting the windows of the run go on meanwhile.
  while (!process.waitForFinished(100)) {
    if (process.state() == QProcess::NotRunning) break;
    ProcessMessages();
  }
  return process.exitCode();
}

void SplitCommandLine(const std::string& line, std::string& program, std::string& parameters) {
  program.clear();
  size_t i = 0;
  while (i < line.size() && line[i] != ' ') {
    if (line[i] == '"') {
      const size_t close = line.find('"', i + 1);
      if (close == std::string::npos) {
        program += line.substr(i + 1);
        i = line.size();
        break;
      }
      program += line.substr(i + 1, close - i - 1);
      i = close + 1;
    } else {
      program += line[i++];
    }
  }
  while (i < line.size() && line[i] == ' ') ++i;
  parameters = line.substr(i);
}

namespace {

void RunCommand() {
  const std::string line = RequiredParameter();
  const bool wait = UpperCase(NextParameter()) == "WAIT";
  const int priority = PriorityClass(UpperCase(NextParameter()));
  if (Engine.ErrorCode != 0) return;
  std::string program, parameters;
  SplitCommandLine(line, program, parameters);
  LastExitCode = RunAndWait("open", program, parameters, priority, wait, "");
  Engine.OkFlag = LastExitCode != -1;
}

}  // namespace

// The show states of RUN (normal), RUNH (hidden), RUNM (maximised) and RUNZ (minimised) are asked
// of the program's windows by their own toolkits here; all four start the program alike.
void CmdRun() {
  RunCommand();
}
void CmdRunH() {
  RunCommand();
}
void CmdRunM() {
  RunCommand();
}
void CmdRunZ() {
  RunCommand();
}

void CmdShell() {
  const std::string verb = NextParameter();
  const std::string file = RequiredParameter();
  const std::string parameters = NextParameter();
  const std::string folder = NextParameter();
  const bool wait = UpperCase(NextParameter()) == "WAIT";
  const int priority = PriorityClass(UpperCase(NextParameter()));
  if (Engine.ErrorCode != 0) return;
  LastExitCode = RunAndWait(verb, file, parameters, priority, wait, folder);
  Engine.OkFlag = LastExitCode != -1;
}

std::string FnRetcode() {
  return IntToVarText(LastExitCode);
}

void CmdWait() {
  using Clock = std::chrono::steady_clock;
  bool forEvent = false;
  bool anyParameter = false;
  std::optional<Clock::time_point> deadline;
  while (Engine.Pos < Engine.Line.size() || !anyParameter) {
    const std::string word = anyParameter ? NextParameter() : ParameterOrDefault("1");
    anyParameter = true;
    if (Engine.ErrorCode != 0) return;
    if (word.empty()) continue;
    if (SameText(word, "EVENT")) {
      forEvent = true;
      continue;
    }
    const auto seconds = TextToFloat(word);
    if (!seconds) {
      ScriptError(14);
      return;
    }
    // At most a year: a longer wait is the same for the script, and the clock cannot overflow.
    const double s = std::clamp(*seconds, 0.0, 366.0 * 86400.0);
    const Clock::time_point end =
        Clock::now() + std::chrono::microseconds(static_cast<long long>(s * 1e6));
    if (!deadline || end < *deadline) deadline = end;
  }
  const TScriptWaitMark mark;
  while (true) {
    auto sleep = std::chrono::milliseconds(std::max(Engine.Settings.SleepTime, 0));
    if (deadline)
      sleep = std::min(sleep, std::chrono::duration_cast<std::chrono::milliseconds>(
                                  std::max(*deadline - Clock::now(), Clock::duration::zero())));
    std::this_thread::sleep_for(sleep);
    ProcessMessages();
    if (forEvent && !Engine.PendingEvent.empty()) return;
    if (deadline && Clock::now() >= *deadline) break;
  }
  if (forEvent) PostScriptEvent("TIMER", 0);
}
