// Weather read from a save: a game saved in thick fog on the demo's village comes back in fog
// through the title's continue, its two layers drawn in the fog's palette over the map; the same
// game saved without weather comes back clear.
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>

#include "E2eSupport.h"
#include "media/CirrelPng.h"

namespace {

using e2e::PlayGame;
using e2e::ReadFile;
using e2e::TTempDir;
using e2e::WriteFile;
using TJson = nlohmann::ordered_json;

// The mean of the red, green and blue of every pixel.
double MeanLevel(const TBitmap& b) {
  double sum = 0;
  for (int y = 0; y < b.Height(); ++y)
    for (int x = 0; x < 3 * b.Width(); ++x) sum += b.ScanLine(y)[x];
  return sum / (3.0 * b.Width() * b.Height());
}

TEST(FogSave, AGameSavedInFogLoadsInFog) {
  TTempDir dir;
  const std::string game = dir / "Game";
  std::filesystem::copy(e2e::TDemo::Get().Game(), game, std::filesystem::copy_options::recursive);
  WriteFile(dir / "walk.play",
            "until scene title\npress decision until scene field\nwait 30\nquit\n");
  TCommandResult r = PlayGame(
      game, "--seed 1 --input " + (dir / "walk.play") + " --dump-state " + (dir / "saved.json"));
  ASSERT_EQ(r.Status, 0) << r.Output;
  TJson saved = TJson::parse(ReadFile(dir / "saved.json"));
  saved["LcfgSaveHeader"]["TimeStamp"] = 36000.5;
  // Slot 1 in thick fog (kind 3, strength 2), slot 2 as it was.
  for (int slot : {1, 2}) {
    TJson save = saved;
    if (slot == 1) {
      save["LcfgScreen"]["WeatherKind"] = 3;
      save["LcfgScreen"]["WeatherStrength"] = 2;
    }
    const std::string json = dir / ("save" + std::to_string(slot) + ".json");
    WriteFile(json, save.dump(1));
    r = RunCommand(std::string(GAMEDATA_EXE) + " build " + json + " " + game + "/Save0" +
                   std::to_string(slot) + ".lsd 2>&1");
    ASSERT_EQ(r.Status, 0) << r.Output;
  }

  double level[3] = {};
  for (int slot : {1, 2}) {
    SCOPED_TRACE(testing::Message() << "slot " << slot);
    const std::string snap = dir / ("slot" + std::to_string(slot) + ".png");
    WriteFile(dir / "load.play",
              std::string("until scene title\nwait 20\npress down\npress decision until "
                          "scene save\nwait 20\n") +
                  (slot == 2 ? "press down\nwait 4\n" : "") +
                  "press decision\nuntil scene field\nwait 40\nsnap " + snap + "\nquit\n");
    r = PlayGame(game, "--seed 1 --input " + (dir / "load.play") + " --log " + (dir / "load.log"));
    ASSERT_EQ(r.Status, 0) << r.Output;
    EXPECT_NE(ReadFile(dir / "load.log").find("load slot=" + std::to_string(slot)),
              std::string::npos);
    TBitmap b;
    LoadPngFile(b, snap);
    level[slot] = MeanLevel(b);
  }
  // The fog's white layers, at 96 and 160 of 255, lift the whole picture well above the clear
  // one.
  EXPECT_GT(level[1], level[2] + 40);
}

}  // namespace
