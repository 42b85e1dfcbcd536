// A random encounter on the demo's village: the party walks to and fro until a battle starts,
// wins it with the first command for every actor, and is back on the map with the victory
// counted and the gold won.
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

TEST(Encounter, AWalkMeetsABattleThatIsWonAndTheMapGoesOn) {
  TempDir Dir;
  // Left and right only: up and down would move the cursors of the battle's windows.
  std::string Route = "until scene title\npress decision until scene field\nwait 20\nhold down 8\n";
  for (int I = 0; I < 40; ++I) Route += "hold right 16\nhold left 16\n";
  Route += "press decision until scene field max 20000\nwait 30\nexpect scene field\n";
  e2e::WriteFile(Dir / "walk.play", Route);
  CommandResult R = PlayDemo("--seed 5 --input " + (Dir / "walk.play") + " --log " +
                             (Dir / "walk.log") + " --dump-state " + (Dir / "state.json"));
  ASSERT_EQ(R.Status, 0) << R.Output;
  const std::string Log = ReadFile(Dir / "walk.log");
  const std::vector<std::string> E = Events(Log);
  const std::vector<std::string> Wanted = {"scene field->battle", "battle end result=0",
                                           "scene battle->field"};
  auto At = E.begin();
  for (const std::string& W : Wanted) {
    At = std::find(At, E.end(), W);
    ASSERT_NE(At, E.end()) << W << "\n" << Log;
  }
  EXPECT_NE(Log.find(" battle start troop="), std::string::npos) << Log;
  const std::string State = ReadFile(Dir / "state.json");
  EXPECT_NE(State.find("\"BattleCount\": 1,"), std::string::npos);
  EXPECT_NE(State.find("\"VictoryCount\": 1,"), std::string::npos);
  EXPECT_EQ(State.find("\"Gold\": 0,"), std::string::npos);
}

}  // namespace
