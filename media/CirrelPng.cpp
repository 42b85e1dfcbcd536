/*
 * Reads and writes PNG pictures a piece at a time, with zlib doing the compression. ReadPngImage
 * walks the chunks in file order: the header sizes the bitmap and creates a TPngRowDecoder, and
 * image data is then fed to it. The decoder's inflate state and part-filled row live on between
 * chunks, since a row may begin in one and end in the next. WritePngImage goes the other way, from
 * rows through deflate into chunks of a fixed size. Both swap red and blue of 24-bit pixels, which
 * the bitmap holds in the opposite order.
 */
#include "media/CirrelPng.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <ostream>
#include <sstream>
#include <vector>

#include "media/FileUtils.h"
#include "media/ImageStream.h"
#include "media/ZlibStream.h"

const char* const SInvalidPng = "Image PNG non valide";
const char* const SUnsupportedPng = "Image PNG non supportée";

namespace {

constexpr uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};

// Packs the name with its first letter on top, the way BE32 reads it from the file, so types
// compare as numbers: "IHDR" is 0x49484452.
constexpr uint32_t ChunkType(const char (&name)[5]) {
  return (static_cast<uint32_t>(static_cast<uint8_t>(name[0])) << 24) |
         (static_cast<uint32_t>(static_cast<uint8_t>(name[1])) << 16) |
         (static_cast<uint32_t>(static_cast<uint8_t>(name[2])) << 8) |
         static_cast<uint32_t>(static_cast<uint8_t>(name[3]));
}
constexpr uint32_t kIHDR = ChunkType("IHDR");
constexpr uint32_t kPLTE = ChunkType("PLTE");
constexpr uint32_t kIDAT = ChunkType("IDAT");
constexpr uint32_t kIEND = ChunkType("IEND");

uint32_t BigEndian32(const uint8_t* p) {
  return (static_cast<uint32_t>(p[0]) << 24) | (static_cast<uint32_t>(p[1]) << 16) |
         (static_cast<uint32_t>(p[2]) << 8) | static_cast<uint32_t>(p[3]);
}

void PutBigEndian32(uint8_t* p, uint32_t v) {
  p[0] = static_cast<uint8_t>(v >> 24);
  p[1] = static_cast<uint8_t>(v >> 16);
  p[2] = static_cast<uint8_t>(v >> 8);
  p[3] = static_cast<uint8_t>(v);
}

// The row-by-row state of one image-data stream.
class TPngRowDecoder {
 public:
  // The bitmap must already have its format and size: its row length is read here, with one byte
  // added for the filter type in front of the pixels. Prior starts as zeros, which the filters
  // expect above the first row.
  TPngRowDecoder(TBitmap& bitmap, bool truecolor)
      : Bitmap(bitmap),
        Truecolor(truecolor),
        BytesPerPixel(truecolor ? 3 : 1),
        RowLength(bitmap.RowBytes() + 1),
        Current(RowLength, 0),
        Prior(RowLength, 0) {}

  bool AllRowsDecoded() const { return NextRow >= Bitmap.Height(); }
  // A row has been started but not finished: the image data must go on in the next chunk.
  bool InsideRow() const { return Fill > 0; }

  // Inflates as many rows as this piece of image data gives.
  void Feed(const uint8_t* data, size_t size) {
    z_stream& z = Inflate.Z;
    z.next_in = const_cast<Bytef*>(data);
    z.avail_in = static_cast<uInt>(size);
    while (!AllRowsDecoded()) {
      if (Fill == 0 && z.avail_in == 0) return;  // wait for more image data
      z.next_out = Current.data() + Fill;
      // Room is offered just up to the end of the row, so inflate stops there and the row can be
      // unfiltered before the next one overwrites the buffer. With RowLength 10 and 4 bytes
      // delivered, avail_out is 6, Fill becomes 4 and the next call writes from Current + 4.
      z.avail_out = static_cast<uInt>(RowLength - Fill);
      int result = inflate(&z, Z_NO_FLUSH);
      Fill = RowLength - z.avail_out;
      // Z_BUF_ERROR means that no progress was possible, which more input can cure; Z_NEED_DICT is
      // positive and needs its own test.
      if (result == Z_NEED_DICT || (result < 0 && result != Z_BUF_ERROR))
        throw EInvalidGraphic(SInvalidPng);
      if (Fill < RowLength) {
        // The stream ended inside the image: nothing further can fill the row.
        if (result == Z_STREAM_END) throw EInvalidGraphic(SInvalidPng);
        if (z.avail_in == 0) return;
        continue;
      }
      FinishRow();
    }
  }

