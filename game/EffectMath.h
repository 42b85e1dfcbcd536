#pragma once
// The arithmetic the game's units share: a modulo that never gives a negative result, rounding to
// the nearest integer with halves to even, and a wide value brought into a range of 32 bits.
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

// A value of 64 bits clamped to lo..hi (which lie in 32 bits), as 32 bits.
inline int32_t Clamp64(int64_t value, int64_t lo, int64_t hi) {
  return static_cast<int32_t>(std::max(lo, std::min(value, hi)));
}
