// EXITWIN, FONT and BEEP: the commands that reach the user's session (the login manager over the
// system bus, the display's fonts and its bell).
#include <QApplication>
#include <QDBusConnection>
#include <QDBusInterface>
#include <QDBusReply>
#include <QFontDatabase>

#include <unistd.h>

#include <map>

#include "script/Commands.h"
#include "script/ExitWindows.h"
#include "script/Keywords.h"
#include "script/Parameters.h"
#include "script/ScriptApp.h"
#include "script/ScriptEngine.h"
#include "script/ScriptUtils.h"
#include "script/ScriptWindows.h"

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
