// The drawing board: the pixel rule, brightness, every blitter's geometry and clipping, board to
// board copies and PNG snapshots, checked as pixel values on the board.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <set>

#include "MediaTestUtils.h"
#include "media/CirrelBoard.h"
#include "media/CirrelPng.h"

using namespace media_test;

namespace {

uint16_t Rgb565(int r, int g, int b) {
  return static_cast<uint16_t>((r << 11) | (g << 5) | b);
}

// A sheet whose index i (below 32) has the colour value i on the board: palette (0, 0, 8i).
void MakeSheet(TCirrelSheet& sheet, int width, int height) {
  sheet.SetSize(width, height);
  for (int i = 0; i < 32; ++i) sheet.SetPaletteColor(i, 0, 0, static_cast<uint8_t>(i * 8));
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      sheet.ScanLine(y)[x] = static_cast<uint8_t>(1 + (x + 3 * y) % 31);
  sheet.UpdateColors();
}

// One pixel of index 1, white.
void MakeWhitePixel(TCirrelSheet& sheet) {
  sheet.SetSize(1, 1);
  sheet.ScanLine(0)[0] = 1;
  sheet.SetPaletteColor(1, 255, 255, 255);
  sheet.UpdateColors();
}

uint16_t At(const TCirrelBoard& board, int x, int y) {
  return board.ScanLine(y)[x];
}

}  // namespace

TEST(Board, SizeClearAndPitch) {
  TCirrelBoard board(320, 240);
  EXPECT_EQ(board.Pitch(), 640);
  board.FillRect(Rect(0, 0, 320, 240), RGB(255, 255, 255));
  board.SetSize(320, 240);
  EXPECT_EQ(At(board, 100, 100), 0);
  board.SetSize(5, 1);
  EXPECT_EQ(board.Pitch(), 0);
  board.SetHeight(-3);
  EXPECT_EQ(board.Height(), 0);
}

TEST(Board, PixelRule) {
  TCirrelSheet sheet;
  MakeWhitePixel(sheet);
  TCirrelBoard board(4, 1);

  // Opacity 128 of white over black.
  sheet.Opacity = 128;
  board.Draw(0, 0, sheet, sheet.GetBoundsRect());
  EXPECT_EQ(At(board, 0, 0), Rgb565(31 * 129 / 256, 63 * 129 / 256, 31 * 129 / 256));
  EXPECT_EQ(At(board, 0, 0), Rgb565(15, 31, 15));
  // Opacity 0 leaves the board alone.
  board.FillRect(Rect(0, 0, 4, 1), RGB(80, 160, 240));
  const uint16_t before = At(board, 1, 0);
  sheet.Opacity = 0;
  board.Draw(1, 0, sheet, sheet.GetBoundsRect());
  sheet.Opacity = -7;
  board.Draw(1, 0, sheet, sheet.GetBoundsRect());
  EXPECT_EQ(At(board, 1, 0), before);

  // Each channel weighs (O + 1) against (256 - O): a table of colours and opacities.
  const uint16_t colours[] = {
      0x0000, 0xFFFF, Rgb565(31, 0, 16), Rgb565(0, 63, 8), Rgb565(17, 33, 1), Rgb565(1, 1, 30)};
  for (int opacity : {1, 64, 128, 200, 254}) {
    for (uint16_t c : colours) {
      for (uint16_t d : colours) {
        sheet.Opacity = opacity;
        sheet.Colors[1] = c;
        board.ScanLine(0)[2] = d;
        board.Draw(2, 0, sheet, sheet.GetBoundsRect());
        auto mix = [&](int shift, int mask) {
          return (
              (((c >> shift) & mask) * (opacity + 1) + ((d >> shift) & mask) * (256 - opacity)) /
              256);
        };
        EXPECT_EQ(At(board, 2, 0), Rgb565(mix(11, 31), mix(5, 63), mix(0, 31)))
            << "opacity " << opacity << " c " << c << " d " << d;
      }
    }
  }

  // Transparent sheets skip index 0 whatever the opacity.
  sheet.ScanLine(0)[0] = 0;
  sheet.Transparent = true;
  for (int opacity : {255, 100}) {
    sheet.Opacity = opacity;
    board.Draw(3, 0, sheet, sheet.GetBoundsRect());
    EXPECT_EQ(At(board, 3, 0), before);
  }
  sheet.Transparent = false;
  sheet.Opacity = 255;
  board.Draw(3, 0, sheet, sheet.GetBoundsRect());
  EXPECT_EQ(At(board, 3, 0), 0);
}

