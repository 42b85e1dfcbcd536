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

std::string FolderOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? "" : path.substr(0, slash + 1);
}

// FILE SETATTR: "+" and "-" switch between setting and clearing; the read-only attribute is the
// owner's write permission, and the archive, hidden and system attributes have no counterpart
// here, so they are accepted and change nothing.
void SetAttributes(const std::vector<std::string>& files, const std::string& letters) {
  bool set = true;
  int add = 0, clear = 0;
  for (char c : UpperCase(letters)) {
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
  bool ok = !files.empty();
  for (const std::string& f : files) {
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
void SetDate(const std::vector<std::string>& files) {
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
  bool ok = !files.empty();
  for (const std::string& f : files) {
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
TScriptFile* FileSlot(int number) {
  if (number < 1 || number > kScriptFileCount) return nullptr;
  return Engine.Files[static_cast<size_t>(number - 1)].get();
}

// How BINFILE WRITE takes its data and @BINFILE READ gives its bytes: TEXT the bytes as they
// are, BINARY decimal numbers joined by "|", HEX hexadecimal numbers joined by blanks.
enum class TByteFormat { Text, Binary, Hex };

struct TByteFormatWord {
  const char* Word;
  TByteFormat Format;
};

constexpr TByteFormatWord kByteFormatRows[] = {
    {"TEXT", TByteFormat::Text},
    {"BINARY", TByteFormat::Binary},
    {"HEX", TByteFormat::Hex},
};
constexpr auto kByteFormats = KeywordTable("TEXTBINARYHEX", kByteFormatRows);

// The format a word names; error 13 for any other word.
const TByteFormatWord* ByteFormat(const std::string& word) {
  const TByteFormatWord* row = kByteFormats.Find(word);
  if (!row) ScriptError(13);
  return row;
}

// BINFILE WRITE data in a format. False (error 25) for a number that is not a byte.
bool DecodeBytes(TByteFormat format, const std::string& data, std::string& bytes) {
  if (format == TByteFormat::Text) {
    bytes = data;
    return true;
  }
  const bool decimal = format == TByteFormat::Binary;
  const char separator = decimal ? '|' : ' ';
  size_t at = 0;
  while (at <= data.size()) {
    size_t end = data.find(separator, at);
    if (end == std::string::npos) end = data.size();
    const std::string piece = data.substr(at, end - at);
    at = end + 1;
    if (TrimBlanks(piece).empty()) continue;
    char* stop = nullptr;
    const std::string digits = TrimBlanks(piece);
    const long value = std::strtol(digits.c_str(), &stop, decimal ? 10 : 16);
    if (*stop != '\0' || value < 0 || value > 255 || digits[0] == '-' || digits[0] == '+')
      return false;
    bytes.push_back(static_cast<char>(value));
  }
  return true;
}

std::string EncodeBytes(TByteFormat format, const std::string& bytes) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (char ch : bytes) {
    const unsigned char c = static_cast<unsigned char>(ch);
    switch (format) {
      case TByteFormat::Text:
        out += c < 32 ? '.' : ch;
        break;
      case TByteFormat::Binary:
        out += std::to_string(c) + "|";
        break;
      case TByteFormat::Hex:
        out += kHex[c >> 4];
        out += kHex[c & 15];
        out += ' ';
        break;
    }
  }
  return out;
}

// FILE: every sub-command works on the files of its first parameter (a list of names, each of
// which may hold wildcards).
void CopyOrMoveFiles(const std::vector<std::string>& files, TFileOp op) {
  std::string destination = RequiredParameter();
  TFileOpOptions options;
  if (!ReadFileOpOptions(options)) return;
  // RENAME to a bare name keeps the file in its folder.
  if (op == TFileOp::Move && destination.find('/') == std::string::npos && !files.empty())
    destination = FolderOf(files.front()) + destination;
  Engine.OkFlag = RunFileOperation(op, files, destination, options);
}

void CopyFiles(const std::vector<std::string>& files) {
  CopyOrMoveFiles(files, TFileOp::Copy);
}

void RenameFiles(const std::vector<std::string>& files) {
  CopyOrMoveFiles(files, TFileOp::Move);
}

void DeleteFiles(const std::vector<std::string>& files) {
  TFileOpOptions options;
  if (!ReadFileOpOptions(options)) return;
  Engine.OkFlag = RunFileOperation(TFileOp::Delete, files, "", options);
}

void SetAttributesOf(const std::vector<std::string>& files) {
  SetAttributes(files, NextParameter());
}

using TFileCommand = TSubCommand<const std::vector<std::string>&>;

constexpr TFileCommand kFileRows[] = {
    {"COPY", CopyFiles},  {"RENAME", RenameFiles},      {"DELETE", DeleteFiles},
    {"SETDATE", SetDate}, {"SETATTR", SetAttributesOf},
};
constexpr auto kFileCommands = KeywordTable("COPYRENAMEDELETESETDATESETATTR", kFileRows);

// DIRECTORY: every sub-command works on the folder of its first parameter.
void CreateFolder(const std::string& name) {
  if (Engine.ErrorCode != 0) return;
  std::error_code ec;
  std::filesystem::create_directories(name, ec);
  Engine.OkFlag = IsFolder(name);
}

void ChangeFolder(const std::string& name) {
  if (Engine.ErrorCode == 0) Engine.OkFlag = chdir(name.c_str()) == 0;
}

void DeleteFolder(const std::string& name) {
  TFileOpOptions options;
  if (Engine.ErrorCode != 0 || !ReadFileOpOptions(options)) return;
  Engine.OkFlag = IsFolder(name) && !IsProtectedFromDelete(name) &&
                  RunFileOperation(TFileOp::Delete, {name}, "", options);
}

void RenameFolder(const std::string& name) {
  std::string newName = RequiredParameter();
  TFileOpOptions options;
  if (Engine.ErrorCode != 0 || !ReadFileOpOptions(options)) return;
  std::string folder = name;
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  if (newName.find('/') == std::string::npos) newName = FolderOf(folder) + newName;
  Engine.OkFlag = IsFolder(name) && !Exists(newName) &&
                  RunFileOperation(TFileOp::Move, {folder}, newName, options);
}

using TDirectoryCommand = TSubCommand<const std::string&>;

constexpr TDirectoryCommand kDirectoryRows[] = {
    {"CREATE", CreateFolder},
    {"CHANGE", ChangeFolder},
    {"DELETE", DeleteFolder},
    {"RENAME", RenameFolder},
};
constexpr auto kDirectoryCommands = KeywordTable("CREATECHANGEDELETERENAME", kDirectoryRows);

// BINFILE: every sub-command works on the script file of its second parameter (1-4); all but
// OPEN need it open (else error 13).
struct TOpenMode {
  const char* Word;
  bool Create;
};

constexpr TOpenMode kOpenModeRows[] = {{"READ", false}, {"WRITE", true}, {"CREATE", true}};
constexpr auto kOpenModes = KeywordTable("READWRITECREATE", kOpenModeRows);

void OpenBinFile(int number) {
  const std::string name = RequiredParameter();
  const std::string mode = NextParameter();
  if (Engine.ErrorCode != 0) return;
  // READ, or any word that is not in the keyword string, opens an existing file; WRITE and
  // CREATE make it anew.
  bool create = false;
  if (const int at = mode.empty() ? 0 : FindKeyword(mode, kOpenModes.Keywords); at != 0) {
    const TOpenMode* row = kOpenModes.At(at);
    if (!row) {
      ScriptError(13);
      return;
    }
    create = row->Create;
  }
  auto& slot = Engine.Files[static_cast<size_t>(number - 1)];
  if (slot) slot->Close();
  auto file = std::make_unique<TScriptFile>();
  Engine.OkFlag = create ? file->Create(name) : file->OpenExisting(name);
  slot = Engine.OkFlag ? std::move(file) : nullptr;
}

void CloseBinFile(int number) {
  TScriptFile* file = FileSlot(number);
  if (!file) {
    ScriptError(13);
    return;
  }
  Engine.OkFlag = file->Close();
  Engine.Files[static_cast<size_t>(number - 1)].reset();
}

void SeekBinFile(int number) {
  const std::string position = NextParameter();
  if (Engine.ErrorCode != 0) return;
  const auto to = ParseWholeNumber(position);
  if (!to) {
    ScriptError(14);
    return;
  }
  TScriptFile* file = FileSlot(number);
  if (!file || !file->Seek(*to)) ScriptError(13);
}

void WriteBinFile(int number) {
  const std::string kind = NextParameter();
  const std::string data = RequiredParameter();
  if (Engine.ErrorCode != 0) return;
  const TByteFormatWord* format = ByteFormat(kind);
  if (!format) return;
  std::string bytes;
  if (!DecodeBytes(format->Format, data, bytes)) {
    ScriptError(25);
    return;
  }
  TScriptFile* file = FileSlot(number);
  if (!file) {
    ScriptError(13);
    return;
  }
  Engine.OkFlag = file->Write(bytes);
}

using TBinFileCommand = TSubCommand<int>;

constexpr TBinFileCommand kBinFileRows[] = {
    {"OPEN", OpenBinFile},
    {"CLOSE", CloseBinFile},
    {"SEEK", SeekBinFile},
    {"WRITE", WriteBinFile},
};
constexpr auto kBinFileCommands = KeywordTable("OPENCLOSEEKWRITE", kBinFileRows);

// @BINFILE word, number: READ reads two more arguments (format and count) before the file is
// looked at.
std::string ReadBinFile(TScriptFile* file) {
  const std::string kind = NextArgument();
  const int count = StrToIntCode(NextArgument());
  if (Engine.ErrorCode != 0) return {};
  if (!file || count < 1) {
    ScriptError(13);
    return {};
  }
  const TByteFormatWord* format = ByteFormat(kind);
  if (!format) return {};
  return EncodeBytes(format->Format,
                     file->Read(std::min(static_cast<size_t>(count), kMaxReadBytes)));
}

std::string BinFilePosition(TScriptFile* file) {
  return IntToVarText(file->Position());
}

std::string BinFileSize(TScriptFile* file) {
  return IntToVarText(file->Size());
}

std::string BinFileAtEnd(TScriptFile* file) {
  return file->Position() >= file->Size() ? "1" : "";
}

struct TBinFileQuery {
  const char* Word;
  std::string (*Run)(TScriptFile* file);
  bool NeedsOpenFile;  // error 13 when the file is not open
};

// "EOF" is first found inside "SIZEOF", and its row is selected there.
constexpr TBinFileQuery kBinFileQueryRows[] = {
    {"READ", ReadBinFile, false},
    {"POS", BinFilePosition, true},
    {"SIZEOF", BinFileSize, true},
    {"EOF", BinFileAtEnd, true},
};
constexpr auto kBinFileQueries = KeywordTable("READPOSSIZEOFEOF", kBinFileQueryRows);

}  // namespace

void CmdFile() {
  const TFileCommand* command = ReadSubCommand(kFileCommands);
  if (!command) return;
  const std::string list = RequiredParameter();
  if (Engine.ErrorCode != 0) return;
  command->Run(ExpandSources(list));
}

void CmdDirectory() {
  const TDirectoryCommand* command = ReadSubCommand(kDirectoryCommands);
  if (!command) return;
  command->Run(RequiredParameter());
}

void CmdBinFile() {
  const TBinFileCommand* command = ReadSubCommand(kBinFileCommands);
  if (!command) return;
  const int number = StrToIntCode(NextParameter());
  if (Engine.ErrorCode != 0) return;
  if (number < 1 || number > kScriptFileCount) {
    ScriptError(14);
    return;
  }
  command->Run(number);
}

std::string FnBinfile() {
  const std::string word = NextArgument();
  const int number = StrToIntCode(NextArgument());
  const TBinFileQuery* query = kBinFileQueries.Find(word);
  if (!query) {
    ScriptError(13);  // an empty word has raised error 2 already
    return {};
  }
  TScriptFile* file = FileSlot(number);
  if (query->NeedsOpenFile) {
    if (Engine.ErrorCode != 0) return {};
    if (!file) {
      ScriptError(13);
      return {};
    }
  }
  return query->Run(file);
}

std::string FnFile() {
  const std::string pattern = NextArgument();
  const TFileListOptions options = ParseFileListOptions(NextArgument());
  const auto first = FindFirstListed(pattern, options);
  Engine.OkFlag = first.has_value();
  return first ? FormatFileListEntry(*first, options) : std::string();
}
