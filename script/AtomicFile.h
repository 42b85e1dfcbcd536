#pragma once
// Files the runtime writes for a script: the new content goes to a temporary file beside the
// target, is flushed to the disk, and then renamed over the target, so that a failed write leaves
// the old file whole.
#include <cstdio>
#include <string>
#include <string_view>

// A temporary file in the target's folder that becomes the target on Commit.
class TAtomicFile {
 public:
  TAtomicFile() = default;
  TAtomicFile(const TAtomicFile&) = delete;
  TAtomicFile& operator=(const TAtomicFile&) = delete;
  ~TAtomicFile();  // an uncommitted temporary file is removed

  // Creates the temporary file for Target; with CopyOld the target's present content is copied
  // into it first (the target must then exist). False when it cannot be created.
  bool Open(const std::string& target, bool copyOld = false);
  bool IsOpen() const { return Stream != nullptr; }
  // The open temporary file, positioned at its start.
  FILE* File() const { return Stream; }
  bool Write(std::string_view data);
  // Flushes, syncs and renames the temporary file over the target. False (and the target left as
  // it was) when any step fails.
  bool Commit();
  // Removes the temporary file.
  void Abort();
  const std::string& Target() const { return TargetName; }

 private:
  FILE* Stream = nullptr;
  std::string TargetName;
  std::string TempName;
};

// Writes Data as the whole content of Path through a temporary file.
bool WriteFileAtomically(const std::string& path, std::string_view data);

// Reads a whole file; false when it cannot be read.
bool ReadWholeFile(const std::string& path, std::string& data);
