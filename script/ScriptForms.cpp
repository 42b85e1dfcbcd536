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

QScreen* FormScreen(QWidget* Owner) {
  if (Owner && Owner->screen()) return Owner->screen();
  return QGuiApplication::primaryScreen();
}

}  // namespace

std::optional<std::string> ShowInputBox(const std::string& Caption, const std::string& Prompt,
                                        const std::string& Text, bool Password) {
  if (!EnsureApplication()) return std::nullopt;
  QWidget* owner = ScriptOwnerWindow();
  QDialog form(owner);
  form.setObjectName(QStringLiteral("InputBox"));
  form.setWindowTitle(AnsiToQString(Caption));
  if (owner) form.setFont(owner->font());

  // Every size is in eighths of a twelfth of an inch.
  QScreen* screen = FormScreen(owner);
  const int ppi = screen ? static_cast<int>(std::lround(screen->logicalDotsPerInchY())) : 96;
  const int u = std::max(ppi / 12, 1);
  auto scaled = [u](int Eighths) { return u * Eighths / 8; };
  const int width = scaled(270), height = scaled(98);
  form.setFixedSize(width, height);

  auto* prompt = new QLabel(AnsiToQString(Prompt), &form);
  prompt->setTextFormat(Qt::PlainText);
  prompt->move(scaled(12), scaled(12));
  prompt->adjustSize();

  auto* edit = new QLineEdit(AnsiToQString(Text), &form);
  edit->setObjectName(QStringLiteral("InputEdit"));
  if (Password) {
    edit->setEchoMode(QLineEdit::Password);
    edit->setStyleSheet(QStringLiteral("lineedit-password-character: 42"));
  }
  edit->setGeometry(scaled(12), scaled(30), scaled(244), edit->sizeHint().height());
  edit->selectAll();

  const int buttonWidth = scaled(72), buttonHeight = scaled(24), gap = scaled(4);
  auto* ok = new QPushButton(QStringLiteral("OK"), &form);
  ok->setObjectName(QStringLiteral("InputOK"));
  ok->setDefault(true);
  ok->setGeometry(width / 2 - gap / 2 - buttonWidth, scaled(66), buttonWidth, buttonHeight);
  auto* cancel = new QPushButton(QStringLiteral("Cancel"), &form);
  cancel->setObjectName(QStringLiteral("InputCancel"));
  cancel->setGeometry(width / 2 + gap / 2, scaled(66), buttonWidth, buttonHeight);
  QObject::connect(ok, &QPushButton::clicked, &form, &QDialog::accept);
  QObject::connect(cancel, &QPushButton::clicked, &form, &QDialog::reject);

  if (screen) {
    const QRect area = screen->geometry();
    form.move(area.x() + (area.width() - width) / 2, area.y() + (area.height() - height) / 2);
  }
  edit->setFocus();
  if (form.exec() != QDialog::Accepted) return std::nullopt;
  return QStringToAnsi(edit->text());
}

std::optional<std::string> BrowseForFolder(const std::string& Title, const std::string& Start) {
  if (!EnsureApplication()) return std::nullopt;
  QFileDialog dialog(ScriptOwnerWindow(), AnsiToQString(Title));
  dialog.setObjectName(QStringLiteral("FolderBrowser"));
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setOption(QFileDialog::ShowDirsOnly);
  dialog.setFileMode(QFileDialog::Directory);
  std::string start = Start;
  if (start.size() > 1 && start.back() == '/') start.pop_back();
  if (!start.empty()) dialog.setDirectory(AnsiToQString(start));
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  return QStringToAnsi(dialog.selectedFiles().front());
}
