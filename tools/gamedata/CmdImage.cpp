// image: decodes a picture file (PNG, XYZ1 or BMP) and prints its size and the CRC-32 of its
// 768-byte palette (red, green, blue) and of its index bytes, row by row from the top.
#include <zlib.h>

#include <cstdio>
#include <string>
#include <vector>

#include "Command.h"
#include "media/CirrelImage.h"

int RunImage(const std::vector<std::string>& args) {
  if (args.size() != 1) throw TUsageError{"one picture file is expected"};
  TBitmap bitmap;
  LoadImageFile(bitmap, args[0]);
  // Only indexed pictures have index bytes; the game takes no others either.
  if (bitmap.PixelFormat() != TPixelFormat::pf8bit) throw EInvalidGraphic(SInvalidImageFormat);
  uint8_t palette[768];
  for (int i = 0; i < 256; ++i) {
    palette[i * 3] = bitmap.Palette[i].Red;
    palette[i * 3 + 1] = bitmap.Palette[i].Green;
    palette[i * 3 + 2] = bitmap.Palette[i].Blue;
  }
  uLong pixels = crc32(0L, Z_NULL, 0);
  for (int y = 0; y < bitmap.Height(); ++y)
    pixels = crc32(pixels, bitmap.ScanLine(y), static_cast<uInt>(bitmap.Width()));
  std::printf("width=%d height=%d palette_crc32=%08lX pixels_crc32=%08lX\n", bitmap.Width(),
              bitmap.Height(), crc32(0L, palette, sizeof(palette)), pixels);
  return 0;
}
