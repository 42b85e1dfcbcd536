/*
 * Runs a Qt file dialog set up from the object's fields and, when the user accepts, writes the
 * chosen names and filter back to them. The filter text is first translated from pairs separated
 * by "|" into Qt's form. A false result covers both a cancelled dialog and a missing application,
 * and leaves the fields as they were.
 */
#include "script/PellFileDialog.h"

#include <QFileDialog>
#include <QGuiApplication>
#include <QScreen>

#include "script/ScriptApp.h"

namespace {

// Empty parts are kept, so descriptions and patterns stay paired: "a||b" gives "a", "" and "b".
// Empty text gives one empty part.
std::vector<std::string> SplitAt(const std::string& text, char separator) {
  std::vector<std::string> parts;
  size_t start = 0;
  while (true) {
    const size_t at = text.find(separator, start);
    parts.push_back(text.substr(start, at == std::string::npos ? std::string::npos : at - start));
    if (at == std::string::npos) return parts;
    start = at + 1;
  }
}

}  // namespace

// For example, "Text (*.txt)|*.txt;*.ini|All|*.*" becomes "Text (*.txt *.ini);;All (*)".
std::string QtNameFilters(const std::string& filter) {
  const std::vector<std::string> parts = SplitAt(filter, '|');
  std::string out;
  // A last description without patterns is dropped, as is the empty part after a trailing "|".
  for (size_t i = 0; i + 1 < parts.size(); i += 2) {
    std::string description = parts[i];
    // The patterns the description shows in parentheses are given again after it.
    const size_t open = description.rfind('(');
    if (open != std::string::npos && description.back() == ')') {
      description.erase(open);
      while (!description.empty() && description.back() == ' ') description.pop_back();
    }
    std::string patterns;
    for (const std::string& p : SplitAt(parts[i + 1], ';')) {
      if (p.empty()) continue;
      if (!patterns.empty()) patterns += ' ';
      // In Qt "*.*" would match only names that contain a dot.
      patterns += p == "*.*" ? "*" : p;
    }
    if (!out.empty()) out += ";;";
    out += description + " (" + patterns + ")";
  }
  return out;
}

void TPellFileDialog::SetInitialDir(const std::string& path) {
  InitialDir = path;
  // The length test keeps the root "/" intact.
  if (InitialDir.size() > 1 && InitialDir.back() == '/') InitialDir.pop_back();
}

bool TPellFileDialog::Execute(bool save) {
  if (!EnsureApplication()) return false;
  QFileDialog dialog(ScriptOwnerWindow(), AnsiToQString(Title));
  dialog.setObjectName(QStringLiteral("FileDialog"));
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  // When opening, multiple selection takes precedence over the must-exist option. With neither, a
  // name that does not exist can be entered.
  if (save)
    dialog.setFileMode(QFileDialog::AnyFile);
  else
    dialog.setFileMode((Options & ofAllowMultiSelect) ? QFileDialog::ExistingFiles
                       : (Options & ofFileMustExist)  ? QFileDialog::ExistingFile
                                                      : QFileDialog::AnyFile);
  // Qt asks before overwriting by default, so the option is turned off when the flag is absent.
  if (!(Options & ofOverwritePrompt)) dialog.setOption(QFileDialog::DontConfirmOverwrite);
  if (Options & ofNoDereferenceLinks) dialog.setOption(QFileDialog::DontResolveSymlinks);
  if (!DefaultExt.empty()) dialog.setDefaultSuffix(AnsiToQString(DefaultExt));
  const QStringList filters =
      AnsiToQString(QtNameFilters(Filter)).split(QStringLiteral(";;"), Qt::SkipEmptyParts);
  if (!filters.isEmpty()) {
    dialog.setNameFilters(filters);
    // FilterIndex counts from 1 and the list from 0. A value out of range, such as 0 or 5 with
    // three filters, selects the first.
    const int index = FilterIndex >= 1 && FilterIndex <= filters.size() ? FilterIndex - 1 : 0;
    dialog.selectNameFilter(filters[index]);
  }
  if (!InitialDir.empty()) dialog.setDirectory(AnsiToQString(InitialDir));
  if (!FileName.empty()) dialog.selectFile(AnsiToQString(FileName));

  // Centred across, a third of the way down.
  dialog.adjustSize();
  if (QScreen* screen = QGuiApplication::primaryScreen()) {
    const QRect area = screen->geometry();
    dialog.move(area.x() + (area.width() - dialog.width()) / 2,
                area.y() + (area.height() - dialog.height()) / 3);
  }
  if (dialog.exec() != QDialog::Accepted) return false;
  const QStringList chosen = dialog.selectedFiles();
  if (chosen.isEmpty()) return false;
  // Back to counting from 1: the second filter gives 2. A filter that is not found gives -1 + 1 =
  // 0, which is raised to 1.
  FilterIndex = std::max(1, static_cast<int>(filters.indexOf(dialog.selectedNameFilter())) + 1);
  std::string names;
  for (const QString& name : chosen) {
    // Several names are joined with a carriage return between them and none at the end.
    if (!names.empty()) names += '\r';
    names += QStringToAnsi(name);
  }
  FileName = names;
  return true;
}
