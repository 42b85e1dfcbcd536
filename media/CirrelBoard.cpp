#include "media/CirrelBoard.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <sstream>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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
using TWordLanes = uint32_t __attribute__((vector_size(16)));

// Eight pixels of a run mixed and selected at once, given their colours and their indices
// (for the key) in 16-bit lanes.
template <TBlitMode M>
inline TLanes MixEight(TLanes c, TLanes indices, TLanes d, uint16_t ws, uint16_t wd) {
  if constexpr (M == TBlitMode::Blend || M == TBlitMode::KeyedBlend) {
    TLanes r = ((c >> 11) * ws + (d >> 11) * wd) >> 8;
    TLanes g = (((c >> 5) & 63) * ws + ((d >> 5) & 63) * wd) >> 8;
    TLanes b = ((c & 31) * ws + (d & 31) * wd) >> 8;
    c = (r << 11) | (g << 5) | b;
  }
  if constexpr (M == TBlitMode::Keyed || M == TBlitMode::KeyedBlend) {
    TLanes keep = reinterpret_cast<TLanes>(indices == 0);
    c = (c & ~keep) | (d & keep);
  }
  return c;
}

// The colours of eight indices side by side, put into lanes one by one: a vector read of
// eight separate stores would have to wait for them.
inline TLanes LookUpEight(const uint8_t* src, const uint16_t* colors) {
  return TLanes{colors[src[0]], colors[src[1]], colors[src[2]], colors[src[3]],
                colors[src[4]], colors[src[5]], colors[src[6]], colors[src[7]]};
}

template <TBlitMode M>
void ComposeRun(uint16_t* dest, const uint8_t* src, int count, const TPixelRule& rule) {
  if constexpr (M == TBlitMode::Opaque) {
    for (int i = 0; i < count; ++i) dest[i] = rule.Colors[src[i]];
  } else {
    const uint16_t ws = static_cast<uint16_t>(rule.SourceWeight);
    const uint16_t wd = static_cast<uint16_t>(rule.BoardWeight);
    int i = 0;
    for (; i + 8 <= count; i += 8) {
      if constexpr (M == TBlitMode::Keyed || M == TBlitMode::KeyedBlend) {
        // Eight key pixels leave the board as it is: wide see-through parts cost a test.
        uint64_t word;
        std::memcpy(&word, src + i, sizeof(word));
        if (word == 0) continue;
      }
      TLanes d;
      TIndexLanes indices;
      std::memcpy(&d, dest + i, sizeof(d));
      std::memcpy(&indices, src + i, sizeof(indices));
      const TLanes c = MixEight<M>(LookUpEight(src + i, rule.Colors),
                                   __builtin_convertvector(indices, TLanes), d, ws, wd);
      std::memcpy(dest + i, &c, sizeof(c));
    }
    for (; i < count; ++i) rule.Put<M>(dest[i], src[i]);
  }
}

// The source of a turned blit: the sheet's pixels and the steps of u and v (16.16 fixed point)
// along a board row. Draw puts one run of a row, whose every position lies inside the sheet.
class TTurnedSource {
 public:
  // Lanes: every position read lies below 32768 in both directions.
  TTurnedSource(const uint8_t* pixels, int64_t pitch, int64_t du, int64_t dv, bool lanes)
      : Pixels(pixels), Pitch(pitch), Du(du), Dv(dv) {
#if defined(__SSE2__)
    Lanes = lanes && pitch <= 32767;
    FirstU = Spread(0, du);
    FirstV = Spread(0, dv);
    StepU = _mm_set1_epi32(Low(4 * du));
    StepV = _mm_set1_epi32(Low(4 * dv));
    Weights = _mm_set1_epi32(static_cast<int32_t>((static_cast<uint32_t>(pitch) << 16) | 1u));
#endif
  }

  template <TBlitMode M>
  void Draw(uint16_t* dest, int64_t count, int64_t u, int64_t v, const TPixelRule& rule) const {
    int64_t done = 0;
#if defined(__SSE2__)
    if (Lanes && count >= 8) {
      __m128i lu = _mm_add_epi32(FirstU, _mm_set1_epi32(Low(u)));
      __m128i lv = _mm_add_epi32(FirstV, _mm_set1_epi32(Low(v)));
      for (; done + 8 <= count; done += 8) Eight<M>(dest + done, lu, lv, rule);
      if (done == count) return;
      // The last pixels: the copy and the keyed copy put the same colours when drawn twice,
      // so they take the last eight whole; the mixes go on one at a time.
      if constexpr (M == TBlitMode::Opaque || M == TBlitMode::Keyed) {
        lu = _mm_add_epi32(FirstU, _mm_set1_epi32(Low(u + (count - 8) * Du)));
        lv = _mm_add_epi32(FirstV, _mm_set1_epi32(Low(v + (count - 8) * Dv)));
        Eight<M>(dest + count - 8, lu, lv, rule);
        return;
      }
    }
#endif
    u += done * Du;
    v += done * Dv;
    for (int64_t k = done; k < count; ++k, u += Du, v += Dv)
      rule.Put<M>(dest[k], Pixels[(v >> 16) * Pitch + (u >> 16)]);
  }

