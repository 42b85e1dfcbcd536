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
void PaletteToRgb(const TPalette& palette, uint8_t* rgb);
void PaletteFromRgb(TPalette& palette, const uint8_t* rgb);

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

  int Width() const { return PixelWidth; }
  int Height() const { return PixelHeight; }
  TPixelFormat PixelFormat() const { return Format; }
  bool Empty() const { return PixelWidth <= 0 || PixelHeight <= 0; }
  int BytesPerPixel() const { return Format == TPixelFormat::pf8bit ? 1 : 3; }
  size_t RowBytes() const { return static_cast<size_t>(PixelWidth) * BytesPerPixel(); }

  // Gives the bitmap a format and a size; every pixel becomes 0, the palette stays.
  void SetFormat(TPixelFormat format, int width, int height);

  uint8_t* ScanLine(int row) { return Bits.data() + static_cast<size_t>(row) * RowBytes(); }
  const uint8_t* ScanLine(int row) const {
    return Bits.data() + static_cast<size_t>(row) * RowBytes();
  }

  TPalette Palette;

 private:
  int PixelWidth = 0;
  int PixelHeight = 0;
  TPixelFormat Format = TPixelFormat::pf8bit;
  std::vector<uint8_t> Bits;
};

// Decodes a BMP file (1, 4 or 8 bits a pixel, uncompressed or run-length coded, into an 8-bit
// indexed bitmap; 24 or 32 bits a pixel into a 24-bit bitmap) from the stream's current position.
// Anything else, or a file whose offsets, palette or pixel data do not fit, raises
// EInvalidGraphic with SInvalidBitmap.
void ReadBmpImage(TBitmap& bitmap, std::istream& stream);
