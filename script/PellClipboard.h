#pragma once
// The runtime's one clipboard object. Its Open and Close calls nest, so that several operations
// share one opening: the first write of an opening replaces what the clipboard held, and later
// writes of the same opening add formats beside it.
#include <QByteArray>
#include <QString>

#include <map>
#include <string>

class TPellClipboard {
 public:
  void Open();
  void Close();  // nothing when not open
  // Empties the clipboard; false when there is none (no display).
  bool Clear();
  // Puts Data on the clipboard under a format (a MIME type); false when there is no clipboard.
  bool SetBuffer(const QString& format, const QByteArray& data);
  // The clipboard's text, "" when it holds none.
  std::string GetAsText();
  bool SetAsText(const std::string& text);
  bool HasFormat(const QString& format);

  int OpenCount() const { return Count; }

 private:
  void Adding();
  int Count = 0;
  bool Emptied = false;
  // The formats written during the current opening.
  std::map<QString, QByteArray> Written;
};

// The clipboard's text format.
inline const QString kClipboardText = QStringLiteral("text/plain");

// The runtime's clipboard object, made on first use.
TPellClipboard& ScriptClipboard();
