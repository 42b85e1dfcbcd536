// Tile-set graphics: a test sheet whose every 8x8 quarter carries its own place shows where each
// quarter of each water, autotile and animated tile is taken from, at every animation frame; the
// probes, the drawing rules and the handling of missing, odd-sized and undecodable pictures.
#include <gtest/gtest.h>

#include <array>
#include <sstream>

#include "GraphicsFixtures.h"
#include "data/GR_ChipSet.h"
#include "media/Graphics.h"
#include "media/SysUtils.h"

namespace {

using graphics_test::CodedBitmap;
using graphics_test::IndexAt;
using graphics_test::TTempGameFolder;

// The quarters of every shape, top-left, top-right, bottom-left, bottom-right, as x,y in 8-pixel
// units: water A, B and C at frame 0 on the whole sheet, and autotiles within their block.
// clang-format off
const char* const kShapes[50][4] = {
    {"0,8 1,8 0,9 1,9", "0,8 1,8 0,9 1,9", "0,14 1,14 0,15 1,15", "2,4 3,4 2,5 3,5"},
    {"0,6 1,8 0,9 1,9", "6,6 1,8 0,9 1,9", "0,6 1,14 0,15 1,15", "4,0 3,4 2,5 3,5"},
    {"0,8 1,6 0,9 1,9", "0,8 7,6 0,9 1,9", "0,14 1,6 0,15 1,15", "2,4 5,0 2,5 3,5"},
    {"0,6 1,6 0,9 1,9", "6,6 7,6 0,9 1,9", "0,6 1,6 0,15 1,15", "4,0 5,0 2,5 3,5"},
    {"0,8 1,8 0,9 1,7", "0,8 1,8 0,9 7,7", "0,14 1,14 0,15 1,7", "2,4 3,4 2,5 5,1"},
    {"0,6 1,8 0,9 1,7", "6,6 1,8 0,9 7,7", "0,6 1,14 0,15 1,7", "4,0 3,4 2,5 5,1"},
    {"0,8 1,6 0,9 1,7", "0,8 7,6 0,9 7,7", "0,14 1,6 0,15 1,7", "2,4 5,0 2,5 5,1"},
    {"0,6 1,6 0,9 1,7", "6,6 7,6 0,9 7,7", "0,6 1,6 0,15 1,7", "4,0 5,0 2,5 5,1"},
    {"0,8 1,8 0,7 1,9", "0,8 1,8 6,7 1,9", "0,14 1,14 0,7 1,15", "2,4 3,4 4,1 3,5"},
    {"0,6 1,8 0,7 1,9", "6,6 1,8 6,7 1,9", "0,6 1,14 0,7 1,15", "4,0 3,4 4,1 3,5"},
    {"0,8 1,6 0,7 1,9", "0,8 7,6 6,7 1,9", "0,14 1,6 0,7 1,15", "2,4 5,0 4,1 3,5"},
    {"0,6 1,6 0,7 1,9", "6,6 7,6 6,7 1,9", "0,6 1,6 0,7 1,15", "4,0 5,0 4,1 3,5"},
    {"0,8 1,8 0,7 1,7", "0,8 1,8 6,7 7,7", "0,14 1,14 0,7 1,7", "2,4 3,4 4,1 5,1"},
    {"0,6 1,8 0,7 1,7", "6,6 1,8 6,7 7,7", "0,6 1,14 0,7 1,7", "4,0 3,4 4,1 5,1"},
    {"0,8 1,6 0,7 1,7", "0,8 7,6 6,7 7,7", "0,14 1,6 0,7 1,7", "2,4 5,0 4,1 5,1"},
    {"0,6 1,6 0,7 1,7", "6,6 7,6 6,7 7,7", "0,6 1,6 0,7 1,7", "4,0 5,0 4,1 5,1"},
    {"0,2 1,8 0,3 1,9", "6,2 1,8 6,3 1,9", "0,2 1,14 0,3 1,15", "0,4 1,4 0,5 1,5"},
    {"0,2 1,6 0,3 1,9", "6,2 7,6 6,3 1,9", "0,2 1,6 0,3 1,15", "0,4 5,0 0,5 1,5"},
    {"0,2 1,8 0,3 1,7", "6,2 1,8 6,3 7,7", "0,2 1,14 0,3 1,7", "0,4 1,4 0,5 5,1"},
    {"0,2 1,6 0,3 1,7", "6,2 7,6 6,3 7,7", "0,2 1,6 0,3 1,7", "0,4 5,0 0,5 5,1"},
    {"0,4 1,4 0,9 1,9", "6,4 7,4 0,9 1,9", "0,4 1,4 0,15 1,15", "2,2 3,2 2,3 3,3"},
    {"0,4 1,4 0,9 1,7", "6,4 7,4 0,9 7,7", "0,4 1,4 0,15 1,7", "2,2 3,2 2,3 5,1"},
    {"0,4 1,4 0,7 1,9", "6,4 7,4 6,7 1,9", "0,4 1,4 0,7 1,15", "2,2 3,2 4,1 3,3"},
    {"0,4 1,4 0,7 1,7", "6,4 7,4 6,7 7,7", "0,4 1,4 0,7 1,7", "2,2 3,2 4,1 5,1"},
    {"0,8 1,2 0,9 1,3", "0,8 7,2 0,9 7,3", "0,14 1,2 0,15 1,3", "4,4 5,4 4,5 5,5"},
    {"0,8 1,2 0,7 1,3", "0,8 7,2 6,7 7,3", "0,14 1,2 0,7 1,3", "4,4 5,4 4,1 5,5"},
    {"0,6 1,2 0,9 1,3", "6,6 7,2 0,9 7,3", "0,6 1,2 0,15 1,3", "4,0 5,4 4,5 5,5"},
    {"0,6 1,2 0,7 1,3", "6,6 7,2 6,7 7,3", "0,6 1,2 0,7 1,3", "4,0 5,4 4,1 5,5"},
    {"0,8 1,8 0,5 1,5", "0,8 1,8 6,5 7,5", "0,14 1,14 0,5 1,5", "2,6 3,6 2,7 3,7"},
    {"0,6 1,8 0,5 1,5", "6,6 1,8 6,5 7,5", "0,6 1,14 0,5 1,5", "4,0 3,6 2,7 3,7"},
    {"0,8 1,6 0,5 1,5", "0,8 7,6 6,5 7,5", "0,14 1,6 0,5 1,5", "2,6 5,0 2,7 3,7"},
    {"0,6 1,6 0,5 1,5", "6,6 7,6 6,5 7,5", "0,6 1,6 0,5 1,5", "4,0 5,0 2,7 3,7"},
    {"0,2 1,2 0,3 1,3", "6,2 7,2 6,3 7,3", "0,2 1,2 0,3 1,3", "0,4 5,4 0,5 5,5"},
    {"0,4 1,4 0,5 1,5", "6,4 7,4 6,5 7,5", "0,4 1,4 0,5 1,5", "2,2 3,2 2,7 3,7"},
    {"0,0 1,4 0,3 1,9", "6,0 7,4 6,3 1,9", "0,0 1,4 0,3 1,15", "0,2 1,2 0,3 1,3"},
    {"0,0 1,4 0,3 1,7", "6,0 7,4 6,3 7,7", "0,0 1,4 0,3 1,7", "0,2 1,2 0,3 5,1"},
    {"0,4 1,0 0,9 1,3", "6,4 7,0 0,9 7,3", "0,4 1,0 0,15 1,3", "4,2 5,2 4,3 5,3"},
    {"0,4 1,0 0,7 1,3", "6,4 7,0 6,7 7,3", "0,4 1,0 0,7 1,3", "4,2 5,2 4,1 5,3"},
    {"0,8 1,2 0,5 1,1", "0,8 7,2 6,5 7,1", "0,14 1,2 0,5 1,1", "4,6 5,6 4,7 5,7"},
    {"0,6 1,2 0,5 1,1", "6,6 7,2 6,5 7,1", "0,6 1,2 0,5 1,1", "4,0 5,6 4,7 5,7"},
    {"0,2 1,8 0,1 1,5", "6,2 1,8 6,1 7,5", "0,2 1,14 0,1 1,5", "0,6 1,6 0,7 1,7"},
    {"0,2 1,6 0,1 1,5", "6,2 7,6 6,1 7,5", "0,2 1,6 0,1 1,5", "0,6 5,0 0,7 1,7"},
    {"0,0 1,0 0,3 1,3", "6,0 7,0 6,3 7,3", "0,0 1,0 0,3 1,3", "0,2 5,2 0,3 5,3"},
    {"0,0 1,4 0,1 1,5", "6,0 7,4 6,1 7,5", "0,0 1,4 0,1 1,5", "0,2 1,2 0,7 1,7"},
    {"0,2 1,2 0,1 1,1", "6,2 7,2 6,1 7,1", "0,2 1,2 0,1 1,1", "0,6 5,6 0,7 5,7"},
    {"0,4 1,0 0,5 1,1", "6,4 7,0 6,5 7,1", "0,4 1,0 0,5 1,1", "4,2 5,2 4,7 5,7"},
    {"0,0 1,0 0,1 1,1", "6,0 7,0 6,1 7,1", "0,0 1,0 0,1 1,1", "0,2 5,2 0,7 5,7"},
    {"0,8 1,8 0,9 1,9", "0,8 1,8 0,9 1,9", "0,14 1,14 0,15 1,15", "2,4 3,4 2,5 3,5"},
    {"0,8 1,8 0,9 1,9", "0,8 1,8 0,9 1,9", "0,14 1,14 0,15 1,15", "2,4 3,4 2,5 3,5"},
    {"0,0 1,0 0,1 1,1", "6,0 7,0 6,1 7,1", "0,12 1,12 0,13 1,13", "0,0 1,0 0,1 1,1"},
};
// clang-format on

struct TQuarter {
  int X, Y;
  bool operator==(const TQuarter&) const = default;
};

std::array<TQuarter, 4> ParseShape(const char* text) {
  std::array<TQuarter, 4> q{};
  std::istringstream in(text);
  char comma;
  for (TQuarter& one : q) in >> one.X >> comma >> one.Y;
  return q;
}

// A sheet whose every 8x8 quarter names itself: its first two pixels hold its column and row
// (plus one), the other pixels their place inside the quarter.
TBitmap QuarterCodeSheet(int width = 480, int height = 256) {
  TBitmap b = CodedBitmap(width, height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      int sx = x % 8, sy = y % 8, code = 100 + sx + 8 * sy;
      if (sy == 0 && sx == 0) code = x / 8 + 1;
      if (sy == 0 && sx == 1) code = y / 8 + 1;
      b.ScanLine(y)[x] = static_cast<uint8_t>(code);
    }
  return b;
}

// The quarter of the sheet that a drawn 8x8 area at (x, y) came from; {-1, -1} when the area is
// not one whole quarter of the code sheet.
TQuarter DrawnQuarter(const TCirrelBoard& board, int x, int y, int scale = 1) {
  TQuarter q{IndexAt(board, x, y) - 1, IndexAt(board, x + scale, y) - 1};
  for (int sy = 0; sy < 8; ++sy)
    for (int sx = 0; sx < 8; ++sx) {
      if (sy == 0 && sx < 2) continue;
      if (IndexAt(board, x + sx * scale, y + sy * scale) != 100 + sx + 8 * sy) return {-1, -1};
    }
  return q;
}

std::array<TQuarter, 4> DrawnQuarters(const TCirrelBoard& board, int scale = 1) {
  const int h = 8 * scale;
  return {DrawnQuarter(board, 0, 0, scale), DrawnQuarter(board, h, 0, scale),
          DrawnQuarter(board, 0, h, scale), DrawnQuarter(board, h, h, scale)};
}

class ChipSetGraphic : public ::testing::Test {
 protected:
  ChipSetGraphic() : Folder("kestrel-chipset-test"), Record(1) {
    Folder.WritePicture("ChipSet", "Code", QuarterCodeSheet());
    Record.GraphicName = "Code";
  }

