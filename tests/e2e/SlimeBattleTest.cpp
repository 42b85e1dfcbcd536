// The demo's slime: the event's battle is fought from the map and won, and the event goes on with
// the case of a victory (its message, its switch and the count of battles won); or an actor runs
// away and the event goes on with the case of an escape.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "E2eSupport.h"

namespace {

using e2e::Events;
using e2e::PlayDemo;
using e2e::ReadFile;
using e2e::TempDir;

TEST(SlimeBattle, TheEventsBattleIsWonAndItsVictoryCaseRuns) {
  TempDir dir;
  const std::string route = std::string(KESTREL_SOURCE_DIR) + "/tests/e2e/routes/slime.play";
  CommandResult r = PlayDemo("--seed 1 --input " + route + " --log " + (dir / "slime.log") +
                             " --dump-state " + (dir / "state.json"));
  ASSERT_EQ(r.Status, 0) << r.Output;
  const std::string log = ReadFile(dir / "slime.log");
  const std::vector<std::string> e = Events(log);
  const std::vector<std::string> wanted = {"msg open A slime blocks the way!",
                                           "choice 0",
                                           "scene field->battle",
                                           "battle start troop=1",
                                           "battle end result=0",
                                           "scene battle->field",
                                           "msg open The slime melts away."};
  auto at = e.begin();
  for (const std::string& w : wanted) {
    at = std::find(at, e.end(), w);
    ASSERT_NE(at, e.end()) << w << "\n" << log;
  }
  // The victory case turned the slime's switch on and counted the battle won.
  const std::string state = ReadFile(dir / "state.json");
  EXPECT_NE(state.find("\"Switches\": [\n   0,\n   1\n  ]"), std::string::npos) << state;
  EXPECT_NE(state.find("\"Variables\": [\n   0,\n   1\n  ]"), std::string::npos) << state;
  EXPECT_NE(state.find("\"VictoryCount\": 1,"), std::string::npos);
}

TEST(SlimeBattle, AnActorsEscapeEndsTheBattleAndTheEscapeCaseRuns) {
  TempDir dir;
  const std::string route = std::string(KESTREL_SOURCE_DIR) + "/tests/e2e/routes/slime-escape.play";
  CommandResult r = PlayDemo("--seed 1 --input " + route + " --log " + (dir / "escape.log") +
                             " --dump-state " + (dir / "state.json"));
  ASSERT_EQ(r.Status, 0) << r.Output;
  const std::string log = ReadFile(dir / "escape.log");
  const std::vector<std::string> e = Events(log);
  const std::vector<std::string> wanted = {"battle start troop=1", "battle end result=1",
                                           "scene battle->field", "msg open You got away."};
  auto at = e.begin();
  for (const std::string& w : wanted) {
    at = std::find_if(at, e.end(), [&w](const std::string& l) { return l == w; });
    ASSERT_NE(at, e.end()) << w << "\n" << log;
  }
  EXPECT_NE(log.find(" escape target=none"), std::string::npos) << log;
  const std::string state = ReadFile(dir / "state.json");
  EXPECT_NE(state.find("\"EscapeCount\": 1,"), std::string::npos);
}

}  // namespace
