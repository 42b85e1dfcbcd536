#pragma once
// Everything that needs Qt Gui or Widgets (dialogs, message boxes, the common dialogs and forms,
// the clipboard, printing, the windows of other programs, the desktop commands) lives in a
// module of its own, libTavishGui.so, opened with dlopen the first time a script needs it. The
// runtime itself then loads Qt Core only, and a script that never shows a window starts in a
// fraction of the time.
//
// The two sides meet through two tables of plain function pointers: the module hands the runtime
// its entry points (TGuiEntries), and the runtime hands the module the routines of its own that
// the windows call (TGuiImports). The runtime exports nothing but RunScript, so the module cannot
// link against it: it calls the runtime through the imports only, and is linked with
// --no-undefined so that a routine missing from the table is a link error, not a second copy.
//
// Tests, benchmarks and fuzz targets link both sides into one program (the target tavish_core);
// the runtime then finds the entry table without dlopen.
#include <string>
#include <vector>

#include "script/AtomicFile.h"
#include "script/DateTimeRoutines.h"
#include "script/FunctionSupport.h"
#include "script/Keywords.h"
#include "script/Parameters.h"
#include "script/ScriptApp.h"
#include "script/ScriptColors.h"
#include "script/ScriptEngine.h"
#include "script/ScriptLists.h"
#include "script/ScriptRegistry.h"
#include "script/ScriptUtils.h"

class QCoreApplication;
class QMimeData;
class QString;
class QWidget;

// The primary screen: size in pixels and logical dots per inch.
struct TScreenMetrics {
  int Width = 0;
  int Height = 0;
  int PixelsPerInch = 96;
};

// What the module offers. The command and function tables reach the handlers of the module
// through GuiCommand and GuiFunction below.
struct TGuiEntries {
  // Command handlers.
  void (*CmdDialog)();
  void (*CmdWindow)();
  void (*CmdExitWin)();
  void (*CmdFont)();
  void (*CmdBeep)();

  // @-function handlers.
  std::string (*FnMsgbox)();
  std::string (*FnAsk)();
  std::string (*FnQuery)();
  std::string (*FnInput)();
  std::string (*FnColordlg)();
  std::string (*FnFontdlg)();
  std::string (*FnDirdlg)();
  std::string (*FnFiledlg)();
  std::string (*FnDdeitem)();
  std::string (*FnMousepos)();
  std::string (*FnMousedown)();
  std::string (*FnWinexists)();
  std::string (*FnWinpos)();
  std::string (*FnWinactive)();
  std::string (*FnWintext)();
  std::string (*FnWinclass)();
  std::string (*FnWindow)();
  std::string (*FnWinatpoint)();
  std::string (*FnSendmsg)();

  // The GUI application object, created when none exists (see EnsureApplication).
  QCoreApplication* (*EnsureApplication)();
  // Shows a message box (ScriptMessageBox without the test handler); 0 when no box can be shown.
  int (*ShowMessageBox)(const std::string& caption, const std::string& text, int type);
  // The primary screen; false when no window system can be reached.
  bool (*ScreenMetrics)(TScreenMetrics& metrics);
  // LIST WINLIST and LIST PRINT.
  void (*ListWindows)(TListRef& list, const std::string& letters);
  bool (*PrintLines)(const std::vector<std::string>& lines, const std::string& fontName, int size);
  // The system clipboard; each is false when there is none (no display).
  bool (*ClipboardClear)();
  bool (*ClipboardSetData)(QMimeData* data);  // takes the data
  bool (*ClipboardText)(QString& text);
  bool (*ClipboardHasFormat)(const QString& format);
};

// What the module uses of the runtime: its one engine and date settings, and the routines the
// windows call. Each member is named after the routine it points to.
struct TGuiImports {
  TScriptEngine* RunEngine;
  TDateTimeFormats* RunDateTimeFormats;