  void Bind() { Graphic.SetChipSet(&Record); }

  // Draws one tile alone on a board of its size.
  const TCirrelBoard& Draw(int32_t tileId, int32_t tick, int size = 16) {
    Board.SetSize(size, size);
    Graphic.DrawTile(Board, 0, 0, tileId, tick, size);
    return Board;
  }

  TTempGameFolder Folder;
  TLcfChipSetItem Record;
  TLcfChipSetGraphic Graphic;
  TCirrelBoard Board;
};

TEST_F(ChipSetGraphic, EveryQuarterOfEveryWaterTileAtEveryFrame) {
  Bind();
  const std::array<TQuarter, 4> deepAB = ParseShape("0,10 1,10 0,11 1,11");
  const std::array<TQuarter, 4> deepC = ParseShape("0,12 1,12 0,13 1,13");
  // Without the animation type flag the frames run 0, 1, 2, 1 every 24 ticks.
  const int frames[4] = {0, 1, 2, 1};
  for (int w = 0; w < 3; ++w)
    for (int edges = 0; edges < 20; ++edges)
      for (int shape = 0; shape < 50; ++shape)
        for (int t = 0; t < 4; ++t) {
          const int32_t id = w * 1000 + edges * 50 + shape;
          std::array<TQuarter, 4> want = ParseShape(kShapes[shape][w]);
          for (int i = 0; i < 4; ++i)
            if (edges & (1 << i)) want[i] = (w == 2 ? deepC : deepAB)[i];
          for (TQuarter& q : want) q.X += 2 * frames[t];
          ASSERT_EQ(DrawnQuarters(Draw(id, t * 24 + 5)), want)
              << "tile " << id << " tick " << t * 24 + 5;
        }
}

TEST_F(ChipSetGraphic, EveryQuarterOfEveryAutotile) {
  Bind();
  const TQuarter blocks[12] = {{0, 16}, {6, 16}, {0, 24},  {6, 24},  {12, 0},  {18, 0},
                               {12, 8}, {18, 8}, {12, 16}, {18, 16}, {12, 24}, {18, 24}};
  for (int kind = 0; kind < 12; ++kind)
    for (int shape = 0; shape < 50; ++shape) {
      std::array<TQuarter, 4> want = ParseShape(kShapes[shape][3]);
      for (TQuarter& q : want) {
        q.X += blocks[kind].X;
        q.Y += blocks[kind].Y;
      }
      const int32_t id = 4000 + kind * 50 + shape;
      ASSERT_EQ(DrawnQuarters(Draw(id, 77)), want) << "tile " << id;
      // Twice the size: every quarter stretched to 16x16, from the same place.
      ASSERT_EQ(DrawnQuarters(Draw(id, 77, 32), 2), want) << "tile " << id << " at size 32";
    }
}

TEST_F(ChipSetGraphic, AnimatedTilesLowerAndUpperTiles) {
  Bind();
  // Animated tiles: the columns at x 48, 64, 80 from y 64, a frame every 6 ticks whatever the
  // tile set says.
  Record.WaterAnimSpeed = 1;
  Record.WaterAnimType = 1;
  for (int kind = 0; kind < 3; ++kind)
    for (int tick = 0; tick < 30; ++tick) {
      const int frame = tick / 6 % 4;
      const TQuarter top{6 + 2 * kind, 8 + 2 * frame};
      std::array<TQuarter, 4> want{top, TQuarter{top.X + 1, top.Y}, TQuarter{top.X, top.Y + 1},
                                   TQuarter{top.X + 1, top.Y + 1}};
      ASSERT_EQ(DrawnQuarters(Draw(3000 + kind * 50 + 7, tick)), want) << kind << " " << tick;
    }
  // Lower tiles in columns of six from x 192, the second column's top half; upper tiles in the
  // second column's bottom half and the third column.
  struct TCase {
    int32_t Id;
    TQuarter TopLeft;
  } cases[] = {{5000, {24, 0}},  {5005, {34, 0}},   {5006, {24, 2}},   {5095, {34, 30}},
               {5096, {36, 0}},  {5143, {46, 14}},  {10000, {36, 16}}, {10047, {46, 30}},
               {10048, {48, 0}}, {10143, {58, 30}}, {10200, {58, 30}}, {19999, {58, 30}}};
  for (const TCase& c : cases) {
    const TQuarter q = c.TopLeft;
    std::array<TQuarter, 4> want{q, TQuarter{q.X + 1, q.Y}, TQuarter{q.X, q.Y + 1},
                                 TQuarter{q.X + 1, q.Y + 1}};
    EXPECT_EQ(DrawnQuarters(Draw(c.Id, 0)), want) << c.Id;
  }
}

TEST_F(ChipSetGraphic, WaterFramesFollowTheTileSetFlags) {
  Bind();
  auto framesOver = [&](int step) {
    std::vector<int> frames;
    for (int tick = 0; tick < 8 * step; tick += step)
      frames.push_back(DrawnQuarters(Draw(0, tick))[0].X / 2);
    return frames;
  };
  EXPECT_EQ(framesOver(24), (std::vector<int>{0, 1, 2, 1, 0, 1, 2, 1}));
  Record.WaterAnimType = 1;
  EXPECT_EQ(framesOver(24), (std::vector<int>{0, 1, 2, 0, 1, 2, 0, 1}));
  Record.WaterAnimSpeed = 1;
  EXPECT_EQ(framesOver(12), (std::vector<int>{0, 1, 2, 0, 1, 2, 0, 1}));
  // Water pattern 0 without edge flags is the 16x16 at (0, 64), at (16, 64) a frame later.
  Record.WaterAnimType = Record.WaterAnimSpeed = 0;
  EXPECT_EQ(DrawnQuarters(Draw(0, 0))[0], (TQuarter{0, 8}));
  EXPECT_EQ(DrawnQuarters(Draw(0, 24))[0], (TQuarter{2, 8}));
  // Water B shape 15 with all four edge flags differs from the same shape without them in the
  // four corners, which show deep water.
  const std::array<TQuarter, 4> plain = DrawnQuarters(Draw(1015, 0));
  const std::array<TQuarter, 4> deep = DrawnQuarters(Draw(1765, 0));
  EXPECT_EQ(plain, ParseShape(kShapes[15][1]));
  EXPECT_EQ(deep, ParseShape("0,10 1,10 0,11 1,11"));
}

TEST_F(ChipSetGraphic, IdsOutsideTheTileRangesAndNoTileSetDrawNothing) {
  // Without a bound tile set nothing is drawn, whatever the picture.
  Graphic.LoadSheet("Code");
  Board.SetSize(16, 16);
  Board.FillRect(Bounds(0, 0, 16, 16), RGB(8, 8, 8));
  const uint16_t background = Board.ScanLine(0)[0];
  auto untouched = [&](int32_t id) {
    Board.FillRect(Bounds(0, 0, 16, 16), RGB(8, 8, 8));
    Graphic.DrawTile(Board, 0, 0, id, 0);
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 16; ++x)
        if (Board.ScanLine(y)[x] != background) return false;
    return true;
  };
  EXPECT_TRUE(untouched(5000));
  Bind();
  EXPECT_FALSE(untouched(5000));
  for (int32_t id : {-1, -50000, 3150, 3999, 4600, 4999, 5144, 9999, 20000, 32767, INT32_MAX})
    EXPECT_TRUE(untouched(id)) << id;
  // The opacity answers false for negative ids, ids past the plain lower tiles and upper-layer
  // ids; ids between the kinds below 5000 answer for the chip of their block of 50.
  for (int32_t id : {-1, 5144, 9999, 10000, 99999, 100000})
    EXPECT_FALSE(Graphic.IsTileOpaque(id)) << id;
  for (int32_t id : {0, 3150, 3999, 4599, 4600, 4999, 5143})
    EXPECT_TRUE(Graphic.IsTileOpaque(id)) << id;
}

