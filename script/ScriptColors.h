#pragma once
// Colour values of the scripts: blue in the high byte, red in the low byte; a value with the top
// bit set names one of the platform's system colours by its index in the low byte.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

constexpr int32_t kNoColor = -1;
constexpr uint32_t kSystemColorBit = 0x80000000u;

// A colour from a script text: "r|g|b" in decimal; a colour word (an optional "CL", then the
// first four letters of a name such as RED, WHITE or BACK); else hexadecimal, "$" + blue, green,
// red or (with or without "#") red, green, blue. kNoColor when the text is none of these.
int32_t ColorFromName(std::string_view text);

// The platform's name of a colour without its "cl" prefix, upper-cased (RED, WINDOWTEXT), or
// nothing for a colour without a name.
std::optional<std::string> ColorName(uint32_t color);

// Red, green and blue of a plain (non-system) colour value.
inline int RedOf(uint32_t color) {
  return static_cast<int>(color & 0xFF);
}
inline int GreenOf(uint32_t color) {
  return static_cast<int>(color >> 8 & 0xFF);
}
inline int BlueOf(uint32_t color) {
  return static_cast<int>(color >> 16 & 0xFF);
}
inline uint32_t RgbColor(int red, int green, int blue) {
  return static_cast<uint32_t>(red & 0xFF) | static_cast<uint32_t>(green & 0xFF) << 8 |
         static_cast<uint32_t>(blue & 0xFF) << 16;
}
