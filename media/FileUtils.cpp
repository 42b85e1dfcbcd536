/*
 * Finds the user's and the program's folders, opens input files under checks, and replaces whole
 * files without leaving a half-written one. Reading goes through OpenBoundedFile, whose checked
 * descriptor TFileReader holds; ReadWholeFile and ReadWholeTextFile build on that reader, and the
 * folder lookup reads its settings through them. Writing ends in ReplaceFileContents: resolve the
 * target, remove leftovers, write and sync a temporary file, rename it, sync the folder. The order
 * matters, since the rename may only publish data that was already flushed. Read failures become
 * EFOpenError; write failures travel as a reason text until WriteStringToFile raises.
 */
#include "media/FileUtils.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <sstream>

#include "media/SysUtils.h"

namespace {

// A variable that is set but empty counts as unset and gives the fallback too.
std::string EnvOr(const char* name, const std::string& fallback) {
  const char* v = std::getenv(name);
  return (v && *v) ? std::string(v) : fallback;
}

// The XDG user directory named Key ("XDG_DOCUMENTS_DIR") from user-dirs.dirs; the home folder when
// it is not configured, as the XDG user-directory rules say.
std::string XdgUserDir(const std::string& key) {
  std::string home = EnvOr("HOME", "");
  if (home.empty()) throw Exception("Le dossier de l'utilisateur est introuvable.");
  std::string config = EnvOr("XDG_CONFIG_HOME", home + "/.config");
  // A settings file of the desktop: small, and read through the same checks as any other.
  std::string text;
  // A missing or refused user-dirs.dirs leaves text empty; the loop below then finds nothing and
  // the home folder is returned.
  try {
    text = ReadWholeTextFile(config + "/user-dirs.dirs", kSettingsFileLimit);
  } catch (const EFOpenError&) {
  }
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    // The key must start the line and be followed by the equals sign, so a line commented out with
    // # or a longer key with the same beginning is passed over.
    if (line.rfind(key + "=", 0) != 0) continue;
    std::string value = line.substr(key.size() + 1);
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
      value = value.substr(1, value.size() - 2);
    // With home /home/me, the value "$HOME/Documents" has lost its quotes by now and becomes
    // /home/me/Documents. No other variable is expanded.
    if (value.rfind("$HOME", 0) == 0) value = home + value.substr(5);
    // A relative or empty value is ignored and the search goes on to later lines.
    if (!value.empty() && value[0] == '/') return value;
  }
  return home;
}

}  // namespace

std::string GetExeFolder() {
  std::error_code ec;
  // The kernel keeps this link to the running program, whatever the current folder is; the current
  // folder serves only when the link cannot be read.
  std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) return AppendPathDelimiter(std::filesystem::current_path(ec).string());
  return AppendPathDelimiter(exe.parent_path().string());
}

std::string AppendPathDelimiter(const std::string& path) {
  if (!path.empty() && path.back() == '/') return path;
  return path + "/";
}

std::string GetTempFolder() {
  std::error_code ec;
  std::filesystem::path temp = std::filesystem::temp_directory_path(ec);
  // The library reports an error when the folder it picks is missing or is not a folder.
  return AppendPathDelimiter(ec ? std::string("/tmp") : temp.string());
}

std::string GetSpecialFolder(int folderId) {
  switch (folderId) {
    case CSIDL_PERSONAL:
      return AppendPathDelimiter(XdgUserDir("XDG_DOCUMENTS_DIR"));
    case CSIDL_DESKTOP:
      return AppendPathDelimiter(XdgUserDir("XDG_DESKTOP_DIR"));
    default:
      throw Exception("Dossier spécial inconnu.");
  }
}

std::string GetPersonalFolder() {
  try {
    return GetSpecialFolder(CSIDL_PERSONAL);
  } catch (const Exception&) {
    return GetSpecialFolder(CSIDL_DESKTOP);
  }
}

bool IsRiffFile(const std::string& fileName) {
  try {
    TFileReader in(fileName);
    char head[4];
    // Read gives fewer than 4 bytes only where the file ends, so for a shorter file the comparison
    // is skipped and unfilled bytes of head are not looked at.
    return in.Read(head, 4) == 4 && std::memcmp(head, "RIFF", 4) == 0;
  } catch (const EFOpenError&) {
    // Read raises EFOpenError as well, so an error while reading ends here too, as does a file
    // above the default limit.
    return false;
  }
}

std::string ShownFileName(const std::string& fileName) {
  std::string shown;
  for (char c : fileName) {
    if (c == '\0')
      shown += "\\0";
    else
      shown += c;
  }
  return shown;
}

