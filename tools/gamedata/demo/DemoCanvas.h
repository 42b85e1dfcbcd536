#pragma once
// The drawing surface of the demo game's art: an 8-bit indexed picture whose palette grows as
// colours are used, so the art is written in plain red-green-blue and saved as the indexed PNG or
// XYZ1 files the runtime reads. Index 0 is the colour key (transparent wherever a sheet is drawn
// with its key); every colour the art paints gets an index of its own above 0, black included.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "media/Graphics.h"

namespace demo {

struct TRgb {
  uint8_t R = 0, G = 0, B = 0;
  friend bool operator==(const TRgb&, const TRgb&) = default;
};

constexpr TRgb Rgb(uint32_t hex) {
  return TRgb{static_cast<uint8_t>(hex >> 16), static_cast<uint8_t>(hex >> 8),
              static_cast<uint8_t>(hex)};
}
// The colour scaled by a factor (1 unchanged, below 1 darker, above 1 lighter), clamped.
TRgb Shade(TRgb c, double factor);
// The colour a part of the way (0..1) from a to b.
TRgb Mix(TRgb a, TRgb b, double t);
// A repeatable pseudo-random number 0..255 for a place and a seed: the grain of textures.
uint32_t Grain(int32_t x, int32_t y, uint32_t seed);

class TCanvas {
 public:
  TCanvas(int width, int height, TRgb key = Rgb(0x000000));

  int Width() const { return PixelWidth; }
  int Height() const { return PixelHeight; }

  // The palette index of a colour, added when new (never 0). Raises Exception when a picture
  // needs more than 255 colours.
  uint8_t Ink(TRgb c);
  uint8_t Index(int x, int y) const;
  bool IsKey(int x, int y) const { return Index(x, y) == 0; }
  TRgb ColorAt(int x, int y) const;

  // Painting; everything outside the canvas is clipped.
  void Put(int x, int y, TRgb c);
  void PutIndex(int x, int y, uint8_t index);
  void Clear(int x, int y, int w, int h);  // back to the colour key
  void Fill(int x, int y, int w, int h, TRgb c);
  void Frame(int x, int y, int w, int h, TRgb c);
  void Line(int x0, int y0, int x1, int y1, TRgb c);
  // Filled ellipse inside the box (x, y, w, h).
  void Ellipse(int x, int y, int w, int h, TRgb c);
  void Disc(int cx, int cy, int r, TRgb c) { Ellipse(cx - r, cy - r, 2 * r + 1, 2 * r + 1, c); }
  // Vertical gradient from top to bottom colour in `bands` even steps (so that a picture keeps
  // to few colours).
  void Gradient(int x, int y, int w, int h, TRgb top, TRgb bottom, int bands = 16);
  // Draws a dark outline around every painted region of the box: key pixels next to a painted
  // pixel become the outline colour.
  void Outline(int x, int y, int w, int h, TRgb c);
  // Copies a box of another canvas (key pixels stay unpainted), optionally mirrored, scaled up by
  // a whole factor.
  void Paste(const TCanvas& src, int sx, int sy, int w, int h, int dx, int dy, bool mirror = false,
             int scale = 1);

  // Text in the built-in 5x7 capitals and digits; `scale` blows each dot up to a square.
  void Text(int x, int y, const std::string& text, TRgb c, int scale = 1);
  static int TextWidth(const std::string& text, int scale = 1) {
    return static_cast<int>(text.size()) * 6 * scale - scale;
  }

  // The picture as the image writers take it.
  TBitmap ToBitmap() const;
  // Writes the picture as PNG or, for a name ending in ".xyz", as XYZ1.
  void Save(const std::string& fileName) const;

 private:
  int PixelWidth, PixelHeight;
  std::vector<uint8_t> Pixels;
  std::vector<TRgb> Palette;
  std::map<uint32_t, uint8_t> Lookup;
};

}  // namespace demo
