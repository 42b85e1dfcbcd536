// The turned and zoomed blit against a plain reading of its rule, pixel by pixel over its whole
// bounding box: every board pixel it draws, and every one it leaves, must match over a table of
// angles, zooms, opacities, transparency, colour controls, source rectangles and positions that
// clip at every edge of the board. Beside it, the plain blit against the same pixel rule at every
// run length, so that runs drawn several pixels at a time and their last pixels are all checked.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <string>

#include "MediaTestUtils.h"
#include "media/CirrelBoard.h"

using media_test::SameBoard;

namespace {

// A real coordinate to a whole one, held to +-1e12; false for NaN.
bool Truncate(double v, int64_t& out) {
  if (std::isnan(v)) return false;
  out = static_cast<int64_t>(std::clamp(v, -1e12, 1e12));
  return true;
}

int SpanOf(int from, int to) {
  return static_cast<int>(std::clamp<int64_t>(int64_t{to} - from, INT_MIN, INT_MAX));
}

// One board pixel by the pixel rule: index 0 skipped when keyed, then a copy at full opacity or
// the weighted mix of each channel below it.
void PutPixel(uint16_t& d, uint8_t s, const TCirrelSheet& sheet) {
  if (sheet.Opacity <= 0 || (sheet.Transparent && s == 0)) return;
  const uint16_t c = sheet.Colors[s];
  if (sheet.Opacity >= 255) {
    d = c;
    return;
  }
  const unsigned ws = static_cast<unsigned>(sheet.Opacity) + 1;
  const unsigned wd = 256 - static_cast<unsigned>(sheet.Opacity);
  const unsigned r = (((c >> 11) & 31) * ws + ((d >> 11) & 31) * wd) >> 8;
  const unsigned g = (((c >> 5) & 63) * ws + ((d >> 5) & 63) * wd) >> 8;
  const unsigned b = ((c & 31) * ws + (d & 31) * wd) >> 8;
  d = static_cast<uint16_t>((r << 11) | (g << 5) | b);
}

// The turned blit read literally: the four corners of the turned rectangle, truncated, give the
// bounding box; each row of it starts from the source point of its left pixel in 16.16 fixed
// point and steps by the turned unit vector; a pixel is drawn when its source lies inside both
// the source rectangle and the sheet. The sheet's colours must already suit the board.
void ReferenceRotateDraw(TCirrelBoard& board, double x, double y, const TCirrelSheet& sheet,
                         const TRect& srcRect, double ox, double oy, uint8_t angle, double zoom) {
  if (!(zoom > 0) || !std::isfinite(zoom)) return;
  const double sn = TableSin(angle), cs = TableCos(angle);
  const double w = SpanOf(srcRect.Left, srcRect.Right), h = SpanOf(srcRect.Top, srcRect.Bottom);
  int64_t x0, y0, x1, y1, xb, yb, x2, y2;
  if (!Truncate(x - zoom * (ox * cs - oy * sn), x0) ||
      !Truncate(y - zoom * (ox * sn + oy * cs), y0))
    return;
  if (!Truncate(zoom * w * cs + x0, x1) || !Truncate(zoom * w * sn + y0, y1) ||
      !Truncate(x0 - zoom * h * sn, xb) || !Truncate(zoom * h * cs + y0, yb) ||
      !Truncate(zoom * w * cs + xb, x2) || !Truncate(zoom * w * sn + yb, y2))
    return;
  const int64_t minX = std::max<int64_t>(0, std::min({x0, x1, xb, x2}));
  const int64_t minY = std::max<int64_t>(0, std::min({y0, y1, yb, y2}));
  const int64_t maxX = std::min<int64_t>(board.Width(), std::max({x0, x1, xb, x2}));
  const int64_t maxY = std::min<int64_t>(board.Height(), std::max({y0, y1, yb, y2}));
  const int64_t left = std::max(srcRect.Left, 0), right = std::min(srcRect.Right, sheet.Width());
  const int64_t top = std::max(srcRect.Top, 0), bottom = std::min(srcRect.Bottom, sheet.Height());
  if (left >= right || top >= bottom) return;
  int64_t du = 0, dv = 0;
  Truncate(std::clamp(cs * 65536 / zoom, -1099511627776.0, 1099511627776.0), du);
  Truncate(std::clamp(-sn * 65536 / zoom, -1099511627776.0, 1099511627776.0), dv);
  for (int64_t row = minY; row < maxY; ++row) {
    int64_t u, v;
    const double rx = static_cast<double>(minX) - x, ry = static_cast<double>(row) - y;
    if (!Truncate(((rx * cs + ry * sn) / zoom + ox + srcRect.Left) * 65536, u) ||
        !Truncate(((-rx * sn + ry * cs) / zoom + oy + srcRect.Top) * 65536, v))
      continue;
    for (int64_t col = minX; col < maxX; ++col, u += du, v += dv) {
      if (u < (left << 16) || u >= (right << 16) || v < (top << 16) || v >= (bottom << 16))
        continue;
      PutPixel(board.ScanLine(static_cast<int>(row))[col],
               sheet.ScanLine(static_cast<int>(v >> 16))[u >> 16], sheet);
    }
  }
}

// A board whose every pixel differs from its neighbours, so that a stray or missing write and
// every blend show.
void Pattern(TCirrelBoard& board) {
  for (int y = 0; y < board.Height(); ++y)
    for (int x = 0; x < board.Width(); ++x)
      board.ScanLine(y)[x] = static_cast<uint16_t>(x * 2029 + y * 7919 + 1);
}

// A sheet of Width x Height with every index used, index 0 at about one pixel in five and in
// whole runs, and a colourful palette.
void MakeSheet(TCirrelSheet& sheet, int width, int height) {
  sheet.SetSize(width, height);
  uint32_t seed = 99;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      seed = seed * 1103515245 + 12345;
      const uint8_t v = static_cast<uint8_t>(seed >> 24);
      sheet.ScanLine(y)[x] = (v < 51 || (x + y) % 7 == 0) ? 0 : v;
    }
  for (int i = 0; i < 256; ++i)
    sheet.SetPaletteColor(i, static_cast<uint8_t>(i * 7), static_cast<uint8_t>(i * 3),
                          static_cast<uint8_t>(255 - i));
  sheet.UpdateColors();
}

