// Headless runs of the demo: frame counts, snapshots, the log, play-script checks, and the same
// files on every run.
#include <gtest/gtest.h>

#include <filesystem>

#include "E2eSupport.h"

namespace {

using e2e::PlayDemo;
using e2e::ReadFile;
using e2e::TTempDir;
using e2e::WriteFile;

TEST(HeadlessRun, FramesEndTheRunAndSnapshotsAreTakenAfterTheirFrame) {
  TTempDir dir;
  // The script waits for 600 frames, well past the 200 given to --frames, so it is the frame limit
  // and not the script's end that stops the run.
  WriteFile(dir / "start.txt", "until scene title\npress decision until scene field\nwait 600\n");
  TCommandResult r =
      PlayDemo("--frames 200 --snap 0:" + (dir / "a.png") + " --snap 199:" + (dir / "b.png") +
               " --snap 200:" + (dir / "never.png") + " --log " + (dir / "log.txt") + " --input " +
               (dir / "start.txt"));
  ASSERT_EQ(r.Status, 0) << r.Output;
  EXPECT_TRUE(std::filesystem::exists(dir / "a.png"));
  EXPECT_TRUE(std::filesystem::exists(dir / "b.png"));
  // Frames count from 0, so a run of 200 frames covers 0 to 199: the snapshot at 199 is the last
  // one possible, and one asked for at 200 gets no file.
  EXPECT_FALSE(std::filesystem::exists(dir / "never.png"));
  // The game starts at the title, whose first command starts a new game on the map.
  EXPECT_NE(ReadFile(dir / "log.txt").find(" scene title->field\n"), std::string::npos)
      << ReadFile(dir / "log.txt");
}

TEST(HeadlessRun, AFailedCheckEndsWithStatusTwoNamingTheLine) {
  TTempDir dir;
  // The failing step must stay the fourth line of the script, since both the message and the log
  // name that number. The adjacent literals join, so "until scene menu max 10" is one line.
  WriteFile(dir / "play.txt",
            "until scene title\npress decision until scene field\nexpect scene field\nuntil scene "
            "menu max 10\nwait 5\n");
  TCommandResult r = PlayDemo("--input " + (dir / "play.txt") + " --log " + (dir / "log.txt"));
  // A failed check gives status 2, unlike the 1 that the battle test below expects for a missing
  // troop.
  EXPECT_EQ(r.Status, 2) << r.Output;
  EXPECT_NE(r.Output.find("play script line 4: not reached in 10 frames"), std::string::npos)
      << r.Output;
  EXPECT_NE(ReadFile(dir / "log.txt").find("fail line=4"), std::string::npos);
}

TEST(HeadlessRun, TheScriptsEndOrQuitEndsTheRunNormally) {
  TTempDir dir;
  // The last line is a trap: the menu is not open, so if the run went on after quit the check
  // would fail and the status would not be 0.
  WriteFile(dir / "quit.txt", "wait 3\nsnap " + (dir / "q.png") + "\nquit\nexpect scene menu\n");
  TCommandResult r = PlayDemo("--input " + (dir / "quit.txt"));
  EXPECT_EQ(r.Status, 0) << r.Output;
  EXPECT_TRUE(std::filesystem::exists(dir / "q.png"));
  // Without quit or --frames, running out of lines is all that ends this run.
  WriteFile(dir / "end.txt",
            "until scene title\npress decision until scene field\nwait 3\nexpect scene field\n");
  r = PlayDemo("--input " + (dir / "end.txt"));
  EXPECT_EQ(r.Status, 0) << r.Output;
}

TEST(HeadlessRun, TheSameRunGivesTheSameFiles) {
  TTempDir dir;
  WriteFile(dir / "play.txt",
            "until scene title\npress decision until scene field\nwait 30\nhold right 20\nhold "
            "down 12\npress decision\nwait 20\nhold left 8\n"
            "wait 40\n");
  std::string outputs[2];
  for (int run = 0; run < 2; run++) {
    // The runs share the seed and the script and differ only in this prefix, "0" or "1", which
    // keeps the second from overwriting the first one's files.
    std::string p = dir / std::to_string(run);
    TCommandResult r =
        PlayDemo("--seed 5 --input " + (dir / "play.txt") + " --log " + p + ".log --snap 60:" + p +
                 "a.png --snap 120:" + p + "b.png --dump-state " + p + ".json");
    ASSERT_EQ(r.Status, 0) << r.Output;
    std::string state = ReadFile(p + ".json");
    // rfind with position 0 can match only at the very start, so this checks how the dump begins.
    EXPECT_EQ(state.rfind("{\n \"header\": \"LcfSaveData\",\n \"LcfgSaveHeader\": {", 0), 0u)
        << state;
    // Log, both pictures and state are joined into one string, so a single comparison covers all
    // four files.
    outputs[run] = ReadFile(p + ".log") + ReadFile(p + "a.png") + ReadFile(p + "b.png") + state;
  }
  EXPECT_EQ(outputs[0], outputs[1]);
  // Two empty results would compare equal as well.
  EXPECT_FALSE(outputs[0].empty());
}

}  // namespace

namespace {

TEST(HeadlessRun, ABattleTestStartsInTheBattleWithTheTestPartyAndEndsWithIt) {
  TTempDir dir;
  const e2e::TDemo& d = e2e::TDemo::Get();
  std::string game = " --headless --game-dir " + d.Game() + " --package-dir " + d.Package();
  // The mode's words come before the options. The route is read straight from the source tree, as
  // it needs no paths in the test's folder.
  TCommandResult r =
      e2e::Kestrel("BattleTest x x 1 0 0 1" + game + " --log " + (dir / "log") + " --dump-state " +
                   (dir / "state.json") + " --input " + std::string(KESTREL_SOURCE_DIR) +
                   "/tests/e2e/routes/battle.play");
  ASSERT_EQ(r.Status, 0) << r.Output;
  std::string log = ReadFile(dir / "log");
  EXPECT_NE(log.find(" se BattleStart\n"), std::string::npos) << log;
  // The battle is fought to its end; the test ends when the battle hands over.
  EXPECT_NE(log.find(" battle end result=0\n"), std::string::npos) << log;
  EXPECT_NE(log.find(" scene battle->gameover\n"), std::string::npos) << log;
  std::string state = ReadFile(dir / "state.json");
  EXPECT_NE(state.find("\"ItemCounts\": [\n   99,"), std::string::npos) << state;
  // Words that are not numbers, or a terrain that does not exist, name a missing troop.
  for (const char* words :
       {"BattleTest x x 1 zero 0 1", "BattleTest x x 1 0 0 99", "BattleTest x x"}) {
    // No script is given here, so the frame limit keeps a battle that did start from running on.
    r = e2e::Kestrel(std::string(words) + game + " --frames 300");
    EXPECT_EQ(r.Status, 1) << words;
    EXPECT_NE(r.Output.find("groupe de monstres"), std::string::npos) << words << r.Output;
  }
}

}  // namespace
