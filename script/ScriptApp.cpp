#include "script/ScriptApp.h"

#include "script/PellBtn.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "script/ScriptColors.h"
#include "script/ScriptEngine.h"

namespace {

// Windows-1252 codes 0x80-0x9F; the five unassigned codes keep their C1 control value.
const char16_t kHighControls[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

bool DisplayConfigured() {
  for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"}) {
    const char* value = std::getenv(name);
    if (value && *value) return true;
  }
  return false;
}

struct TButtonKind {
  int Code;
  const char* Text;
  QMessageBox::ButtonRole Role;
};

const TButtonKind kOk{kIdOk, "OK", QMessageBox::AcceptRole};
const TButtonKind kCancel{kIdCancel, "Cancel", QMessageBox::RejectRole};
const TButtonKind kAbort{kIdAbort, "Abort", QMessageBox::RejectRole};
const TButtonKind kRetry{kIdRetry, "Retry", QMessageBox::AcceptRole};
const TButtonKind kIgnore{kIdIgnore, "Ignore", QMessageBox::AcceptRole};
const TButtonKind kYes{kIdYes, "Yes", QMessageBox::YesRole};
const TButtonKind kNo{kIdNo, "No", QMessageBox::NoRole};
const TButtonKind kTryAgain{kIdTryAgain, "Try Again", QMessageBox::AcceptRole};
const TButtonKind kContinue{kIdContinue, "Continue", QMessageBox::AcceptRole};

std::vector<TButtonKind> ButtonsOfType(int type) {
  switch (type & 0xF) {
    case 1:
      return {kOk, kCancel};
    case 2:
      return {kAbort, kRetry, kIgnore};
    case 3:
      return {kYes, kNo, kCancel};
    case 4:
      return {kYes, kNo};
    case 5:
      return {kRetry, kCancel};
    case 6:
      return {kCancel, kTryAgain, kContinue};
    default:
      return {kOk};
  }
}

QMessageBox::Icon IconOfType(int type) {
  switch (type & 0xF0) {
    case 0x10:
      return QMessageBox::Critical;
    case 0x20:
      return QMessageBox::Question;
    case 0x30:
      return QMessageBox::Warning;
    case 0x40:
      return QMessageBox::Information;
    default:
      return QMessageBox::NoIcon;
  }
}

// Line ends of the script's texts (CR LF, or a lone CR) as the widgets want them.
QString DisplayText(const std::string& text) {
  QString out = AnsiToQString(text);
  out.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  out.replace(QChar(u'\r'), QChar(u'\n'));
  return out;
}

}  // namespace

QApplication* EnsureApplication() {
  if (QCoreApplication* core = QCoreApplication::instance()) {
    QApplication* app = qobject_cast<QApplication*>(core);
    if (app) InstallHintWindow();
    return app;
  }
  if (!DisplayConfigured()) return nullptr;
  static int argc = 1;
  static char name[] = "Tavish";
  static char* argv[] = {name, nullptr};
  // Never destroyed: the library is not unloaded (it is linked with -z nodelete), and a host
  // that calls again finds the same application object.
  auto* app = new QApplication(argc, argv);
  InstallHintWindow();
  return app;
}

QCoreApplication* EnsureEventLoop() {
  if (QCoreApplication* core = QCoreApplication::instance()) return core;
  if (QApplication* app = EnsureApplication()) return app;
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
  const std::vector<TButtonKind> kinds = ButtonsOfType(type);
  if (!EnsureApplication()) {
    // Nowhere to show it: the text goes to stderr and the first button answers.
    std::fprintf(stderr, "%s: %s\n", caption.c_str(), text.c_str());
    return kinds.front().Code;
  }
  QMessageBox box(IconOfType(type), DisplayText(caption), DisplayText(text), QMessageBox::NoButton,
                  ScriptOwnerWindow());
  box.setTextFormat(Qt::PlainText);
  box.setProperty("ravelinType", type);
  QAbstractButton* escape = nullptr;
  std::vector<QPushButton*> buttons;
  for (size_t i = 0; i < kinds.size(); ++i) {
    QPushButton* button = box.addButton(QString::fromLatin1(kinds[i].Text), kinds[i].Role);
    button->setProperty("ravelinCode", kinds[i].Code);
    button->setProperty("ravelinOrder", static_cast<int>(i));
    buttons.push_back(button);
    if (kinds[i].Code == kIdCancel) escape = button;
  }
  if (!escape && kinds.size() == 1) escape = buttons.front();
  if (escape) box.setEscapeButton(escape);
  const size_t defaultIndex = std::min<size_t>((type >> 8) & 0xF, kinds.size() - 1);
  box.setDefaultButton(buttons[defaultIndex]);
  box.exec();
  if (QAbstractButton* clicked = box.clickedButton()) {
    const QVariant code = clicked->property("ravelinCode");
    if (code.isValid()) return code.toInt();
  }
  return escape ? escape->property("ravelinCode").toInt() : kinds.front().Code;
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

QColor DisplayColor(uint32_t color) {
  if (!(color & kSystemColorBit)) return QColor(RedOf(color), GreenOf(color), BlueOf(color));
  // The system colours that have a role in the palette; the others are the window colour.
  static const struct {
    uint32_t Index;
    QPalette::ColorRole Role;
  } kRoles[] = {
      {5, QPalette::Base},       {7, QPalette::WindowText},       {8, QPalette::WindowText},
      {13, QPalette::Highlight}, {14, QPalette::HighlightedText}, {15, QPalette::Button},
      {18, QPalette::ButtonText}};
  const QPalette palette = QApplication::palette();
  for (const auto& r : kRoles)
    if (r.Index == (color & 0xFF)) return palette.color(r.Role);
  return palette.color(QPalette::Window);
}
