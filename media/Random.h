#pragma once
// The runtime's one random generator. It is seeded once at start (or with a fixed seed for a
// headless run); tests may put a source of their own in its place to script the draws.
#include <cstdint>
#include <functional>

// 0..n-1; 0 when n is 0 or less.
int32_t RandomInt(int32_t n);
// Restarts the generator from a seed.
void RandomSeed(uint32_t seed);
// Seeds from the clock (the normal start).
void RandomizeFromClock();
// Replaces the generator: `source(n)` must give 0..n-1 for n >= 1. An empty function restores
// the built-in generator.
void SetRandomSource(std::function<int32_t(int32_t n)> source);
