// The whole demo played from its title as a newcomer would: the route of scripts/demo --headless,
// on a copy of the demo game so that its save stays with the test. The log must show every step
// in its order, and nothing may be written to stderr.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "E2eSupport.h"
#include "media/CirrelPng.h"

namespace {

using e2e::ReadFile;
using e2e::TTempDir;

TEST(WholeRoad, TheDemoIsPlayedFromTheTitleToTheGameOverAndBack) {
  TTempDir dir;
  const std::string game = dir / "Game";
  std::filesystem::copy(e2e::TDemo::Get().Game(), game, std::filesystem::copy_options::recursive);
  // The snapshots go into the test's folder.
  const std::string route = e2e::RouteIn("road.play", dir);
  // stdout and stderr apart: stderr must stay empty.
  TCommandResult r =
      RunCommand(std::string(KESTREL_EXE) + " Play Title Window --headless --game-dir " + game +
                 " --package-dir " + e2e::TDemo::Get().Package() + " --seed 1 --input " + route +
                 " --log " + (dir / "road.log") + " 2>" + (dir / "stderr.txt"));
  const std::string log = ReadFile(dir / "road.log");
  ASSERT_EQ(r.Status, 0) << r.Output << ReadFile(dir / "stderr.txt") << log;
  EXPECT_EQ(ReadFile(dir / "stderr.txt"), "");

  e2e::ExpectInOrder(log, {
                              // A new game, and the talk with the guard.
                              "scene title->field",
                              "msg open Halt! Shall I write your journey",
                              "choice 1",
                              "msg open As you wish.",
                              // The inn's chest.
                              "transfer map=2 x=9 y=12",
                              "se Chest",
                              "msg open Found 100 G and 3 Antidotes!",
                              // The shop, where something was bought.
                              "scene field->shop",
                              "scene shop->field",
                              "msg open Come back any time!",
                              // A night at the inn.
                              "choice 0",
                              "bgm Inn",
                              "msg open Good morning! Sleep well?",
                              // The road, a battle won.
                              "transfer map=1 x=11 y=7",
                              "scene field->battle",
                              "battle end result=0",
                              "scene battle->field",
                              // The menu: the potion, the cap, the save.
                              "scene field->menu",
                              "menu item 1",
                              "se Item",
                              "menu used item 1",
                              "menu equip actor=1 slot=3 item=8",
                              "scene menu->save",
                              "save slot=1",
                              "scene save->menu",
                              "scene menu->field",
                              // F12, continue, load.
                              "scene field->title",
                              "scene title->save",
                              "load slot=1",
                              "scene save->field",
                              // The giant bat, the game over and the title again.
                              "msg open A giant bat swoops down!",
                              "battle start troop=3",
                              "battle end result=2",
                              "scene battle->gameover",
                              "scene gameover->title",
                          });

  // The snapshots a person watches: every one a whole picture.
  for (const char* name :
       {"title", "talk", "shop", "battle", "potion", "equipment", "loaded", "gameover"}) {
    TBitmap shot;
    LoadPngFile(shot, dir / ("road-" + std::string(name) + ".png"));
    EXPECT_EQ(shot.Width(), 320) << name;
    EXPECT_EQ(shot.Height(), 240) << name;
  }
}

}  // namespace
