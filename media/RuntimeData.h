#pragma once
// Where the game's files are: the game folder, the shared runtime package folder of stock assets,
// and the lookup of an asset by folder and name over an ordered list of extensions.
#include <string>
#include <vector>

// The folder of the game data, with a trailing path delimiter. The program entry sets it before
// anything is loaded.
extern std::string GameFolder;

// Extension lists, in search order.
extern const std::vector<std::string> ImageExtensions;  // "bmp", "png", "xyz"
extern const std::vector<std::string> MusicExtensions;  // "mid", "wav", "mp3"
extern const std::vector<std::string> SoundExtensions;  // "wav"
extern const std::vector<std::string> MovieExtensions;  // "avi", "mpg"

// The runtime package folder with a trailing delimiter, or "" when there is none. Read from the
// per-user setting "RuntimePackagePath" on every call; when that is empty and a folder "ZAR" stands
// beside the program, that folder is taken and written back to the setting.
std::string GetRuntimePackagePath();
// Writes the per-user setting "RuntimePackagePath"; raises EWriteError when it cannot.
void SetRuntimePackagePath(const std::string& path);
// The file of the per-user setting "RuntimePackagePath", for messages.
std::string RuntimePackageSettingFile();
// A folder given on the command line that stands in for the per-user setting ("" to drop it).
void OverrideRuntimePackagePath(const std::string& path);

// "FullPackageFlag" of section "Kestrel" in GameFolder + "Kestrel.ini", false when missing.
bool IsFullPackage();

// The first existing file Folder/Name.ext over Extensions, first in the game folder, then in the
// runtime package folder when there is one; "" for an empty Name. When none exists, the name in
// the game folder without an extension (GameFolder + Folder/Name), so that opening it fails
// naming the place the game looked, and a file of the folder the program was started from is
// never taken for it; "" without a game folder. Name is taken as bytes in the game's code page.
std::string FindAssetFile(const std::string& name, const std::string& folder,
                          const std::vector<std::string>& extensions);

// The code page of the game's texts ("CP932" unless set otherwise). SetGameCodePage accepts an
// iconv name or a Windows code page number ("1252"); it gives false and changes nothing for a
// code page the system cannot convert.
const std::string& GameCodePage();
bool SetGameCodePage(const std::string& codePage);
// Takes the game's code page from "CodePage" of section "Kestrel" in GameFolder + "Kestrel.ini"
// (an iconv name or a Windows code page number); CP932 when the key is missing, and also, with
// false, when it names a code page the system cannot convert.
bool LoadGameCodePage();
// True when the byte begins a double-byte character in the game's code page (never in a
// single-byte code page such as CP1252, where "\xE9" is one letter).
bool IsGameLeadByte(unsigned char byte);
// A name from game data (bytes in the game's code page) as a file-system name (UTF-8), also the
// form the play log and the terminal show; ASCII names are unchanged, and a byte that begins no
// character of the code page becomes U+FFFD.
std::string GameNameToFileName(const std::string& name);
