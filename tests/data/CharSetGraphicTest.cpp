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
using graphics_test::TTempGameFolder;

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
  CharSetGraphic() : Folder("kestrel-charset-test") {
    Folder.WritePicture("CharSet", "Code", FrameCodeSheet());
    Folder.WritePicture("CharSet", "White", WhiteSheet());
    Board.SetSize(24, 32);
  }

  TTempGameFolder Folder;
  TLcfCharSetGraphic Cache;
  TCirrelBoard Board;
};

TEST_F(CharSetGraphic, FramesByCharacterPatternAndDirection) {
  const int sheet = Cache.AcquireSheet("Code");
  struct TCase {
    int Character, Pattern, Direction, FrameColumn, FrameRow;
  } cases[] = {
      {0, 0, 0, 0, 0},
      {0, 1, 3, 1, 3},
      {3, 2, 1, 11, 1},
      // Character 5, pattern 3, direction 2: the frame at (96, 192); pattern 3 is pattern 1.
      {5, 3, 2, 4, 6},
      {7, 2, 3, 11, 7},
      {4, 0, 0, 0, 4},
  };
  for (const TCase& c : cases) {
    Board.Clear();
    Cache.DrawCharacter(Board, 12, 32, sheet, c.Character, c.Pattern, c.Direction, 0);
    const int want = 1 + c.FrameColumn + 12 * c.FrameRow;
    EXPECT_EQ(IndexAt(Board, 0, 0), want) << c.Character << " " << c.Pattern << " " << c.Direction;
    EXPECT_EQ(IndexAt(Board, 23, 31), want);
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
    Board.Clear();
    Cache.DrawCharacter(Board, 12, 32, sheet, character, pattern, direction, bush);
    EXPECT_EQ(Board.ScanLine(10)[10], 0);
  }
  Board.Clear();
  Cache.DrawCharacter(Board, 12, 32, 5, 0, 0, 0, 0);
  Cache.DrawCharacter(Board, 12, 32, -1, 0, 0, 0, 0);
  EXPECT_EQ(Board.ScanLine(10)[10], 0);
}

TEST_F(CharSetGraphic, BushDepthAndTransparency) {
  const int sheet = Cache.AcquireSheet("White");
  Cache.TransparencyLevel = 1;
  // Red channel of white drawn over black at an opacity: 31 x (opacity + 1) div 256.
  auto red = [&](int y) { return Board.ScanLine(y)[5] >> 11; };
  struct TCase {
    int Bush, LastDryRow;
  } cases[] = {{0, 31}, {1, 20}, {2, 15}, {3, -1}};
  for (const TCase& c : cases) {
    Board.Clear();
    Cache.DrawCharacter(Board, 12, 32, sheet, 0, 0, 0, c.Bush);
    for (int y = 0; y < 32; ++y)
      EXPECT_EQ(red(y), y <= c.LastDryRow ? 31 * 226 / 256 : 31 * 113 / 256)
          << "depth " << c.Bush << " row " << y;
  }
  // The opacity stays on the sheet; the colour key and grey go to the sheet as it is drawn.
  EXPECT_EQ(Cache.GetSheet(sheet).Opacity, 112);
  Cache.ColorKey = true;
  Cache.Grey = true;
  Cache.DrawCharacter(Board, 12, 32, sheet, 0, 0, 0, 0);
  EXPECT_TRUE(Cache.GetSheet(sheet).Transparent);
  EXPECT_EQ(Cache.GetSheet(sheet).OwnColor.Saturation(), 0);
  EXPECT_EQ(Cache.GetSheet(sheet).Opacity, 225);
}

TEST_F(CharSetGraphic, NamesAreFoundWithoutRegardToCase) {
  const int a = Cache.AcquireSheet("White");
  EXPECT_EQ(Cache.AcquireSheet("WHITE"), a);
  EXPECT_EQ(Cache.IndexOfSheet("white"), a);
  EXPECT_EQ(Cache.IndexOfSheet("Whit"), -1);
  EXPECT_EQ(Cache.Count(), 1);
  EXPECT_TRUE(SameGraphicName("Hero-1", "hERO-1"));
  // The second byte of a double-byte character is no letter to fold.
  EXPECT_FALSE(SameGraphicName("\x83\x61", "\x83\x41"));
  EXPECT_TRUE(SameGraphicName("\x83\x61x", "\x83\x61X"));
}

TEST_F(CharSetGraphic, AMissingSheetRaisesOnceAndStays) {
  EXPECT_THROW(Cache.AcquireSheet("Nobody"), EFOpenError);
  int index = -1;
  EXPECT_NO_THROW(index = Cache.AcquireSheet("nobody"));
  EXPECT_EQ(index, 0);
  EXPECT_EQ(Cache.GetSheet(0).Width(), 288);
  EXPECT_TRUE(Cache.GetSheet(0).IsAreaBlank(Bounds(0, 0, 288, 256)));
  Cache.DrawCharacter(Board, 12, 32, index, 0, 0, 0, 0);
  EXPECT_EQ(Board.ScanLine(3)[3], 0);
}

