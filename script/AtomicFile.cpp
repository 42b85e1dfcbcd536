#include "script/AtomicFile.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <random>
#include <vector>

namespace {

std::string FolderOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string BaseOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool CopyStream(FILE* from, FILE* to) {
  std::vector<char> buffer(1 << 16);
  size_t n;
  while ((n = std::fread(buffer.data(), 1, buffer.size(), from)) > 0)
    if (std::fwrite(buffer.data(), 1, n, to) != n) return false;
  return !std::ferror(from);
}

// The file a write of Target replaces: the target itself, or the regular file its symbolic link
// names. Empty when the target is no regular file (a folder, a device, a pipe, a link that names
// nothing) or its folder is missing.
std::string ResolveWriteTarget(const std::string& target, bool& exists, mode_t& mode) {
  exists = false;
  struct stat st;
  if (lstat(target.c_str(), &st) != 0) {
    if (errno != ENOENT || stat(FolderOf(target).c_str(), &st) != 0) return {};
    return target;
  }
  std::string path = target;
  if (S_ISLNK(st.st_mode)) {
    char* resolved = realpath(target.c_str(), nullptr);
    if (!resolved) return {};
    path = resolved;
    std::free(resolved);
    if (stat(path.c_str(), &st) != 0) return {};
  }
  if (!S_ISREG(st.st_mode)) return {};
  exists = true;
  mode = st.st_mode & 07777;
  return path;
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
    if (end == digits || *end != '-' || pid <= 0 || pid == getpid()) continue;
    if (kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH) continue;
    unlinkat(dirfd(dir), name.c_str(), 0);
  }
  closedir(dir);
}

// Creates a new temporary file beside Path; the kernel applies the umask to its permissions.
int CreateTemporaryFile(const std::string& path, std::string& tempName) {
  thread_local std::mt19937 random{std::random_device{}()};
  const std::string stem =
      FolderOf(path) + "/" + TAtomicFile::TemporaryPrefix(path) + std::to_string(getpid()) + "-";
  for (int attempt = 0; attempt < 100; ++attempt) {
    char tail[8];
    std::snprintf(tail, sizeof tail, "%06x", static_cast<unsigned>(random() & 0xFFFFFF));
    tempName = stem + tail;
    const int fd = open(tempName.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

// Makes the rename itself durable. File systems that cannot sync a folder say EINVAL; that is no
// failure of the write.
bool SyncFolder(const std::string& folder) {
  const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return true;
  const bool ok = fsync(fd) == 0 || errno == EINVAL || errno == EROFS;
  close(fd);
  return ok;
}

}  // namespace

std::string TAtomicFile::TemporaryPrefix(const std::string& target) {
  uint32_t hash = 2166136261u;  // FNV-1a of the target's own name
  for (unsigned char c : BaseOf(target)) hash = (hash ^ c) * 16777619u;
  char prefix[24];
  std::snprintf(prefix, sizeof prefix, ".tavish-%08x-", hash);
  return prefix;
}

TAtomicFile::~TAtomicFile() {
  Abort();
}

bool TAtomicFile::Open(const std::string& target, bool copyOld) {
  Abort();
  if (target.empty() || target.back() == '/') return false;
  bool exists = false;
  mode_t mode = 0;
  const std::string path = ResolveWriteTarget(target, exists, mode);
  if (path.empty() || (copyOld && !exists)) return false;
  RemoveStaleTemporaryFiles(FolderOf(path), TemporaryPrefix(path));
  std::string tempName;
  const int fd = CreateTemporaryFile(path, tempName);
  if (fd < 0) return false;
  // The new file keeps the permissions of the one it replaces.
  if (exists) fchmod(fd, mode);
  Stream = fdopen(fd, "w+b");
  if (!Stream) {
    close(fd);
    unlink(tempName.c_str());
    return false;
  }
  TargetName = target;
  ReplacedName = path;
  TempName = tempName;
  if (copyOld) {
    FILE* old = std::fopen(path.c_str(), "rb");
    const bool copied = old && CopyStream(old, Stream);
    if (old) std::fclose(old);
    if (!copied) {
      Abort();
      return false;
    }
    std::rewind(Stream);
  }
  return true;
}

bool TAtomicFile::Write(std::string_view data) {
  return Stream && std::fwrite(data.data(), 1, data.size(), Stream) == data.size();
}

bool TAtomicFile::Commit() {
  if (!Stream) return false;
  bool ok = std::fflush(Stream) == 0 && fsync(fileno(Stream)) == 0;
  ok = std::fclose(Stream) == 0 && ok;
  Stream = nullptr;
  ok = ok && std::rename(TempName.c_str(), ReplacedName.c_str()) == 0;
  if (!ok)
    unlink(TempName.c_str());
  else
    ok = SyncFolder(FolderOf(ReplacedName));
  TempName.clear();
  return ok;
}

void TAtomicFile::Abort() {
  if (Stream) {
    std::fclose(Stream);
    Stream = nullptr;
  }
  if (!TempName.empty()) {
    unlink(TempName.c_str());
    TempName.clear();
  }
}

bool WriteFileAtomically(const std::string& path, std::string_view data) {
  TAtomicFile file;
  return file.Open(path) && file.Write(data) && file.Commit();
}

bool ReadWholeFile(const std::string& path, std::string& data, uint64_t limit, std::string* why) {
  std::string reason;
  const auto fail = [&](std::string text) {
    if (why) *why = std::move(text);
    return false;
  };
  data.clear();
  // Opened without waiting, so that a pipe is refused rather than waited on.
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return fail(errno == ENOENT ? "it does not exist" : std::strerror(errno));
  struct stat st;
  if (fstat(fd, &st) != 0)
    reason = std::strerror(errno);
  else if (S_ISDIR(st.st_mode))
    reason = "it is a folder";
  else if (!S_ISREG(st.st_mode))
    reason = "it is not a regular file";
  const std::string tooLarge = "it is larger than " + std::to_string(limit) + " bytes";
  if (reason.empty() && static_cast<uint64_t>(st.st_size) > limit) reason = tooLarge;
  char buffer[1 << 16];
  while (reason.empty()) {
    const ssize_t n = read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) reason = std::strerror(errno);
    if (n <= 0) break;
    data.append(buffer, static_cast<size_t>(n));
    // A file that grows while it is read is held to the same limit.
    if (data.size() > limit) reason = tooLarge;
  }
  close(fd);
  return reason.empty() || fail(reason);
}
