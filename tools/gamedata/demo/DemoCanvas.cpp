// The demo art's indexed canvas: palette growth, painting, the small capital font, saving.
#include "DemoCanvas.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <fstream>
#include <sstream>

#include "media/CirrelPng.h"
#include "media/CirrelXyz.h"
#include "media/FileUtils.h"
#include "media/SysUtils.h"

namespace demo {

// Paints pictures as palette indices: colours come in as red, green and blue, Ink turns each into
// an index, and PutIndex stores that index if the place lies on the canvas. The shapes, the text
// and Paste all end in those two calls, so clipping and palette growth are settled there. Pixels
// holds one byte per pixel, row after row, while Palette and Lookup have to grow together. Once
// the painting is done, ToBitmap copies pixels and palette into a bitmap and Save encodes it.
TRgb Shade(TRgb c, double f) {
  auto ch = [f](uint8_t v) {
    return static_cast<uint8_t>(std::clamp(std::lround(v * f), 0L, 255L));
  };
  return {ch(c.R), ch(c.G), ch(c.B)};
}

TRgb Mix(TRgb a, TRgb b, double t) {
  auto ch = [t](uint8_t x, uint8_t y) {
    return static_cast<uint8_t>(std::clamp(std::lround(x + (y - x) * t), 0L, 255L));
  };
  return {ch(a.R, b.R), ch(a.G, b.G), ch(a.B, b.B)};
}

uint32_t Grain(int32_t x, int32_t y, uint32_t seed) {
  // Unsigned arithmetic wraps by definition, so negative places are fine and the same place and
  // seed give the same grain on every run.
  uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u +
               seed * 2246822519u;
  h = (h ^ (h >> 13)) * 1274126177u;
  return (h ^ (h >> 16)) & 0xFF;
}

// The key colour takes palette entry 0 but is not entered in Lookup, so painting that very colour
// gets an index of its own and stays distinct from unpainted pixels.
TCanvas::TCanvas(int width, int height, TRgb key)
    : PixelWidth(width),
      PixelHeight(height),
      Pixels(static_cast<size_t>(width) * static_cast<size_t>(height), 0),
      Palette{key} {}

uint8_t TCanvas::Ink(TRgb c) {
  uint32_t key = (uint32_t{c.R} << 16) | (uint32_t{c.G} << 8) | c.B;
  auto it = Lookup.find(key);
  if (it != Lookup.end()) return it->second;
  // Known colours have already returned above, so a full palette still serves them. The last new
  // colour gets index 255, the highest a byte can hold.
  if (Palette.size() >= 256) throw Exception("demo art: a picture needs more than 255 colours");
  auto index = static_cast<uint8_t>(Palette.size());
  Palette.push_back(c);
  Lookup[key] = index;
  return index;
}

uint8_t TCanvas::Index(int x, int y) const {
  // Outside the canvas reads as the key, which lets Outline and Paste look past the edges without
  // tests of their own.
  if (x < 0 || y < 0 || x >= PixelWidth || y >= PixelHeight) return 0;
  return Pixels[static_cast<size_t>(y) * static_cast<size_t>(PixelWidth) + static_cast<size_t>(x)];
}

TRgb TCanvas::ColorAt(int x, int y) const {
  return Palette[Index(x, y)];
}

void TCanvas::PutIndex(int x, int y, uint8_t index) {
  if (x < 0 || y < 0 || x >= PixelWidth || y >= PixelHeight) return;
  Pixels[static_cast<size_t>(y) * static_cast<size_t>(PixelWidth) + static_cast<size_t>(x)] = index;
}

void TCanvas::Put(int x, int y, TRgb c) {
  // Tested before Ink, so that a clipped pixel does not use up a palette entry. Fill asks for its
  // ink first and takes an entry even when all of it is clipped.
  if (x < 0 || y < 0 || x >= PixelWidth || y >= PixelHeight) return;
  PutIndex(x, y, Ink(c));
}

void TCanvas::Clear(int x, int y, int w, int h) {
  for (int j = y; j < y + h; ++j)
    for (int i = x; i < x + w; ++i) PutIndex(i, j, 0);
}

void TCanvas::Fill(int x, int y, int w, int h, TRgb c) {
  uint8_t ink = Ink(c);
  for (int j = y; j < y + h; ++j)
    for (int i = x; i < x + w; ++i) PutIndex(i, j, ink);
}

void TCanvas::Frame(int x, int y, int w, int h, TRgb c) {
  Fill(x, y, w, 1, c);
  Fill(x, y + h - 1, w, 1, c);
  Fill(x, y, 1, h, c);
  Fill(x + w - 1, y, 1, h, c);
}

void TCanvas::Line(int x0, int y0, int x1, int y1, TRgb c) {
  // Bresenham's line: dy is kept negative, and one error value decides both steps. From (0,0) to
  // (3,1) it starts at err = 2 and paints (0,0), (1,0), (2,1), (3,1); equal ends paint a single
  // pixel.
  int dx = std::abs(x1 - x0), dy = -std::abs(y1 - y0);
  int sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
  int err = dx + dy;
  for (;;) {
    Put(x0, y0, c);
    if (x0 == x1 && y0 == y1) break;
    int e2 = 2 * err;
    if (e2 >= dy) {
      err += dy;
      x0 += sx;
    }
    if (e2 <= dx) {
      err += dx;
      y0 += sy;
    }
  }
}

void TCanvas::Ellipse(int x, int y, int w, int h, TRgb c) {
  // An empty box leaves before the radii are divided by and before a palette entry is taken.
  if (w <= 0 || h <= 0) return;
  uint8_t ink = Ink(c);
  double rx = w / 2.0, ry = h / 2.0;
  for (int j = 0; j < h; ++j)
    for (int i = 0; i < w; ++i) {
      // Measured from the pixel's centre, hence the 0.5. In a 5x5 box the corner gives 0.64 + 0.64
      // = 1.28 and stays out, its neighbour 0.16 + 0.64 = 0.8 is painted.
      double u = (i + 0.5 - rx) / rx, v = (j + 0.5 - ry) / ry;
      if (u * u + v * v <= 1.0) PutIndex(x + i, y + j, ink);
    }
}

void TCanvas::Gradient(int x, int y, int w, int h, TRgb top, TRgb bottom, int bands) {
  for (int j = 0; j < h; ++j) {
    // With 32 rows and 16 bands, rows 0 and 1 fall in band 0 and row 31 in band 15, which is
    // exactly the bottom colour. A single band is all top colour.
    int band = std::min(bands - 1, j * bands / std::max(h, 1));
    Fill(x, y + j, w, 1, Mix(top, bottom, bands > 1 ? band / (bands - 1.0) : 0));
  }
}

void TCanvas::Outline(int x, int y, int w, int h, TRgb c) {
  // The marks are gathered first and painted afterwards; painted at once, each would count as a
  // painted neighbour and the outline would spread.
  std::vector<std::pair<int, int>> marks;
  for (int j = y; j < y + h; ++j)
    for (int i = x; i < x + w; ++i) {
      if (!IsKey(i, j)) continue;
      bool near = false;
      const int d[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
      for (const auto& o : d) {
        int ni = i + o[0], nj = j + o[1];
        if (ni >= x && nj >= y && ni < x + w && nj < y + h && !IsKey(ni, nj)) near = true;
      }
      if (near) marks.emplace_back(i, j);
    }
  for (auto [i, j] : marks) Put(i, j, c);
}

void TCanvas::Paste(const TCanvas& src, int sx, int sy, int w, int h, int dx, int dy, bool mirror,
                    int scale) {
  for (int j = 0; j < h; ++j)
    for (int i = 0; i < w; ++i) {
      int si = mirror ? sx + w - 1 - i : sx + i;
      if (src.IsKey(si, sy + j)) continue;
      // Copied by colour and not by index, because the two canvases number their palettes
      // independently.
      TRgb c = src.ColorAt(si, sy + j);
      Fill(dx + i * scale, dy + j * scale, scale, scale, c);
    }
}

namespace {

// 5x7 capitals, digits and a few signs; each row is five bits, the highest bit leftmost.
struct TGlyph {
  char Ch;
  uint8_t Rows[7];
};
constexpr TGlyph kFont[] = {
    {'A', {14, 17, 17, 31, 17, 17, 17}}, {'B', {30, 17, 17, 30, 17, 17, 30}},
    {'C', {14, 17, 16, 16, 16, 17, 14}}, {'D', {30, 17, 17, 17, 17, 17, 30}},
    {'E', {31, 16, 16, 30, 16, 16, 31}}, {'F', {31, 16, 16, 30, 16, 16, 16}},
    {'G', {14, 17, 16, 23, 17, 17, 15}}, {'H', {17, 17, 17, 31, 17, 17, 17}},
    {'I', {14, 4, 4, 4, 4, 4, 14}},      {'J', {7, 2, 2, 2, 2, 18, 12}},
    {'K', {17, 18, 20, 24, 20, 18, 17}}, {'L', {16, 16, 16, 16, 16, 16, 31}},
    {'M', {17, 27, 21, 21, 17, 17, 17}}, {'N', {17, 17, 25, 21, 19, 17, 17}},
    {'O', {14, 17, 17, 17, 17, 17, 14}}, {'P', {30, 17, 17, 30, 16, 16, 16}},
    {'Q', {14, 17, 17, 17, 21, 18, 13}}, {'R', {30, 17, 17, 30, 20, 18, 17}},
    {'S', {15, 16, 16, 14, 1, 1, 30}},   {'T', {31, 4, 4, 4, 4, 4, 4}},
    {'U', {17, 17, 17, 17, 17, 17, 14}}, {'V', {17, 17, 17, 17, 17, 10, 4}},
    {'W', {17, 17, 17, 21, 21, 21, 10}}, {'X', {17, 17, 10, 4, 10, 17, 17}},
    {'Y', {17, 17, 10, 4, 4, 4, 4}},     {'Z', {31, 1, 2, 4, 8, 16, 31}},
    {'0', {14, 17, 19, 21, 25, 17, 14}}, {'1', {4, 12, 4, 4, 4, 4, 14}},
    {'2', {14, 17, 1, 2, 4, 8, 31}},     {'3', {31, 2, 4, 2, 1, 17, 14}},
    {'4', {2, 6, 10, 18, 31, 2, 2}},     {'5', {31, 16, 30, 1, 1, 17, 14}},
    {'6', {6, 8, 16, 30, 17, 17, 14}},   {'7', {31, 1, 2, 4, 8, 8, 8}},
    {'8', {14, 17, 17, 14, 17, 17, 14}}, {'9', {14, 17, 17, 15, 1, 2, 12}},
    {'!', {4, 4, 4, 4, 4, 0, 4}},        {'.', {0, 0, 0, 0, 0, 12, 12}},
    {'-', {0, 0, 0, 31, 0, 0, 0}},       {':', {0, 12, 12, 0, 12, 12, 0}},
    {'?', {14, 17, 1, 2, 4, 0, 4}},      {',', {0, 0, 0, 0, 12, 4, 8}},
    {'\'', {4, 4, 8, 0, 0, 0, 0}},
};

const TGlyph* FindGlyph(char ch) {
  // The cast to unsigned char is needed because toupper is undefined for negative values.
  // Lower-case letters thus find the capitals.
  ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  for (const TGlyph& g : kFont)
    if (g.Ch == ch) return &g;
  return nullptr;
}

}  // namespace

void TCanvas::Text(int x, int y, const std::string& text, TRgb c, int scale) {
  for (char ch : text) {
    // A character without a glyph, such as a space, paints nothing but still moves on by six dots,
    // five for the glyph and one for the gap, as TextWidth counts.
    if (const TGlyph* g = FindGlyph(ch))
      for (int row = 0; row < 7; ++row)
        for (int col = 0; col < 5; ++col)
          if (g->Rows[row] & (0x10 >> col)) Fill(x + col * scale, y + row * scale, scale, scale, c);
    x += 6 * scale;
  }
}

TBitmap TCanvas::ToBitmap() const {
  TBitmap b;
  b.SetFormat(TPixelFormat::pf8bit, PixelWidth, PixelHeight);
  for (size_t i = 0; i < Palette.size(); ++i)
    b.Palette[i] = TPaletteEntry{Palette[i].R, Palette[i].G, Palette[i].B, 0};
  // Copied row by row through ScanLine, so the bitmap may lay out its rows in its own way.
  for (int y = 0; y < PixelHeight; ++y)
    std::memcpy(b.ScanLine(y), Pixels.data() + static_cast<size_t>(y) * PixelWidth,
                static_cast<size_t>(PixelWidth));
  return b;
}

void TCanvas::Save(const std::string& fileName) const {
  std::ostringstream out(std::ios::binary);
  // The ending is matched in lower case only; any other name gets PNG. The picture is encoded in
  // memory first, so an exception while encoding leaves the file untouched.
  bool xyz = fileName.size() > 4 && fileName.compare(fileName.size() - 4, 4, ".xyz") == 0;
  if (xyz)
    WriteXyzImage(ToBitmap(), out);
  else
    WritePngImage(ToBitmap(), out);
  WriteStringToFile(fileName, out.str());
}

}  // namespace demo
