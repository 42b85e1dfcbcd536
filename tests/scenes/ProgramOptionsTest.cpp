#include "scenes/ProgramOptions.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct WordsCase {
  std::vector<std::string> Args;
  bool BattleTest, TestPlay, ShowTitle, Window;
};

TEST(ProgramOptions, CommandLineWordsMatchExactlyOnceTheOptionsAreOut) {
  const WordsCase kCases[] = {
      {{}, false, false, true, false},
      {{"TestPlay", "HideTitle", "Window"}, false, true, false, true},
      {{"BattleTest", "x", "x", "1", "0", "0", "2"}, true, true, true, false},
      {{"testplay", "hidetitle", "window"}, false, false, true, false},
      {{"TestPlayX", "HideTitle "}, false, false, true, false},
      {{"TestPlay", "--headless", "HideTitle", "--game-dir", "/g", "Window"},
       false,
       true,
       false,
       true},
      {{"--seed", "3", "TestPlay"}, false, true, true, false},
      {{"x", "TestPlay"}, false, false, true, false},
      {{"BattleTestX"}, false, false, true, false},
      {{"", "HideTitle", "Window"}, false, false, false, true},
  };
  for (const WordsCase& C : kCases) {
    TStartWords W = ReadStartWords(ParseProgramOptions(C.Args));
    std::string Line;
    for (const auto& A : C.Args) Line += "[" + A + "]";
    EXPECT_EQ(W.IsBattleTest, C.BattleTest) << Line;
    EXPECT_EQ(W.IsTestPlay, C.TestPlay) << Line;
    EXPECT_EQ(W.ShowTitle, C.ShowTitle) << Line;
    EXPECT_EQ(W.Window, C.Window) << Line;
  }
}

TEST(ProgramOptions, EveryOptionIsTakenOutWithItsValue) {
  std::vector<std::string> Args = {"TestPlay",     "--game-dir", "G",        "--package-dir=P",
                                   "--headless",   "--seed",     "42",       "--frames",
                                   "600",          "--input",    "in.txt",   "--log",
                                   "out.log",      "--snap",     "10:a.png", "--snap=5:b.png",
                                   "--dump-state", "state.json", "HideTitle"};
  TProgramOptions O = ParseProgramOptions(Args);
  EXPECT_EQ(O.Words, (std::vector<std::string>{"TestPlay", "HideTitle"}));
  EXPECT_EQ(O.GameDir, "G");
  EXPECT_EQ(O.PackageDir, "P");
  EXPECT_TRUE(O.Headless);
  EXPECT_EQ(O.Seed, 42u);
  EXPECT_EQ(O.Frames, 600);
  EXPECT_EQ(O.Input, "in.txt");
  EXPECT_EQ(O.Log, "out.log");
  ASSERT_EQ(O.Snaps.size(), 2u);
  EXPECT_EQ(O.Snaps[0].Frame, 10);
  EXPECT_EQ(O.Snaps[0].File, "a.png");
  EXPECT_EQ(O.Snaps[1].Frame, 5);
  EXPECT_EQ(O.Snaps[1].File, "b.png");
  EXPECT_EQ(O.DumpState, "state.json");
  EXPECT_EQ(O.Word(3), "");
}

TEST(ProgramOptions, BadOptionsAreRefusedWithTheirName) {
  const std::vector<std::vector<std::string>> kBad = {
      {"--unknown"},       {"--game-dir"},
      {"--seed", "x"},     {"--seed", "-1"},
      {"--frames", "1e3"}, {"--snap", "12"},
      {"--snap", "x:a"},   {"--headless=1"},
      {"--snap", "3:"},    {"--frames", "99999999999"},
  };
  for (const auto& Args : kBad) {
    try {
      ParseProgramOptions(Args);
      ADD_FAILURE() << Args[0] << " accepted";
    } catch (const EProgramOptions& E) {
      std::string Name = Args[0].substr(0, Args[0].find('='));
      EXPECT_NE(std::string(E.what()).find(Name), std::string::npos) << E.what();
    }
  }
}

}  // namespace
