// The mage's spells of the field cast from the menu in a headless run of the demo: Light turns
// the lamps' switch on and their event answers, Escape is refused in the inn, takes the party
// from the harbour back to the waystone's escape point, and Return takes it there again through
// the list of places.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>
#include "E2eSupport.h"

namespace {

using e2e::ReadFile;
using e2e::TTempDir;

TEST(FieldSkills, LightEscapeAndReturnAreCastFromTheMenu) {
  TTempDir dir;
  TCommandResult r = e2e::PlayRoute("skills.play", dir);
  ASSERT_EQ(r.Status, 0) << r.Output;

  const std::string log = ReadFile(dir / "run.log");
  e2e::ExpectInOrder(
      log,
      {// The waystone, then Light and the lamps' answer.
       "msg open The waystone hums softly. It will", "menu skill 7", "se Heal", "menu used skill 7",
       "scene menu->field", "msg open The lamps of the village flare",
       // Escape refused in the inn.
       "transfer map=2 x=9 y=12", "se Buzzer", "transfer map=1 x=11 y=7",
       // Escape from the harbour.
       "transfer map=3 x=1 y=4", "menu skill 6", "se Escape", "menu used skill 6",
       "scene menu->field",
       // Return from the harbour.
       "transfer map=3 x=1 y=4", "menu skill 5", "se Escape", "menu used skill 5",
       "scene menu->field"});

  const std::vector<std::string> events = e2e::Events(log);
  EXPECT_EQ(std::count(events.begin(), events.end(), "menu skill 6"), 1) << log;

  const nlohmann::json state = nlohmann::json::parse(ReadFile(dir / "state.json"));
  // Back at the waystone, facing it; the three spells cost Bryn 2, 3 and 4 SP of 24.
  const nlohmann::json& party = state["LcfgParty"];
  EXPECT_EQ(party["MapID"], 1);
  EXPECT_EQ(party["X"], 14);
  EXPECT_EQ(party["Y"], 9);
  EXPECT_EQ(state["LcfgPlayer"][1]["ID"], 2);
  EXPECT_EQ(state["LcfgPlayer"][1]["SP"], 24 - 2 - 3 - 4);
  // The waystone's place is the escape point and the one place to return to.
  const nlohmann::json& places = state["LcfgTeleport"];
  ASSERT_EQ(places.size(), 2u);
  EXPECT_EQ(places[0]["ID"], 0);
  EXPECT_EQ(places[0]["MapID"], 1);
  EXPECT_EQ(places[1]["ID"], 1);
  EXPECT_EQ(places[1]["X"], 14);
  EXPECT_EQ(places[1]["Y"], 9);
}

}  // namespace
