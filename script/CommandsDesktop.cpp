// LINK, EXITWIN, FONT and BEEP, and the commands whose services exist only on the platform the
// scripts were written for (DDE, WINHELP, TASKBAR): those read and check their parameters as
// usual and then fail through the OK flag.
#include <QApplication>
#include <QDBusConnection>
#include <QDBusInterface>
#include <QDBusReply>
#include <QFileInfo>
#include <QFontDatabase>

#include <unistd.h>

#include <map>

#include "script/AtomicFile.h"
#include "script/Commands.h"
#include "script/ExitWindows.h"
#include "script/Keywords.h"
#include "script/Parameters.h"
#include "script/ScriptApp.h"
#include "script/ScriptEngine.h"
#include "script/ScriptUtils.h"
#include "script/ScriptWindows.h"
#include "script/ShellLink.h"

namespace {

constexpr const char* kLogindService = "org.freedesktop.login1";
constexpr const char* kManager = "org.freedesktop.login1.Manager";
constexpr const char* kSession = "org.freedesktop.login1.Session";

bool CallLogind(const TLogindCall& call) {
  QDBusConnection bus = QDBusConnection::systemBus();
  if (!bus.isConnected()) return false;
  QDBusInterface manager(kLogindService, "/org/freedesktop/login1", kManager, bus);
  if (call.Interface == kManager) {
    // Not interactive: no authentication dialog is brought up for the request.
    const QDBusMessage reply = manager.call(QString::fromStdString(call.Method), false);
    return reply.type() == QDBusMessage::ReplyMessage;
  }
  const QDBusReply<QDBusObjectPath> session =
      manager.call("GetSessionByPID", static_cast<uint>(getpid()));
  if (!session.isValid()) return false;
  QDBusInterface own(kLogindService, session.value().path(), kSession, bus);
  return own.call(QString::fromStdString(call.Method)).type() == QDBusMessage::ReplyMessage;
}

// Fonts that FONT ADD registered, by file name, until FONT REMOVE.
std::map<std::string, int>& AddedFonts() {
  static std::map<std::string, int> fonts;
  return fonts;
}

// The flags of EXITWIN's word: bit 0 shut down, bit 1 reboot, bit 2 force, bit 3 power off.
struct TExitWindowsWord {
  const char* Word;
  int Flags;
};

constexpr TExitWindowsWord kExitWindowsRows[] = {
    {"SHUTDOWN", 1}, {"REBOOT", 2},   {"LOGOFF", 0},
    {"FORCE", 5},    {"POWEROFF", 9}, {"FORCEREBOOT", 6},
};
constexpr auto kExitWindowsWords =
    KeywordTable("SHUTDOWNREBOOTLOGOFFORCEPOWEROFFFORCEREBOOT", kExitWindowsRows);

// LINK's only sub-command, and TASKBAR's two.
constexpr TKeywordRow kLinkRows[] = {{"CREATE"}};
constexpr auto kLinkCommands = KeywordTable("CREATE", kLinkRows);
constexpr TKeywordRow kTaskbarRows[] = {{"HIDE"}, {"SHOW"}};
constexpr auto kTaskbarCommands = KeywordTable("HIDESHOW", kTaskbarRows);

// DDE: no DDE server answers here, so a LINK conversation never connects, and POKE and EXECUTE
// need a connected one. They read their parameters and fail; TERMINATE succeeds.
void DdeWithItemAndData() {
  RequiredParameter();
  RequiredParameter();
  if (Engine.ErrorCode == 0) Engine.OkFlag = false;
}

void DdeExecute() {
  RequiredParameter();
  if (Engine.ErrorCode == 0) Engine.OkFlag = false;
}

void DdeTerminate() {
  Engine.OkFlag = true;
}

using TDdeCommand = TSubCommand<>;

constexpr TDdeCommand kDdeRows[] = {
    {"LINK", DdeWithItemAndData},
    {"POKE", DdeWithItemAndData},
    {"EXECUTE", DdeExecute},
    {"TERMINATE", DdeTerminate},
};
constexpr auto kDdeCommands = KeywordTable("LINKPOKEXECUTERMINATE", kDdeRows);

}  // namespace

bool (*ExitWindowsHandler)(const TLogindCall& call) = CallLogind;

int ExitWindowsFlags(const std::string& word) {
  if (word.empty()) return 1;
  const TExitWindowsWord* row = kExitWindowsWords.Find(word);
  return row ? row->Flags : -1;
}

TLogindCall LogindCallFor(int flags) {
  if (flags & 2) return {kManager, "Reboot"};
  if (flags & (1 | 8)) return {kManager, "PowerOff"};
  return {kSession, "Terminate"};
}

void CmdExitWin() {
  const std::string word = NextParameter();
  if (Engine.ErrorCode != 0) return;
  const int flags = ExitWindowsFlags(word);
  if (flags < 0) {
    ScriptError(14);
    return;
  }
  Engine.OkFlag = ExitWindowsHandler(LogindCallFor(flags));
}

void CmdLink() {
  if (!ReadSubCommand(kLinkCommands)) return;
  TShellLink link;
  link.Target = RequiredParameter();
  const std::string folder = RequiredParameter();
  link.Name = RequiredParameter();
  link.Icon = NextParameter();
  link.WorkFolder = NextParameter();
  link.Arguments = NextParameter();
  ParamToIntDef(NextParameter(), 0);  // the hot key: desktop entries have none
  if (Engine.ErrorCode != 0) return;
  const QFileInfo target(AnsiToQString(link.Target));
  if (!target.exists()) {
    Engine.OkFlag = false;
    return;
  }
  link.Target = QStringToAnsi(target.absoluteFilePath());
  link.Program = target.isFile() && target.isExecutable();
  Engine.OkFlag =
      WriteFileAtomically(folder + "/" + link.Name + ".desktop", DesktopEntryText(link));
}

void CmdFont() {
  const std::string word = UpperCase(NextParameter());
  const std::string file = NextParameter();
  if (Engine.ErrorCode != 0) return;
  auto& fonts = AddedFonts();
  bool done = false;
  if (word == "ADD" && EnsureApplication()) {
    const int id = QFontDatabase::addApplicationFont(AnsiToQString(file));
    if (id >= 0) {
      if (const auto old = fonts.find(file); old != fonts.end())
        QFontDatabase::removeApplicationFont(old->second);
      fonts[file] = id;
      done = true;
    }
  } else if (word == "REMOVE" && EnsureApplication()) {
    if (const auto it = fonts.find(file); it != fonts.end()) {
      done = QFontDatabase::removeApplicationFont(it->second);
      fonts.erase(it);
    }
  }
  // The runtime's own windows see the change at once: no message needs to go round.
  if (!done) ScriptError(14);
}

void CmdBeep() {
  ParamToIntDef(NextParameter(), 0);  // the sound type: the display has one bell
  if (Engine.ErrorCode != 0 || RingBell()) return;
  if (QApplication* app = EnsureApplication()) app->beep();
}

void CmdDde() {
  if (!DialogExists()) {
    ScriptError(22);
    return;
  }
  if (const TDdeCommand* command = ReadSubCommand(kDdeCommands)) command->Run();
}

void CmdWinHelp() {
  RequiredParameter();
  NextParameter();  // the topic
  // No help viewer for these files exists here: the help file cannot be opened.
  if (Engine.ErrorCode == 0) Engine.OkFlag = false;
}

void CmdTaskbar() {
  if (!ReadSubCommand(kTaskbarCommands)) return;
  // The desktop's panels belong to the desktop: no task bar window to hide or show.
  Engine.OkFlag = false;
}
