#pragma once
// Fixtures for the media tests: temporary folders, a test picture, small writers of PNG and BMP
// files that the tests control byte for byte, and the comparison of two boards.
#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "../support/TempFolder.h"
#include "media/CirrelBoard.h"
#include "media/Graphics.h"

namespace media_test {

using TBytes = std::vector<uint8_t>;

using test_support::ReadBytes;
using test_support::TTempFolder;
using test_support::WriteBytes;

inline std::istringstream StreamOf(const TBytes& data) {
  return std::istringstream(std::string(data.begin(), data.end()));
}

// An indexed picture of odd size whose rows differ from each other, so that every filter type
// has something to predict, with a palette of distinct colours.
inline TBitmap MakeTestPicture(int width = 37, int height = 23) {
  TBitmap b;
  b.SetFormat(TPixelFormat::pf8bit, width, height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      b.ScanLine(y)[x] = static_cast<uint8_t>((x * x + 3 * y * x + 7 * y) % 251);
  for (int i = 0; i < 256; ++i)
    b.Palette[i] = TPaletteEntry{static_cast<uint8_t>(i), static_cast<uint8_t>(255 - i),
                                 static_cast<uint8_t>((i * 37) & 255), 0};
  return b;
}

// The first difference of size, format, pixel bytes or (for indexed pictures) palette between
// two pictures; empty when there is none.
inline std::string PictureDifference(const TBitmap& a, const TBitmap& b) {
  auto text = [](auto... parts) {
    std::ostringstream out;
    (out << ... << parts);
    return out.str();
  };
  if (a.Width() != b.Width() || a.Height() != b.Height() || a.PixelFormat() != b.PixelFormat())
    return text(a.Width(), "x", a.Height(), " format ", int(a.PixelFormat()), " against ",
                b.Width(), "x", b.Height(), " format ", int(b.PixelFormat()));
  for (int y = 0; y < a.Height(); ++y)
    for (size_t x = 0; x < a.RowBytes(); ++x)
      if (a.ScanLine(y)[x] != b.ScanLine(y)[x])
        return text("byte ", x, " of row ", y, " is ", int(a.ScanLine(y)[x]), " against ",
                    int(b.ScanLine(y)[x]));
  if (a.PixelFormat() == TPixelFormat::pf8bit)
    for (int i = 0; i < 256; ++i)
      if (a.Palette[i].Red != b.Palette[i].Red || a.Palette[i].Green != b.Palette[i].Green ||
          a.Palette[i].Blue != b.Palette[i].Blue)
        return text("palette entry ", i, " differs");
  return "";
}

// Same pictures; a failure names the first difference.
inline testing::AssertionResult SamePicture(const TBitmap& a, const TBitmap& b) {
  const std::string difference = PictureDifference(a, b);
  if (difference.empty()) return testing::AssertionSuccess();
  return testing::AssertionFailure() << difference;
}

// ---------------------------------------------------------------------------------------------
// PNG files built piece by piece.

inline void PutBE32(TBytes& out, uint32_t v) {
  for (int s = 24; s >= 0; s -= 8) out.push_back(static_cast<uint8_t>(v >> s));
}

inline void AppendChunk(TBytes& out, const std::string& type, const TBytes& data) {
  PutBE32(out, static_cast<uint32_t>(data.size()));
  TBytes typed(type.begin(), type.end());
  typed.insert(typed.end(), data.begin(), data.end());
  out.insert(out.end(), typed.begin(), typed.end());
  PutBE32(out, static_cast<uint32_t>(crc32(0, typed.data(), static_cast<uInt>(typed.size()))));
}

inline TBytes PngSignature() {
  return {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
}

inline TBytes IhdrData(uint32_t width, uint32_t height, uint8_t depth, uint8_t colorType,
                       uint8_t interlace = 0) {
  TBytes d;
  PutBE32(d, width);
  PutBE32(d, height);
  d.insert(d.end(), {depth, colorType, 0, 0, interlace});
  return d;
}

inline TBytes PlteData(const TBitmap& b, int entries = 256) {
  TBytes d;
  for (int i = 0; i < entries; ++i)
    d.insert(d.end(), {b.Palette[i].Red, b.Palette[i].Green, b.Palette[i].Blue});
  return d;
}

inline int Paeth(int a, int b, int c) {
  int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
  return (pa <= pb && pa <= pc) ? a : (pb <= pc ? b : c);
}

// The image data of a bitmap's rows (bytes as the PNG holds them, red-green-blue for 24-bit),
// each row filtered with FilterOf(row).
template <class F>
TBytes FilteredRows(const TBitmap& bitmap, F filterOf) {
  const int bpp = bitmap.BytesPerPixel();
  const size_t n = bitmap.RowBytes();
  TBytes out, prior(n, 0), raw(n);
  for (int y = 0; y < bitmap.Height(); ++y) {
    std::copy_n(bitmap.ScanLine(y), n, raw.begin());
    if (bpp == 3)
      for (size_t x = 0; x + 2 < n; x += 3) std::swap(raw[x], raw[x + 2]);
    const int type = filterOf(y);
    out.push_back(static_cast<uint8_t>(type));
    for (size_t x = 0; x < n; ++x) {
      int a = x >= static_cast<size_t>(bpp) ? raw[x - bpp] : 0;
      int b = prior[x];
      int c = x >= static_cast<size_t>(bpp) ? prior[x - bpp] : 0;
      int predictor = type == 1   ? a
                      : type == 2 ? b
                      : type == 3 ? (a + b) / 2
                      : type == 4 ? Paeth(a, b, c)
                                  : 0;
      out.push_back(static_cast<uint8_t>(raw[x] - predictor));
    }
    prior = raw;
  }
  return out;
}

inline TBytes Deflate(const TBytes& data, int level = Z_DEFAULT_COMPRESSION) {
  uLongf size = compressBound(static_cast<uLong>(data.size()));
  TBytes out(size);
  compress2(out.data(), &size, data.data(), static_cast<uLong>(data.size()), level);
  out.resize(size);
  return out;
}

// A whole PNG of an indexed or truecolour bitmap: IHDR, PLTE (indexed), the compressed image data
// split into IDAT chunks of at most PieceSize bytes, IEND.
template <class F>
TBytes BuildPng(const TBitmap& b, F filterOf, size_t pieceSize) {
  const bool indexed = b.PixelFormat() == TPixelFormat::pf8bit;
  TBytes png = PngSignature();
  AppendChunk(png, "IHDR", IhdrData(b.Width(), b.Height(), 8, indexed ? 3 : 2));
  if (indexed) AppendChunk(png, "PLTE", PlteData(b));
  TBytes z = Deflate(FilteredRows(b, filterOf));
  for (size_t at = 0; at < z.size(); at += pieceSize)
    AppendChunk(png, "IDAT",
                TBytes(z.begin() + at, z.begin() + std::min(z.size(), at + pieceSize)));
  AppendChunk(png, "IEND", {});
  return png;
}

// ---------------------------------------------------------------------------------------------
// BMP files.

inline void PutLE16(TBytes& out, uint32_t v) {
  out.push_back(static_cast<uint8_t>(v));
  out.push_back(static_cast<uint8_t>(v >> 8));
}
inline void PutLE32(TBytes& out, uint32_t v) {
  PutLE16(out, v & 0xFFFF);
  PutLE16(out, v >> 16);
}

struct TBmpLayout {
  int BitCount = 8;
  bool TopDown = false;
  uint32_t Compression = 0;
  uint32_t ColorsUsed = 0;   // written into the header
  int PaletteEntries = 256;  // written into the file
};

// A BMP with a 40-byte header; Pixels is the data after the palette as given (already packed,
// padded or run-length coded by the caller).
inline TBytes BuildBmp(int width, int height, const TBmpLayout& l, const TPalette& palette,
                       const TBytes& pixels) {
  TBytes b{'B', 'M'};
  const uint32_t offBits = 14 + 40 + 4 * static_cast<uint32_t>(l.PaletteEntries);
  PutLE32(b, offBits + static_cast<uint32_t>(pixels.size()));
  PutLE32(b, 0);
  PutLE32(b, offBits);
  PutLE32(b, 40);
  PutLE32(b, static_cast<uint32_t>(width));
  PutLE32(b, static_cast<uint32_t>(l.TopDown ? -height : height));
  PutLE16(b, 1);
  PutLE16(b, static_cast<uint32_t>(l.BitCount));
  PutLE32(b, l.Compression);
  PutLE32(b, static_cast<uint32_t>(pixels.size()));
  PutLE32(b, 2835);
  PutLE32(b, 2835);
  PutLE32(b, l.ColorsUsed);
  PutLE32(b, 0);
  for (int i = 0; i < l.PaletteEntries; ++i)
    b.insert(b.end(), {palette[i].Blue, palette[i].Green, palette[i].Red, 0});
  b.insert(b.end(), pixels.begin(), pixels.end());
  return b;
}

// The rows of an indexed bitmap packed at BitCount bits a pixel, 4-byte aligned, bottom row first
// unless TopDown.
inline TBytes PackedRows(const TBitmap& b, int bitCount, bool topDown) {
  const size_t stride = ((static_cast<size_t>(b.Width()) * bitCount + 31) / 32) * 4;
  TBytes out;
  for (int i = 0; i < b.Height(); ++i) {
    const uint8_t* row = b.ScanLine(topDown ? i : b.Height() - 1 - i);
    TBytes packed(stride, 0);
    for (int x = 0; x < b.Width(); ++x) {
      const int bit = x * bitCount;
      packed[static_cast<size_t>(bit / 8)] |=
          static_cast<uint8_t>(row[x] << (8 - bitCount - bit % 8));
    }
    out.insert(out.end(), packed.begin(), packed.end());
  }
  return out;
}

// A picture's index bytes run-length coded (8 bits): runs of equal bytes, absolute runs for the
// rest, one end-of-line a row and the end-of-bitmap code.
inline TBytes Rle8Rows(const TBitmap& b) {
  TBytes out;
  for (int i = b.Height() - 1; i >= 0; --i) {
    const uint8_t* row = b.ScanLine(i);
    int x = 0;
    while (x < b.Width()) {
      int run = 1;
      while (x + run < b.Width() && run < 255 && row[x + run] == row[x]) ++run;
      if (run >= 2 || b.Width() - x < 3) {
        out.insert(out.end(), {static_cast<uint8_t>(run), row[x]});
        x += run;
        continue;
      }
      int lit = 0;
      while (x + lit < b.Width() && lit < 255 &&
             !(x + lit + 1 < b.Width() && row[x + lit] == row[x + lit + 1]))
        ++lit;
      if (lit < 3) {
        out.insert(out.end(), {1, row[x]});
        ++x;
        continue;
      }
      out.insert(out.end(), {0, static_cast<uint8_t>(lit)});
      out.insert(out.end(), row + x, row + x + lit);
      if (lit & 1) out.push_back(0);
      x += lit;
    }
    out.insert(out.end(), {0, 0});
  }
  out.insert(out.end(), {0, 1});
  return out;
}

// Same size and pixels; a failure names the first pixel that differs.
inline testing::AssertionResult SameBoard(const TCirrelBoard& a, const TCirrelBoard& b) {
  if (a.Width() != b.Width() || a.Height() != b.Height())
    return testing::AssertionFailure()
           << a.Width() << "x" << a.Height() << " against " << b.Width() << "x" << b.Height();
  for (int y = 0; y < a.Height(); ++y)
    for (int x = 0; x < a.Width(); ++x)
      if (a.ScanLine(y)[x] != b.ScanLine(y)[x])
        return testing::AssertionFailure() << "pixel " << x << "," << y << " is "
                                           << a.ScanLine(y)[x] << " against " << b.ScanLine(y)[x];
  return testing::AssertionSuccess();
}

}  // namespace media_test
