// The random draws a new game makes before its first encounter, counted through the encounter
// itself: on a map of stone with an encounter every few steps, the step on which the first
// battle starts follows from the generator's sequence after the draws of the start. A game
// generated from the demo starts on such a map; the test works out the step from the seed and
// the run must end its walk on it.
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>

#include "E2eSupport.h"
#include "media/Random.h"

namespace {

using e2e::ReadFile;
using e2e::TTempDir;
using e2e::WriteFile;
using TJson = nlohmann::ordered_json;

// The weather's particles are scattered at every reset, 255 of them with a life, an x and a y;
// the fog's noise picture takes a colour for each of its 16 x 16 pixels when the screen effects
// are made. The live state resets when it is made, when the program has made it and at a new
// game; the first start shows the title on the state the program's set-up reset.
constexpr int kParticleDraws = 255 * 3;
constexpr int kNoiseDraws = 16 * 16;
constexpr int kDrawsBeforeTheWalk = kNoiseDraws + 3 * kParticleDraws;

constexpr int kEncounterSteps = 5;  // the map's steps between encounters
constexpr int kStoneRate = 60;      // the stone's terrain: its encounter rate in percent
constexpr int kTerraceMap = 6;      // the demo's sky terrace
constexpr int kStartX = 1, kStartY = 15;

// The step of the walk on which the first encounter comes, when the walk begins after `skipped`
// draws: each step adds the terrain's rate to the total and draws once against the chance that
// the total's multiplier gives.
int FirstEncounterStep(uint32_t seed, int skipped) {
  RandomSeed(seed);
  for (int i = 0; i < skipped; ++i) RandomInt(2);
  const int64_t n = kEncounterSteps;
  int64_t total = 0;
  for (int step = 1;; ++step) {
    total += kStoneRate;
    const double m = total < 20 * n    ? 1.0 / 16
                     : total < 40 * n  ? 1.0 / 8
                     : total < 60 * n  ? 1.0 / 4
                     : total < 100 * n ? 1.0 / 2
                     : total < 140 * n ? 2.0
                     : total < 160 * n ? 4.0
                     : total < 180 * n ? 8.0
                                       : 16.0;
    if (kStoneRate * (m / n) / 100.0 * 65536.0 > RandomInt(65536)) return step;
  }
}

TEST(EncounterDraws, TheFirstBattleComesOnTheStepTheStartsDrawsLeadTo) {
  TTempDir dir;
  const std::string game = dir / "Game";
  std::filesystem::copy(e2e::TDemo::Get().Game(), game, std::filesystem::copy_options::recursive);
  // The sky terrace paved with stone, the game starting on it, slimes every few steps.
  e2e::EditDataFile(game + "/Map0006.Imu", [](TJson& terrace) {
    for (TJson& tile : terrace["LowerLayer"]) tile = 5005;
  });
  e2e::EditDataFile(game + "/Kestrel.lmt", [](TJson& tree) {
    tree["StartPosition"]["Chunk1"] = kTerraceMap;
    tree["StartPosition"]["Chunk2"] = kStartX;
    tree["StartPosition"]["Chunk3"] = kStartY;
    for (TJson& item : tree["Items"])
      if (item["ID"] == kTerraceMap) {
        item["EncounterSteps"] = kEncounterSteps;
        item["Encounters"] = TJson::array({{{"ID", 1}, {"TroopID", 1}}});
      }
  });
  WriteFile(dir / "walk.play",
            "until scene title\npress decision until scene field\nwait 20\n"
            "press right until scene battle max 2000\nquit\n");

  bool told = false;
  for (uint32_t seed : {1u, 2u, 3u}) {
    SCOPED_TRACE(testing::Message() << "seed " << seed);
    const int step = FirstEncounterStep(seed, kDrawsBeforeTheWalk);
    // Without the start's draws the walk would end elsewhere for some seed: the count matters.
    told = told || step != FirstEncounterStep(seed, 0);
    TCommandResult r =
        e2e::Kestrel("TestPlay HideTitle Window --headless --game-dir " + game + " --package-dir " +
                     e2e::TDemo::Get().Package() + " --seed " + std::to_string(seed) + " --input " +
                     (dir / "walk.play") + " --log " + (dir / "walk.log") + " --dump-state " +
                     (dir / "state.json"));
    ASSERT_EQ(r.Status, 0) << r.Output;
    const TJson state = TJson::parse(ReadFile(dir / "state.json"));
    EXPECT_EQ(state["LcfgParty"]["X"], kStartX + step);
    EXPECT_NE(ReadFile(dir / "walk.log").find("battle start troop=1"), std::string::npos);
  }
  EXPECT_TRUE(told);
}

}  // namespace
