#include "media/Random.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(Random, SameSeedSameDrawsAndEveryDrawInRange) {
  RandomSeed(42);
  std::vector<int32_t> first;
  for (int i = 0; i < 1000; ++i) first.push_back(RandomInt(7));
  RandomSeed(42);
  for (int i = 0; i < 1000; ++i) {
    int32_t v = RandomInt(7);
    EXPECT_EQ(v, first[static_cast<size_t>(i)]);
    EXPECT_GE(v, 0);
    EXPECT_LT(v, 7);
  }
  EXPECT_EQ(RandomInt(0), 0);
  EXPECT_EQ(RandomInt(-5), 0);
  EXPECT_EQ(RandomInt(1), 0);
}

// Recorded play scripts replay only if every build draws the same numbers: the generator and its
// mapping to a range are pinned here, worked out by hand (state = state * 0x08088405 + 1 modulo
// 2^32, the draw is the state times the range, shifted down by 32 bits).
TEST(Random, FirstDrawsAfterASeedArePinned) {
  RandomSeed(42);
  std::vector<int32_t> draws;
  for (int32_t n : {1000, 1000, 1000, 1000, 7, 7, 100000, 2}) draws.push_back(RandomInt(n));
  EXPECT_EQ(draws, (std::vector<int32_t>{317, 877, 205, 156, 0, 5, 72906, 0}));
}

TEST(Random, InjectedSourceScriptsTheDraws) {
  int calls = 0;
  SetRandomSource([&](int32_t n) {
    ++calls;
    return n - 1;
  });
  EXPECT_EQ(RandomInt(10), 9);
  EXPECT_EQ(RandomInt(0), 0);  // never asks the source for an empty range
  EXPECT_EQ(calls, 1);
  SetRandomSource([](int32_t) { return 1000; });
  EXPECT_EQ(RandomInt(3), 2);  // a source out of range is held to 0..n-1
  SetRandomSource({});
}

}  // namespace
