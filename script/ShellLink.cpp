#include "script/ShellLink.h"

#include <QProcess>
#include <QUrl>

#include "script/ScriptApp.h"

namespace {

// Characters that make an Exec argument need double quotes.
constexpr const char* kReserved = " \t\n\"'\\><~|&;$*?#()`";

std::string Utf8(const std::string& Ansi) {
  return AnsiToQString(Ansi).toStdString();
}

}  // namespace

std::string EscapeEntryValue(const std::string& Value) {
  std::string out;
  for (size_t i = 0; i < Value.size(); ++i) {
    const char c = Value[i];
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
        out += i == 0 ? "\\s" : " ";
        break;
      default:
        out += c;
    }
  }
  return out;
}

std::string UnescapeEntryValue(const std::string& Value) {
  std::string out;
  for (size_t i = 0; i < Value.size(); ++i) {
    if (Value[i] != '\\' || i + 1 >= Value.size()) {
      out += Value[i];
      continue;
    }
    switch (Value[++i]) {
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
        out += Value[i];
    }
  }
  return out;
}

std::string QuoteExecArgument(const std::string& Utf8Text) {
  std::string text;
  for (char c : Utf8Text) {
    text += c;
    if (c == '%') text += '%';  // a field code otherwise
  }
  if (!text.empty() && text.find_first_of(kReserved) == std::string::npos) return text;
  std::string out = "\"";
  for (char c : text) {
    if (c == '"' || c == '`' || c == '$' || c == '\\') out += '\\';
    out += c;
  }
  return out + "\"";
}

std::string ExecProgram(const std::string& Exec) {
  std::string out;
  size_t i = 0;
  while (i < Exec.size() && Exec[i] == ' ') ++i;
  if (i < Exec.size() && Exec[i] == '"') {
    for (++i; i < Exec.size() && Exec[i] != '"'; ++i) {
      if (Exec[i] == '\\' && i + 1 < Exec.size()) ++i;
      out += Exec[i];
    }
  } else {
    for (; i < Exec.size() && Exec[i] != ' '; ++i) out += Exec[i];
  }
  std::string unpercent;
  for (size_t k = 0; k < out.size(); ++k) {
    unpercent += out[k];
    if (out[k] == '%' && k + 1 < out.size() && out[k + 1] == '%') ++k;
  }
  return unpercent;
}

std::string DesktopEntryText(const TShellLink& Link) {
  std::string text = "[Desktop Entry]\n";
  text += std::string("Type=") + (Link.Program ? "Application" : "Link") + "\n";
  text += "Name=" + EscapeEntryValue(Utf8(Link.Name)) + "\n";
  if (Link.Program) {
    std::string exec = QuoteExecArgument(Utf8(Link.Target));
    // The parameter text is split as RUN splits it: blanks separate, double quotes group.
    for (const QString& argument : QProcess::splitCommand(AnsiToQString(Link.Arguments)))
      exec += " " + QuoteExecArgument(argument.toStdString());
    text += "Exec=" + EscapeEntryValue(exec) + "\n";
  } else {
    const QUrl url = QUrl::fromLocalFile(AnsiToQString(Link.Target));
    text += "URL=" + EscapeEntryValue(url.toString(QUrl::FullyEncoded).toStdString()) + "\n";
  }
  if (!Link.Icon.empty()) text += "Icon=" + EscapeEntryValue(Utf8(Link.Icon)) + "\n";
  if (!Link.WorkFolder.empty()) text += "Path=" + EscapeEntryValue(Utf8(Link.WorkFolder)) + "\n";
  return text;
}
