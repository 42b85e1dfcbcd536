#include "script/ScriptApp.h"

#include <QCoreApplication>

#include <cstdio>

#include "script/GuiModule.h"
#include "script/ScriptEngine.h"

namespace {

// Windows-1252 codes 0x80-0x9F; the five unassigned codes keep their C1 control value.
const char16_t kHighControls[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// The button that answers a box that cannot be shown: the first of its type.
int FirstButtonOfType(int type) {
  static constexpr int kFirst[7] = {kIdOk, kIdOk, kIdAbort, kIdYes, kIdYes, kIdRetry, kIdCancel};
  const int buttons = type & 0xF;
  return buttons < 7 ? kFirst[buttons] : kIdOk;
}

}  // namespace

bool WindowsPossible() {
  const QCoreApplication* app = QCoreApplication::instance();
  return DisplayConfigured() || (app && app->inherits("QApplication"));
}

QCoreApplication* EnsureEventLoop() {
  if (QCoreApplication* core = QCoreApplication::instance()) return core;
  // Where windows can be shown, the application object must be a GUI one from the start: it
  // cannot be replaced once made.
  if (DisplayConfigured())
    if (const TGuiEntries* gui = GuiModule())
      if (QCoreApplication* app = gui->EnsureApplication()) return app;
  static int argc = 1;
  static char name[] = "Tavish";
  static char* argv[] = {name, nullptr};
  return new QCoreApplication(argc, argv);
}

QWidget* ScriptOwnerWindow() {
  return DialogExists() ? Engine.Dialogs->CurrentWindow() : nullptr;
}

int ScriptMessageBox(const std::string& caption, const std::string& text, int type) {
  if (Engine.MessageBoxHandler) return Engine.MessageBoxHandler(caption, text, type);
  if (WindowsPossible())
    if (const TGuiEntries* gui = GuiModule())
      if (const int code = gui->ShowMessageBox(caption, text, type)) return code;
  // Nowhere to show it: the text goes to stderr and the first button answers.
  std::fprintf(stderr, "%s: %s\n", caption.c_str(), text.c_str());
  return FirstButtonOfType(type);
}

QString AnsiToQString(const std::string& text) {
  QString out;
  out.reserve(static_cast<qsizetype>(text.size()));
  for (char ch : text) {
    const unsigned char c = static_cast<unsigned char>(ch);
    out.append(QChar(c >= 0x80 && c < 0xA0 ? kHighControls[c - 0x80] : char16_t(c)));
  }
  return out;
}

std::string QStringToAnsi(const QString& text) {
  std::string out;
  out.reserve(static_cast<size_t>(text.size()));
  for (QChar q : text) {
    const char16_t u = q.unicode();
    if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) {
      out.push_back(static_cast<char>(u));
      continue;
    }
    char mapped = '?';
    for (int i = 0; i < 32; ++i)
      if (kHighControls[i] == u) mapped = static_cast<char>(0x80 + i);
    out.push_back(mapped);
  }
  return out;
}
