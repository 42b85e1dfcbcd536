// The demo's arena, played headless: what a battle shows and how its end goes. Against the dummies
// (a battle test) the arrow flies between the hero and the dummy, the bow and the burning blade
// are in his hands, the mage sparkles while she casts, numbers rise over the hit dummy, a fire
// scroll casts its skill once and costs no SP, and the winners strike their victory pose. The
// golem's clock ends its battle; the thief's smoke ends the party's part at once. In the pit of the
// hall of trials the champion wins, the warding cloak's state goes with the battle, and the party
// wakes where the arena's healer patched it up.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>
#include <sstream>

#include "E2eSupport.h"
#include "SnapshotPixels.h"

namespace {

using TJson = nlohmann::ordered_json;

using e2e::At;
using e2e::Count;
using e2e::Events;
using e2e::ReadFile;
using e2e::TColor;
using e2e::TTempDir;

// The arrow's shaft and fletching, the bow's wood, the fire's red and orange, the sparkle's pale
// yellow, and the white of the skin's first text colour that the damage numbers take.
bool ArrowLike(TColor c) {
  return (std::abs(c.R - 0xc8) < 16 && std::abs(c.G - 0x90) < 16 && std::abs(c.B - 0x50) < 16) ||
         (c.R > 200 && c.G < 90 && c.B < 90);
}
bool BowWood(TColor c) {
  return std::abs(c.R - 0x8a) < 14 && std::abs(c.G - 0x5a) < 14 && std::abs(c.B - 0x2a) < 14;
}
bool Fire(TColor c) {
  return c.R > 200 && c.G < 170 && c.B < 60;
}
bool Sparkle(TColor c) {
  return c.R > 230 && c.G > 220 && c.B > 120 && c.B < 200;
}
bool TextWhite(TColor c) {
  return c.R > 170 && c.G > 170 && c.B > 170 &&
         std::max({c.R, c.G, c.B}) - std::min({c.R, c.G, c.B}) < 24;
}

// The frame stamp of the n-th (0-based) log line that equals `event`; -1 without one.
int FrameOf(const std::string& log, const std::string& event, int n = 0) {
  const std::vector<std::string> e = Events(log);
  std::istringstream in(log);
  std::string line;
  for (const std::string& ev : e) {
    std::getline(in, line);
    if (ev == event && n-- == 0) return std::atoi(line.c_str() + 1);
  }
  return -1;
}

const TJson& Actor(const TJson& state, int id) {
  for (const TJson& a : state["LcfgPlayer"])
    if (a["ID"] == id) return a;
  static const TJson none;
  return none;
}

// Where the demo puts the battlers of the arena's battle tests (layout 1, automatic placement of
// the two heroes; the dummies at their troop's places).
constexpr int kAlexX = 256, kAlexY = 88, kBrynX = 272, kBrynY = 133;
constexpr int kDummyX = 70, kDummyY = 100;

TCommandResult BattleTest(int troop, const std::string& route, const std::string& args) {
  const e2e::TDemo& d = e2e::TDemo::Get();
  return e2e::Kestrel("BattleTest HideTitle Window " + std::to_string(troop) + " 1 0 0 --headless" +
                      " --game-dir " + d.Game() + " --package-dir " + d.Package() +
                      " --seed 3 --input " + std::string(KESTREL_SOURCE_DIR) +
                      "/tests/e2e/routes/" + route + " " + args);
}

// The arms battle, played twice: once for its log, then again with snapshots at frames taken from
// that log (the same run both times).
class ArenaArms : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    Dir = new TTempDir;
    TCommandResult r = BattleTest(4, "arena-arms.play", "--log " + (*Dir / "first.log"));
    ASSERT_EQ(r.Status, 0) << r.Output;
    Log = new std::string(ReadFile(*Dir / "first.log"));
    Cast = FrameOf(*Log, "action actor1 skill target=enemy0");
    Shot = FrameOf(*Log, "action actor0 attack target=enemy0");
    Hit = FrameOf(*Log, "damage enemy0 " + FirstDamage());
    Blade = FrameOf(*Log, "action actor0 attack target=enemy0", 1);
    Won = FrameOf(*Log, "bgm Victory");
    ASSERT_TRUE(Cast > 0 && Shot > Cast && Hit > 0 && Blade > Shot && Won > Blade) << *Log;
    std::string snaps;
    for (auto [frame, name] : std::vector<std::pair<int, std::string>>{{Cast - 4, "before-cast"},
                                                                       {Cast + 8, "cast"},
                                                                       {Shot - 2, "before-shot"},
                                                                       {Shot + 10, "shot"},
                                                                       {Hit - 2, "before-hit"},
                                                                       {Hit + 3, "hit"},
                                                                       {Blade - 10, "before-blade"},
                                                                       {Blade + 10, "blade"},
                                                                       {Won + 20, "won"}})
      snaps += " --snap " + std::to_string(frame) + ":" + (*Dir / (name + ".png"));
    r = BattleTest(
        4, "arena-arms.play",
        "--log " + (*Dir / "second.log") + " --dump-state " + (*Dir / "state.json") + snaps);
    ASSERT_EQ(r.Status, 0) << r.Output;
  }
  static void TearDownTestSuite() {
    delete Dir;
    delete Log;
  }
  // The amount of the first damage the dummy takes (the mage's fire).
  static std::string FirstDamage() {
    for (const std::string& e : Events(*Log))
      if (e.rfind("damage enemy0 ", 0) == 0) return e.substr(14);
    return "";
  }
  static TBitmap Snap(const std::string& name) {
    TBitmap b;
    LoadPngFile(b, *Dir / (name + ".png"));
    return b;
  }

  static inline TTempDir* Dir = nullptr;
  static inline std::string* Log = nullptr;
  static inline int Cast = 0, Shot = 0, Hit = 0, Blade = 0, Won = 0;
};

