// FILE, DIRECTORY and BINFILE, with @BINFILE and @FILE.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "script/Commands.h"
#include "script/DateTimeRoutines.h"
#include "script/FileList.h"
#include "script/FileOperations.h"
#include "script/Functions.h"
#include "script/Keywords.h"
#include "script/Parameters.h"
#include "script/ScriptEngine.h"
#include "script/ScriptUtils.h"

namespace {

// A BINFILE READ gives at most this many bytes at once: each byte takes up to four characters of
// the line, which has its own limit.
constexpr size_t kMaxReadBytes = kMaxLineText / 4;

std::string FolderOf(const std::string& Path) {
  const size_t slash = Path.rfind('/');
  return slash == std::string::npos ? "" : Path.substr(0, slash + 1);
}

// FILE SETATTR: "+" and "-" switch between setting and clearing; the read-only attribute is the
// owner's write permission, and the archive, hidden and system attributes have no counterpart
// here, so they are accepted and change nothing.
void SetAttributes(const std::vector<std::string>& Files, const std::string& Letters) {
  bool set = true;
  int add = 0, clear = 0;
  for (char c : UpperCase(Letters)) {
    switch (c) {
      case '+':
        set = true;
        break;
      case '-':
        set = false;
        break;
      case 'A':
      case 'H':
      case 'S':
        break;
      case 'R':
        (set ? add : clear) |= kAttrReadOnly;
        break;
      default:
        ScriptError(13);
        return;
    }
  }
  bool ok = !Files.empty();
  for (const std::string& f : Files) {
    struct stat st;
    if (stat(f.c_str(), &st) != 0) {
      ok = false;
      continue;
    }
    mode_t mode = st.st_mode & 07777;
    if (add & kAttrReadOnly) mode &= ~mode_t(S_IWUSR | S_IWGRP | S_IWOTH);
    if (clear & kAttrReadOnly) mode |= S_IWUSR;
    if (mode != (st.st_mode & 07777) && chmod(f.c_str(), mode) != 0) ok = false;
  }
  Engine.OkFlag = ok;
}

// FILE SETDATE date, time: either may be left empty to keep the file's own.
void SetDate(const std::vector<std::string>& Files) {
  const std::string dateText = NextParameter();
  const std::string timeText = NextParameter();
  if (Engine.ErrorCode != 0) return;
  TDateTime date = 0, time = 0;
  try {
    if (!dateText.empty()) date = ParseDate(dateText);
    if (!timeText.empty()) time = ParseTime(timeText);
  } catch (const EConvertError&) {
    ScriptError(14);
    return;
  }
  bool ok = !Files.empty();
  for (const std::string& f : Files) {
    struct stat st;
    if (stat(f.c_str(), &st) != 0) {
      ok = false;
      continue;
    }
    const TDateTime own = FileTimeToDateTime(st.st_mtime);
    const TDateTime ownDate = std::trunc(own);
    const TDateTime day = dateText.empty() ? ownDate : date;
    const TDateTime timeOfDay = timeText.empty() ? std::fabs(own - ownDate) : time;
    const TDateTime value = day < 0 ? day - timeOfDay : day + timeOfDay;
    int64_t seconds = 0;
    if (!DateTimeToFileTime(value, seconds)) {
      ok = false;
      continue;
    }
    const timespec times[2] = {{0, UTIME_OMIT}, {static_cast<time_t>(seconds), 0}};
    if (utimensat(AT_FDCWD, f.c_str(), times, 0) != 0) ok = false;
  }
  Engine.OkFlag = ok;
}

// The script file of a number 1-4, or null.
TScriptFile* FileSlot(int Number) {
  if (Number < 1 || Number > kScriptFileCount) return nullptr;
  return Engine.Files[static_cast<size_t>(Number - 1)].get();
}

// BINFILE WRITE data: TEXT bytes as they are, BINARY decimal numbers joined by "|", HEX
// hexadecimal numbers joined by blanks. False (error 25) for a number that is not a byte.
bool DecodeBytes(int Kind, const std::string& Data, std::string& Bytes) {
  if (Kind == 1) {
    Bytes = Data;
    return true;
  }
  const char separator = Kind == 5 ? '|' : ' ';
  size_t at = 0;
  while (at <= Data.size()) {
    size_t end = Data.find(separator, at);
    if (end == std::string::npos) end = Data.size();
    const std::string piece = Data.substr(at, end - at);
    at = end + 1;
    if (TrimBlanks(piece).empty()) continue;
    char* stop = nullptr;
    const std::string digits = TrimBlanks(piece);
    const long value = std::strtol(digits.c_str(), &stop, Kind == 5 ? 10 : 16);
    if (*stop != '\0' || value < 0 || value > 255 || digits[0] == '-' || digits[0] == '+')
      return false;
    Bytes.push_back(static_cast<char>(value));
  }
  return true;
}

void BinFileOpen(int Number) {
  const std::string name = RequiredParameter();
  const std::string mode = NextParameter();
  if (Engine.ErrorCode != 0) return;
  // READ, or any word that is not one of the three, opens an existing file; WRITE and CREATE
  // make it anew.
  const int kind = mode.empty() ? 1 : FindKeyword(mode, "READWRITECREATE");
  bool create = false;
  switch (kind) {
    case 5:
    case 10:
      create = true;
      break;
    case 1:
    case 0:
      break;
    default:
      ScriptError(13);
      return;
  }
  auto& slot = Engine.Files[static_cast<size_t>(Number - 1)];
  if (slot) slot->Close();
  auto file = std::make_unique<TScriptFile>();
  Engine.OkFlag = create ? file->Create(name) : file->OpenExisting(name);
  slot = Engine.OkFlag ? std::move(file) : nullptr;
}

}  // namespace

