// The picture readers and writers: one picture in every format decodes to the same indices and
// palette, pictures of an independent writer decode to what it was given, an independent reader
// reads ours, and malformed files are refused with the reader's message.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <sstream>

#include "ExpectRaises.h"
#include "MediaTestUtils.h"
#include "media/CirrelImage.h"
#include "media/CirrelPng.h"
#include "media/CirrelSheet.h"
#include "media/CirrelXyz.h"
#include "media/Graphics.h"

using namespace media_test;

namespace {

TBitmap Decode(const TBytes& file) {
  TBitmap b;
  std::istringstream in = StreamOf(file);
  ReadImage(b, in);
  return b;
}

TBytes Encoded(const std::function<void(std::ostream&)>& write) {
  std::ostringstream out;
  write(out);
  std::string s = out.str();
  return TBytes(s.begin(), s.end());
}

// The message the decoder raises for File, or "" when it decodes.
std::string DecodeError(const TBytes& file) {
  try {
    Decode(file);
  } catch (const Exception& e) {
    return e.what();
  }
  return "";
}

int CountChunks(const TBytes& png, const std::string& type,
                std::vector<uint32_t>* sizes = nullptr) {
  int count = 0;
  for (size_t at = 8; at + 8 <= png.size();) {
    uint32_t len = (uint32_t{png[at]} << 24) | (uint32_t{png[at + 1]} << 16) |
                   (uint32_t{png[at + 2]} << 8) | png[at + 3];
    if (std::string(png.begin() + at + 4, png.begin() + at + 8) == type) {
      ++count;
      if (sizes) sizes->push_back(len);
    }
    at += 12 + len;
  }
  return count;
}

}  // namespace

TEST(ImageFiles, OnePictureDecodesAlikeFromEveryFormat) {
  const TBitmap picture = MakeTestPicture();
  struct TCase {
    const char* Name;
    TBytes File;
  };
  TBmpLayout topDown;
  topDown.TopDown = true;
  TBmpLayout rle;
  rle.Compression = 1;
  const std::vector<TCase> cases = {
      {"our PNG writer", Encoded([&](std::ostream& o) { WritePngImage(picture, o); })},
      {"PNG, one IDAT, every filter", BuildPng(
                                          picture, [](int row) { return row % 5; }, 1 << 20)},
      {"PNG, 5-byte IDATs, every filter", BuildPng(
                                              picture, [](int row) { return (row * 3) % 5; }, 5)},
      {"PNG, 1-byte IDATs, Paeth", BuildPng(
                                       picture, [](int) { return 4; }, 1)},
      {"our XYZ1 writer", Encoded([&](std::ostream& o) { WriteXyzImage(picture, o); })},
      {"BMP bottom-up", BuildBmp(picture.Width(), picture.Height(), {}, picture.Palette,
                                 PackedRows(picture, 8, false))},
      {"BMP top-down", BuildBmp(picture.Width(), picture.Height(), topDown, picture.Palette,
                                PackedRows(picture, 8, true))},
      {"BMP run-length coded",
       BuildBmp(picture.Width(), picture.Height(), rle, picture.Palette, Rle8Rows(picture))},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TBitmap decoded = Decode(c.File);
    EXPECT_TRUE(SamePicture(decoded, picture));
  }
}

TEST(ImageFiles, FourBitAndOneBitBmpBecomeIndexed) {
  TBitmap picture = MakeTestPicture(19, 5);
  for (int bits : {1, 4}) {
    SCOPED_TRACE(bits);
    TBitmap small = picture;
    for (int y = 0; y < small.Height(); ++y)
      for (int x = 0; x < small.Width(); ++x) small.ScanLine(y)[x] &= (1 << bits) - 1;
    TBmpLayout layout;
    layout.BitCount = bits;
    layout.PaletteEntries = 1 << bits;
    TBitmap decoded = Decode(BuildBmp(small.Width(), small.Height(), layout, small.Palette,
                                      PackedRows(small, bits, false)));
    TBitmap expected = small;
    for (int i = 1 << bits; i < 256; ++i) expected.Palette[i] = TPaletteEntry{};
    EXPECT_TRUE(SamePicture(decoded, expected));
  }
}