TEST(Board, Brightness) {
  TCirrelSheet sheet;
  MakeWhitePixel(sheet);
  TCirrelBoard board(2, 2);
  board.Brightness = 50;
  board.Draw(0, 0, sheet, sheet.GetBoundsRect());
  EXPECT_EQ(At(board, 0, 0), Rgb565(15, 31, 15));
  EXPECT_EQ(sheet.Brightness, 50);
  board.FillRect(Rect(0, 1, 2, 2), RGB(200, 100, 50));
  EXPECT_EQ(At(board, 0, 1), Rgb565(100 >> 3, 50 >> 2, 25 >> 3));
  board.Brightness = 100;
  board.Draw(1, 0, sheet, sheet.GetBoundsRect());
  EXPECT_EQ(At(board, 1, 0), Rgb565(31, 63, 31));
  board.Brightness = 200;
  board.FillRect(Rect(0, 0, 1, 1), RGB(0, 0, 0));
  EXPECT_EQ(At(board, 0, 0), 0xFFFF);
}

TEST(Board, DrawClipsAgainstSheetAndBoard) {
  TCirrelSheet sheet;
  MakeSheet(sheet, 10, 8);
  TCirrelBoard board(20, 12);
  // A source rectangle past the sheet's right edge draws only the part inside.
  board.Draw(5, 2, sheet, Rect(6, 0, 16, 3));
  for (int x = 0; x < 20; ++x)
    EXPECT_EQ(At(board, x, 2), (x >= 5 && x < 9) ? sheet.ScanLine(0)[6 + x - 5] : 0) << x;
  // A negative destination x starts the source further right.
  board.Clear();
  board.Draw(-3, 0, sheet, Rect(0, 0, 10, 8));
  EXPECT_EQ(At(board, 0, 0), sheet.ScanLine(0)[3]);
  EXPECT_EQ(At(board, 6, 7), sheet.ScanLine(7)[9]);
  EXPECT_EQ(At(board, 7, 7), 0);
  // A negative source start moves the destination along.
  board.Clear();
  board.Draw(0, 0, sheet, Rect(-2, -1, 3, 3));
  EXPECT_EQ(At(board, 0, 0), 0);
  EXPECT_EQ(At(board, 2, 1), sheet.ScanLine(0)[0]);
  EXPECT_EQ(At(board, 4, 3), sheet.ScanLine(2)[2]);
  EXPECT_EQ(At(board, 5, 3), 0);
}

