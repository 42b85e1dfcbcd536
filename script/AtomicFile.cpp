#include "script/AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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

}  // namespace

TAtomicFile::~TAtomicFile() {
  Abort();
}

bool TAtomicFile::Open(const std::string& target, bool copyOld) {
  Abort();
  if (target.empty() || target.back() == '/') return false;
  std::string pattern = FolderOf(target) + "/." + BaseOf(target) + ".XXXXXX";
  const int fd = mkostemp(pattern.data(), O_CLOEXEC);
  if (fd < 0) return false;
  // The new file keeps the permissions of the one it replaces; a new one gets the usual ones.
  struct stat st;
  if (stat(target.c_str(), &st) == 0) {
    fchmod(fd, st.st_mode & 07777);
  } else {
    const mode_t mask = umask(0);
    umask(mask);
    fchmod(fd, 0666 & ~mask);
  }
  Stream = fdopen(fd, "w+b");
  if (!Stream) {
    close(fd);
    unlink(pattern.c_str());
    return false;
  }
  TargetName = target;
  TempName = pattern;
  if (copyOld) {
    FILE* old = std::fopen(target.c_str(), "rb");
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
  ok = ok && std::rename(TempName.c_str(), TargetName.c_str()) == 0;
  if (!ok) unlink(TempName.c_str());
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

bool ReadWholeFile(const std::string& path, std::string& data) {
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return false;
  data.clear();
  char buffer[1 << 16];
  size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) data.append(buffer, n);
  const bool ok = !std::ferror(f);
  std::fclose(f);
  return ok;
}
