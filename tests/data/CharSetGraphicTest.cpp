// Character sheet cache: the frame a character, pattern and direction take, the bush depth and
// transparency of a drawn frame, the trimming of the cache, and the map loading the tile-set and
// character pictures it shows.
#include <gtest/gtest.h>

#include "GraphicsFixtures.h"
#include "data/DataBaseObj.h"
#include "data/GR_CharSet.h"
#include "data/LD_Map.h"
#include "media/SysUtils.h"

namespace {

using graphics_test::CodedBitmap;
using graphics_test::IndexAt;
using graphics_test::TempGameFolder;

// Every 24x32 frame of the sheet filled with its own number: 1 + column + 12 x row.
TBitmap FrameCodeSheet() {
  TBitmap b = CodedBitmap(288, 256);
  for (int y = 0; y < 256; ++y)
    for (int x = 0; x < 288; ++x)
      b.ScanLine(y)[x] = static_cast<uint8_t>(1 + x / 24 + 12 * (y / 32));
  return b;
}

// A sheet of one white frame (index 1) on index 0.
TBitmap WhiteSheet() {
  TBitmap b = CodedBitmap(288, 256);
  b.Palette[1] = TPaletteEntry{255, 255, 255, 0};
  for (int y = 0; y < 256; ++y)
    for (int x = 0; x < 288; ++x) b.ScanLine(y)[x] = 1;
  return b;
}

class CharSetGraphic : public ::testing::Test {
 protected:
  CharSetGraphic() : folder("kestrel-charset-test") {
    folder.WritePicture("CharSet", "Code", FrameCodeSheet());
    folder.WritePicture("CharSet", "White", WhiteSheet());
    board.SetSize(24, 32);
  }

