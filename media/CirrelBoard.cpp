#include "media/CirrelBoard.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <sstream>

#include "media/CirrelPng.h"
#include "media/FileUtils.h"

namespace {

// ---------------------------------------------------------------------------------------------
// The pixel rule, in four variants chosen once a blit.

enum class TBlitMode { Opaque, Keyed, Blend, KeyedBlend };

// The three channels of an RGB565 colour in 16-bit lanes of one word (blue at 0, green at 16,
// red at 32), so one multiplication weighs all three without carries between them.
inline uint64_t Spread(uint16_t c) {
  return (c & 0x1Fu) | (static_cast<uint64_t>(c & 0x7E0u) << 11) |
         (static_cast<uint64_t>(c & 0xF800u) << 21);
}

inline uint16_t Pack(uint64_t v) {
  return static_cast<uint16_t>((v & 0x1Fu) | ((v >> 11) & 0x7E0u) | ((v >> 21) & 0xF800u));
}

constexpr uint64_t kLaneMask = 0x0000001F003F001Full;

struct TPixelRule {
  const uint16_t* Colors;
  uint64_t SourceWeight;  // Opacity + 1
  uint64_t BoardWeight;   // 256 - Opacity

  template <TBlitMode M>
  inline void Put(uint16_t& d, uint8_t s) const {
    if constexpr (M == TBlitMode::Keyed || M == TBlitMode::KeyedBlend) {
      if (s == 0) return;
    }
    if constexpr (M == TBlitMode::Opaque || M == TBlitMode::Keyed) {
      d = Colors[s];
    } else {
      uint64_t mixed = Spread(Colors[s]) * SourceWeight + Spread(d) * BoardWeight;
      d = Pack((mixed >> 8) & kLaneMask);
    }
  }
};

// A run of Count pixels whose source indices lie side by side. The opaque copy is the plain
// table lookup; the other modes look the colours up into a small buffer first and then mix and
// select eight pixels at a time in 16-bit lanes (the weighted sums stay below 31 x 257 and
// 63 x 257, so no lane overflows).
using TLanes = uint16_t __attribute__((vector_size(16)));
using TIndexLanes = uint8_t __attribute__((vector_size(8)));

template <TBlitMode M>
void ComposeRun(uint16_t* dest, const uint8_t* src, int count, const TPixelRule& rule) {
  if constexpr (M == TBlitMode::Opaque) {
    for (int i = 0; i < count; ++i) dest[i] = rule.Colors[src[i]];
  } else {
    constexpr bool kKeyed = M == TBlitMode::Keyed || M == TBlitMode::KeyedBlend;
    constexpr bool kBlend = M == TBlitMode::Blend || M == TBlitMode::KeyedBlend;
    const uint16_t ws = static_cast<uint16_t>(rule.SourceWeight);
    const uint16_t wd = static_cast<uint16_t>(rule.BoardWeight);
    constexpr int kChunk = 256;
    uint16_t colours[kChunk];
    for (int start = 0; start < count; start += kChunk) {
      const int n = std::min(kChunk, count - start);
      const uint8_t* chunkSrc = src + start;
      uint16_t* chunkDest = dest + start;
      for (int i = 0; i < n; ++i) colours[i] = rule.Colors[chunkSrc[i]];
      int i = 0;
      for (; i + 8 <= n; i += 8) {
        TLanes c, d;
        std::memcpy(&c, colours + i, sizeof(c));
        std::memcpy(&d, chunkDest + i, sizeof(d));
        if constexpr (kBlend) {
          TLanes r = ((c >> 11) * ws + (d >> 11) * wd) >> 8;
          TLanes g = (((c >> 5) & 63) * ws + ((d >> 5) & 63) * wd) >> 8;
          TLanes b = ((c & 31) * ws + (d & 31) * wd) >> 8;
          c = (r << 11) | (g << 5) | b;
        }
        if constexpr (kKeyed) {
          TIndexLanes indices;
          std::memcpy(&indices, chunkSrc + i, sizeof(indices));
          TLanes keep = reinterpret_cast<TLanes>(__builtin_convertvector(indices, TLanes) == 0);
          c = (c & ~keep) | (d & keep);
        }
        std::memcpy(chunkDest + i, &c, sizeof(c));
      }
      for (; i < n; ++i) rule.Put<M>(chunkDest[i], chunkSrc[i]);
    }
  }
}

// Calls Body with the pixel rule and the blit mode of the sheet as a template argument; calls
// nothing when the sheet is wholly see-through.
template <class F>
void WithPixelRule(const TCirrelSheet& sheet, F&& body) {
  if (sheet.Opacity <= 0) return;
  TPixelRule rule{sheet.Colors.data(), static_cast<uint64_t>(sheet.Opacity) + 1,
                  256 - static_cast<uint64_t>(std::min(sheet.Opacity, 256))};
  if (sheet.Opacity >= 255) {
    if (sheet.Transparent)
      body(rule, std::integral_constant<TBlitMode, TBlitMode::Keyed>{});
    else
      body(rule, std::integral_constant<TBlitMode, TBlitMode::Opaque>{});
  } else {
    if (sheet.Transparent)
      body(rule, std::integral_constant<TBlitMode, TBlitMode::KeyedBlend>{});
    else
      body(rule, std::integral_constant<TBlitMode, TBlitMode::Blend>{});
  }
}

// Sizes and positions are taken in 64 bits and held to the int range, so that no rectangle,
// however far out, overflows.
int ToInt(int64_t v) {
  return static_cast<int>(std::clamp<int64_t>(v, INT_MIN, INT_MAX));
}
int SpanOf(int from, int to) {
  return ToInt(static_cast<int64_t>(to) - from);
}

// A real coordinate to a whole one, held well inside 64 bits; false for NaN.
constexpr double kFar = 1e12;
bool Truncate(double v, int64_t& out) {
  if (std::isnan(v)) return false;
  out = static_cast<int64_t>(std::clamp(v, -kFar, kFar));
  return true;
}
bool RoundEven(double v, int& out) {
  if (std::isnan(v)) return false;
  out = ToInt(static_cast<int64_t>(std::nearbyint(std::clamp(v, -kFar, kFar))));
  return true;
}

// The columns c of [0, Count) whose mapped value Map(c) lies in [0, Limit); Map is
// non-decreasing, so they form one run.
template <class T>
void ValidRun(const std::vector<T>& map, int64_t limit, size_t& first, size_t& last) {
  first = 0;
  last = map.size();
  while (first < last && map[first] < 0) ++first;
  while (last > first && map[last - 1] >= limit) --last;
}

int64_t FloorDiv(int64_t a, int64_t b) {
  int64_t q = a / b;
  return (a % b != 0 && ((a < 0) != (b < 0))) ? q - 1 : q;
}
int64_t CeilDiv(int64_t a, int64_t b) {
  int64_t q = a / b;
  return (a % b != 0 && ((a < 0) == (b < 0))) ? q + 1 : q;
}

// The steps k in [0, Count) with Lo <= Start + k x Step < Hi, as [First, Last).
void StepsInside(int64_t start, int64_t step, int64_t lo, int64_t hi, int64_t count, int64_t& first,
                 int64_t& last) {
  int64_t a, b;  // the bounds of k, both included
  if (step == 0) {
    a = 0;
    b = (start >= lo && start < hi) ? count - 1 : -1;
  } else if (step > 0) {
    a = CeilDiv(lo - start, step);
    b = FloorDiv(hi - 1 - start, step);
  } else {
    a = CeilDiv(hi - 1 - start, step);
    b = FloorDiv(lo - start, step);
  }
  first = std::max<int64_t>(a, 0);
  last = std::min<int64_t>(b + 1, count);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Size and plain pixels

void TCirrelBoard::SetWidth(int width) {
  SetSize(width, PixelHeight);
}
void TCirrelBoard::SetHeight(int height) {
  SetSize(PixelWidth, height);
}

void TCirrelBoard::SetSize(int width, int height) {
  width = std::max(width, 0);
  height = std::max(height, 0);
  if (width != PixelWidth || height != PixelHeight) {
    Bits.assign(static_cast<size_t>(width) * static_cast<size_t>(height), 0);
    PixelWidth = width;
    PixelHeight = height;
  }
  Clear();
}

void TCirrelBoard::Clear() {
  std::fill(Bits.begin(), Bits.end(), 0);
}

void TCirrelBoard::FillRect(const TRect& area, uint32_t color) {
  int channel[3] = {static_cast<int>(color & 0xFF), static_cast<int>((color >> 8) & 0xFF),
                    static_cast<int>((color >> 16) & 0xFF)};
  for (int& c : channel) {
    if (Brightness < 100)
      c = c * Brightness / 100;
    else if (Brightness > 100)
      c = c + (Brightness - 100) * (255 - c) / 100;
    c = std::clamp(c, 0, 255);
  }
  const uint16_t pixel = static_cast<uint16_t>(((channel[0] >> 3) << 11) |
                                               ((channel[1] >> 2) << 5) | (channel[2] >> 3));
  int x = area.Left, w = SpanOf(area.Left, area.Right);
  int y = area.Top, h = SpanOf(area.Top, area.Bottom);
  ClipSpan(x, w, PixelWidth);
  ClipSpan(y, h, PixelHeight);
  if (w <= 0 || h <= 0) return;
  for (int row = y; row < y + h; ++row) std::fill_n(ScanLine(row) + x, w, pixel);
}

void TCirrelBoard::DrawBoard(int x, int y, const TCirrelBoard& source, const TRect& srcRect) {
  int sx = srcRect.Left, sy = srcRect.Top;
  int w = SpanOf(srcRect.Left, srcRect.Right), h = SpanOf(srcRect.Top, srcRect.Bottom);
  if (!ClipBlitRect(x, y, sx, sy, w, h, source.PixelWidth, source.PixelHeight, PixelWidth,
                    PixelHeight))
    return;
  for (int row = 0; row < h; ++row)
    std::memmove(ScanLine(y + row) + x, source.ScanLine(sy + row) + sx,
                 static_cast<size_t>(w) * sizeof(uint16_t));
}

void TCirrelBoard::Prepare(TCirrelSheet& sheet) const {
  if (sheet.Brightness != Brightness) {
    sheet.Brightness = Brightness;
    sheet.UpdateColors();
  }
}

// ---------------------------------------------------------------------------------------------
// Blitters

void TCirrelBoard::Draw(int x, int y, TCirrelSheet& sheet, const TRect& srcRect) {
  Prepare(sheet);
  int sx = srcRect.Left, sy = srcRect.Top;
  int w = SpanOf(srcRect.Left, srcRect.Right), h = SpanOf(srcRect.Top, srcRect.Bottom);
  if (!ClipBlitRect(x, y, sx, sy, w, h, sheet.Width(), sheet.Height(), PixelWidth, PixelHeight))
    return;
  WithPixelRule(sheet, [&](const TPixelRule& rule, auto mode) {
    constexpr TBlitMode m = decltype(mode)::value;
    for (int row = 0; row < h; ++row) {
      const uint8_t* src = sheet.ScanLine(sy + row) + sx;
      uint16_t* dest = ScanLine(y + row) + x;
      ComposeRun<m>(dest, src, w, rule);
    }
  });
}

void TCirrelBoard::StretchDraw(const TRect& destRect, TCirrelSheet& sheet, const TRect& srcRect) {
  const int dw = SpanOf(destRect.Left, destRect.Right), dh = SpanOf(destRect.Top, destRect.Bottom);
  const int sw = SpanOf(srcRect.Left, srcRect.Right), sh = SpanOf(srcRect.Top, srcRect.Bottom);
  if (dw == sw && dh == sh) {
    Draw(destRect.Left, destRect.Top, sheet, srcRect);
    return;
  }
  Prepare(sheet);
  if (dw <= 0 || dh <= 0 || sw <= 0 || sh <= 0) return;
  int csx = srcRect.Left, csy = srcRect.Top, csw = sw, csh = sh;
  int cdx = destRect.Left, cdy = destRect.Top, cdw = dw, cdh = dh;
  if (!ClipScaledBlitRect(csx, csy, csw, csh, sheet.Width(), sheet.Height(), cdx, cdy, cdw, cdh,
                          PixelWidth, PixelHeight))
    return;
  // Source column and row of every destination column and row of the clipped area, from the
  // whole rectangles so that clipping never shifts the picture. Columns that still fall outside
  // the sheet (a source rectangle partly off the sheet) are not drawn.
  std::vector<int64_t> columns(static_cast<size_t>(cdw)), rows(static_cast<size_t>(cdh));
  for (int i = 0; i < cdw; ++i)
    columns[static_cast<size_t>(i)] =
        (static_cast<int64_t>(i) + cdx - destRect.Left) * sw / dw + srcRect.Left;
  for (int j = 0; j < cdh; ++j)
    rows[static_cast<size_t>(j)] =
        (static_cast<int64_t>(j) + cdy - destRect.Top) * sh / dh + srcRect.Top;
  size_t i0, i1, j0, j1;
  ValidRun(columns, sheet.Width(), i0, i1);
  ValidRun(rows, sheet.Height(), j0, j1);
  WithPixelRule(sheet, [&](const TPixelRule& rule, auto mode) {
    constexpr TBlitMode m = decltype(mode)::value;
    std::vector<uint8_t> indices(i1 > i0 ? i1 - i0 : 0);
    for (size_t j = j0; j < j1; ++j) {
      const uint8_t* src = sheet.ScanLine(static_cast<int>(rows[j]));
      uint16_t* dest = ScanLine(cdy + static_cast<int>(j)) + cdx;
      // Rows that map to the same source row are composed from the same indices.
      if (j == j0 || rows[j] != rows[j - 1])
        for (size_t i = i0; i < i1; ++i) indices[i - i0] = src[columns[i]];
      ComposeRun<m>(dest + i0, indices.data(), static_cast<int>(indices.size()), rule);
    }
  });
}

void TCirrelBoard::ZoomDraw(double x, double y, TCirrelSheet& sheet, const TRect& srcRect,
                            double originX, double originY, double zoom) {
  if (zoom == 1) {
    int left, top;
    if (!RoundEven(x - originX, left) || !RoundEven(y - originY, top)) return;
    Draw(left, top, sheet, srcRect);
    return;
  }
  TRect dest;
  if (!RoundEven(x - zoom * originX, dest.Left) || !RoundEven(y - zoom * originY, dest.Top) ||
      !RoundEven(x + zoom * originX, dest.Right) || !RoundEven(y + zoom * originY, dest.Bottom))
    return;
  StretchDraw(dest, sheet, srcRect);
}

void TCirrelBoard::RotateDraw(double x, double y, TCirrelSheet& sheet, const TRect& srcRect,
                              double originX, double originY, uint8_t angle, double zoom) {
  Prepare(sheet);
  if (!(zoom > 0) || !std::isfinite(zoom)) return;
  const double sn = TableSin(angle), cs = TableCos(angle);
  const double w = SpanOf(srcRect.Left, srcRect.Right), h = SpanOf(srcRect.Top, srcRect.Bottom);
  const double ox = originX, oy = originY;

  // The four corners of the turned rectangle, truncated toward zero.
  int64_t x0, y0, x1, y1, xb, yb, x2, y2;
  if (!Truncate(x - zoom * (ox * cs - oy * sn), x0) ||
      !Truncate(y - zoom * (ox * sn + oy * cs), y0))
    return;
  if (!Truncate(zoom * w * cs + x0, x1) || !Truncate(zoom * w * sn + y0, y1) ||
      !Truncate(x0 - zoom * h * sn, xb) || !Truncate(zoom * h * cs + y0, yb) ||
      !Truncate(zoom * w * cs + xb, x2) || !Truncate(zoom * w * sn + yb, y2))
    return;
  const int64_t minX = std::max<int64_t>(0, std::min({x0, x1, xb, x2}));
  const int64_t minY = std::max<int64_t>(0, std::min({y0, y1, yb, y2}));
  const int64_t maxX = std::min<int64_t>(PixelWidth, std::max({x0, x1, xb, x2}));
  const int64_t maxY = std::min<int64_t>(PixelHeight, std::max({y0, y1, yb, y2}));
  if (maxY - 1 < minY || maxX <= minX) return;

  // Only pixels inside both the source rectangle and the sheet are read.
  const int64_t left = std::max(srcRect.Left, 0), right = std::min(srcRect.Right, sheet.Width());
  const int64_t top = std::max(srcRect.Top, 0), bottom = std::min(srcRect.Bottom, sheet.Height());
  if (left >= right || top >= bottom) return;

  // Steps along a board row in 16.16 fixed point, in 64 bits so that a tiny zoom cannot overflow.
  int64_t du, dv;
  constexpr double kStepLimit = 1099511627776.0;  // 2^40
  Truncate(std::clamp(cs * 65536 / zoom, -kStepLimit, kStepLimit), du);
  Truncate(std::clamp(-sn * 65536 / zoom, -kStepLimit, kStepLimit), dv);
  const int64_t count = maxX - minX;
  std::vector<uint8_t> indices(static_cast<size_t>(count));
  WithPixelRule(sheet, [&](const TPixelRule& rule, auto mode) {
    constexpr TBlitMode m = decltype(mode)::value;
    for (int64_t row = minY; row < maxY; ++row) {
      int64_t u, v;
      const double rx = static_cast<double>(minX) - x, ry = static_cast<double>(row) - y;
      if (!Truncate(((rx * cs + ry * sn) / zoom + ox + srcRect.Left) * 65536, u) ||
          !Truncate(((-rx * sn + ry * cs) / zoom + oy + srcRect.Top) * 65536, v))
        continue;
      // The pixels of this row whose source lies inside: u and v move in straight lines, so
      // they form one run, found without testing each pixel.
      int64_t firstU, lastU, firstV, lastV;
      StepsInside(u, du, left << 16, right << 16, count, firstU, lastU);
      StepsInside(v, dv, top << 16, bottom << 16, count, firstV, lastV);
      const int64_t first = std::max(firstU, firstV), last = std::min(lastU, lastV);
      if (first >= last) continue;
      u += first * du;
      v += first * dv;
      // Plain pointers: a store through the byte buffer could otherwise alias the sheet's own
      // fields and make every pixel read them again.
      const uint8_t* pixels = sheet.Pixels();
      const int64_t pitch = sheet.Width();
      uint8_t* out = indices.data();
      for (int64_t k = first; k < last; ++k, u += du, v += dv)
        *out++ = pixels[(v >> 16) * pitch + (u >> 16)];
      ComposeRun<m>(ScanLine(static_cast<int>(row)) + minX + first, indices.data(),
                    static_cast<int>(last - first), rule);
    }
  });
}

void TCirrelBoard::WaveDraw(int x, int y, TCirrelSheet& sheet, const TRect& srcRect, double originX,
                            double originY, int amplitude, int period, uint8_t phase, double zoom) {
  Prepare(sheet);
  int64_t hx, hy, destW64, destH64;
  const int sw = SpanOf(srcRect.Left, srcRect.Right), sh = SpanOf(srcRect.Top, srcRect.Bottom);
  if (!Truncate(originX * zoom, hx) || !Truncate(originY * zoom, hy) ||
      !Truncate(zoom * sw, destW64) || !Truncate(zoom * sh, destH64))
    return;
  const int64_t left = x - hx, top = y - hy, right = x + hx, bottom = y + hy;
  if (left >= right || top >= bottom || sw <= 0 || sh <= 0) return;

  int csy = srcRect.Top, csh = sh;
  int cdy = ToInt(top), cdh = ToInt(destH64);
  if (!ClipScaledBlitRectY(csy, csh, sheet.Height(), cdy, cdh, PixelHeight)) return;
  if (csh <= 0 || cdh <= 0 || period <= 0) return;

  // Source row of every destination row of the clipped area.
  std::vector<int64_t> rows(static_cast<size_t>(cdh));
  for (int j = 0; j < cdh; ++j)
    rows[static_cast<size_t>(j)] = std::min<int64_t>(
        csh - 1, static_cast<int64_t>(sh) * (j + cdy - top) / (bottom - top) + srcRect.Top - csy);
  // Source columns: min(sw - 1, sw * i div span), stepped without a division per pixel.
  const int64_t span = right - left;
  const int64_t step = sw / span, stepRest = sw % span;
  const int64_t sheetW = sheet.Width(), sheetH = sheet.Height();

  std::vector<uint8_t> indices(static_cast<size_t>(PixelWidth));
  WithPixelRule(sheet, [&](const TPixelRule& rule, auto mode) {
    constexpr TBlitMode m = decltype(mode)::value;
    for (int j = 0; j < cdh; ++j) {
      const int64_t sy = csy + rows[static_cast<size_t>(j)];
      if (sy < 0 || sy >= sheetH) continue;
      const int angle =
          static_cast<int>((phase + (static_cast<int64_t>(csh) * j * 256 / cdh) / period) & 255);
      int64_t shift;
      if (!Truncate(zoom * (amplitude * TableSin(static_cast<uint8_t>(angle))), shift)) continue;
      const int64_t x0 = left + shift;
      const int64_t first = std::max<int64_t>(0, -x0);
      const int64_t last = std::min<int64_t>(destW64, PixelWidth - x0);
      if (first >= last) continue;
      const uint8_t* src = sheet.ScanLine(static_cast<int>(sy));
      // sw x first could pass 64 bits only for absurd spans; 128-bit products settle it.
      int64_t column = static_cast<int64_t>(static_cast<__int128>(sw) * first / span);
      int64_t rest = static_cast<int64_t>(static_cast<__int128>(sw) * first % span);
      // The source columns never decrease, so those inside the sheet form one run.
      int64_t runStart = 0;
      size_t count = 0;
      for (int64_t i = first; i < last; ++i) {
        const int64_t sx = srcRect.Left + std::min<int64_t>(sw - 1, column);
        if (sx >= 0 && sx < sheetW) {
          if (count == 0) runStart = i;
          indices[count++] = src[sx];
        } else if (count > 0) {
          break;
        }
        column += step;
        rest += stepRest;
        if (rest >= span) {
          ++column;
          rest -= span;
        }
      }
      if (count > 0)
        ComposeRun<m>(ScanLine(cdy + j) + x0 + runStart, indices.data(), static_cast<int>(count),
                      rule);
    }
  });
}

// ---------------------------------------------------------------------------------------------
// Snapshots

TBitmap TCirrelBoard::ToBitmap() const {
  TBitmap bitmap;
  bitmap.SetFormat(TPixelFormat::pf24bit, PixelWidth, PixelHeight);
  for (int y = 0; y < PixelHeight; ++y) {
    const uint16_t* src = ScanLine(y);
    uint8_t* dest = bitmap.ScanLine(y);
    for (int x = 0; x < PixelWidth; ++x) {
      const unsigned r = (src[x] >> 11) & 31, g = (src[x] >> 5) & 63, b = src[x] & 31;
      dest[x * 3] = static_cast<uint8_t>((b << 3) | (b >> 2));
      dest[x * 3 + 1] = static_cast<uint8_t>((g << 2) | (g >> 4));
      dest[x * 3 + 2] = static_cast<uint8_t>((r << 3) | (r >> 2));
    }
  }
  return bitmap;
}

void TCirrelBoard::SaveToPngFile(const std::string& fileName) const {
  std::ostringstream data;
  WritePngImage(ToBitmap(), data);
  WriteStringToFile(fileName, data.str());
}
