// The demo's slime: the event's battle is fought from the map and won, and the event goes on with
// the case of a victory (its message, its switch and the count of battles won); or an actor runs
// away and the event goes on with the case of an escape.
#include <gtest/gtest.h>

#include <string>

#include "E2eSupport.h"

namespace {

using e2e::PlayDemo;
using e2e::ReadFile;
using e2e::TTempDir;

TEST(SlimeBattle, TheEventsBattleIsWonAndItsVictoryCaseRuns) {
  TTempDir dir;
  const std::string route = std::string(KESTREL_SOURCE_DIR) + "/tests/e2e/routes/slime.play";
  TCommandResult r = PlayDemo("--seed 1 --input " + route + " --log " + (dir / "slime.log") +
                              " --dump-state " + (dir / "state.json"));
  ASSERT_EQ(r.Status, 0) << r.Output;
  const std::string log = ReadFile(dir / "slime.log");
  ASSERT_NO_FATAL_FAILURE(
      e2e::ExpectInOrder(log, {"msg open A slime blocks the way!", "choice 0",
                               "scene field->battle", "battle start troop=1", "battle end result=0",
                               "scene battle->field", "msg open The slime melts away."}));
  // The victory case turned the slime's switch on and counted the battle won.
  const std::string state = ReadFile(dir / "state.json");
  EXPECT_NE(state.find("\"Switches\": [\n   0,\n   1\n  ]"), std::string::npos) << state;
  EXPECT_NE(state.find("\"Variables\": [\n   0,\n   1\n  ]"), std::string::npos) << state;
  EXPECT_NE(state.find("\"VictoryCount\": 1,"), std::string::npos);
}

TEST(SlimeBattle, AnActorsEscapeEndsTheBattleAndTheEscapeCaseRuns) {
  TTempDir dir;
  const std::string route = std::string(KESTREL_SOURCE_DIR) + "/tests/e2e/routes/slime-escape.play";
  TCommandResult r = PlayDemo("--seed 1 --input " + route + " --log " + (dir / "escape.log") +
                              " --dump-state " + (dir / "state.json"));
  ASSERT_EQ(r.Status, 0) << r.Output;
  const std::string log = ReadFile(dir / "escape.log");
  ASSERT_NO_FATAL_FAILURE(
      e2e::ExpectInOrder(log, {"battle start troop=1", "battle end result=1", "scene battle->field",
                               "msg open You got away."}));
  EXPECT_NE(log.find(" escape target=none"), std::string::npos) << log;
  const std::string state = ReadFile(dir / "state.json");
  EXPECT_NE(state.find("\"EscapeCount\": 1,"), std::string::npos);
}

}  // namespace