  TempGameFolder folder;
  TLcfCharSetGraphic cache;
  TCirrelBoard board;
};

TEST_F(CharSetGraphic, FramesByCharacterPatternAndDirection) {
  const int sheet = cache.AcquireSheet("Code");
  struct Case {
    int character, pattern, direction, frameColumn, frameRow;
  } cases[] = {
      {0, 0, 0, 0, 0},
      {0, 1, 3, 1, 3},
      {3, 2, 1, 11, 1},
      // Character 5, pattern 3, direction 2: the frame at (96, 192); pattern 3 is pattern 1.
      {5, 3, 2, 4, 6},
      {7, 2, 3, 11, 7},
      {4, 0, 0, 0, 4},
  };
  for (const Case& c : cases) {
    board.Clear();
    cache.DrawCharacter(board, 12, 32, sheet, c.character, c.pattern, c.direction, 0);
    const int want = 1 + c.frameColumn + 12 * c.frameRow;
    EXPECT_EQ(IndexAt(board, 0, 0), want) << c.character << " " << c.pattern << " " << c.direction;
    EXPECT_EQ(IndexAt(board, 23, 31), want);
  }
  // Values outside their ranges draw nothing.
  for (auto [character, pattern, direction, bush] : {std::array<int, 4>{8, 0, 0, 0},
                                                     {-1, 0, 0, 0},
                                                     {0, 4, 0, 0},
                                                     {0, -1, 0, 0},
                                                     {0, 0, 4, 0},
                                                     {0, 0, -1, 0},
                                                     {0, 0, 0, 4},
                                                     {0, 0, 0, -1}}) {
    board.Clear();
    cache.DrawCharacter(board, 12, 32, sheet, character, pattern, direction, bush);
    EXPECT_EQ(board.ScanLine(10)[10], 0);
  }
  board.Clear();
  cache.DrawCharacter(board, 12, 32, 5, 0, 0, 0, 0);
  cache.DrawCharacter(board, 12, 32, -1, 0, 0, 0, 0);
  EXPECT_EQ(board.ScanLine(10)[10], 0);
}

TEST_F(CharSetGraphic, BushDepthAndTransparency) {
  const int sheet = cache.AcquireSheet("White");
  cache.TransparencyLevel = 1;
  // Red channel of white drawn over black at an opacity: 31 x (opacity + 1) div 256.
  auto red = [&](int y) { return board.ScanLine(y)[5] >> 11; };
  struct Case {
    int bush, lastDryRow;
  } cases[] = {{0, 31}, {1, 20}, {2, 15}, {3, -1}};
  for (const Case& c : cases) {
    board.Clear();
    cache.DrawCharacter(board, 12, 32, sheet, 0, 0, 0, c.bush);
    for (int y = 0; y < 32; ++y)
      EXPECT_EQ(red(y), y <= c.lastDryRow ? 31 * 226 / 256 : 31 * 113 / 256)
          << "depth " << c.bush << " row " << y;
  }
  // The opacity stays on the sheet; the colour key and grey go to the sheet as it is drawn.
  EXPECT_EQ(cache.GetSheet(sheet).Opacity, 112);
  cache.ColorKey = true;
  cache.Grey = true;
  cache.DrawCharacter(board, 12, 32, sheet, 0, 0, 0, 0);
  EXPECT_TRUE(cache.GetSheet(sheet).Transparent);
  EXPECT_EQ(cache.GetSheet(sheet).OwnColor.Saturation(), 0);
  EXPECT_EQ(cache.GetSheet(sheet).Opacity, 225);
}

TEST_F(CharSetGraphic, NamesAreFoundWithoutRegardToCase) {
  const int a = cache.AcquireSheet("White");
  EXPECT_EQ(cache.AcquireSheet("WHITE"), a);
  EXPECT_EQ(cache.IndexOfSheet("white"), a);
  EXPECT_EQ(cache.IndexOfSheet("Whit"), -1);
  EXPECT_EQ(cache.Count(), 1);
  EXPECT_TRUE(SameGraphicName("Hero-1", "hERO-1"));
  // The second byte of a double-byte character is no letter to fold.
  EXPECT_FALSE(SameGraphicName("\x83\x61", "\x83\x41"));
  EXPECT_TRUE(SameGraphicName("\x83\x61x", "\x83\x61X"));
}

TEST_F(CharSetGraphic, AMissingSheetRaisesOnceAndStays) {
  EXPECT_THROW(cache.AcquireSheet("Nobody"), EFOpenError);
  int index = -1;
  EXPECT_NO_THROW(index = cache.AcquireSheet("nobody"));
  EXPECT_EQ(index, 0);
  EXPECT_EQ(cache.GetSheet(0).Width(), 288);
  EXPECT_TRUE(cache.GetSheet(0).IsAreaBlank(Bounds(0, 0, 288, 256)));
  cache.DrawCharacter(board, 12, 32, index, 0, 0, 0, 0);
  EXPECT_EQ(board.ScanLine(3)[3], 0);
}

TEST_F(CharSetGraphic, PicturesOfAnotherSizeFillTheSheetAsFarAsTheyReach) {
  // A small picture: its part of the 288x256 sheet, index 0 beyond it, so a frame that lies
  // outside draws nothing through the colour key.
  TBitmap small = CodedBitmap(30, 40);
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 30; ++x) small.ScanLine(y)[x] = 9;
  folder.WritePicture("CharSet", "Small", small);
  TBitmap large = CodedBitmap(400, 300);
  for (int y = 0; y < 300; ++y)
    for (int x = 0; x < 400; ++x)
      large.ScanLine(y)[x] =
          static_cast<uint8_t>(x < 288 && y < 256 ? 1 + x / 24 + 12 * (y / 32) : 200);
  folder.WritePicture("CharSet", "Large", large);

  const int s = cache.AcquireSheet("Small");
  EXPECT_EQ(cache.GetSheet(s).Width(), 288);
  EXPECT_EQ(cache.GetSheet(s).Height(), 256);
  cache.ColorKey = true;
  cache.DrawCharacter(board, 12, 32, s, 0, 0, 0, 0);
  EXPECT_EQ(IndexAt(board, 23, 31), 9);
  board.Clear();
  cache.DrawCharacter(board, 12, 32, s, 7, 2, 3, 0);
  EXPECT_EQ(board.ScanLine(16)[12], 0);
  // A larger one is cut to the sheet: the last frame is whole and nothing beyond it shows.
  const int l = cache.AcquireSheet("Large");
  EXPECT_EQ(cache.GetSheet(l).Width(), 288);
  cache.DrawCharacter(board, 12, 32, l, 7, 2, 3, 0);
  EXPECT_EQ(IndexAt(board, 0, 0), 1 + 11 + 12 * 7);
  EXPECT_EQ(IndexAt(board, 23, 31), 1 + 11 + 12 * 7);
}

