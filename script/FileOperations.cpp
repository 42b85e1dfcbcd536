#include "script/FileOperations.h"

#include <sys/stat.h>
#include <unistd.h>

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

std::string BaseName(const std::string& Path) {
  std::string p = Path;
  while (p.size() > 1 && p.back() == '/') p.pop_back();
  const size_t slash = p.rfind('/');
  return slash == std::string::npos ? p : p.substr(slash + 1);
}

bool Ask(const std::string& Text) {
  return ScriptMessageBox(Engine.ScriptTitle, Text, 4 | 32) == kIdYes;
}

void ShowError(const TFileOpOptions& Options, const std::string& Path, int Error) {
  if (Options.ShowErrors)
    ScriptMessageBox(Engine.ScriptTitle, "Cannot process " + Path + ": " + std::strerror(Error),
                     16);
}

// Copies one file through a temporary file, keeping its permissions and modification time.
bool CopyOneFile(const std::string& From, const std::string& To) {
  FILE* in = std::fopen(From.c_str(), "rb");
  if (!in) return false;
  TAtomicFile out;
  bool ok = out.Open(To);
  char buffer[1 << 16];
  size_t n;
  while (ok && (n = std::fread(buffer, 1, sizeof buffer, in)) > 0) ok = out.Write({buffer, n});
  ok = ok && !std::ferror(in);
  struct stat st;
  if (ok && fstat(fileno(in), &st) == 0) {
    std::fflush(out.File());
    fchmod(fileno(out.File()), st.st_mode & 07777);
    const timespec times[2] = {st.st_atim, st.st_mtim};
    futimens(fileno(out.File()), times);
  }
  std::fclose(in);
  return ok && out.Commit();
}

// Copies a file, a link or a whole folder.
bool CopyEntry(const std::string& From, const std::string& To, int& Error) {
  struct stat st;
  if (lstat(From.c_str(), &st) != 0) {
    Error = errno;
    return false;
  }
  std::error_code ec;
  if (S_ISLNK(st.st_mode)) {
    fs::remove(To, ec);
    fs::copy_symlink(From, To, ec);
  } else if (S_ISDIR(st.st_mode)) {
    // Never into itself.
    const fs::path from = fs::weakly_canonical(From, ec), to = fs::weakly_canonical(To, ec);
    const std::string f = from.string() + "/", t = to.string() + "/";
    if (t.compare(0, f.size(), f) == 0) {
      Error = EINVAL;
      return false;
    }
    fs::create_directories(To, ec);
    if (ec) {
      Error = ec.value();
      return false;
    }
    for (const auto& e : fs::directory_iterator(From, ec))
      if (!CopyEntry(e.path().string(), To + "/" + e.path().filename().string(), Error))
        return false;
  } else if (!CopyOneFile(From, To)) {
    Error = errno ? errno : EIO;
    return false;
  }
  if (ec) Error = ec.value();
  return !ec;
}

bool DeleteEntry(const std::string& Path, const TFileOpOptions& Options, int& Error) {
  if (IsRootOrEmpty(Path)) {
    Error = EPERM;
    return false;
  }
  if (Options.AllowUndo) {
    if (MoveToTrash(Path)) return true;
    Error = errno ? errno : EIO;
    return false;
  }
  std::error_code ec;
  fs::remove_all(Path, ec);
  Error = ec.value();
  return !ec;
}

bool MoveEntry(const std::string& From, const std::string& To, int& Error) {
  if (std::rename(From.c_str(), To.c_str()) == 0) return true;
  if (errno != EXDEV) {
    Error = errno;
    return false;
  }
  // Another file system: copy, then remove the original.
  TFileOpOptions plain;
  return CopyEntry(From, To, Error) && DeleteEntry(From, plain, Error);
}

// The trash's file-name encoding of a path (every byte but unreserved ones and "/" escaped).
std::string EscapePath(const std::string& Path) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : Path) {
    if (std::isalnum(c) || std::strchr("/-._~", c)) {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out;
}

}  // namespace

bool Exists(const std::string& Path) {
  struct stat st;
  return lstat(Path.c_str(), &st) == 0;
}

bool IsFolder(const std::string& Path) {
  struct stat st;
  return stat(Path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

namespace {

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

bool ReadFileOpOptions(TFileOpOptions& Options) {
  while (Engine.Pos < Engine.Line.size() && Engine.ErrorCode == 0) {
    const std::string word = NextParameter();
    if (word.empty()) continue;
    const TFileOpOption* option = kFileOpOptions.Find(word);
    if (!option) {
      ScriptError(14);
      return false;
    }
    Options.*(option->Flag) = true;
  }
  return Engine.ErrorCode == 0;
}

std::vector<std::string> ExpandSources(const std::string& List) {
  std::vector<std::string> out;
  size_t at = 0;
  while (at <= List.size()) {
    size_t end = List.find_first_of("\r\n", at);
    if (end == std::string::npos) end = List.size();
    const std::string name = List.substr(at, end - at);
    at = end + 1;
    if (name.empty()) continue;
    if (!HasWildcards(BaseName(name))) {
      out.push_back(name);
      continue;
    }
    for (const TFoundFile& f : FindFiles(name, 0)) out.push_back(f.Folder + f.Name);
  }
  return out;
}

bool RunFileOperation(TFileOp Op, const std::vector<std::string>& Sources,
                      const std::string& Destination, const TFileOpOptions& Options) {
  if (Sources.empty()) return false;
  const bool intoFolder = Op != TFileOp::Delete && (Sources.size() > 1 || IsFolder(Destination));
  if (intoFolder && !IsFolder(Destination)) {
    std::error_code ec;
    fs::create_directories(Destination, ec);
    if (ec) {
      ShowError(Options, Destination, ec.value());
      return false;
    }
  }
  for (const std::string& source : Sources) {
    int error = 0;
    if (!Exists(source)) {
      ShowError(Options, source, ENOENT);
      return false;
    }
    bool ok = true;
    if (Op == TFileOp::Delete) {
      if (Options.Confirm && !Ask("Delete " + source + "?")) continue;
      ok = DeleteEntry(source, Options, error);
    } else {
      const std::string target = intoFolder ? Destination + "/" + BaseName(source) : Destination;
      if (Options.Confirm && Exists(target) && !Ask("Replace " + target + "?")) continue;
      ok =
          Op == TFileOp::Copy ? CopyEntry(source, target, error) : MoveEntry(source, target, error);
    }
    if (!ok) {
      ShowError(Options, source, error ? error : EIO);
      return false;
    }
  }
  return true;
}

bool IsRootOrEmpty(const std::string& Path) {
  if (TrimText(Path).empty()) return true;
  std::error_code ec;
  const fs::path full = fs::weakly_canonical(fs::absolute(Path, ec), ec);
  return ec || full == full.root_path();
}

bool MoveToTrash(const std::string& Path) {
  std::error_code ec;
  const std::string full = fs::absolute(Path, ec).lexically_normal().string();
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
  for (int n = 1; n < 10000; ++n) {
    const std::string name = n == 1 ? base : base + "." + std::to_string(n);
    const std::string info = trash + "/info/" + name + ".trashinfo";
    if (Exists(trash + "/files/" + name)) continue;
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
    const bool written = std::fclose(f) == 0;
    int error = 0;
    if (written && MoveEntry(full, trash + "/files/" + name, error)) return true;
    unlink(info.c_str());
    errno = error;
    return false;
  }
  return false;
}
