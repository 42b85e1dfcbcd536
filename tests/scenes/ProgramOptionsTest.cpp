/*
 * Checks how a command line is split in two steps. ParseProgramOptions takes the "--" options and
 * their values out and keeps the other arguments, in order, as Words; ReadStartWords then derives
 * the start flags from what is left. The flags depend on a word's place as well as its spelling,
 * so options must leave no gaps behind. Bad options must throw EProgramOptions.
 */
#include "scenes/ProgramOptions.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct TWordsCase {
  std::vector<std::string> Args;
  bool BattleTest, TestPlay, ShowTitle, Window;
};

TEST(ProgramOptions, CommandLineWordsMatchExactlyOnceTheOptionsAreOut) {
  // Place matters: "TestPlay" after "x" sets nothing, while an empty first word still lets
  // "HideTitle" and "Window" count in second and third place. "BattleTest" turns on test play too.
  // The row with "--headless" also passes "--frames", since a headless run without an end is
  // refused.
  const TWordsCase kCases[] = {
      {{}, false, false, true, false},
      {{"TestPlay", "HideTitle", "Window"}, false, true, false, true},
      {{"BattleTest", "x", "x", "1", "0", "0", "2"}, true, true, true, false},
      {{"testplay", "hidetitle", "window"}, false, false, true, false},
      {{"TestPlayX", "HideTitle "}, false, false, true, false},
      {{"TestPlay", "--headless", "HideTitle", "--game-dir", "/g", "--frames", "1", "Window"},
       false,
       true,
       false,
       true},
      {{"--seed", "3", "TestPlay"}, false, true, true, false},
      {{"x", "TestPlay"}, false, false, true, false},
      {{"BattleTestX"}, false, false, true, false},
      {{"", "HideTitle", "Window"}, false, false, false, true},
  };
  for (const TWordsCase& c : kCases) {
    TStartWords w = ReadStartWords(ParseProgramOptions(c.Args));
    // The brackets make empty arguments and trailing spaces visible in a failure message.
    std::string line;
    for (const auto& a : c.Args) line += "[" + a + "]";
    EXPECT_EQ(w.IsBattleTest, c.BattleTest) << line;
    EXPECT_EQ(w.IsTestPlay, c.TestPlay) << line;
    EXPECT_EQ(w.ShowTitle, c.ShowTitle) << line;
    EXPECT_EQ(w.Window, c.Window) << line;
  }
}

TEST(ProgramOptions, EveryOptionIsTakenOutWithItsValue) {
  // Values come both as the next argument and after "=", and "--snap" is given twice, once in each
  // form.
  std::vector<std::string> args = {"TestPlay",     "--game-dir", "G",        "--package-dir=P",
                                   "--headless",   "--seed",     "42",       "--frames",
                                   "600",          "--input",    "in.txt",   "--log",
                                   "out.log",      "--snap",     "10:a.png", "--snap=5:b.png",
                                   "--dump-state", "state.json", "HideTitle"};
  TProgramOptions o = ParseProgramOptions(args);
  EXPECT_EQ(o.Words, (std::vector<std::string>{"TestPlay", "HideTitle"}));
  EXPECT_EQ(o.GameDir, "G");
  EXPECT_EQ(o.PackageDir, "P");
  EXPECT_TRUE(o.Headless);
  EXPECT_EQ(o.Seed, 42u);
  EXPECT_EQ(o.Frames, 600);
  EXPECT_EQ(o.Input, "in.txt");
  EXPECT_EQ(o.Log, "out.log");
  ASSERT_EQ(o.Snaps.size(), 2u);
  // Snaps keep the order of the command line and are not sorted by frame: 10 stays ahead of 5.
  EXPECT_EQ(o.Snaps[0].Frame, 10);
  EXPECT_EQ(o.Snaps[0].File, "a.png");
  EXPECT_EQ(o.Snaps[1].Frame, 5);
  EXPECT_EQ(o.Snaps[1].File, "b.png");
  EXPECT_EQ(o.DumpState, "state.json");
  // Only two words remain, so asking for a place past them gives an empty string.
  EXPECT_EQ(o.Word(3), "");
}

TEST(ProgramOptions, BadOptionsAreRefusedWithTheirName) {
  const std::vector<std::vector<std::string>> kBad = {
      {"--unknown"},
      {"--game-dir"},
      {"--seed", "x"},
      {"--seed", "-1"},
      {"--frames", "1e3"},
      {"--snap", "12"},
      {"--snap", "x:a"},
      {"--headless=1"},
      {"--snap", "3:"},
      {"--frames", "99999999999"},
      // A headless run that nothing would end.
      {"--headless"},
      {"--headless", "--log", "x.log"},
  };
  for (const auto& args : kBad) {
    try {
      ParseProgramOptions(args);
      ADD_FAILURE() << args[0] << " accepted";
    } catch (const EProgramOptions& e) {
      // Cuts a value off, so "--headless=1" is looked for as "--headless"; without a "=" find
      // gives npos and substr keeps the whole argument.
      std::string name = args[0].substr(0, args[0].find('='));
      EXPECT_NE(std::string(e.what()).find(name), std::string::npos) << e.what();
    }
  }
}

}  // namespace