TEST_F(ArenaArms, TheRunRepeatsWithItsSnapshots) {
  EXPECT_EQ(ReadFile(*Dir / "second.log"), *Log);
}

TEST_F(ArenaArms, TheArrowFliesBetweenTheHeroAndTheDummyFromTheBowInHisHands) {
  const TBitmap before = Snap("before-shot"), shot = Snap("shot");
  // Nothing between the two before the shot; the arrow on its way during it.
  EXPECT_EQ(Count(before, kDummyX + 30, kAlexY - 20, kAlexX - 30, kAlexY + 20, ArrowLike), 0);
  EXPECT_GT(Count(shot, kDummyX + 30, kAlexY - 20, kAlexX - 30, kAlexY + 20, ArrowLike), 10);
  // The bow is drawn over the hero only while he shoots.
  EXPECT_EQ(Count(before, kAlexX - 32, kAlexY - 32, kAlexX + 32, kAlexY + 32, BowWood), 0);
  EXPECT_GT(Count(shot, kAlexX - 32, kAlexY - 32, kAlexX + 32, kAlexY + 32, BowWood), 10);
}

TEST_F(ArenaArms, TheBladeTheDummiesHandOverBurnsInTheHerosHand) {
  // The weapon changed in battle: the second strike is made with the blade, drawn as its fire.
  const TBitmap before = Snap("before-blade"), blade = Snap("blade");
  EXPECT_EQ(Count(before, kAlexX - 40, kAlexY - 40, kAlexX + 40, kAlexY + 40, Fire), 0);
  EXPECT_GT(Count(blade, kAlexX - 40, kAlexY - 40, kAlexX + 40, kAlexY + 40, Fire), 20);
}

TEST_F(ArenaArms, TheMageSparklesWhileSheCasts) {
  const TBitmap before = Snap("before-cast"), cast = Snap("cast");
  EXPECT_EQ(Count(before, kBrynX - 48, kBrynY - 48, kBrynX + 48, kBrynY + 48, Sparkle), 0);
  EXPECT_GT(Count(cast, kBrynX - 48, kBrynY - 48, kBrynX + 48, kBrynY + 48, Sparkle), 10);
}

TEST_F(ArenaArms, TheDamageRisesOverTheHitDummy) {
  // The number stands over the dummy's middle, a little left, from the frame of the hit.
  const TBitmap before = Snap("before-hit"), hit = Snap("hit");
  EXPECT_LE(Count(before, kDummyX - 20, kDummyY - 12, kDummyX + 30, kDummyY + 14, TextWhite), 2);
  EXPECT_GT(Count(hit, kDummyX - 20, kDummyY - 12, kDummyX + 30, kDummyY + 14, TextWhite), 10);
}

TEST_F(ArenaArms, AFireScrollCastsItsSkillOnceAndCostsNoSP) {
  const std::vector<std::string> e = Events(*Log);
  auto use = std::find(e.begin(), e.end(), "action actor1 item target=enemy0");
  ASSERT_NE(use, e.end()) << *Log;
  auto next = std::find_if(use + 1, e.end(),
                           [](const std::string& s) { return s.rfind("action ", 0) == 0; });
  EXPECT_EQ(std::count_if(use, next,
                          [](const std::string& s) { return s.rfind("damage enemy0 ", 0) == 0; }),
            1);
  EXPECT_EQ(std::count(use, next, "se Fire"), 1);
  // Bryn's 44 SP at level 5 less the one Fire she cast herself.
  const TJson state = TJson::parse(ReadFile(*Dir / "state.json"));
  EXPECT_EQ(Actor(state, 2)["SP"], 39);
}

TEST_F(ArenaArms, TheCloakWardsItsWearerInBattle) {
  // A battle test ends in the game-over scene, where the battle's states stay as they were.
  const TJson state = TJson::parse(ReadFile(*Dir / "state.json"));
  EXPECT_GT(Actor(state, 1)["StateCounters"][2], 0);
}

