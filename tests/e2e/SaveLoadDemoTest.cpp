// The demo saved and loaded again: a game played a while is saved into slot 1 (built from the
// state kestrel dumps), a new game walks elsewhere, F12 goes back to the title, continue opens
// the save scene and slot 1 loads: the party stands where it stood and the game is the one saved.
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>

#include "E2eSupport.h"

namespace {

using e2e::PlayGame;
using e2e::ReadFile;
using e2e::TTempDir;
using e2e::WriteFile;
using TJson = nlohmann::ordered_json;

TEST(SaveLoadDemo, AGameSavedInSlot1LoadsThroughTheTitlesContinue) {
  TTempDir dir;
  const std::string game = dir / "Game";
  std::filesystem::copy(e2e::TDemo::Get().Game(), game, std::filesystem::copy_options::recursive);

  // A game played a while: a new game and a few steps.
  WriteFile(dir / "walk.play",
            "until scene title\npress decision until scene field\nwait 10\nhold down 20\n"
            "wait 30\nquit\n");
  TCommandResult r = PlayGame(
      game, "--seed 3 --input " + (dir / "walk.play") + " --dump-state " + (dir / "saved.json"));
  ASSERT_EQ(r.Status, 0) << r.Output;
  TJson saved = TJson::parse(ReadFile(dir / "saved.json"));
  // Saved at some moment: the header carries its time stamp.
  saved["LcfgSaveHeader"]["TimeStamp"] = 36000.5;
  WriteFile(dir / "save.json", saved.dump(1));
  r = RunCommand(std::string(GAMEDATA_EXE) + " build " + (dir / "save.json") + " " + game +
                 "/Save01.lsd 2>&1");
  ASSERT_EQ(r.Status, 0) << r.Output;

  // Another game walks elsewhere; F12 ends it; continue loads slot 1.
  WriteFile(dir / "load.play",
            "until scene title\npress decision until scene field\nwait 10\nhold right 20\n"
            "wait 30\nkey F12\nuntil scene title\nwait 10\npress down\npress decision until "
            "scene save\nwait 20\npress decision\nuntil scene field\nwait 5\nquit\n");
  r = PlayGame(game, "--seed 4 --input " + (dir / "load.play") + " --log " + (dir / "load.log") +
                         " --dump-state " + (dir / "loaded.json"));
  ASSERT_EQ(r.Status, 0) << r.Output;
  const std::string log = ReadFile(dir / "load.log");
  EXPECT_NE(log.find("scene title->save"), std::string::npos) << log;
  EXPECT_NE(log.find("load slot=1"), std::string::npos) << log;
  EXPECT_NE(log.find("scene save->field"), std::string::npos) << log;

  TJson loaded = TJson::parse(ReadFile(dir / "loaded.json"));
  for (const char* field : {"MapID", "X", "Y"})
    EXPECT_EQ(loaded["LcfgParty"][field], saved["LcfgParty"][field]) << field;
  for (const char* global : {"LcfgPartyInfo", "LcfgPlayer"})
    EXPECT_EQ(loaded[global], saved[global]) << global;
  for (const char* field : {"Switches", "Variables", "CurrentMusic", "SaveCount"})
    EXPECT_EQ(loaded["LcfgSystem"][field], saved["LcfgSystem"][field]) << field;
  EXPECT_EQ(loaded["LcfgSaveHeader"], saved["LcfgSaveHeader"]);
}

}  // namespace