TEST(ImageFiles, TruecolourPngKeepsBlueGreenRedRows) {
  TBitmap rgb;
  rgb.SetFormat(TPixelFormat::pf24bit, 9, 4);
  for (int y = 0; y < 4; ++y)
    for (size_t x = 0; x < rgb.RowBytes(); ++x)
      rgb.ScanLine(y)[x] = static_cast<uint8_t>(x * 11 + y * 50);
  TBytes ours = Encoded([&](std::ostream& o) { WritePngImage(rgb, o); });
  TBytes filtered = BuildPng(
      rgb, [](int row) { return row % 5; }, 3);
  EXPECT_TRUE(SamePicture(Decode(ours), rgb));
  EXPECT_TRUE(SamePicture(Decode(filtered), rgb));
  // The sheet takes indexed pictures only.
  TCirrelSheet sheet;
  EXPECT_TRUE(RaisesMessage<EInvalidGraphic>([&] { sheet.LoadFromBitmap(rgb, Point(0, 0)); },
                                             "Format d'image non valide."));
}

TEST(ImageFiles, PngWriterChunking) {
  const TBitmap picture = MakeTestPicture();
  TBytes png = Encoded([&](std::ostream& o) { WritePngImage(picture, o); });
  std::vector<uint32_t> plte;
  EXPECT_EQ(CountChunks(png, "PLTE", &plte), 1);
  EXPECT_EQ(plte[0], 768u);
  EXPECT_EQ(CountChunks(png, "IEND"), 1);

  // A picture of noise compresses to more than one chunk: all but the last are full.
  TBitmap noise;
  noise.SetFormat(TPixelFormat::pf8bit, 400, 400);
  uint32_t seed = 1;
  for (int y = 0; y < 400; ++y)
    for (int x = 0; x < 400; ++x)
      noise.ScanLine(y)[x] = static_cast<uint8_t>((seed = seed * 1103515245 + 12345) >> 24);
  TBytes big = Encoded([&](std::ostream& o) { WritePngImage(noise, o); });
  std::vector<uint32_t> sizes;
  ASSERT_GE(CountChunks(big, "IDAT", &sizes), 3);
  for (size_t i = 0; i + 1 < sizes.size(); ++i) EXPECT_EQ(sizes[i], kPngIdatSize);
  EXPECT_GT(sizes.back(), 0u);
  EXPECT_LE(sizes.back(), kPngIdatSize);
  EXPECT_TRUE(SamePicture(Decode(big), noise));

  // Compressed data of exactly one chunk's size ends with that chunk, not an empty one. Noise
  // stays about its own size, so one row of noise of the right width compresses to the size.
  bool found = false;
  for (int width = 65400; width < 65540 && !found; ++width) {
    TBitmap row;
    row.SetFormat(TPixelFormat::pf8bit, width, 1);
    for (int x = 0; x < width; ++x) row.ScanLine(0)[x] = noise.ScanLine(x / 400 % 400)[x % 400];
    TBytes png2 = Encoded([&](std::ostream& o) { WritePngImage(row, o); });
    std::vector<uint32_t> s2;
    CountChunks(png2, "IDAT", &s2);
    uint64_t total = 0;
    for (uint32_t s : s2) total += s;
    if (total == kPngIdatSize) {
      found = true;
      EXPECT_EQ(s2.size(), 1u);
      EXPECT_TRUE(SamePicture(Decode(png2), row));
    }
  }
  if (!found) GTEST_SKIP() << "no picture size compressed to exactly one chunk";
}