TEST_F(CharSetGraphic, ReleaseKeepsTheUsedTheLastAndNineteen) {
  for (int i = 0; i < 25; ++i)
    folder.WritePicture("CharSet", "S" + std::to_string(i), WhiteSheet());
  for (int i = 0; i < 25; ++i) cache.AcquireSheet("S" + std::to_string(i));
  cache.ClearUseMarks();
  cache.ReleaseUnused();
  ASSERT_EQ(cache.Count(), 19);
  EXPECT_EQ(cache.Names.front(), "S6");
  EXPECT_EQ(cache.Names.back(), "S24");

  // Used entries are passed over, and the walk ends once fewer than 20 are held.
  cache.Clear();
  for (int i = 0; i < 25; ++i) cache.AcquireSheet("S" + std::to_string(i));
  cache.ClearUseMarks();
  cache.AcquireSheet("S0");
  cache.AcquireSheet("S2");
  cache.ReleaseUnused();
  ASSERT_EQ(cache.Count(), 19);
  EXPECT_EQ(cache.Names[0], "S0");
  EXPECT_EQ(cache.Names[1], "S2");
  EXPECT_EQ(cache.Names[2], "S8");

  // A cache below 20 keeps its unused sheets; Clear empties it and turns the settings off.
  cache.ClearUseMarks();
  cache.ReleaseUnused();
  EXPECT_EQ(cache.Count(), 19);
  cache.ColorKey = true;
  cache.TransparencyLevel = 3;
  cache.Clear();
  EXPECT_EQ(cache.Count(), 0);
  EXPECT_FALSE(cache.ColorKey);
  EXPECT_EQ(cache.TransparencyLevel, 0);
}

// A map file with two events that show character sheets, on tile set 1 of a database.
class MapGraphics : public CharSetGraphic {
 protected:
  MapGraphics() {
    TBitmap tiles = CodedBitmap(480, 256);
    for (int y = 0; y < 256; ++y)
      for (int x = 0; x < 480; ++x) tiles.ScanLine(y)[x] = 5;
    // Autotile kind 9's second tile shows kind 6's first tile.
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 16; ++x) {
        tiles.ScanLine(128 + y)[x] = 9;
        tiles.ScanLine(192 + y)[48 + 16 + x] = 9;
      }
    folder.WritePicture("ChipSet", "Tiles", tiles);
    LcfChipSet->GetItem(1).GraphicName = "Tiles";
    TLcfMap map(1);
    map.Events.GetOrCreateItem(1).Pages.GetItem(1).CharSetName = "Code";
    map.Events.GetOrCreateItem(2).Pages.GetItem(1).CharSetName = "white";
    map.SaveToFile(folder.Path() + "Map0001.Imu");
  }

  TLcfDataBase db;
};

TEST_F(MapGraphics, LoadingAMapLoadsItsPicturesAndPartners) {
  TLcfMap map;
  map.CharSetGraphic.AcquireSheet("White");
  map.LoadByID(folder.Path(), 1);
  EXPECT_EQ(map.ChipSetGraphic.ChipSet, &LcfChipSet->GetItem(1));
  EXPECT_EQ(map.ChipSetGraphic.SheetName, "Tiles");
  EXPECT_EQ(map.AutoTilePartners[9], 6);
  // Kind 6's second tile is plain, like the first tile of kind 7.
  EXPECT_EQ(map.AutoTilePartners[6], 7);
  EXPECT_EQ(map.AutoTilePartners, map.ChipSetGraphic.AutoTilePartners());
  // "white" was cached already under another case; "Code" is new.
  EXPECT_EQ(map.CharSetGraphic.Names, (std::vector<std::string>{"White", "Code"}));

  // An event whose sheet cannot be found stops the load with the file error.
  TLcfMap other(2);
  other.Events.GetOrCreateItem(1).Pages.GetItem(1).CharSetName = "Missing";
  other.SaveToFile(folder.Path() + "Map0002.Imu");
  EXPECT_THROW(map.LoadByID(folder.Path(), 2), EFOpenError);
  // So does a tile-set picture that cannot be found.
  LcfChipSet->GetItem(1).GraphicName = "NoTiles";
  EXPECT_THROW(map.LoadByID(folder.Path(), 1), EFOpenError);
}

}  // namespace
