#pragma once
// Files the runtime writes for a script: the new content goes to a temporary file beside the
// target, is flushed to the disk, and then renamed over the target, so that a failed write leaves
// the old file whole. The target must be a regular file or not exist (in an existing folder); a
// symbolic link is written through to the regular file it names and stays a link; anything else
// is refused. A new file gets the permissions the umask allows, an existing one keeps its own.
#include <cstdint>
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
  // The start of the name of every temporary file written for Target: short, whatever the length
  // of the target's name, and the same for the same name. The writer's process id and a random
  // tail follow; temporary files of the same target left by a writer that died are removed.
  static std::string TemporaryPrefix(const std::string& target);

 private:
  FILE* Stream = nullptr;
  std::string TargetName;
  std::string ReplacedName;  // the target, or the file its symbolic link names
  std::string TempName;
};

// Writes Data as the whole content of Path through a temporary file.
bool WriteFileAtomically(const std::string& path, std::string_view data);

// The most a file read whole may hold: far above any real script, list or settings file.
constexpr uint64_t kWholeFileLimit = uint64_t{256} << 20;

// Reads a whole regular file; false when it cannot be read, is no regular file (a folder, a pipe,
// a device) or holds more than Limit bytes. On failure Why, when given, gets the reason in English
// ("it does not exist", "it is a folder"...).
bool ReadWholeFile(const std::string& path, std::string& data, uint64_t limit = kWholeFileLimit,
                   std::string* why = nullptr);
