// The window side of ScriptApp: the GUI application object, message boxes and display colours.
#include "script/ScriptApp.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

#include <cstdio>
#include <string>
#include <vector>

#include "script/DisplayProbe.h"
#include "script/PellBtn.h"
#include "script/ScriptColors.h"
#include "script/ScriptEngine.h"

namespace {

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
  // Qt ends the process when its platform cannot start, so the display is tried first, once:
  // where it cannot be reached the run goes on as where no display is configured.
  static const TDisplayProbe probe = ProbeDisplay();
  if (probe.Platform.empty()) {
    static bool told = false;
    if (!told)
      std::fprintf(stderr,
                   "Tavish: no window can be shown: %s; message boxes go to standard error, "
                   "answered with their first button\n",
                   probe.Why.c_str());
    told = true;
    return nullptr;
  }
  // Started on the platform that was reached (the one Qt would choose itself first).
  static char name[] = "Tavish";
  static char platformWord[] = "-platform";
  static std::string platform = probe.Platform;
  static char* argv[] = {name, platformWord, platform.data(), nullptr};
  static int argc = 3;
  // Never destroyed: the library is not unloaded (it is linked with -z nodelete), and a host
  // that calls again finds the same application object.
  auto* app = new QApplication(argc, argv);
  InstallHintWindow();
  return app;
}

int ShowMessageBox(const std::string& caption, const std::string& text, int type) {
  if (!EnsureApplication()) return 0;
  const std::vector<TButtonKind> kinds = ButtonsOfType(type);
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
