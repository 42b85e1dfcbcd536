#include "media/CirrelXyz.h"

#include <cstring>
#include <fstream>
#include <ostream>
#include <sstream>
#include <vector>

#include "media/FileUtils.h"
#include "media/ImageStream.h"
#include "media/ZlibStream.h"

const char* const SInvalidXyz = "Image XYZ non valide";

namespace {

constexpr size_t kPaletteBytes = 768;

}  // namespace

void ReadXyzImage(TBitmap& bitmap, std::istream& stream) {
  TImageStreamReader in(stream, SInvalidXyz);
  char magic[4];
  in.Read(magic, 4);
  if (std::memcmp(magic, "XYZ1", 4) != 0) in.Fail();
  int width = in.LE16();
  int height = in.LE16();
  if (static_cast<int64_t>(width) * height > kMaxImagePixels) in.Fail();

  TInflateStream inflater;
  z_stream& z = inflater.Z;
  std::vector<uint8_t> out(kPaletteBytes + static_cast<size_t>(width) * height, 0);
  z.next_out = out.data();
  z.avail_out = static_cast<uInt>(out.size());
  // The rest of the stream is the compressed data. It is inflated a piece at a time; inflating
  // stops when the output is full or the stream ends, and data cut short leaves zeros behind.
  std::vector<uint8_t> piece(65536);
  for (;;) {
    size_t got = in.ReadSome(piece.data(), piece.size());
    if (got == 0) break;
    z.next_in = piece.data();
    z.avail_in = static_cast<uInt>(got);
    int result = inflate(&z, Z_NO_FLUSH);
    if (result < 0 && result != Z_BUF_ERROR) throw Exception(SZlibError);
    if (result != Z_OK || z.avail_out == 0) break;
  }

  bitmap.SetFormat(TPixelFormat::pf8bit, width, height);
  PaletteFromRgb(bitmap.Palette, out.data());
  for (int y = 0; y < height && width > 0; ++y)
    std::memcpy(bitmap.ScanLine(y), out.data() + kPaletteBytes + static_cast<size_t>(y) * width,
                static_cast<size_t>(width));
}

void LoadXyzFile(TBitmap& bitmap, const std::string& fileName) {
  std::ifstream file = OpenInputFile(fileName);
  ReadXyzImage(bitmap, file);
}

void WriteXyzImage(const TBitmap& bitmap, std::ostream& stream) {
  if (bitmap.PixelFormat() != TPixelFormat::pf8bit || bitmap.Width() > 0xFFFF ||
      bitmap.Height() > 0xFFFF)
    throw EInvalidGraphic(SInvalidImageFormat);
  const int width = bitmap.Width(), height = bitmap.Height();
  std::vector<uint8_t> data(kPaletteBytes + static_cast<size_t>(width) * height);
  PaletteToRgb(bitmap.Palette, data.data());
  for (int y = 0; y < height; ++y)
    std::memcpy(data.data() + kPaletteBytes + static_cast<size_t>(y) * width, bitmap.ScanLine(y),
                static_cast<size_t>(width));

  TDeflateStream deflater;
  z_stream& z = deflater.Z;
  std::vector<uint8_t> out(data.size() * 2);
  z.next_in = data.data();
  z.avail_in = static_cast<uInt>(data.size());
  z.next_out = out.data();
  z.avail_out = static_cast<uInt>(out.size());
  if (deflate(&z, Z_FINISH) < 0) throw Exception(SZlibError);
  out.resize(out.size() - z.avail_out);

  uint8_t header[8] = {'X',
                       'Y',
                       'Z',
                       '1',
                       static_cast<uint8_t>(width),
                       static_cast<uint8_t>(width >> 8),
                       static_cast<uint8_t>(height),
                       static_cast<uint8_t>(height >> 8)};
  stream.write(reinterpret_cast<const char*>(header), sizeof(header));
  stream.write(reinterpret_cast<const char*>(out.data()), static_cast<std::streamsize>(out.size()));
}

void TCirrelXyz::SaveToFile(const std::string& fileName) const {
  std::ostringstream data;
  SaveToStream(data);
  WriteStringToFile(fileName, data.str());
}
