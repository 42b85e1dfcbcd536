// Sprite sheets: the colour cache under tone, saturation, flash and brightness, hue rotation, the
// index operations and the clipping routines.
#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <functional>
#include <ostream>

#include "media/CirrelSheet.h"

namespace {

struct TRgb565 {
  int R, G, B;
  friend bool operator==(const TRgb565&, const TRgb565&) = default;
};

TRgb565 Split(uint16_t c) {
  return {c >> 11, (c >> 5) & 63, c & 31};
}

std::ostream& operator<<(std::ostream& o, const TRgb565& c) {
  return o << "(" << c.R << "," << c.G << "," << c.B << ")";
}

void FillPalette(TCirrelSheet& sheet) {
  for (int i = 0; i < 256; ++i)
    sheet.SetPaletteColor(i, static_cast<uint8_t>(i), static_cast<uint8_t>((i * 7) & 255),
                          static_cast<uint8_t>(255 - i));
}

}  // namespace

TEST(SheetColors, NeutralControlsGiveThePaletteInRgb565) {
  TCirrelSheet sheet;
  FillPalette(sheet);
  sheet.UpdateColors();
  for (int i = 0; i < 256; ++i) {
    const TPaletteEntry& p = sheet.Palette[i];
    EXPECT_EQ(sheet.Colors[i], ((p.Red >> 3) << 11) + ((p.Green >> 2) << 5) + (p.Blue >> 3)) << i;
  }
}

TEST(SheetColors, ToneSaturationFlashAndBrightness) {
  struct TCase {
    const char* Name;
    uint8_t R, G, B;  // palette entry
    std::function<void(TCirrelSheet&)> Set;
    TRgb565 Expected;
  };
  const std::vector<TCase> cases = {
      // White stays (31, 62, 31) at saturation 0: gray = (93 + 189 + 31) div 10 = 31.
      {"saturation 0 of white",
       255,
       255,
       255,
       [](TCirrelSheet& s) { s.OwnColor.SetTone(100, 100, 100, 0); },
       {31, 62, 31}},
      // Pure red: R 31, gray = 93 div 10 = 9, so every channel becomes grey with G twice it.
      {"saturation 0 of red",
       255,
       0,
       0,
       [](TCirrelSheet& s) { s.OwnColor.SetTone(100, 100, 100, 0); },
       {9, 18, 9}},
      // Saturation 200: R = clamp((0 x R + 100 x (3R - 2 gray)) div 100) with gray 9.
      {"saturation 200 of red",
       255,
       0,
       0,
       [](TCirrelSheet& s) { s.OwnColor.SetTone(100, 100, 100, 200); },
       {31, 0, 0}},
      {"saturation 200 of a dull red",
       160,
       64,
       64,
       [](TCirrelSheet& s) { s.OwnColor.SetTone(100, 100, 100, 200); },
       // R 20, G 16, B 8, gray (60 + 48 + 8) div 10 = 11: R 3x20-22 = 38 -> 31, G 48-44 = 4, B
       // 24-22 = 2.
       {31, 4, 2}},
      {"the two controls add up to 200",
       0,
       0,
       0,
       [](TCirrelSheet& s) {
         s.OwnColor.SetTone(150, 100, 100, 100);
         s.ScreenColor.SetTone(150, 100, 100, 100);
       },
       {31, 0, 0}},
      {"the two controls add up to 0",
       255,
       255,
       255,
       [](TCirrelSheet& s) {
         s.OwnColor.SetTone(50, 100, 100, 100);
         s.ScreenColor.SetTone(50, 100, 100, 100);
       },
       {0, 63, 31}},
      {"a sum past 200 is held to 200",
       0,
       0,
       0,
       [](TCirrelSheet& s) {
         s.OwnColor.SetTone(200, 100, 100, 100);
         s.ScreenColor.SetTone(200, 100, 100, 100);
       },
       {31, 0, 0}},
      {"tone 150 halfway to full",
       0,
       128,
       0,
       [](TCirrelSheet& s) { s.ScreenColor.SetTone(100, 150, 100, 100); },
       {0, 32 + 31 / 2, 0}},
      {"flash level 32 of white",
       10,
       200,
       30,
       [](TCirrelSheet& s) { s.OwnColor.SetFlash(31, 31, 31, 32); },
       {31, 62, 31}},
      {"flash level 16 of red over black",
       0,
       0,
       0,
       [](TCirrelSheet& s) { s.OwnColor.SetFlash(31, 0, 0, 16); },
       {15, 0, 0}},
      // The screen's flash applies after the object's: 16 of red, then 16 of blue.
      {"two flashes in turn",
       0,
       0,
       0,
       [](TCirrelSheet& s) {
         s.OwnColor.SetFlash(31, 0, 0, 16);
         s.ScreenColor.SetFlash(0, 0, 31, 16);
       },
       {7, 0, 15}},
      {"flash level past 32 is held to 32",
       0,
       0,
       0,
       [](TCirrelSheet& s) { s.OwnColor.SetFlash(31, 31, 31, 99); },
       {31, 62, 31}},
      {"brightness 50", 255, 255, 255, [](TCirrelSheet& s) { s.Brightness = 50; }, {15, 31, 15}},
      {"brightness 150", 0, 0, 0, [](TCirrelSheet& s) { s.Brightness = 150; }, {15, 31, 15}},
      {"brightness past 200 stays in the channels",
       0,
       0,
       0,
       [](TCirrelSheet& s) { s.Brightness = 1000; },
       {31, 63, 31}},
  };
  for (const TCase& c : cases) {
    TCirrelSheet sheet;
    sheet.SetPaletteColor(1, c.R, c.G, c.B);
    c.Set(sheet);
    sheet.UpdateColors();
    EXPECT_EQ(Split(sheet.Colors[1]), c.Expected) << c.Name;
  }
}

