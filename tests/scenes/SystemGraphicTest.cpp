/*
 * Draws with the system graphic and checks the pixels it leaves behind. The skin made by the
 * fixture gives its areas palette indexes of their own, so an index found on a sheet names the
 * piece it came from. The text tests paint an expected sheet from glyphs read separately through
 * FreeType and compare it with the drawn one pixel by pixel. The board tests compare 16-bit
 * colours instead, looked up in the colour table of the sheet drawn from. The game code page and
 * the game folder are shared by the whole process, so a test that changes one puts it back.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "SkinFixture.h"
#include "TempFolder.h"
#include "media/CirrelPng.h"
#include "media/RuntimeData.h"
#include "platform/BitmapFonts.h"
#include "platform/PlatformError.h"
#include "resources/ProgramPictures.h"
#include "scenes/GR_System.h"

namespace {

using scenes_test::TFontReference;
using scenes_test::TMask;
namespace st = scenes_test;

// A glyph expected at an x position of the line.
struct TPlaced {
  // Left edge of the 12x12 mask. The ink starts here and the shadow one pixel further right.
  int X;
  TMask Glyph;
};

class SystemGraphicText : public ::testing::Test {
 protected:
  // The code page decides how the bytes of a text split into characters, so it is set before any
  // text is drawn.
  void SetUp() override {
    SetGameCodePage("CP932");
    st::MakeSkin(Graphic.Skin);
  }
  // The Cp1252 test leaves another code page behind. Without this reset, later tests in the
  // process would read their Shift-JIS bytes as single letters.
  void TearDown() override { SetGameCodePage("CP932"); }

  static TMask Latin(uint32_t code) { return Fonts().Glyph("shnm6x12a.pcf.gz", code); }
  static TMask Kana(uint32_t code) { return Fonts().Glyph("shnm6x12r.pcf.gz", code); }
  // The code is the JIS one, not the Shift-JIS bytes in the text: bytes 88 9F are looked up here
  // as 0x3021.
  static TMask Kanji(uint32_t code) { return Fonts().Glyph("shnmk12.pcf.gz", code); }
  // A cell of the program's glyph sheet, read straight from its picture.
  static TMask Icon(char letter) {
    TCirrelSheet sheet;
    sheet.AutoSize = true;
    sheet.LoadFromResourceName(FindProgramPicture("EXFONT"), true);
    // Cells run A to Z and then a to z, 13 to a row. 'z' is 26 + 25 = 51, so row 3, column 12,
    // which starts at pixel (144, 36). Anything but a letter gives a wrong cell.
    const int n = letter >= 'a' ? 26 + letter - 'a' : letter - 'A';
    TMask mask{};
    for (int y = 0; y < 12; ++y)
      for (int x = 0; x < 12; ++x)
        mask[y * 12 + x] = sheet.ScanLine((n / 13) * 12 + y)[(n % 13) * 12 + x] != 0;
    return mask;
  }
  static TFontReference& Fonts() {
    // Made on first use and kept until the process ends, so FreeType is started once for all the
    // tests.
    static TFontReference fonts;
    return fonts;
  }

  // The sheet a line of glyphs gives in colour 0 (a flat texture) with the skin's shadow.
  static std::unique_ptr<TCirrelSheet> Expected(int width, int height, int y,
                                                const std::vector<TPlaced>& line,
                                                uint8_t shadow = st::kShadowIndex) {
    auto made = std::make_unique<TCirrelSheet>();
    TCirrelSheet& sheet = *made;
    sheet.SetSize(width, height);
    // The order of painting matters. Rows and columns go upwards and a shadow falls one down and
    // one right, so a glyph's own ink comes later and covers its shadow. The next glyph likewise
    // covers what the one before it cast into its first column.
    for (const TPlaced& p : line)
      for (int r = 0; r < 12; ++r)
        for (int c = 0; c < 12; ++c) {
          if (!p.Glyph[r * 12 + c]) continue;
          auto put = [&](int px, int py, uint8_t v) {
            // Pixels outside the sheet are dropped, as a shadow may fall past the right or bottom
            // edge.
            if (px >= 0 && py >= 0 && px < width && py < height) sheet.ScanLine(py)[px] = v;
          };
          // Mask row 0 lands two rows below y and its shadow three below. With y 0 the ink takes
          // rows 2 to 13 and the shadow 3 to 14, which fits a sheet 16 high. A shadow index of 0
          // means no shadow.
          if (shadow) put(p.X + c + 1, y + 3 + r, shadow);
          put(p.X + c, y + 2 + r, st::kTextColorBase);
        }
    return made;
  }

  static void ExpectSame(const std::unique_ptr<TCirrelSheet>& gotSheet,
                         const std::unique_ptr<TCirrelSheet>& wantSheet) {
    const TCirrelSheet& got = *gotSheet;
    const TCirrelSheet& want = *wantSheet;
    // The loops below use the width of the drawn sheet for both, so a mismatch has to stop here.
    // The heights are taken to be equal.
    ASSERT_EQ(got.Width(), want.Width());
    int differ = 0, firstX = -1, firstY = -1;
    // Differences are counted and only the first is located, so a shifted line gives one message
    // instead of one for each pixel.
    for (int y = 0; y < got.Height(); ++y)
      for (int x = 0; x < got.Width(); ++x)
        if (got.ScanLine(y)[x] != want.ScanLine(y)[x] && differ++ == 0) firstX = x, firstY = y;
    EXPECT_EQ(differ, 0) << "first difference at (" << firstX << ", " << firstY << ")";
  }

  std::unique_ptr<TCirrelSheet> Draw(int width, int height, int x, int y, const std::string& text,
                                     int color = 0) {
    auto sheet = std::make_unique<TCirrelSheet>();
    sheet->SetSize(width, height);
    Graphic.DrawText(*sheet, x, y, text, color);
    return sheet;
  }

  TLcfSystemGraphic Graphic;
};

// At 6 pixels each, the text would need 360. Character 51 starts at 306 and is drawn; character 52
// would start at 312 and is left out, as is everything after it. The changing letters make a
// skipped or shifted one show up.
TEST_F(SystemGraphicText, SixtyHalfWidthCharactersStopBeforeTheLastCells) {
  std::string text;
  std::vector<TPlaced> line;
  for (int i = 0; i < 60; ++i) {
    const char c = static_cast<char>('A' + i % 26);
    text += c;
    // Drawn while the character ends 6 pixels or more before the edge: x < 320 - 6 - 6.
    if (6 * i < 308) line.push_back({6 * i, Latin(static_cast<uint8_t>(c))});
  }
  ExpectSame(Draw(320, 20, 0, 0, text), Expected(320, 20, 0, line));
}

TEST_F(SystemGraphicText, AFinalFullWidthCommaMayTakeTheLastCell) {
  std::string text;
  std::vector<TPlaced> line;
  // Starting at 2, the 25 kanji end at 2 + 25 * 12 = 302, which puts the next character exactly on
  // the limit.
  for (int i = 0; i < 25; ++i) {
    text += "\x88\x9F";  // the first kanji of level 1, JIS 0x3021
    line.push_back({2 + 12 * i, Kanji(0x3021)});
  }
  // At x 302 a kanji is past the limit (x < 320 - 12 - 6), a full-width comma is not.
  ExpectSame(Draw(320, 16, 2, 0, text + "\x81\x41"), Expected(320, 16, 0, [&] {
               auto withComma = line;
               withComma.push_back({302, Kanji(0x2122)});
               return withComma;
             }()));
  ExpectSame(Draw(320, 16, 2, 0, text + "\x88\x9F"), Expected(320, 16, 0, line));
}

// Colour 19 is column 9 of the second row of colour cells, so its cell starts at (144, 64). The
// texture is written from (146, 68), 2 in and 4 down.
TEST_F(SystemGraphicText, ColourNineteenTakesItsTextureFromTheLastSkinCell) {
  // Give the cell of colour 19 a texture with one index a row, where the text's rows fall.
  for (int r = 0; r < 12; ++r)
    for (int c = 0; c < 12; ++c)
      Graphic.Skin.ScanLine(68 + r)[146 + c] = static_cast<uint8_t>(230 + r);
  const auto drawn = Draw(40, 16, 0, 0, "H", 19);
  const TCirrelSheet& sheet = *drawn;
  const TMask h = Latin('H');
  int inked = 0;
  for (int r = 0; r < 12; ++r)
    for (int c = 0; c < 12; ++c)
      if (h[r * 12 + c]) {
        // Each glyph row must carry the index of its own texture row. A flat colour or a texture
        // shifted by one row would fail here.
        EXPECT_EQ(sheet.ScanLine(2 + r)[c], 230 + r);
        ++inked;
      }
  // The reference mask stays blank when its font cannot be opened, and the loop would then pass
  // without comparing a pixel.
  EXPECT_GT(inked, 10);
}

TEST_F(SystemGraphicText, ASkinWithoutShadowDrawsNoShadow) {
  // Makes the skin again over the one from SetUp, this time with index 0 in the shadow cell.
  st::MakeSkin(Graphic.Skin, false);
  ExpectSame(Draw(60, 16, 1, 0, "Wave"),
             Expected(60, 16, 0,
                      {{1, Latin('W')}, {7, Latin('a')}, {13, Latin('v')}, {19, Latin('e')}}, 0));
}

TEST_F(SystemGraphicText, HalfSpacesAndDollarCodes) {
  struct TCase {
    std::string Text;
    std::vector<TPlaced> Line;
  };
  // Byte 1 moves the line on by 3 pixels: after B, two of them put C at 6 + 3 + 3 = 12. A dollar
  // and a letter give a 12 pixel icon, a doubled dollar gives one dollar sign, and a dollar before
  // a digit or at the end stands for itself. The literals are split because a hex escape would
  // swallow a following A or C as another digit.
  const std::vector<TCase> cases = {
      {"\x01"
       "A",
       {{3, Latin('A')}}},
      {"B\x01\x01"
       "C",
       {{0, Latin('B')}, {12, Latin('C')}}},
      {"$AB", {{0, Icon('A')}, {12, Latin('B')}}},
      {"$zq", {{0, Icon('z')}, {12, Latin('q')}}},
      {"$$B", {{0, Latin('$')}, {6, Latin('B')}}},
      {"$1", {{0, Latin('$')}, {6, Latin('1')}}},
      {"A$", {{0, Latin('A')}, {6, Latin('$')}}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Text);
    ExpectSame(Draw(80, 16, 0, 0, c.Text), Expected(80, 16, 0, c.Line));
  }
}

// The two-byte characters move the line on by 12 and the single bytes by 6, hence 0, 12, 24 and
// 30. Byte B1 is a character of its own and must not pair with the letter after it.
TEST_F(SystemGraphicText, ShiftJisTextTakesKanjiKanaAndLatinFaces) {
  // "日本", a half-width katakana "a", and a Latin "a".
  ExpectSame(
      Draw(80, 16, 0, 0,
           "\x93\xFA\x96\x7B\xB1"
           "a"),
      Expected(80, 16, 0,
               {{0, Kanji(0x467C)}, {12, Kanji(0x4B5C)}, {24, Kana(0xB1)}, {30, Latin('a')}}));
}

TEST_F(SystemGraphicText, Cp1252TextHasNoLeadBytes) {
  // Set after SetUp chose CP932. If the page cannot be set, the comparison below would mean
  // nothing, so the test stops.
  ASSERT_TRUE(SetGameCodePage("1252"));
  // "é" and "à" are single letters here, where Shift-JIS would take them for lead bytes.
  ExpectSame(Draw(80, 16, 0, 0,
                  "D\xE9"
                  "f\xE0"
                  "A"),
             Expected(80, 16, 0,
                      {{0, Latin('D')},
                       {6, Latin(0xE9)},
                       {12, Latin('f')},
                       {18, Latin(0xE0)},
                       {24, Latin('A')}}));
}

TEST_F(SystemGraphicText, TextIsClippedToTheSheet) {
  // A line drawn past every edge of a small sheet writes nothing outside it.
  EXPECT_EQ(Draw(10, 6, -3, -4,
                 "\x93\xFA"
                 "ABC")
                ->Width(),
            10);
  TCirrelSheet big;
  big.SetSize(40, 40);
  // On a sheet 40 wide a half-width character must start before 40 - 6 - 6 = 28, so at 37 even the
  // first M is left out.
  Graphic.DrawText(big, 37, 36, "MM", 0);
  EXPECT_TRUE(big.IsAreaBlank(big.GetBoundsRect()));  // nothing copied beyond the limit
}

TEST(BitmapFonts, MissingFontsNameThePackage) {
  try {
    // The constructor itself has to throw, with a message that names the package to install.
    BitmapFonts fonts(0, "/nonexistent-font-folder");
    FAIL() << "opened fonts that do not exist";
  } catch (const EPlatformError& e) {
    EXPECT_NE(std::string(e.what()).find(kFontPackage), std::string::npos) << e.what();
  }
}

TEST(BitmapFonts, TheDoubleByteFaceIsReadWhenFirstDrawnFrom) {
  // The half-width faces as installed, the double-byte face there but damaged: the fonts open,
  // half-width text draws, and the first double-byte glyph names the damaged file.
  test_support::TTempFolder dir("fonts");
  for (FontFace face : {FontFace::Latin1, FontFace::Kana})
    std::filesystem::copy_file(std::string(kFontFolder) + BitmapFonts::FaceFile(face, 0),
                               dir / BitmapFonts::FaceFile(face, 0));
  // The path is kept because the error has to name this very file.
  const std::string kanji = dir.WriteText(BitmapFonts::FaceFile(FontFace::Kanji, 0), "not a font");
  // Stands outside the try block: if the constructor already read the double-byte face, its
  // exception would fail the test here.
  BitmapFonts fonts(0, dir.Path());
  GlyphMask mask;
  EXPECT_TRUE(fonts.Render(FontFace::Latin1, 'A', mask));
  try {
    fonts.Render(FontFace::Kanji, 0x3021, mask);
    FAIL() << "drew from a damaged font";
  } catch (const EPlatformError& e) {
    EXPECT_NE(std::string(e.what()).find(kanji), std::string::npos) << e.what();
    EXPECT_NE(std::string(e.what()).find(kFontPackage), std::string::npos) << e.what();
  }
}

class SystemGraphicPieces : public ::testing::Test {
 protected:
  void SetUp() override { st::MakeSkin(Graphic.Skin); }
  TLcfSystemGraphic Graphic;
};

struct TPixelCase {
  // Index 0 stands for a pixel that the drawing must leave alone.
  int X, Y;
  uint8_t Index;
};

TEST_F(SystemGraphicPieces, FrameForSizesThatAreNotMultiplesOfEight) {
  using st::kFrameBase;
  // Takes the column and row of a piece, unlike PieceIndex, which takes pixels.
  auto piece = [](int column, int row) {
    return static_cast<uint8_t>(kFrameBase + row * 4 + column);
  };
  struct TCase {
    int Width, Height;
    std::vector<TPixelCase> Pixels;
  };
  // The far corners sit 8 pixels in from the far edges whatever the size. At 36 wide, edge pieces
  // start at 8, 16 and 24; the last would reach 32, but the corner from 28 on covers it. At 12
  // high the bottom row starts at 4, over the lower half of the top row.
  const std::vector<TCase> cases = {
      // 20x20: one edge piece a side (piece 1, the second edge piece), corners over the rest.
      {20,
       20,
       {{0, 0, piece(0, 0)},
        {8, 0, piece(2, 0)},
        {11, 7, piece(2, 0)},
        {12, 0, piece(3, 0)},
        {0, 8, piece(0, 2)},
        {0, 12, piece(0, 3)},
        {19, 8, piece(3, 2)},
        {8, 19, piece(2, 3)},
        {19, 19, piece(3, 3)},
        {9, 9, 0}}},
      // 36x12: three top pieces alternating second, first, second; the bottom edge, drawn
      // after the top, covers its lower rows.
      {36,
       12,
       {{8, 0, piece(2, 0)},
        {16, 0, piece(1, 0)},
        {24, 0, piece(2, 0)},
        {28, 0, piece(3, 0)},
        {8, 4, piece(2, 3)},
        {16, 11, piece(1, 3)},
        {35, 11, piece(3, 3)}}},
      // 7 wide: no frame at all.
      {7, 20, {{0, 0, 0}, {6, 19, 0}}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.Width) + "x" + std::to_string(c.Height));
    TCirrelSheet sheet;
    sheet.SetSize(c.Width, c.Height);
    Graphic.DrawWindowFrame(sheet, 0, 0, c.Width, c.Height);
    for (const TPixelCase& p : c.Pixels)
      EXPECT_EQ(sheet.ScanLine(p.Y)[p.X], p.Index) << "at " << p.X << "," << p.Y;
  }
}

TEST_F(SystemGraphicPieces, CursorTilesItsInnerPieces) {
  auto piece = [](uint8_t base, int column, int row) {
    return static_cast<uint8_t>(base + row * 4 + column);
  };
  TCirrelSheet sheet;
  sheet.SetSize(40, 30);
  // The far corner piece starts at (37 - 8, 26 - 8) = (29, 18). Inner pieces alternate second,
  // first in both directions, so (24, 16) shows column 2, row 1. The right edge is exclusive, so
  // column 37 stays blank. The last argument picks the second cursor image.
  Graphic.DrawCursor(sheet, Rect(0, 0, 37, 26), 1);
  const std::vector<TPixelCase> pixels = {{0, 0, piece(st::kCursor1Base, 0, 0)},
                                          {8, 8, piece(st::kCursor1Base, 2, 2)},
                                          {16, 8, piece(st::kCursor1Base, 1, 2)},
                                          {24, 16, piece(st::kCursor1Base, 2, 1)},
                                          {29, 18, piece(st::kCursor1Base, 3, 3)},
                                          {36, 25, piece(st::kCursor1Base, 3, 3)},
                                          {37, 25, 0}};
  for (const TPixelCase& p : pixels)
    EXPECT_EQ(sheet.ScanLine(p.Y)[p.X], p.Index) << p.X << "," << p.Y;
  TCirrelSheet small;
  small.SetSize(16, 16);
  // Too narrow for one 8 pixel piece, so nothing is drawn, although the height would do.
  Graphic.DrawCursor(small, Rect(0, 0, 7, 16), 0);
  EXPECT_TRUE(small.IsAreaBlank(small.GetBoundsRect()));
}

TEST_F(SystemGraphicPieces, BackgroundStretchesOrTiles) {
  TCirrelSheet sheet;
  sheet.SetSize(64, 16);
  Graphic.DrawWindowBackground(sheet, 0, 0, 64, 16);
  // Stretched from 32x32 to 64x16, pixel (20, 5) comes from (20 / 2, 5 * 2) = (10, 10), index 15.
  // Tiling would show index 12 here.
  EXPECT_EQ(sheet.ScanLine(5)[20], st::BackgroundIndex(10, 10));
  Graphic.BackgroundMode = 1;
  Graphic.DrawWindowBackground(sheet, 0, 0, 64, 16);
  // Tiled, column 40 wraps round to 40 - 32 = 8 and row 5 stays, which gives index 11. Stretching
  // would give 16.
  EXPECT_EQ(sheet.ScanLine(5)[40], st::BackgroundIndex(8, 5));
}

class SystemGraphicBoard : public ::testing::Test {
 protected:
  void SetUp() override {
    st::MakeSkin(Graphic.Skin);
    Board.SetSize(320, 240);
  }
  // The board holds 16-bit colours and not indexes, so an expected index goes through the skin's
  // colour table.
  uint16_t Skin(uint8_t index) { return Graphic.Skin.Colors[index]; }
  uint16_t At(int x, int y) { return Board.ScanLine(y)[x]; }
  TLcfSystemGraphic Graphic;
  TCirrelBoard Board;
};

TEST_F(SystemGraphicBoard, TimerShowsMinutesAndSecondsWithTheColonInTheSecondHalf) {
  Graphic.DrawTimer(Board, 10, 20, 5399);  // 01:29, 59 frames into the second
  // One entry for each 8 pixel cell of the timer, with -1 for the colon, which is checked on its
  // own below.
  const int digits[5] = {0, 1, -1, 2, 9};
  for (int i = 0; i < 5; ++i)
    if (digits[i] >= 0) {
      EXPECT_EQ(At(10 + 8 * i + 3, 25), Skin(st::kDigitBase + digits[i])) << i;
    }
  EXPECT_EQ(At(10 + 16 + 3, 25), Skin(st::kColonIndex));
  // Without this the colon from the first drawing would still be on the board, and its absence
  // could not be seen.
  Board.Clear();
  // 5369 is 89 * 60 + 29, still 01:29, so the digits stay and only the colon goes.
  Graphic.DrawTimer(Board, 10, 20, 5399 - 30);  // 29 frames into the second: no colon
  EXPECT_EQ(At(10 + 16 + 3, 25), 0);
  EXPECT_EQ(At(10 + 24 + 3, 25), Skin(st::kDigitBase + 2));
}

TEST_F(SystemGraphicBoard, ArrowsCellsAndScreenColour) {
  // The arrows are the inner pieces of the frame cell, two side by side: the up arrow from its
  // second row and the down arrow from its third.
  Graphic.DrawUpArrow(Board, 0, 0);
  EXPECT_EQ(At(0, 0), Skin(st::PieceIndex(st::kFrameBase, 8, 8)));
  EXPECT_EQ(At(15, 7), Skin(st::PieceIndex(st::kFrameBase, 16, 8)));
  Graphic.DrawDownArrow(Board, 100, 0);
  EXPECT_EQ(At(100, 0), Skin(st::PieceIndex(st::kFrameBase, 8, 16)));
  // (57, 57) is the last pixel of the 8x8 cell, and its index is 120 + 3 * 4 + 2 = 134.
  Graphic.DrawSkinCell(Board, 50, 50, 2, 3);
  EXPECT_EQ(At(57, 57), Skin(st::kSmallCellBase + 3 * 4 + 2));
  const TPaletteEntry& screen = Graphic.Skin.Palette[st::kScreenIndex];
  EXPECT_EQ(Graphic.GetScreenColor(), RGB(screen.Red, screen.Green, screen.Blue));
}

TEST_F(SystemGraphicBoard, GaugesAndNumbersOfTheSecondImage) {
  TCirrelSheet& s2 = Graphic.System2;
  // Red rises in steps of 8, so the small indexes used below stay apart once reduced to 16-bit
  // colour.
  for (int i = 0; i < 256; ++i)
    s2.SetPaletteColor(i, static_cast<uint8_t>(i * 8), 0, static_cast<uint8_t>(i));
  // Row k = 1 at y 48: left cap 1, body 2, right cap 3, fill 4, full 5; digits 20 + d.
  for (int part = 0; part < 5; ++part)
    s2.FillRect(Bounds(16 * part, 48, 16, 16), static_cast<uint8_t>(1 + part));
  for (int d = 0; d < 10; ++d) s2.FillRect(Bounds(8 * d, 80, 8, 16), static_cast<uint8_t>(20 + d));
  // Refreshes the colour table after the palette changes, since the expected colours are read from
  // it.
  s2.UpdateColors();
  auto color = [&](int index) { return s2.Colors[index]; };
  // The x given is where the body starts: the left cap takes 24 to 39, the body 40 to 64 and the
  // right cap 65 to 80. A fill of 10 covers 40 to 49.
  Graphic.DrawGauge(Board, 40, 100, 1, 10);
  EXPECT_EQ(At(24, 100), color(1));
  EXPECT_EQ(At(40, 100), color(4));
  EXPECT_EQ(At(49, 115), color(4));
  EXPECT_EQ(At(50, 100), color(2));
  EXPECT_EQ(At(64, 100), color(2));
  EXPECT_EQ(At(65, 100), color(3));
  EXPECT_EQ(At(80, 100), color(3));
  // 25 is the whole width of the body, and a full gauge changes to the fifth part instead of the
  // fourth.
  Graphic.DrawGauge(Board, 40, 100, 1, 25);
  EXPECT_EQ(At(64, 100), color(5));
  // Digits run from the left, 8 pixels apart, and the zero inside 307 is drawn like the others.
  Graphic.DrawSystem2Number(Board, 0, 200, 307);
  EXPECT_EQ(At(3, 205), color(23));
  EXPECT_EQ(At(11, 205), color(20));
  EXPECT_EQ(At(19, 205), color(27));
}

// Each step lasts 20 counts and the steps show 0, 1, 2, 1, so the cycle starts again at 80.
TEST(SystemGraphicCells, AnimatedCellsGoThereAndBack) {
  const int counters[] = {0, 19, 20, 39, 40, 60, 79, 80};
  const int frames[] = {0, 0, 1, 1, 2, 1, 1, 0};
  for (size_t i = 0; i < std::size(counters); ++i)
    EXPECT_EQ(AnimatedCellFrame(counters[i]), frames[i]) << counters[i];
}

TEST(SystemGraphicLoad, LoadsTheSkinFromTheGameFolder) {
  const test_support::TTempFolder folder("skin-load");
  TCirrelSheet skin;
  st::MakeSkin(skin);
  TBitmap bitmap;
  bitmap.SetFormat(TPixelFormat::pf8bit, 160, 80);
  bitmap.Palette = skin.Palette;
  // Copies indexes, not colours, so that the checks after loading can still tell the areas apart.
  for (int y = 0; y < 80; ++y) std::copy_n(skin.ScanLine(y), 160, bitmap.ScanLine(y));
  {
    std::filesystem::create_directories(folder / "System");
    // The inner block closes the stream, so the whole picture is on disk before it is loaded.
    std::ofstream out(folder / "System/Plain.png", std::ios::binary);
    WritePngImage(bitmap, out);
  }
  const std::string saved = GameFolder;
  GameFolder = folder.Folder();
  TLcfSystemGraphic graphic;
  TSystemGraphicsRequest request;
  request.SkinName = "Plain";
  request.BackgroundMode = 1;
  request.FontKind = 1;
  graphic.LoadGraphics(request);
  // Put back before the first check, so the shared folder is right again whatever the checks find.
  GameFolder = saved;
  EXPECT_EQ(graphic.Skin.ScanLine(32)[16], st::kShadowIndex);
  // (150, 70) lies in the last colour cell, column 9 of the second row, which holds index 219.
  EXPECT_EQ(graphic.Skin.ScanLine(70)[150], st::kTextColorBase + 19);
  EXPECT_EQ(graphic.BackgroundMode, 1);
  EXPECT_EQ(graphic.MessageFontKind(), 1);
  // The request names no frame picture, so the overlay has to stay blank.
  EXPECT_TRUE(graphic.FrameOverlay.IsAreaBlank(graphic.FrameOverlay.GetBoundsRect()));
}

}  // namespace
