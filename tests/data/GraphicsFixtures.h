#pragma once
// Fixtures for the tile and character graphics tests: a game folder of the test's own that the
// asset lookup searches, indexed pictures written as PNG into it, and a palette whose colours
// give back the index they were drawn from once they are on the board.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "TempFolder.h"
#include "media/CirrelBoard.h"
#include "media/CirrelPng.h"
#include "media/RuntimeData.h"

namespace graphics_test {

// A fresh game folder in the temporary folder, made the game folder for the test's lifetime.
class TTempGameFolder {
 public:
  // A folder of its own for every test, since ctest runs tests side by side.
  explicit TTempGameFolder(const std::string& name) : Folder(name), Root(Folder.Folder()) {
    Saved = GameFolder;
    GameFolder = Root;
    OverrideRuntimePackagePath(Root + "no-package/");
  }
  ~TTempGameFolder() {
    GameFolder = Saved;
    OverrideRuntimePackagePath("");
  }
  const std::string& Path() const { return Root; }

  // Writes a picture as Folder/Name.png in the game folder.
  void WritePicture(const std::string& folder, const std::string& name, const TBitmap& bitmap) {
    std::filesystem::create_directories(Root + folder);
    std::ofstream out(Root + folder + "/" + name + ".png", std::ios::binary);
    WritePngImage(bitmap, out);
  }

 private:
  test_support::TTempFolder Folder;
  std::string Root;  // with a trailing delimiter
  std::string Saved;
};

// An indexed bitmap of that size, all index 0, with the decoding palette below.
inline TBitmap CodedBitmap(int width, int height) {
  TBitmap b;
  b.SetFormat(TPixelFormat::pf8bit, width, height);
  for (int i = 0; i < 256; ++i)
    b.Palette[static_cast<size_t>(i)] = TPaletteEntry{static_cast<uint8_t>((i & 31) << 3),
                                                      static_cast<uint8_t>((i >> 5) << 2), 0, 0};
  return b;
}

// The palette index a board pixel was drawn from at full opacity and neutral colours.
inline int DecodeIndex(uint16_t colour) {
  return (colour >> 11) | (((colour >> 5) & 63) << 5);
}

inline int IndexAt(const TCirrelBoard& board, int x, int y) {
  return DecodeIndex(board.ScanLine(y)[x]);
}

}  // namespace graphics_test
