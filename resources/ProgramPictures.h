#pragma once
// The pictures the program carries itself, drawn by the project and compiled in: the glyph sheet
// "EXFONT" (a 156x48 8-bit BMP of 13 x 4 icons of 12x12) and the splash "LOGO1" (a 320x240 XYZ1
// image).
#include <cstdint>
#include <span>
#include <string_view>

// The bytes of the picture of that name; empty for a name the program does not carry.
std::span<const uint8_t> FindProgramPicture(std::string_view Name);