void RaiseCannotOpen(const std::string& fileName, const std::string& why) {
  // The message is a text of its own: a NUL byte of the name would end it before the reason.
  const std::string shown = ShownFileName(fileName);
  EFOpenError error("Cannot open file \"" + shown + "\"" + (why.empty() ? "." : ": " + why + "."));
  error.FileName = shown;
  error.Why = why;
  throw error;
}

std::string WhyNotOpened(int error) {
  switch (error) {
    case ENOENT:
      return "it does not exist";
    case ELOOP:
      return "it is a symbolic link loop";
    case EACCES:
    case EPERM:
      return "it may not be read (permission denied)";
    case ENOTDIR:
      return "a part of its path is not a folder";
    case EISDIR:
      return "it is a folder";
    case ENAMETOOLONG:
      return "its name is too long";
    default:
      return std::strerror(error);
  }
}

std::string WhyNotOpened(const std::string& fileName, int error) {
  // A link whose target is missing opens as "does not exist"; the link itself is there.
  struct stat st;
  if (error == ENOENT && lstat(fileName.c_str(), &st) == 0 && S_ISLNK(st.st_mode))
    return "it is a symbolic link to a file that does not exist";
  return WhyNotOpened(error);
}

void RaiseCannotWrite(const std::string& fileName, const std::string& why) {
  EWriteError error("Cannot write file \"" + fileName + "\"" +
                    (why.empty() ? "." : ": " + why + "."));
  error.FileName = fileName;
  throw error;
}

std::string WhyNotAFile(unsigned mode) {
  if (S_ISREG(mode)) return {};
  if (S_ISDIR(mode)) return "it is a folder";
  if (S_ISFIFO(mode)) return "it is a named pipe (FIFO)";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "it is a device";
  if (S_ISSOCK(mode)) return "it is a socket";
  return "it is not a regular file";
}

namespace {

std::string TooLarge(uint64_t limit) {
  return "it is larger than " + std::to_string(limit) + " bytes";
}

// Opens a file for reading the way every reader of the program does: without waiting (a pipe
// would block for ever), and only a regular file of at most Limit bytes (a device such as
// /dev/zero never ends). Raises EFOpenError naming the file and the reason.
int OpenBoundedFile(const std::string& fileName, uint64_t limit, uint64_t& size) {
  // The system would open the name cut short at the byte.
  if (fileName.find('\0') != std::string::npos)
    RaiseCannotOpen(fileName, "its name holds a NUL byte");
  // O_NONBLOCK lets the open of a FIFO return at once even without a writer, and O_NOCTTY keeps a
  // terminal from becoming the controlling one; the type check below then refuses both.
  const int fd = open(fileName.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) RaiseCannotOpen(fileName, WhyNotOpened(fileName, errno));
  struct stat st;
  // The open descriptor is asked, not the name, so the file judged is the one that will be read
  // even if the name passes to another file meanwhile.
  std::string why = fstat(fd, &st) == 0 ? WhyNotAFile(st.st_mode) : std::strerror(errno);
  if (why.empty() && static_cast<uint64_t>(st.st_size) > limit) why = TooLarge(limit);
  if (!why.empty()) {
    // No object owns the descriptor yet, so it is closed before the exception leaves. On success
    // the caller takes it over and must close it.
    close(fd);
    RaiseCannotOpen(fileName, why);
  }
  size = static_cast<uint64_t>(st.st_size);
  return fd;
}

}  // namespace

void CheckInputFile(const std::string& fileName, uint64_t limit) {
  uint64_t size = 0;
  close(OpenBoundedFile(fileName, limit, size));
}

std::ifstream OpenInputFile(const std::string& fileName, uint64_t limit) {
  // Must come before the stream is opened: opening a FIFO through the stream would wait for a
  // writer.
  CheckInputFile(fileName, limit);
  std::ifstream in(fileName, std::ios::binary);
  if (!in.is_open()) RaiseCannotOpen(fileName, WhyNotOpened(fileName, errno));
  return in;
}

std::vector<uint8_t> ReadWholeFile(const std::string& fileName, uint64_t limit) {
  TFileReader in(fileName, limit);
  std::vector<uint8_t> bytes;
  // The size at opening only sizes the allocation; the loop reads to the real end, so a file that
  // has since grown or shrunk gives the bytes actually found.
  bytes.reserve(static_cast<size_t>(in.Size()));
  uint8_t buf[65536];
  while (const size_t n = in.Read(buf, sizeof buf)) bytes.insert(bytes.end(), buf, buf + n);
  return bytes;
}

