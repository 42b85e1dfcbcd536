// Beyond the demo's mirror, played headless: the parallax sky of the observatory's dome and of
// the sky terrace, checked pixel by pixel against the sky picture in the snapshots, and the
// hall of mirrors, a looping map two tiles wide and high, walked across its edges.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <sstream>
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

// The sky route played once for the suite: its snapshots and log in a folder of its own.
class SkyRoute : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    Dir = std::make_unique<TTempDir>();
    Result = PlayDemo("--seed 1 --input " + e2e::RouteIn("sky.play", *Dir) + " --log " +
                      (*Dir / "run.log"));
    Sky = LoadPng(e2e::TDemo::Get().Game() + "/Panorama/Sky.png");
  }
  static void TearDownTestSuite() { Dir.reset(); }
  void SetUp() override {
    ASSERT_EQ(Result.Status, 0) << Result.Output << e2e::ReadFile(*Dir / "run.log");
    ASSERT_EQ(Sky.Width(), 480);
    ASSERT_EQ(Sky.Height(), 360);
  }
  static TBitmap Snap(const std::string& name) { return LoadPng(*Dir / name); }
  // The frame of the first line of the log that begins with `event`, or -1.
  static int FrameOf(const std::string& event) {
    std::istringstream log(e2e::ReadFile(*Dir / "run.log"));
    std::string line;
    while (std::getline(log, line))
      if (line.find(' ') != std::string::npos &&
          line.substr(line.find(' ') + 1).rfind(event, 0) == 0)
        return std::stoi(line.substr(1, line.find(' ') - 1));
    return -1;
  }

  static inline std::unique_ptr<TTempDir> Dir;
  static inline TCommandResult Result;
  static inline TBitmap Sky;
};

// The observatory's dome: the glass in the middle of the top wall, 128 x 48 pixels. Shut, the
// map's background is off; the crank names the same picture, and it shows, still (the map is no
// larger than the screen).
TEST_F(SkyRoute, TheCrankOpensTheDomeToTheMapsOwnSky) {
  const int dome = 128 * 48;
  EXPECT_LT(SkyPixels(Snap("sky-dome-shut.png"), Sky, 0, 0, 96, 0, 224, 48), dome / 10);
  EXPECT_EQ(SkyPixels(Snap("sky-dome-open.png"), Sky, 0, 0, 96, 0, 224, 48), dome);
}

// The terrace, 40 x 30 tiles, entered at (30, 22): the view stands at its right and bottom edges,
// 320 and 240 pixels in. Across, the sky scrolls with the map at half its speed: it starts 160
// pixels in. Up and down it follows the view through its 120 pixels beyond the screen: at the
// bottom edge it stands 120 pixels in. The boxes are glass floor.
TEST_F(SkyRoute, TheTerracesSkyStartsWhereTheViewIsAndFollowsTheLift) {
  EXPECT_EQ(SkyPixels(Snap("sky-terrace.png"), Sky, 160, 120, 0, 0, 160, 80), 160 * 80);
  // The lift moves the party within the map to (30, 4): the view goes to the top, and the sky
  // that follows it up and down with it; across, nothing moved.
  EXPECT_EQ(SkyPixels(Snap("sky-lift.png"), Sky, 160, 0, 0, 0, 128, 80), 128 * 80);
}

// The telescope's common event shows the healing light and a one-second flash on "this event",
// each waited for; a common event runs for no event of the map, so neither finds a character,
// and the script takes their time all the same: twelve frames of light (its sound comes in the
// first), sixty of flash, then the message (whose window takes a few frames to open).
TEST_F(SkyRoute, TheStarlightWaitsForItsLightAndItsFlashWithoutACharacter) {
  const int light = FrameOf("se Heal"), message = FrameOf("msg open Starlight");
  ASSERT_GT(light, 0);
  ASSERT_GT(message, light);
  EXPECT_GE(message - light, 11 + 60);
  EXPECT_LE(message - light, 11 + 60 + 10);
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
