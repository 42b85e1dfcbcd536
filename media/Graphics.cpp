/*
 * Sets up bitmap storage, converts palettes to and from packed bytes, and decodes BMP pictures.
 * ReadBmpImage reads strictly forward: headers, palette, the gap before the pixel data, then the
 * pixels. Run-length data is gathered in memory and given to DecodeRle, which interprets the codes
 * and moves the cursor of a TRlePainter; uncompressed rows are unpacked straight into the bitmap.
 * The target bitmap is not touched until headers, palette and data offset have been accepted, so
 * an earlier failure leaves it as it was.
 */
#include "media/Graphics.h"

#include <algorithm>
#include <istream>

#include "media/ImageStream.h"

const char* const SInvalidBitmap = "Image Bitmap non valide.";
const char* const SInvalidImageFormat = "Format d'image non valide.";
const char* const SZlibError = "Erreur de Zlib";

void TBitmap::SetFormat(TPixelFormat format, int width, int height) {
  Format = format;
  PixelWidth = std::max(width, 0);
  PixelHeight = std::max(height, 0);
  // RowBytes uses Format and PixelWidth, so both must be set before this line.
  Bits.assign(RowBytes() * static_cast<size_t>(PixelHeight), 0);
}

// Flags is not written, so an entry whose Flags is not 0 no longer compares equal after a round
// trip through PaletteFromRgb.
void PaletteToRgb(const TPalette& palette, uint8_t* rgb) {
  for (const TPaletteEntry& e : palette) {
    *rgb++ = e.Red;
    *rgb++ = e.Green;
    *rgb++ = e.Blue;
  }
}

void PaletteFromRgb(TPalette& palette, const uint8_t* rgb) {
  for (TPaletteEntry& e : palette) {
    e = TPaletteEntry{rgb[0], rgb[1], rgb[2], 0};
    rgb += 3;
  }
}

namespace {

constexpr uint32_t kBiRgb = 0;
constexpr uint32_t kBiRle8 = 1;
constexpr uint32_t kBiRle4 = 2;

// Writes run-length coded pixels, dropping every one that falls outside the bitmap.
class TRlePainter {
 public:
  TRlePainter(TBitmap& bitmap, bool bottomUp) : Bitmap(bitmap), BottomUp(bottomUp) {}

  void Put(uint8_t index) {
    if (X < Bitmap.Width() && Y < Bitmap.Height()) {
      // Y counts rows in file order while the bitmap is top-down: with 10 rows stored bottom-up, Y
      // 0 lands in row 9.
      int row = BottomUp ? Bitmap.Height() - 1 - static_cast<int>(Y) : static_cast<int>(Y);
      Bitmap.ScanLine(row)[X] = index;
    }
    // The column moves on even when the pixel was dropped, so a run past the right edge does not
    // wrap into the next row. The cap keeps the sum from overflowing.
    if (X < kFar) ++X;
  }
  void EndOfLine() {
    X = 0;
    if (Y < kFar) ++Y;
  }
  // Both distances come from unsigned bytes, so the cursor never turns negative; Put relies on
  // this and tests only the upper bounds.
  void Move(int dx, int dy) {
    X = std::min<int64_t>(X + dx, kFar);
    Y = std::min<int64_t>(Y + dy, kFar);
  }
  bool Done() const { return Y >= Bitmap.Height(); }

 private:
  static constexpr int64_t kFar = int64_t{1} << 40;
  TBitmap& Bitmap;
  bool BottomUp;
  int64_t X = 0;
  int64_t Y = 0;
};

// Works on byte pairs. A count above 0 repeats the value; a count of 0 turns the value into a
// code: 0 ends the row, 1 the picture, 2 moves the cursor, and 3 or more copies that many pixels.
// Data that stops early is no error: pixels not reached stay 0.
void DecodeRle(TBitmap& bitmap, const std::vector<uint8_t>& data, bool bottomUp, bool fourBit) {
  TRlePainter out(bitmap, bottomUp);
  size_t pos = 0;
  const size_t n = data.size();
  while (pos + 1 < n && !out.Done()) {
    uint8_t count = data[pos];
    uint8_t value = data[pos + 1];
    pos += 2;
    if (count > 0) {
      for (int k = 0; k < count; ++k) {
        // Two colours share the byte, the high half first: count 3 with value 0x3A paints 3, 10,
        // 3.
        uint8_t index = fourBit ? ((k & 1) ? (value & 0x0F) : (value >> 4)) : value;
        out.Put(index);
      }
    } else if (value == 0) {
      out.EndOfLine();
    } else if (value == 1) {
      break;
    } else if (value == 2) {
      if (pos + 1 >= n) break;
      out.Move(data[pos], data[pos + 1]);
      pos += 2;
    } else {
      // An absolute run of `value` pixels, padded to a 16-bit boundary.
      size_t bytes = fourBit ? (value + 1u) / 2u : value;
      for (int k = 0; k < value; ++k) {
        size_t at = pos + (fourBit ? static_cast<size_t>(k / 2) : static_cast<size_t>(k));
        if (at >= n) break;
        uint8_t b = data[at];
        out.Put(fourBit ? ((k & 1) ? (b & 0x0F) : (b >> 4)) : b);
      }
      // Five 4-bit pixels take 3 bytes and one of padding, so pos moves by 4. If the data ended
      // inside the run, pos passes n and the loop stops.
      pos += bytes + (bytes & 1u);
    }
  }
}

}  // namespace

