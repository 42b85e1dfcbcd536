/*
 * Keeps a registry in text files, one for each root, and offers key and value operations on them.
 * Each operation loads the root's file into a TRootStore, whose sorted map holds escaped paths;
 * reads look there and are done. Changes go through TRootStore::Change, which tries the edit,
 * takes the TStoreLock, loads the file again, repeats the edit and replaces the file as a whole.
 * ParseRegistryText and FormatRegistryText translate between the file's text and a list of
 * entries, and MapOfText and TextOfMap between that text and the map.
 */
#include "script/ScriptRegistry.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <thread>

#include "script/AtomicFile.h"
#include "script/FunctionSupport.h"
#include "script/ScriptEngine.h"
#include "script/ScriptUtils.h"

namespace {

// The two arrays share one index, the root number: "CURUSER" is 1 and so is HKEY_CURRENT_USER. A
// new root needs an entry in both at the same place, and the bound of 5 in ValidRoot and
// RegistryRootKey raised.
const char* const kRootWords[] = {"ROOT", "CURUSER", "USERS", "LOCAL", "STATS"};
const char* const kRootFiles[] = {"HKEY_CLASSES_ROOT", "HKEY_CURRENT_USER", "HKEY_USERS",
                                  "HKEY_LOCAL_MACHINE", "HKEY_DYN_DATA"};

// In the store's map a key path is its parts, escaped, joined by "/", and each of its entries
// adds one more part: a value's escaped name, or the marker that makes the key exist by itself.
// The map's byte order of these paths is the order in which the file lists the keys.
const std::string kKeyMarker = "%K";
// Neither this nor the marker can collide with a real name, because EscapePart turns a name's own
// "%" into "%25".
const std::string kUnnamed = "%@";

// After this a "/" in a stored path is only ever a separator: the part "a/b" becomes "a%2Fb".
std::string EscapePart(std::string_view part) {
  std::string out;
  for (char c : part) {
    if (c == '%')
      out += "%25";
    else if (c == '/')
      out += "%2F";
    else if (c == '\\')
      out += "%5C";
    else
      out += c;
  }
  return out;
}

std::string UnescapePart(std::string_view in) {
  std::string out;
  for (size_t i = 0; i < in.size(); ++i) {
    // A "%" without two hex digits after it is copied as it stands. The result is not scanned
    // again, so "%252F" gives "%2F" and not "/".
    if (in[i] == '%' && i + 2 < in.size() && std::isxdigit(static_cast<unsigned char>(in[i + 1])) &&
        std::isxdigit(static_cast<unsigned char>(in[i + 2]))) {
      out += static_cast<char>(std::strtol(std::string(in.substr(i + 1, 2)).c_str(), nullptr, 16));
      i += 2;
    } else {
      out += in[i];
    }
  }
  return out;
}

std::string EscapeName(std::string_view name) {
  return name.empty() ? kUnnamed : EscapePart(name);
}

std::string UnescapeName(std::string_view name) {
  return name == kUnnamed ? std::string() : UnescapePart(name);
}

// The stored form is the type in four bytes, lowest first, then the data: type 4 starts with 04 00
// 00 00. UnpackValue relies on this layout.
std::string PackValue(const TRegistryValue& v) {
  std::string out(4, '\0');
  for (int i = 0; i < 4; ++i) out[i] = static_cast<char>(v.Type >> (8 * i));
  return out + v.Data;
}

std::optional<TRegistryValue> UnpackValue(std::string_view bytes) {
  if (bytes.size() < 4) return std::nullopt;
  TRegistryValue v;
  v.Type = 0;
  // The cast to unsigned char keeps a byte of 0x80 or more from spreading its sign over the higher
  // bytes.
  for (int i = 0; i < 4; ++i) v.Type |= uint32_t(static_cast<unsigned char>(bytes[i])) << (8 * i);
  v.Data = bytes.substr(4);
  return v;
}

using TStoredMap = std::map<std::string, std::string>;

TStoredMap MapOfText(std::string_view text) {
  TStoredMap map;
  for (const TRegistryEntry& e : ParseRegistryText(text)) {
    std::string path;
    for (const std::string& part : SplitKeyPath(e.Key)) path += EscapePart(part) + '/';
    // A key with no parts, such as a lone backslash, has no place in the map and is dropped.
    if (path.empty()) continue;
    if (!e.Name)
      map[path + kKeyMarker] = std::string();
    else
      map[path + EscapeName(*e.Name)] = PackValue(e.Value);
  }
  return map;
}

std::string TextOfMap(const TStoredMap& map) {
  std::vector<TRegistryEntry> entries;
  for (const auto& [stored, packed] : map) {
    const size_t slash = stored.rfind('/');
    if (slash == std::string::npos) continue;
    TRegistryEntry e;
    // Rebuilds the key from the parts before the last slash: "A/B/%K" gives the key A\B, and its
    // last part, the marker, gives an entry without a name.
    for (size_t at = 0; at < slash;) {
      const size_t end = stored.find('/', at);
      if (at) e.Key += '\\';
      e.Key += UnescapePart(std::string_view(stored).substr(at, end - at));
      at = end + 1;
    }
    const std::string_view last = std::string_view(stored).substr(slash + 1);
    if (last != kKeyMarker) {
      const auto value = UnpackValue(packed);
      if (!value) continue;
      e.Name = UnescapeName(last);
      e.Value = *value;
    }
    entries.push_back(std::move(e));
  }
  return FormatRegistryText(entries);
}

// The lock a writer of a root's file holds beside it ("<file>.lock", holding the writer's process
// id, program and machine on three lines) while it reads, changes and replaces the file. The wait
// for another writer is bounded: a lock whose writer is running on this machine is waited for,
// one whose writer has gone is removed at once, and a lock that names no writer (empty or
// unreadable) is removed once it is older than a second. Anything other than a file there (a
// folder, a link) is not ours to remove: the change fails.
class TStoreLock {
 public:
  // A lock that names no writer is stale past this age; the wait outlasts it, so that such a
  // lock seen from the start of the wait is always cleared before the wait ends.
  static constexpr std::chrono::milliseconds kStaleAge{1000};
  static constexpr std::chrono::milliseconds kWait{1500};

