// Arbitrary bytes into the PNG reader.
#include "FuzzHooks.h"
#include "ImageFuzz.h"

// Runs the input through ReadPngImage and the shared picture checks, where a refusal by the reader
// is a normal result. Seeds are one file from the project's own PNG writer, two from the tests'
// builder, and PNG files taken unchanged.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  return image_fuzz::Run(data, size, [](TBitmap& b, std::istream& in) { ReadPngImage(b, in); });
}

extern "C" void KestrelFuzzSeeds(std::vector<std::vector<uint8_t>>* seeds) {
  using namespace media_test;
  TBitmap picture = MakeTestPicture(9, 5);
  seeds->push_back(image_fuzz::Written(picture, false));
  // Five rows and row % 5 give each PNG filter type, 0 to 4, one row.
  seeds->push_back(BuildPng(
      picture, [](int row) { return row % 5; }, 7));
  TBitmap rgb;
  rgb.SetFormat(TPixelFormat::pf24bit, 4, 3);
  for (int y = 0; y < 3; ++y)
    for (size_t x = 0; x < rgb.RowBytes(); ++x)
      rgb.ScanLine(y)[x] = static_cast<uint8_t>(x * 20 + y);
  // Rows 0, 1 and 2 get filters 4, 3 and 2, so the first row uses a filter that refers to a row
  // above it that does not exist.
  seeds->push_back(BuildPng(
      rgb, [](int row) { return 4 - row; }, 3));
}

// The demo game's pictures.
void KestrelFuzzSeedsFromFile(const std::string& path, const std::vector<uint8_t>& bytes,
                              std::vector<std::vector<uint8_t>>* seeds) {
  AddSeedWithExtension(path, ".png", bytes, seeds);
}
