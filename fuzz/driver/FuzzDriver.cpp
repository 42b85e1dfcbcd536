// Stand-in for libFuzzer in ordinary builds. Each fuzz target links either libFuzzer (fuzz builds)
// or this driver, which
//   - replays the files named on its command line, or
//   - with "--smoke N", feeds N inputs made from the target's seeds (KestrelFuzzSeeds) by
//     deterministic mutation: flipped bits, cut tails, spliced and repeated ranges, random bytes.
// Like libFuzzer, it calls LLVMFuzzerInitialize first. That keeps every target compiled and free
// of the shallow crashes in every test run; the real coverage-guided search runs from
// scripts/fuzz.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "FuzzHooks.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv);

namespace {

std::vector<uint8_t> Mutate(const std::vector<uint8_t>& seed, std::mt19937& rng) {
  std::vector<uint8_t> out = seed;
  int edits = 1 + static_cast<int>(rng() % 4);
  for (int e = 0; e < edits; ++e) {
    switch (rng() % 6) {
      case 0:  // flip one bit
        if (!out.empty()) out[rng() % out.size()] ^= static_cast<uint8_t>(1u << (rng() % 8));
        break;
      case 1:  // set a byte to an interesting value
        if (!out.empty()) {
          static const uint8_t kVals[] = {0x00, 0x01, 0x7F, 0x80, 0x8F, 0xFF, 0xFE};
          out[rng() % out.size()] = kVals[rng() % sizeof(kVals)];
        }
        break;
      case 2:  // cut the tail
        if (!out.empty()) out.resize(rng() % out.size());
        break;
      case 3:  // repeat a range
        if (!out.empty() && out.size() < (1u << 16)) {
          size_t a = rng() % out.size();
          size_t n = 1 + rng() % std::min<size_t>(out.size() - a, 64);
          std::vector<uint8_t> piece(out.begin() + a, out.begin() + a + n);
          out.insert(out.begin() + rng() % (out.size() + 1), piece.begin(), piece.end());
        }
        break;
      case 4:  // erase a range
        if (!out.empty()) {
          size_t a = rng() % out.size();
          out.erase(out.begin() + a,
                    out.begin() + a + 1 + rng() % std::min<size_t>(out.size() - a, 16));
        }
        break;
      default:  // insert random bytes
        for (int i = 0, n = 1 + static_cast<int>(rng() % 8); i < n; ++i)
          out.insert(out.begin() + rng() % (out.size() + 1), static_cast<uint8_t>(rng()));
        break;
    }
  }
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  LLVMFuzzerInitialize(&argc, &argv);
  if (argc >= 3 && std::strcmp(argv[1], "--smoke") == 0) {
    long runs = std::strtol(argv[2], nullptr, 10);
    std::vector<std::vector<uint8_t>> seeds;
    if (KestrelFuzzSeeds) KestrelFuzzSeeds(&seeds);
    std::mt19937 rng(12345);
    for (const auto& s : seeds) LLVMFuzzerTestOneInput(s.data(), s.size());
    for (long i = 0; i < runs; ++i) {
      std::vector<uint8_t> input;
      if (!seeds.empty() && rng() % 8 != 0) {
        input = Mutate(seeds[rng() % seeds.size()], rng);
      } else {
        input.resize(rng() % 256);
        for (auto& b : input) b = static_cast<uint8_t>(rng());
      }
      LLVMFuzzerTestOneInput(input.data(), input.size());
    }
    std::printf("%ld inputs and %zu seeds ran without a crash\n", runs, seeds.size());
    return 0;
  }
  for (int i = 1; i < argc; ++i) {
    std::ifstream f(argv[i], std::ios::binary);
    if (!f) {
      std::fprintf(stderr, "cannot open %s\n", argv[i]);
      return 2;
    }
    std::vector<uint8_t> data((std::istreambuf_iterator<char>(f)),
                              std::istreambuf_iterator<char>());
    LLVMFuzzerTestOneInput(data.data(), data.size());
  }
  return 0;
}
