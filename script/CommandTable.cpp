// The command words. The four packed keyword strings are searched by the first character of the
// word; an entry without a handler is a command not available in this build, and its word is
// answered like an unknown one (error 1, then the extension commands). The commands that need
// windows are reached through the window module (GuiCommand).
#include "script/Commands.h"
#include "script/GuiModule.h"
#include "script/Keywords.h"
#include "script/ScriptEngine.h"

namespace {

constexpr unsigned X = kExternalEffect;

const TCommandEntry kGroupD[] = {
    {"DIALOG", 1, GuiCommand<&TGuiEntries::CmdDialog>, X},
    {"ELSE", 7, CmdElse, 0},
    {"END", 10, CmdEnd, 0},
    {"DDE", 12, CmdDde, X},
    {"EXIT", 14, CmdExit, 0},
    {"CLIPBOARD", 18, CmdClipboard, X},
    {"DIRECTORY", 26, CmdDirectory, X},
    {"EXITWIN", 35, GuiCommand<&TGuiEntries::CmdExitWin>, X},
    {"EXTERNAL", 42, CmdExternal, X},
    {"BEEP", 50, GuiCommand<&TGuiEntries::CmdBeep>, X},
    {"ELSIF", 54, CmdElsif, 0},
    {"BINFILE", 59, CmdBinFile, X},
};

const TCommandEntry kGroupG[] = {
    {"GOSUB", 1, CmdGosub, 0},
    {"GOTO", 6, CmdGoto, 0},
    {"IF", 10, CmdIf, 0},
    {"INFO", 12, CmdInfo, 0},
    {"INIFILE", 16, CmdIniFile, X},
    {"FILE", 19, CmdFile, X},
    {"LIST", 23, CmdList, X},
    {"LINK", 27, CmdLink, X},
    {"FONT", 31, GuiCommand<&TGuiEntries::CmdFont>, X},
};

const TCommandEntry kGroupR[] = {
    {"REGISTRY", 1, CmdRegistry, X}, {"REM", 9, CmdRem, 0},        {"REPEAT", 12, CmdRepeat, 0},
    {"RUN", 18, CmdRun, X},          {"RUNH", 21, CmdRunH, X},     {"RUNM", 25, CmdRunM, X},
    {"RUNZ", 29, CmdRunZ, X},        {"PLAY", 33, CmdPlay, X},     {"OPTION", 37, CmdOption, 0},
    {"PARSE", 43, CmdParse, 0},      {"RANDOM", 48, CmdRandom, 0},
};

const TCommandEntry kGroupS[] = {
    {"SHIFT", 1, CmdShift, 0},
    {"TITLE", 5, CmdTitle, 0},
    {"UNTIL", 10, CmdUntil, 0},
    {"WAIT", 15, CmdWait, X},
    {"WINDOW", 19, GuiCommand<&TGuiEntries::CmdWindow>, X},
    {"WARN", 24, CmdWarn, 0},
    {"SHELL", 28, CmdShell, X},
    {"STOP", 33, CmdStop, 0},
    {"WINHELP", 37, CmdWinHelp, X},
    {"WHILE", 44, CmdWhile, 0},
    {"WEND", 49, CmdWend, 0},
    {"TIMER", 53, CmdTimer, X},
    {"TASKBAR", 58, CmdTaskbar, X},
};

template <size_t N>
constexpr TKeywordGroup<TCommandEntry> Group(const char* keywords, const TCommandEntry (&e)[N]) {
  return {keywords, e, N};
}

}  // namespace

const TKeywordGroup<TCommandEntry> CommandGroups[4] = {
    Group("DIALOGELSENDDEXITCLIPBOARDIRECTORYEXITWINEXTERNALBEEPELSIFBINFILE", kGroupD),
    Group("GOSUBGOTOIFINFOINIFILELISTLINKFONT", kGroupG),
    Group("REGISTRYREMREPEATRUNRUNHRUNMRUNZPLAYOPTIONPARSERANDOM", kGroupR),
    Group("SHIFTITLEUNTILWAITWINDOWARNSHELLSTOPWINHELPWHILEWENDTIMERTASKBAR", kGroupS),
};
