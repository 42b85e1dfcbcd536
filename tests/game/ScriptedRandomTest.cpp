// The scripted generator the game's tests draw from.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include "ScriptedRandom.h"

namespace {

TEST(ScriptedRandom, GivesTheQueuedValuesAndRecordsTheRanges) {
  TScriptedRandom draws{3, 0};
  EXPECT_EQ(RandomInt(4), 3);
  // The empty range takes no value from the queue and leaves no entry in Ranges, so the next draw
  // still gets the queued 0.
  EXPECT_EQ(RandomInt(0), 0);  // an empty range asks nothing
  EXPECT_EQ(RandomInt(2), 0);
  EXPECT_EQ(draws.Ranges(), (std::vector<int32_t>{4, 2}));
}

TEST(ScriptedRandom, RunningOutOrAValueOutOfRangeFailsTheTest) {
  EXPECT_NONFATAL_FAILURE(
      {
        TScriptedRandom draws;
        RandomInt(3);
      },
      "no scripted value left");
  EXPECT_NONFATAL_FAILURE(
      {
        TScriptedRandom draws{5};
        RandomInt(3);
      },
      "outside 0..2");
  EXPECT_NONFATAL_FAILURE({ TScriptedRandom draws{1}; }, "never made");
}

TEST(ScriptedRandom, TheBuiltInGeneratorComesBackAfterTheScript) {
  {
    TScriptedRandom draws{1};
    // Uses up the one queued value; left over, it would fail this test at the end of the block.
    RandomInt(2);
  }
  RandomSeed(7);
  int32_t a = RandomInt(1000);
  // Seeding with 7 again must repeat the first draw, which shows that RandomSeed governs RandomInt
  // once more.
  RandomSeed(7);
  EXPECT_EQ(RandomInt(1000), a);
}

}  // namespace