TEST_F(CharSetGraphic, PicturesOfAnotherSizeFillTheSheetAsFarAsTheyReach) {
  // A small picture: its part of the 288x256 sheet, index 0 beyond it, so a frame that lies
  // outside draws nothing through the colour key.
  TBitmap small = CodedBitmap(30, 40);
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 30; ++x) small.ScanLine(y)[x] = 9;
  Folder.WritePicture("CharSet", "Small", small);
  TBitmap large = CodedBitmap(400, 300);
  for (int y = 0; y < 300; ++y)
    for (int x = 0; x < 400; ++x)
      large.ScanLine(y)[x] =
          static_cast<uint8_t>(x < 288 && y < 256 ? 1 + x / 24 + 12 * (y / 32) : 200);
  Folder.WritePicture("CharSet", "Large", large);

  const int s = Cache.AcquireSheet("Small");
  EXPECT_EQ(Cache.GetSheet(s).Width(), 288);
  EXPECT_EQ(Cache.GetSheet(s).Height(), 256);
  Cache.ColorKey = true;
  Cache.DrawCharacter(Board, 12, 32, s, 0, 0, 0, 0);
  EXPECT_EQ(IndexAt(Board, 23, 31), 9);
  Board.Clear();
  Cache.DrawCharacter(Board, 12, 32, s, 7, 2, 3, 0);
  EXPECT_EQ(Board.ScanLine(16)[12], 0);
  // A larger one is cut to the sheet: the last frame is whole and nothing beyond it shows.
  const int l = Cache.AcquireSheet("Large");
  EXPECT_EQ(Cache.GetSheet(l).Width(), 288);
  Cache.DrawCharacter(Board, 12, 32, l, 7, 2, 3, 0);
  EXPECT_EQ(IndexAt(Board, 0, 0), 1 + 11 + 12 * 7);
  EXPECT_EQ(IndexAt(Board, 23, 31), 1 + 11 + 12 * 7);
}

TEST_F(CharSetGraphic, ReleaseKeepsTheUsedTheLastAndNineteen) {
  for (int i = 0; i < 25; ++i)
    Folder.WritePicture("CharSet", "S" + std::to_string(i), WhiteSheet());
  for (int i = 0; i < 25; ++i) Cache.AcquireSheet("S" + std::to_string(i));
  Cache.ClearUseMarks();
  Cache.ReleaseUnused();
  ASSERT_EQ(Cache.Count(), 19);
  EXPECT_EQ(Cache.Names.front(), "S6");
  EXPECT_EQ(Cache.Names.back(), "S24");

  // Used entries are passed over, and the walk ends once fewer than 20 are held.
  Cache.Clear();
  for (int i = 0; i < 25; ++i) Cache.AcquireSheet("S" + std::to_string(i));
  Cache.ClearUseMarks();
  Cache.AcquireSheet("S0");
  Cache.AcquireSheet("S2");
  Cache.ReleaseUnused();
  ASSERT_EQ(Cache.Count(), 19);
  EXPECT_EQ(Cache.Names[0], "S0");
  EXPECT_EQ(Cache.Names[1], "S2");
  EXPECT_EQ(Cache.Names[2], "S8");

  // A cache below 20 keeps its unused sheets; Clear empties it and turns the settings off.
  Cache.ClearUseMarks();
  Cache.ReleaseUnused();
  EXPECT_EQ(Cache.Count(), 19);
  Cache.ColorKey = true;
  Cache.TransparencyLevel = 3;
  Cache.Clear();
  EXPECT_EQ(Cache.Count(), 0);
  EXPECT_FALSE(Cache.ColorKey);
  EXPECT_EQ(Cache.TransparencyLevel, 0);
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
    Folder.WritePicture("ChipSet", "Tiles", tiles);
    LcfChipSet->GetItem(1).GraphicName = "Tiles";
    TLcfMap map(1);
    map.Events.GetOrCreateItem(1).Pages.GetItem(1).CharSetName = "Code";
    map.Events.GetOrCreateItem(2).Pages.GetItem(1).CharSetName = "white";
    map.SaveToFile(Folder.Path() + "Map0001.Imu");
  }

  TLcfDataBase Db;
};

TEST_F(MapGraphics, LoadingAMapLoadsItsPicturesAndPartners) {
  TLcfMap map;
  map.CharSetGraphic.AcquireSheet("White");
  map.LoadByID(Folder.Path(), 1);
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
  other.SaveToFile(Folder.Path() + "Map0002.Imu");
  EXPECT_THROW(map.LoadByID(Folder.Path(), 2), EFOpenError);
  // So does a tile-set picture that cannot be found.
  LcfChipSet->GetItem(1).GraphicName = "NoTiles";
  EXPECT_THROW(map.LoadByID(Folder.Path(), 1), EFOpenError);
}

}  // namespace
