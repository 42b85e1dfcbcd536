// The demo played through the event commands that call scenes and change the state: the game-over
// scene after the dark well, the save scene in save mode from the guard, a night at the inn, and
// the hall of trials with its key-input door, timer race, number input and members' discount. Each
// route's log and dumped state show what happened.
#include <gtest/gtest.h>

#include <algorithm>
#include <nlohmann/json.hpp>

#include "E2eSupport.h"

namespace {

using TJson = nlohmann::ordered_json;
using e2e::PlayDemo;
using e2e::ReadFile;
using e2e::TTempDir;

struct TRoute {
  const char* File;
  std::vector<std::string> Events;  // in this order in the log
  std::function<void(const TJson&)> Check;
};

int32_t Variable(const TJson& state, size_t id) {
  return state["LcfgSystem"]["Variables"].at(id - 1).get<int32_t>();
}

TEST(CommandsDemo, EachRouteReachesItsSceneAndLeavesItsState) {
  const TRoute routes[] = {
      {"gameover.play",
       {"msg open The door is locked. A voice asks:", "transfer map=4 x=9 y=12",
        "msg open A dark well. Lean over it?", "choice 0", "scene field->gameover",
        "scene gameover->title"},
       // Back at the title.
       [](const TJson& s) { EXPECT_EQ(s["LcfgSystem"]["SceneId"], 6); }},
      {"save.play",
       {"msg open Halt! Shall I write your journey", "choice 0", "scene field->save", "save slot=1",
        "scene save->field"},
       [](const TJson& s) {
         EXPECT_EQ(s["LcfgSystem"]["SaveCount"], 1);
         EXPECT_EQ(s["LcfgSystem"]["LastSaveSlot"], 1);
       }},
      {"inn.play",
       {"transfer map=2 x=9 y=12", "msg open Found 100 G and 3 Antidotes!", "choice 0", "bgm Inn",
        "msg open Good morning! Sleep well?"},
       [](const TJson& s) { EXPECT_EQ(s["LcfgPartyInfo"]["Gold"], 90); }},
      {"trials.play",
       {"transfer map=4 x=9 y=12", "msg open Reach the flag by the far wall",
        "msg open You made it with 17 seconds", "msg open Members get a fifth back!",
        "scene field->shop", "shop buy item=1 count=1 gold=30", "scene shop->field",
        "msg open Member's discount: 4 G back!"},
       [](const TJson& s) {
         EXPECT_EQ(Variable(s, 21), 3);
         EXPECT_EQ(Variable(s, 23), 4);
         EXPECT_EQ(Variable(s, 25), 17);
         // 50 G for the race, 20 for the potion, 4 back.
         EXPECT_EQ(s["LcfgPartyInfo"]["Gold"], 34);
         EXPECT_EQ(s["LcfgPartyInfo"]["Timer1Running"], 0);
         EXPECT_EQ(s["LcfgPlayer"].at(0)["Exp"], 20);
       }},
  };
  for (const TRoute& route : routes) {
    SCOPED_TRACE(route.File);
    TTempDir dir;
    std::string routeFile = std::string(KESTREL_SOURCE_DIR) + "/tests/e2e/routes/" + route.File;
    TCommandResult r = PlayDemo("--seed 1 --input " + routeFile + " --log " + (dir / "run.log") +
                                " --dump-state " + (dir / "state.json"));
    ASSERT_EQ(r.Status, 0) << r.Output;
    ASSERT_NO_FATAL_FAILURE(e2e::ExpectInOrder(ReadFile(dir / "run.log"), route.Events));
    route.Check(TJson::parse(ReadFile(dir / "state.json")));
  }
}

// The suite costs 100 G and the party has none: the stay gets the buzzer and the offer stays open,
// so no night is paid for (no inn music, no gold taken); the party declines instead.
TEST(CommandsDemo, AnInnThePartyCannotPayRefusesTheStayWithTheBuzzer) {
  TTempDir dir;
  TCommandResult r = e2e::PlayRoute("suite.play", dir);
  ASSERT_EQ(r.Status, 0) << r.Output;
  const std::string log = ReadFile(dir / "run.log");
  ASSERT_NO_FATAL_FAILURE(e2e::ExpectInOrder(
      log, {"transfer map=2 x=9 y=12",
            "msg open \\$A bed costs \x01"
            "100G a night.",
            "se Buzzer", "choice 1", "msg open The suite waits for richer days."}));
  const std::vector<std::string> events = e2e::Events(log);
  EXPECT_EQ(std::count(events.begin(), events.end(), "choice 0"), 0) << log;
  EXPECT_EQ(std::count(events.begin(), events.end(), "bgm Inn"), 0) << log;
  EXPECT_EQ(TJson::parse(ReadFile(dir / "state.json"))["LcfgPartyInfo"]["Gold"], 0);
}

}  // namespace
