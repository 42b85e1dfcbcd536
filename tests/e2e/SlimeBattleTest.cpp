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
  TempDir Dir;
  const std::string Route = std::string(KESTREL_SOURCE_DIR) + "/tests/e2e/routes/slime.play";
  CommandResult R = PlayDemo("--seed 1 --input " + Route + " --log " + (Dir / "slime.log") +
                             " --dump-state " + (Dir / "state.json"));
  ASSERT_EQ(R.Status, 0) << R.Output;
  const std::string Log = ReadFile(Dir / "slime.log");
  const std::vector<std::string> E = Events(Log);
  const std::vector<std::string> Wanted = {"msg open A slime blocks the way!",
                                           "choice 0",
                                           "scene field->battle",
                                           "battle start troop=1",
                                           "battle end result=0",
                                           "scene battle->field",
                                           "msg open The slime melts away."};
  auto At = E.begin();
  for (const std::string& W : Wanted) {
    At = std::find(At, E.end(), W);
    ASSERT_NE(At, E.end()) << W << "\n" << Log;
  }
  // The victory case turned the slime's switch on and counted the battle won.
  const std::string State = ReadFile(Dir / "state.json");
  EXPECT_NE(State.find("\"Switches\": [\n   0,\n   1\n  ]"), std::string::npos) << State;
  EXPECT_NE(State.find("\"Variables\": [\n   0,\n   1\n  ]"), std::string::npos) << State;
  EXPECT_NE(State.find("\"VictoryCount\": 1,"), std::string::npos);
}

TEST(SlimeBattle, AnActorsEscapeEndsTheBattleAndTheEscapeCaseRuns) {
  TempDir Dir;
  const std::string Route = std::string(KESTREL_SOURCE_DIR) + "/tests/e2e/routes/slime-escape.play";
  CommandResult R = PlayDemo("--seed 1 --input " + Route + " --log " + (Dir / "escape.log") +
                             " --dump-state " + (Dir / "state.json"));
  ASSERT_EQ(R.Status, 0) << R.Output;
  const std::string Log = ReadFile(Dir / "escape.log");
  const std::vector<std::string> E = Events(Log);
  const std::vector<std::string> Wanted = {"battle start troop=1", "battle end result=1",
                                           "scene battle->field", "msg open You got away."};
  auto At = E.begin();
  for (const std::string& W : Wanted) {
    At = std::find_if(At, E.end(), [&W](const std::string& L) { return L == W; });
    ASSERT_NE(At, E.end()) << W << "\n" << Log;
  }
  EXPECT_NE(Log.find(" escape target=none"), std::string::npos) << Log;
  const std::string State = ReadFile(Dir / "state.json");
  EXPECT_NE(State.find("\"EscapeCount\": 1,"), std::string::npos);
}

}  // namespace
