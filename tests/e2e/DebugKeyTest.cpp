// F9 on the map opens the tester's page in a test play, and does nothing in a normal play.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "E2eSupport.h"

namespace {

using e2e::Events;
using e2e::ReadFile;
using e2e::TempDir;

constexpr const char* kToTheMap =
    "until scene title\n"
    "press decision until scene field\n"
    "wait 40\n";

bool Has(const std::vector<std::string>& E, const std::string& Event) {
  return std::find(E.begin(), E.end(), Event) != E.end();
}

TEST(DebugKey, F9OpensTheTesterPageOnlyInATestPlay) {
  TempDir Dir;
  e2e::WriteFile(Dir / "test.play", std::string(kToTheMap) +
                                        "key F9\n"
                                        "until scene debug max 10\n"
                                        "wait 5\n"
                                        "press cancel until scene field max 20\n"
                                        "wait 5\n");
  CommandResult R =
      e2e::PlayDemo("--seed 1 --input " + (Dir / "test.play") + " --log " + (Dir / "test.log"));
  ASSERT_EQ(R.Status, 0) << R.Output;
  EXPECT_EQ(R.Output, "");
  std::vector<std::string> E = Events(ReadFile(Dir / "test.log"));
  auto Open = std::find(E.begin(), E.end(), "debug open");
  ASSERT_NE(Open, E.end()) << ReadFile(Dir / "test.log");
  EXPECT_NE(std::find(Open, E.end(), "debug close"), E.end());

  const e2e::Demo& D = e2e::Demo::Get();
  e2e::WriteFile(Dir / "play.play", std::string(kToTheMap) +
                                        "key F9\n"
                                        "wait 10\n"
                                        "expect scene field\n");
  R = e2e::Kestrel("Play ShowTitle Window --headless --game-dir " + D.Game() + " --package-dir " +
                   D.Package() + " --seed 1 --input " + (Dir / "play.play") + " --log " +
                   (Dir / "play.log"));
  ASSERT_EQ(R.Status, 0) << R.Output;
  E = Events(ReadFile(Dir / "play.log"));
  EXPECT_TRUE(Has(E, "scene title->field")) << ReadFile(Dir / "play.log");
  EXPECT_FALSE(Has(E, "debug open"));
}

TEST(DebugKey, F9OpensTheTesterPageOverABattleTestAndTheBattleGoesOn) {
  TempDir Dir;
  // The battle's opening (its transition and first message) runs whole before the first frame
  // in which a key is read.
  e2e::WriteFile(Dir / "battle.play",
                 "until scene battle max 300\n"
                 "wait 150\n"
                 "key F9\n"
                 "until scene debug max 10\n"
                 "wait 5\n"
                 "press cancel until scene battle max 20\n"
                 "press decision until scene gameover max 20000\n");
  const e2e::Demo& D = e2e::Demo::Get();
  CommandResult R = e2e::Kestrel("BattleTest HideTitle Window 1 1 0 0 --headless --game-dir " +
                                 D.Game() + " --package-dir " + D.Package() + " --seed 3 --input " +
                                 (Dir / "battle.play") + " --log " + (Dir / "battle.log"));
  ASSERT_EQ(R.Status, 0) << R.Output;
  const std::vector<std::string> E = Events(ReadFile(Dir / "battle.log"));
  auto Open = std::find(E.begin(), E.end(), "debug open");
  ASSERT_NE(Open, E.end()) << ReadFile(Dir / "battle.log");
  auto Close = std::find(Open, E.end(), "debug close");
  ASSERT_NE(Close, E.end());
  EXPECT_NE(std::find(Close, E.end(), "battle end result=0"), E.end());
}

}  // namespace