std::string ReadWholeTextFile(const std::string& fileName, uint64_t limit) {
  const std::vector<uint8_t> bytes = ReadWholeFile(fileName, limit);
  return std::string(bytes.begin(), bytes.end());
}

TFileReader::TFileReader(const std::string& fileName, uint64_t limit)
    : FileName(fileName), Limit(limit) {
  // When this raises, the object was never complete and its destructor does not run, so close is
  // not called on the initial -1.
  Fd = OpenBoundedFile(fileName, limit, OpenedSize);
}

TFileReader::~TFileReader() {
  close(Fd);
}

// Total counts over all calls and got within one, so the limit holds for the whole file however
// small the pieces are.
size_t TFileReader::Read(void* dest, size_t n) {
  size_t got = 0;
  while (got < n) {
    const ssize_t k = read(Fd, static_cast<uint8_t*>(dest) + got, n - got);
    // A signal interrupted the call before anything was read; the same piece is asked for again.
    if (k < 0 && errno == EINTR) continue;
    if (k < 0) RaiseCannotOpen(FileName, std::strerror(errno));
    if (k == 0) break;
    got += static_cast<size_t>(k);
    Total += static_cast<uint64_t>(k);
    // A file that grows while it is read is held to the same limit.
    if (Total > Limit) RaiseCannotOpen(FileName, TooLarge(Limit));
  }
  return got;
}

