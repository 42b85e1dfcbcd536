// A random encounter on the demo's village: the party walks to and fro until a battle starts,
// wins it with the first command for every actor, and is back on the map with the victory
// counted and the gold won.
#include <gtest/gtest.h>

#include <string>

#include "E2eSupport.h"

namespace {

using e2e::PlayDemo;
using e2e::ReadFile;
using e2e::TTempDir;

TEST(Encounter, AWalkMeetsABattleThatIsWonAndTheMapGoesOn) {
  TTempDir dir;
  // Left and right only: up and down would move the cursors of the battle's windows.
  std::string route = "until scene title\npress decision until scene field\nwait 20\nhold down 8\n";
  for (int i = 0; i < 40; ++i) route += "hold right 16\nhold left 16\n";
  route += "press decision until scene field max 20000\nwait 30\nexpect scene field\n";
  e2e::WriteFile(dir / "walk.play", route);
  TCommandResult r = PlayDemo("--seed 5 --input " + (dir / "walk.play") + " --log " +
                              (dir / "walk.log") + " --dump-state " + (dir / "state.json"));
  ASSERT_EQ(r.Status, 0) << r.Output;
  const std::string log = ReadFile(dir / "walk.log");
  ASSERT_NO_FATAL_FAILURE(e2e::ExpectInOrder(
      log, {"scene field->battle", "battle end result=0", "scene battle->field"}));
  EXPECT_NE(log.find(" battle start troop="), std::string::npos) << log;
  const std::string state = ReadFile(dir / "state.json");
  EXPECT_NE(state.find("\"BattleCount\": 1,"), std::string::npos);
  EXPECT_NE(state.find("\"VictoryCount\": 1,"), std::string::npos);
  EXPECT_EQ(state.find("\"Gold\": 0,"), std::string::npos);
}

}  // namespace
