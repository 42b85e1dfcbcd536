/*
 * Maps two exact, case-sensitive names to views of linked byte arrays, without copying them; any
 * other name yields an empty span.
 */
#include "resources/ProgramPictures.h"

#include <cstddef>

extern const unsigned char kExFontPicture[];
extern const std::size_t kExFontPictureSize;
extern const unsigned char kLogoPicture[];
extern const std::size_t kLogoPictureSize;

std::span<const uint8_t> FindProgramPicture(std::string_view Name) {
  if (Name == "EXFONT") return {kExFontPicture, kExFontPictureSize};
  if (Name == "LOGO1") return {kLogoPicture, kLogoPictureSize};
  return {};
}
