/*
 * Small helpers that limit and format numbers and convert text between code pages through iconv.
 * Both converters return plain ASCII, and text whose code page iconv does not know, unchanged.
 * They differ on bad bytes: ConvertCodePage gives up and returns the original text, while
 * ConvertToUtf8 marks the byte and goes on.
 */
#include "media/HelperUtils.h"

#include <iconv.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "media/SysUtils.h"

// Both ends belong to the range. The lower one is tested first, so 5 with min 10 and max 3 gives
// 10.
int LimitToRange(int value, int min, int max) {
  if (value < min) return min;
  if (value > max) return max;
  return value;
}

// The format may take at most two int values. Larger numbers are clamped, 3000000000 to
// 2147483647, and the text is cut after 63 characters.
std::string FormatNumber(const char* format, int64_t a, int64_t b) {
  char text[64];
  std::snprintf(text, sizeof text, format,
                static_cast<int>(std::clamp<int64_t>(a, INT32_MIN, INT32_MAX)),
                static_cast<int>(std::clamp<int64_t>(b, INT32_MIN, INT32_MAX)));
  return text;
}

bool IsLatinLetter(char ch) {
  return (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z');
}

std::string ConvertCodePage(const std::string& text, const std::string& from,
                            const std::string& to) {
  bool ascii = true;
  for (unsigned char c : text) ascii = ascii && c < 0x80;
  if (ascii) return text;
  iconv_t cd = iconv_open(to.c_str(), from.c_str());
  if (cd == reinterpret_cast<iconv_t>(-1)) return text;
  std::string out(text.size() * 4 + 16, '\0');
  char* in = const_cast<char*>(text.data());
  size_t inLeft = text.size();
  char* dest = out.data();
  size_t outLeft = out.size();
  size_t result = iconv(cd, &in, &inLeft, &dest, &outLeft);
  bool ok = result != static_cast<size_t>(-1) &&
            iconv(cd, nullptr, nullptr, &dest, &outLeft) != static_cast<size_t>(-1);
  iconv_close(cd);
  if (!ok || inLeft != 0) return text;
  // One byte 0xE9 from Windows-1252 to UTF-8 gets 20 bytes of room, leaves 18 and keeps 2.
  out.resize(out.size() - outLeft);
  return out;
}

std::string ConvertToUtf8(const std::string& text, const std::string& from) {
  bool ascii = true;
  for (unsigned char c : text) ascii = ascii && c < 0x80;
  if (ascii) return text;
  iconv_t cd = iconv_open("UTF-8", from.c_str());
  if (cd == reinterpret_cast<iconv_t>(-1)) return text;
  static constexpr char kReplacement[] = "\xEF\xBF\xBD";  // U+FFFD
  std::string out;
  char* in = const_cast<char*>(text.data());
  size_t inLeft = text.size();
  char buffer[256];
  for (;;) {
    char* dest = buffer;
    size_t outLeft = sizeof buffer;
    // With nothing left to read, the call writes what the converter still holds.
    const size_t result = inLeft > 0 ? iconv(cd, &in, &inLeft, &dest, &outLeft)
                                     : iconv(cd, nullptr, nullptr, &dest, &outLeft);
    out.append(buffer, static_cast<size_t>(dest - buffer));
    if (result != static_cast<size_t>(-1)) {
      // Input used up is not enough to stop: another round flushes the converter, and only one
      // that writes nothing ends the loop.
      if (inLeft == 0 && dest == buffer) break;
      continue;
    }
    // The buffer was full; its content is already appended, so the next round goes on with it
    // empty.
    if (errno == E2BIG) continue;
    // EILSEQ or EINVAL: the byte begins no character (or one cut off at the end). It stands as
    // the replacement character, and the conversion starts again at the next byte.
    out += kReplacement;
    ++in;
    --inLeft;
    // Puts the converter back in its initial state, so the bad byte does not affect what follows.
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
  }
  iconv_close(cd);
  return out;
}

// Opens the same conversion as ConvertToUtf8.
bool IsKnownCodePage(const std::string& codePage) {
  iconv_t cd = iconv_open("UTF-8", codePage.c_str());
  if (cd == reinterpret_cast<iconv_t>(-1)) return false;
  iconv_close(cd);
  return true;
}
