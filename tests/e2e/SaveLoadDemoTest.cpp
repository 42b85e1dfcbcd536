// The demo saved and loaded again: a game played a while is saved into slot 1 (built from the
// state kestrel dumps), a new game walks elsewhere, F12 goes back to the title, continue opens
// the save scene and slot 1 loads: the party stands where it stood and the game is the one saved.
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>

#include "E2eSupport.h"

namespace {

using e2e::ReadFile;
using e2e::TempDir;
using e2e::WriteFile;
using Json = nlohmann::ordered_json;

CommandResult Play(const std::string& Game, const std::string& Args) {
  return e2e::Kestrel("TestPlay HideTitle Window --headless --game-dir " + Game +
                      " --package-dir " + e2e::Demo::Get().Package() + " " + Args);
}

TEST(SaveLoadDemo, AGameSavedInSlot1LoadsThroughTheTitlesContinue) {
  TempDir Dir;
  const std::string Game = Dir / "Game";
  std::filesystem::copy(e2e::Demo::Get().Game(), Game, std::filesystem::copy_options::recursive);

  // A game played a while: a new game and a few steps.
  WriteFile(Dir / "walk.play",
            "until scene title\npress decision until scene field\nwait 10\nhold down 20\n"
            "wait 30\nquit\n");
  CommandResult R = Play(
      Game, "--seed 3 --input " + (Dir / "walk.play") + " --dump-state " + (Dir / "saved.json"));
  ASSERT_EQ(R.Status, 0) << R.Output;
  Json Saved = Json::parse(ReadFile(Dir / "saved.json"));
  // Saved at some moment: the header carries its time stamp.
  Saved["LcfgSaveHeader"]["TimeStamp"] = 36000.5;
  WriteFile(Dir / "save.json", Saved.dump(1));
  R = RunCommand(std::string(GAMEDATA_EXE) + " build " + (Dir / "save.json") + " " + Game +
                 "/Save01.lsd 2>&1");
  ASSERT_EQ(R.Status, 0) << R.Output;

  // Another game walks elsewhere; F12 ends it; continue loads slot 1.
  WriteFile(Dir / "load.play",
            "until scene title\npress decision until scene field\nwait 10\nhold right 20\n"
            "wait 30\nkey F12\nuntil scene title\nwait 10\npress down\npress decision until "
            "scene save\nwait 20\npress decision\nuntil scene field\nwait 5\nquit\n");
  R = Play(Game, "--seed 4 --input " + (Dir / "load.play") + " --log " + (Dir / "load.log") +
                     " --dump-state " + (Dir / "loaded.json"));
  ASSERT_EQ(R.Status, 0) << R.Output;
  const std::string Log = ReadFile(Dir / "load.log");
  EXPECT_NE(Log.find("scene title->save"), std::string::npos) << Log;
  EXPECT_NE(Log.find("load slot=1"), std::string::npos) << Log;
  EXPECT_NE(Log.find("scene save->field"), std::string::npos) << Log;

  Json Loaded = Json::parse(ReadFile(Dir / "loaded.json"));
  for (const char* Field : {"MapID", "X", "Y"})
    EXPECT_EQ(Loaded["LcfgParty"][Field], Saved["LcfgParty"][Field]) << Field;
  for (const char* Global : {"LcfgPartyInfo", "LcfgPlayer"})
    EXPECT_EQ(Loaded[Global], Saved[Global]) << Global;
  for (const char* Field : {"Switches", "Variables", "CurrentMusic", "SaveCount"})
    EXPECT_EQ(Loaded["LcfgSystem"][Field], Saved["LcfgSystem"][Field]) << Field;
  EXPECT_EQ(Loaded["LcfgSaveHeader"], Saved["LcfgSaveHeader"]);
}

}  // namespace