TEST(ImageFiles, PngEdgeCasesThatDecode) {
  const TBitmap picture = MakeTestPicture(11, 6);
  TBytes z = Deflate(FilteredRows(picture, [](int row) { return row % 5; }));

  // Unknown chunks before, between and after the image data are skipped.
  TBytes withExtras = PngSignature();
  AppendChunk(withExtras, "IHDR", IhdrData(11, 6, 8, 3));
  AppendChunk(withExtras, "tEXt", {'a', 0, 'b'});
  AppendChunk(withExtras, "PLTE", PlteData(picture));
  AppendChunk(withExtras, "tRNS", {0});
  // A chunk boundary at a row boundary may hold another chunk between image data chunks.
  AppendChunk(withExtras, "IDAT", TBytes(z.begin(), z.end() - 4));
  AppendChunk(withExtras, "zzZz", {1, 2, 3});
  AppendChunk(withExtras, "IDAT", TBytes(z.end() - 4, z.end()));  // only the checksum
  AppendChunk(withExtras, "IEND", {});
  EXPECT_TRUE(SamePicture(Decode(withExtras), picture));
  // A file cut right after its end chunk, before that chunk's CRC, still loads.
  EXPECT_TRUE(SamePicture(Decode(TBytes(withExtras.begin(), withExtras.end() - 4)), picture));

  // A palette of 16 entries leaves the rest black.
  TBytes short16 = PngSignature();
  AppendChunk(short16, "IHDR", IhdrData(11, 6, 8, 3));
  AppendChunk(short16, "PLTE", PlteData(picture, 16));
  AppendChunk(short16, "IDAT", z);
  AppendChunk(short16, "IEND", {});
  TBitmap decoded = Decode(short16);
  EXPECT_EQ(decoded.Palette[15], picture.Palette[15]);
  for (int i = 16; i < 256; ++i) EXPECT_EQ(decoded.Palette[i], TPaletteEntry{}) << i;

  // An end chunk after half the rows leaves the other rows at index 0.
  TBytes firstRows = FilteredRows(picture, [](int row) { return row % 5; });
  firstRows.resize(3 * 12);
  TBytes early = PngSignature();
  AppendChunk(early, "IHDR", IhdrData(11, 6, 8, 3));
  AppendChunk(early, "PLTE", PlteData(picture));
  {
    // Compress the three rows and flush without finishing: the stream stops at a row boundary.
    z_stream s{};
    deflateInit(&s, Z_DEFAULT_COMPRESSION);
    TBytes out(1024);
    s.next_in = firstRows.data();
    s.avail_in = static_cast<uInt>(firstRows.size());
    s.next_out = out.data();
    s.avail_out = static_cast<uInt>(out.size());
    deflate(&s, Z_SYNC_FLUSH);
    out.resize(out.size() - s.avail_out);
    deflateEnd(&s);
    AppendChunk(early, "IDAT", out);
  }
  AppendChunk(early, "IEND", {});
  decoded = Decode(early);
  for (int y = 0; y < 6; ++y)
    for (int x = 0; x < 11; ++x)
      EXPECT_EQ(decoded.ScanLine(y)[x], y < 3 ? picture.ScanLine(y)[x] : 0) << x << "," << y;
}