TEST(SheetColors, SettersRecomputeOnlyOnChange) {
  TCirrelSheet sheet;
  sheet.SetPaletteColor(1, 255, 255, 255);
  sheet.UpdateColors();
  const uint16_t white = sheet.Colors[1];
  // The palette changes without the cache being rebuilt; an unchanged tone does not rebuild it.
  sheet.SetPaletteColor(1, 0, 0, 0);
  sheet.OwnColor.SetTone(100, 100, 100, 100);
  sheet.OwnColor.SetFlash(0, 0, 0, 0);
  sheet.ScreenColor.Reset();
  EXPECT_EQ(sheet.Colors[1], white);
  // A changed tone without Update stores it but leaves the cache.
  sheet.OwnColor.SetTone(100, 100, 100, 0, false);
  EXPECT_EQ(sheet.Colors[1], white);
  EXPECT_EQ(sheet.OwnColor.Saturation(), 0);
  sheet.OwnColor.SetAll(100, 100, 100, 100, 0, 0, 0, 1);
  EXPECT_EQ(sheet.Colors[1], 0);
}

TEST(SheetColors, RotateHue) {
  TCirrelSheet sheet;
  FillPalette(sheet);
  sheet.SetPaletteColor(0, 200, 10, 10);
  const TPalette before = sheet.Palette;
  // Hues are whole degrees and saturation a whole number: a full turn comes back within 3.
  sheet.RotateHue(360);
  for (int i = 0; i < 256; ++i) {
    EXPECT_LE(std::abs(sheet.Palette[i].Red - before[i].Red), 3) << i;
    EXPECT_LE(std::abs(sheet.Palette[i].Green - before[i].Green), 3) << i;
    EXPECT_LE(std::abs(sheet.Palette[i].Blue - before[i].Blue), 3) << i;
  }
  EXPECT_EQ(sheet.Palette[0], before[0]);

  // Pure red turned by 120 degrees is pure green, by 240 pure blue; entry 0 never turns.
  TCirrelSheet rgb;
  rgb.SetPaletteColor(0, 255, 0, 0);
  rgb.SetPaletteColor(1, 255, 0, 0);
  rgb.SetPaletteColor(2, 128, 128, 128);
  rgb.RotateHue(120);
  EXPECT_EQ(rgb.Palette[1], (TPaletteEntry{0, 255, 0, 0}));
  EXPECT_EQ(rgb.Palette[0], (TPaletteEntry{255, 0, 0, 0}));
  EXPECT_EQ(rgb.Palette[2], (TPaletteEntry{128, 128, 128, 0}));
  rgb.RotateHue(120);
  EXPECT_EQ(rgb.Palette[1], (TPaletteEntry{0, 0, 255, 0}));
  // The cache follows.
  EXPECT_EQ(rgb.Colors[1], 31);

  // A negative turn lands where the same positive turn does.
  TCirrelSheet a, b;
  FillPalette(a);
  FillPalette(b);
  a.RotateHue(-30);
  b.RotateHue(330);
  EXPECT_EQ(a.Palette, b.Palette);
}