void CmdFile() {
  const int sub = ReadSubCommand("COPYRENAMEDELETESETDATESETATTR", {1, 5, 11, 17, 24});
  if (sub == 0) return;
  const std::string list = RequiredParameter();
  if (Engine.ErrorCode != 0) return;
  const std::vector<std::string> files = ExpandSources(list);
  TFileOpOptions options;
  switch (sub) {
    case 1:
    case 5: {
      std::string destination = RequiredParameter();
      if (!ReadFileOpOptions(options)) return;
      if (sub == 5 && destination.find('/') == std::string::npos && !files.empty())
        destination = FolderOf(files.front()) + destination;
      Engine.OkFlag =
          RunFileOperation(sub == 1 ? TFileOp::Copy : TFileOp::Move, files, destination, options);
      break;
    }
    case 11:
      if (!ReadFileOpOptions(options)) return;
      Engine.OkFlag = RunFileOperation(TFileOp::Delete, files, "", options);
      break;
    case 17:
      SetDate(files);
      break;
    case 24:
      SetAttributes(files, NextParameter());
      break;
  }
}

void CmdDirectory() {
  const int sub = ReadSubCommand("CREATECHANGEDELETERENAME", {1, 7, 13, 19});
  if (sub == 0) return;
  const std::string name = RequiredParameter();
  std::string newName;
  if (sub == 19) newName = RequiredParameter();
  TFileOpOptions options;
  if (Engine.ErrorCode != 0 || ((sub == 13 || sub == 19) && !ReadFileOpOptions(options))) return;
  std::error_code ec;
  switch (sub) {
    case 1:
      std::filesystem::create_directories(name, ec);
      Engine.OkFlag = IsFolder(name);
      break;
    case 7:
      Engine.OkFlag = chdir(name.c_str()) == 0;
      break;
    case 13:
      // Never a whole tree from the root, nor from an empty name.
      Engine.OkFlag = IsFolder(name) && !IsRootOrEmpty(name) &&
                      RunFileOperation(TFileOp::Delete, {name}, "", options);
      break;
    case 19: {
      std::string folder = name;
      while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
      if (newName.find('/') == std::string::npos) newName = FolderOf(folder) + newName;
      Engine.OkFlag = IsFolder(name) && !Exists(newName) &&
                      RunFileOperation(TFileOp::Move, {folder}, newName, options);
      break;
    }
  }
}

