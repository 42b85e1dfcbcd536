#pragma once
// Files and folders: the program's, the user's and the system's folders, reading a file whole,
// and the one writer of whole files, which every file the system writes goes through.
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

// Shell folder ids understood by GetSpecialFolder.
constexpr int CSIDL_DESKTOP = 0;
constexpr int CSIDL_PERSONAL = 5;

// The folder of the running program file, with a trailing path delimiter.
std::string GetExeFolder();
// Path unchanged when it ends with the path delimiter, else Path + the delimiter.
std::string AppendPathDelimiter(const std::string& path);
// The system's temporary folder ($TMPDIR, else /tmp) with a trailing delimiter.
std::string GetTempFolder();
// The user's documents (CSIDL_PERSONAL) or desktop (CSIDL_DESKTOP) folder of the XDG user
// directories, with a trailing delimiter. Raises Exception when it cannot be resolved.
std::string GetSpecialFolder(int folderId);
// The documents folder, or the desktop when that cannot be resolved.
std::string GetPersonalFolder();

// True when the file begins with "RIFF"; never raises.
bool IsRiffFile(const std::string& fileName);

// A file name as messages show it: a NUL byte, which no file name can hold, as "\0".
std::string ShownFileName(const std::string& fileName);
// Raises EFOpenError with the one message for a file that cannot be opened or read, followed by
// the reason when one is given; the file is named as ShownFileName shows it.
[[noreturn]] void RaiseCannotOpen(const std::string& fileName, const std::string& why = {});
// Raises EWriteError with the one message for a file that cannot be written, followed by the
// reason when one is given.
[[noreturn]] void RaiseCannotWrite(const std::string& fileName, const std::string& why = {});
// The reason for RaiseCannotOpen after open or stat failed with Error ("it does not exist", "it is
// a symbolic link loop", ...); with the file's name, a link whose target is missing is told apart
// from a missing file.
std::string WhyNotOpened(int error);
std::string WhyNotOpened(const std::string& fileName, int error);
// Why a file of that stat mode is no file of data ("it is a folder", "it is a named pipe (FIFO)",
// "it is a device", ...); empty for a regular file.
std::string WhyNotAFile(unsigned mode);

// The most a data file (database, map tree, map, save file) may hold: far above any real one.
constexpr uint64_t kDataFileLimit = uint64_t{256} << 20;
// The most a settings file (ini files, the desktop's folder settings) may hold.
constexpr uint64_t kSettingsFileLimit = uint64_t{1} << 20;
// The most a file that is played as it is read (movies) may hold: no cap that a real one meets.
constexpr uint64_t kStreamedFileLimit = uint64_t{1} << 40;

// Every file the program reads is opened through the one check below: without waiting (a pipe
// would block), and only a regular file of at most Limit bytes (a device such as /dev/zero never
// ends). Each raises EFOpenError naming the file and saying what is wrong with it.

// Only the check: for files that a decoder of the platform opens itself.
void CheckInputFile(const std::string& fileName, uint64_t limit = kDataFileLimit);
// Opens the file for binary reading as a stream.
std::ifstream OpenInputFile(const std::string& fileName, uint64_t limit = kDataFileLimit);
// Reads the whole file into memory.
std::vector<uint8_t> ReadWholeFile(const std::string& fileName, uint64_t limit = kDataFileLimit);
std::string ReadWholeTextFile(const std::string& fileName, uint64_t limit = kDataFileLimit);

// A regular file read from its start a piece at a time, with the checks and errors of
// ReadWholeFile: for files whose parts are used one after the other and need not all be held.
class TFileReader {
 public:
  TFileReader(const std::string& fileName, uint64_t limit = kDataFileLimit);
  ~TFileReader();
  TFileReader(const TFileReader&) = delete;
  TFileReader& operator=(const TFileReader&) = delete;

  // The file's size when it was opened.
  uint64_t Size() const { return OpenedSize; }
  // Reads up to n bytes, fewer only where the file ends.
  size_t Read(void* dest, size_t n);

 private:
  std::string FileName;
  int Fd = -1;
  uint64_t OpenedSize = 0;
  uint64_t Limit = 0;
  uint64_t Total = 0;
};

// What the writer does when the folder of a new file is missing: refuse (the usual case), or
// make it and the folders above it (save folders, which the program owns).
enum class TMissingFolder { kRefuse, kMake };

// Writes data to a file through a temporary file in the same folder, flushed and renamed over the
// old one, so that a failed write leaves the old file whole. The target must be a regular file or
// not exist; a symbolic link is written through to the regular file it names and stays a link;
// anything else (a folder, a device, a pipe, a link that names nothing) is refused. A new file
// gets the permissions the umask allows, an existing one keeps its own. The temporary file is
// named TemporaryFilePrefix(target) + the writer's process id + a random tail, and temporary
// files of the same target left by a writer that died are removed. Gives false on failure, with
// the reason in Why when given.
bool ReplaceFileContents(const std::string& fileName, const std::string& data,
                         TMissingFolder missingFolder = TMissingFolder::kRefuse,
                         std::string* why = nullptr);
// The same, raising EWriteError naming the file and the reason on failure.
void WriteStringToFile(const std::string& fileName, const std::string& data,
                       TMissingFolder missingFolder = TMissingFolder::kRefuse);
void WriteWholeFile(const std::string& fileName, const std::vector<uint8_t>& bytes,
                    TMissingFolder missingFolder = TMissingFolder::kRefuse);
// The start of the name of every temporary file written for the target: short, whatever the
// length of the target's name, and the same for the same target's name.
std::string TemporaryFilePrefix(const std::string& fileName);
