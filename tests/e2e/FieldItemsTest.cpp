// Items that do what the field spells do, used from the menu in a headless run of the demo: the
// harbour's pedlar gives them away, the ferry whistle turns the ferryman's switch on and he comes,
// the homing stone takes the party from the harbour back to the waystone's escape point, and a
// wayfeather takes it there again through the list of places. Each is used up as it is used, and
// no spell points are spent.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>
#include "E2eSupport.h"

namespace {

using e2e::ReadFile;
using e2e::TTempDir;

TEST(FieldItems, WhistleHomingStoneAndWayfeatherAreUsedFromTheMenu) {
  TTempDir dir;
  TCommandResult r = e2e::PlayRoute("items.play", dir);
  ASSERT_EQ(r.Status, 0) << r.Output;

  const std::string log = ReadFile(dir / "run.log");
  e2e::ExpectInOrder(
      log,
      {// The waystone, then the pedlar's gifts at the harbour.
       "msg open The waystone hums softly. It will", "transfer map=3 x=1 y=4",
       "msg open Travelling far? Take these, and", "msg open Got 2 Wayfeathers, a Homing Stone",
       // The whistle calls the ferryman.
       "menu item 13", "scene menu->field", "msg open You whistled? The ferry sails",
       // The homing stone casts Escape.
       "menu item 12", "se Escape", "menu used skill 6", "scene menu->field",
       // The wayfeather casts Return, from the harbour again.
       "transfer map=3 x=1 y=4", "menu item 11", "se Escape", "menu used skill 5",
       "scene menu->field"});

  // Nothing was refused, and no spell of the mage's was cast.
  const std::vector<std::string> events = e2e::Events(log);
  EXPECT_EQ(std::count(events.begin(), events.end(), "se Buzzer"), 0) << log;
  EXPECT_EQ(std::count_if(events.begin(), events.end(),
                          [](const std::string& e) { return e.starts_with("menu skill "); }),
            0)
      << log;

  const nlohmann::json state = nlohmann::json::parse(ReadFile(dir / "state.json"));
  // Back at the waystone.
  const nlohmann::json& party = state["LcfgParty"];
  EXPECT_EQ(party["MapID"], 1);
  EXPECT_EQ(party["X"], 14);
  EXPECT_EQ(party["Y"], 9);
  // The whistle and the homing stone are gone, one of the two wayfeathers is left.
  const nlohmann::json& held = state["LcfgPartyInfo"];
  EXPECT_EQ(held["ItemIDs"], nlohmann::json::array({11}));
  EXPECT_EQ(held["ItemCounts"], nlohmann::json::array({1}));
  // The ferryman's switch (7) stays on; the pedlar's (6) was turned on by his gifts.
  const nlohmann::json& switches = state["LcfgSystem"]["Switches"];
  ASSERT_GE(switches.size(), 7u);
  EXPECT_EQ(switches[5], 1);
  EXPECT_EQ(switches[6], 1);
  // Bryn, who knows Return and Escape, still has all of his 24 SP.
  EXPECT_EQ(state["LcfgPlayer"][1]["ID"], 2);
  EXPECT_EQ(state["LcfgPlayer"][1]["SP"], 24);
}

}  // namespace
