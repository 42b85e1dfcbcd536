#pragma once
// PNG files of the subset the games use: 8-bit indexed or 8-bit truecolour, not interlaced.
// Other chunk types are skipped unread; CRCs are written but never checked on reading.
#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <string>

#include "media/Graphics.h"

extern const char* const SInvalidPng;      // "Image PNG non valide"
extern const char* const SUnsupportedPng;  // "Image PNG non supportée"

// Size of the image-data chunks the writer produces (the last one may be shorter).
constexpr size_t kPngIdatSize = 65536;

// Decodes a PNG from the stream's current position into Bitmap (8-bit indexed for colour type 3,
// 24-bit for colour type 2). Raises EInvalidGraphic with SInvalidPng or SUnsupportedPng, or
// Exception with SZlibError when the decompressor cannot start.
void ReadPngImage(TBitmap& bitmap, std::istream& stream);
void LoadPngFile(TBitmap& bitmap, const std::string& fileName);

// Encodes Bitmap as PNG: colour type 3 with a full 256-entry palette for an indexed bitmap,
// colour type 2 otherwise; rows unfiltered; deflate at the default level, split into image-data
// chunks of kPngIdatSize bytes.
void WritePngImage(const TBitmap& bitmap, std::ostream& stream);

// Undoes one row's filter in place. Row[0] is the filter type and Length counts it; PriorRow is
// the previous row after unfiltering, laid out the same way (all zero above the first row).
void UnfilterPngRow(uint8_t* row, const uint8_t* priorRow, int bytesPerPixel, size_t length);

// A bitmap that loads and saves itself as PNG.
class TCirrelPng : public TBitmap {
 public:
  void LoadFromStream(std::istream& stream) { ReadPngImage(*this, stream); }
  void SaveToStream(std::ostream& stream) const { WritePngImage(*this, stream); }
  void LoadFromFile(const std::string& fileName) { LoadPngFile(*this, fileName); }
  void SaveToFile(const std::string& fileName) const;
};
