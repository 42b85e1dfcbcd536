#include "media/UserSettings.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <vector>

#include "media/FileUtils.h"
#include "media/SysUtils.h"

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

// The lines of an ini file, none when it is missing. A file that is there but cannot be read as a
// settings file (a folder, a pipe, a device, one too large) gives none either; Why says what is
// wrong with it, and is left empty for a missing file.
std::vector<std::string> ReadLines(const std::string& fileName, std::string* why = nullptr) {
  std::vector<std::string> lines;
  std::string text;
  try {
    text = ReadWholeTextFile(fileName, kSettingsFileLimit);
  } catch (const EFOpenError& e) {
    struct stat st;
    if (why && lstat(fileName.c_str(), &st) == 0) *why = e.what();
    return lines;
  }
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

// A line "[Name]" gives Name.
bool SectionHeader(const std::string& line, std::string* name) {
  std::string t = Trim(line);
  if (t.size() < 2 || t.front() != '[') return false;
  size_t close = t.find(']');
  if (close == std::string::npos) return false;
  *name = Trim(t.substr(1, close - 1));
  return true;
}

// A line "key=value" gives its trimmed key and raw value; comments and other lines give false.
bool KeyLine(const std::string& line, std::string* key, std::string* value) {
  std::string t = Trim(line);
  if (t.empty() || t[0] == ';') return false;
  size_t eq = t.find('=');
  if (eq == std::string::npos) return false;
  *key = Trim(t.substr(0, eq));
  *value = t.substr(eq + 1);
  return true;
}

std::string ConfigHome() {
  const char* xdg = std::getenv("XDG_CONFIG_HOME");
  if (xdg && *xdg) return xdg;
  const char* home = std::getenv("HOME");
  return std::string(home ? home : "") + "/.config";
}

}  // namespace

std::string ReadIniString(const std::string& fileName, const std::string& section,
                          const std::string& key, const std::string& fallback) {
  std::string current;  // lines before the first header belong to the empty section
  std::string name, lineKey, lineValue;
  for (const std::string& line : ReadLines(fileName)) {
    if (SectionHeader(line, &name)) {
      current = name;
      continue;
    }
    if (!SameName(current, section) || !KeyLine(line, &lineKey, &lineValue) ||
        !SameName(lineKey, key))
      continue;
    lineValue = Trim(lineValue);
    if (lineValue.size() >= 2 && (lineValue.front() == '"' || lineValue.front() == '\'') &&
        lineValue.back() == lineValue.front())
      lineValue = lineValue.substr(1, lineValue.size() - 2);
    return lineValue;
  }
  return fallback;
}

bool WriteIniString(const std::string& fileName, const std::string& section, const std::string& key,
                    const std::string& value) {
  // A file that is there but cannot be read is not replaced by one holding this key alone.
  std::string why;
  std::vector<std::string> lines = ReadLines(fileName, &why);
  if (!why.empty()) return false;
  std::string current, name, lineKey, lineValue;
  bool sectionSeen = section.empty();
  size_t insertAt = std::string::npos;  // after the last line of the section
  if (section.empty()) insertAt = 0;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (SectionHeader(lines[i], &name)) {
      current = name;
      if (SameName(current, section)) {
        sectionSeen = true;
        insertAt = i + 1;
      }
      continue;
    }
    if (!SameName(current, section)) continue;
    if (KeyLine(lines[i], &lineKey, &lineValue) && SameName(lineKey, key)) {
      lines[i] = lineKey + "=" + value;
      insertAt = std::string::npos;
      sectionSeen = true;
      break;
    }
    if (!Trim(lines[i]).empty()) insertAt = i + 1;
  }
  if (!sectionSeen) {
    if (!lines.empty() && !Trim(lines.back()).empty()) lines.push_back("");
    lines.push_back("[" + section + "]");
    insertAt = lines.size();
  }
  if (insertAt != std::string::npos)
    lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(insertAt), key + "=" + value);
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  // The settings folder is the program's own: made when it is missing.
  return ReplaceFileContents(fileName, text, TMissingFolder::kMake);
}

std::string WhyIniFileIsNotRead(const std::string& fileName) {
  std::string why;
  ReadLines(fileName, &why);
  return why;
}

TUserSettings::TUserSettings(const std::string& key) {
  std::string path = key;
  for (char& c : path)
    if (c == '\\') c = '/';
  const std::string software = "Software/";
  if (path.size() >= software.size() && SameName(path.substr(0, software.size()), software))
    path = path.substr(software.size());
  SettingsFile = ConfigHome() + "/" + path + ".ini";
}

std::string TUserSettings::ReadString(const std::string& section, const std::string& name,
                                      const std::string& fallback) const {
  return ReadIniString(SettingsFile, section, name, fallback);
}

bool TUserSettings::WriteString(const std::string& section, const std::string& name,
                                const std::string& value) {
  return WriteIniString(SettingsFile, section, name, value);
}
