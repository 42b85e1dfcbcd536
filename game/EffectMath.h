#pragma once
// The arithmetic the screen effects, pictures and parallax share: a modulo that never gives a
// negative result, and rounding to the nearest integer with halves to even.
#include <algorithm>
#include <cmath>
#include <cstdint>

// v mod n in 0..n-1 for n > 0, whatever the sign of v.
inline int64_t FloorMod(int64_t v, int64_t n) {
  const int64_t m = v % n;
  return m < 0 ? m + n : m;
}

// The nearest integer, halves to even; 0 for a value that is not a number, the limits beyond.
inline int32_t RoundHalfEven(double v) {
  if (!std::isfinite(v)) return 0;
  return static_cast<int32_t>(std::clamp(std::nearbyint(v), -2147483648.0, 2147483647.0));
}
