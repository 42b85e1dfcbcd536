/*
 * Builds two modal dialogs with Qt widgets, runs them and hands the result back as ANSI text. Both
 * first make sure that an application object exists and take the script's owner window as parent.
 * A cancelled dialog and a missing application give the same empty result, so callers cannot tell
 * them apart.
 */
#include "script/ScriptForms.h"

#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>

#include <cmath>

#include "script/ScriptApp.h"

namespace {

// May return null when there is no screen at all; ShowInputBox then assumes 96 pixels per inch and
// does not place the form.
QScreen* FormScreen(QWidget* owner) {
  if (owner && owner->screen()) return owner->screen();
  return QGuiApplication::primaryScreen();
}

}  // namespace

std::optional<std::string> ShowInputBox(const std::string& caption, const std::string& promptText,
                                        const std::string& text, bool password) {
  if (!EnsureApplication()) return std::nullopt;
  QWidget* owner = ScriptOwnerWindow();
  QDialog form(owner);
  form.setObjectName(QStringLiteral("InputBox"));
  form.setWindowTitle(AnsiToQString(caption));
  if (owner) form.setFont(owner->font());

  // Every size is in eighths of a twelfth of an inch.
  QScreen* screen = FormScreen(owner);
  const int ppi = screen ? static_cast<int>(std::lround(screen->logicalDotsPerInchY())) : 96;
  // Whole pixels per twelfth of an inch: 96 gives 8, so scaled(270) is 270; 120 gives 10, so it is
  // 337. The lower bound of 1 keeps a very low resolution from shrinking every size to 0.
  const int u = std::max(ppi / 12, 1);
  auto scaled = [u](int eighths) { return u * eighths / 8; };
  const int width = scaled(270), height = scaled(98);
  form.setFixedSize(width, height);

  // The widgets are children of the form, which deletes them when it goes out of scope.
  auto* prompt = new QLabel(AnsiToQString(promptText), &form);
  prompt->setTextFormat(Qt::PlainText);
  prompt->move(scaled(12), scaled(12));
  prompt->adjustSize();

  auto* edit = new QLineEdit(AnsiToQString(text), &form);
  edit->setObjectName(QStringLiteral("InputEdit"));
  if (password) {
    edit->setEchoMode(QLineEdit::Password);
    edit->setStyleSheet(QStringLiteral("lineedit-password-character: 42"));
  }
  edit->setGeometry(scaled(12), scaled(30), scaled(244), edit->sizeHint().height());
  edit->selectAll();

  const int buttonWidth = scaled(72), buttonHeight = scaled(24), gap = scaled(4);
  auto* ok = new QPushButton(QStringLiteral("OK"), &form);
  ok->setObjectName(QStringLiteral("InputOK"));
  ok->setDefault(true);
  // The buttons lie evenly about the middle: at width 270 OK covers 61 to 133 and Cancel starts at
  // 137.
  ok->setGeometry(width / 2 - gap / 2 - buttonWidth, scaled(66), buttonWidth, buttonHeight);
  auto* cancel = new QPushButton(QStringLiteral("Cancel"), &form);
  cancel->setObjectName(QStringLiteral("InputCancel"));
  cancel->setGeometry(width / 2 + gap / 2, scaled(66), buttonWidth, buttonHeight);
  QObject::connect(ok, &QPushButton::clicked, &form, &QDialog::accept);
  QObject::connect(cancel, &QPushButton::clicked, &form, &QDialog::reject);

  if (screen) {
    const QRect area = screen->geometry();
    // The screen's own origin is added, as a second screen need not start at 0.
    form.move(area.x() + (area.width() - width) / 2, area.y() + (area.height() - height) / 2);
  }
  edit->setFocus();
  if (form.exec() != QDialog::Accepted) return std::nullopt;
  return QStringToAnsi(edit->text());
}

std::optional<std::string> BrowseForFolder(const std::string& title,
                                           const std::string& startFolder) {
  if (!EnsureApplication()) return std::nullopt;
  QFileDialog dialog(ScriptOwnerWindow(), AnsiToQString(title));
  dialog.setObjectName(QStringLiteral("FolderBrowser"));
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setOption(QFileDialog::ShowDirsOnly);
  dialog.setFileMode(QFileDialog::Directory);
  std::string start = startFolder;
  // A lone "/" is the root folder and must stay; an empty start leaves the dialog in its own
  // default folder.
  if (start.size() > 1 && start.back() == '/') start.pop_back();
  if (!start.empty()) dialog.setDirectory(AnsiToQString(start));
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  return QStringToAnsi(dialog.selectedFiles().front());
}
