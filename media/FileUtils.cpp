#include "media/FileUtils.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "media/SysUtils.h"

namespace {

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
  std::ifstream in(config + "/user-dirs.dirs");
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind(key + "=", 0) != 0) continue;
    std::string value = line.substr(key.size() + 1);
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
      value = value.substr(1, value.size() - 2);
    if (value.rfind("$HOME", 0) == 0) value = home + value.substr(5);
    if (!value.empty() && value[0] == '/') return value;
  }
  return home;
}

}  // namespace

std::string GetExeFolder() {
  std::error_code ec;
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
  std::ifstream in(fileName, std::ios::binary);
  char head[4];
  if (!in.read(head, 4)) return false;
  return head[0] == 'R' && head[1] == 'I' && head[2] == 'F' && head[3] == 'F';
}

void RaiseCannotOpen(const std::string& fileName) {
  throw EFOpenError("Cannot open file \"" + fileName + "\".");
}

void RaiseCannotWrite(const std::string& fileName) {
  throw EWriteError("Cannot write file \"" + fileName + "\".");
}

std::ifstream OpenInputFile(const std::string& fileName) {
  std::ifstream in;
  std::error_code ec;
  // A folder opens as a stream on Linux; it is no file to read.
  if (!std::filesystem::is_directory(fileName, ec)) in.open(fileName, std::ios::binary);
  if (!in.is_open()) RaiseCannotOpen(fileName);
  return in;
}

std::vector<uint8_t> ReadWholeFile(const std::string& fileName) {
  FILE* f = std::fopen(fileName.c_str(), "rb");
  if (!f) RaiseCannotOpen(fileName);
  std::vector<uint8_t> bytes;
  uint8_t buf[65536];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) bytes.insert(bytes.end(), buf, buf + n);
  bool failed = std::ferror(f) != 0;
  std::fclose(f);
  if (failed) RaiseCannotOpen(fileName);
  return bytes;
}

bool ReplaceFileContents(const std::string& fileName, const std::string& data) {
  namespace fs = std::filesystem;
  std::error_code ec;
  fs::path target(fileName);
  if (target.has_parent_path()) fs::create_directories(target.parent_path(), ec);
  std::string temp = fileName + ".XXXXXX";
  int fd = mkstemp(temp.data());
  if (fd < 0) return false;
  const char* p = data.data();
  size_t left = data.size();
  bool ok = true;
  while (left > 0) {
    ssize_t n = write(fd, p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      ok = false;
      break;
    }
    p += n;
    left -= static_cast<size_t>(n);
  }
  // A new file gets the usual permissions, an existing one keeps its own.
  struct stat st;
  if (stat(fileName.c_str(), &st) == 0)
    fchmod(fd, st.st_mode & 07777);
  else
    fchmod(fd, 0644);
  if (ok && fsync(fd) != 0) ok = false;
  if (close(fd) != 0) ok = false;
  if (ok && std::rename(temp.c_str(), fileName.c_str()) != 0) ok = false;
  if (!ok) unlink(temp.c_str());
  return ok;
}

void WriteStringToFile(const std::string& fileName, const std::string& data) {
  if (!ReplaceFileContents(fileName, data)) RaiseCannotWrite(fileName);
}

void WriteWholeFile(const std::string& fileName, const std::vector<uint8_t>& bytes) {
  WriteStringToFile(fileName, std::string(bytes.begin(), bytes.end()));
}
