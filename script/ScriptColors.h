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
int32_t ColorFromName(std::string_view Text);

// The platform's name of a colour without its "cl" prefix, upper-cased (RED, WINDOWTEXT), or
// nothing for a colour without a name.
std::optional<std::string> ColorName(uint32_t Color);

// Red, green and blue of a plain (non-system) colour value.
inline int RedOf(uint32_t Color) {
  return static_cast<int>(Color & 0xFF);
}
inline int GreenOf(uint32_t Color) {
  return static_cast<int>(Color >> 8 & 0xFF);
}
inline int BlueOf(uint32_t Color) {
  return static_cast<int>(Color >> 16 & 0xFF);
}
inline uint32_t RgbColor(int Red, int Green, int Blue) {
  return static_cast<uint32_t>(Red & 0xFF) | static_cast<uint32_t>(Green & 0xFF) << 8 |
         static_cast<uint32_t>(Blue & 0xFF) << 16;
}
