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
using e2e::TTempDir;

TCommandResult RunBattleTest(int troop, int layout, const std::string& log) {
  const e2e::TDemo& d = e2e::TDemo::Get();
  return e2e::Kestrel("BattleTest HideTitle Window " + std::to_string(troop) + " " +
                      std::to_string(layout) + " 0 0 --headless --game-dir " + d.Game() +
                      " --package-dir " + d.Package() + " --seed 3 --input " +
                      std::string(KESTREL_SOURCE_DIR) + "/tests/e2e/routes/battle.play --log " +
                      log);
}

bool StartsWith(const std::string& text, const std::string& prefix) {
  return text.compare(0, prefix.size(), prefix) == 0;
}

class BattleTestRun : public testing::TestWithParam<int> {};

TEST_P(BattleTestRun, FirstCommandsWinAndTheRunRepeats) {
  TTempDir dir;
  const int layout = GetParam();
  TCommandResult r = RunBattleTest(1, layout, dir / "a.log");
  ASSERT_EQ(r.Status, 0) << r.Output;
  const std::string log = ReadFile(dir / "a.log");
  const std::vector<std::string> e = Events(log);
  ASSERT_FALSE(e.empty());
  int actions = 0, damages = 0, ends = 0;
  std::string lastBattleLine;
  for (const std::string& line : e) {
    if (StartsWith(line, "action ")) ++actions;
    if (StartsWith(line, "damage ")) ++damages;
    if (StartsWith(line, "battle ")) lastBattleLine = line;
    if (StartsWith(line, "battle end")) ++ends;
  }
  EXPECT_NE(std::find(e.begin(), e.end(), "battle start troop=1"), e.end()) << log;
  EXPECT_EQ(lastBattleLine, "battle end result=0") << log;
  EXPECT_EQ(ends, 1);
  EXPECT_GT(actions, 0);
  EXPECT_GE(damages, actions - 1);
  // Actors act on their own targets: the log says who hits whom.
  EXPECT_NE(log.find("action actor0 attack target=enemy"), std::string::npos) << log;

  r = RunBattleTest(1, layout, dir / "b.log");
  ASSERT_EQ(r.Status, 0) << r.Output;
  EXPECT_EQ(ReadFile(dir / "b.log"), log);
}

INSTANTIATE_TEST_SUITE_P(Layouts, BattleTestRun, testing::Values(0, 1, 2));

}  // namespace