  explicit TStoreLock(std::string fileName) : Name(std::move(fileName) + ".lock") {
    const auto deadline = std::chrono::steady_clock::now() + kWait;
    for (;;) {
      if (TryCreate()) return;
      // Only an existing lock is worth waiting for; after any other error the constructor ends
      // with Held false, which callers must check.
      if (errno != EEXIST) return;
      struct stat st;
      switch (Inspect(st)) {
        case kGone:
          // The lock vanished between the failed creation and the look at it, so creation is tried
          // again at once.
          continue;
        case kStale:
          RemoveIfUnchanged(st);
          continue;
        case kForeign:
          return;
        case kBusy:
          break;
      }
      // A busy lock is tried again every 10 ms until the deadline. The steady clock keeps a change
      // of the system time from stretching or cutting the wait.
      if (std::chrono::steady_clock::now() >= deadline) return;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  }

  ~TStoreLock() {
    struct stat st;
    // Device and inode are compared with those noted at creation, so a lock that another writer
    // has since put in this place is left alone.
    if (Held && lstat(Name.c_str(), &st) == 0 && st.st_dev == Own.st_dev && st.st_ino == Own.st_ino)
      unlink(Name.c_str());
  }

  TStoreLock(const TStoreLock&) = delete;
  TStoreLock& operator=(const TStoreLock&) = delete;

  bool IsHeld() const { return Held; }

 private:
  enum TState { kGone, kStale, kBusy, kForeign };

  static std::string HostName() {
    char host[256] = {};
    // One byte is held back, as gethostname need not end a cut-off name with a NUL.
    gethostname(host, sizeof host - 1);
    return host;
  }

  bool TryCreate() {
    // O_EXCL makes the test for an existing lock and its creation one step, so two writers cannot
    // both succeed. A link at this name counts as existing and is not followed.
    const int fd = open(Name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    const std::string info = std::to_string(getpid()) + "\nTavish\n" + HostName() + "\n";
    const bool written = write(fd, info.data(), info.size()) == static_cast<ssize_t>(info.size());
    fstat(fd, &Own);
    close(fd);
    if (!written) {
      unlink(Name.c_str());
      // Set after the clean-up calls, which may change errno, so that the constructor sees a
      // failure other than EEXIST and stops waiting.
      errno = EIO;
      return false;
    }
    Held = true;
    return true;
  }

  TState Inspect(struct stat& st) const {
    // lstat looks at a link itself rather than at its target, so a link comes out as kForeign.
    if (lstat(Name.c_str(), &st) != 0) return errno == ENOENT ? kGone : kForeign;
    if (!S_ISREG(st.st_mode)) return kForeign;
    char text[256] = {};
    // O_NONBLOCK keeps the open from hanging if a pipe has taken the file's place since the lstat.
    const int fd = open(Name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return errno == ENOENT ? kGone : kForeign;
    const ssize_t n = read(fd, text, sizeof text - 1);
    close(fd);
    const std::string_view info(text, n > 0 ? static_cast<size_t>(n) : 0);
    const size_t end1 = info.find('\n');
    const size_t end2 = end1 == std::string_view::npos ? end1 : info.find('\n', end1 + 1);
    const size_t end3 = end2 == std::string_view::npos ? end2 : info.find('\n', end2 + 1);
    // All three line ends must be there. A lock caught half written could otherwise show "12" of
    // the process id 1234 and be judged by the wrong process.
    if (end3 != std::string_view::npos && end1 > 0 &&
        info.substr(0, end1).find_first_not_of("0123456789") == std::string_view::npos) {
      const long pid = std::strtol(std::string(info.substr(0, end1)).c_str(), nullptr, 10);
      const std::string_view host = info.substr(end2 + 1, end3 - end2 - 1);
      // A process id means something only on its own machine, so a lock from another host is
      // judged by its age below. An empty host name counts as this machine.
      if (pid > 0 && (host.empty() || host == HostName())) {
        // Signal 0 sends nothing and only tests for the process. An error other than ESRCH, such
        // as a missing permission, still means that it exists.
        if (kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH) return kBusy;
        return kStale;
      }
    }
    const auto written = std::chrono::system_clock::from_time_t(st.st_mtim.tv_sec) +
                         std::chrono::nanoseconds(st.st_mtim.tv_nsec);
    const auto age = std::chrono::system_clock::now() - written;
    // A time far in the future is stale too, or a clock set back would keep the lock alive: 1.5 s
    // ahead is stale, 0.5 s ahead is busy.
    return age > kStaleAge || age < -kStaleAge ? kStale : kBusy;
  }

  // Removes the stale lock seen, unless another writer has replaced it since.
  void RemoveIfUnchanged(const struct stat& seen) const {
    struct stat st;
    // An inode number can be used again by a new file, so the modification time is compared as
    // well.
    if (lstat(Name.c_str(), &st) == 0 && st.st_dev == seen.st_dev && st.st_ino == seen.st_ino &&
        st.st_mtim.tv_sec == seen.st_mtim.tv_sec && st.st_mtim.tv_nsec == seen.st_mtim.tv_nsec)
      unlink(Name.c_str());
  }

  std::string Name;
  bool Held = false;
  // Filled in by TryCreate and meaningful only while Held is true.
  struct stat Own = {};
};

// One root's file, read into its map for one operation.
class TRootStore {
 public:
  explicit TRootStore(int root) : FileName(RegistryFileName(root)) { Readable = Load(); }

  // Reads the file; a missing file is an empty registry. False when it exists but cannot be read
  // (it is then never written over).
  bool Load() {
    // Change loads a second time, so whatever the first run of an edit left in the map and in
    // Changed must go.
    Map.clear();
    Changed = false;
    std::string text;
    struct stat st;
    // Only ENOENT counts as an empty registry; with any other error the content is unknown, and
    // Readable stays false.
    if (stat(FileName.c_str(), &st) != 0) return errno == ENOENT;
    if (!ReadWholeFile(FileName, text)) return false;
    Map = MapOfText(text);
    return true;
  }

  // Runs an edit of the map. When it changes anything, the edit is run again under the file's
  // lock on the file as it is then, and the result replaces the file. The edit's own result is
  // returned, false when the file cannot be read, locked or written.
  bool Change(const std::function<bool(TRootStore&)>& edit) {
    // The first run is a trial without the lock. An edit that fails or changes nothing ends here,
    // with no folder, lock or file made.
    if (!Readable || !edit(*this)) return false;
    if (!Changed) return true;
    std::error_code ec;
    // The error code only keeps this from throwing; if the folder is missing afterwards, creating
    // the lock in it fails and the change returns false.
    std::filesystem::create_directories(std::filesystem::path(FileName).parent_path(), ec);
    // Held to the end of the method, so the file is replaced before another writer can get the
    // lock.
    const TStoreLock lock(FileName);
    // The edit runs on what the file holds now, which may include another writer's change. An edit
    // must therefore take everything from the store it is given and keep nothing from its first
    // run.
    if (!lock.IsHeld() || !Load() || !edit(*this)) return false;
    return !Changed || WriteFileAtomically(FileName, TextOfMap(Map));
  }

  void Set(const std::string& stored, std::string packed) {
    Map[stored] = std::move(packed);
    // Set even when the new data equals the old, so writing the same value again still rewrites
    // the file.
    Changed = true;
  }

  void Remove(const std::string& stored) {
    Map.erase(stored);
    Changed = true;
  }

  // The stored path ("a/b/") of a key path, each part found ignoring case; with Create, the
  // missing parts are made with the spelling given. Nothing when a part is missing.
  std::optional<std::string> Resolve(std::string_view key, bool create) {
    const std::vector<std::string> parts = SplitKeyPath(key);
    if (parts.empty()) return std::nullopt;
    std::string path;
    bool exists = true;
    for (const std::string& part : parts) {
      std::optional<std::string> found;
      if (exists)
        for (const std::string& child : Children(path, true))
          if (SameName(UnescapePart(child), part)) found = child;
      if (!found) {
        if (!create) return std::nullopt;
        // Below a missing part nothing can exist, so the remaining parts are made without a
        // search.
        exists = false;
        found = EscapePart(part);
      }
      path += *found + '/';
      if (create && !exists) Set(path + kKeyMarker, std::string());
    }
    // A key may exist only through its subkeys, as A does when the file lists just [A\B]. Creating
    // it adds its own marker; a key that already has one is left unchanged, and then nothing is
    // written.
    if (create && !Map.count(path + kKeyMarker)) Set(path + kKeyMarker, std::string());
    return path;
  }

  // The escaped names directly below a stored path: subkeys, or value entries.
  std::vector<std::string> Children(const std::string& path, bool subKeys) const {
    std::vector<std::string> out;
    // Paths with the same beginning are neighbours in the map, so the walk starts at the first one
    // and stops at the first that differs. For "A/" the entries "A/%K", "A/B/%K", "A/B/x" and
    // "A/v" give the subkey B or the value v.
    for (auto it = Map.lower_bound(path); it != Map.end(); ++it) {
      const std::string& k = it->first;
      if (k.compare(0, path.size(), path) != 0) break;
      const std::string_view rest = std::string_view(k).substr(path.size());
      const size_t slash = rest.find('/');
      if (subKeys && slash != std::string_view::npos && slash > 0) {
        const std::string child(rest.substr(0, slash));
        // A subkey turns up once for each entry below it and is listed only once.
        if (std::find(out.begin(), out.end(), child) == out.end()) out.push_back(child);
      } else if (!subKeys && slash == std::string_view::npos && rest != kKeyMarker) {
        out.emplace_back(rest);
      }
    }
    return out;
  }

  std::optional<std::string> FindValue(const std::string& path, std::string_view name) const {
    for (const std::string& child : Children(path, false))
      if (SameName(UnescapeName(child), name)) return path + child;
    return std::nullopt;
  }

  static bool SameName(std::string_view a, std::string_view b) {
    return AnsiUpperCase(a) == AnsiUpperCase(b);
  }

  std::string FileName;
  TStoredMap Map;
  bool Readable = false;
  bool Changed = false;
};

bool ValidRoot(int root) {
  return root >= 0 && root < 5;
}

std::vector<std::string> SortedNames(const std::vector<std::string>& escaped, bool values) {
  std::vector<std::string> names;
  // Names are unescaped before sorting, so the order follows what the caller sees and not the
  // escapes.
  for (const std::string& n : escaped) names.push_back(values ? UnescapeName(n) : UnescapePart(n));
  std::stable_sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
    return AnsiUpperCase(a) < AnsiUpperCase(b);
  });
  return names;
}

// Quoted text of the registry files: backslash, double quote, CR and LF escaped.
std::string Quote(std::string_view text) {
  // Line ends must be escaped because ParseRegistryText cuts the text into lines before it looks
  // at quotes.
  std::string out = "\"";
  for (char c : text) {
    if (c == '\\' || c == '"')
      out.append(1, '\\').append(1, c);
    else if (c == '\r')
      out += "\\r";
    else if (c == '\n')
      out += "\\n";
    else
      out += c;
  }
  return out + "\"";
}

// Reads a quoted text at Text[At] (a double quote); At moves past its closing quote.
std::optional<std::string> Unquote(std::string_view text, size_t& at) {
  if (at >= text.size() || text[at] != '"') return std::nullopt;
  std::string out;
  for (size_t i = at + 1; i < text.size(); ++i) {
    char c = text[i];
    if (c == '"') {
      // At moves only on success; a text without a closing quote leaves it where it was.
      at = i + 1;
      return out;
    }
    if (c == '\\' && i + 1 < text.size()) {
      c = text[++i];
      // After a backslash "r" and "n" stand for CR and LF, and any other character for itself,
      // which covers the backslash and the quote.
      out += c == 'r' ? '\r' : c == 'n' ? '\n' : c;
    } else {
      out += c;
    }
  }
  return std::nullopt;
}

std::optional<std::string> HexBytes(std::string_view text) {
  std::string out;
  size_t i = 0;
  while (i < text.size()) {
    size_t end = text.find(',', i);
    if (end == std::string_view::npos) end = text.size();
    const std::string piece = TrimText(text.substr(i, end - i));
    i = end + 1;
    // Data of nothing but blanks is an empty value, while an empty piece between commas is an
    // error.
    if (piece.empty() && end == text.size() && out.empty()) break;
    if (piece.size() < 1 || piece.size() > 2 ||
        piece.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos)
      return std::nullopt;
    out += static_cast<char>(std::strtol(piece.c_str(), nullptr, 16));
  }
  return out;
}

}  // namespace

int RegistryRootKey(std::string_view word) {
  for (int i = 0; i < 5; ++i)
    if (SameText(word, kRootWords[i])) return i;
  return kBadInteger;
}

std::vector<std::string> SplitKeyPath(std::string_view key) {
  std::vector<std::string> parts;
  size_t at = 0;
  while (at <= key.size()) {
    size_t end = key.find('\\', at);
    if (end == std::string_view::npos) end = key.size();
    if (end > at) parts.emplace_back(key.substr(at, end - at));
    at = end + 1;
  }
  return parts;
}

std::string RegistryFileName(int root) {
  const char* config = std::getenv("XDG_CONFIG_HOME");
  const char* home = std::getenv("HOME");
  // An XDG_CONFIG_HOME that is set but empty counts as not set.
  std::string folder = config && *config ? config : std::string(home ? home : "") + "/.config";
  folder += "/Tavish";
  // A number outside 0 to 4 falls back to the file of root 1, which keeps the array index in
  // range; the operations below refuse such a root before they come here.
  return folder + "/" + kRootFiles[ValidRoot(root) ? root : 1] + ".reg";
}

bool RegistryKeyExists(int root, std::string_view key) {
  // A file that cannot be read leaves the map empty, so here and in the other reading operations
  // its keys simply seem to be missing.
  return ValidRoot(root) && TRootStore(root).Resolve(key, false).has_value();
}

bool RegistryCreateKey(int root, std::string_view key) {
  if (!ValidRoot(root)) return false;
  return TRootStore(root).Change(
      [&](TRootStore& store) { return store.Resolve(key, true).has_value(); });
}

std::optional<TRegistryValue> RegistryReadValue(int root, std::string_view key,
                                                std::string_view name) {
  if (!ValidRoot(root)) return std::nullopt;
  TRootStore store(root);
  const auto path = store.Resolve(key, false);
  if (!path) return std::nullopt;
  const auto entry = store.FindValue(*path, name);
  if (!entry) return std::nullopt;
  // The entry was just found in this map, so the index operator does not add one.
  return UnpackValue(store.Map[*entry]);
}

bool RegistryWriteValue(int root, std::string_view key, std::string_view name,
                        const TRegistryValue& value) {
  if (!ValidRoot(root)) return false;
  return TRootStore(root).Change([&](TRootStore& store) {
    const auto path = store.Resolve(key, true);
    if (!path) return false;
    const auto entry = store.FindValue(*path, name);
    // A value found ignoring case keeps the spelling it was stored with; only a new one takes the
    // spelling given.
    store.Set(entry ? *entry : *path + EscapeName(name), PackValue(value));
    return true;
  });
}

bool RegistryDeleteValue(int root, std::string_view key, std::string_view name) {
  if (!ValidRoot(root)) return false;
  return TRootStore(root).Change([&](TRootStore& store) {
    const auto path = store.Resolve(key, false);
    const auto entry = path ? store.FindValue(*path, name) : std::nullopt;
    // Deleting a value that is not there is a failure, found in the trial run and so without
    // touching the file.
    if (!entry) return false;
    store.Remove(*entry);
    return true;
  });
}

bool RegistryDeleteKey(int root, std::string_view key) {
  if (!ValidRoot(root)) return false;
  return TRootStore(root).Change([&](TRootStore& store) {
    const auto path = store.Resolve(key, false);
    // A key with subkeys is refused, so no caller can remove a whole tree in one call.
    if (!path || !store.Children(*path, true).empty()) return false;
    // Children returns a list of its own, so removing entries from the map does not disturb the
    // loop.
    for (const std::string& child : store.Children(*path, false)) store.Remove(*path + child);
    store.Remove(*path + kKeyMarker);
    return true;
  });
}

std::optional<std::vector<std::string>> RegistrySubKeys(int root, std::string_view key) {
  if (!ValidRoot(root)) return std::nullopt;
  TRootStore store(root);
  const auto path = store.Resolve(key, false);
  // No result means there is no such key, while a key without subkeys gives an empty list.
  if (!path) return std::nullopt;
  return SortedNames(store.Children(*path, true), false);
}

std::optional<std::vector<std::string>> RegistryValueNames(int root, std::string_view key) {
  if (!ValidRoot(root)) return std::nullopt;
  TRootStore store(root);
  const auto path = store.Resolve(key, false);
  if (!path) return std::nullopt;
  return SortedNames(store.Children(*path, false), true);
}

std::vector<TRegistryEntry> ParseRegistryText(std::string_view text) {
  std::vector<TRegistryEntry> entries;
  std::optional<std::string> key;
  size_t at = 0;
  while (at < text.size()) {
    size_t lf = text.find('\n', at);
    if (lf == std::string_view::npos) lf = text.size();
    std::string_view line = text.substr(at, lf - at);
    at = lf + 1;
    // Files with CR LF line ends are read as well.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.empty()) continue;
    if (line[0] == '[') {
      // The last bracket closes the key, so a name may contain one: [A]B] is the key A]B.
      const size_t close = line.rfind(']');
      // Reset before the check, so that the values under a malformed key line are skipped and not
      // added to the key before it.
      key.reset();
      if (close == std::string_view::npos || close < 2) continue;
      key = std::string(line.substr(1, close - 1));
      // Each key line gives an entry without a name, which is how a key without values is kept.
      entries.push_back({*key, std::nullopt, {}});
      continue;
    }
    // This also passes over the title line, which stands before any key.
    if (!key) continue;
    TRegistryEntry e{*key, std::nullopt, {}};
    size_t i = 0;
    if (line[0] == '@') {
      e.Name = std::string();
      i = 1;
    } else {
      e.Name = Unquote(line, i);
      if (!e.Name) continue;
    }
    if (i >= line.size() || line[i] != '=') continue;
    const std::string_view data = line.substr(i + 1);
    if (!data.empty() && data[0] == '"') {
      size_t j = i + 1;
      const auto quoted = Unquote(line, j);
      // The quoted text must reach the end of the line; a line with anything after it is skipped.
      if (!quoted || j != line.size()) continue;
      // Text is stored with its closing NUL, so "abc" becomes four bytes; FormatRegistryText takes
      // it off again.
      e.Value = {kRegText, *quoted + '\0'};
    } else if (data.rfind("dword:", 0) == 0) {
      const std::string_view digits = data.substr(6);
      if (digits.size() != 8 ||
          digits.find_first_not_of("0123456789abcdefABCDEF") != std::string_view::npos)
        continue;
      const uint32_t n =
          static_cast<uint32_t>(std::strtoul(std::string(digits).c_str(), nullptr, 16));
      // The number is stored lowest byte first: dword:00000010 becomes 10 00 00 00.
      e.Value = {kRegNumber, std::string{static_cast<char>(n), static_cast<char>(n >> 8),
                                         static_cast<char>(n >> 16), static_cast<char>(n >> 24)}};
    } else if (data.rfind("hex", 0) == 0) {
      uint32_t type = kRegBinary;
      size_t colon = 3;
      if (data.size() > 3 && data[3] == '(') {
        // The type stands in hex between the brackets: in hex(2):01 the bracket closes at 5, the
        // colon is at 6 and the type is 2. At most eight digits are taken, which fit in 32 bits.
        const size_t close = data.find(')');
        if (close == std::string_view::npos || close == 4) continue;
        const std::string number(data.substr(4, close - 4));
        if (number.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos ||
            number.size() > 8)
          continue;
        type = static_cast<uint32_t>(std::strtoul(number.c_str(), nullptr, 16));
        colon = close + 1;
      }
      if (colon >= data.size() || data[colon] != ':') continue;
      const auto bytes = HexBytes(data.substr(colon + 1));
      if (!bytes) continue;
      e.Value = {type, *bytes};
    } else {
      continue;
    }
    entries.push_back(std::move(e));
  }
  return entries;
}

std::string FormatRegistryText(const std::vector<TRegistryEntry>& entries) {
  // Keys in the order met, each with its values.
  std::vector<std::string> order;
  // Grouping is needed because the map's order can split a key: "A/%K", "A/B/%K", "A/x" puts the
  // subkey B before the value x of A. The pointers refer to the caller's entries, which outlive
  // this call.
  std::map<std::string, std::vector<const TRegistryEntry*>> byKey;
  for (const TRegistryEntry& e : entries) {
    auto [it, added] = byKey.try_emplace(e.Key);
    if (added) order.push_back(e.Key);
    if (e.Name) it->second.push_back(&e);
  }
  static const char kHex[] = "0123456789abcdef";
  std::string out = "REGEDIT4\n";
  for (const std::string& key : order) {
    out += "\n[" + key + "]\n";
    for (const TRegistryEntry* e : byKey[key]) {
      out += e->Name->empty() ? "@" : Quote(*e->Name);
      out += '=';
      const std::string& d = e->Value.Data;
      // The quoted form fits only text whose single NUL is its last byte. Other text, with no NUL
      // or one inside, is written as hex bytes, so that reading it gives the same data back.
      if (e->Value.Type == kRegText && !d.empty() && d.find('\0') == d.size() - 1) {
        out += Quote(std::string_view(d).substr(0, d.size() - 1));
      } else if (e->Value.Type == kRegNumber && d.size() == 4) {
        char text[16];
        uint32_t n = 0;
        for (int i = 0; i < 4; ++i) n |= uint32_t(static_cast<unsigned char>(d[i])) << (8 * i);
        std::snprintf(text, sizeof text, "dword:%08x", n);
        out += text;
      } else {
        if (e->Value.Type == kRegBinary) {
          out += "hex:";
        } else {
          char text[24];
          std::snprintf(text, sizeof text, "hex(%x):", e->Value.Type);
          out += text;
        }
        for (size_t i = 0; i < d.size(); ++i) {
          if (i) out += ',';
          out += kHex[static_cast<unsigned char>(d[i]) >> 4];
          out += kHex[d[i] & 15];
        }
      }
      out += '\n';
    }
  }
  return out;
}