// A sheet with every pixel set but the areas the test clears.
TBitmap FullSheet() {
  TBitmap b = CodedBitmap(480, 256);
  for (int y = 0; y < 256; ++y)
    for (int x = 0; x < 480; ++x) b.ScanLine(y)[x] = 7;
  return b;
}

void Fill(TBitmap& b, int x, int y, int w, int h, uint8_t index) {
  for (int j = y; j < y + h; ++j)
    for (int i = x; i < x + w; ++i) b.ScanLine(j)[i] = index;
}

TEST_F(ChipSetGraphic, ProbesFindBlankSolidAndPartners) {
  TBitmap b = FullSheet();
  Fill(b, 192, 0, 16, 16, 0);     // lower tile 5000: blank
  Fill(b, 208, 0, 1, 1, 0);       // lower tile 5001: one hole, neither blank nor solid
  Fill(b, 2, 70, 1, 1, 0);        // a hole in the water region: water kinds not solid
  Fill(b, 70, 100, 1, 1, 0);      // a hole in animated tile 2's column
  Fill(b, 96 + 40, 60, 1, 1, 0);  // a hole in autotile kind 10's block
  Fill(b, 384, 0, 16, 16, 0);     // upper tile 10048: blank
  // Kind 7's second tile shows kind 12's first tile; kind 6's second tile is unlike any first
  // tile; every other block's second tile equals its own first tile.
  auto copy16 = [&](int fromX, int fromY, int toX, int toY) {
    for (int j = 0; j < 16; ++j)
      for (int i = 0; i < 16; ++i) b.ScanLine(toY + j)[toX + i] = b.ScanLine(fromY + j)[fromX + i];
  };
  const int blocks[12][2] = {{0, 128}, {48, 128}, {0, 192},  {48, 192},  {96, 0},   {144, 0},
                             {96, 64}, {144, 64}, {96, 128}, {144, 128}, {96, 192}, {144, 192}};
  for (int k = 0; k < 12; ++k)
    Fill(b, blocks[k][0], blocks[k][1], 16, 16, static_cast<uint8_t>(20 + k));
  for (int k = 0; k < 12; ++k) copy16(blocks[k][0], blocks[k][1], blocks[k][0] + 16, blocks[k][1]);
  copy16(blocks[6][0], blocks[6][1], blocks[1][0] + 16, blocks[1][1]);
  Fill(b, blocks[0][0] + 16, blocks[0][1], 16, 16, 99);
  Folder.WritePicture("ChipSet", "Probe", b);
  Record.GraphicName = "Probe";
  Bind();

  EXPECT_EQ(Graphic.GetAutoTilePartner(6), -1);
  EXPECT_EQ(Graphic.GetAutoTilePartner(7), 12);
  for (int k = 8; k < 18; ++k) EXPECT_EQ(Graphic.GetAutoTilePartner(k), k) << k;
  for (int k = 0; k < 6; ++k) EXPECT_EQ(Graphic.GetAutoTilePartner(k), 0) << k;
  EXPECT_EQ(Graphic.GetAutoTilePartner(-1), -1);
  EXPECT_EQ(Graphic.GetAutoTilePartner(18), -1);
  EXPECT_EQ(Graphic.AutoTilePartners()[7], 12);

  EXPECT_TRUE(Graphic.LowerChips[18].Blank);
  EXPECT_FALSE(Graphic.LowerChips[18].Solid);
  EXPECT_FALSE(Graphic.LowerChips[19].Blank);
  EXPECT_FALSE(Graphic.LowerChips[19].Solid);
  EXPECT_TRUE(Graphic.LowerChips[20].Solid);
  EXPECT_FALSE(Graphic.IsTileOpaque(999));
  EXPECT_FALSE(Graphic.IsTileOpaque(2999));
  EXPECT_TRUE(Graphic.IsTileOpaque(3000));
  EXPECT_FALSE(Graphic.IsTileOpaque(3050));
  EXPECT_TRUE(Graphic.IsTileOpaque(3100));
  EXPECT_FALSE(Graphic.IsTileOpaque(4000 + 4 * 50));
  EXPECT_TRUE(Graphic.IsTileOpaque(4000 + 5 * 50));
  // Between the kinds: 3300 and 3350 fall on the chips of autotile kinds 9 and 10, 4600 and
  // 4650 on those of lower tiles 5000 and 5001.
  EXPECT_TRUE(Graphic.IsTileOpaque(3300));
  EXPECT_FALSE(Graphic.IsTileOpaque(3350));
  EXPECT_FALSE(Graphic.IsTileOpaque(4600));
  EXPECT_FALSE(Graphic.IsTileOpaque(4650));
  EXPECT_TRUE(Graphic.UpperChips[48].Blank);
  EXPECT_FALSE(Graphic.UpperChips[0].Blank);

  // A blank lower tile draws nothing on a transparent sheet, and black (index 0) otherwise.
  Board.SetSize(16, 16);
  Board.FillRect(Bounds(0, 0, 16, 16), RGB(255, 255, 255));
  Graphic.SetColorKey(true);
  Graphic.DrawTile(Board, 0, 0, 5000, 0);
  EXPECT_EQ(Board.ScanLine(5)[5], 0xFFFF);
  Graphic.SetColorKey(false);
  Graphic.DrawTile(Board, 0, 0, 5000, 0);
  EXPECT_EQ(Board.ScanLine(5)[5], 0);
  // The transparency level sets the opacity of the tiles.
  Graphic.SetTransparency(2);
  EXPECT_EQ(Graphic.Sheet.Opacity, 195);
}