TEST(ImageFiles, MalformedPngIsRefused) {
  const TBitmap picture = MakeTestPicture(8, 4);
  const TBytes z = Deflate(FilteredRows(picture, [](int) { return 0; }));
  // Stored (uncompressed) data, so that a cut after 20 bytes lies 4 bytes into the second row.
  const TBytes stored = Deflate(FilteredRows(picture, [](int) { return 0; }), 0);
  const std::string invalid = "Image PNG non valide";
  const std::string unsupported = "Image PNG non supportée";
  auto png = [&](const std::function<void(TBytes&)>& body) {
    TBytes b = PngSignature();
    body(b);
    return b;
  };
  auto good = [&](TBytes& b) {
    AppendChunk(b, "IHDR", IhdrData(8, 4, 8, 3));
    AppendChunk(b, "PLTE", PlteData(picture));
  };
  TBytes corrupt = z;
  corrupt[0] = 0x00;  // not a zlib header
  TBytes badDeflate = z;
  badDeflate[2] = 0xFF;  // an invalid block type
  TBytes ihdr12 = IhdrData(8, 4, 8, 3);
  ihdr12.pop_back();
  TBytes ihdr14 = IhdrData(8, 4, 8, 3);
  ihdr14.push_back(0);
  TBytes bigPalette(769, 0);
  TBytes whole = png([&](TBytes& b) {
    good(b);
    AppendChunk(b, "IDAT", z);
    AppendChunk(b, "IEND", {});
  });
  TBytes lengthPastEnd = png([&](TBytes& b) {
    good(b);
    PutBE32(b, 5000);
    b.insert(b.end(), {'I', 'D', 'A', 'T', 1, 2, 3});
  });

  struct TCase {
    const char* Name;
    TBytes File;
    std::string Message;
  };
  const std::vector<TCase> cases = {
      {"signature", TBytes{0x89, 'P', 'N', 'G', 0, 0, 0, 0, 0, 0}, invalid},
      {"IHDR of 12 bytes", png([&](TBytes& b) { AppendChunk(b, "IHDR", ihdr12); }), invalid},
      {"IHDR of 14 bytes", png([&](TBytes& b) { AppendChunk(b, "IHDR", ihdr14); }), invalid},
      {"width 0", png([&](TBytes& b) { AppendChunk(b, "IHDR", IhdrData(0, 4, 8, 3)); }), invalid},
      {"height 0", png([&](TBytes& b) { AppendChunk(b, "IHDR", IhdrData(4, 0, 8, 3)); }), invalid},
      {"absurd size",
       png([&](TBytes& b) { AppendChunk(b, "IHDR", IhdrData(100000, 100000, 8, 2)); }), invalid},
      {"size past 31 bits",
       png([&](TBytes& b) { AppendChunk(b, "IHDR", IhdrData(0x80000000u, 1, 8, 3)); }), invalid},
      {"IDAT before IHDR", png([&](TBytes& b) {
         AppendChunk(b, "IDAT", z);
         good(b);
       }),
       invalid},
      {"PLTE before IHDR", png([&](TBytes& b) {
         AppendChunk(b, "PLTE", PlteData(picture));
         good(b);
       }),
       invalid},
      {"second IHDR", png([&](TBytes& b) {
         good(b);
         AppendChunk(b, "IHDR", IhdrData(8, 4, 8, 3));
       }),
       invalid},
      {"PLTE of 769 bytes", png([&](TBytes& b) {
         AppendChunk(b, "IHDR", IhdrData(8, 4, 8, 3));
         AppendChunk(b, "PLTE", bigPalette);
       }),
       invalid},
      // An end before any header leaves no picture, which is reported as an invalid bitmap.
      {"IEND before IHDR", png([&](TBytes& b) { AppendChunk(b, "IEND", {}); }),
       "Image Bitmap non valide."},
      {"IEND with data", png([&](TBytes& b) {
         good(b);
         AppendChunk(b, "IDAT", z);
         AppendChunk(b, "IEND", {0});
       }),
       invalid},
      {"chunk inside a row", png([&](TBytes& b) {
         good(b);
         AppendChunk(b, "IDAT", TBytes(stored.begin(), stored.begin() + 20));
         AppendChunk(b, "tEXt", {'x'});
         AppendChunk(b, "IDAT", TBytes(stored.begin() + 20, stored.end()));
         AppendChunk(b, "IEND", {});
       }),
       invalid},
      {"end inside a row", png([&](TBytes& b) {
         good(b);
         AppendChunk(b, "IDAT", TBytes(stored.begin(), stored.begin() + 20));
         AppendChunk(b, "IEND", {});
       }),
       invalid},
      {"not a zlib stream", png([&](TBytes& b) {
         good(b);
         AppendChunk(b, "IDAT", corrupt);
         AppendChunk(b, "IEND", {});
       }),
       invalid},
      {"corrupt deflate data", png([&](TBytes& b) {
         good(b);
         AppendChunk(b, "IDAT", badDeflate);
         AppendChunk(b, "IEND", {});
       }),
       invalid},
      {"zlib stream shorter than the image", png([&](TBytes& b) {
         good(b);
         AppendChunk(b, "IDAT", Deflate(TBytes(10, 0)));
         AppendChunk(b, "IEND", {});
       }),
       invalid},
      {"no IEND", TBytes(whole.begin(), whole.end() - 12), invalid},
      {"cut inside a chunk", TBytes(whole.begin(), whole.begin() + 60), invalid},
      {"chunk length past the end", lengthPastEnd, invalid},
      {"greyscale", png([&](TBytes& b) { AppendChunk(b, "IHDR", IhdrData(8, 4, 8, 0)); }),
       unsupported},
      {"grey and alpha", png([&](TBytes& b) { AppendChunk(b, "IHDR", IhdrData(8, 4, 8, 4)); }),
       unsupported},
      {"truecolour and alpha",
       png([&](TBytes& b) { AppendChunk(b, "IHDR", IhdrData(8, 4, 8, 6)); }), unsupported},
      {"16-bit truecolour", png([&](TBytes& b) { AppendChunk(b, "IHDR", IhdrData(8, 4, 16, 2)); }),
       unsupported},
      {"1-bit indexed", png([&](TBytes& b) { AppendChunk(b, "IHDR", IhdrData(8, 4, 1, 3)); }),
       unsupported},
      {"4-bit indexed", png([&](TBytes& b) { AppendChunk(b, "IHDR", IhdrData(8, 4, 4, 3)); }),
       unsupported},
      {"interlaced", png([&](TBytes& b) { AppendChunk(b, "IHDR", IhdrData(8, 4, 8, 3, 1)); }),
       unsupported},
  };
  EXPECT_EQ(DecodeError(whole), "");
  for (const TCase& c : cases) EXPECT_EQ(DecodeError(c.File), c.Message) << c.Name;
}

