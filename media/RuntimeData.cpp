#include "media/RuntimeData.h"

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

bool IsFile(const std::string& path) {
  std::error_code ec;
  return std::filesystem::is_regular_file(path, ec);
}

// The first Base + "." + extension that exists, or "".
std::string FirstExisting(const std::string& base, const std::vector<std::string>& extensions) {
  for (const std::string& ext : extensions) {
    std::string path = base + "." + ext;
    if (IsFile(path)) return path;
  }
  return {};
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
  std::string found;
  if (!GameFolder.empty()) found = FirstExisting(GameFolder + relative, extensions);
  const std::string package = GetRuntimePackagePath();
  if (found.empty() && !package.empty()) found = FirstExisting(package + relative, extensions);
  if (!found.empty()) return found;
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
