#pragma once
// Small helpers: the program's, the user's and the system's folders, ranges, letters, files and
// the code-page conversion of names that come from game data.
#include <fstream>
#include <string>

// Shell folder ids understood by GetSpecialFolder.
constexpr int CSIDL_DESKTOP = 0;
constexpr int CSIDL_PERSONAL = 5;

// The folder of the running program file, with a trailing path delimiter.
std::string GetExeFolder();
// Path unchanged when it ends with the path delimiter, else Path + the delimiter.
std::string AppendPathDelimiter(const std::string& Path);
// The system's temporary folder ($TMPDIR, else /tmp) with a trailing delimiter.
std::string GetTempFolder();
// The user's documents (CSIDL_PERSONAL) or desktop (CSIDL_DESKTOP) folder of the XDG user
// directories, with a trailing delimiter. Raises Exception when it cannot be resolved.
std::string GetSpecialFolder(int FolderId);
// The documents folder, or the desktop when that cannot be resolved.
std::string GetPersonalFolder();

// Min when Value is below Min, else Max when Value is above Max, else Value (Min wins when it
// exceeds Max).
int LimitToRange(int Value, int Min, int Max);
// True for 'A'..'Z' and 'a'..'z' only.
bool IsLatinLetter(char Ch);
// True when the file begins with "RIFF"; never raises.
bool IsRiffFile(const std::string& FileName);

// Opens a file for binary reading; raises EFOpenError naming it when that fails.
std::ifstream OpenInputFile(const std::string& FileName);
// Replaces a file's contents through a temporary file renamed over it; raises EWriteError naming
// it when that fails (the old file is then left whole).
void WriteFileAtomically(const std::string& FileName, const std::string& Data);

// Converts Text from one code page to another with iconv ("CP932", "CP1252", "UTF-8", ...).
// Text of ASCII bytes only is given back unchanged; text the conversion cannot map is given back
// unchanged too.
std::string ConvertCodePage(const std::string& Text, const std::string& From,
                            const std::string& To);
// True when iconv knows the code page.
bool IsKnownCodePage(const std::string& CodePage);
