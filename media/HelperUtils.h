#pragma once
// Small helpers: ranges, letters and the code-page conversion of names that come from game data.
// Files and folders are in FileUtils.
#include <string>

// Min when Value is below Min, else Max when Value is above Max, else Value (Min wins when it
// exceeds Max).
int LimitToRange(int Value, int Min, int Max);
// True for 'A'..'Z' and 'a'..'z' only.
bool IsLatinLetter(char Ch);
// Converts Text from one code page to another with iconv ("CP932", "CP1252", "UTF-8", ...).
// Text of ASCII bytes only is given back unchanged; text the conversion cannot map is given back
// unchanged too.
std::string ConvertCodePage(const std::string& Text, const std::string& From,
                            const std::string& To);
// True when iconv knows the code page.
bool IsKnownCodePage(const std::string& CodePage);