TEST(Board, StretchDraw) {
  TCirrelSheet sheet;
  MakeSheet(sheet, 10, 8);
  // Equal sizes are a plain draw, clipped or not.
  for (TRect src : {Rect(0, 0, 10, 8), Rect(2, 1, 7, 6), Rect(-3, -2, 12, 9)}) {
    for (TPoint at : {Point(0, 0), Point(15, 7), Point(-4, -3)}) {
      TCirrelBoard a(20, 12), b(20, 12);
      a.StretchDraw(Bounds(at.X, at.Y, src.Width(), src.Height()), sheet, src);
      b.Draw(at.X, at.Y, sheet, src);
      EXPECT_TRUE(SameBoard(a, b)) << src.Left << "," << src.Top << " at " << at.X << "," << at.Y;
    }
  }
  // Twice the size: every source pixel becomes a 2x2 block.
  TCirrelBoard board(20, 16);
  board.StretchDraw(Rect(0, 0, 20, 16), sheet, Rect(0, 0, 10, 8));
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 20; ++x)
      ASSERT_EQ(At(board, x, y), sheet.ScanLine(y / 2)[x / 2]) << x << "," << y;
  // Clipped at the board's left and top: the picture does not shift.
  TCirrelBoard clipped(20, 16);
  clipped.StretchDraw(Rect(-5, -3, 15, 13), sheet, Rect(0, 0, 10, 8));
  for (int y = 0; y < 13; ++y)
    for (int x = 0; x < 15; ++x)
      ASSERT_EQ(At(clipped, x, y), sheet.ScanLine((y + 3) / 2)[(x + 5) / 2]);
  EXPECT_EQ(At(clipped, 15, 0), 0);
  // Half the size: every other pixel.
  board.Clear();
  board.StretchDraw(Rect(1, 1, 6, 5), sheet, Rect(0, 0, 10, 8));
  EXPECT_EQ(At(board, 1, 1), sheet.ScanLine(0)[0]);
  EXPECT_EQ(At(board, 2, 2), sheet.ScanLine(2)[2]);
  EXPECT_EQ(At(board, 6, 1), 0);
  // A source rectangle partly off the sheet reads only the sheet.
  board.Clear();
  board.StretchDraw(Rect(0, 0, 20, 16), sheet, Rect(-5, -4, 5, 4));
  EXPECT_EQ(At(board, 0, 0), 0);
  EXPECT_EQ(At(board, 10, 8), sheet.ScanLine(0)[0]);
  EXPECT_EQ(At(board, 19, 15), sheet.ScanLine(3)[4]);
}

TEST(Board, ZoomDraw) {
  TCirrelSheet sheet;
  MakeSheet(sheet, 4, 4);
  // Zoom 1 rounds the position halves to even.
  for (double x : {10.5, 11.5, 9.4, 9.6}) {
    TCirrelBoard a(32, 8), b(32, 8);
    a.ZoomDraw(x, 2, sheet, sheet.GetBoundsRect(), 2, 2, 1.0);
    b.Draw(static_cast<int>(std::nearbyint(x - 2)), 0, sheet, sheet.GetBoundsRect());
    EXPECT_TRUE(SameBoard(a, b)) << x;
  }
  TCirrelBoard a(32, 8), b(32, 8);
  a.ZoomDraw(10.5, 2, sheet, sheet.GetBoundsRect(), 2, 2, 1.0);
  EXPECT_EQ(At(a, 8, 0), sheet.ScanLine(0)[0]);  // 10.5 - 2 = 8.5 rounds to 8
  a.Clear();
  a.ZoomDraw(11.5, 2, sheet, sheet.GetBoundsRect(), 2, 2, 1.0);
  EXPECT_EQ(At(a, 10, 0), sheet.ScanLine(0)[0]);  // 9.5 rounds to 10
  // Zoom 2 about the centre: the rectangle from X - 4 to X + 4.
  a.Clear();
  a.ZoomDraw(16, 4, sheet, sheet.GetBoundsRect(), 2, 2, 2.0);
  b.StretchDraw(Rect(12, 0, 20, 8), sheet, sheet.GetBoundsRect());
  EXPECT_TRUE(SameBoard(a, b));
}

