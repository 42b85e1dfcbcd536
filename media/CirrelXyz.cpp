/*
 * Converts between bitmaps and XYZ1 images by way of one flat buffer that holds the palette first
 * and the pixel rows after it. Reading checks the header, inflates the stream into that buffer
 * piece by piece, and only then fills the bitmap. Writing runs the other way: a picture that is
 * not 8-bit first becomes an indexed copy, then the buffer is deflated in a single call and
 * written behind an eight-byte header. Errors leave as exceptions.
 */
#include "media/CirrelXyz.h"

#include <cstring>
#include <fstream>
#include <map>
#include <ostream>
#include <sstream>
#include <vector>

#include "media/FileUtils.h"
#include "media/ImageStream.h"
#include "media/ZlibStream.h"

const char* const SInvalidXyz = "Image XYZ non valide";

namespace {

// 256 entries of three bytes. The pixel indices start at this offset in the flat buffer, both when
// reading and when writing.
constexpr size_t kPaletteBytes = 768;

// A 24-bit picture as an 8-bit indexed copy: with no more than 256 colours, each its own entry in
// the order they first appear, row by row, so the copy shows the picture exactly; with more, each
// pixel the nearest entry of a 6 x 7 x 6 colour cube.
TBitmap IndexedCopy(const TBitmap& picture) {
  const int width = picture.Width(), height = picture.Height();
  TBitmap copy;
  copy.SetFormat(TPixelFormat::pf8bit, width, height);
  // Packs a pixel as 0xRRGGBB, so pure red is 0xFF0000. It reads three bytes per pixel, so the
  // picture must be 24-bit.
  auto rgb = [&](int x, int y) {
    const uint8_t* p = picture.ScanLine(y) + 3 * x;  // blue, green, red
    return uint32_t{p[2]} << 16 | uint32_t{p[1]} << 8 | p[0];
  };
  std::map<uint32_t, uint8_t> own;
  // The index is the map's size before the insertion, and emplace leaves a colour already present
  // alone: colours A, B, A, C get 0, 1, 0, 2. Both loops stop once a 257th colour is in; its index
  // wraps to 0, but the map is not used after that.
  for (int y = 0; y < height && own.size() <= 256; ++y)
    for (int x = 0; x < width && own.size() <= 256; ++x)
      own.emplace(rgb(x, y), static_cast<uint8_t>(own.size()));
  if (own.size() <= 256) {
    for (const auto& [c, i] : own)
      copy.Palette[i] = TPaletteEntry{static_cast<uint8_t>(c >> 16), static_cast<uint8_t>(c >> 8),
                                      static_cast<uint8_t>(c)};
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) copy.ScanLine(y)[x] = own.at(rgb(x, y));
    return copy;
  }
  constexpr int kReds = 6, kGreens = 7, kBlues = 6;
  // Level and nearest are inverses up to rounding. For green's 7 steps, a value of 128 gives (128
  // * 6 + 127) / 255 = step 3, which is shown as 3 * 255 / 6 = 127.
  auto level = [](int steps, int i) { return static_cast<uint8_t>(i * 255 / (steps - 1)); };
  auto nearest = [](int steps, uint8_t v) { return (v * (steps - 1) + 127) / 255; };
  for (int r = 0; r < kReds; ++r)
    for (int g = 0; g < kGreens; ++g)
      for (int b = 0; b < kBlues; ++b)
        copy.Palette[static_cast<size_t>((r * kGreens + g) * kBlues + b)] =
            TPaletteEntry{level(kReds, r), level(kGreens, g), level(kBlues, b)};
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const uint8_t* p = picture.ScanLine(y) + 3 * x;
      // Must number the cube exactly as the palette loop above does. White is (5 * 7 + 6) * 6 + 5
      // = 251, the last of the 252 entries.
      copy.ScanLine(y)[x] =
          static_cast<uint8_t>((nearest(kReds, p[2]) * kGreens + nearest(kGreens, p[1])) * kBlues +
                               nearest(kBlues, p[0]));
    }
  return copy;
}

}  // namespace

void ReadXyzImage(TBitmap& bitmap, std::istream& stream) {
  TImageStreamReader in(stream, SInvalidXyz);
  char magic[4];
  in.Read(magic, 4);
  if (std::memcmp(magic, "XYZ1", 4) != 0) in.Fail();
  int width = in.LE16();
  int height = in.LE16();
  // The product is taken in 64 bits, because 65535 * 65535 does not fit an int. The check comes
  // before the buffer is allocated from these sizes.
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
    // The output position carries over from call to call, while each call uses up its piece unless
    // the output fills or the stream ends. That is why the piece buffer can be refilled on the
    // next round.
    int result = inflate(&z, Z_NO_FLUSH);
    // Z_BUF_ERROR only means that no progress was possible, so it ends the loop below instead of
    // raising.
    if (result < 0 && result != Z_BUF_ERROR) throw Exception(SZlibError);
    if (result != Z_OK || z.avail_out == 0) break;
  }

  // The bitmap is first touched here, so a bad header or corrupt data leaves its old picture in
  // place.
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

void WriteXyzImage(const TBitmap& picture, std::ostream& stream) {
  if (picture.Width() > 0xFFFF || picture.Height() > 0xFFFF)
    throw EInvalidGraphic(SInvalidImageFormat);
  // The file holds indices: a picture of another format is written from an indexed copy.
  TBitmap converted;
  if (picture.PixelFormat() != TPixelFormat::pf8bit) converted = IndexedCopy(picture);
  const TBitmap& bitmap = picture.PixelFormat() == TPixelFormat::pf8bit ? picture : converted;
  const int width = bitmap.Width(), height = bitmap.Height();
  std::vector<uint8_t> data(kPaletteBytes + static_cast<size_t>(width) * height);
  PaletteToRgb(bitmap.Palette, data.data());
  for (int y = 0; y < height; ++y)
    std::memcpy(data.data() + kPaletteBytes + static_cast<size_t>(y) * width, bitmap.ScanLine(y),
                static_cast<size_t>(width));

  TDeflateStream deflater;
  z_stream& z = deflater.Z;
  // The single Z_FINISH call needs room for the whole result. Data that does not compress grows
  // only slightly, and the palette alone makes this buffer at least 1536 bytes.
  std::vector<uint8_t> out(data.size() * 2);
  z.next_in = data.data();
  z.avail_in = static_cast<uInt>(data.size());
  z.next_out = out.data();
  z.avail_out = static_cast<uInt>(out.size());
  if (deflate(&z, Z_FINISH) < 0) throw Exception(SZlibError);
  out.resize(out.size() - z.avail_out);

  // Sizes go low byte first: a width of 320 (0x0140) is stored as 0x40, 0x01.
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
  // Encoding into memory first means that a picture that cannot be encoded raises before the file
  // is written.
  std::ostringstream data;
  SaveToStream(data);
  WriteStringToFile(fileName, data.str());
}