void ReadBmpImage(TBitmap& bitmap, std::istream& stream) {
  TImageStreamReader in(stream, SInvalidBitmap);
  // Taken before anything is read, so that the position and the data offset are both counted from
  // where the picture starts.
  const uint64_t fileSize = in.Remaining();

  // File header.
  uint8_t magic[2];
  in.Read(magic, 2);
  if (magic[0] != 'B' || magic[1] != 'M') in.Fail();
  in.Skip(8);  // file size and reserved words: not trusted
  uint32_t offBits = in.LE32();

  // Information header.
  uint32_t headerSize = in.LE32();
  int64_t width = 0, height = 0;
  int bitCount = 0;
  uint32_t compression = kBiRgb;
  uint32_t colorsUsed = 0;
  int paletteEntrySize = 4;
  if (headerSize == 12) {
    width = in.LE16();
    height = in.LE16();
    in.Skip(2);  // planes
    bitCount = in.LE16();
    paletteEntrySize = 3;
  } else if (headerSize >= 40 && headerSize <= 1024) {
    width = static_cast<int32_t>(in.LE32());
    height = static_cast<int32_t>(in.LE32());
    in.Skip(2);  // planes
    bitCount = in.LE16();
    compression = in.LE32();
    in.Skip(12);  // image size and resolution
    colorsUsed = in.LE32();
    // 36 bytes of the header, its size field included, are read by now; this skips exactly to its
    // end, where the palette begins.
    in.Skip(4 + (headerSize - 40));  // important colours and any later header fields
  } else {
    in.Fail();
  }

  const bool bottomUp = height > 0;
  // Both sizes come from 32-bit fields, so in 64 bits neither this sign change nor the product
  // below can overflow.
  if (height < 0) height = -height;
  if (width <= 0 || height <= 0 || width * height > kMaxImagePixels) in.Fail();

  bool indexed = bitCount == 1 || bitCount == 4 || bitCount == 8;
  bool valid = (compression == kBiRgb && (indexed || bitCount == 24 || bitCount == 32)) ||
               (compression == kBiRle8 && bitCount == 8) ||
               (compression == kBiRle4 && bitCount == 4);
  if (!valid) in.Fail();

  // Palette: at most as many entries as the bit count can address.
  TPalette palette{};
  if (indexed) {
    uint32_t maxEntries = 1u << bitCount;
    // With 4 bits a pixel, 0 declared colours mean 16 and 300 are cut to 16, which keeps the index
    // inside the palette. Entries not read stay black.
    uint32_t entries = colorsUsed == 0 ? maxEntries : std::min(colorsUsed, maxEntries);
    for (uint32_t i = 0; i < entries; ++i) {
      uint8_t e[4];
      in.Read(e, static_cast<size_t>(paletteEntrySize));
      palette[i].Blue = e[0];
      palette[i].Green = e[1];
      palette[i].Red = e[2];
    }
  }

  // Pixel data: at the offset the header gives (right after the palette when it gives none).
  uint64_t here = fileSize - in.Remaining();
  if (offBits != 0) {
    // An offset inside the headers or palette is refused; the unsigned subtraction below would
    // wrap on it.
    if (offBits < here || offBits > fileSize) in.Fail();
    in.Skip(offBits - here);
  }

  bitmap.SetFormat(indexed ? TPixelFormat::pf8bit : TPixelFormat::pf24bit, static_cast<int>(width),
                   static_cast<int>(height));
  bitmap.Palette = palette;
  const int w = static_cast<int>(width);
  const int h = static_cast<int>(height);

  if (compression != kBiRgb) {
    // Run-length data never needs more than a few bytes a pixel; anything past that is not
    // read, so that an endless stream cannot fill the memory.
    const uint64_t limit = 4 * static_cast<uint64_t>(width) * height + 4 * height + 65536;
    std::vector<uint8_t> data;
    uint8_t piece[65536];
    while (size_t got = in.ReadSome(piece, sizeof(piece))) {
      data.insert(data.end(), piece, piece + got);
      if (data.size() >= limit) break;
    }
    DecodeRle(bitmap, data, bottomUp, compression == kBiRle4);
    return;
  }

  // Rows are padded to 4 bytes: 5 pixels of 24 bits fill 15 bytes of a 16-byte stride. The padding
  // of the last row may be absent, so only its 15 bytes are required and read.
  const uint64_t stride = ((static_cast<uint64_t>(width) * bitCount + 31) / 32) * 4;
  const uint64_t lastRow = (static_cast<uint64_t>(width) * bitCount + 7) / 8;
  if (stride * static_cast<uint64_t>(h - 1) + lastRow > in.Remaining()) in.Fail();
  std::vector<uint8_t> row(static_cast<size_t>(stride));
  for (int y = 0; y < h; ++y) {
    size_t want = y == h - 1 ? static_cast<size_t>(lastRow) : row.size();
    in.Read(row.data(), want);
    uint8_t* dest = bitmap.ScanLine(bottomUp ? h - 1 - y : y);
    switch (bitCount) {
      case 1:
        // The leftmost pixel is the highest bit: x 10 reads bit 5 of byte 1.
        for (int x = 0; x < w; ++x) dest[x] = (row[x >> 3] >> (7 - (x & 7))) & 1;
        break;
      case 4:
        for (int x = 0; x < w; ++x) dest[x] = (x & 1) ? (row[x >> 1] & 0x0F) : (row[x >> 1] >> 4);
        break;
      case 8:
        std::copy_n(row.data(), w, dest);
        break;
      case 24:
        std::copy_n(row.data(), static_cast<size_t>(w) * 3, dest);
        break;
      default:  // 32: blue, green, red and an unused byte
        for (int x = 0; x < w; ++x) std::copy_n(row.data() + x * 4, 3, dest + x * 3);
        break;
    }
  }
}