TEST(ImageFiles, Xyz) {
  const TBitmap picture = MakeTestPicture(13, 9);
  TBytes xyz = Encoded([&](std::ostream& o) { WriteXyzImage(picture, o); });
  ASSERT_EQ(std::string(xyz.begin(), xyz.begin() + 4), "XYZ1");
  EXPECT_EQ(xyz[4] | (xyz[5] << 8), 13);
  EXPECT_EQ(xyz[6] | (xyz[7] << 8), 9);
  // The payload is one zlib stream at the default level: the same bytes zlib gives for it.
  TBytes payload = PlteData(picture);
  for (int y = 0; y < 9; ++y)
    payload.insert(payload.end(), picture.ScanLine(y), picture.ScanLine(y) + 13);
  EXPECT_EQ(TBytes(xyz.begin() + 8, xyz.end()), Deflate(payload));

  // Data cut short loads with the missing pixels as index 0.
  {
    // Store the payload uncompressed (level 0) so that a cut keeps a known prefix of it.
    TBytes stored = Deflate(payload, 0);
    TBytes file(xyz.begin(), xyz.begin() + 8);
    file.insert(file.end(), stored.begin(), stored.begin() + 2 + 5 + 768 + 40);
    TBitmap partial = Decode(file);
    EXPECT_EQ(partial.Palette[255], picture.Palette[255]);
    for (int i = 0; i < 13 * 9; ++i) {
      uint8_t expected = i < 40 ? picture.ScanLine(i / 13)[i % 13] : 0;
      EXPECT_EQ(partial.ScanLine(i / 13)[i % 13], expected) << i;
    }
  }

  TBytes badMagic = xyz;
  badMagic[3] = '2';
  TBytes corrupt = xyz;
  corrupt[10] = 0x07;  // a final block of the reserved type
  TBytes huge = {'X', 'Y', 'Z', '1', 0xFF, 0xFF, 0xFF, 0xFF};
  TBytes empty = {'X', 'Y', 'Z', '1', 0, 0, 5, 0};
  TBytes notZlib = {'X', 'Y', 'Z', '1', 1, 0, 1, 0, 0x00, 0x00, 0x00};
  EXPECT_EQ(DecodeError(badMagic), "Image Bitmap non valide.");  // no longer XYZ1: read as BMP
  TBitmap b;
  std::istringstream in = StreamOf(badMagic);
  EXPECT_TRUE(RaisesMessage<EInvalidGraphic>([&] { ReadXyzImage(b, in); }, "Image XYZ non valide"));
  EXPECT_EQ(DecodeError(TBytes{'X', 'Y', 'Z', '1', 1, 0}), "Image XYZ non valide");
  EXPECT_EQ(DecodeError(huge), "Image XYZ non valide");
  EXPECT_EQ(DecodeError(corrupt), "Erreur de Zlib");
  EXPECT_EQ(DecodeError(notZlib), "Erreur de Zlib");
  EXPECT_EQ(DecodeError(empty), "Image Bitmap non valide.");
}

// A truecolour picture is written from an indexed copy: one of up to 256 colours keeps each of
// them exactly; one of more takes the nearest colours of a 6 x 7 x 6 cube, within half a step of
// the cube (25 of red and blue, 21 of green).
TEST(ImageFiles, XyzWritesATruecolourPictureFromAnIndexedCopy) {
  struct TCase {
    const char* Name;
    int Width, Height;
    int Tolerance;
  };
  for (const TCase& c : {TCase{"200 colours", 20, 10, 0}, TCase{"4096 colours", 64, 64, 26}}) {
    SCOPED_TRACE(c.Name);
    TBitmap picture;
    picture.SetFormat(TPixelFormat::pf24bit, c.Width, c.Height);
    for (int y = 0; y < c.Height; ++y)
      for (int x = 0; x < c.Width; ++x) {
        uint8_t* p = picture.ScanLine(y) + 3 * x;  // blue, green, red
        p[0] = static_cast<uint8_t>(x * 4);
        p[1] = static_cast<uint8_t>(y * 4);
        p[2] = static_cast<uint8_t>((x * 7 + y * 3) & 0xFF);
      }
    const TBitmap read = Decode(Encoded([&](std::ostream& o) { WriteXyzImage(picture, o); }));
    ASSERT_EQ(read.PixelFormat(), TPixelFormat::pf8bit);
    ASSERT_EQ(read.Width(), c.Width);
    ASSERT_EQ(read.Height(), c.Height);
    int far = 0;
    for (int y = 0; y < c.Height; ++y)
      for (int x = 0; x < c.Width; ++x) {
        const uint8_t* p = picture.ScanLine(y) + 3 * x;
        const TPaletteEntry& e = read.Palette[read.ScanLine(y)[x]];
        far += std::abs(e.Red - p[2]) > c.Tolerance || std::abs(e.Green - p[1]) > c.Tolerance ||
               std::abs(e.Blue - p[0]) > c.Tolerance;
      }
    EXPECT_EQ(far, 0);
  }
}