 private:
  const uint8_t* Pixels;
  int64_t Pitch, Du, Dv;
#if defined(__SSE2__)
  // Eight pixels from the positions in the lanes, which then move on by eight steps. Each
  // position's sheet row and column go into the two 16-bit halves of a lane, and one
  // multiply-add by (1, Pitch) gives its offset. Every position lies inside a sheet below 32768
  // pixels a side, so the 32-bit lanes hold it exactly; sums that wrap on the way change
  // nothing.
  template <TBlitMode M>
  void Eight(uint16_t* dest, __m128i& lu, __m128i& lv, const TPixelRule& rule) const {
    const __m128i rowHalf = _mm_set1_epi32(static_cast<int32_t>(0xFFFF0000u));
    alignas(16) int32_t offsets[8];
    for (int half = 0; half < 8; half += 4) {
      const __m128i pair = _mm_or_si128(_mm_srli_epi32(lu, 16), _mm_and_si128(lv, rowHalf));
      _mm_store_si128(reinterpret_cast<__m128i*>(offsets + half), _mm_madd_epi16(pair, Weights));
      lu = _mm_add_epi32(lu, StepU);
      lv = _mm_add_epi32(lv, StepV);
    }
    const uint16_t* colors = rule.Colors;
    if constexpr (M == TBlitMode::Opaque) {
      for (int k = 0; k < 8; ++k) dest[k] = colors[Pixels[offsets[k]]];
    } else {
      // The indices and colours are put into lanes directly; a vector read of eight separate
      // stores would have to wait for them.
      __m128i indices = _mm_setzero_si128(), colours = _mm_setzero_si128();
      Insert<0>(indices, colours, offsets, colors);
      Insert<1>(indices, colours, offsets, colors);
      Insert<2>(indices, colours, offsets, colors);
      Insert<3>(indices, colours, offsets, colors);
      Insert<4>(indices, colours, offsets, colors);
      Insert<5>(indices, colours, offsets, colors);
      Insert<6>(indices, colours, offsets, colors);
      Insert<7>(indices, colours, offsets, colors);
      TLanes d;
      std::memcpy(&d, dest, sizeof(d));
      const TLanes mixed = MixEight<M>(
          reinterpret_cast<TLanes>(colours), reinterpret_cast<TLanes>(indices), d,
          static_cast<uint16_t>(rule.SourceWeight), static_cast<uint16_t>(rule.BoardWeight));
      std::memcpy(dest, &mixed, sizeof(mixed));
    }
  }
  template <int K>
  void Insert(__m128i& indices, __m128i& colours, const int32_t* offsets,
              const uint16_t* colors) const {
    const uint8_t s = Pixels[offsets[K]];
    indices = _mm_insert_epi16(indices, s, K);
    colours = _mm_insert_epi16(colours, colors[s], K);
  }
  static int32_t Low(int64_t value) {
    return static_cast<int32_t>(static_cast<uint32_t>(value));
  }
  static __m128i Spread(int64_t start, int64_t step) {
    return _mm_set_epi32(Low(start + 3 * step), Low(start + 2 * step), Low(start + step),
                         Low(start));
  }
  bool Lanes = false;
  __m128i FirstU, FirstV, StepU, StepV, Weights;
#endif
};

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

// The steps k in [0, Count) with Lo <= Start + k x Step < Hi, as [First, Last), for one Step
// used over many rows. A falling value is turned into a rising one by flipping signs, so that
// both ends of the run are the first steps at which it reaches a threshold.
class TStepRange {
 public:
  TStepRange(int64_t step, int64_t lo, int64_t hi)
      : Sign(step < 0 ? -1 : 1),
        Step(step < 0 ? -step : step),
        Entry(step < 0 ? 1 - hi : lo),
        Exit(step < 0 ? 1 - lo : hi),
        Inverse(step != 0 ? 1.0 / static_cast<double>(Step) : 0) {}

  void Find(int64_t start, int64_t count, int64_t& first, int64_t& last) const {
    const int64_t s = start * Sign;
    first = Reach(s, Entry, count);
    last = Reach(s, Exit, count);
  }

 private:
  // The first k in [0, Count] with S + k x Step >= Threshold (Count if none): the ceiling of
  // (Threshold - S) / Step. Its reciprocal estimate errs by far less than 1/1024 for every
  // count a board can have, so the estimate decides unless it lies that close to a whole
  // number; then one exact test settles which side it falls on.
  int64_t Reach(int64_t s, int64_t threshold, int64_t count) const {
    if (Step == 0) return s >= threshold ? 0 : count;
    const double x = static_cast<double>(threshold - s) * Inverse;
    if (!(x > -1)) return 0;
    if (!(x < static_cast<double>(count))) return count;
    const double q = x + 1;                         // in (0, Count + 1)
    const int64_t whole = static_cast<int64_t>(q);  // its floor
    const double fraction = q - static_cast<double>(whole);
    int64_t k = whole;  // the ceiling of Q - 1 when Q is not whole
    constexpr double kMargin = 1.0 / 1024;
    if (fraction < kMargin) {
      k = whole - 1;
      if (k >= 0 && s + k * Step < threshold) ++k;
    } else if (fraction > 1 - kMargin) {
      if (s + k * Step < threshold) ++k;
    }
    return std::min(std::max<int64_t>(k, 0), count);
  }

