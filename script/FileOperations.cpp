/*
 * Carries out copies, moves and deletes for a list of sources and holds the rules about what may
 * be removed. RunFileOperation takes the sources one by one and passes each to CopyEntry,
 * MoveEntry or DeleteEntry, which report a failure as false with an errno value. These lean on
 * each other: a move across file systems is a copy followed by a delete, and a delete with undo is
 * a move into the trash. DeleteEntry asks IsProtectedFromDelete before it removes anything.
 */
#include "script/FileOperations.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>

#include "script/AtomicFile.h"
#include "script/FileList.h"
#include "script/Keywords.h"
#include "script/Parameters.h"
#include "script/ScriptApp.h"
#include "script/ScriptEngine.h"
#include "script/ScriptUtils.h"

namespace fs = std::filesystem;

namespace {

// "a/b/" gives "b". Without the trimming it would give an empty name, and the target built from it
// would be the destination folder itself.
std::string BaseName(const std::string& path) {
  std::string p = path;
  while (p.size() > 1 && p.back() == '/') p.pop_back();
  const size_t slash = p.rfind('/');
  return slash == std::string::npos ? p : p.substr(slash + 1);
}

bool Ask(const std::string& text) {
  return ScriptMessageBox(Engine.ScriptTitle, text, 4 | 32) == kIdYes;
}

void ShowError(const TFileOpOptions& options, const std::string& path, int error) {
  if (options.ShowErrors)
    ScriptMessageBox(Engine.ScriptTitle, "Cannot process " + path + ": " + std::strerror(error),
                     16);
}

// Copies one file through a temporary file, keeping its permissions and modification time.
bool CopyOneFile(const std::string& from, const std::string& to) {
  FILE* in = std::fopen(from.c_str(), "rb");
  if (!in) return false;
  TAtomicFile out;
  bool ok = out.Open(to);
  char buffer[1 << 16];
  size_t n;
  while (ok && (n = std::fread(buffer, 1, sizeof buffer, in)) > 0) ok = out.Write({buffer, n});
  // fread returns 0 at the end of the file and on a read error alike; ferror tells them apart.
  ok = ok && !std::ferror(in);
  struct stat st;
  if (ok && fstat(fileno(in), &st) == 0) {
    // Buffered bytes go out before the times are set, since a later write would put a new
    // modification time on the file.
    std::fflush(out.File());
    // The mask drops the file type bits of st_mode. A failure to set the permissions or the times
    // does not fail the copy.
    fchmod(fileno(out.File()), st.st_mode & 07777);
    const timespec times[2] = {st.st_atim, st.st_mtim};
    futimens(fileno(out.File()), times);
  }
  std::fclose(in);
  return ok && out.Commit();
}

// Copies a file, a link or a whole folder.
bool CopyEntry(const std::string& source, const std::string& target, int& error) {
  struct stat st;
  // lstat looks at the entry itself, so a link is copied as a link and not followed.
  if (lstat(source.c_str(), &st) != 0) {
    error = errno;
    return false;
  }
  std::error_code ec;
  if (S_ISLNK(st.st_mode)) {
    // copy_symlink fails on an existing name, so an old target is removed first.
    fs::remove(target, ec);
    fs::copy_symlink(source, target, ec);
  } else if (S_ISDIR(st.st_mode)) {
    // Never into itself.
    const fs::path from = fs::weakly_canonical(source, ec), to = fs::weakly_canonical(target, ec);
    // The added "/" makes the test compare whole names: "/a/b/" begins "/a/b/c/" but not "/a/bc/".
    // A folder copied onto itself is refused too.
    const std::string f = from.string() + "/", t = to.string() + "/";
    if (t.compare(0, f.size(), f) == 0) {
      error = EINVAL;
      return false;
    }
    fs::create_directories(target, ec);
    if (ec) {
      error = ec.value();
      return false;
    }
    // When the folder cannot be opened, ec is set and the loop does not run; the check at the end
    // reports it. The first entry that fails ends the copy, and what was copied before it stays.
    for (const auto& e : fs::directory_iterator(source, ec))
      if (!CopyEntry(e.path().string(), target + "/" + e.path().filename().string(), error))
        return false;
  } else if (!CopyOneFile(source, target)) {
    // EIO is used when errno says nothing, so a failure does not carry error 0.
    error = errno ? errno : EIO;
    return false;
  }
  if (ec) error = ec.value();
  return !ec;
}

bool DeleteEntry(const std::string& path, const TFileOpOptions& options, int& error) {
  const std::string full = ResolveForDelete(path);
  if (full.empty() || IsProtectedFromDelete(full)) {
    error = EPERM;
    return false;
  }
  if (options.AllowUndo) {
    if (MoveToTrash(full)) return true;
    error = errno ? errno : EIO;
    return false;
  }
  std::error_code ec;
  // remove_all removes a link itself, not what it points to, and a missing entry is no error.
  fs::remove_all(full, ec);
  error = ec.value();
  return !ec;
}

bool MoveEntry(const std::string& from, const std::string& to, int& error) {
  if (std::rename(from.c_str(), to.c_str()) == 0) return true;
  // rename works only within one file system and answers EXDEV otherwise; any other error is
  // final.
  if (errno != EXDEV) {
    error = errno;
    return false;
  }
  // Another file system: copy, then remove the original.
  TFileOpOptions plain;
  // The original goes only after a complete copy. The default options have AllowUndo off; with it
  // on, the delete would call MoveToTrash, which may be the very caller of this move.
  return CopyEntry(from, to, error) && DeleteEntry(from, plain, error);
}

// The trash's file-name encoding of a path (every byte but unreserved ones and "/" escaped).
std::string EscapePath(const std::string& path) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : path) {
    if (std::isalnum(c) || std::strchr("/-._~", c)) {
      out += static_cast<char>(c);
    } else {
      // A space, 0x20, becomes "%20": the shift gives the first digit, the mask the second.
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out;
}

}  // namespace

