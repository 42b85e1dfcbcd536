#pragma once
// The in-memory bitmap that the image readers fill and the writers encode, the graphics
// exception, and the reader of BMP files.
#include <array>
#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

#include "media/SysUtils.h"

// The graphics messages of the program's string table.
extern const char* const SInvalidBitmap;       // "Image Bitmap non valide."
extern const char* const SInvalidImageFormat;  // "Format d'image non valide."
extern const char* const SZlibError;           // "Erreur de Zlib"

// One palette entry: 8 bits a channel. Flags is not used by the drawing code.
struct TPaletteEntry {
  uint8_t Red = 0;
  uint8_t Green = 0;
  uint8_t Blue = 0;
  uint8_t Flags = 0;
  friend bool operator==(const TPaletteEntry&, const TPaletteEntry&) = default;
};

using TPalette = std::array<TPaletteEntry, 256>;

// The palette as the files hold it: 768 bytes of red, green and blue. Reading clears Flags.
void PaletteToRgb(const TPalette& Palette, uint8_t* Rgb);
void PaletteFromRgb(TPalette& Palette, const uint8_t* Rgb);

enum class TPixelFormat {
  pf8bit,   // one palette index a pixel
  pf24bit,  // blue, green, red bytes a pixel
};

// Decoded pictures are never larger than this many pixels: a file that declares more is refused
// instead of asking for gigabytes.
constexpr int64_t kMaxImagePixels = int64_t{1} << 24;  // 4096 x 4096

// A device-independent bitmap: rows top-down without padding, 8-bit indexed with a 256-entry
// palette or 24-bit blue-green-red.
class TBitmap {
 public:
  TBitmap() = default;

  int Width() const { return Width_; }
  int Height() const { return Height_; }
  TPixelFormat PixelFormat() const { return Format_; }
  bool Empty() const { return Width_ <= 0 || Height_ <= 0; }
  int BytesPerPixel() const { return Format_ == TPixelFormat::pf8bit ? 1 : 3; }
  size_t RowBytes() const { return static_cast<size_t>(Width_) * BytesPerPixel(); }

  // Gives the bitmap a format and a size; every pixel becomes 0, the palette stays.
  void SetFormat(TPixelFormat Format, int Width, int Height);

  uint8_t* ScanLine(int Row) { return Bits_.data() + static_cast<size_t>(Row) * RowBytes(); }
  const uint8_t* ScanLine(int Row) const {
    return Bits_.data() + static_cast<size_t>(Row) * RowBytes();
  }

  TPalette Palette;

 private:
  int Width_ = 0;
  int Height_ = 0;
  TPixelFormat Format_ = TPixelFormat::pf8bit;
  std::vector<uint8_t> Bits_;
};

// Decodes a BMP file (1, 4 or 8 bits a pixel, uncompressed or run-length coded, into an 8-bit
// indexed bitmap; 24 or 32 bits a pixel into a 24-bit bitmap) from the stream's current position.
// Anything else, or a file whose offsets, palette or pixel data do not fit, raises
// EInvalidGraphic with SInvalidBitmap.
void ReadBmpImage(TBitmap& Bitmap, std::istream& Stream);
