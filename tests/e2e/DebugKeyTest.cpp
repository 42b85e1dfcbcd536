// F9 on the map opens the tester's page in a test play, and does nothing in a normal play.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "E2eSupport.h"

namespace {

using e2e::Events;
using e2e::ReadFile;
using e2e::TTempDir;

// Shared start of both map routes: it goes through the title to the map and lets 40 frames pass
// before F9 is pressed. It is a char pointer, so each use wraps it in std::string before appending
// more steps with +.
constexpr const char* kToTheMap =
    "until scene title\n"
    "press decision until scene field\n"
    "wait 40\n";

// Matches a whole event, not a prefix: "debug open x" would not count as "debug open".
bool Has(const std::vector<std::string>& e, const std::string& event) {
  return std::find(e.begin(), e.end(), event) != e.end();
}

TEST(DebugKey, F9OpensTheTesterPageOnlyInATestPlay) {
  TTempDir dir;
  e2e::WriteFile(dir / "test.play", std::string(kToTheMap) +
                                        "key F9\n"
                                        "until scene debug max 10\n"
                                        "wait 5\n"
                                        "press cancel until scene field max 20\n"
                                        "wait 5\n");
  TCommandResult r =
      e2e::PlayDemo("--seed 1 --input " + (dir / "test.play") + " --log " + (dir / "test.log"));
  ASSERT_EQ(r.Status, 0) << r.Output;
  // Kestrel() joins stderr to the output, so this also fails on a warning printed there.
  EXPECT_EQ(r.Output, "");
  std::vector<std::string> e = Events(ReadFile(dir / "test.log"));
  auto open = std::find(e.begin(), e.end(), "debug open");
  ASSERT_NE(open, e.end()) << ReadFile(dir / "test.log");
  // The search starts at the opening, so a close logged before it would not count.
  EXPECT_NE(std::find(open, e.end(), "debug close"), e.end());

  const e2e::TDemo& d = e2e::TDemo::Get();
  e2e::WriteFile(dir / "play.play", std::string(kToTheMap) +
                                        "key F9\n"
                                        "wait 10\n"
                                        "expect scene field\n");
  // PlayDemo() always passes TestPlay, so the normal play builds its own command line through
  // Kestrel().
  r = e2e::Kestrel("Play ShowTitle Window --headless --game-dir " + d.Game() + " --package-dir " +
                   d.Package() + " --seed 1 --input " + (dir / "play.play") + " --log " +
                   (dir / "play.log"));
  ASSERT_EQ(r.Status, 0) << r.Output;
  // Reusing the vector invalidates `open`, which must not be used from here on.
  e = Events(ReadFile(dir / "play.log"));
  // Shows that the map was reached; without it, a run stuck at the title would also have no "debug
  // open" and pass the next check.
  EXPECT_TRUE(Has(e, "scene title->field")) << ReadFile(dir / "play.log");
  EXPECT_FALSE(Has(e, "debug open"));
}

TEST(DebugKey, F9OpensTheTesterPageOverABattleTestAndTheBattleGoesOn) {
  TTempDir dir;
  // The battle's opening (its transition and first message) runs whole before the first frame
  // in which a key is read.
  e2e::WriteFile(dir / "battle.play",
                 "until scene battle max 300\n"
                 "wait 150\n"
                 "key F9\n"
                 "until scene debug max 10\n"
                 "wait 5\n"
                 "press cancel until scene battle max 20\n"
                 "press decision until scene gameover max 20000\n");
  const e2e::TDemo& d = e2e::TDemo::Get();
  // Troop 1 in layout 1, in the argument order of RunBattleTest in BattleTestRunTest.cpp.
  TCommandResult r =
      e2e::Kestrel("BattleTest HideTitle Window 1 1 0 0 --headless --game-dir " + d.Game() +
                   " --package-dir " + d.Package() + " --seed 3 --input " + (dir / "battle.play") +
                   " --log " + (dir / "battle.log"));
  ASSERT_EQ(r.Status, 0) << r.Output;
  const std::vector<std::string> e = Events(ReadFile(dir / "battle.log"));
  auto open = std::find(e.begin(), e.end(), "debug open");
  ASSERT_NE(open, e.end()) << ReadFile(dir / "battle.log");
  auto close = std::find(open, e.end(), "debug close");
  ASSERT_NE(close, e.end());
  // Each search starts where the last one stopped, so the order must be open, close, end: a battle
  // that ended before the page closed fails here.
  EXPECT_NE(std::find(close, e.end(), "battle end result=0"), e.end());
}

}  // namespace
