// LINK, and the commands whose services exist only on the platform the scripts were written for
// (DDE, WINHELP, TASKBAR): those read and check their parameters as usual and then fail through
// the OK flag. EXITWIN, FONT and BEEP, which reach the user's session, are in CommandsSession.cpp.
#include <QFileInfo>

#include "script/AtomicFile.h"
#include "script/Commands.h"
#include "script/Keywords.h"
#include "script/Parameters.h"
#include "script/ScriptApp.h"
#include "script/ScriptEngine.h"
#include "script/ScriptUtils.h"
#include "script/ShellLink.h"

namespace {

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