TEST(ImageFiles, BmpBoundsAndMalformedFiles) {
  const TBitmap picture = MakeTestPicture(10, 6);
  const TBytes rows = PackedRows(picture, 8, false);
  auto bmp = [&](TBmpLayout l, const TBytes& pixels) {
    return BuildBmp(10, 6, l, picture.Palette, pixels);
  };
  // More colours claimed than 8 bits can address: the palette stops at 256 entries.
  TBmpLayout many;
  many.ColorsUsed = 100000;
  EXPECT_TRUE(SamePicture(Decode(bmp(many, rows)), picture));

  // Run-length codes that run past the row, move past the image or stop early write nothing
  // outside it; what they do not reach stays 0.
  TBmpLayout rle;
  rle.Compression = 1;
  TBytes codes = {200, 7, 0, 0,            // a run longer than the row, end of line
                  0,   2, 3, 1,            // move 3 right, 1 up
                  2,   9, 0, 2, 100, 100,  // two pixels, then a move far outside
                  5,   4, 0, 1};
  TBitmap decoded = Decode(bmp(rle, codes));
  for (int x = 0; x < 10; ++x) EXPECT_EQ(decoded.ScanLine(5)[x], 7);
  EXPECT_EQ(decoded.ScanLine(3)[3], 9);
  EXPECT_EQ(decoded.ScanLine(3)[4], 9);
  EXPECT_EQ(decoded.ScanLine(3)[5], 0);
  EXPECT_EQ(decoded.ScanLine(0)[0], 0);
  // An absolute run whose bytes are missing.
  EXPECT_EQ(DecodeError(bmp(rle, TBytes{0, 200, 1, 2, 3})), "");

  const std::string invalid = "Image Bitmap non valide.";
  TBytes offsetPastEnd = bmp({}, rows);
  offsetPastEnd[10] = 0xFF;
  offsetPastEnd[11] = 0xFF;
  TBytes offsetInsideHeader = bmp({}, rows);
  offsetInsideHeader[10] = 20;
  offsetInsideHeader[11] = 0;
  TBytes hugeSize = bmp({}, rows);
  hugeSize[18] = hugeSize[19] = hugeSize[20] = 0xFF;
  hugeSize[21] = 0x7F;
  hugeSize[22] = hugeSize[23] = hugeSize[24] = 0xFF;
  hugeSize[25] = 0x7F;
  TBytes negativeWidth = bmp({}, rows);
  negativeWidth[21] = 0xFF;
  TBytes oddHeader = bmp({}, rows);
  oddHeader[14] = 20;
  TBmpLayout sixteen;
  sixteen.BitCount = 16;
  sixteen.PaletteEntries = 0;
  TBytes cutShort = bmp({}, rows);
  cutShort.resize(cutShort.size() - 20);
  TBmpLayout noPalette;
  noPalette.PaletteEntries = 0;
  struct TCase {
    const char* Name;
    TBytes File;
  };
  const std::vector<TCase> cases = {
      {"pixel data cut short", cutShort},
      {"offset past the end", offsetPastEnd},
      {"offset inside the header", offsetInsideHeader},
      {"absurd size", hugeSize},
      {"negative width", negativeWidth},
      {"header of 20 bytes", oddHeader},
      {"16 bits a pixel", bmp(sixteen, TBytes(200, 0))},
      {"palette past the end", bmp(noPalette, {})},
      {"no header", TBytes{'B', 'M', 0, 0}},
      {"empty file", TBytes{}},
  };
  for (const TCase& c : cases) EXPECT_EQ(DecodeError(c.File), invalid) << c.Name;
}

