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

// Raises EFOpenError with the one message for a file that cannot be opened or read.
[[noreturn]] void RaiseCannotOpen(const std::string& fileName);
// Raises EWriteError with the one message for a file that cannot be written.
[[noreturn]] void RaiseCannotWrite(const std::string& fileName);

// Opens a file for binary reading; raises EFOpenError naming it when that fails.
std::ifstream OpenInputFile(const std::string& fileName);
// Reads a whole file into memory; raises EFOpenError when it cannot be opened or read.
std::vector<uint8_t> ReadWholeFile(const std::string& fileName);

// Writes data to a file through a temporary file in the same folder (making the folders above it
// when missing), flushed and renamed over the old one, so that a failed write leaves the old file
// whole. A new file gets the usual permissions, an existing one keeps its own. Gives false on
// failure.
bool ReplaceFileContents(const std::string& fileName, const std::string& data);
// The same, raising EWriteError naming the file on failure.
void WriteStringToFile(const std::string& fileName, const std::string& data);
void WriteWholeFile(const std::string& fileName, const std::vector<uint8_t>& bytes);