struct TColourCase {
  int Brightness;
  int Tone[8];  // red, green, blue, saturation, flash red, green, blue, level
};

}  // namespace

// Every angle at every zoom, with the other settings taken in turn from their tables.
TEST(TurnedBlit, MatchesItsRuleOverTheTable) {
  TCirrelSheet sheet;
  MakeSheet(sheet, 13, 9);
  const double zooms[] = {0.2, 0.5, 0.75, 1.0, 1.3, 2.0, 3.7};
  const int opacities[] = {255, 128, 1, 254, 300, 0};
  const TColourCase colours[] = {{100, {100, 100, 100, 100, 0, 0, 0, 0}},
                                 {60, {150, 80, 100, 40, 0, 0, 0, 0}},
                                 {140, {100, 100, 100, 100, 31, 10, 0, 20}}};
  // Anchors inside, across each edge and corner, and outside the 48 x 40 board; some between
  // pixels.
  const double anchors[][2] = {{24, 20},    {0, 20},  {47.5, 20}, {24, 0},
                               {24, 39.75}, {-6, -5}, {52, 44.5}, {3.25, 37},
                               {-40, 20},   {24, 90}, {10.5, 9},  {30, 30.5}};
  const TRect sources[] = {Rect(0, 0, 13, 9), Rect(2, 1, 11, 8), Rect(-3, -2, 16, 12),
                           Rect(5, 3, 6, 4)};
  const double origins[][2] = {{6.5, 4.5}, {0, 0}, {3, 7.5}};
  TCirrelBoard drawn(48, 40), expected(48, 40);
  int step = 0;
  for (int angle = 0; angle < 256; ++angle) {
    for (double zoom : zooms) {
      for (const auto& anchor : anchors) {
        ++step;
        const TColourCase& colour = colours[step % std::size(colours)];
        sheet.OwnColor.SetAll(colour.Tone[0], colour.Tone[1], colour.Tone[2], colour.Tone[3],
                              colour.Tone[4], colour.Tone[5], colour.Tone[6], colour.Tone[7]);
        sheet.Opacity = opacities[step % std::size(opacities)];
        sheet.Transparent = (step / 2) % 2 == 0;
        const TRect& src = sources[(step / 3) % std::size(sources)];
        const auto& origin = origins[(step / 5) % std::size(origins)];
        drawn.Brightness = colour.Brightness;
        Pattern(drawn);
        Pattern(expected);
        drawn.RotateDraw(anchor[0], anchor[1], sheet, src, origin[0], origin[1],
                         static_cast<uint8_t>(angle), zoom);
        // The blit handed the board's brightness to the sheet; the reference uses its colours.
        ReferenceRotateDraw(expected, anchor[0], anchor[1], sheet, src, origin[0], origin[1],
                            static_cast<uint8_t>(angle), zoom);
        ASSERT_TRUE(SameBoard(drawn, expected))
            << "angle " << angle << " zoom " << zoom << " at " << anchor[0] << "," << anchor[1]
            << " opacity " << sheet.Opacity << " keyed " << sheet.Transparent << " source "
            << src.Left << "," << src.Top << "," << src.Right << "," << src.Bottom << " origin "
            << origin[0] << "," << origin[1];
      }
    }
  }
}