 private:
  void FinishRow() {
    // Unfiltering works on the file's byte order, so it comes before the swap of red and blue,
    // which touches the bitmap's copy alone. The buffers then trade places, leaving this row
    // unswapped as the Prior of the next.
    UnfilterPngRow(Current.data(), Prior.data(), BytesPerPixel, RowLength);
    uint8_t* dest = Bitmap.ScanLine(NextRow);
    std::memcpy(dest, Current.data() + 1, RowLength - 1);
    std::swap(Current, Prior);
    if (Truecolor) {
      // Red-green-blue in the file, blue-green-red in the bitmap.
      for (size_t x = 0; x + 2 < RowLength - 1; x += 3) std::swap(dest[x], dest[x + 2]);
    }
    Fill = 0;
    ++NextRow;
  }

  TBitmap& Bitmap;
  bool Truecolor;
  int BytesPerPixel;
  size_t RowLength;
  std::vector<uint8_t> Current;
  std::vector<uint8_t> Prior;
  TInflateStream Inflate;
  size_t Fill = 0;
  int NextRow = 0;
};

void WriteChunk(std::ostream& stream, uint32_t type, const uint8_t* data, size_t size) {
  uint8_t head[8];
  PutBigEndian32(head, static_cast<uint32_t>(size));
  PutBigEndian32(head + 4, type);
  uLong crc = crc32(0L, head + 4, 4);
  // crc32 with a null pointer returns its starting value and would discard the CRC of the type, so
  // the empty end chunk skips this call.
  if (size > 0) crc = crc32(crc, data, static_cast<uInt>(size));
  uint8_t tail[4];
  PutBigEndian32(tail, static_cast<uint32_t>(crc));
  stream.write(reinterpret_cast<const char*>(head), 8);
  if (size > 0)
    stream.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  stream.write(reinterpret_cast<const char*>(tail), 4);
}

}  // namespace

// Works from left to right in place, so x[i - bpp] is already the restored byte of the pixel to
// the left. Sums wrap at 256: with one byte per pixel, Sub turns 10, 5, 250 into 10, 15, 9.
void UnfilterPngRow(uint8_t* row, const uint8_t* priorRow, int bytesPerPixel, size_t length) {
  if (length < 1) return;
  uint8_t* x = row + 1;
  const uint8_t* up = priorRow + 1;
  const size_t n = length - 1;
  const size_t bpp = static_cast<size_t>(bytesPerPixel);
  switch (row[0]) {
    case 1:  // Sub
      for (size_t i = bpp; i < n; ++i) x[i] = static_cast<uint8_t>(x[i] + x[i - bpp]);
      break;
    case 2:  // Up
      for (size_t i = 0; i < n; ++i) x[i] = static_cast<uint8_t>(x[i] + up[i]);
      break;
    case 3:  // Average
      for (size_t i = 0; i < n; ++i) {
        int left = i >= bpp ? x[i - bpp] : 0;
        x[i] = static_cast<uint8_t>(x[i] + (left + up[i]) / 2);
      }
      break;
    case 4:  // Paeth
      for (size_t i = 0; i < n; ++i) {
        int a = i >= bpp ? x[i - bpp] : 0;
        int b = up[i];
        int c = i >= bpp ? up[i - bpp] : 0;
        int pa = std::abs(b - c);
        int pb = std::abs(a - c);
        int pc = std::abs(a + b - 2 * c);
        // Picks the neighbour nearest to a + b - c, ties going to left, then up. For a 100, b 50,
        // c 60 the distances are 10, 40 and 30, so a is added.
        int predictor = (pa <= pb && pa <= pc) ? a : (pb <= pc ? b : c);
        x[i] = static_cast<uint8_t>(x[i] + predictor);
      }
      break;
    default:  // None, and unknown filter types, leave the row as it is
      break;
  }
}

