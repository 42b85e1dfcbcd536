#include "media/RuntimeData.h"

#include <sys/stat.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <filesystem>

#include "media/FileUtils.h"
#include "media/HelperUtils.h"
#include "media/SysUtils.h"
#include "media/UserSettings.h"

std::string GameFolder;

const std::vector<std::string> ImageExtensions = {"bmp", "png", "xyz"};
const std::vector<std::string> MusicExtensions = {"mid", "wav", "mp3"};
const std::vector<std::string> SoundExtensions = {"wav"};
const std::vector<std::string> MovieExtensions = {"avi", "mpg"};

namespace {

// The per-user key that holds "RuntimePackagePath" (in the key itself: the empty section).
const char* const kPackageKey = "Software\\Veltrano\\Plover2003";
const char* const kPackageValue = "RuntimePackagePath";

std::string& PackageOverride() {
  static std::string path;
  return path;
}

std::string& CodePage() {
  static std::string page = "CP932";
  return page;
}

// Which bytes begin a double-byte character in the code page: 0 none, 1 Shift-JIS, 2 the other
// East Asian double-byte code pages (lead bytes 0x81-0xFE).
int& LeadByteKind() {
  static int kind = 1;
  return kind;
}

// How a candidate file of an asset lookup stands.
enum class TCandidate {
  Missing,
  // A regular file: the asset.
  File,
  // Something stands there that is no file of data (a folder, a pipe, a device, a link loop or a
  // link to nothing): opening it says what.
  NoFile,
  // A folder on the way cannot be searched or is no folder: the same for every extension.
  BrokenPath,
};

TCandidate Examine(const std::string& path) {
  // No file name holds a NUL byte: the system would look for the name cut short at it.
  if (path.find('\0') != std::string::npos) return TCandidate::Missing;
  struct stat st {};
  if (stat(path.c_str(), &st) == 0)
    return S_ISREG(st.st_mode) ? TCandidate::File : TCandidate::NoFile;
  const int error = errno;
  if (lstat(path.c_str(), &st) == 0) return TCandidate::NoFile;
  return error == ENOENT ? TCandidate::Missing : TCandidate::BrokenPath;
}

}  // namespace

std::string GetRuntimePackagePath() {
  std::string path = PackageOverride();
  if (path.empty()) {
    TUserSettings settings(kPackageKey);
    path = settings.ReadString("", kPackageValue, "");
    if (path.empty()) {
      std::string zar = GetExeFolder() + "ZAR";
      std::error_code ec;
      if (std::filesystem::is_directory(zar, ec)) {
        path = zar;
        // Later runs find it in the setting. A store that cannot be written does not stop the
        // game: the folder beside the program is found again next time.
        try {
          SetRuntimePackagePath(path);
        } catch (const EWriteError&) {
        }
      }
    }
  }
  return path.empty() ? path : AppendPathDelimiter(path);
}

void SetRuntimePackagePath(const std::string& path) {
  TUserSettings settings(kPackageKey);
  if (!settings.WriteString("", kPackageValue, path)) RaiseCannotWrite(settings.FileName());
}

std::string RuntimePackageSettingFile() {
  return TUserSettings(kPackageKey).FileName();
}

void OverrideRuntimePackagePath(const std::string& path) {
  PackageOverride() = path;
}

bool IsFullPackage() {
  std::string value = ReadIniString(GameFolder + "Kestrel.ini", "Kestrel", "FullPackageFlag", "");
  // Read as an integer, non-zero meaning true; anything that is not a number reads as false.
  if (value.empty()) return false;
  const char* s = value.c_str();
  if (*s == '-' || *s == '+') ++s;  // the sign cannot make a number zero
  int base = 10;
  if (*s == '$') {
    base = 16;
    ++s;
  } else if (s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
    base = 16;
    s += 2;
  }
  if (!std::isxdigit(static_cast<unsigned char>(*s))) return false;
  char* end = nullptr;
  errno = 0;
  unsigned long long n = std::strtoull(s, &end, base);
  if (*end != '\0' || errno == ERANGE) return false;
  return n != 0;
}

std::string FindAssetFile(const std::string& name, const std::string& folder,
                          const std::vector<std::string>& extensions) {
  if (name.empty()) return {};
  // Only the game folder and the package folder count: the folder the program was started from
  // is never searched, also when one of the two is not set (the tools read data files without a
  // game folder).
  const std::string relative = folder + "/" + GameNameToFileName(name);
  std::vector<std::string> roots;
  if (!GameFolder.empty()) roots.push_back(GameFolder);
  const std::string package = GetRuntimePackagePath();
  if (!package.empty()) roots.push_back(package);
  // Where no regular file stands, the first place where something else does, so that opening it
  // names that place and says what stands there; a broken folder on the way is named by the
  // asset's place in it, without an extension.
  std::string unreadable;
  for (const std::string& root : roots) {
    for (const std::string& ext : extensions) {
      const std::string path = root + relative + "." + ext;
      const TCandidate candidate = Examine(path);
      if (candidate == TCandidate::File) return path;
      if (!unreadable.empty() || candidate == TCandidate::Missing) continue;
      unreadable = candidate == TCandidate::NoFile ? path : root + relative;
    }
  }
  if (!unreadable.empty()) return unreadable;
  return GameFolder.empty() ? std::string() : GameFolder + relative;
}

const std::string& GameCodePage() {
  return CodePage();
}

bool SetGameCodePage(const std::string& page) {
  std::string name = page;
  if (!name.empty() && std::isdigit(static_cast<unsigned char>(name[0]))) name = "CP" + name;
  if (!IsKnownCodePage(name)) return false;
  CodePage() = name;
  LeadByteKind() = name == "CP932"                                         ? 1
                   : name == "CP936" || name == "CP949" || name == "CP950" ? 2
                                                                           : 0;
  return true;
}

bool LoadGameCodePage() {
  const std::string page = ReadIniString(GameFolder + "Kestrel.ini", "Kestrel", "CodePage", "");
  if (!page.empty() && SetGameCodePage(page)) return true;
  SetGameCodePage("CP932");
  return page.empty();
}

bool IsGameLeadByte(unsigned char byte) {
  switch (LeadByteKind()) {
    case 1:
      return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
    case 2:
      return byte >= 0x81 && byte <= 0xFE;
    default:
      return false;
  }
}

std::string GameNameToFileName(const std::string& name) {
  return ConvertToUtf8(name, CodePage());
}
