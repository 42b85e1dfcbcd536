/*
 * Searches folders by name pattern, turns what it finds into listing text, and converts file times
 * to script dates and back. Option letters become a TFileListOptions whose attribute mask works
 * twice: FindFiles uses it to decide which kinds of entry are found at all, then FindFirstListed
 * and ListFiles use it to pick those that are reported. FormatFileListEntry writes the line for
 * one entry and calls ReadLinkFile and FileTimeToDateTime for the fields that need them.
 */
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

// Exactly one of folder, archive and system is set from the file type; the owner's write bit and a
// leading "." add to it. A regular file "notes" with mode 0444 gives 32 + 1 = 33.
int AttributesOf(const struct stat& st, const std::string& name) {
  int attributes = 0;
  if (S_ISDIR(st.st_mode))
    attributes |= kAttrFolder;
  else if (S_ISREG(st.st_mode))
    attributes |= kAttrArchive;
  else
    attributes |= kAttrSystem;
  if (!(st.st_mode & S_IWUSR)) attributes |= kAttrReadOnly;
  if (!name.empty() && name[0] == '.') attributes |= kAttrHidden;
  return attributes;
}

// Only folders and special entries need their bit in the search; being read-only or hidden does
// not keep an entry out here.
bool Searched(int attributes, int searchAttributes) {
  if ((attributes & kAttrFolder) && !(searchAttributes & kAttrFolder)) return false;
  if ((attributes & kAttrSystem) && !(searchAttributes & kAttrSystem)) return false;
  return true;
}

// One shared bit is enough. With mask 16 a plain file passes Searched, but its 32 shares nothing
// with 16, so just folders are reported.
bool Listed(int attributes, int mask) {
  return mask == 0 || (attributes & mask) != 0;
}

}  // namespace

TFileListOptions ParseFileListOptions(const std::string& letters) {
  TFileListOptions o;
  for (char c : UpperCase(letters)) {
    switch (c) {
      case '*':
        // ListFiles descends only into folders that FindFiles returns, so recursion needs the
        // folder bit with it.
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
  // "Z" alone gives the size without a name, while "L" alone gives name and link.
  if (!o.Date && !o.Size) o.Name = true;
  return o;
}

bool HasWildcards(const std::string& name) {
  return name.find_first_of("*?") != std::string::npos;
}

std::vector<TFoundFile> FindFiles(const std::string& pattern, int searchAttributes) {
  std::vector<TFoundFile> found;
  const size_t slash = pattern.rfind('/');
  // The slash stays on, so folder + entry is a usable path: "a/b*.c" splits into "a/" and "b*.c".
  const std::string folder = slash == std::string::npos ? "" : pattern.substr(0, slash + 1);
  std::string name = slash == std::string::npos ? pattern : pattern.substr(slash + 1);
  if (name.empty()) return found;
  auto add = [&](const std::string& entry) {
    struct stat st;
    if (lstat((folder + entry).c_str(), &st) != 0) return;
    if (S_ISLNK(st.st_mode)) stat((folder + entry).c_str(), &st);  // a link counts as its target
    const int attributes = AttributesOf(st, entry);
    if (!Searched(attributes, searchAttributes)) return;
    found.push_back({folder, entry, attributes, S_ISREG(st.st_mode) ? int64_t(st.st_size) : 0,
                     int64_t(st.st_mtime)});
  };
  if (!HasWildcards(name)) {
    // A name without wildcards is looked up directly, so here the file system decides whether case
    // matters.
    if (name[0] != '.') add(name);
    return found;
  }
  // fnmatch would ask for a real "." in the name, and "Makefile" would be missed.
  if (name == "*.*") name = "*";
  DIR* dir = opendir(folder.empty() ? "." : folder.c_str());
  if (!dir) return found;
  std::vector<std::string> names;
  while (const dirent* e = readdir(dir))
    if (e->d_name[0] != '.' && fnmatch(name.c_str(), e->d_name, FNM_CASEFOLD) == 0)
      names.emplace_back(e->d_name);
  closedir(dir);
  // readdir promises no order. Names that differ only in case fall back to a byte comparison, so
  // the result is the same on each run.
  std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
    const std::string ua = UpperCase(a), ub = UpperCase(b);
    return ua != ub ? ua < ub : a < b;
  });
  for (const std::string& n : names) add(n);
  return found;
}

// A folder name is looked up as an entry here, not expanded to its contents as in ListFiles.
std::optional<TFoundFile> FindFirstListed(const std::string& pattern,
                                          const TFileListOptions& options) {
  if (pattern.empty()) return std::nullopt;
  for (const TFoundFile& f : FindFiles(pattern, options.Attributes))
    if (Listed(f.Attributes, options.Attributes)) return f;
  return std::nullopt;
}

