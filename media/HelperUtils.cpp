#include "media/HelperUtils.h"

#include <iconv.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "media/SysUtils.h"
#include "platform/UserSettings.h"

namespace {

std::string EnvOr(const char* Name, const std::string& Fallback) {
  const char* v = std::getenv(Name);
  return (v && *v) ? std::string(v) : Fallback;
}

// The XDG user directory named Key ("XDG_DOCUMENTS_DIR") from user-dirs.dirs; the home folder when
// it is not configured, as the XDG user-directory rules say.
std::string XdgUserDir(const std::string& Key) {
  std::string home = EnvOr("HOME", "");
  if (home.empty()) throw Exception("Le dossier de l'utilisateur est introuvable.");
  std::string config = EnvOr("XDG_CONFIG_HOME", home + "/.config");
  std::ifstream in(config + "/user-dirs.dirs");
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind(Key + "=", 0) != 0) continue;
    std::string value = line.substr(Key.size() + 1);
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
      value = value.substr(1, value.size() - 2);
    if (value.rfind("$HOME", 0) == 0) value = home + value.substr(5);
    if (!value.empty() && value[0] == '/') return value;
  }
  return home;
}

}  // namespace

std::string GetExeFolder() {
  std::error_code ec;
  std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) return AppendPathDelimiter(std::filesystem::current_path(ec).string());
  return AppendPathDelimiter(exe.parent_path().string());
}

std::string AppendPathDelimiter(const std::string& Path) {
  if (!Path.empty() && Path.back() == '/') return Path;
  return Path + "/";
}

std::string GetTempFolder() {
  std::error_code ec;
  std::filesystem::path temp = std::filesystem::temp_directory_path(ec);
  return AppendPathDelimiter(ec ? std::string("/tmp") : temp.string());
}

std::string GetSpecialFolder(int FolderId) {
  switch (FolderId) {
    case CSIDL_PERSONAL:
      return AppendPathDelimiter(XdgUserDir("XDG_DOCUMENTS_DIR"));
    case CSIDL_DESKTOP:
      return AppendPathDelimiter(XdgUserDir("XDG_DESKTOP_DIR"));
    default:
      throw Exception("Dossier spécial inconnu.");
  }
}

std::string GetPersonalFolder() {
  try {
    return GetSpecialFolder(CSIDL_PERSONAL);
  } catch (const Exception&) {
    return GetSpecialFolder(CSIDL_DESKTOP);
  }
}

int LimitToRange(int Value, int Min, int Max) {
  if (Value < Min) return Min;
  if (Value > Max) return Max;
  return Value;
}

bool IsLatinLetter(char Ch) { return (Ch >= 'A' && Ch <= 'Z') || (Ch >= 'a' && Ch <= 'z'); }

bool IsRiffFile(const std::string& FileName) {
  std::ifstream in(FileName, std::ios::binary);
  char head[4];
  if (!in.read(head, 4)) return false;
  return head[0] == 'R' && head[1] == 'I' && head[2] == 'F' && head[3] == 'F';
}

std::ifstream OpenInputFile(const std::string& FileName) {
  std::ifstream in;
  std::error_code ec;
  // A folder opens as a stream on Linux; it is no file to read.
  if (!std::filesystem::is_directory(FileName, ec))
    in.open(FileName, std::ios::binary);
  if (!in.is_open()) throw EFOpenError("Impossible d'ouvrir le fichier " + FileName);
  return in;
}

void WriteFileAtomically(const std::string& FileName, const std::string& Data) {
  if (!ReplaceFileContents(FileName, Data))
    throw EWriteError("Impossible de créer le fichier " + FileName);
}

std::string ConvertCodePage(const std::string& Text, const std::string& From,
                            const std::string& To) {
  bool ascii = true;
  for (unsigned char c : Text) ascii = ascii && c < 0x80;
  if (ascii) return Text;
  iconv_t cd = iconv_open(To.c_str(), From.c_str());
  if (cd == reinterpret_cast<iconv_t>(-1)) return Text;
  std::string out(Text.size() * 4 + 16, '\0');
  char* in = const_cast<char*>(Text.data());
  size_t inLeft = Text.size();
  char* dest = out.data();
  size_t outLeft = out.size();
  size_t result = iconv(cd, &in, &inLeft, &dest, &outLeft);
  bool ok = result != static_cast<size_t>(-1) &&
            iconv(cd, nullptr, nullptr, &dest, &outLeft) != static_cast<size_t>(-1);
  iconv_close(cd);
  if (!ok || inLeft != 0) return Text;
  out.resize(out.size() - outLeft);
  return out;
}

bool IsKnownCodePage(const std::string& CodePage) {
  iconv_t cd = iconv_open("UTF-8", CodePage.c_str());
  if (cd == reinterpret_cast<iconv_t>(-1)) return false;
  iconv_close(cd);
  return true;
}
