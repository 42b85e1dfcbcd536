// The display with a real window, on the dummy video driver that the tests run with.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "media/CirrelBoard.h"
#include "media/CirrelDraw.h"
#include "platform/Clock.h"
#include "platform/Window.h"

namespace {

uint16_t PatternAt(int x, int y) {
  int r = (x * 7 + y) & 31, g = (x + y * 3) & 63, b = (x ^ y) & 31;
  return uint16_t(r << 11 | g << 5 | b);
}

// The RGB565 pixel that a picture pixel was made from.
uint16_t To565(uint32_t rgb) {
  return uint16_t(((rgb >> 19) & 31) << 11 | ((rgb >> 10) & 63) << 5 | ((rgb >> 3) & 31));
}

void FillPattern(TCirrelBoard& board) {
  for (int y = 0; y < board.Height(); y++)
    for (int x = 0; x < board.Width(); x++) board.ScanLine(y)[x] = PatternAt(x, y);
}

// Counts the picture pixels that differ from the board pixel they should show.
int Mismatches(TCirrelDraw& draw, int zoom) {
  int w, h;
  auto picture = draw.GetWindow()->ReadPicture(w, h);
  EXPECT_EQ(w, 320 * zoom);
  EXPECT_EQ(h, 240 * zoom);
  if (w != 320 * zoom || h != 240 * zoom) return -1;
  int bad = 0;
  for (int y = 0; y < h; y++)
    for (int x = 0; x < w; x++)
      if (To565(picture[size_t(y) * w + x]) != PatternAt(x / zoom, y / zoom)) bad++;
  return bad;
}

TEST(CirrelDrawWindow, PictureHoldsTheBoardAtZoomOneAndTwo) {
  TCirrelDraw draw(false, std::make_shared<TVirtualClock>());
  draw.SetScreenMode(smWindow);
  draw.SetScreenZoom(false);
  draw.Initialize();
  ASSERT_NE(draw.GetWindow(), nullptr);
  FillPattern(*draw.Board());
  draw.Flip();
  EXPECT_EQ(Mismatches(draw, 1), 0);

  draw.SetScreenZoom(true);
  draw.Flip();
  EXPECT_EQ(Mismatches(draw, 2), 0);

  draw.SetScreenZoom(false);
  draw.Board()->ScanLine(10)[20] = 0xFFFF;
  draw.Flip();
  int w, h;
  auto picture = draw.GetWindow()->ReadPicture(w, h);
  ASSERT_EQ(w, 320);
  EXPECT_EQ(To565(picture[10 * 320 + 20]), 0xFFFF);
}

// Every RGB565 colour shows with its channels widened to 8 bits as SDL's own pixel conversion
// widens them: red and blue in proportion, rounded down (31 gives 0xFF); green four levels a step
// with one more every 24 steps (63 gives 0xFE).
TEST(CirrelDrawWindow, EveryColourShowsWidenedToEightBitsAtZoomOneAndTwo) {
  auto widened = [](uint16_t pixel) {
    uint32_t r = pixel >> 11, g = (pixel >> 5) & 63, b = pixel & 31;
    return (r * 255 / 31) << 16 | (g * 4 + g / 24) << 8 | b * 255 / 31;
  };
  auto colourAt = [](int x, int y) { return uint16_t((y * 320 + x) & 0xFFFF); };
  TCirrelDraw draw(false, std::make_shared<TVirtualClock>());
  draw.SetScreenMode(smWindow);
  draw.Initialize();
  ASSERT_NE(draw.GetWindow(), nullptr);
  TCirrelBoard& board = *draw.Board();
  for (int y = 0; y < board.Height(); y++)
    for (int x = 0; x < board.Width(); x++) board.ScanLine(y)[x] = colourAt(x, y);
  for (int zoom : {1, 2}) {
    draw.SetScreenZoom(zoom == 2);
    draw.Flip();
    int w, h;
    auto picture = draw.GetWindow()->ReadPicture(w, h);
    ASSERT_EQ(w, 320 * zoom);
    ASSERT_EQ(h, 240 * zoom);
    int bad = 0;
    for (int y = 0; y < h; y++)
      for (int x = 0; x < w; x++) {
        uint16_t colour = colourAt(x / zoom, y / zoom);
        if (picture[size_t(y) * w + x] != widened(colour) && bad++ < 5)
          ADD_FAILURE() << "zoom " << zoom << " colour " << std::hex << colour << " shows as "
                        << picture[size_t(y) * w + x];
      }
    EXPECT_EQ(bad, 0) << "zoom " << zoom;
  }
}

TEST(CirrelDrawWindow, FullScreenRoundTripKeepsTheWindowWorking) {
  TCirrelDraw draw(false, std::make_shared<TVirtualClock>());
  draw.SetScreenMode(smWindow);
  draw.Initialize();
  FillPattern(*draw.Board());
  draw.SetScreenMode(smFullScreen);
  draw.Flip();
  draw.SetScreenMode(smWindow);
  draw.Flip();
  EXPECT_EQ(Mismatches(draw, 1), 0);
}

// The frames shown in a second are counted as the second ends, the frame that ends it included:
// four frames at 0, 300, 600 and 1000 milliseconds make four.
TEST(CirrelDrawWindow, TheFrameThatEndsASecondCountsInIt) {
  auto clock = std::make_shared<TVirtualClock>();
  TCirrelDraw draw(false, clock);
  draw.SetScreenMode(smWindow);
  draw.Initialize();
  ASSERT_NE(draw.GetWindow(), nullptr);
  const int64_t start = clock->Milliseconds();
  for (int64_t at : {0, 300, 600, 1000}) {
    clock->Advance(start + at - clock->Milliseconds());
    draw.Flip();
  }
  EXPECT_EQ(draw.FramesPerSecond(), 4);
}

TEST(CirrelDrawWindow, NoWindowGivesAClearError) {
  // The driver named for this test only: the tests after it open windows again.
  struct TDriverForThisTest {
    std::string Before = getenv("SDL_VIDEODRIVER") ? getenv("SDL_VIDEODRIVER") : "";
    TDriverForThisTest() { setenv("SDL_VIDEODRIVER", "no-such-driver", 1); }
    ~TDriverForThisTest() {
      if (Before.empty())
        unsetenv("SDL_VIDEODRIVER");
      else
        setenv("SDL_VIDEODRIVER", Before.c_str(), 1);
    }
  } driver;
  TCirrelDraw draw(false);
  try {
    draw.Initialize();
    FAIL() << "a window was made";
  } catch (const EDirectDrawError& e) {
    EXPECT_EQ(std::string(e.what()).rfind("Erreur de DirectDraw \r(", 0), 0u) << e.what();
    EXPECT_NE(std::string(e.what()).find("video"), std::string::npos) << e.what();
  }
}

}  // namespace