void ListFiles(const std::string& patternOrFolder, const TFileListOptions& options,
               const std::function<void(const TFoundFile&)>& add) {
  std::string pattern = patternOrFolder;
  if (IsFolder(pattern)) pattern += pattern.back() == '/' ? "*" : "/*";
  const size_t slash = pattern.rfind('/');
  const std::string last = slash == std::string::npos ? pattern : pattern.substr(slash + 1);
  // Folders already searched, so that a link back up the tree ends the descent.
  std::vector<std::pair<dev_t, ino_t>> seen;
  std::function<void(const std::string&)> search = [&](const std::string& subPattern) {
    for (const TFoundFile& f : FindFiles(subPattern, options.Attributes)) {
      if (Listed(f.Attributes, options.Attributes)) add(f);
      if (!options.Recurse || !(f.Attributes & kAttrFolder)) continue;
      struct stat st;
      const std::string sub = f.Folder + f.Name;
      if (stat(sub.c_str(), &st) != 0) continue;
      // Device and inode together identify a folder whatever path led to it, so two links to one
      // folder cause one search.
      const auto id = std::make_pair(st.st_dev, st.st_ino);
      if (std::find(seen.begin(), seen.end(), id) != seen.end()) continue;
      seen.push_back(id);
      search(sub + "/" + last);
    }
  };
  search(pattern);
}

std::string FormatFileListEntry(const TFoundFile& file, const TFileListOptions& options) {
  TFieldList fields;
  if (options.Name) fields.Add(file.Folder + file.Name);
  if (options.Link) {
    std::string target, description;
    ReadLinkFile(file.Folder + file.Name, target, description);
    // Added even when both parts are empty, as "|", so the fields after it keep their place.
    fields.Add(target + "|" + description);
  }
  if (options.Size) fields.Add(IntToVarText(file.Size));
  if (options.Date) fields.Add(FloatToText(FileTimeToDateTime(file.ModifiedTime, true)));
  return fields.Text();
}

void ReadLinkFile(const std::string& path, std::string& target, std::string& description) {
  target.clear();
  description.clear();
  std::string content;
  // The length test comes first because the subtraction would wrap for a shorter path.
  if (path.size() < 8 || !SameText(path.substr(path.size() - 8), ".desktop") ||
      !ReadWholeFile(path, content))
    return;
  auto value = [&](const char* key) {
    return UnescapeEntryValue(IniLookup(content, "Desktop Entry", key).value_or(""));
  };
  // The entry is UTF-8; a file URL is percent-encoded.
  if (value("Type") == "Link") {
    const QUrl url(QString::fromStdString(value("URL")));
    target = QStringToAnsi(url.isLocalFile() ? url.toLocalFile() : url.toString());
  } else {
    target = QStringToAnsi(QString::fromStdString(ExecProgram(value("Exec"))));
  }
  description = QStringToAnsi(QString::fromStdString(value("Comment")));
}

// struct tm counts years from 1900 and months from 0, hence the additions. Packed clears the
// lowest bit of the seconds, so 37 becomes 36; without it a leap second of 60 is held at 59.
TDateTime FileTimeToDateTime(int64_t seconds, bool packed) {
  const time_t t = static_cast<time_t>(seconds);
  struct tm local;
  TDateTime date = 0, time = 0;
  if (!localtime_r(&t, &local) ||
      !TryEncodeDate(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, date) ||
      !TryEncodeTime(local.tm_hour, local.tm_min,
                     packed ? local.tm_sec & ~1 : std::min(local.tm_sec, 59), 0, time))
    return 0;
  return date + time;
}

bool DateTimeToFileTime(TDateTime value, int64_t& seconds) {
  int year, month, day, hour, minute, second, ms;
  DecodeDate(value, year, month, day);
  DecodeTime(value, hour, minute, second, ms);
  // Year 0 is taken as the sign that DecodeDate found no calendar date.
  if (year == 0) return false;
  struct tm local = {};
  local.tm_year = year - 1900;
  local.tm_mon = month - 1;
  local.tm_mday = day;
  local.tm_hour = hour;
  local.tm_min = minute;
  local.tm_sec = second;
  // -1 lets mktime work out whether daylight saving time applied; a fixed 0 would shift summer
  // times.
  local.tm_isdst = -1;
  const time_t t = mktime(&local);
  if (t == static_cast<time_t>(-1)) return false;
  seconds = static_cast<int64_t>(t);
  return true;
}
