#include "media/UserSettings.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "media/FileUtils.h"

namespace {

std::string Trim(const std::string& s) {
  size_t a = s.find_first_not_of(" \t\r\n");
  if (a == std::string::npos) return {};
  size_t b = s.find_last_not_of(" \t\r\n");
  return s.substr(a, b - a + 1);
}

bool SameName(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

std::vector<std::string> ReadLines(const std::string& FileName) {
  std::vector<std::string> lines;
  std::ifstream in(FileName, std::ios::binary);
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

// A line "[Name]" gives Name.
bool SectionHeader(const std::string& Line, std::string* Name) {
  std::string t = Trim(Line);
  if (t.size() < 2 || t.front() != '[') return false;
  size_t close = t.find(']');
  if (close == std::string::npos) return false;
  *Name = Trim(t.substr(1, close - 1));
  return true;
}

// A line "key=value" gives its trimmed key and raw value; comments and other lines give false.
bool KeyLine(const std::string& Line, std::string* Key, std::string* Value) {
  std::string t = Trim(Line);
  if (t.empty() || t[0] == ';') return false;
  size_t eq = t.find('=');
  if (eq == std::string::npos) return false;
  *Key = Trim(t.substr(0, eq));
  *Value = t.substr(eq + 1);
  return true;
}

std::string ConfigHome() {
  const char* xdg = std::getenv("XDG_CONFIG_HOME");
  if (xdg && *xdg) return xdg;
  const char* home = std::getenv("HOME");
  return std::string(home ? home : "") + "/.config";
}

}  // namespace

std::string ReadIniString(const std::string& FileName, const std::string& Section,
                          const std::string& Key, const std::string& Default) {
  std::string current;  // lines before the first header belong to the empty section
  std::string name, key, value;
  for (const std::string& line : ReadLines(FileName)) {
    if (SectionHeader(line, &name)) {
      current = name;
      continue;
    }
    if (!SameName(current, Section) || !KeyLine(line, &key, &value) || !SameName(key, Key))
      continue;
    value = Trim(value);
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
        value.back() == value.front())
      value = value.substr(1, value.size() - 2);
    return value;
  }
  return Default;
}

bool WriteIniString(const std::string& FileName, const std::string& Section, const std::string& Key,
                    const std::string& Value) {
  std::vector<std::string> lines = ReadLines(FileName);
  std::string current, name, key, value;
  bool sectionSeen = Section.empty();
  size_t insertAt = std::string::npos;  // after the last line of the section
  if (Section.empty()) insertAt = 0;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (SectionHeader(lines[i], &name)) {
      current = name;
      if (SameName(current, Section)) {
        sectionSeen = true;
        insertAt = i + 1;
      }
      continue;
    }
    if (!SameName(current, Section)) continue;
    if (KeyLine(lines[i], &key, &value) && SameName(key, Key)) {
      lines[i] = key + "=" + Value;
      insertAt = std::string::npos;
      sectionSeen = true;
      break;
    }
    if (!Trim(lines[i]).empty()) insertAt = i + 1;
  }
  if (!sectionSeen) {
    if (!lines.empty() && !Trim(lines.back()).empty()) lines.push_back("");
    lines.push_back("[" + Section + "]");
    insertAt = lines.size();
  }
  if (insertAt != std::string::npos)
    lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(insertAt), Key + "=" + Value);
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  return ReplaceFileContents(FileName, text);
}

TUserSettings::TUserSettings(const std::string& Key) {
  std::string path = Key;
  for (char& c : path)
    if (c == '\\') c = '/';
  const std::string software = "Software/";
  if (path.size() >= software.size() && SameName(path.substr(0, software.size()), software))
    path = path.substr(software.size());
  FileName_ = ConfigHome() + "/" + path + ".ini";
}

std::string TUserSettings::ReadString(const std::string& Section, const std::string& Name,
                                      const std::string& Default) const {
  return ReadIniString(FileName_, Section, Name, Default);
}

bool TUserSettings::WriteString(const std::string& Section, const std::string& Name,
                                const std::string& Value) {
  return WriteIniString(FileName_, Section, Name, Value);
}
