// The demo's screen effects seen in the snapshots of a headless run: the dusk tone, the emblem
// turning over the well, the rain, and the daylight back after the event; the screen erased and
// shown again by an event.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "E2eSupport.h"
#include "SnapshotPixels.h"

namespace {

using e2e::At;
using e2e::Count;
using e2e::PlayDemo;
using e2e::TColor;
using e2e::TTempDir;

double MeanRed(const TBitmap& b) {
  double sum = 0;
  for (int y = 0; y < 150; ++y)
    for (int x = 0; x < 320; ++x) sum += At(b, x, y).R;
  return sum / (150.0 * 320.0);
}

// The emblem's gold ring.
bool Gold(TColor c, int, int) {
  return c.R > 200 && c.G > 150 && c.G < 225 && c.B < 80;
}

TEST(Effects, DuskAnEmblemAndRainAtTheWellThenDaylight) {
  TTempDir dir;
  // The snapshots go into the test's folder.
  TCommandResult r = PlayDemo("--seed 1 --input " + e2e::RouteIn("effects.play", dir));
  ASSERT_EQ(r.Status, 0) << r.Output;
  auto load = [&](const std::string& name) {
    TBitmap b;
    LoadPngFile(b, dir / ("effects-" + name + ".png"));
    EXPECT_EQ(b.Height(), 240);
    return b;
  };
  const TBitmap before = load("before"), rain = load("rain"), rainLater = load("rain-later"),
                emblem = load("emblem"), after = load("after"), afterLater = load("after-later");
  // Dusk: the red of the map falls to about 60 percent.
  EXPECT_LT(MeanRed(rain), 0.8 * MeanRed(before));
  EXPECT_NEAR(MeanRed(after), MeanRed(before), 0.05 * MeanRed(before));
  // The emblem over the well, in its own colours whatever the screen's tone.
  EXPECT_EQ(Count(before, 114, 34, 206, 126, Gold), 0);
  EXPECT_GT(Count(rain, 114, 34, 206, 126, Gold), 60);
  EXPECT_GT(Count(emblem, 114, 34, 206, 126, Gold), 60);
  EXPECT_EQ(Count(after, 114, 34, 206, 126, Gold), 0);
  // The rain moves over a still corner of the map; without it the corner stays as it was.
  auto moved = [](const TBitmap& a, const TBitmap& b) {
    return Count(a, 224, 0, 320, 150, [&](TColor c, int x, int y) {
      TColor d = At(b, x, y);
      return c.R != d.R || c.G != d.G || c.B != d.B;
    });
  };
  EXPECT_GT(moved(rain, rainLater), 40);
  EXPECT_LT(moved(after, afterLater), 5);
}

// The hall's old mirror: the event darkens the screen, moves the party while it is dark (no
// transition of the transfer shows), and brings the screen back; the bell rope then goes back
// to the title.
TEST(Effects, TheMirrorMovesThePartyInTheDarkAndTheBellGoesBackToTheTitle) {
  TTempDir dir;
  TCommandResult r = e2e::PlayRoute("mirror.play", dir);
  ASSERT_EQ(r.Status, 0) << r.Output;
  ASSERT_NO_FATAL_FAILURE(e2e::ExpectInOrder(
      e2e::ReadFile(dir / "run.log"),
      {"msg open The old mirror ripples like water...", "transfer map=4 x=12 y=8",
       "msg open ...and you stand behind it.", "choice 0", "scene field->title"}));
  auto lit = [&](const std::string& name) {
    TBitmap b;
    LoadPngFile(b, dir / name);
    return Count(b, 0, 0, 320, 240,
                 [](TColor c, int, int) { return c.R != 0 || c.G != 0 || c.B != 0; });
  };
  EXPECT_EQ(lit("dark.png"), 0);
  EXPECT_GT(lit("behind.png"), 320 * 240 / 2);
}

}  // namespace
