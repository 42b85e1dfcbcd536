// The demo's window skin, second system picture, title, game-over and battle backdrop screens,
// and the battle animation sheets.
#include <cmath>

#include "DemoArt.h"

namespace demo {
namespace {

const TRgb kInk = Rgb(0x101018);

// A 5x7 character drawn into an 8x16 cell, each row doubled (the skin's and System2's digits).
void TallDigit(TCanvas& c, int x, int y, char ch, TRgb color, TRgb edge) {
  TCanvas t(8, 8);
  t.Text(1, 0, std::string(1, ch), color);
  for (int j = 0; j < 8; ++j)
    for (int i = 0; i < 8; ++i)
      if (!t.IsKey(i, j)) {
        c.Put(x + i, y + 1 + 2 * j, color);
        c.Put(x + i, y + 2 + 2 * j, Shade(color, 0.8));
      }
  // A dark edge right and below, so the digits read on any background.
  for (int j = 0; j < 16; ++j)
    for (int i = 0; i < 8; ++i)
      if (c.IsKey(x + i, y + j) &&
          ((i > 0 && !c.IsKey(x + i - 1, y + j) && c.ColorAt(x + i - 1, y + j) != edge) ||
           (j > 0 && !c.IsKey(x + i, y + j - 1) && c.ColorAt(x + i, y + j - 1) != edge)))
        c.Put(x + i, y + j, edge);
}

// A rounded outline `thickness` pixels wide in the box, in the given colours from the outside in.
void RoundedBorder(TCanvas& c, int x, int y, int w, int h, const std::vector<TRgb>& rings) {
  for (size_t k = 0; k < rings.size(); ++k) {
    int o = static_cast<int>(k);
    c.Fill(x + o + 1, y + o, w - 2 * o - 2, 1, rings[k]);
    c.Fill(x + o + 1, y + h - 1 - o, w - 2 * o - 2, 1, rings[k]);
    c.Fill(x + o, y + o + 1, 1, h - 2 * o - 2, rings[k]);
    c.Fill(x + w - 1 - o, y + o + 1, 1, h - 2 * o - 2, rings[k]);
  }
}

// Mountain ridges: the height of a ridge line at x from a few sines.
int Ridge(int x, double base, double a1, double f1, double a2, double f2) {
  return static_cast<int>(base + a1 * std::sin(x * f1) + a2 * std::sin(x * f2 + 1.3));
}

}  // namespace

TCanvas DrawWindowSkin() {
  TCanvas c(160, 80);
  // Window background: a deep blue gradient.
  c.Gradient(0, 0, 32, 32, Rgb(0x3850a8), Rgb(0x101c58), 8);
  // Frame: a light ring inside a dark one, the middle left free for the arrows.
  RoundedBorder(c, 32, 0, 32, 32, {kInk, Rgb(0xe0e8ff), Rgb(0x8898d8), Rgb(0x404c90)});
  // Up and down arrows in the frame's middle.
  for (int j = 0; j < 4; ++j) {
    c.Fill(48 - j - 1, 10 + j, 2 * j + 2, 1, Rgb(0xf0f0ff));
    c.Fill(48 - (3 - j) - 1, 18 + j, 2 * (3 - j) + 2, 1, Rgb(0xf0f0ff));
  }
  // Cursor, two blink frames.
  RoundedBorder(c, 64, 0, 32, 32, {Rgb(0x806010), Rgb(0xfff0a0), Rgb(0xd8b840)});
  RoundedBorder(c, 96, 0, 32, 32, {Rgb(0x604808), Rgb(0xd8c878), Rgb(0xa88c30)});
  // Small cells: a few marks for the runtime's small pieces.
  for (int r = 0; r < 4; ++r)
    for (int col = 0; col < 4; ++col) {
      int x = 128 + col * 8, y = r * 8;
      c.Disc(x + 3, y + 3, 2, Mix(Rgb(0xf0c040), Rgb(0x40a0f0), (r * 4 + col) / 15.0));
    }
  // Screen colour and text shadow colour.
  c.Put(0, 32, Rgb(0x000000));
  c.Put(16, 32, Rgb(0x101010));
  // Timer digits and colon.
  for (int d = 0; d < 10; ++d)
    TallDigit(c, 32 + d * 8, 32, static_cast<char>('0' + d), Rgb(0xf8f8f8), Rgb(0x303040));
  TallDigit(c, 112, 32, ':', Rgb(0xf8f8f8), Rgb(0x303040));
  // Shadow cells (under the flying vehicle).
  c.Ellipse(130, 40, 12, 6, Rgb(0x202020));
  c.Ellipse(146, 40, 12, 6, Rgb(0x303030));
  // Twenty text colours, each a soft vertical gradient.
  const uint32_t colours[20] = {0xffffff, 0xa0c8ff, 0xffa040, 0x909090, 0x70e070,
                                0xff6060, 0xffe860, 0x60e8e8, 0xc080ff, 0xff90c8,
                                0xe0e0a0, 0x80a0ff, 0xff8080, 0x60c060, 0xc0a070,
                                0xa0a0ff, 0xf0c0a0, 0x80ffc0, 0xd0d0ff, 0xffd0ff};
  for (int n = 0; n < 20; ++n) {
    TRgb base = Rgb(colours[n]);
    c.Gradient((n % 10) * 16, 48 + (n / 10) * 16, 16, 16, Shade(base, 1.1), Shade(base, 0.7), 4);
  }
  return c;
}

TCanvas DrawSystem2() {
  TCanvas c(80, 96);
  // Row 0: a pointing arrow bobbing; row 16: a sparkle growing.
  for (int f = 0; f < 3; ++f) {
    int x = f * 16, dy = f == 1 ? 2 : f == 2 ? 4 : 0;
    for (int j = 0; j < 6; ++j) c.Fill(x + 8 - (6 - j), 3 + dy + j, 2 * (6 - j), 1, Rgb(0xf8e060));
    c.Outline(x, 0, 16, 16, kInk);
    int r = 2 + f;
    c.Fill(x + 8 - r, 16 + 8, 2 * r + 1, 1, Rgb(0xffffff));
    c.Fill(x + 8, 16 + 8 - r, 1, 2 * r + 1, Rgb(0xffffff));
    c.Put(x + 8, 16 + 8, Rgb(0xfff0a0));
  }
  // Gauges: caps, the empty track, a partial and a full fill.
  const TRgb fills[3] = {Rgb(0x60d060), Rgb(0x60a0f0), Rgb(0xf06060)};
  for (int k = 0; k < 3; ++k) {
    int y = (k + 2) * 16;
    c.Fill(12, y + 4, 4, 8, Rgb(0xd0d0e0));
    c.Fill(13, y + 5, 3, 6, Rgb(0x202030));
    c.Fill(16, y + 4, 16, 1, Rgb(0xd0d0e0));
    c.Fill(16, y + 11, 16, 1, Rgb(0xd0d0e0));
    c.Fill(16, y + 5, 16, 6, Rgb(0x202030));
    c.Fill(32, y + 4, 4, 8, Rgb(0xd0d0e0));
    c.Fill(32, y + 5, 3, 6, Rgb(0x202030));
    c.Gradient(48, y + 5, 16, 6, Shade(fills[k], 1.2), Shade(fills[k], 0.8), 3);
    c.Gradient(64, y + 5, 16, 6, Rgb(0xffffff), Shade(fills[k], 1.1), 3);
  }
  // Digits.
  for (int d = 0; d < 10; ++d)
    TallDigit(c, d * 8, 80, static_cast<char>('0' + d), Rgb(0xffffff), Rgb(0x202030));
  return c;
}

TCanvas DrawTitle() {
  TCanvas c(320, 240);
  c.Gradient(0, 0, 320, 150, Rgb(0x18204c), Rgb(0xf0a060), 20);
  c.Disc(240, 132, 20, Rgb(0xffe0a0));
  for (int x = 0; x < 320; ++x) {
    int far = Ridge(x, 118, 14, 0.031, 8, 0.07);
    c.Fill(x, far, 1, 240 - far, Rgb(0x5a4a7a));
    int near = Ridge(x, 150, 10, 0.022, 6, 0.09);
    c.Fill(x, near, 1, 240 - near, Rgb(0x3a6a3a));
    int field = Ridge(x, 178, 4, 0.05, 2, 0.13);
    c.Fill(x, field, 1, 240 - field, Rgb(0x2a5228));
  }
  // A castle on the near hill.
  c.Fill(52, 120, 40, 34, Rgb(0x38304a));
  for (int t = 0; t < 3; ++t) c.Fill(48 + t * 20, 104, 10, 50, Rgb(0x38304a));
  for (int t = 0; t < 5; ++t) c.Fill(52 + t * 8, 116, 4, 4, Rgb(0x38304a));
  c.Fill(68, 140, 8, 14, Rgb(0x201a2c));
  c.Fill(51, 112, 3, 4, Rgb(0xf8d070));
  c.Fill(71, 112, 3, 4, Rgb(0xf8d070));
  // The kestrel: a small bird gliding.
  for (int i = 0; i < 12; ++i) {
    c.Put(200 - i, 70 + i / 2 - (i > 6 ? (i - 6) : 0), Rgb(0x201820));
    c.Put(200 + i, 70 + i / 2 - (i > 6 ? (i - 6) : 0), Rgb(0x201820));
  }
  c.Fill(199, 70, 3, 3, Rgb(0x201820));
  // The name of the game with a shadow.
  const std::string title = "KESTREL";
  int tx = (320 - TCanvas::TextWidth(title, 5)) / 2;
  c.Text(tx + 3, 23, title, Rgb(0x201020), 5);
  c.Text(tx, 20, title, Rgb(0xfff0c0), 5);
  const std::string sub = "A DEMO QUEST";
  int sx = (320 - TCanvas::TextWidth(sub, 2)) / 2;
  c.Text(sx + 2, 62, sub, Rgb(0x201020), 2);
  c.Text(sx, 60, sub, Rgb(0xf8d080), 2);
  return c;
}

TCanvas DrawGameOver() {
  TCanvas c(320, 240);
  c.Gradient(0, 0, 320, 240, Rgb(0x000000), Rgb(0x501010), 16);
  // A sword stuck in the ground.
  c.Fill(120, 190, 80, 6, Rgb(0x281008));
  c.Fill(158, 120, 5, 72, Rgb(0xa8a8b8));
  c.Fill(160, 120, 1, 72, Rgb(0xe0e0f0));
  c.Fill(148, 114, 25, 5, Rgb(0x806020));
  c.Fill(157, 98, 7, 16, Rgb(0x5a3a1a));
  c.Disc(160, 96, 3, Rgb(0xc0a030));
  const std::string text = "GAME OVER";
  int tx = (320 - TCanvas::TextWidth(text, 4)) / 2;
  c.Text(tx + 3, 43, text, Rgb(0x000000), 4);
  c.Text(tx, 40, text, Rgb(0xe84040), 4);
  const std::string sub = "THE JOURNEY ENDS HERE";
  c.Text((320 - TCanvas::TextWidth(sub, 1)) / 2, 220, sub, Rgb(0xc0a0a0), 1);
  return c;
}

TCanvas DrawFieldBackdrop() {
  TCanvas c(320, 240);
  c.Gradient(0, 0, 320, 110, Rgb(0x5888d8), Rgb(0xc8e0f8), 12);
  // Clouds.
  const int cx[4] = {40, 120, 210, 290}, cy[4] = {30, 52, 24, 60};
  for (int i = 0; i < 4; ++i) {
    c.Ellipse(cx[i] - 22, cy[i] - 6, 44, 14, Rgb(0xf8fcff));
    c.Ellipse(cx[i] - 10, cy[i] - 12, 24, 14, Rgb(0xf8fcff));
  }
  for (int x = 0; x < 320; ++x) {
    int hill = Ridge(x, 96, 8, 0.03, 5, 0.08);
    c.Fill(x, hill, 1, 240 - hill, Rgb(0x6a9a58));
    int trees = Ridge(x, 108, 3, 0.4, 2, 0.9);
    c.Fill(x, trees, 1, 240 - trees, Rgb(0x3e7234));
  }
  c.Gradient(0, 116, 320, 124, Rgb(0x5aa048), Rgb(0x3c7c30), 8);
  for (int y = 116; y < 240; ++y)
    for (int x = 0; x < 320; ++x)
      if (Grain(x, y, 21) < 12) c.Put(x, y, Rgb(0x2e6626));
  // A path across the field.
  for (int y = 150; y < 240; ++y) {
    int w = 20 + (y - 150) / 2, mid = 250 - (y - 150) / 3;
    c.Fill(mid - w / 2, y, w, 1, Rgb(0xb89464));
  }
  return c;
}

TCanvas DrawSlashAnimation() {
  TCanvas c(96 * 5, 96);
  for (int f = 0; f < kSlashCells; ++f) {
    int ox = f * 96;
    int len = std::min(f + 1, 3) * 22, fade = f >= 3 ? f - 2 : 0;
    TRgb edge = Mix(Rgb(0xffffff), Rgb(0x80c0ff), fade / 2.0);
    for (int w = -2 + fade; w <= 2 - fade; ++w)
      c.Line(ox + 16 + w, 16, ox + 16 + len + w, 16 + len, std::abs(w) < 1 ? Rgb(0xffffff) : edge);
    if (f == 2) c.Disc(ox + 48, 48, 6, Rgb(0xfff8d0));
  }
  return c;
}

TCanvas DrawFireAnimation() {
  TCanvas c(96 * 5, 96 * 2);
  for (int f = 0; f < kFireCells; ++f) {
    int ox = (f % 5) * 96, oy = (f / 5) * 96;
    double grow = f < 5 ? (f + 1) / 5.0 : (8 - f) / 4.0;
    for (int k = 0; k < 7; ++k) {
      int bx = ox + 48 + static_cast<int>((k - 3) * 9 * grow);
      int h = static_cast<int>((24 + (k % 3) * 10) * grow) + 4;
      int w = static_cast<int>(14 * grow) + 4;
      c.Ellipse(bx - w / 2, oy + 80 - h, w, h, Rgb(0xd83010));
      c.Ellipse(bx - w / 4, oy + 80 - h * 2 / 3, std::max(2, w / 2), std::max(2, h * 2 / 3),
                Rgb(0xf89020));
      c.Ellipse(bx - w / 8, oy + 80 - h / 3, std::max(1, w / 4), std::max(1, h / 3), Rgb(0xfff060));
    }
  }
  return c;
}

TCanvas DrawHealAnimation() {
  TCanvas c(96 * 5, 96 * 2);
  for (int f = 0; f < kHealCells; ++f) {
    int ox = (f % 5) * 96, oy = (f / 5) * 96;
    int r = 10 + f * 6;
    for (int a = 0; a < 360; a += 3) {
      double t = a * 3.14159265 / 180;
      c.Put(ox + 48 + static_cast<int>(r * std::cos(t)),
            oy + 60 + static_cast<int>(r * 0.4 * std::sin(t)), Rgb(0x80f0a0));
    }
    for (int k = 0; k < 8; ++k) {
      int x = ox + 16 + static_cast<int>(Grain(k, 0, 31) % 64);
      int y = oy + 80 - static_cast<int>((Grain(k, 1, 31) % 30) + f * 10) % 80;
      c.Fill(x - 2, y, 5, 1, Rgb(0xe0fff0));
      c.Fill(x, y - 2, 1, 5, Rgb(0xe0fff0));
      c.Put(x, y, Rgb(0xffffff));
    }
  }
  return c;
}

}  // namespace demo
