// The arena's pictures: the heroes' weapons as the battle draws them, with the bow's arrow, and
// the sparkle that plays on the mage while she casts.
#include <cmath>
#include <numbers>

#include "DemoArena.h"

namespace demo {
namespace {

const TRgb kInk = Rgb(0x101018);

// A thick line: the line and its neighbours one pixel right and down.
void ThickLine(TCanvas& c, int x0, int y0, int x1, int y1, TRgb color) {
  c.Line(x0, y0, x1, y1, color);
  c.Line(x0 + 1, y0, x1 + 1, y1, color);
  c.Line(x0, y0 + 1, x1, y1 + 1, color);
}

// A blade from the hand at (hx, hy) along an angle (0 points left, growing clockwise).
void Blade(TCanvas& c, int hx, int hy, double angle, int length, TRgb steel, TRgb hilt) {
  const double dx = -std::cos(angle), dy = -std::sin(angle);
  const int tx = hx + static_cast<int>(dx * length), ty = hy + static_cast<int>(dy * length);
  ThickLine(c, hx, hy, tx, ty, steel);
  c.Line(hx - static_cast<int>(dy * 5), hy + static_cast<int>(dx * 5),
         hx + static_cast<int>(dy * 5), hy - static_cast<int>(dx * 5), hilt);
  c.Disc(hx, hy, 2, hilt);
}

}  // namespace

TCanvas DrawWeaponSheet() {
  TCanvas c(kWeaponCell * 3, kWeaponCell * kWeaponRows);
  for (int f = 0; f < 3; ++f) {
    const int ox = f * kWeaponCell;
    // The sword swings down from above the head to the front, left of the hero.
    int y = kWeaponSword * kWeaponCell;
    Blade(c, ox + 26, y + 36, std::numbers::pi * (0.5 - 0.25 * f), 24, Rgb(0xe8ecf8),
          Rgb(0xb08020));
    c.Outline(ox, y, kWeaponCell, kWeaponCell, kInk);
    // The bow is drawn back a little more each frame.
    y = kWeaponBow * kWeaponCell;
    for (int i = -14; i <= 14; ++i) {
      const int bend = static_cast<int>(std::lround(8 * std::cos(i / 14.0 * std::numbers::pi / 2)));
      c.Fill(ox + 20 - bend, y + 32 + i, 3, 1, Rgb(0x8a5a2a));
    }
    c.Line(ox + 21, y + 18, ox + 24 + 3 * f, y + 32, Rgb(0xf0f0f0));
    c.Line(ox + 24 + 3 * f, y + 32, ox + 21, y + 46, Rgb(0xf0f0f0));
    c.Outline(ox, y, kWeaponCell, kWeaponCell, kInk);
    // The arrow flies to the left, its fletching flickering.
    y = kWeaponArrow * kWeaponCell;
    ThickLine(c, ox + 14, y + 32, ox + 46, y + 32, Rgb(0xc89050));
    for (int j = 0; j < 5; ++j) c.Fill(ox + 11 + j, y + 30 + j / 2, 1, 5 - j, Rgb(0xd0d8e8));
    c.Fill(ox + 11, y + 32, 4, 2, Rgb(0xd0d8e8));
    c.Line(ox + 44, y + 32, ox + 50, y + 27 + f, Rgb(0xe04040));
    c.Line(ox + 44, y + 33, ox + 50, y + 38 - f, Rgb(0xe04040));
    c.Outline(ox, y, kWeaponCell, kWeaponCell, kInk);
    // The staff is raised and brought down, its orb glowing.
    y = kWeaponStaff * kWeaponCell;
    const double a = std::numbers::pi * (0.45 - 0.2 * f);
    const int hx = ox + 28, hy = y + 40;
    const int tx = hx - static_cast<int>(std::cos(a) * 22),
              ty = hy - static_cast<int>(std::sin(a) * 22);
    ThickLine(c, hx, hy, tx, ty, Rgb(0x7a4a20));
    c.Disc(tx, ty, 3, Rgb(0x60c0ff));
    c.Outline(ox, y, kWeaponCell, kWeaponCell, kInk);
  }
  return c;
}

TCanvas DrawSparkleAnimation() {
  TCanvas c(96 * 5, 96 * 2);
  for (int f = 0; f < kSparkleCells; ++f) {
    const int ox = (f % 5) * 96, oy = (f / 5) * 96;
    const double r = 10 + 6 * f;
    for (int k = 0; k < 8; ++k) {
      const double a = k * std::numbers::pi / 4 + f * 0.3;
      const int x = ox + 48 + static_cast<int>(std::cos(a) * r);
      const int y = oy + 48 + static_cast<int>(std::sin(a) * r);
      c.Line(x - 3, y, x + 3, y, Rgb(0xfff4a0));
      c.Line(x, y - 3, x, y + 3, Rgb(0xfff4a0));
      c.Put(x, y, Rgb(0xffffff));
    }
  }
  return c;
}

}  // namespace demo
