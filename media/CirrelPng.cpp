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

constexpr uint32_t ChunkType(const char (&Name)[5]) {
  return (static_cast<uint32_t>(static_cast<uint8_t>(Name[0])) << 24) |
         (static_cast<uint32_t>(static_cast<uint8_t>(Name[1])) << 16) |
         (static_cast<uint32_t>(static_cast<uint8_t>(Name[2])) << 8) |
         static_cast<uint32_t>(static_cast<uint8_t>(Name[3]));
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
  TPngRowDecoder(TBitmap& Bitmap, bool Truecolor)
      : Bitmap_(Bitmap),
        Truecolor_(Truecolor),
        BytesPerPixel_(Truecolor ? 3 : 1),
        RowLength_(Bitmap.RowBytes() + 1),
        Current_(RowLength_, 0),
        Prior_(RowLength_, 0) {}

  bool AllRowsDecoded() const { return NextRow_ >= Bitmap_.Height(); }
  // A row has been started but not finished: the image data must go on in the next chunk.
  bool InsideRow() const { return Fill_ > 0; }

  // Inflates as many rows as this piece of image data gives.
  void Feed(const uint8_t* Data, size_t Size) {
    z_stream& z = Inflate_.z;
    z.next_in = const_cast<Bytef*>(Data);
    z.avail_in = static_cast<uInt>(Size);
    while (!AllRowsDecoded()) {
      if (Fill_ == 0 && z.avail_in == 0) return;  // wait for more image data
      z.next_out = Current_.data() + Fill_;
      z.avail_out = static_cast<uInt>(RowLength_ - Fill_);
      int result = inflate(&z, Z_NO_FLUSH);
      Fill_ = RowLength_ - z.avail_out;
      if (result == Z_NEED_DICT || (result < 0 && result != Z_BUF_ERROR))
        throw EInvalidGraphic(SInvalidPng);
      if (Fill_ < RowLength_) {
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
    UnfilterPngRow(Current_.data(), Prior_.data(), BytesPerPixel_, RowLength_);
    uint8_t* dest = Bitmap_.ScanLine(NextRow_);
    std::memcpy(dest, Current_.data() + 1, RowLength_ - 1);
    std::swap(Current_, Prior_);
    if (Truecolor_) {
      // Red-green-blue in the file, blue-green-red in the bitmap.
      for (size_t x = 0; x + 2 < RowLength_ - 1; x += 3) std::swap(dest[x], dest[x + 2]);
    }
    Fill_ = 0;
    ++NextRow_;
  }

  TBitmap& Bitmap_;
  bool Truecolor_;
  int BytesPerPixel_;
  size_t RowLength_;
  std::vector<uint8_t> Current_;
  std::vector<uint8_t> Prior_;
  TInflateStream Inflate_;
  size_t Fill_ = 0;
  int NextRow_ = 0;
};

void WriteChunk(std::ostream& Stream, uint32_t Type, const uint8_t* Data, size_t Size) {
  uint8_t head[8];
  PutBigEndian32(head, static_cast<uint32_t>(Size));
  PutBigEndian32(head + 4, Type);
  uLong crc = crc32(0L, head + 4, 4);
  if (Size > 0) crc = crc32(crc, Data, static_cast<uInt>(Size));
  uint8_t tail[4];
  PutBigEndian32(tail, static_cast<uint32_t>(crc));
  Stream.write(reinterpret_cast<const char*>(head), 8);
  if (Size > 0)
    Stream.write(reinterpret_cast<const char*>(Data), static_cast<std::streamsize>(Size));
  Stream.write(reinterpret_cast<const char*>(tail), 4);
}

}  // namespace

void UnfilterPngRow(uint8_t* Row, const uint8_t* PriorRow, int BytesPerPixel, size_t Length) {
  if (Length < 1) return;
  uint8_t* x = Row + 1;
  const uint8_t* up = PriorRow + 1;
  const size_t n = Length - 1;
  const size_t bpp = static_cast<size_t>(BytesPerPixel);
  switch (Row[0]) {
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
        int predictor = (pa <= pb && pa <= pc) ? a : (pb <= pc ? b : c);
        x[i] = static_cast<uint8_t>(x[i] + predictor);
      }
      break;
    default:  // None, and unknown filter types, leave the row as it is
      break;
  }
}

void ReadPngImage(TBitmap& Bitmap, std::istream& Stream) {
  TImageStreamReader in(Stream, SInvalidPng);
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
      Bitmap.Palette = TPalette{};
      Bitmap.SetFormat(colorType == 2 ? TPixelFormat::pf24bit : TPixelFormat::pf8bit,
                       static_cast<int>(width), static_cast<int>(height));
      rows = std::make_unique<TPngRowDecoder>(Bitmap, colorType == 2);
    } else if (type == kPLTE) {
      if (!rows || length > 768) in.Fail();
      in.Read(paletteBuffer.data(), length);
      PaletteFromRgb(Bitmap.Palette, paletteBuffer.data());
    } else if (type == kIDAT) {
      if (!rows) in.Fail();
      uint64_t left = length;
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
      if (!rows) Bitmap.SetFormat(TPixelFormat::pf8bit, 0, 0);
      uint8_t crc[4];
      in.ReadSome(crc, 4);  // a file cut right after its end chunk still loads
      return;
    } else {
      in.Skip(length);
    }
    in.Skip(4);  // CRC
  }
}

void LoadPngFile(TBitmap& Bitmap, const std::string& FileName) {
  std::ifstream file = OpenInputFile(FileName);
  ReadPngImage(Bitmap, file);
}

void WritePngImage(const TBitmap& Bitmap, std::ostream& Stream) {
  TDeflateStream deflater;
  z_stream& z = deflater.z;
  const bool indexed = Bitmap.PixelFormat() == TPixelFormat::pf8bit;

  Stream.write(reinterpret_cast<const char*>(kSignature), 8);
  uint8_t header[13];
  PutBigEndian32(header, static_cast<uint32_t>(Bitmap.Width()));
  PutBigEndian32(header + 4, static_cast<uint32_t>(Bitmap.Height()));
  header[8] = 8;
  header[9] = indexed ? 3 : 2;
  header[10] = header[11] = header[12] = 0;
  WriteChunk(Stream, kIHDR, header, sizeof(header));
  if (indexed) {
    uint8_t palette[768];
    PaletteToRgb(Bitmap.Palette, palette);
    WriteChunk(Stream, kPLTE, palette, sizeof(palette));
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
        WriteChunk(Stream, kIDAT, out.data(), out.size());
        z.next_out = out.data();
        z.avail_out = static_cast<uInt>(out.size());
      }
      if (flush == Z_FINISH ? result == Z_STREAM_END : z.avail_in == 0) return;
    }
  };

  std::vector<uint8_t> row(Bitmap.RowBytes() + 1);
  for (int y = 0; y < Bitmap.Height(); ++y) {
    row[0] = 0;
    const uint8_t* src = Bitmap.ScanLine(y);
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
  if (rest > 0) WriteChunk(Stream, kIDAT, out.data(), rest);
  WriteChunk(Stream, kIEND, nullptr, 0);
}

void TCirrelPng::SaveToFile(const std::string& FileName) const {
  std::ostringstream data;
  SaveToStream(data);
  WriteStringToFile(FileName, data.str());
}
