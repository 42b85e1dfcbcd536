#include "script/FileList.h"

#include <QUrl>

#include <dirent.h>
#include <fnmatch.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <ctime>

#include "script/AtomicFile.h"
#include "script/DateTimeRoutines.h"
#include "script/FileOperations.h"
#include "script/FunctionSupport.h"
#include "script/IniFile.h"
#include "script/ScriptApp.h"
#include "script/ScriptUtils.h"
#include "script/ShellLink.h"

namespace {

int AttributesOf(const struct stat& St, const std::string& Name) {
  int attributes = 0;
  if (S_ISDIR(St.st_mode))
    attributes |= kAttrFolder;
  else if (S_ISREG(St.st_mode))
    attributes |= kAttrArchive;
  else
    attributes |= kAttrSystem;
  if (!(St.st_mode & S_IWUSR)) attributes |= kAttrReadOnly;
  if (!Name.empty() && Name[0] == '.') attributes |= kAttrHidden;
  return attributes;
}

bool Searched(int Attributes, int SearchAttributes) {
  if ((Attributes & kAttrFolder) && !(SearchAttributes & kAttrFolder)) return false;
  if ((Attributes & kAttrSystem) && !(SearchAttributes & kAttrSystem)) return false;
  return true;
}

bool Listed(int Attributes, int Mask) {
  return Mask == 0 || (Attributes & Mask) != 0;
}

}  // namespace

TFileListOptions ParseFileListOptions(const std::string& Letters) {
  TFileListOptions o;
  for (char c : UpperCase(Letters)) {
    switch (c) {
      case '*':
        o.Attributes |= kAttrFolder;
        o.Recurse = true;
        break;
      case 'A':
        o.Attributes |= kAttrArchive;
        break;
      case 'D':
        o.Attributes |= kAttrFolder;
        break;
      case 'H':
        o.Attributes |= kAttrHidden;
        break;
      case 'R':
        o.Attributes |= kAttrReadOnly;
        break;
      case 'S':
        o.Attributes |= kAttrSystem;
        break;
      case 'F':
        o.Name = true;
        break;
      case 'L':
        o.Link = true;
        break;
      case 'Z':
        o.Size = true;
        break;
      case 'T':
        o.Date = true;
        break;
      default:
        break;
    }
  }
  if (!o.Date && !o.Size) o.Name = true;
  return o;
}

bool HasWildcards(const std::string& Name) {
  return Name.find_first_of("*?") != std::string::npos;
}

std::vector<TFoundFile> FindFiles(const std::string& Pattern, int SearchAttributes) {
  std::vector<TFoundFile> found;
  const size_t slash = Pattern.rfind('/');
  const std::string folder = slash == std::string::npos ? "" : Pattern.substr(0, slash + 1);
  std::string name = slash == std::string::npos ? Pattern : Pattern.substr(slash + 1);
  if (name.empty()) return found;
  auto add = [&](const std::string& Entry) {
    struct stat st;
    if (lstat((folder + Entry).c_str(), &st) != 0) return;
    if (S_ISLNK(st.st_mode)) stat((folder + Entry).c_str(), &st);  // a link counts as its target
    const int attributes = AttributesOf(st, Entry);
    if (!Searched(attributes, SearchAttributes)) return;
    found.push_back({folder, Entry, attributes, S_ISREG(st.st_mode) ? int64_t(st.st_size) : 0,
                     int64_t(st.st_mtime)});
  };
  if (!HasWildcards(name)) {
    if (name[0] != '.') add(name);
    return found;
  }
  if (name == "*.*") name = "*";
  DIR* dir = opendir(folder.empty() ? "." : folder.c_str());
  if (!dir) return found;
  std::vector<std::string> names;
  while (const dirent* e = readdir(dir))
    if (e->d_name[0] != '.' && fnmatch(name.c_str(), e->d_name, FNM_CASEFOLD) == 0)
      names.emplace_back(e->d_name);
  closedir(dir);
  std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
    const std::string ua = UpperCase(a), ub = UpperCase(b);
    return ua != ub ? ua < ub : a < b;
  });
  for (const std::string& n : names) add(n);
  return found;
}

