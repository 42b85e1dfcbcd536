#pragma once
// Small helpers: ranges, numbers as text, letters and the code-page conversion of names that come
// from game data.
// Files and folders are in FileUtils.
#include <cstdint>
#include <string>

// Min when Value is below Min, else Max when Value is above Max, else Value (Min wins when it
// exceeds Max).
int LimitToRange(int value, int min, int max);
// One or two numbers written by one of the program's own formats ("%6d", "%3d/%3d", ...); each
// value is brought into 32 bits first.
std::string FormatNumber(const char* format, int64_t a, int64_t b = 0);
// True for 'A'..'Z' and 'a'..'z' only.
bool IsLatinLetter(char ch);
// Converts Text from one code page to another with iconv ("CP932", "CP1252", "UTF-8", ...).
// Text of ASCII bytes only is given back unchanged; text the conversion cannot map is given back
// unchanged too.
std::string ConvertCodePage(const std::string& text, const std::string& from,
                            const std::string& to);
// Text of a code page as UTF-8: the characters iconv converts, and U+FFFD for each byte that
// begins no character of the code page (or a character cut off at the end), so that the result
// is always valid UTF-8. ASCII text is given back unchanged, and so is text of a code page iconv
// does not know.
std::string ConvertToUtf8(const std::string& text, const std::string& from);
// True when iconv knows the code page.
bool IsKnownCodePage(const std::string& codePage);