TEST_F(ArenaArms, TheWinnersStrikeTheirVictoryPose) {
  // The hero's sprite against the rows of his battle sheet: the victory row (10), not the ready
  // row (0).
  TBitmap sheet;
  LoadPngFile(sheet, e2e::TDemo::Get().Game() + "/BattleCharSet/Alex.png");
  const TBitmap won = Snap("won");
  // The share of a row's frame (the best of its three) that the snapshot shows as the sheet
  // has it, where the hero stands.
  auto matches = [&](int row) {
    double best = 0;
    for (int frame = 0; frame < 3; ++frame) {
      int same = 0, opaque = 0;
      for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 48; ++x) {
          const uint8_t index = sheet.ScanLine(row * 48 + y)[frame * 48 + x];
          if (index == 0) continue;
          ++opaque;
          const TPaletteEntry& p = sheet.Palette[index];
          const TColor c = At(won, kAlexX - 24 + x, kAlexY - 24 + y);
          same += std::abs(c.R - p.Red) < 9 && std::abs(c.G - p.Green) < 5 &&
                  std::abs(c.B - p.Blue) < 9;
        }
      if (opaque > 0) best = std::max(best, static_cast<double>(same) / opaque);
    }
    return best;
  };
  EXPECT_GT(matches(10), 0.95);
  EXPECT_LT(matches(0), 0.8);
}

// The golem cannot be beaten in its five seconds: its clock, drawn above the battle's windows,
// runs out and ends the battle as aborted.
TEST(ArenaClock, TheClockRunsAboveTheWindowsAndEndsTheBattle) {
  TTempDir dir;
  TCommandResult r = BattleTest(
      5, "battle.play", "--log " + (dir / "clock.log") + " --snap 200:" + (dir / "clock.png"));
  ASSERT_EQ(r.Status, 0) << r.Output;
  const std::string log = ReadFile(dir / "clock.log");
  ASSERT_NO_FATAL_FAILURE(e2e::ExpectInOrder(log, {"battle start troop=5", "battle end result=3"}));
  TBitmap clock;
  LoadPngFile(clock, dir / "clock.png");
  // The skin's white digits at (4, 140), between the battlers and the battle's windows.
  EXPECT_GT(Count(clock, 4, 140, 44, 156, TextWhite), 20);
}

// The thief's smoke makes the party flee before its first command: the battle ends in an escape
// and nobody in the party acts.
TEST(ArenaThief, ASmokeBombEndsThePartysPartAtOnce) {
  TTempDir dir;
  TCommandResult r = BattleTest(6, "battle.play", "--log " + (dir / "thief.log"));
  ASSERT_EQ(r.Status, 0) << r.Output;
  const std::string log = ReadFile(dir / "thief.log");
  ASSERT_NO_FATAL_FAILURE(
      e2e::ExpectInOrder(log, {"battle start troop=6", "msg open The thief throws a smoke bomb!",
                               "se Escape", "battle end result=1"}));
  EXPECT_EQ(log.find("action actor"), std::string::npos) << log;
}

// The pit: the warding cloak shows its state through the fight, the champion wins, and the lost
// encounter moves the party to the arena master and runs the healer's common event instead of
// ending the game; the cloak's battle state is gone.
TEST(ArenaPit, ALostPitFightEndsInTheArenasCare) {
  TTempDir dir;
  TCommandResult r = e2e::PlayRoute("arena-pit.play", dir);
  ASSERT_EQ(r.Status, 0) << r.Output;
  const std::string log = ReadFile(dir / "run.log");
  ASSERT_NO_FATAL_FAILURE(e2e::ExpectInOrder(
      log, {"transfer map=4 x=9 y=12", "msg open The pit's champion has never lost.",
            "battle start troop=7", "msg open The party has fallen...", "battle end result=2",
            "transfer map=4 x=13 y=9", "scene battle->field",
            "msg open The arena's healer patches you up."}));
  EXPECT_EQ(log.find("scene battle->gameover"), std::string::npos);
  // In the fight the hero's row names his state in its grey, the mage's her normal state in white.
  TBitmap fight;
  LoadPngFile(fight, dir / "arena-pit-fight.png");
  auto grey = [](TColor c) {
    return c.R > 90 && c.R < 170 && std::abs(c.R - c.G) < 12 && std::abs(c.G - c.B) < 12;
  };
  EXPECT_GT(Count(fight, 158, 166, 200, 182, grey), 10);
  EXPECT_EQ(Count(fight, 158, 182, 200, 198, grey), 0);
  const TJson state = TJson::parse(ReadFile(dir / "state.json"));
  EXPECT_EQ(state["LcfgPartyInfo"]["DefeatCount"], 1);
  const TJson& alex = Actor(state, 1);
  EXPECT_EQ(alex["Equipment"][4], 16);
  EXPECT_EQ(alex["StateCounters"][2], 0);
  // Healed: the whole party stands again at full strength.
  EXPECT_EQ(alex["HP"], 48);
}

}  // namespace
