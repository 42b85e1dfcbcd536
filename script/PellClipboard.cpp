#include "script/PellClipboard.h"

#include <QApplication>
#include <QClipboard>
#include <QMimeData>

#include "script/ScriptApp.h"

namespace {

QClipboard* SystemClipboard() {
  return EnsureApplication() ? QApplication::clipboard() : nullptr;
}

}  // namespace

void TPellClipboard::Open() {
  if (Count == 0) {
    Emptied = false;
    Written.clear();
  }
  ++Count;
}

void TPellClipboard::Close() {
  if (Count == 0) return;
  if (--Count == 0) Written.clear();
}

bool TPellClipboard::Clear() {
  Open();
  QClipboard* clipboard = SystemClipboard();
  if (clipboard) clipboard->clear();
  Written.clear();
  Close();
  return clipboard != nullptr;
}

void TPellClipboard::Adding() {
  if (Count > 0 && !Emptied) {
    Clear();
    Emptied = true;
  }
}

bool TPellClipboard::SetBuffer(const QString& format, const QByteArray& data) {
  Open();
  Adding();
  QClipboard* clipboard = SystemClipboard();
  if (clipboard) {
    Written[format] = data;
    auto* mime = new QMimeData;
    for (const auto& [kind, bytes] : Written) mime->setData(kind, bytes);
    clipboard->setMimeData(mime);
  }
  Close();
  return clipboard != nullptr;
}

std::string TPellClipboard::GetAsText() {
  Open();
  std::string text;
  if (QClipboard* clipboard = SystemClipboard()) text = QStringToAnsi(clipboard->text());
  Close();
  return text;
}

bool TPellClipboard::SetAsText(const std::string& text) {
  return SetBuffer(kClipboardText, AnsiToQString(text).toUtf8());
}

bool TPellClipboard::HasFormat(const QString& format) {
  QClipboard* clipboard = SystemClipboard();
  const QMimeData* data = clipboard ? clipboard->mimeData() : nullptr;
  return data && data->hasFormat(format);
}

TPellClipboard& ScriptClipboard() {
  static TPellClipboard clipboard;
  return clipboard;
}