bool Exists(const std::string& path) {
  struct stat st;
  return lstat(path.c_str(), &st) == 0;
}

bool IsFolder(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

namespace {

// The member pointer lets one lookup set whichever flag belongs to the word.
struct TFileOpOption {
  const char* Word;
  bool TFileOpOptions::*Flag;
};

constexpr TFileOpOption kFileOpOptionRows[] = {
    {"ALLOWUNDO", &TFileOpOptions::AllowUndo},
    {"CONFIRM", &TFileOpOptions::Confirm},
    {"SHOWERRORS", &TFileOpOptions::ShowErrors},
};
constexpr auto kFileOpOptions = KeywordTable("ALLOWUNDOCONFIRMSHOWERRORS", kFileOpOptionRows);

}  // namespace

bool ReadFileOpOptions(TFileOpOptions& options) {
  while (Engine.Pos < Engine.Line.size() && Engine.ErrorCode == 0) {
    const std::string word = NextParameter();
    if (word.empty()) continue;
    const TFileOpOption* option = kFileOpOptions.Find(word);
    if (!option) {
      ScriptError(14);
      return false;
    }
    // Flags are only switched on, so values the caller set beforehand stay.
    options.*(option->Flag) = true;
  }
  return Engine.ErrorCode == 0;
}

std::vector<std::string> ExpandSources(const std::string& list) {
  std::vector<std::string> out;
  size_t at = 0;
  // CR and LF each end a name, and the empty one between them is dropped. "a\r\nb" gives "a", an
  // empty name, then "b"; the position is then 5, past the size of 4, and the loop ends.
  while (at <= list.size()) {
    size_t end = list.find_first_of("\r\n", at);
    if (end == std::string::npos) end = list.size();
    const std::string name = list.substr(at, end - at);
    at = end + 1;
    if (name.empty()) continue;
    // Only the last part is tested, so wildcards in a folder name are taken literally. Names
    // without wildcards are not checked for existence here; RunFileOperation does that.
    if (!HasWildcards(BaseName(name))) {
      out.push_back(name);
      continue;
    }
    for (const TFoundFile& f : FindFiles(name, 0)) out.push_back(f.Folder + f.Name);
  }
  return out;
}

bool RunFileOperation(TFileOp op, const std::vector<std::string>& sources,
                      const std::string& destination, const TFileOpOptions& options) {
  // A list whose wildcards matched no file ends here, as a failure.
  if (sources.empty()) return false;
  const bool intoFolder = op != TFileOp::Delete && (sources.size() > 1 || IsFolder(destination));
  if (intoFolder && !IsFolder(destination)) {
    std::error_code ec;
    fs::create_directories(destination, ec);
    if (ec) {
      ShowError(options, destination, ec.value());
      return false;
    }
  }
  for (const std::string& source : sources) {
    int error = 0;
    if (!Exists(source)) {
      ShowError(options, source, ENOENT);
      return false;
    }
    bool ok = true;
    if (op == TFileOp::Delete) {
      // A refusal skips this one source and leaves the result true.
      if (options.Confirm && !Ask("Delete " + source + "?")) continue;
      ok = DeleteEntry(source, options, error);
    } else {
      const std::string target = intoFolder ? destination + "/" + BaseName(source) : destination;
      if (options.Confirm && Exists(target) && !Ask("Replace " + target + "?")) continue;
      ok =
          op == TFileOp::Copy ? CopyEntry(source, target, error) : MoveEntry(source, target, error);
    }
    if (!ok) {
      ShowError(options, source, error ? error : EIO);
      // Sources handled before this one stay copied, moved or deleted; nothing is rolled back.
      return false;
    }
  }
  return true;
}

std::string ResolveForDelete(const std::string& path) {
  std::string name = path;
  while (name.size() > 1 && name.back() == '/') name.pop_back();
  if (TrimText(name).empty()) return {};
  std::error_code ec;
  const fs::path full = fs::absolute(name, ec);
  if (ec) return {};
  const std::string last = full.filename().string();
  fs::path resolved;
  // The root has no last name, and "." and ".." name some other folder, so the whole path is
  // resolved. For "/x/link" only "/x" is resolved and "link" is put back as it is, which keeps a
  // delete off the link's target.
  if (last.empty() || last == "." || last == "..")
    resolved = fs::weakly_canonical(full, ec);
  else
    resolved = fs::weakly_canonical(full.parent_path(), ec) / last;
  if (ec) return {};
  std::string text = resolved.lexically_normal().string();
  while (text.size() > 1 && text.back() == '/') text.pop_back();
  return text;
}

bool IsProtectedFromDelete(const std::string& path) {
  const std::string full = ResolveForDelete(path);
  // A name that cannot be resolved counts as protected.
  if (full.empty()) return true;
  const fs::path entry(full);
  // The root and every folder right below it.
  if (entry == entry.root_path() || entry.parent_path() == entry.root_path()) return true;
  // The current folder and every folder above it.
  std::error_code ec;
  const fs::path current = fs::current_path(ec);
  if (ec) return true;
  // Paths are compared part by part. With "/home/u/work" as the current folder, "/home/u" is used
  // up first and so protected, while "/home/us" differs in its last part and passes this test.
  auto [left, right] = std::mismatch(entry.begin(), entry.end(), current.begin(), current.end());
  if (left == entry.end()) return true;
  // The user's home folder itself.
  const char* home = std::getenv("HOME");
  return home && *home && ResolveForDelete(home) == full;
}

bool MoveToTrash(const std::string& path) {
  std::error_code ec;
  const std::string full = fs::absolute(path, ec).lexically_normal().string();
  if (ec) return false;
  const char* dataHome = std::getenv("XDG_DATA_HOME");
  const char* home = std::getenv("HOME");
  std::string trash;
  if (dataHome && *dataHome)
    trash = std::string(dataHome) + "/Trash";
  else if (home && *home)
    trash = std::string(home) + "/.local/share/Trash";
  else
    return false;
  fs::create_directories(trash + "/files", ec);
  fs::create_directories(trash + "/info", ec);
  // A name of its own in the trash, claimed by creating its information file.
  const std::string base = BaseName(full);
  // Tries "a.txt", then "a.txt.2", "a.txt.3" and so on.
  for (int n = 1; n < 10000; ++n) {
    const std::string name = n == 1 ? base : base + "." + std::to_string(n);
    const std::string info = trash + "/info/" + name + ".trashinfo";
    if (Exists(trash + "/files/" + name)) continue;
    // "x" makes fopen fail when the file exists, so two programs cannot claim the same name.
    FILE* f = std::fopen(info.c_str(), "wx");
    if (!f) {
      if (errno == EEXIST) continue;
      return false;
    }
    char date[32];
    const time_t now = std::time(nullptr);
    struct tm local;
    localtime_r(&now, &local);
    std::strftime(date, sizeof date, "%Y-%m-%dT%H:%M:%S", &local);
    std::fprintf(f, "[Trash Info]\nPath=%s\nDeletionDate=%s\n", EscapePath(full).c_str(), date);
    // fclose writes the last buffered bytes, so its result shows whether the record is complete;
    // the entry is moved only then.
    const bool written = std::fclose(f) == 0;
    int error = 0;
    if (written && MoveEntry(full, trash + "/files/" + name, error)) return true;
    unlink(info.c_str());
    // unlink may change errno, which DeleteEntry reads next. If writing the record failed, error
    // is still 0 and DeleteEntry reports EIO.
    errno = error;
    return false;
  }
  return false;
}