void CmdBinFile() {
  const int sub = ReadSubCommand("OPENCLOSEEKWRITE", {1, 5, 8, 12});
  if (sub == 0) return;
  const int number = StrToIntCode(NextParameter());
  if (Engine.ErrorCode != 0) return;
  if (number < 1 || number > kScriptFileCount) {
    ScriptError(14);
    return;
  }
  if (sub == 1) {
    BinFileOpen(number);
    return;
  }
  TScriptFile* file = FileSlot(number);
  switch (sub) {
    case 5:
      if (!file) break;
      Engine.OkFlag = file->Close();
      Engine.Files[static_cast<size_t>(number - 1)].reset();
      return;
    case 8: {
      const std::string position = NextParameter();
      if (Engine.ErrorCode != 0) return;
      const auto to = ParseWholeNumber(position);
      if (!to) {
        ScriptError(14);
        return;
      }
      if (!file) break;
      if (!file->Seek(*to)) ScriptError(13);
      return;
    }
    case 12: {
      const std::string kind = NextParameter();
      const std::string data = RequiredParameter();
      if (Engine.ErrorCode != 0) return;
      const int k = FindKeyword(kind, "TEXTBINARYHEX");
      if (k != 1 && k != 5 && k != 11) {
        ScriptError(13);
        return;
      }
      std::string bytes;
      if (!DecodeBytes(k, data, bytes)) {
        ScriptError(25);
        return;
      }
      if (!file) break;
      Engine.OkFlag = file->Write(bytes);
      return;
    }
  }
  ScriptError(13);  // the file is not open
}

std::string FnBinfile() {
  const std::string word = NextArgument();
  const int number = StrToIntCode(NextArgument());
  const int sub = FindKeyword(word, "READPOSSIZEOFEOF");
  std::string kind;
  int count = 0;
  if (sub == 1) {
    kind = NextArgument();
    count = StrToIntCode(NextArgument());
  }
  TScriptFile* file = FileSlot(number);
  if (sub == -1 || Engine.ErrorCode != 0) return {};
  if (!file || (sub == 1 && count < 1)) {
    ScriptError(13);
    return {};
  }
  switch (sub) {
    case 1: {
      const int k = FindKeyword(kind, "TEXTBINARYHEX");
      if (k != 1 && k != 5 && k != 11) {
        ScriptError(13);
        return {};
      }
      const std::string bytes = file->Read(std::min(static_cast<size_t>(count), kMaxReadBytes));
      std::string out;
      static const char kHex[] = "0123456789ABCDEF";
      for (char ch : bytes) {
        const unsigned char c = static_cast<unsigned char>(ch);
        if (k == 1) {
          out += c < 32 ? '.' : ch;
        } else if (k == 5) {
          out += std::to_string(c) + "|";
        } else {
          out += kHex[c >> 4];
          out += kHex[c & 15];
          out += ' ';
        }
      }
      return out;
    }
    case 5:
      return IntToVarText(file->Position());
    case 8:
      return IntToVarText(file->Size());
    case 11:
      return file->Position() >= file->Size() ? "1" : "";  // EOF, found inside SIZEOF
  }
  ScriptError(13);
  return {};
}

std::string FnFile() {
  const std::string pattern = NextArgument();
  const TFileListOptions options = ParseFileListOptions(NextArgument());
  const auto first = FindFirstListed(pattern, options);
  Engine.OkFlag = first.has_value();
  return first ? FormatFileListEntry(*first, options) : std::string();
}