TEST(Board, RotateDraw) {
  TCirrelSheet sheet;
  MakeSheet(sheet, 8, 8);
  // Markers in the top row, in colours no other pixel has (red full, blue the column).
  for (int x = 0; x < 8; ++x) {
    sheet.ScanLine(0)[x] = static_cast<uint8_t>(40 + x);
    sheet.SetPaletteColor(40 + x, 255, 0, static_cast<uint8_t>(8 * x));
  }
  sheet.ScanLine(7)[7] = 48;
  sheet.SetPaletteColor(48, 0, 255, 0);
  sheet.UpdateColors();
  auto find = [](const TCirrelBoard& board, uint16_t colour) {
    std::vector<TPoint> at;
    for (int y = 0; y < board.Height(); ++y)
      for (int x = 0; x < board.Width(); ++x)
        if (At(board, x, y) == colour) at.push_back(Point(x, y));
    return at;
  };

  // Angle 0 and zoom 1 draw the source with its origin at (X, Y).
  TCirrelBoard a(40, 40), b(40, 40);
  a.RotateDraw(20, 20, sheet, sheet.GetBoundsRect(), 4, 4, 0, 1.0);
  b.Draw(16, 16, sheet, sheet.GetBoundsRect());
  EXPECT_TRUE(SameBoard(a, b));

  // A quarter turn (64 steps): the rows of the source run downwards, in one column right of the
  // centre. Sampling at pixel corners drops the very top row at an exact quarter turn, so the
  // second row carries the markers.
  for (int x = 0; x < 8; ++x) {
    sheet.ScanLine(1)[x] = static_cast<uint8_t>(50 + x);
    sheet.SetPaletteColor(50 + x, 255, 255, static_cast<uint8_t>(8 * x));
  }
  sheet.UpdateColors();
  a.Clear();
  a.RotateDraw(20, 20, sheet, sheet.GetBoundsRect(), 4, 4, 64, 1.0);
  std::set<int> columns, markers;
  int lastY = -1;
  for (int i = 0; i < 8; ++i) {
    for (TPoint p : find(a, sheet.Colors[50 + i])) {
      columns.insert(p.X);
      markers.insert(i);
      EXPECT_GT(p.Y, lastY) << "column " << i;
      lastY = p.Y;
    }
  }
  EXPECT_GE(markers.size(), 5u);
  ASSERT_EQ(columns.size(), 1u);
  EXPECT_GT(*columns.begin(), 20);

  // A half turn at zoom 2: the top-left corner lands at the bottom right, the bottom-right one at
  // the top left, each as a block of about 2x2.
  a.Clear();
  a.RotateDraw(20, 20, sheet, sheet.GetBoundsRect(), 4, 4, 128, 2.0);
  std::vector<TPoint> topLeft = find(a, sheet.Colors[40]), bottomRight = find(a, sheet.Colors[48]);
  ASSERT_FALSE(topLeft.empty());
  ASSERT_FALSE(bottomRight.empty());
  EXPECT_LE(topLeft.size(), 6u);
  for (TPoint p : topLeft) EXPECT_TRUE(p.X > 24 && p.Y > 24) << p.X << "," << p.Y;
  for (TPoint p : bottomRight) EXPECT_TRUE(p.X < 16 && p.Y < 16) << p.X << "," << p.Y;

  // Zoom 0 or less draws nothing.
  a.Clear();
  a.RotateDraw(20, 20, sheet, sheet.GetBoundsRect(), 4, 4, 10, 0.0);
  a.RotateDraw(20, 20, sheet, sheet.GetBoundsRect(), 4, 4, 10, -1.0);
  EXPECT_TRUE(SameBoard(a, TCirrelBoard(40, 40)));
}

TEST(Board, WaveDraw) {
  TCirrelSheet sheet;
  MakeSheet(sheet, 8, 6);
  // A phase of a quarter turn and a period too long to turn it: every row moves 3 to the right.
  TCirrelBoard a(40, 30), b(40, 30);
  a.WaveDraw(20, 20, sheet, sheet.GetBoundsRect(), 4, 3, 3, 1000000, 64, 1.0);
  b.Draw(19, 17, sheet, sheet.GetBoundsRect());
  EXPECT_TRUE(SameBoard(a, b));
  // Period 32 as pictures use it: row j moves by trunc(A x sin(phase + 8 j)).
  a.Clear();
  a.WaveDraw(20, 20, sheet, sheet.GetBoundsRect(), 4, 3, 5, 32, 10, 1.0);
  for (int j = 0; j < 6; ++j) {
    int shift = static_cast<int>(std::trunc(5 * TableSin(static_cast<uint8_t>(10 + 8 * j))));
    EXPECT_EQ(At(a, 16 + shift, 17 + j), sheet.ScanLine(j)[0]) << j;
    EXPECT_EQ(At(a, 16 + shift - 1, 17 + j), 0) << j;
  }
  // No period, no picture.
  a.Clear();
  a.WaveDraw(20, 20, sheet, sheet.GetBoundsRect(), 4, 3, 5, 0, 10, 1.0);
  EXPECT_TRUE(SameBoard(a, TCirrelBoard(40, 30)));
}

