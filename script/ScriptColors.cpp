/*
 * Turns colour texts into packed colour numbers and numbers back into names, using constant tables
 * only. Parsing tries three decimals, then a colour word, then hexadecimal, and the first reading
 * that fits wins. Naming goes through two other tables, one searched by value and one indexed by
 * system colour number.
 */
#include "script/ScriptColors.h"

#include <algorithm>
#include <iterator>

#include "script/ScriptUtils.h"

namespace {

// Each word takes four letters, RED being padded, so that offset / 4 selects its entry in
// kWordColors; the two must change together. SYSTEM stands last because its six letters would
// shift the words after it.
constexpr std::string_view kColorWords =
    "BACKFOREBLACRED_DKREDKGRBROWDKBLMAGEGRAYSILVLTGRYELLLTBLCYANWHITMAROOLIVGREENAVYPURPLIMETEAL"
    "FUCHAQUABLUESYSTEM";

// By the colour word's position / 4.
constexpr uint32_t kWordColors[] = {
    0x8000000F, 0x80000008, 0x000000, 0x0000FF, 0x000080, 0x008000, 0x008080, 0x800000, 0x800080,
    0x808080,   0xC0C0C0,   0x00FF00, 0x00FFFF, 0xFF0000, 0xFFFF00, 0xFFFFFF, 0x000080, 0x008080,
    0x008000,   0x800000,   0x800080, 0x00FF00, 0x808000, 0xFF00FF, 0xFFFF00, 0xFF0000, 0x8000000F,
};

// The sixteen named colours of the platform's palette.
const struct {
  uint32_t Color;
  const char* Name;
} kNamedColors[] = {
    {0x000000, "BLACK"},  {0x000080, "MAROON"},  {0x008000, "GREEN"}, {0x008080, "OLIVE"},
    {0x800000, "NAVY"},   {0x800080, "PURPLE"},  {0x808000, "TEAL"},  {0x808080, "GRAY"},
    {0xC0C0C0, "SILVER"}, {0x0000FF, "RED"},     {0x00FF00, "LIME"},  {0x00FFFF, "YELLOW"},
    {0xFF0000, "BLUE"},   {0xFF00FF, "FUCHSIA"}, {0xFFFF00, "AQUA"},  {0xFFFFFF, "WHITE"},
};

// The platform's system colours by index.
const char* const kSystemColorNames[] = {
    "SCROLLBAR",    "BACKGROUND",     "ACTIVECAPTION", "INACTIVECAPTION", "MENU",
    "WINDOW",       "WINDOWFRAME",    "MENUTEXT",      "WINDOWTEXT",      "CAPTIONTEXT",
    "ACTIVEBORDER", "INACTIVEBORDER", "APPWORKSPACE",  "HIGHLIGHT",       "HIGHLIGHTTEXT",
    "BTNFACE",      "BTNSHADOW",      "GRAYTEXT",      "BTNTEXT",         "INACTIVECAPTIONTEXT",
    "BTNHIGHLIGHT", "3DDKSHADOW",     "3DLIGHT",       "INFOTEXT",        "INFOBK",
};

std::optional<uint32_t> HexValue(std::string_view text) {
  // Eight digits fill the 32 bits; a longer text would lose its top digits in the shifts.
  if (text.empty() || text.size() > 8) return std::nullopt;
  uint32_t value = 0;
  for (char c : text) {
    int digit;
    if (c >= '0' && c <= '9')
      digit = c - '0';
    else if (c >= 'A' && c <= 'F')
      digit = c - 'A' + 10;
    else if (c >= 'a' && c <= 'f')
      digit = c - 'a' + 10;
    else
      return std::nullopt;
    value = value << 4 | static_cast<uint32_t>(digit);
  }
  return value;
}

}  // namespace

int32_t ColorFromName(std::string_view text) {
  // Three decimal values.
  const size_t bar1 = text.find('|');
  const size_t bar2 = bar1 == std::string_view::npos ? bar1 : text.find('|', bar1 + 1);
  if (bar2 != std::string_view::npos && text.find('|', bar2 + 1) == std::string_view::npos) {
    const auto r = ParseWholeNumber(text.substr(0, bar1));
    const auto g = ParseWholeNumber(text.substr(bar1 + 1, bar2 - bar1 - 1));
    const auto b = ParseWholeNumber(text.substr(bar2 + 1));
    // 255|128|0 gives 255 + 128 * 256 = 0x0080FF.
    if (r && g && b)
      return static_cast<int32_t>(static_cast<uint32_t>(*r) + static_cast<uint32_t>(*g) * 256u +
                                  static_cast<uint32_t>(*b) * 65536u);
  }
  // A colour word.
  std::string word = UpperCase(text);
  if (word.rfind("CL", 0) == 0) word.erase(0, 2);
  word = word.substr(0, 4);
  // A bare CL leaves an empty word, which find would report at 0, the place of BACK.
  if (!word.empty()) {
    // clWhite arrives as WHIT, is found at 60 and takes entry 61 / 4 = 15, 0xFFFFFF. The min
    // serves matches in the tail of SYSTEM: TEM at 107 gives 27, one past the last entry.
    const size_t at = kColorWords.find(word);
    if (at != std::string_view::npos)
      return static_cast<int32_t>(kWordColors[std::min((at + 1) / 4, std::size(kWordColors) - 1)]);
  }
  // Hexadecimal.
  if (!text.empty() && text[0] == '$') {
    const auto v = HexValue(text.substr(1));
    return v ? static_cast<int32_t>(*v) : kNoColor;
  }
  const auto v = HexValue(!text.empty() && text[0] == '#' ? text.substr(1) : text);
  if (!v) return kNoColor;
  // Swaps the red and blue bytes and keeps the other two: FF8000 becomes 0x0080FF.
  return static_cast<int32_t>((*v & 0xFF00FF00u) | (*v >> 16 & 0xFF) | (*v & 0xFF) << 16);
}

std::optional<std::string> ColorName(uint32_t color) {
  if (color & kSystemColorBit) {
    // kNoColor has the top bit set too; its index 0xFFFFFF lies past the table, so it gets no
    // name.
    const uint32_t index = color & 0xFFFFFF;
    if (index < std::size(kSystemColorNames)) return kSystemColorNames[index];
    return std::nullopt;
  }
  for (const auto& named : kNamedColors)
    if (named.Color == color) return named.Name;
  return std::nullopt;
}
