#pragma once
// Where the runtime meets the window system: the application object, the owner of boxes and
// forms, message boxes, and the conversion of the script's 8-bit texts for display.
// EnsureApplication, ShowMessageBox and DisplayColor belong to the window module (ScriptAppGui.cpp,
// see GuiModule.h); the rest is the runtime's.
#include <QString>

#include <cstdint>
#include <cstdlib>
#include <string>

class QApplication;
class QColor;
class QWidget;

// True when the environment names a display (or a Qt platform) to show windows on.
inline bool DisplayConfigured() {
  for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"}) {
    const char* value = std::getenv(name);
    if (value && *value) return true;
  }
  return false;
}

// True when a window could be shown: a display is configured, or the host runs a GUI
// application object of its own. Where it is false the window module is not even opened.
bool WindowsPossible();

// The application object of the calling thread: the host's when it has one, else one created
// now (kept for the rest of the process). Null when windows cannot be shown: the host has a
// non-GUI application object, no display is configured, or the one configured cannot be reached
// (tried once, before the application object is made; stderr then says why, once). A GUI
// application object must exist before any widget, and the first one made stays: so
// EnsureEventLoop too makes a GUI one where a display is configured, and a script that starts a
// timer before its first dialog still gets windows.
QApplication* EnsureApplication();

// An application object that runs timers: EnsureApplication's, or, where windows cannot be
// shown, a core application made for the rest of the process.
class QCoreApplication* EnsureEventLoop();

// The current dialog's window when a dialog exists, else null (the application).
QWidget* ScriptOwnerWindow();

// Button codes a message box returns.
enum : int {
  kIdOk = 1,
  kIdCancel = 2,
  kIdAbort = 3,
  kIdRetry = 4,
  kIdIgnore = 5,
  kIdYes = 6,
  kIdNo = 7,
  kIdTryAgain = 10,
  kIdContinue = 11,
};

// A modal message box owned by ScriptOwnerWindow. Type is the box type: buttons in bits 0-3
// (0 OK, 1 OK/Cancel, 2 Abort/Retry/Ignore, 3 Yes/No/Cancel, 4 Yes/No, 5 Retry/Cancel,
// 6 Cancel/Try Again/Continue), icon in bits 4-7 (16 stop, 32 question, 48 exclamation,
// 64 information), default button in bits 8-11. Returns the code of the button pressed.
//
// For hosts that drive the box (ravelin-run --robot), the box carries the property
// "ravelinType" (the type) and each button "ravelinCode" (its code) and "ravelinOrder" (0 for
// the first button).
int ScriptMessageBox(const std::string& caption, const std::string& text, int type);
// The box itself, in the window module; 0 when no box can be shown.
int ShowMessageBox(const std::string& caption, const std::string& text, int type);

// The colour of a script colour value (red in the low byte) on this display; system colours
// come from the application's palette.
QColor DisplayColor(uint32_t color);

// The script's 8-bit texts (Windows-1252) to and from Unicode.
QString AnsiToQString(const std::string& text);
std::string QStringToAnsi(const QString& text);
