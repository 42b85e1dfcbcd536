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
  CommandResult R =
      PlayDemo("--frames 70 --snap 0:" + (Dir / "a.png") + " --snap 69:" + (Dir / "b.png") +
               " --snap 70:" + (Dir / "never.png") + " --log " + (Dir / "log.txt"));
  ASSERT_EQ(R.Status, 0) << R.Output;
  EXPECT_TRUE(std::filesystem::exists(Dir / "a.png"));
  EXPECT_TRUE(std::filesystem::exists(Dir / "b.png"));
  EXPECT_FALSE(std::filesystem::exists(Dir / "never.png"));
  // The game starts at the title, which starts a new game on the map.
  EXPECT_NE(ReadFile(Dir / "log.txt").find(" scene title->field\n"), std::string::npos)
      << ReadFile(Dir / "log.txt");
}

TEST(HeadlessRun, AFailedCheckEndsWithStatusTwoNamingTheLine) {
  TempDir Dir;
  WriteFile(Dir / "play.txt",
            "until scene field\nexpect scene field\nuntil scene menu max 10\nwait 5\n");
  CommandResult R = PlayDemo("--input " + (Dir / "play.txt") + " --log " + (Dir / "log.txt"));
  EXPECT_EQ(R.Status, 2) << R.Output;
  EXPECT_NE(R.Output.find("play script line 3: not reached in 10 frames"), std::string::npos)
      << R.Output;
  EXPECT_NE(ReadFile(Dir / "log.txt").find("fail line=3"), std::string::npos);
}

TEST(HeadlessRun, TheScriptsEndOrQuitEndsTheRunNormally) {
  TempDir Dir;
  WriteFile(Dir / "quit.txt", "wait 3\nsnap " + (Dir / "q.png") + "\nquit\nexpect scene menu\n");
  CommandResult R = PlayDemo("--input " + (Dir / "quit.txt"));
  EXPECT_EQ(R.Status, 0) << R.Output;
  EXPECT_TRUE(std::filesystem::exists(Dir / "q.png"));
  WriteFile(Dir / "end.txt", "until scene field\nwait 3\nexpect scene field\n");
  R = PlayDemo("--input " + (Dir / "end.txt"));
  EXPECT_EQ(R.Status, 0) << R.Output;
}

TEST(HeadlessRun, TheSameRunGivesTheSameFiles) {
  TempDir Dir;
  WriteFile(Dir / "play.txt",
            "wait 30\nhold right 20\nhold down 12\npress decision\nwait 20\nhold left 8\n"
            "wait 40\n");
  std::string Outputs[2];
  for (int Run = 0; Run < 2; Run++) {
    std::string P = Dir / std::to_string(Run);
    CommandResult R =
        PlayDemo("--seed 5 --input " + (Dir / "play.txt") + " --log " + P + ".log --snap 60:" + P +
                 "a.png --snap 120:" + P + "b.png --dump-state " + P + ".json");
    ASSERT_EQ(R.Status, 0) << R.Output;
    std::string State = ReadFile(P + ".json");
    EXPECT_EQ(State.rfind("{\n \"header\": \"LcfSaveData\",\n \"LcfgSystem\": {", 0), 0u) << State;
    Outputs[Run] = ReadFile(P + ".log") + ReadFile(P + "a.png") + ReadFile(P + "b.png") + State;
  }
  EXPECT_EQ(Outputs[0], Outputs[1]);
  EXPECT_FALSE(Outputs[0].empty());
}

}  // namespace
