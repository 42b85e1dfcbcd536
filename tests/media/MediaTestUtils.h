#pragma once
// Fixtures for the media tests: temporary folders, a test picture, and small writers of PNG and
// BMP files that the tests control byte for byte.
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

#include "media/Graphics.h"

namespace media_test {

using Bytes = std::vector<uint8_t>;

// A fresh folder below $TMPDIR, removed with everything in it at the end of the test.
class TempDir {
 public:
  TempDir() {
    std::string base = std::filesystem::temp_directory_path().string() + "/kestrel-media-XXXXXX";
    Path_ = mkdtemp(base.data());
  }
  ~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(Path_, ec);
  }
  // The folder with a trailing delimiter.
  std::string Path() const { return Path_ + "/"; }
  std::string operator/(const std::string& Name) const { return Path_ + "/" + Name; }

 private:
  std::string Path_;
};

inline void WriteBytes(const std::string& FileName, const Bytes& Data) {
  std::filesystem::create_directories(std::filesystem::path(FileName).parent_path());
  std::ofstream out(FileName, std::ios::binary);
  out.write(reinterpret_cast<const char*>(Data.data()), static_cast<std::streamsize>(Data.size()));
}

inline Bytes ReadBytes(const std::string& FileName) {
  std::ifstream in(FileName, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline std::istringstream StreamOf(const Bytes& Data) {
  return std::istringstream(std::string(Data.begin(), Data.end()));
}

// An indexed picture of odd size whose rows differ from each other, so that every filter type
// has something to predict, with a palette of distinct colours.
inline TBitmap MakeTestPicture(int Width = 37, int Height = 23) {
  TBitmap b;
  b.SetFormat(TPixelFormat::pf8bit, Width, Height);
  for (int y = 0; y < Height; ++y)
    for (int x = 0; x < Width; ++x)
      b.ScanLine(y)[x] = static_cast<uint8_t>((x * x + 3 * y * x + 7 * y) % 251);
  for (int i = 0; i < 256; ++i)
    b.Palette[i] = TPaletteEntry{static_cast<uint8_t>(i), static_cast<uint8_t>(255 - i),
                                 static_cast<uint8_t>((i * 37) & 255), 0};
  return b;
}

inline bool SamePicture(const TBitmap& A, const TBitmap& B) {
  if (A.Width() != B.Width() || A.Height() != B.Height() || A.PixelFormat() != B.PixelFormat())
    return false;
  for (int y = 0; y < A.Height(); ++y)
    if (!std::equal(A.ScanLine(y), A.ScanLine(y) + A.RowBytes(), B.ScanLine(y))) return false;
  if (A.PixelFormat() == TPixelFormat::pf8bit)
    for (int i = 0; i < 256; ++i)
      if (A.Palette[i].Red != B.Palette[i].Red || A.Palette[i].Green != B.Palette[i].Green ||
          A.Palette[i].Blue != B.Palette[i].Blue)
        return false;
  return true;
}

// ---------------------------------------------------------------------------------------------
// PNG files built piece by piece.

inline void PutBE32(Bytes& Out, uint32_t V) {
  for (int s = 24; s >= 0; s -= 8) Out.push_back(static_cast<uint8_t>(V >> s));
}

inline void AppendChunk(Bytes& Out, const std::string& Type, const Bytes& Data) {
  PutBE32(Out, static_cast<uint32_t>(Data.size()));
  Bytes typed(Type.begin(), Type.end());
  typed.insert(typed.end(), Data.begin(), Data.end());
  Out.insert(Out.end(), typed.begin(), typed.end());
  PutBE32(Out, static_cast<uint32_t>(crc32(0, typed.data(), static_cast<uInt>(typed.size()))));
}

inline Bytes PngSignature() {
  return {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
}

inline Bytes IhdrData(uint32_t Width, uint32_t Height, uint8_t Depth, uint8_t ColorType,
                      uint8_t Interlace = 0) {
  Bytes d;
  PutBE32(d, Width);
  PutBE32(d, Height);
  d.insert(d.end(), {Depth, ColorType, 0, 0, Interlace});
  return d;
}

inline Bytes PlteData(const TBitmap& B, int Entries = 256) {
  Bytes d;
  for (int i = 0; i < Entries; ++i)
    d.insert(d.end(), {B.Palette[i].Red, B.Palette[i].Green, B.Palette[i].Blue});
  return d;
}

inline int Paeth(int a, int b, int c) {
  int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
  return (pa <= pb && pa <= pc) ? a : (pb <= pc ? b : c);
}

// The image data of a bitmap's rows (bytes as the PNG holds them, red-green-blue for 24-bit),
// each row filtered with FilterOf(row).
template <class F>
Bytes FilteredRows(const TBitmap& B, F FilterOf) {
  const int bpp = B.BytesPerPixel();
  const size_t n = B.RowBytes();
  Bytes out, prior(n, 0), raw(n);
  for (int y = 0; y < B.Height(); ++y) {
    std::copy_n(B.ScanLine(y), n, raw.begin());
    if (bpp == 3)
      for (size_t x = 0; x + 2 < n; x += 3) std::swap(raw[x], raw[x + 2]);
    const int type = FilterOf(y);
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

inline Bytes Deflate(const Bytes& Data, int Level = Z_DEFAULT_COMPRESSION) {
  uLongf size = compressBound(static_cast<uLong>(Data.size()));
  Bytes out(size);
  compress2(out.data(), &size, Data.data(), static_cast<uLong>(Data.size()), Level);
  out.resize(size);
  return out;
}

// A whole PNG of an indexed or truecolour bitmap: IHDR, PLTE (indexed), the compressed image data
// split into IDAT chunks of at most PieceSize bytes, IEND.
template <class F>
Bytes BuildPng(const TBitmap& B, F FilterOf, size_t PieceSize) {
  const bool indexed = B.PixelFormat() == TPixelFormat::pf8bit;
  Bytes png = PngSignature();
  AppendChunk(png, "IHDR", IhdrData(B.Width(), B.Height(), 8, indexed ? 3 : 2));
  if (indexed) AppendChunk(png, "PLTE", PlteData(B));
  Bytes z = Deflate(FilteredRows(B, FilterOf));
  for (size_t at = 0; at < z.size(); at += PieceSize)
    AppendChunk(png, "IDAT", Bytes(z.begin() + at, z.begin() + std::min(z.size(), at + PieceSize)));
  AppendChunk(png, "IEND", {});
  return png;
}

// ---------------------------------------------------------------------------------------------
// BMP files.

inline void PutLE16(Bytes& Out, uint32_t V) {
  Out.push_back(static_cast<uint8_t>(V));
  Out.push_back(static_cast<uint8_t>(V >> 8));
}
inline void PutLE32(Bytes& Out, uint32_t V) {
  PutLE16(Out, V & 0xFFFF);
  PutLE16(Out, V >> 16);
}

struct BmpLayout {
  int BitCount = 8;
  bool TopDown = false;
  uint32_t Compression = 0;
  uint32_t ColorsUsed = 0;   // written into the header
  int PaletteEntries = 256;  // written into the file
};

// A BMP with a 40-byte header; Pixels is the data after the palette as given (already packed,
// padded or run-length coded by the caller).
inline Bytes BuildBmp(int Width, int Height, const BmpLayout& L, const TPalette& Palette,
                      const Bytes& Pixels) {
  Bytes b{'B', 'M'};
  const uint32_t offBits = 14 + 40 + 4 * static_cast<uint32_t>(L.PaletteEntries);
  PutLE32(b, offBits + static_cast<uint32_t>(Pixels.size()));
  PutLE32(b, 0);
  PutLE32(b, offBits);
  PutLE32(b, 40);
  PutLE32(b, static_cast<uint32_t>(Width));
  PutLE32(b, static_cast<uint32_t>(L.TopDown ? -Height : Height));
  PutLE16(b, 1);
  PutLE16(b, static_cast<uint32_t>(L.BitCount));
  PutLE32(b, L.Compression);
  PutLE32(b, static_cast<uint32_t>(Pixels.size()));
  PutLE32(b, 2835);
  PutLE32(b, 2835);
  PutLE32(b, L.ColorsUsed);
  PutLE32(b, 0);
  for (int i = 0; i < L.PaletteEntries; ++i)
    b.insert(b.end(), {Palette[i].Blue, Palette[i].Green, Palette[i].Red, 0});
  b.insert(b.end(), Pixels.begin(), Pixels.end());
  return b;
}

// The rows of an indexed bitmap packed at BitCount bits a pixel, 4-byte aligned, bottom row first
// unless TopDown.
inline Bytes PackedRows(const TBitmap& B, int BitCount, bool TopDown) {
  const size_t stride = ((static_cast<size_t>(B.Width()) * BitCount + 31) / 32) * 4;
  Bytes out;
  for (int i = 0; i < B.Height(); ++i) {
    const uint8_t* row = B.ScanLine(TopDown ? i : B.Height() - 1 - i);
    Bytes packed(stride, 0);
    for (int x = 0; x < B.Width(); ++x) {
      const int bit = x * BitCount;
      packed[static_cast<size_t>(bit / 8)] |=
          static_cast<uint8_t>(row[x] << (8 - BitCount - bit % 8));
    }
    out.insert(out.end(), packed.begin(), packed.end());
  }
  return out;
}

// A picture's index bytes run-length coded (8 bits): runs of equal bytes, absolute runs for the
// rest, one end-of-line a row and the end-of-bitmap code.
inline Bytes Rle8Rows(const TBitmap& B) {
  Bytes out;
  for (int i = B.Height() - 1; i >= 0; --i) {
    const uint8_t* row = B.ScanLine(i);
    int x = 0;
    while (x < B.Width()) {
      int run = 1;
      while (x + run < B.Width() && run < 255 && row[x + run] == row[x]) ++run;
      if (run >= 2 || B.Width() - x < 3) {
        out.insert(out.end(), {static_cast<uint8_t>(run), row[x]});
        x += run;
        continue;
      }
      int lit = 0;
      while (x + lit < B.Width() && lit < 255 &&
             !(x + lit + 1 < B.Width() && row[x + lit] == row[x + lit + 1]))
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

}  // namespace media_test