TEST(ImageFiles, LoadImageFileAndSheetLoads) {
  TTempFolder dir;
  const TBitmap picture = MakeTestPicture(20, 10);
  WriteBytes(dir / "pic.png", Encoded([&](std::ostream& o) { WritePngImage(picture, o); }));
  WriteBytes(dir / "bad.png", TBytes{0x89, 'P', 'N', 'G', 1, 2, 3});

  TBitmap b;
  LoadImageFile(b, dir / "pic.png");
  EXPECT_TRUE(SamePicture(b, picture));
  try {
    LoadImageFile(b, dir / "missing");
    FAIL();
  } catch (const EFOpenError& e) {
    EXPECT_NE(std::string(e.what()).find(dir / "missing"), std::string::npos);
  }

  // A sheet load swallows the failure and leaves the sheet cleared, unless asked to raise.
  TCirrelSheet sheet;
  sheet.SetSize(4, 4);
  sheet.FillRect(sheet.GetBoundsRect(), 9);
  sheet.SetPaletteColor(9, 1, 2, 3);
  sheet.LoadFromFile(dir / "bad.png");
  EXPECT_EQ(sheet.Pixels()[0], 0);
  EXPECT_EQ(sheet.Palette[9], TPaletteEntry{});
  EXPECT_THROW(sheet.LoadFromFile(dir / "bad.png", true), EInvalidGraphic);
  EXPECT_THROW(sheet.LoadFromFile(dir / "missing", true), EFOpenError);

  // A load at an origin inside a larger picture copies only what fits the sheet; a negative
  // origin reads from the picture's first pixel.
  sheet.LoadFromFileAt(dir / "pic.png", Point(15, 8), true);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) {
      uint8_t expected = (x < 5 && y < 2) ? picture.ScanLine(8 + y)[15 + x] : 0;
      EXPECT_EQ(sheet.ScanLine(y)[x], expected) << x << "," << y;
    }
  sheet.LoadFromFileAt(dir / "pic.png", Point(-30, -5), true);
  EXPECT_EQ(sheet.ScanLine(1)[2], picture.ScanLine(1)[2]);

  sheet.AutoSize = true;
  sheet.LoadFromFile(dir / "pic.png", true);
  EXPECT_EQ(sheet.Width(), 20);
  EXPECT_EQ(sheet.Height(), 10);
  EXPECT_EQ(sheet.ScanLine(9)[19], picture.ScanLine(9)[19]);

  // Embedded pictures load the same way.
  TBytes xyz = Encoded([&](std::ostream& o) { WriteXyzImage(picture, o); });
  TCirrelSheet fromResource;
  fromResource.AutoSize = true;
  fromResource.LoadFromXyzResource(xyz, true);
  EXPECT_EQ(fromResource.ScanLine(3)[7], picture.ScanLine(3)[7]);
  fromResource.LoadFromResourceName(TBytes{1, 2, 3});
  EXPECT_EQ(fromResource.ScanLine(3)[7], 0);
}

// A picture file read again is read as it is now: rewritten in place with other pixels, it
// decodes to its new picture, whether it is small (read whole and compared with the files read
// before) or large (decoded as it is read); a second file of the same bytes decodes alike.
TEST(ImageFiles, LoadImageFileReadsTheFileAsItIsNow) {
  TTempFolder dir;
  struct TCase {
    const char* File;
    int Width, Height;  // a BMP of 300 x 300 holds 90 000 bytes of pixels
  };
  for (const TCase& c : {TCase{"small.bmp", 20, 10}, TCase{"large.bmp", 300, 300}}) {
    SCOPED_TRACE(c.File);
    const TBitmap first = MakeTestPicture(c.Width, c.Height);
    TBitmap second = first;
    for (int y = 0; y < c.Height; ++y)
      for (int x = 0; x < c.Width; ++x) second.ScanLine(y)[x] ^= 0x5A;
    auto bmp = [&](const TBitmap& b) {
      return BuildBmp(c.Width, c.Height, {}, b.Palette, PackedRows(b, 8, false));
    };
    const std::string file = dir / c.File, copy = dir / (std::string("copy-") + c.File);
    TBitmap decoded;
    for (const TBitmap* picture : std::initializer_list<const TBitmap*>{&first, &second, &first}) {
      WriteBytes(file, bmp(*picture));
      for (int again = 0; again < 2; ++again) {
        LoadImageFile(decoded, file);
        EXPECT_TRUE(SamePicture(decoded, *picture));
      }
    }
    WriteBytes(copy, bmp(second));
    LoadImageFile(decoded, copy);
    EXPECT_TRUE(SamePicture(decoded, second));
  }
}

