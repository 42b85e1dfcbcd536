/*
 * Reads and writes one open file through a single stream, which belongs either to the file itself
 * or to a temporary copy of it. The first write swaps the one for the other in PrepareWrite, and
 * from then on reads, writes and seeks work on the copy. Close commits that copy and reports
 * whether this worked.
 */
#include "script/ScriptFile.h"

#include <sys/stat.h>

#include <algorithm>

bool TScriptFile::OpenExisting(const std::string& fileName) {
  Close();
  struct stat st;
  if (stat(fileName.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  Stream = std::fopen(fileName.c_str(), "rb");
  Name = fileName;
  return Stream != nullptr;
}

bool TScriptFile::Create(const std::string& fileName) {
  Close();
  auto temporary = std::make_unique<TAtomicFile>();
  if (!temporary->Open(fileName)) return false;
  Name = fileName;
  Stream = temporary->File();
  Temporary = std::move(temporary);
  return true;
}

bool TScriptFile::PrepareWrite() {
  if (Temporary) return true;
  if (!Stream) return false;
  // The first write to a file opened for reading: go on in a copy of it, at the same position.
  const int64_t at = Position();
  auto temporary = std::make_unique<TAtomicFile>();
  // The old stream is closed only once the copy is open and positioned, so a failure here leaves
  // the file readable as before.
  if (!temporary->Open(Name, true) || fseeko(temporary->File(), at, SEEK_SET) != 0) return false;
  std::fclose(Stream);
  Stream = temporary->File();
  Temporary = std::move(temporary);
  return true;
}

std::string TScriptFile::Read(size_t count) {
  std::string bytes;
  if (!Stream) return bytes;
  const int64_t left = Size() - Position();
  // At size 10 and position 7, a count of 5 gives min(3, 5) = 3 bytes.
  bytes.resize(static_cast<size_t>(std::max<int64_t>(0, std::min<int64_t>(left, count))));
  // A write just before leaves the stream in writing mode; a seek switches it to reading.
  fseeko(Stream, 0, SEEK_CUR);
  bytes.resize(std::fread(bytes.data(), 1, bytes.size(), Stream));
  return bytes;
}

bool TScriptFile::Write(const std::string& bytes) {
  if (!PrepareWrite()) return false;
  fseeko(Stream, 0, SEEK_CUR);
  return std::fwrite(bytes.data(), 1, bytes.size(), Stream) == bytes.size();
}

int64_t TScriptFile::Position() const {
  return Stream ? ftello(Stream) : 0;
}

int64_t TScriptFile::Size() const {
  if (!Stream) return 0;
  // Written bytes may still be in the stream's buffer, where fstat would miss them.
  std::fflush(Stream);
  struct stat st;
  return fstat(fileno(Stream), &st) == 0 ? st.st_size : 0;
}

bool TScriptFile::Seek(int64_t to) {
  return Stream && to >= 0 && to <= Size() && fseeko(Stream, to, SEEK_SET) == 0;
}

bool TScriptFile::Close() {
  bool ok = true;
  // Temporary owns its stream, so fclose is only for a stream opened by OpenExisting.
  if (Temporary) {
    ok = Temporary->Commit();
    Temporary.reset();
  } else if (Stream) {
    std::fclose(Stream);
  }
  Stream = nullptr;
  Name.clear();
  return ok;
}
