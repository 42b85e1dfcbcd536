// The demo's parallax background: the sky seen from the sky terrace and through the
// observatory's dome.
#include <cmath>

#include "DemoArt.h"

namespace demo {

TCanvas DrawSky() {
  TCanvas c(kSkyWidth, kSkyHeight);
  // Night blue at the top to a pale dawn at the bottom, in bands; each column of 40 pixels
  // tinted a colour of its own, so that no two places of the sky look alike.
  constexpr int kBands = 16, kColumn = 40;
  const TRgb tints[kSkyWidth / kColumn] = {
      Rgb(0xff0000), Rgb(0x00ff00), Rgb(0x0000ff), Rgb(0xffff00), Rgb(0x00ffff), Rgb(0xff00ff),
      Rgb(0x000000), Rgb(0xffffff), Rgb(0xff8000), Rgb(0x0080ff), Rgb(0x80ff00), Rgb(0x8000ff)};
  const TRgb top = Rgb(0x0c1440), bottom = Rgb(0xf0c8a0);
  for (int b = 0; b < kBands; ++b) {
    const TRgb band = Mix(top, bottom, b / double(kBands - 1));
    const int y0 = b * kSkyHeight / kBands, y1 = (b + 1) * kSkyHeight / kBands;
    for (int x = 0; x < kSkyWidth; x += kColumn)
      c.Fill(x, y0, kColumn, y1 - y0, Mix(band, tints[x / kColumn], 0.25));
  }
  // Stars in the dark upper part.
  for (int i = 0; i < 90; ++i) {
    const int x = static_cast<int>(Grain(i, 1, 7) * kSkyWidth / 256);
    const int y = static_cast<int>(Grain(i, 2, 7) * (kSkyHeight / 3) / 256);
    c.Put(x, y, i % 3 ? Rgb(0xf8f8ff) : Rgb(0xf8e070));
  }
  // Clouds drifting in the lower part.
  const struct {
    int X, Y, W, H;
  } clouds[] = {{30, 200, 90, 22},  {170, 250, 120, 26}, {330, 190, 80, 18},
                {400, 290, 70, 20}, {60, 310, 110, 24},  {250, 150, 60, 14}};
  for (const auto& k : clouds) {
    c.Ellipse(k.X, k.Y, k.W, k.H, Rgb(0xc8c8d8));
    c.Ellipse(k.X + 6, k.Y + 2, k.W - 16, k.H - 8, Rgb(0xf8f8ff));
  }
  // A pale moon.
  c.Disc(380, 60, 18, Rgb(0xf0f0d8));
  c.Disc(388, 54, 15, Mix(top, bottom, 60.0 / kSkyHeight));
  return c;
}

}  // namespace demo