TEST_F(ChipSetGraphic, TheSameNameIsNotLoadedTwice) {
  Bind();
  EXPECT_EQ(DrawnQuarters(Draw(5000, 0))[0], (TQuarter{24, 0}));
  // Another picture under the same name is not read again.
  Folder.WritePicture("ChipSet", "Code", FullSheet());
  Bind();
  Graphic.LoadSheet("Code");
  EXPECT_EQ(DrawnQuarters(Draw(5000, 0))[0], (TQuarter{24, 0}));
  // Another name is.
  Folder.WritePicture("ChipSet", "Other", FullSheet());
  Record.GraphicName = "Other";
  Bind();
  EXPECT_EQ(IndexAt(Draw(5000, 0), 3, 3), 7);
  EXPECT_EQ(Graphic.SheetName, "Other");
}

TEST_F(ChipSetGraphic, MissingOddSizedAndUndecodablePictures) {
  // A smaller picture fills the sheet's top-left corner; everything beyond is index 0 and the
  // probes see it so: no read outside the picture or the sheet.
  Folder.WritePicture("ChipSet", "Small", QuarterCodeSheet(100, 60));
  Record.GraphicName = "Small";
  Bind();
  EXPECT_TRUE(Graphic.LowerChips[18].Blank);
  EXPECT_FALSE(Graphic.IsTileOpaque(0));
  EXPECT_EQ(Graphic.Sheet.Width(), 480);
  EXPECT_EQ(Graphic.Sheet.Height(), 256);
  EXPECT_EQ(DrawnQuarters(Draw(0, 0))[0], (TQuarter{-1, -1}));
  EXPECT_EQ(Graphic.Sheet.ScanLine(0)[8], 2);
  // A larger picture is cut to the sheet.
  Folder.WritePicture("ChipSet", "Large", QuarterCodeSheet(600, 300));
  Record.GraphicName = "Large";
  Bind();
  EXPECT_EQ(DrawnQuarters(Draw(10143, 0))[0], (TQuarter{58, 30}));
  // A missing picture raises the file error; the sheet is left cleared, and the same name asked
  // for again is not tried again.
  Record.GraphicName = "Missing";
  EXPECT_THROW(Bind(), EFOpenError);
  EXPECT_TRUE(Graphic.LowerChips[18].Blank);
  EXPECT_NO_THROW(Bind());
  // A truecolour picture is not a tile sheet.
  TBitmap rgb;
  rgb.SetFormat(TPixelFormat::pf24bit, 480, 256);
  Folder.WritePicture("ChipSet", "Truecolour", rgb);
  Record.GraphicName = "Truecolour";
  EXPECT_THROW(Bind(), EInvalidGraphic);
  // No tile set at all: the empty name, nothing loaded, nothing raised.
  EXPECT_NO_THROW(Graphic.SetChipSet(nullptr));
  EXPECT_EQ(Graphic.SheetName, "");
}

}  // namespace
