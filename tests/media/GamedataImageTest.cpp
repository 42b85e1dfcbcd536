// gamedata image: one picture saved in every format prints the same line; a file the decoders
// refuse prints their message and ends with status 1.
#include <gtest/gtest.h>

#include <cstdio>

#include "MediaTestUtils.h"
#include "RunCommand.h"
#include "media/CirrelPng.h"
#include "media/CirrelXyz.h"

using namespace media_test;

namespace {

// The shell joins standard error to standard output, so Output holds error messages too. The
// single quotes keep a path with spaces in one piece; the name itself must contain no single
// quote.
TCommandResult Image(const std::string& fileName) {
  return RunCommand(std::string(GAMEDATA_EXE) + " image '" + fileName + "' 2>&1");
}

void Save(const std::string& fileName, const std::function<void(std::ostream&)>& write) {
  std::ostringstream out;
  write(out);
  std::string s = out.str();
  WriteBytes(fileName, TBytes(s.begin(), s.end()));
}

}  // namespace

TEST(GamedataImage, OnePictureInEveryFormatPrintsTheSameLine) {
  TTempFolder dir;
  const TBitmap picture = MakeTestPicture(37, 23);
  Save(dir / "one.png", [&](std::ostream& o) { WritePngImage(picture, o); });
  // Cycles through the five PNG row filters and cuts the compressed data into 4-byte chunks, so
  // rows and chunks end at different places.
  WriteBytes(dir / "tiny.png", BuildPng(
                                   picture, [](int row) { return row % 5; }, 4));
  Save(dir / "pic.xyz", [&](std::ostream& o) { WriteXyzImage(picture, o); });
  WriteBytes(dir / "pic.bmp", BuildBmp(37, 23, {}, picture.Palette, PackedRows(picture, 8, false)));

  // The checksums cover 768 palette bytes and 37 * 23 = 851 indices, top row first and unpadded.
  // BMP stores these rows bottom-up and padded to 40 bytes, so neither may show in the result.
  TBytes palette = PlteData(picture), indices;
  for (int y = 0; y < 23; ++y)
    indices.insert(indices.end(), picture.ScanLine(y), picture.ScanLine(y) + 37);
  char expected[128];
  std::snprintf(
      expected, sizeof(expected), "width=37 height=23 palette_crc32=%08lX pixels_crc32=%08lX\n",
      crc32(0, palette.data(), 768), crc32(0, indices.data(), static_cast<uInt>(indices.size())));
  for (const char* name : {"one.png", "tiny.png", "pic.xyz", "pic.bmp"}) {
    TCommandResult r = Image(dir / name);
    EXPECT_EQ(r.Status, 0) << name;
    EXPECT_EQ(r.Output, expected) << name;
  }
}

TEST(GamedataImage, RefusedFiles) {
  TTempFolder dir;
  // The signature and a chunk length of 13, then the file ends.
  WriteBytes(dir / "bad.png", TBytes{0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 0, 0, 0, 13});
  // A 2 x 2 header and a valid zlib header, then a deflate block of the reserved type, so the
  // failure comes from zlib.
  WriteBytes(dir / "bad.xyz", TBytes{'X', 'Y', 'Z', '1', 2, 0, 2, 0, 0x78, 0x9C, 0xFF, 0xFF});
  TBitmap rgb;
  // This file is a well-formed PNG, refused for its pixel format and not for damage.
  rgb.SetFormat(TPixelFormat::pf24bit, 2, 2);
  Save(dir / "rgb.png", [&](std::ostream& o) { WritePngImage(rgb, o); });
  struct TCase {
    const char* Name;
    const char* Message;
  };
  const TCase cases[] = {
      {"bad.png", "Image PNG non valide"},
      {"bad.xyz", "Erreur de Zlib"},
      {"rgb.png", "Format d'image non valide."},
      {"missing.bmp", "missing.bmp"},
  };
  for (const TCase& c : cases) {
    TCommandResult r = Image(dir / c.Name);
    EXPECT_EQ(r.Status, 1) << c.Name;
    EXPECT_NE(r.Output.find(c.Message), std::string::npos) << c.Name << ": " << r.Output;
    // A refused file must not leave a result line before the message.
    EXPECT_EQ(r.Output.find("width="), std::string::npos) << c.Name;
  }
}
