#pragma once
// Shared checks of the picture fuzz targets: a reader may refuse its input with the graphics or
// zlib error; whatever it decodes must be a whole bitmap that a sheet takes and the board draws,
// and an indexed picture must come back unchanged through the PNG and XYZ1 writers.
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "../../tests/media/MediaTestUtils.h"
#include "media/CirrelBoard.h"
#include "media/CirrelPng.h"
#include "media/CirrelXyz.h"

namespace image_fuzz {

inline void CheckDecoded(const TBitmap& bitmap) {
  if (bitmap.Width() < 0 || bitmap.Height() < 0 ||
      static_cast<int64_t>(bitmap.Width()) * bitmap.Height() > kMaxImagePixels)
    std::abort();
  if (bitmap.PixelFormat() != TPixelFormat::pf8bit || bitmap.Empty()) return;
  TCirrelSheet sheet;
  sheet.AutoSize = true;
  sheet.LoadFromBitmap(bitmap, Point(0, 0));
  sheet.Transparent = true;
  TCirrelBoard board(64, 48);
  board.Draw(-3, -3, sheet, sheet.GetBoundsRect());
  board.RotateDraw(32, 24, sheet, sheet.GetBoundsRect(), sheet.Width() / 2.0, sheet.Height() / 2.0,
                   37, 0.7);
  if (static_cast<int64_t>(bitmap.Width()) * bitmap.Height() > 1 << 16) return;
  // The XYZ format holds sides up to 65535 and its writer rightly refuses larger ones.
  const bool fitsXyz = bitmap.Width() <= 65535 && bitmap.Height() <= 65535;
  for (int kind = 0; kind < (fitsXyz ? 2 : 1); ++kind) {
    std::ostringstream out;
    if (kind == 0)
      WritePngImage(bitmap, out);
    else
      WriteXyzImage(bitmap, out);
    std::istringstream in(out.str());
    TBitmap again;
    if (kind == 0)
      ReadPngImage(again, in);
    else
      ReadXyzImage(again, in);
    if (!media_test::PictureDifference(again, bitmap).empty()) std::abort();
  }
}

template <class Reader>
int Run(const uint8_t* data, size_t size, Reader read) {
  std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
  TBitmap bitmap;
  try {
    read(bitmap, in);
  } catch (const EInvalidGraphic&) {
    return 0;
  } catch (const Exception& e) {
    if (std::string(e.what()) != SZlibError) std::abort();
    return 0;
  }
  CheckDecoded(bitmap);
  return 0;
}

inline std::vector<uint8_t> Written(const TBitmap& bitmap, bool xyz) {
  std::ostringstream out;
  if (xyz)
    WriteXyzImage(bitmap, out);
  else
    WritePngImage(bitmap, out);
  std::string s = out.str();
  return std::vector<uint8_t>(s.begin(), s.end());
}

}  // namespace image_fuzz
