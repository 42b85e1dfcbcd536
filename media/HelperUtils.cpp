#include "media/HelperUtils.h"

#include <iconv.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "media/SysUtils.h"

int LimitToRange(int Value, int Min, int Max) {
  if (Value < Min) return Min;
  if (Value > Max) return Max;
  return Value;
}

bool IsLatinLetter(char Ch) {
  return (Ch >= 'A' && Ch <= 'Z') || (Ch >= 'a' && Ch <= 'z');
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
