#pragma once
// A script file (BINFILE OPEN ... BINFILE CLOSE): an untyped file read and written byte by byte
// at a position of its own. What a script writes goes to a temporary copy of the file, which
// replaces the file when the script closes it (or when the run ends).
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include "script/AtomicFile.h"

class TScriptFile {
 public:
  TScriptFile() = default;
  TScriptFile(const TScriptFile&) = delete;
  TScriptFile& operator=(const TScriptFile&) = delete;
  ~TScriptFile() { Close(); }

  // Opens an existing file at position 0; false when it cannot be read.
  bool OpenExisting(const std::string& name);
  // Creates the file empty (it replaces any old one when closed); false when it cannot be made.
  bool Create(const std::string& name);
  bool IsOpen() const { return Stream != nullptr; }

  // Reads up to Count bytes from the position on.
  std::string Read(size_t count);
  bool Write(const std::string& bytes);
  int64_t Position() const;
  int64_t Size() const;
  bool Seek(int64_t position);
  // Ends the file; the written content replaces the file. False when that fails.
  bool Close();

 private:
  bool PrepareWrite();
  std::string Name;
  FILE* Stream = nullptr;  // the file being read, or Temporary's stream
  std::unique_ptr<TAtomicFile> Temporary;
};
