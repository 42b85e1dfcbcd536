#pragma once
// A blank picture written where the game looks for one: an 8-bit PNG of the given size, every
// pixel index 0. For the tests whose characters or windows name pictures they do not look at:
// a character set or a skin that cannot be read is an error.
#include <filesystem>
#include <fstream>
#include <string>

#include "media/CirrelPng.h"
#include "media/Graphics.h"

namespace test_support {

inline void WriteBlankPicture(const std::string& gameFolder, const std::string& folder,
                              const std::string& name, int width = 288, int height = 256) {
  std::filesystem::create_directories(gameFolder + "/" + folder);
  TBitmap bitmap;
  bitmap.SetFormat(TPixelFormat::pf8bit, width, height);
  std::ofstream out(gameFolder + "/" + folder + "/" + name + ".png", std::ios::binary);
  WritePngImage(bitmap, out);
}

}  // namespace test_support