TEST(Board, DrawBoardAndSnapshot) {
  TCirrelBoard source(6, 4);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 6; ++x) source.ScanLine(y)[x] = static_cast<uint16_t>(1000 * y + x + 1);
  TCirrelBoard board(5, 5);
  board.DrawBoard(-2, 3, source, Rect(0, 0, 6, 4));
  EXPECT_EQ(At(board, 0, 3), source.ScanLine(0)[2]);
  EXPECT_EQ(At(board, 3, 4), source.ScanLine(1)[5]);
  EXPECT_EQ(At(board, 0, 2), 0);
  board.DrawBoard(0, 0, source, Rect(-100, -100, 1000, 1000));

  TTempFolder dir;
  board.FillRect(Rect(0, 0, 1, 1), RGB(255, 255, 255));
  board.ScanLine(0)[1] = Rgb565(31, 0, 0);
  board.ScanLine(0)[2] = Rgb565(0, 1, 2);
  board.SaveToPngFile(dir / "snap.png");
  TCirrelPng png;
  png.LoadFromFile(dir / "snap.png");
  ASSERT_EQ(png.PixelFormat(), TPixelFormat::pf24bit);
  ASSERT_EQ(png.Width(), 5);
  const uint8_t* row = png.ScanLine(0);  // blue, green, red
  EXPECT_EQ((std::vector<int>{row[0], row[1], row[2]}), (std::vector<int>{255, 255, 255}));
  EXPECT_EQ((std::vector<int>{row[3], row[4], row[5]}), (std::vector<int>{0, 0, 255}));
  EXPECT_EQ((std::vector<int>{row[6], row[7], row[8]}), (std::vector<int>{16, 4, 0}));
}

// The board's pixels outside the area [left, right) x [top, bottom) are those of Before. The
// bounds are reals so that areas far outside the int range, or not a number, can be named; a
// pixel counts as inside only when every comparison holds.
testing::AssertionResult UntouchedOutside(const TCirrelBoard& board,
                                          const std::vector<uint16_t>& before, double left,
                                          double top, double right, double bottom) {
  for (int y = 0; y < board.Height(); ++y)
    for (int x = 0; x < board.Width(); ++x) {
      const bool inside = x >= left && x < right && y >= top && y < bottom;
      const uint16_t was = before[static_cast<size_t>(y * board.Width() + x)];
      if (!inside && board.ScanLine(y)[x] != was)
        return testing::AssertionFailure()
               << "pixel " << x << "," << y << " outside " << left << ".." << right << " x " << top
               << ".." << bottom << " changed from " << was << " to " << board.ScanLine(y)[x];
    }
  return testing::AssertionSuccess();
}

std::vector<uint16_t> Pixels(const TCirrelBoard& board) {
  return std::vector<uint16_t>(board.GetBits(), board.GetBits() + board.Width() * board.Height());
}