namespace {

// "save.dat" gives ".", "/save.dat" gives "/" and "/a/save.dat" gives "/a".
std::string FolderOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string BaseOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Finds the file a write of FileName replaces: the target itself, or the file its symbolic link
// names. Exists tells whether it is there; Mode holds its permissions when it is.
bool ResolveWriteTarget(const std::string& fileName, TMissingFolder missingFolder,
                        std::string& path, bool& exists, mode_t& mode, std::string& why) {
  path = fileName;
  exists = false;
  if (fileName.empty() || fileName.back() == '/') {
    why = "the name is no file name";
    return false;
  }
  struct stat st;
  if (lstat(fileName.c_str(), &st) == 0) {
    if (S_ISLNK(st.st_mode)) {
      // Resolves the whole chain of links to the final file. Renaming onto the link's own path
      // would replace the link by a plain file.
      char* resolved = realpath(fileName.c_str(), nullptr);
      if (!resolved) {
        why = errno == ENOENT ? "it is a symbolic link that names no file" : WhyNotOpened(errno);
        return false;
      }
      path = resolved;
      std::free(resolved);
      if (stat(path.c_str(), &st) != 0) {
        why = std::strerror(errno);
        return false;
      }
    }
    why = WhyNotAFile(st.st_mode);
    if (!why.empty()) return false;
    exists = true;
    // Keeps the permission, set-id and sticky bits without the file type. For a new file mode is
    // not set, so it may be used only when exists is true.
    mode = st.st_mode & 07777;
    return true;
  }
  // Only ENOENT can mean a new file. It is also given when the folder itself is missing, which is
  // why the folder is looked at separately below.
  if (errno != ENOENT) {
    why = WhyNotOpened(errno);
    return false;
  }
  const std::string folder = FolderOf(fileName);
  if (stat(folder.c_str(), &st) == 0) return true;
  if (errno == ENOENT && missingFolder == TMissingFolder::kMake) {
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (!ec) return true;
    why = ec.message();
    return false;
  }
  why = errno == ENOENT ? "its folder does not exist" : std::strerror(errno);
  return false;
}

// Removes the temporary files of the target left by writers that are no longer running.
void RemoveStaleTemporaryFiles(const std::string& folder, const std::string& prefix) {
  DIR* dir = opendir(folder.c_str());
  if (!dir) return;
  while (const dirent* entry = readdir(dir)) {
    const std::string name = entry->d_name;
    if (name.compare(0, prefix.size(), prefix) != 0) continue;
    const char* digits = name.c_str() + prefix.size();
    char* end = nullptr;
    const long pid = std::strtol(digits, &end, 10);
    // The prefix must be followed by a process id and a dash. Ids of 0 or less are skipped because
    // kill takes them as process groups, and the own id because another thread may be writing
    // right now.
    if (end == digits || *end != '-' || pid <= 0 || pid == getpid()) continue;
    // Signal 0 delivers nothing and only asks whether the process exists. ESRCH alone proves it
    // gone; EPERM, for one, means it runs under another user, so its file stays.
    if (kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH) continue;
    unlinkat(dirfd(dir), name.c_str(), 0);
  }
  closedir(dir);
}

// Creates a new temporary file beside Path; the kernel applies the umask to its permissions.
int CreateTemporaryFile(const std::string& path, std::string& tempName) {
  // One generator for each thread needs no lock. Threads share the process id, so the random tail
  // is what keeps their names apart.
  thread_local std::mt19937 random{std::random_device{}()};
  const std::string stem =
      FolderOf(path) + "/" + TemporaryFilePrefix(path) + std::to_string(getpid()) + "-";
  for (int attempt = 0; attempt < 100; ++attempt) {
    char tail[8];
    std::snprintf(tail, sizeof tail, "%06x", static_cast<unsigned>(random() & 0xFFFFFF));
    tempName = stem + tail;
    // O_EXCL fails when the name is taken, so an existing file or link is not written to. EEXIST
    // leads to another tail; any other error returns at once, with errno left for the caller.
    const int fd =
        open(tempName.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

bool WriteAll(int fd, const std::string& data) {
  const char* p = data.data();
  size_t left = data.size();
  while (left > 0) {
    const ssize_t n = write(fd, p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    p += n;
    left -= static_cast<size_t>(n);
  }
  return true;
}

// Makes the rename itself durable. File systems that cannot sync a folder say EINVAL; that is no
// failure of the write.
bool SyncFolder(const std::string& folder) {
  const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  // A folder that may be written but not read cannot be opened here; the write does not fail for
  // that.
  if (fd < 0) return true;
  const bool ok = fsync(fd) == 0 || errno == EINVAL || errno == EROFS;
  close(fd);
  return ok;
}

}  // namespace

std::string TemporaryFilePrefix(const std::string& fileName) {
  uint32_t hash = 2166136261u;  // FNV-1a of the target's own name
  // Only the last part of the path is hashed, as prefixes are compared within one folder:
  // /a/save.dat and save.dat give the same one. The result has 18 characters and fits the buffer.
  for (unsigned char c : BaseOf(fileName)) hash = (hash ^ c) * 16777619u;
  char prefix[24];
  std::snprintf(prefix, sizeof prefix, ".kestrel-%08x-", hash);
  return prefix;
}

bool ReplaceFileContents(const std::string& fileName, const std::string& data,
                         TMissingFolder missingFolder, std::string* why) {
  std::string reason, path, temp;
  bool exists = false;
  mode_t mode = 0;
  if (!ResolveWriteTarget(fileName, missingFolder, path, exists, mode, reason)) {
    if (why) *why = reason;
    return false;
  }
  // Works on the resolved path, so a write through a link and a write to its target share one
  // prefix and remove each other's leftovers.
  RemoveStaleTemporaryFiles(FolderOf(path), TemporaryFilePrefix(path));
  const int fd = CreateTemporaryFile(path, temp);
  if (fd < 0) {
    if (why) *why = std::strerror(errno);
    return false;
  }
  // The chain stops at the first failure, so errno belongs to that step. fchmod replaces the
  // permissions left by the umask with those of the old file.
  bool ok = WriteAll(fd, data) && (!exists || fchmod(fd, mode) == 0) && fsync(fd) == 0;
  if (!ok) reason = std::strerror(errno);
  // close can report a write error too. It runs whether or not the steps before it worked, and an
  // earlier reason is kept.
  if (close(fd) != 0 && ok) {
    ok = false;
    reason = std::strerror(errno);
  }
  // The rename swaps the name in one step, so a reader finds either the old file or the new one.
  // It needs both names on one file system, hence the temporary file beside the target.
  if (ok && std::rename(temp.c_str(), path.c_str()) != 0) {
    ok = false;
    reason = std::strerror(errno);
  }
  if (!ok) {
    unlink(temp.c_str());
  } else if (!SyncFolder(FolderOf(path))) {
    // The rename has already happened: false here means that the new contents are in place but may
    // not outlast a crash.
    ok = false;
    reason = std::strerror(errno);
  }
  if (!ok && why) *why = reason;
  return ok;
}

void WriteStringToFile(const std::string& fileName, const std::string& data,
                       TMissingFolder missingFolder) {
  std::string why;
  if (!ReplaceFileContents(fileName, data, missingFolder, &why)) RaiseCannotWrite(fileName, why);
}

void WriteWholeFile(const std::string& fileName, const std::vector<uint8_t>& bytes,
                    TMissingFolder missingFolder) {
  WriteStringToFile(fileName, std::string(bytes.begin(), bytes.end()), missingFolder);
}
