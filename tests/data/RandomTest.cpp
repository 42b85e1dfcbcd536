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