std::optional<TFoundFile> FindFirstListed(const std::string& Pattern,
                                          const TFileListOptions& Options) {
  if (Pattern.empty()) return std::nullopt;
  for (const TFoundFile& f : FindFiles(Pattern, Options.Attributes))
    if (Listed(f.Attributes, Options.Attributes)) return f;
  return std::nullopt;
}

void ListFiles(const std::string& PatternOrFolder, const TFileListOptions& Options,
               const std::function<void(const TFoundFile&)>& Add) {
  std::string pattern = PatternOrFolder;
  if (IsFolder(pattern)) pattern += pattern.back() == '/' ? "*" : "/*";
  const size_t slash = pattern.rfind('/');
  const std::string last = slash == std::string::npos ? pattern : pattern.substr(slash + 1);
  // Folders already searched, so that a link back up the tree ends the descent.
  std::vector<std::pair<dev_t, ino_t>> seen;
  std::function<void(const std::string&)> search = [&](const std::string& Pattern) {
    for (const TFoundFile& f : FindFiles(Pattern, Options.Attributes)) {
      if (Listed(f.Attributes, Options.Attributes)) Add(f);
      if (!Options.Recurse || !(f.Attributes & kAttrFolder)) continue;
      struct stat st;
      const std::string sub = f.Folder + f.Name;
      if (stat(sub.c_str(), &st) != 0) continue;
      const auto id = std::make_pair(st.st_dev, st.st_ino);
      if (std::find(seen.begin(), seen.end(), id) != seen.end()) continue;
      seen.push_back(id);
      search(sub + "/" + last);
    }
  };
  search(pattern);
}

std::string FormatFileListEntry(const TFoundFile& File, const TFileListOptions& Options) {
  TFieldList fields;
  if (Options.Name) fields.Add(File.Folder + File.Name);
  if (Options.Link) {
    std::string target, description;
    ReadLinkFile(File.Folder + File.Name, target, description);
    fields.Add(target + "|" + description);
  }
  if (Options.Size) fields.Add(IntToVarText(File.Size));
  if (Options.Date) fields.Add(FloatToText(FileTimeToDateTime(File.ModifiedTime, true)));
  return fields.Text();
}

void ReadLinkFile(const std::string& Path, std::string& Target, std::string& Description) {
  Target.clear();
  Description.clear();
  std::string content;
  if (Path.size() < 8 || !SameText(Path.substr(Path.size() - 8), ".desktop") ||
      !ReadWholeFile(Path, content))
    return;
  auto value = [&](const char* Key) {
    return UnescapeEntryValue(IniLookup(content, "Desktop Entry", Key).value_or(""));
  };
  // The entry is UTF-8; a file URL is percent-encoded.
  if (value("Type") == "Link") {
    const QUrl url(QString::fromStdString(value("URL")));
    Target = QStringToAnsi(url.isLocalFile() ? url.toLocalFile() : url.toString());
  } else {
    Target = QStringToAnsi(QString::fromStdString(ExecProgram(value("Exec"))));
  }
  Description = QStringToAnsi(QString::fromStdString(value("Comment")));
}

TDateTime FileTimeToDateTime(int64_t Seconds, bool Packed) {
  const time_t t = static_cast<time_t>(Seconds);
  struct tm local;
  TDateTime date = 0, time = 0;
  if (!localtime_r(&t, &local) ||
      !TryEncodeDate(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, date) ||
      !TryEncodeTime(local.tm_hour, local.tm_min,
                     Packed ? local.tm_sec & ~1 : std::min(local.tm_sec, 59), 0, time))
    return 0;
  return date + time;
}

bool DateTimeToFileTime(TDateTime Value, int64_t& Seconds) {
  int year, month, day, hour, minute, second, ms;
  DecodeDate(Value, year, month, day);
  DecodeTime(Value, hour, minute, second, ms);
  if (year == 0) return false;
  struct tm local = {};
  local.tm_year = year - 1900;
  local.tm_mon = month - 1;
  local.tm_mday = day;
  local.tm_hour = hour;
  local.tm_min = minute;
  local.tm_sec = second;
  local.tm_isdst = -1;
  const time_t t = mktime(&local);
  if (t == static_cast<time_t>(-1)) return false;
  Seconds = static_cast<int64_t>(t);
  return true;
}
