// Battle tests from the command line: each battle layout plays the demo's troop to its end with
// the first command for every actor, and the same run gives the same log.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "E2eSupport.h"

namespace {

using e2e::Events;
using e2e::ReadFile;
using e2e::TempDir;

CommandResult RunBattleTest(int Troop, int Layout, const std::string& Log) {
  const e2e::Demo& D = e2e::Demo::Get();
  return e2e::Kestrel("BattleTest HideTitle Window " + std::to_string(Troop) + " " +
                      std::to_string(Layout) + " 0 0 --headless --game-dir " + D.Game() +
                      " --package-dir " + D.Package() + " --seed 3 --input " +
                      std::string(KESTREL_SOURCE_DIR) + "/tests/e2e/routes/battle.play --log " +
                      Log);
}

bool StartsWith(const std::string& Text, const std::string& Prefix) {
  return Text.compare(0, Prefix.size(), Prefix) == 0;
}

class BattleTestRun : public testing::TestWithParam<int> {};

TEST_P(BattleTestRun, FirstCommandsWinAndTheRunRepeats) {
  TempDir Dir;
  const int Layout = GetParam();
  CommandResult R = RunBattleTest(1, Layout, Dir / "a.log");
  ASSERT_EQ(R.Status, 0) << R.Output;
  const std::string Log = ReadFile(Dir / "a.log");
  const std::vector<std::string> E = Events(Log);
  ASSERT_FALSE(E.empty());
  int Actions = 0, Damages = 0, Ends = 0;
  std::string LastBattleLine;
  for (const std::string& Line : E) {
    if (StartsWith(Line, "action ")) ++Actions;
    if (StartsWith(Line, "damage ")) ++Damages;
    if (StartsWith(Line, "battle ")) LastBattleLine = Line;
    if (StartsWith(Line, "battle end")) ++Ends;
  }
  EXPECT_NE(std::find(E.begin(), E.end(), "battle start troop=1"), E.end()) << Log;
  EXPECT_EQ(LastBattleLine, "battle end result=0") << Log;
  EXPECT_EQ(Ends, 1);
  EXPECT_GT(Actions, 0);
  EXPECT_GE(Damages, Actions - 1);
  // Actors act on their own targets: the log says who hits whom.
  EXPECT_NE(Log.find("action actor0 attack target=enemy"), std::string::npos) << Log;

  R = RunBattleTest(1, Layout, Dir / "b.log");
  ASSERT_EQ(R.Status, 0) << R.Output;
  EXPECT_EQ(ReadFile(Dir / "b.log"), Log);
}

INSTANTIATE_TEST_SUITE_P(Layouts, BattleTestRun, testing::Values(0, 1, 2));

}  // namespace