// Every blitter with rectangles, zooms and angles from far outside the sheet and the board: no
// pixel outside the area a call may draw on changes (and the sanitizer build checks that no
// access leaves the sheet or the board).
TEST(Board, BlittersClipWhateverTheyAreGiven) {
  TCirrelSheet sheet;
  MakeSheet(sheet, 13, 7);
  sheet.Transparent = true;
  TCirrelBoard board(31, 17);
  std::mt19937 rng(7);
  const int far[] = {INT_MIN, INT_MIN / 2, -100000, -40, -13,    -1,          0,
                     1,       6,           13,      31,  100000, INT_MAX / 2, INT_MAX};
  const double zooms[] = {-1,
                          0,
                          1e-300,
                          1e-9,
                          0.01,
                          0.5,
                          1,
                          1.5,
                          3,
                          1e6,
                          1e300,
                          std::numeric_limits<double>::infinity(),
                          std::numeric_limits<double>::quiet_NaN()};
  auto pick = [&](const auto& values) { return values[rng() % std::size(values)]; };
  auto small = [&]() { return static_cast<int>(rng() % 60) - 20; };
  auto coord = [&]() { return rng() % 3 == 0 ? pick(far) : small(); };
  // A board whose every pixel differs from its neighbours, so that a stray write shows.
  for (int y = 0; y < board.Height(); ++y)
    for (int x = 0; x < board.Width(); ++x)
      board.ScanLine(y)[x] = static_cast<uint16_t>(x * 2029 + y * 7919 + 1);
  for (int round = 0; round < 4000; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    TRect src = Rect(coord(), coord(), coord(), coord());
    TRect dest = Rect(coord(), coord(), coord(), coord());
    const double w = double(src.Right) - src.Left, h = double(src.Bottom) - src.Top;
    sheet.Opacity = (round % 3 == 0) ? 128 : 255;
    std::vector<uint16_t> before = Pixels(board);

    const int dx = coord(), dy = coord();
    board.Draw(dx, dy, sheet, src);
    ASSERT_TRUE(UntouchedOutside(board, before, dx, dy, dx + w, dy + h)) << "Draw";

    before = Pixels(board);
    board.StretchDraw(dest, sheet, src);
    ASSERT_TRUE(UntouchedOutside(board, before, std::min(dest.Left, dest.Right),
                                 std::min(dest.Top, dest.Bottom), std::max(dest.Left, dest.Right),
                                 std::max(dest.Top, dest.Bottom)))
        << "StretchDraw";

    // Zoomed and turned pictures stay within their zoomed extent around the anchor.
    double x = coord(), y = coord(), ox = small(), oy = small();
    double zoom = pick(zooms);
    double reach = std::abs(zoom) * (std::abs(w) + std::abs(h) + std::abs(ox) + std::abs(oy)) + 2;
    before = Pixels(board);
    board.ZoomDraw(x, y, sheet, src, ox, oy, zoom);
    ASSERT_TRUE(UntouchedOutside(board, before, x - reach, y - reach, x + reach, y + reach))
        << "ZoomDraw " << zoom;

    zoom = pick(zooms);
    reach = std::abs(zoom) * (std::abs(w) + std::abs(h) + std::abs(ox) + std::abs(oy)) + 2;
    before = Pixels(board);
    board.RotateDraw(x, y, sheet, src, ox, oy, static_cast<uint8_t>(rng()), zoom);
    ASSERT_TRUE(UntouchedOutside(board, before, x - reach, y - reach, x + reach, y + reach))
        << "RotateDraw " << zoom;

    // A wave moves rows sideways by at most its zoomed amplitude.
    const int wx = coord(), wy = coord(), amplitude = coord();
    zoom = pick(zooms);
    reach = std::abs(zoom) * (std::abs(w) + std::abs(h) + std::abs(ox) + std::abs(oy) +
                              std::abs(double(amplitude))) +
            2;
    before = Pixels(board);
    board.WaveDraw(wx, wy, sheet, src, ox, oy, amplitude, small(), static_cast<uint8_t>(rng()),
                   zoom);
    ASSERT_TRUE(UntouchedOutside(board, before, wx - reach, wy - reach, wx + reach, wy + reach))
        << "WaveDraw " << zoom;

    const int bx = coord(), by = coord();
    before = Pixels(board);
    board.DrawBoard(bx, by, board, src);
    ASSERT_TRUE(UntouchedOutside(board, before, bx, by, bx + w, by + h)) << "DrawBoard";

    before = Pixels(board);
    board.FillRect(dest, RGB(1, 2, 3));
    ASSERT_TRUE(UntouchedOutside(board, before, std::min(dest.Left, dest.Right),
                                 std::min(dest.Top, dest.Bottom), std::max(dest.Left, dest.Right),
                                 std::max(dest.Top, dest.Bottom)))
        << "FillRect";
  }
}
