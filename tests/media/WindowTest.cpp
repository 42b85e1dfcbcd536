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

TEST(CirrelDrawWindow, NoWindowGivesAClearError) {
  setenv("SDL_VIDEODRIVER", "no-such-driver", 1);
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