  // Parameters and arguments of the line being run.
  decltype(&::NextParameter) NextParameter;
  decltype(&::RequiredParameter) RequiredParameter;
  decltype(&::NextArgument) NextArgument;
  decltype(&::ArgumentOrDefault) ArgumentOrDefault;
  decltype(&::IntegerArgument) IntegerArgument;
  decltype(&::IntegerArgumentOrDefault) IntegerArgumentOrDefault;

  // Texts and numbers.
  decltype(&::UpperCase) UpperCase;
  decltype(&::SameText) SameText;
  decltype(&::TrimText) TrimText;
  decltype(&::ParseWholeNumber) ParseWholeNumber;
  decltype(&::StrToIntCode) StrToIntCode;
  decltype(&::ParamToIntDef) ParamToIntDef;
  decltype(&::IntToVarText) IntToVarText;
  decltype(&::FloatToText) FloatToText;
  decltype(&::TextToFloat) TextToFloat;
  decltype(&::FindKeyword) FindKeyword;
  decltype(&::ScriptTextBuffer) ScriptTextBuffer;
  void (*FieldListAddText)(TFieldList& fields, const std::string& field);
  void (*FieldListAddNumber)(TFieldList& fields, long long number);
  decltype(&::ColorFromName) ColorFromName;
  decltype(&::ColorName) ColorName;
  decltype(&::AnsiToQString) AnsiToQString;
  decltype(&::QStringToAnsi) QStringToAnsi;

  // Dates and times.
  decltype(&::NowDateTime) NowDateTime;
  decltype(&::ParseDate) ParseDate;
  decltype(&::DateTimeToText) DateTimeToText;
  decltype(&::DateToText) DateToText;
  decltype(&::TimeToText) TimeToText;

  // Lists.
  void (*ListSetIndex)(TListRef& list, int index);
  void (*ListSetItems)(TListRef& list, std::vector<std::string> items);
  decltype(&::SortItems) SortItems;

  // Files and the registry.
  decltype(&::ExpandScriptFileName) ExpandScriptFileName;
  decltype(&::WriteFileAtomically) WriteFileAtomically;
  decltype(&::RegistryReadValue) RegistryReadValue;
  decltype(&::RegistryWriteValue) RegistryWriteValue;

  // Messages, events and the run.
  decltype(&::ProcessMessages) ProcessMessages;
  decltype(&::Delay) Delay;
  decltype(&::DialogExists) DialogExists;
  decltype(&::PostScriptEvent) PostScriptEvent;
  decltype(&::AnnouncePendingEvent) AnnouncePendingEvent;
  decltype(&::AnnounceReceivedEvent) AnnounceReceivedEvent;
  void (*MarkScriptWait)(bool on);
  decltype(&::ScriptMessageBox) ScriptMessageBox;
  decltype(&::ScriptOwnerWindow) ScriptOwnerWindow;
  decltype(&::EnsureEventLoop) EnsureEventLoop;
};

// The module's one export, TavishGuiOpen: it keeps the imports and returns its entries.
using TGuiOpenProc = const TGuiEntries* (*)(const TGuiImports* imports);
#define TAVISH_GUI_OPEN "TavishGuiOpen"

// The imports the module was opened with (the module's side).
extern const TGuiImports* RuntimeImports;

// The module's side of SYSINFO's screen measures (FunctionsScreen.cpp).
bool PrimaryScreenMetrics(TScreenMetrics& metrics);

// The module's entries, the module opened on the first call: beside the library (or program)
// holding the runtime, else where the build put it. Null when it cannot be loaded (one line on
// stderr says why).
const TGuiEntries* GuiModule();

// Clears the OK flag: what a command or function of the module does when the module is missing.
void GuiMissing();

// The handler of a command or function that lives in the module, for the tables. Without the
// module the command or function fails through the OK flag.
template <void (*TGuiEntries::*Entry)()>
void GuiCommand() {
  if (const TGuiEntries* gui = GuiModule())
    (gui->*Entry)();
  else
    GuiMissing();
}

template <std::string (*TGuiEntries::*Entry)()>
std::string GuiFunction() {
  if (const TGuiEntries* gui = GuiModule()) return (gui->*Entry)();
  GuiMissing();
  return {};
}
