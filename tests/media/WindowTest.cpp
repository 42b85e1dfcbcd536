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

uint16_t PatternAt(int X, int Y) {
  int R = (X * 7 + Y) & 31, G = (X + Y * 3) & 63, B = (X ^ Y) & 31;
  return uint16_t(R << 11 | G << 5 | B);
}

// The RGB565 pixel that a picture pixel was made from.
uint16_t To565(uint32_t Rgb) {
  return uint16_t(((Rgb >> 19) & 31) << 11 | ((Rgb >> 10) & 63) << 5 | ((Rgb >> 3) & 31));
}

void FillPattern(TCirrelBoard& Board) {
  for (int Y = 0; Y < Board.Height(); Y++)
    for (int X = 0; X < Board.Width(); X++) Board.ScanLine(Y)[X] = PatternAt(X, Y);
}

// Counts the picture pixels that differ from the board pixel they should show.
int Mismatches(TCirrelDraw& Draw, int Zoom) {
  int W, H;
  auto Picture = Draw.GetWindow()->ReadPicture(W, H);
  EXPECT_EQ(W, 320 * Zoom);
  EXPECT_EQ(H, 240 * Zoom);
  if (W != 320 * Zoom || H != 240 * Zoom) return -1;
  int Bad = 0;
  for (int Y = 0; Y < H; Y++)
    for (int X = 0; X < W; X++)
      if (To565(Picture[size_t(Y) * W + X]) != PatternAt(X / Zoom, Y / Zoom)) Bad++;
  return Bad;
}

TEST(CirrelDrawWindow, PictureHoldsTheBoardAtZoomOneAndTwo) {
  TCirrelDraw Draw(false, std::make_shared<TVirtualClock>());
  Draw.SetScreenMode(smWindow);
  Draw.SetScreenZoom(false);
  Draw.Initialize();
  ASSERT_NE(Draw.GetWindow(), nullptr);
  FillPattern(*Draw.Board());
  Draw.Flip();
  EXPECT_EQ(Mismatches(Draw, 1), 0);

  Draw.SetScreenZoom(true);
  Draw.Flip();
  EXPECT_EQ(Mismatches(Draw, 2), 0);

  Draw.SetScreenZoom(false);
  Draw.Board()->ScanLine(10)[20] = 0xFFFF;
  Draw.Flip();
  int W, H;
  auto Picture = Draw.GetWindow()->ReadPicture(W, H);
  ASSERT_EQ(W, 320);
  EXPECT_EQ(To565(Picture[10 * 320 + 20]), 0xFFFF);
}

TEST(CirrelDrawWindow, FullScreenRoundTripKeepsTheWindowWorking) {
  TCirrelDraw Draw(false, std::make_shared<TVirtualClock>());
  Draw.SetScreenMode(smWindow);
  Draw.Initialize();
  FillPattern(*Draw.Board());
  Draw.SetScreenMode(smFullScreen);
  Draw.Flip();
  Draw.SetScreenMode(smWindow);
  Draw.Flip();
  EXPECT_EQ(Mismatches(Draw, 1), 0);
}

TEST(CirrelDrawWindow, NoWindowGivesAClearError) {
  setenv("SDL_VIDEODRIVER", "no-such-driver", 1);
  TCirrelDraw Draw(false);
  try {
    Draw.Initialize();
    FAIL() << "a window was made";
  } catch (const EDirectDrawError& E) {
    EXPECT_EQ(std::string(E.what()).rfind("Erreur de DirectDraw \r(", 0), 0u) << E.what();
    EXPECT_NE(std::string(E.what()).find("video"), std::string::npos) << E.what();
  }
}

}  // namespace
