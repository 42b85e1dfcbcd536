/*
 * Builds the text of a desktop entry from a link and takes the values of such entries apart again.
 * DesktopEntryText writes a program as an Exec command line and any other target as a file URL,
 * converting the script's texts to UTF-8 on the way. An Exec argument passes through two layers,
 * QuoteExecArgument first and then EscapeEntryValue over the whole line. A reader undoes them in
 * reverse order: UnescapeEntryValue, then ExecProgram.
 */
#include "script/ShellLink.h"

#include <QProcess>
#include <QUrl>

#include "script/ScriptApp.h"

namespace {

// Characters that make an Exec argument need double quotes.
constexpr const char* kReserved = " \t\n\"'\\><~|&;$*?#()`";

std::string Utf8(const std::string& ansi) {
  return AnsiToQString(ansi).toStdString();
}

}  // namespace

std::string EscapeEntryValue(const std::string& value) {
  std::string out;
  for (size_t i = 0; i < value.size(); ++i) {
    const char c = value[i];
    switch (c) {
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      case ' ':
        // Only a leading blank needs the escape: readers skip blanks after the equals sign, so a
        // plain one would be lost.
        out += i == 0 ? "\\s" : " ";
        break;
      default:
        out += c;
    }
  }
  return out;
}

std::string UnescapeEntryValue(const std::string& value) {
  std::string out;
  for (size_t i = 0; i < value.size(); ++i) {
    // A backslash at the very end has nothing to escape and is kept as it is.
    if (value[i] != '\\' || i + 1 >= value.size()) {
      out += value[i];
      continue;
    }
    switch (value[++i]) {
      case 's':
        out += ' ';
        break;
      case 'n':
        out += '\n';
        break;
      case 'r':
        out += '\r';
        break;
      case 't':
        out += '\t';
        break;
      default:
        out += value[i];
    }
  }
  return out;
}

std::string QuoteExecArgument(const std::string& utf8Text) {
  std::string text;
  for (char c : utf8Text) {
    text += c;
    if (c == '%') text += '%';  // a field code otherwise
  }
  // Empty text goes on to the quotes; without them the argument would vanish from the line.
  if (!text.empty() && text.find_first_of(kReserved) == std::string::npos) return text;
  std::string out = "\"";
  for (char c : text) {
    if (c == '"' || c == '`' || c == '$' || c == '\\') out += '\\';
    out += c;
  }
  return out + "\"";
}

std::string ExecProgram(const std::string& exec) {
  std::string out;
  size_t i = 0;
  while (i < exec.size() && exec[i] == ' ') ++i;
  if (i < exec.size() && exec[i] == '"') {
    for (++i; i < exec.size() && exec[i] != '"'; ++i) {
      // The character after a backslash is taken as it is, so an escaped quote does not end the
      // word.
      if (exec[i] == '\\' && i + 1 < exec.size()) ++i;
      out += exec[i];
    }
  } else {
    for (; i < exec.size() && exec[i] != ' '; ++i) out += exec[i];
  }
  std::string unpercent;
  for (size_t k = 0; k < out.size(); ++k) {
    unpercent += out[k];
    // Undoes the doubling of QuoteExecArgument: 50%% becomes 50%.
    if (out[k] == '%' && k + 1 < out.size() && out[k + 1] == '%') ++k;
  }
  return unpercent;
}

std::string DesktopEntryText(const TShellLink& link) {
  std::string text = "[Desktop Entry]\n";
  text += std::string("Type=") + (link.Program ? "Application" : "Link") + "\n";
  text += "Name=" + EscapeEntryValue(Utf8(link.Name)) + "\n";
  if (link.Program) {
    std::string exec = QuoteExecArgument(Utf8(link.Target));
    // The parameter text is split as RUN splits it: blanks separate, double quotes group.
    for (const QString& argument : QProcess::splitCommand(AnsiToQString(link.Arguments)))
      exec += " " + QuoteExecArgument(argument.toStdString());
    // A backslash in an argument ends up fourfold: a\b is quoted as "a\\b", then escaped as
    // "a\\\\b".
    text += "Exec=" + EscapeEntryValue(exec) + "\n";
  } else {
    const QUrl url = QUrl::fromLocalFile(AnsiToQString(link.Target));
    text += "URL=" + EscapeEntryValue(url.toString(QUrl::FullyEncoded).toStdString()) + "\n";
  }
  if (!link.Icon.empty()) text += "Icon=" + EscapeEntryValue(Utf8(link.Icon)) + "\n";
  if (!link.WorkFolder.empty()) text += "Path=" + EscapeEntryValue(Utf8(link.WorkFolder)) + "\n";
  return text;
}
