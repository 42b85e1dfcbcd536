/*
 * Counts nested openings of the clipboard and remembers what the current one has written. Reads,
 * writes and clearing open and close for themselves, so they work alone or inside a caller's
 * opening. Access goes through the window module's entries, and without them the operations report
 * failure or empty text.
 */
#include "script/PellClipboard.h"

#include <QMimeData>

#include "script/GuiModule.h"
#include "script/ScriptApp.h"

// The system clipboard belongs to the window module; without a display there is none.
namespace {

const TGuiEntries* ClipboardModule() {
  return WindowsPossible() ? GuiModule() : nullptr;
}

}  // namespace

void TPellClipboard::Open() {
  // Only the outermost opening starts afresh; an inner one must keep the formats already written.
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
  const TGuiEntries* gui = ClipboardModule();
  const bool cleared = gui && gui->ClipboardClear();
  Written.clear();
  Close();
  return cleared;
}

void TPellClipboard::Adding() {
  if (Count > 0 && !Emptied) {
    // Clear opens and closes too, but at a count above 0, so it neither resets Emptied nor ends
    // the caller's opening.
    Clear();
    Emptied = true;
  }
}

bool TPellClipboard::SetBuffer(const QString& format, const QByteArray& data) {
  Open();
  Adding();
  const TGuiEntries* gui = ClipboardModule();
  bool set = false;
  if (gui) {
    // Each write sends all the formats of the opening together, so a second format goes out along
    // with the first. The copy becomes Written only on success, so a failed format is not sent
    // again.
    std::map<QString, QByteArray> written = Written;
    written[format] = data;
    auto* mime = new QMimeData;
    for (const auto& [kind, bytes] : written) mime->setData(kind, bytes);
    set = gui->ClipboardSetData(mime);
    if (set) Written = std::move(written);
  }
  Close();
  return set;
}

std::string TPellClipboard::GetAsText() {
  Open();
  std::string text;
  QString held;
  if (const TGuiEntries* gui = ClipboardModule(); gui && gui->ClipboardText(held))
    text = QStringToAnsi(held);
  Close();
  return text;
}

bool TPellClipboard::SetAsText(const std::string& text) {
  return SetBuffer(kClipboardText, AnsiToQString(text).toUtf8());
}

bool TPellClipboard::HasFormat(const QString& format) {
  const TGuiEntries* gui = ClipboardModule();
  return gui && gui->ClipboardHasFormat(format);
}

TPellClipboard& ScriptClipboard() {
  static TPellClipboard clipboard;
  return clipboard;
}