// Pictures written by ffmpeg, from indices and a palette that the test chose.
TEST(ImageFiles, IndependentWriter) {
  if (std::system("ffmpeg -version >/dev/null 2>&1") != 0) GTEST_SKIP() << "ffmpeg is missing";
  TTempFolder dir;
  const TBitmap picture = MakeTestPicture(29, 17);
  // Raw input: the indices, then 256 palette entries as 32-bit 0xAARRGGBB little-endian words.
  TBytes raw;
  for (int y = 0; y < picture.Height(); ++y)
    raw.insert(raw.end(), picture.ScanLine(y), picture.ScanLine(y) + picture.Width());
  for (int i = 0; i < 256; ++i)
    raw.insert(raw.end(),
               {picture.Palette[i].Blue, picture.Palette[i].Green, picture.Palette[i].Red, 0xFF});
  WriteBytes(dir / "in.raw", raw);
  const std::string input =
      "ffmpeg -loglevel error -y -f rawvideo -pix_fmt pal8 -s 29x17 -i " + (dir / "in.raw");
  struct TCase {
    const char* File;
    const char* Options;
    bool Indexed;
  };
  const TCase cases[] = {
      {"pal.png", "-pix_fmt pal8", true},
      {"pal.bmp", "-pix_fmt pal8", true},
      {"rgb.png", "-pix_fmt rgb24 -pred none", false},
      {"rgb-mixed.png", "-pix_fmt rgb24 -pred mixed", false},
      {"rgb-paeth.png", "-pix_fmt rgb24 -pred paeth", false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.File);
    ASSERT_EQ(std::system((input + " " + c.Options + " " + (dir / c.File)).c_str()), 0);
    TBitmap decoded;
    LoadImageFile(decoded, dir / c.File);
    ASSERT_EQ(decoded.Width(), 29);
    ASSERT_EQ(decoded.Height(), 17);
    for (int y = 0; y < 17; ++y)
      for (int x = 0; x < 29; ++x) {
        const TPaletteEntry& want = picture.Palette[picture.ScanLine(y)[x]];
        if (c.Indexed) {
          ASSERT_EQ(decoded.Palette[decoded.ScanLine(y)[x]], want) << x << "," << y;
        } else {
          const uint8_t* p = decoded.ScanLine(y) + x * 3;
          ASSERT_EQ((TPaletteEntry{p[2], p[1], p[0], 0}), want) << x << "," << y;
        }
      }
  }
}

TEST(ImageFiles, IndependentReader) {
  if (std::system("ffmpeg -version >/dev/null 2>&1") != 0) GTEST_SKIP() << "ffmpeg is missing";
  TTempFolder dir;
  // Noise: the indexed picture spans several image-data chunks.
  TBitmap indexed;
  indexed.SetFormat(TPixelFormat::pf8bit, 300, 301);
  uint32_t seed = 7;
  for (int y = 0; y < indexed.Height(); ++y)
    for (int x = 0; x < indexed.Width(); ++x)
      indexed.ScanLine(y)[x] = static_cast<uint8_t>((seed = seed * 1103515245 + 12345) >> 24);
  for (int i = 0; i < 256; ++i)
    indexed.Palette[i] = TPaletteEntry{static_cast<uint8_t>(i), static_cast<uint8_t>(255 - i),
                                       static_cast<uint8_t>(i * 3), 0};
  TBitmap truecolour;
  truecolour.SetFormat(TPixelFormat::pf24bit, 31, 9);
  for (int y = 0; y < 9; ++y)
    for (size_t x = 0; x < truecolour.RowBytes(); ++x)
      truecolour.ScanLine(y)[x] = static_cast<uint8_t>(x * 13 + y * 29);
  struct TCase {
    const char* File;
    const TBitmap* Picture;
  };
  const TCase cases[] = {{"indexed.png", &indexed}, {"truecolour.png", &truecolour}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.File);
    const TBitmap& p = *c.Picture;
    WriteBytes(dir / c.File, Encoded([&](std::ostream& o) { WritePngImage(p, o); }));
    // The independent reader checks every chunk's CRC and gives red, green, blue bytes.
    const std::string raw = dir / (std::string(c.File) + ".rgb");
    ASSERT_EQ(std::system(("ffmpeg -loglevel error -y -err_detect crccheck+explode -i " +
                           (dir / c.File) + " -f rawvideo -pix_fmt rgb24 " + raw)
                              .c_str()),
              0);
    TBytes expected;
    for (int y = 0; y < p.Height(); ++y)
      for (int x = 0; x < p.Width(); ++x) {
        if (p.PixelFormat() == TPixelFormat::pf8bit) {
          const TPaletteEntry& e = p.Palette[p.ScanLine(y)[x]];
          expected.insert(expected.end(), {e.Red, e.Green, e.Blue});
        } else {
          const uint8_t* b = p.ScanLine(y) + x * 3;
          expected.insert(expected.end(), {b[2], b[1], b[0]});
        }
      }
    EXPECT_TRUE(ReadBytes(raw) == expected);
  }
}
