// Arbitrary bytes into the XYZ1 reader.
#include "FuzzHooks.h"
#include "ImageFuzz.h"

// Runs the input through ReadXyzImage and the shared picture checks, starting from pictures
// written by WriteXyzImage and from .xyz files taken unchanged.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  return image_fuzz::Run(data, size, [](TBitmap& b, std::istream& in) { ReadXyzImage(b, in); });
}

extern "C" void KestrelFuzzSeeds(std::vector<std::vector<uint8_t>>* seeds) {
  seeds->push_back(image_fuzz::Written(media_test::MakeTestPicture(9, 5), true));
  // A single pixel is the smallest picture that is not empty, so both sides sit at their lower
  // limit.
  seeds->push_back(image_fuzz::Written(media_test::MakeTestPicture(1, 1), true));
}

// The demo game's pictures.
void KestrelFuzzSeedsFromFile(const std::string& path, const std::vector<uint8_t>& bytes,
                              std::vector<std::vector<uint8_t>>* seeds) {
  AddSeedWithExtension(path, ".xyz", bytes, seeds);
}
