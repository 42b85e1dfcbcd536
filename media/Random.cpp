#include "media/Random.h"

#include <chrono>

namespace {

// A linear congruential generator: small, fast, and the same sequence for the same seed on every
// machine, which the headless runs and their recorded inputs rely on.
uint32_t g_state = 1;
std::function<int32_t(int32_t)> g_source;

uint32_t Next() {
  g_state = g_state * 0x08088405u + 1u;
  return g_state;
}

}  // namespace

int32_t RandomInt(int32_t n) {
  if (n <= 0) return 0;
  if (g_source) {
    int32_t v = g_source(n);
    return v < 0 ? 0 : v >= n ? n - 1 : v;
  }
  return static_cast<int32_t>((static_cast<uint64_t>(Next()) * static_cast<uint32_t>(n)) >> 32);
}

void RandomSeed(uint32_t seed) {
  g_state = seed;
}

void RandomizeFromClock() {
  auto now = std::chrono::steady_clock::now().time_since_epoch().count();
  g_state = static_cast<uint32_t>(now ^ (now >> 32));
}

void SetRandomSource(std::function<int32_t(int32_t)> source) {
  g_source = std::move(source);
}
