#include "script/AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <vector>

namespace {

std::string FolderOf(const std::string& Path) {
  const size_t slash = Path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : Path.substr(0, slash);
}

std::string BaseOf(const std::string& Path) {
  const size_t slash = Path.rfind('/');
  return slash == std::string::npos ? Path : Path.substr(slash + 1);
}

bool CopyStream(FILE* From, FILE* To) {
  std::vector<char> buffer(1 << 16);
  size_t n;
  while ((n = std::fread(buffer.data(), 1, buffer.size(), From)) > 0)
    if (std::fwrite(buffer.data(), 1, n, To) != n) return false;
  return !std::ferror(From);
}

}  // namespace

TAtomicFile::~TAtomicFile() {
  Abort();
}

bool TAtomicFile::Open(const std::string& Target, bool CopyOld) {
  Abort();
  if (Target.empty() || Target.back() == '/') return false;
  std::string pattern = FolderOf(Target) + "/." + BaseOf(Target) + ".XXXXXX";
  const int fd = mkostemp(pattern.data(), O_CLOEXEC);
  if (fd < 0) return false;
  // The new file keeps the permissions of the one it replaces; a new one gets the usual ones.
  struct stat st;
  if (stat(Target.c_str(), &st) == 0) {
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
  TargetName = Target;
  TempName = pattern;
  if (CopyOld) {
    FILE* old = std::fopen(Target.c_str(), "rb");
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

bool TAtomicFile::Write(std::string_view Data) {
  return Stream && std::fwrite(Data.data(), 1, Data.size(), Stream) == Data.size();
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

bool WriteFileAtomically(const std::string& Path, std::string_view Data) {
  TAtomicFile file;
  return file.Open(Path) && file.Write(Data) && file.Commit();
}

bool ReadWholeFile(const std::string& Path, std::string& Data) {
  FILE* f = std::fopen(Path.c_str(), "rb");
  if (!f) return false;
  Data.clear();
  char buffer[1 << 16];
  size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) Data.append(buffer, n);
  const bool ok = !std::ferror(f);
  std::fclose(f);
  return ok;
}