  int64_t Sign, Step, Entry, Exit;
  double Inverse;
};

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
    Bits.assign(static_cast<size_t>(width) * static_cast<size_t>(height), 0);  // cleared already
    PixelWidth = width;
    PixelHeight = height;
    return;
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

void TCirrelBoard::BlendBoard(int x, int y, const TCirrelBoard& source, const TRect& srcRect,
                              int opacity) {
  if (opacity >= 255) {
    DrawBoard(x, y, source, srcRect);
    return;
  }
  if (opacity <= 0) return;
  int sx = srcRect.Left, sy = srcRect.Top;
  int w = SpanOf(srcRect.Left, srcRect.Right), h = SpanOf(srcRect.Top, srcRect.Bottom);
  if (!ClipBlitRect(x, y, sx, sy, w, h, source.PixelWidth, source.PixelHeight, PixelWidth,
                    PixelHeight))
    return;
  const uint16_t ws = static_cast<uint16_t>(opacity + 1), wd = static_cast<uint16_t>(256 - opacity);
  for (int row = 0; row < h; ++row) {
    const uint16_t* src = source.ScanLine(sy + row) + sx;
    uint16_t* dest = ScanLine(y + row) + x;
    int i = 0;
    for (; i + 8 <= w; i += 8) {
      TLanes c, d;
      std::memcpy(&c, src + i, sizeof(c));
      std::memcpy(&d, dest + i, sizeof(d));
      c = MixEight<TBlitMode::Blend>(c, c, d, ws, wd);
      std::memcpy(dest + i, &c, sizeof(c));
    }
    for (; i < w; ++i) {
      const uint64_t mixed = Spread(src[i]) * ws + Spread(dest[i]) * wd;
      dest[i] = Pack((mixed >> 8) & kLaneMask);
    }
  }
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
  int64_t du = 0, dv = 0;
  constexpr double kStepLimit = 1099511627776.0;  // 2^40
  Truncate(std::clamp(cs * 65536 / zoom, -kStepLimit, kStepLimit), du);
  Truncate(std::clamp(-sn * 65536 / zoom, -kStepLimit, kStepLimit), dv);
  const int64_t count = maxX - minX;
  const TStepRange columnsInside(du, left << 16, right << 16);
  const TStepRange rowsInside(dv, top << 16, bottom << 16);
  const double rx = static_cast<double>(minX) - x;
  const bool unitZoom = zoom == 1;
  // Plain pointers: a store to the board could otherwise alias the sheet's own fields and make
  // every pixel read them again.
  const TTurnedSource source(sheet.Pixels(), sheet.Width(), du, dv,
                             right <= 32768 && bottom <= 32768);
  // The runs of a batch of rows are found first and drawn after: the rows' own sums are then
  // worked out side by side instead of each holding up the drawing of its row.
  struct TRun {
    int64_t U, V, Count;
    uint16_t* Dest;
  };
  constexpr int64_t kBatch = 32;
  TRun runs[kBatch];
  WithPixelRule(sheet, [&](const TPixelRule& rule, auto mode) {
    constexpr TBlitMode m = decltype(mode)::value;
    for (int64_t batch = minY; batch < maxY; batch += kBatch) {
      int found = 0;
      const int64_t batchEnd = std::min(maxY, batch + kBatch);
      for (int64_t row = batch; row < batchEnd; ++row) {
        int64_t u, v;
        const double ry = static_cast<double>(row) - y;
        // Dividing by a zoom of 1 changes nothing, so it is left out.
        double tu = rx * cs + ry * sn, tv = -rx * sn + ry * cs;
        if (!unitZoom) {
          tu /= zoom;
          tv /= zoom;
        }
        if (!Truncate((tu + ox + srcRect.Left) * 65536, u) ||
            !Truncate((tv + oy + srcRect.Top) * 65536, v))
          continue;
        // The pixels of this row whose source lies inside: u and v move in straight lines, so
        // they form one run, found without testing each pixel.
        int64_t firstU, lastU, firstV, lastV;
        columnsInside.Find(u, count, firstU, lastU);
        rowsInside.Find(v, count, firstV, lastV);
        const int64_t first = std::max(firstU, firstV), last = std::min(lastU, lastV);
        if (first < last)
          runs[found++] = {u + first * du, v + first * dv, last - first,
                           ScanLine(static_cast<int>(row)) + minX + first};
      }
      for (int r = 0; r < found; ++r)
        source.Draw<m>(runs[r].Dest, runs[r].Count, runs[r].U, runs[r].V, rule);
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
