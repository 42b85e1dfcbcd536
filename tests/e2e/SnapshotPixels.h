#pragma once
// Reading the 24-bit snapshots of a headless run: a pixel's colour, how many pixels of a box hold
// a test, and how many differ between two snapshots.
#include <algorithm>
#include <cstdint>
#include <functional>

#include "media/CirrelPng.h"

namespace e2e {

struct TColor {
  int R, G, B;
};

inline TColor At(const TBitmap& b, int x, int y) {
  const uint8_t* p = b.ScanLine(y) + 3 * x;
  return {p[2], p[1], p[0]};
}

// How many pixels of the box [x0, x1) x [y0, y1), clipped to the picture, hold; the test sees
// each pixel's colour and place.
inline int Count(const TBitmap& b, int x0, int y0, int x1, int y1,
                 const std::function<bool(TColor, int, int)>& holds) {
  int n = 0;
  for (int y = std::max(0, y0); y < std::min(b.Height(), y1); ++y)
    for (int x = std::max(0, x0); x < std::min(b.Width(), x1); ++x)
      n += holds(At(b, x, y), x, y) ? 1 : 0;
  return n;
}

// The same with a test of the colour alone.
inline int Count(const TBitmap& b, int x0, int y0, int x1, int y1,
                 const std::function<bool(TColor)>& holds) {
  return Count(b, x0, y0, x1, y1, [&holds](TColor c, int, int) { return holds(c); });
}

// How many pixels of the box differ between two pictures of the same size.
inline int Differing(const TBitmap& a, const TBitmap& b, int x0, int y0, int x1, int y1) {
  return Count(a, x0, y0, x1, y1, [&b](TColor c, int x, int y) {
    const TColor o = At(b, x, y);
    return c.R != o.R || c.G != o.G || c.B != o.B;
  });
}

}  // namespace e2e