void ReadPngImage(TBitmap& bitmap, std::istream& stream) {
  TImageStreamReader in(stream, SInvalidPng);
  uint8_t signature[8];
  in.Read(signature, 8);
  if (std::memcmp(signature, kSignature, 8) != 0) in.Fail();

  std::array<uint8_t, 768> paletteBuffer{};
  std::unique_ptr<TPngRowDecoder> rows;
  std::vector<uint8_t> piece;
  for (;;) {
    uint32_t length = in.BE32();
    uint32_t type = in.BE32();
    if (length > 0x7FFFFFFFu) in.Fail();
    // Once a row has been started, only image data may follow until it is complete.
    if (type != kIDAT && rows && rows->InsideRow()) in.Fail();

    if (type == kIHDR) {
      // A decoder exists once a header has been read, so rows also serves to refuse a second
      // header and, below, palette or image data ahead of it.
      if (rows || length != 13) in.Fail();
      uint8_t h[13];
      in.Read(h, 13);
      uint32_t width = BigEndian32(h);
      uint32_t height = BigEndian32(h + 4);
      uint8_t depth = h[8], colorType = h[9], interlace = h[12];
      if ((colorType != 2 && colorType != 3) || depth != 8 || interlace != 0)
        throw EInvalidGraphic(SUnsupportedPng);
      if (width == 0 || height == 0 || width > 0x7FFFFFFFu || height > 0x7FFFFFFFu ||
          static_cast<int64_t>(width) * height > kMaxImagePixels)
        in.Fail();
      bitmap.Palette = TPalette{};
      bitmap.SetFormat(colorType == 2 ? TPixelFormat::pf24bit : TPixelFormat::pf8bit,
                       static_cast<int>(width), static_cast<int>(height));
      rows = std::make_unique<TPngRowDecoder>(bitmap, colorType == 2);
    } else if (type == kPLTE) {
      if (!rows || length > 768) in.Fail();
      // A short palette fills the front of the buffer: 48 bytes set 16 colours, and entries no
      // chunk has filled stay zero.
      in.Read(paletteBuffer.data(), length);
      PaletteFromRgb(bitmap.Palette, paletteBuffer.data());
    } else if (type == kIDAT) {
      if (!rows) in.Fail();
      uint64_t left = length;
      // A chunk of 150000 bytes goes through as pieces of 65536, 65536 and 18928. Once the last
      // row is done the loop ends and the rest is skipped.
      while (left > 0 && !rows->AllRowsDecoded()) {
        // Each chunk is read and inflated a piece at a time, never held whole.
        size_t n = static_cast<size_t>(std::min<uint64_t>(left, kPngIdatSize));
        piece.resize(n);
        in.Read(piece.data(), n);
        left -= n;
        rows->Feed(piece.data(), n);
      }
      in.Skip(left);  // the end of the stream after the last row
    } else if (type == kIEND) {
      if (length != 0) in.Fail();
      // An image that ends before its header holds no picture: the bitmap is left empty, which
      // LoadImageFile reports as an invalid bitmap.
      if (!rows) bitmap.SetFormat(TPixelFormat::pf8bit, 0, 0);
      uint8_t crc[4];
      in.ReadSome(crc, 4);  // a file cut right after its end chunk still loads
      return;
    } else {
      in.Skip(length);
    }
    in.Skip(4);  // CRC
  }
}

void LoadPngFile(TBitmap& bitmap, const std::string& fileName) {
  std::ifstream file = OpenInputFile(fileName);
  ReadPngImage(bitmap, file);
}

void WritePngImage(const TBitmap& bitmap, std::ostream& stream) {
  TDeflateStream deflater;
  z_stream& z = deflater.Z;
  const bool indexed = bitmap.PixelFormat() == TPixelFormat::pf8bit;

  stream.write(reinterpret_cast<const char*>(kSignature), 8);
  uint8_t header[13];
  PutBigEndian32(header, static_cast<uint32_t>(bitmap.Width()));
  PutBigEndian32(header + 4, static_cast<uint32_t>(bitmap.Height()));
  header[8] = 8;
  header[9] = indexed ? 3 : 2;
  header[10] = header[11] = header[12] = 0;
  WriteChunk(stream, kIHDR, header, sizeof(header));
  if (indexed) {
    uint8_t palette[768];
    PaletteToRgb(bitmap.Palette, palette);
    WriteChunk(stream, kPLTE, palette, sizeof(palette));
  }

  std::vector<uint8_t> out(kPngIdatSize);
  z.next_out = out.data();
  z.avail_out = static_cast<uInt>(out.size());
  // Runs deflate over what it has been given; every full output buffer becomes one chunk.
  auto pump = [&](int flush) {
    for (;;) {
      int result = deflate(&z, flush);
      if (result < 0) throw Exception(SZlibError);
      if (z.avail_out == 0) {
        WriteChunk(stream, kIDAT, out.data(), out.size());
        z.next_out = out.data();
        z.avail_out = static_cast<uInt>(out.size());
      }
      // Without a flush the work is done when the input is used up, which lets the caller refill
      // its row buffer. With Z_FINISH it must go on until Z_STREAM_END, or output deflate still
      // holds would be lost.
      if (flush == Z_FINISH ? result == Z_STREAM_END : z.avail_in == 0) return;
    }
  };

  std::vector<uint8_t> row(bitmap.RowBytes() + 1);
  for (int y = 0; y < bitmap.Height(); ++y) {
    row[0] = 0;
    const uint8_t* src = bitmap.ScanLine(y);
    std::memcpy(row.data() + 1, src, row.size() - 1);
    if (!indexed) {
      for (size_t x = 1; x + 2 < row.size(); x += 3) std::swap(row[x], row[x + 2]);
    }
    z.next_in = row.data();
    z.avail_in = static_cast<uInt>(row.size());
    pump(Z_NO_FLUSH);
  }
  z.next_in = nullptr;
  z.avail_in = 0;
  pump(Z_FINISH);
  size_t rest = out.size() - z.avail_out;
  if (rest > 0) WriteChunk(stream, kIDAT, out.data(), rest);
  WriteChunk(stream, kIEND, nullptr, 0);
}

// The picture is encoded in memory first, so an error in encoding comes before the file is
// touched.
void TCirrelPng::SaveToFile(const std::string& fileName) const {
  std::ostringstream data;
  SaveToStream(data);
  WriteStringToFile(fileName, data.str());
}