// A map picture: a 64 x 64 keyed sheet turned about its centre on the 320 x 240 screen, at every
// angle and at the edges of the screen.
TEST(TurnedBlit, MatchesItsRuleForScreenPictures) {
  TCirrelSheet sheet;
  MakeSheet(sheet, 64, 64);
  sheet.Transparent = true;
  TCirrelBoard drawn(320, 240), expected(320, 240);
  const double anchors[][2] = {{160, 120}, {5, 7}, {318, 236}, {16.5, 120.25}};
  for (int angle = 0; angle < 256; ++angle) {
    const auto& anchor = anchors[angle % std::size(anchors)];
    const double zoom = angle % 3 == 0 ? 1.0 : 0.5 + angle / 100.0;
    Pattern(drawn);
    Pattern(expected);
    drawn.RotateDraw(anchor[0], anchor[1], sheet, sheet.GetBoundsRect(), 32, 32,
                     static_cast<uint8_t>(angle), zoom);
    ReferenceRotateDraw(expected, anchor[0], anchor[1], sheet, sheet.GetBoundsRect(), 32, 32,
                        static_cast<uint8_t>(angle), zoom);
    ASSERT_TRUE(SameBoard(drawn, expected)) << "angle " << angle << " zoom " << zoom;
  }
}

// Sheets wider than 32767 pixels are read one pixel at a time; the pixels are the same.
TEST(TurnedBlit, MatchesItsRuleForTheWidestSheets) {
  TCirrelSheet sheet;
  MakeSheet(sheet, 32800, 5);
  sheet.Transparent = true;
  TCirrelBoard drawn(48, 40), expected(48, 40);
  const TRect sources[] = {Rect(32770, 0, 32800, 5), Rect(32760, 0, 32805, 5)};
  for (int angle = 0; angle < 256; angle += 3) {
    const TRect& src = sources[angle % 2];
    sheet.Opacity = angle % 5 == 0 ? 128 : 255;
    Pattern(drawn);
    Pattern(expected);
    drawn.RotateDraw(24, 20, sheet, src, 15, 2.5, static_cast<uint8_t>(angle), 1.25);
    ReferenceRotateDraw(expected, 24, 20, sheet, src, 15, 2.5, static_cast<uint8_t>(angle), 1.25);
    ASSERT_TRUE(SameBoard(drawn, expected)) << "angle " << angle;
  }
}

TEST(TurnedBlit, PlainBlitMatchesThePixelRuleAtEveryRunLength) {
  TCirrelSheet sheet;
  MakeSheet(sheet, 40, 3);
  TCirrelBoard drawn(48, 4), expected(48, 4);
  for (int opacity : {255, 128, 1, 254}) {
    for (bool keyed : {false, true}) {
      sheet.Opacity = opacity;
      sheet.Transparent = keyed;
      for (int width = 1; width <= 40; ++width) {
        const TRect src = Rect(0, width % 3, width, width % 3 + 1);
        Pattern(drawn);
        Pattern(expected);
        drawn.Draw(width % 8, 1, sheet, src);
        for (int x = 0; x < width; ++x)
          PutPixel(expected.ScanLine(1)[width % 8 + x], sheet.ScanLine(width % 3)[x], sheet);
        ASSERT_TRUE(SameBoard(drawn, expected))
            << "width " << width << " opacity " << opacity << " keyed " << keyed;
      }
    }
  }
}

// A board of a sheet's looked-up colours mixed onto the board gives what the sheet itself gives,
// at every run length and across the board's edges.
TEST(TurnedBlit, BlendingABoardOfColoursMatchesBlendingTheSheet) {
  TCirrelSheet sheet;
  MakeSheet(sheet, 40, 3);
  TCirrelBoard colours(40, 3), drawn(48, 4), expected(48, 4);
  sheet.Opacity = 255;
  colours.Draw(0, 0, sheet, sheet.GetBoundsRect());
  for (int opacity : {-5, 0, 1, 77, 128, 254, 255, 400}) {
    sheet.Opacity = opacity;
    for (int width = 1; width <= 40; ++width) {
      const TRect src = Rect(0, width % 3, width, width % 3 + 1);
      const int x = width % 5 == 0 ? -7 : 48 - width + width % 11;
      Pattern(drawn);
      Pattern(expected);
      drawn.BlendBoard(x, 1, colours, src, opacity);
      expected.Draw(x, 1, sheet, src);
      ASSERT_TRUE(SameBoard(drawn, expected)) << "width " << width << " opacity " << opacity;
    }
  }
}
