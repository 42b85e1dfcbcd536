// The window module's entry table and its one export.
#include <QApplication>
#include <QClipboard>
#include <QMimeData>

#include "script/Commands.h"
#include "script/Functions.h"
#include "script/GuiModule.h"

namespace {

// Qt's clipboard needs an application object, so one is ensured first; the result is null when
// there is none, and each caller checks for that.
QClipboard* SystemClipboard() {
  return EnsureApplication() ? QApplication::clipboard() : nullptr;
}

bool ClearClipboard() {
  QClipboard* clipboard = SystemClipboard();
  if (clipboard) clipboard->clear();
  return clipboard != nullptr;
}

// Takes ownership of the data either way: the clipboard keeps it on success, and it is deleted
// here on failure, so the caller must not delete it.
bool SetClipboardData(QMimeData* data) {
  QClipboard* clipboard = SystemClipboard();
  if (!clipboard) {
    delete data;
    return false;
  }
  clipboard->setMimeData(data);
  return true;
}

// On false the text is left as it was; true with an empty text means that the clipboard was
// reached but held no text.
bool ClipboardText(QString& text) {
  QClipboard* clipboard = SystemClipboard();
  if (clipboard) text = clipboard->text();
  return clipboard != nullptr;
}

bool ClipboardHasFormat(const QString& format) {
  QClipboard* clipboard = SystemClipboard();
  const QMimeData* data = clipboard ? clipboard->mimeData() : nullptr;
  return data && data->hasFormat(format);
}

// Gives the table a function that returns a plain QCoreApplication pointer.
QCoreApplication* GuiApplication() {
  return EnsureApplication();
}

// The designated initializers must stay in the order in which TGuiEntries declares its members.
// The table has static storage, so the pointer handed out by TavishGuiOpen stays good while the
// module is loaded.
const TGuiEntries kEntries = {
    .CmdDialog = CmdDialog,
    .CmdWindow = CmdWindow,
    .CmdExitWin = CmdExitWin,
    .CmdFont = CmdFont,
    .CmdBeep = CmdBeep,
    .FnMsgbox = FnMsgbox,
    .FnAsk = FnAsk,
    .FnQuery = FnQuery,
    .FnInput = FnInput,
    .FnColordlg = FnColordlg,
    .FnFontdlg = FnFontdlg,
    .FnDirdlg = FnDirdlg,
    .FnFiledlg = FnFiledlg,
    .FnDdeitem = FnDdeitem,
    .FnMousepos = FnMousepos,
    .FnMousedown = FnMousedown,
    .FnWinexists = FnWinexists,
    .FnWinpos = FnWinpos,
    .FnWinactive = FnWinactive,
    .FnWintext = FnWintext,
    .FnWinclass = FnWinclass,
    .FnWindow = FnWindow,
    .FnWinatpoint = FnWinatpoint,
    .FnSendmsg = FnSendmsg,
    .EnsureApplication = GuiApplication,
    .ShowMessageBox = ShowMessageBox,
    .ScreenMetrics = PrimaryScreenMetrics,
    .ListWindows = ListWindows,
    .PrintLines = PrintLines,
    .ClipboardClear = ClearClipboard,
    .ClipboardSetData = SetClipboardData,
    .ClipboardText = ClipboardText,
    .ClipboardHasFormat = ClipboardHasFormat,
};

}  // namespace

const TGuiImports* RuntimeImports = nullptr;

// C linkage keeps the exported name unmangled, so it can be looked up by that name. The imports
// are dereferenced at once and must not be null; only their address is kept, so they must outlive
// the module's use.
extern "C" __attribute__((visibility("default"))) const TGuiEntries* TavishGuiOpen(
    const TGuiImports* imports) {
  RuntimeImports = imports;
  RuntimeEngine = imports->RunEngine;
  RuntimeDateTimeFormats = imports->RunDateTimeFormats;
  return &kEntries;
}
