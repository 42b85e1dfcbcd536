// Beyond the demo's mirror, played headless: the parallax sky of the observatory's dome and of
// the sky terrace, checked pixel by pixel against the sky picture in the snapshots, and the
// hall of mirrors, a looping map two tiles wide and high, walked across its edges.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "E2eSupport.h"
#include "media/CirrelPng.h"

namespace {

using e2e::PlayDemo;
using e2e::TTempDir;

TBitmap LoadPng(const std::string& file) {
  TBitmap b;
  LoadPngFile(b, file);
  return b;
}

// How many pixels of the screen box [x0, x1) x [y0, y1) show the sky picture as it stands with
// its top left corner at (offsetX, offsetY) of the picture, wrapping; the board keeps five or six
// bits a channel.
int SkyPixels(const TBitmap& snap, const TBitmap& sky, int offsetX, int offsetY, int x0, int y0,
              int x1, int y1) {
  int n = 0;
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) {
      const uint8_t* p = snap.ScanLine(y) + 3 * x;
      const TPaletteEntry& e =
          sky.Palette[sky.ScanLine((offsetY + y) % sky.Height())[(offsetX + x) % sky.Width()]];
      n += std::abs(p[2] - e.Red) <= 8 && std::abs(p[1] - e.Green) <= 8 &&
                   std::abs(p[0] - e.Blue) <= 8
               ? 1
               : 0;
    }
  return n;
}

TEST(SkyAndMirrors, TheDomeOpensToTheMapsOwnSkyAndTheTerracesSkyGoesWithItsView) {
  TTempDir dir;
  TCommandResult r =
      PlayDemo("--seed 1 --input " + e2e::RouteIn("sky.play", dir) + " --log " + (dir / "run.log"));
  ASSERT_EQ(r.Status, 0) << r.Output << e2e::ReadFile(dir / "run.log");
  const TBitmap sky = LoadPng(e2e::TDemo::Get().Game() + "/Panorama/Sky.png");
  ASSERT_EQ(sky.Width(), 480);
  ASSERT_EQ(sky.Height(), 360);

  // The observatory's dome: the glass in the middle of the top wall, 128 x 48 pixels. Shut, the
  // map's background is off; the crank names the same picture, and it shows, still (the map is
  // no larger than the screen).
  const int dome = 128 * 48;
  EXPECT_LT(SkyPixels(LoadPng(dir / "sky-dome-shut.png"), sky, 0, 0, 96, 0, 224, 48), dome / 10);
  EXPECT_EQ(SkyPixels(LoadPng(dir / "sky-dome-open.png"), sky, 0, 0, 96, 0, 224, 48), dome);

  // The terrace, 40 x 30 tiles, entered at (30, 22): the view stands at its right and bottom
  // edges, 320 and 240 pixels in. Across, the sky scrolls with the map at half its speed: it
  // starts 160 pixels in. Up and down it follows the view through its 120 pixels beyond the
  // screen: at the bottom edge it stands 120 pixels in. The box is glass floor.
  const int box = 160 * 80;
  EXPECT_EQ(SkyPixels(LoadPng(dir / "sky-terrace.png"), sky, 160, 120, 0, 0, 160, 80), box);
  // The lift moves the party within the map to (30, 4): the view goes to the top, and the sky
  // that follows it up and down with it; across, nothing moved.
  EXPECT_EQ(SkyPixels(LoadPng(dir / "sky-lift.png"), sky, 160, 0, 0, 0, 128, 80), 128 * 80);
}

TEST(SkyAndMirrors, TheFramedTileOfTheHallOfMirrorsOpensOnlyOnItsBottomAndRight) {
  TTempDir dir;
  // The route's expectations hold each step: a failed one ends the run with status 2.
  TCommandResult r = PlayDemo("--seed 1 --input " + e2e::RouteIn("mirrors.play", dir) + " --log " +
                              (dir / "run.log"));
  ASSERT_EQ(r.Status, 0) << r.Output;
  e2e::ExpectInOrder(e2e::ReadFile(dir / "run.log"),
                     {"transfer map=8 x=1 y=1", "transfer map=1 x=27 y=12"});
}

}  // namespace
