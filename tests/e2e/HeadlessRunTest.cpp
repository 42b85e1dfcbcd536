// Headless runs of the demo: frame counts, snapshots, the log, play-script checks, and the same
// files on every run.
#include <gtest/gtest.h>

#include <filesystem>

#include "E2eSupport.h"

namespace {

using e2e::PlayDemo;
using e2e::ReadFile;
using e2e::TempDir;
using e2e::WriteFile;

TEST(HeadlessRun, FramesEndTheRunAndSnapshotsAreTakenAfterTheirFrame) {
  TempDir Dir;
  WriteFile(Dir / "start.txt", "until scene title\npress decision until scene field\nwait 600\n");
  CommandResult R =
      PlayDemo("--frames 200 --snap 0:" + (Dir / "a.png") + " --snap 199:" + (Dir / "b.png") +
               " --snap 200:" + (Dir / "never.png") + " --log " + (Dir / "log.txt") + " --input " +
               (Dir / "start.txt"));
  ASSERT_EQ(R.Status, 0) << R.Output;
  EXPECT_TRUE(std::filesystem::exists(Dir / "a.png"));
  EXPECT_TRUE(std::filesystem::exists(Dir / "b.png"));
  EXPECT_FALSE(std::filesystem::exists(Dir / "never.png"));
  // The game starts at the title, whose first command starts a new game on the map.
  EXPECT_NE(ReadFile(Dir / "log.txt").find(" scene title->field\n"), std::string::npos)
      << ReadFile(Dir / "log.txt");
}

TEST(HeadlessRun, AFailedCheckEndsWithStatusTwoNamingTheLine) {
  TempDir Dir;
  WriteFile(Dir / "play.txt",
            "until scene title\npress decision until scene field\nexpect scene field\nuntil scene "
            "menu max 10\nwait 5\n");
  CommandResult R = PlayDemo("--input " + (Dir / "play.txt") + " --log " + (Dir / "log.txt"));
  EXPECT_EQ(R.Status, 2) << R.Output;
  EXPECT_NE(R.Output.find("play script line 4: not reached in 10 frames"), std::string::npos)
      << R.Output;
  EXPECT_NE(ReadFile(Dir / "log.txt").find("fail line=4"), std::string::npos);
}

TEST(HeadlessRun, TheScriptsEndOrQuitEndsTheRunNormally) {
  TempDir Dir;
  WriteFile(Dir / "quit.txt", "wait 3\nsnap " + (Dir / "q.png") + "\nquit\nexpect scene menu\n");
  CommandResult R = PlayDemo("--input " + (Dir / "quit.txt"));
  EXPECT_EQ(R.Status, 0) << R.Output;
  EXPECT_TRUE(std::filesystem::exists(Dir / "q.png"));
  WriteFile(Dir / "end.txt",
            "until scene title\npress decision until scene field\nwait 3\nexpect scene field\n");
  R = PlayDemo("--input " + (Dir / "end.txt"));
  EXPECT_EQ(R.Status, 0) << R.Output;
}

TEST(HeadlessRun, TheSameRunGivesTheSameFiles) {
  TempDir Dir;
  WriteFile(Dir / "play.txt",
            "until scene title\npress decision until scene field\nwait 30\nhold right 20\nhold "
            "down 12\npress decision\nwait 20\nhold left 8\n"
            "wait 40\n");
  std::string Outputs[2];
  for (int Run = 0; Run < 2; Run++) {
    std::string P = Dir / std::to_string(Run);
    CommandResult R =
        PlayDemo("--seed 5 --input " + (Dir / "play.txt") + " --log " + P + ".log --snap 60:" + P +
                 "a.png --snap 120:" + P + "b.png --dump-state " + P + ".json");
    ASSERT_EQ(R.Status, 0) << R.Output;
    std::string State = ReadFile(P + ".json");
    EXPECT_EQ(State.rfind("{\n \"header\": \"LcfSaveData\",\n \"LcfgSaveHeader\": {", 0), 0u)
        << State;
    Outputs[Run] = ReadFile(P + ".log") + ReadFile(P + "a.png") + ReadFile(P + "b.png") + State;
  }
  EXPECT_EQ(Outputs[0], Outputs[1]);
  EXPECT_FALSE(Outputs[0].empty());
}

}  // namespace

namespace {

TEST(HeadlessRun, ABattleTestStartsInTheBattleWithTheTestPartyAndEndsWithIt) {
  TempDir Dir;
  const e2e::Demo& D = e2e::Demo::Get();
  std::string Game = " --headless --game-dir " + D.Game() + " --package-dir " + D.Package();
  CommandResult R = e2e::Kestrel("BattleTest x x 1 0 0 1" + Game + " --log " + (Dir / "log") +
                                 " --dump-state " + (Dir / "state.json") + " --input " +
                                 std::string(KESTREL_SOURCE_DIR) + "/tests/e2e/routes/battle.play");
  ASSERT_EQ(R.Status, 0) << R.Output;
  std::string Log = ReadFile(Dir / "log");
  EXPECT_NE(Log.find(" se BattleStart\n"), std::string::npos) << Log;
  // The battle is fought to its end; the test ends when the battle hands over.
  EXPECT_NE(Log.find(" battle end result=0\n"), std::string::npos) << Log;
  EXPECT_NE(Log.find(" scene battle->gameover\n"), std::string::npos) << Log;
  std::string State = ReadFile(Dir / "state.json");
  EXPECT_NE(State.find("\"ItemCounts\": [\n   99,"), std::string::npos) << State;
  // Words that are not numbers, or a terrain that does not exist, name a missing troop.
  for (const char* Words :
       {"BattleTest x x 1 zero 0 1", "BattleTest x x 1 0 0 99", "BattleTest x x"}) {
    R = e2e::Kestrel(std::string(Words) + Game);
    EXPECT_EQ(R.Status, 1) << Words;
    EXPECT_NE(R.Output.find("groupe de monstres"), std::string::npos) << Words << R.Output;
  }
}

}  // namespace
