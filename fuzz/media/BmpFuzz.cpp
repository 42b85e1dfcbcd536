// Arbitrary bytes into the BMP reader.
#include "FuzzHooks.h"
#include "ImageFuzz.h"

// Feeds the input to ReadBmpImage through image_fuzz::Run, which accepts a refusal and checks
// whatever was decoded. Fixed 9 by 5 seeds cover 8-bit and 4-bit pixels, packed and run-length
// coded. Further seeds come from files, with PNG pictures converted to BMP.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  return image_fuzz::Run(data, size, [](TBitmap& b, std::istream& in) { ReadBmpImage(b, in); });
}

extern "C" void KestrelFuzzSeeds(std::vector<std::vector<uint8_t>>* seeds) {
  using namespace media_test;
  TBitmap picture = MakeTestPicture(9, 5);
  seeds->push_back(BuildBmp(9, 5, {}, picture.Palette, PackedRows(picture, 8, false)));
  TBmpLayout rle;
  rle.Compression = 1;
  seeds->push_back(BuildBmp(9, 5, rle, picture.Palette, Rle8Rows(picture)));
  TBitmap nibbles = picture;
  // A 4-bit pixel can hold only indexes 0 to 15, so the high half goes: 37 becomes 5.
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < 9; ++x) nibbles.ScanLine(y)[x] &= 15;
  TBmpLayout four;
  four.BitCount = 4;
  four.PaletteEntries = 16;
  four.TopDown = true;
  seeds->push_back(BuildBmp(9, 5, four, picture.Palette, PackedRows(nibbles, 4, true)));
  TBmpLayout rle4 = four;
  rle4.Compression = 2;
  // BMP allows run-length coding only in bottom-up pictures.
  rle4.TopDown = false;
  // 4, 0x12 gives pixels 1 2 1 2; 0, 3 announces the literal pixels 3 4 5; 0, 0 ends the row and
  // 0, 1 the picture, leaving two pixels of that row and the other four rows uncoded.
  seeds->push_back(BuildBmp(9, 5, rle4, picture.Palette, {4, 0x12, 0, 3, 0x34, 0x50, 0, 0, 0, 1}));
}

// The demo game's indexed pictures, written as BMP files by the tests' writer: packed when
// small, run-length coded always.
void KestrelFuzzSeedsFromFile(const std::string& path, const std::vector<uint8_t>& bytes,
                              std::vector<std::vector<uint8_t>>* seeds) {
  using namespace media_test;
  if (AddSeedWithExtension(path, ".bmp", bytes, seeds)) return;
  if (!HasExtension(path, ".png")) return;
  TBitmap picture;
  try {
    std::istringstream in(std::string(bytes.begin(), bytes.end()));
    ReadPngImage(picture, in);
  } catch (const std::exception&) {
    return;
  }
  if (picture.PixelFormat() != TPixelFormat::pf8bit) return;
  const int w = picture.Width(), h = picture.Height();
  if (w * h <= 16384)
    seeds->push_back(BuildBmp(w, h, {}, picture.Palette, PackedRows(picture, 8, false)));
  TBmpLayout rle;
  rle.Compression = 1;
  seeds->push_back(BuildBmp(w, h, rle, picture.Palette, Rle8Rows(picture)));
}