TEST(SheetOperations, IndexOperationsStayInsideTheSheet) {
  TCirrelSheet sheet;
  sheet.SetSize(8, 6);
  sheet.FillRect(Rect(-5, -5, 3, 2), 4);  // clipped to (0,0)-(3,2)
  sheet.FillRect(Rect(6, 4, 100, 100), 5);
  EXPECT_EQ(sheet.ScanLine(1)[2], 4);
  EXPECT_EQ(sheet.ScanLine(2)[2], 0);
  EXPECT_EQ(sheet.ScanLine(5)[7], 5);

  EXPECT_TRUE(sheet.IsAreaBlank(Rect(3, 0, 6, 4)));
  EXPECT_FALSE(sheet.IsAreaBlank(Rect(0, 0, 4, 4)));
  EXPECT_TRUE(sheet.IsAreaSolid(Rect(0, 0, 3, 2)));
  EXPECT_FALSE(sheet.IsAreaSolid(Rect(0, 0, 4, 2)));
  EXPECT_TRUE(sheet.IsAreaSolid(Rect(2, 2, 2, 5)));  // empty
  EXPECT_TRUE(sheet.IsAreaBlank(Rect(2, 2, 2, 5)));
  // Areas beyond the sheet are taken within it, never read outside.
  EXPECT_TRUE(sheet.IsAreaSolid(Rect(6, 4, 64, 64)));
  EXPECT_TRUE(sheet.IsAreaBlank(Rect(100, 100, 164, 164)));
  EXPECT_TRUE(sheet.IsAreaSolid(Rect(-10, -10, 2, 1)));

  EXPECT_TRUE(sheet.CompareRects(Rect(0, 0, 2, 2), Rect(1, 0, 3, 2)));
  EXPECT_FALSE(sheet.CompareRects(Rect(0, 0, 3, 2), Rect(1, 0, 4, 2)));
  EXPECT_FALSE(sheet.CompareRects(Rect(0, 0, 2, 2), Rect(0, 0, 3, 2)));
  EXPECT_TRUE(sheet.CompareRects(Rect(50, 50, 66, 66), Rect(90, 90, 106, 106)));
  EXPECT_FALSE(sheet.CompareRects(Rect(6, 4, 22, 20), Rect(0, 0, 16, 16)));

  // Sheet to sheet: clipped on both sides, index 0 skipped from a transparent source.
  TCirrelSheet source;
  source.SetSize(3, 3);
  source.FillRect(source.GetBoundsRect(), 7);
  source.ScanLine(1)[1] = 0;
  source.Transparent = true;
  sheet.Draw(6, -1, source, Rect(0, 0, 3, 3));
  EXPECT_EQ(sheet.ScanLine(0)[6], 7);
  EXPECT_EQ(sheet.ScanLine(0)[7], 0);  // source (1,1) is 0: skipped, the old 0 stays
  EXPECT_EQ(sheet.ScanLine(1)[7], 7);
  sheet.Draw(-100, -100, source, Rect(-5, -5, 500, 500));

  sheet.ScanLine(0)[0] = 1;
  sheet.ScanLine(0)[7] = 9;
  sheet.FlipHorizontal();
  EXPECT_EQ(sheet.ScanLine(0)[7], 1);
  EXPECT_EQ(sheet.ScanLine(0)[0], 9);

  // The same size keeps the pixels; another size starts from zero.
  sheet.SetSize(8, 6);
  EXPECT_EQ(sheet.ScanLine(0)[0], 9);
  sheet.SetSize(2, 2);
  EXPECT_EQ(sheet.ScanLine(0)[0], 0);
  sheet.FreeImage();
  EXPECT_EQ(sheet.Width(), 0);
}

TEST(Clipping, SpansAndScaledSpans) {
  EXPECT_EQ(TableSin(64), 1.0);
  EXPECT_EQ(TableCos(0), 1.0);
  EXPECT_NEAR(TableCos(128), -1.0, 1e-15);

  int pos = -3, other = 10, len = 8;
  ClipBlitAxis(pos, other, len, 4);
  EXPECT_EQ(pos, 0);
  EXPECT_EQ(other, 13);
  EXPECT_EQ(len, 4);

  // A source of 10 drawn over 20: cutting 4 at the left cuts 8 on the other side.
  pos = -4, other = 0, len = 10;
  int otherLen = 20;
  EXPECT_TRUE(ClipScaledAxis(pos, other, len, 100, otherLen));
  EXPECT_EQ(len, 6);
  EXPECT_EQ(otherLen, 12);
  EXPECT_EQ(other, 8);
  // Cutting at the right keeps at least one column on the other side.
  pos = 5, other = 0, len = 10, otherLen = 3;
  EXPECT_TRUE(ClipScaledAxis(pos, other, len, 6, otherLen));
  EXPECT_EQ(len, 1);
  EXPECT_EQ(otherLen, 1);
  // A span wholly past the limit leaves nothing (not one column), and a zero length never divides.
  for (int p : {6, 50, INT_MAX}) {
    pos = p, other = 0, len = 10, otherLen = 30;
    EXPECT_FALSE(ClipScaledAxis(pos, other, len, 6, otherLen)) << p;
  }
  pos = 0, other = 0, len = 0, otherLen = 30;
  EXPECT_FALSE(ClipScaledAxis(pos, other, len, 6, otherLen));
  pos = INT_MIN, other = INT_MAX, len = INT_MAX, otherLen = INT_MAX;
  EXPECT_FALSE(ClipScaledAxis(pos, other, len, 6, otherLen));

  int dx = INT_MAX - 2, dy = 0, sx = 0, sy = 0, w = 100, h = 100;
  EXPECT_FALSE(ClipBlitRect(dx, dy, sx, sy, w, h, 100, 100, 320, 240));
}
