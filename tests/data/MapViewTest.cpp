// The map picture: which tiles go below and above the characters, the order of the characters,
// the view's origin and substitutions, the copies on small looping maps, what the events' first
// pages show, and `gamedata render-map` on a small game folder written by the project's writers.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <tuple>
#include <utility>

#include "GraphicsFixtures.h"
#include "RunCommand.h"
#include "data/DataBaseObj.h"
#include "data/LD_Ground.h"
#include "data/LD_MapTree.h"
#include "data/MapView.h"
#include "media/CirrelImage.h"
#include "media/FileUtils.h"

namespace {

using graphics_test::CodedBitmap;
using graphics_test::DecodeIndex;
using graphics_test::IndexAt;
using graphics_test::TTempGameFolder;

// Index of the tile sheet's 16x16 block that holds (x, y): every block is one index of its own.
int BlockIndex(int x, int y) {
  return 1 + (x / 16 + (y / 16) * 30) % 140;
}

// A tile sheet of blocks of one index each; upper tile 0, at (288, 128), is blank.
TBitmap BlockSheet() {
  TBitmap b = CodedBitmap(480, 256);
  for (int y = 0; y < 256; ++y)
    for (int x = 0; x < 480; ++x)
      b.ScanLine(y)[x] =
          x >= 288 && x < 304 && y >= 128 && y < 144 ? 0 : static_cast<uint8_t>(BlockIndex(x, y));
  return b;
}

// The index a plain lower tile 5000 + n and an upper tile 10000 + u show.
int LowerIndex(int n) {
  return BlockIndex(192 + (n / 96) * 96 + (n % 6) * 16, ((n % 96) / 6) * 16);
}
int UpperIndex(int u) {
  return BlockIndex(288 + ((u + 48) / 96) * 96 + (u % 6) * 16, (((u + 48) % 96) / 6) * 16);
}

// A character sheet whose every 24x32 frame is one index of its own, above those of the tiles:
// 150 + column + 12 x row.
TBitmap FrameSheet() {
  TBitmap b = CodedBitmap(288, 256);
  for (int y = 0; y < 256; ++y)
    for (int x = 0; x < 288; ++x)
      b.ScanLine(y)[x] = static_cast<uint8_t>(150 + x / 24 + 12 * (y / 32));
  return b;
}
int FrameIndex(int character, int pattern, int direction) {
  return 150 + (character % 4) * 3 + pattern + 12 * ((character / 4) * 4 + direction);
}

class MapView : public ::testing::Test {
 protected:
  MapView() : Folder("kestrel-mapview-test"), Map(1) {
    Folder.WritePicture("ChipSet", "Blocks", BlockSheet());
    Folder.WritePicture("CharSet", "People", FrameSheet());
    TLcfChipSetItem& chipSet = LcfChipSet->GetItem(1);
    chipSet.GraphicName = "Blocks";
    chipSet.LowerFlags[19] |= kChipAbove;  // lower tile 5001
    chipSet.UpperFlags[2] |= kChipAbove;   // upper tile 10002
    Map.Resize(4, 3);
    for (int y = 0; y < 3; ++y)
      for (int x = 0; x < 4; ++x) Map.LowerLayer.SetTile(x, y, 5000);
    Map.SetChipSet(&chipSet);
    Map.ChipSetGraphic.SetColorKey(true);
    Map.CharSetGraphic.ColorKey = true;
    Board.SetSize(64, 48);
    Settings.Columns = 6;
    Settings.Rows = 5;
  }

  TMapViewTiles Tiles() const { return {&Map.LowerLayer, &Map.UpperLayer}; }

  // A character of the sheet standing on tile (x, y).
  static TMapSprite Person(int x, int y, int layer, int character) {
    TMapSprite s;
    s.ScreenX = x * 16 + 8;
    s.ScreenY = y * 16 + 16;
    s.Layer = layer;
    s.SheetName = "People";
    s.Index = character;
    return s;
  }

  void Draw(const std::vector<TMapSprite>& sprites) {
    Board.Clear();
    View.Draw(Board, Tiles(), Map.ChipSetGraphic, Map.CharSetGraphic, Settings, sprites);
  }

  TTempGameFolder Folder;
  TLcfDataBase Db;
  TLcfMap Map;
  TCirrelBoard Board;
  TMapViewSettings Settings;
  TLcfMapView View;
};

TEST_F(MapView, TilesDrawnAboveCharactersCoverThemAndOthersDoNot) {
  Map.LowerLayer.SetTile(1, 0, 5001);  // lower tile drawn above characters
  Map.UpperLayer.SetTile(2, 0, 10001);
  Map.UpperLayer.SetTile(3, 0, 10002);  // upper tile drawn above characters
  // Below the party, on its layer and above it: the same four cells each time. A character's frame
  // reaches 16 pixels above its tile and 4 to each side; the pixels looked at are those of its
  // own tile.
  for (int layer = 0; layer < 3; ++layer) {
    std::vector<TMapSprite> sprites;
    for (int x = 0; x < 4; ++x) sprites.push_back(Person(x, 0, layer, 0));
    Draw(sprites);
    const int person = FrameIndex(0, 1, 2);
    const bool above = layer == 2;
    EXPECT_EQ(IndexAt(Board, 8, 8), person) << layer;
    EXPECT_EQ(IndexAt(Board, 24, 8), above ? person : LowerIndex(1)) << layer;
    EXPECT_EQ(IndexAt(Board, 40, 8), person) << layer;
    EXPECT_EQ(IndexAt(Board, 56, 8), above ? person : UpperIndex(2)) << layer;
  }
  // Without characters: the lower tile under the upper ones, the blank upper tile leaving the
  // lower one seen.
  Draw({});
  EXPECT_EQ(IndexAt(Board, 8, 8), LowerIndex(0));
  EXPECT_EQ(IndexAt(Board, 24, 8), LowerIndex(1));
  EXPECT_EQ(IndexAt(Board, 40, 8), UpperIndex(1));
  EXPECT_EQ(IndexAt(Board, 8, 40), LowerIndex(0));
}

TEST_F(MapView, CharactersInOrderOfLayerRowPartyAndColumn) {
  // On the party's layer, a character lower on the screen covers the one above it whatever the
  // list order; the party covers another character at the same place; layer 0 goes under layer 1
  // and layer 2 over it.
  TMapSprite upper = Person(1, 1, 1, 1), lower = Person(1, 1, 1, 2);
  lower.ScreenY += 4;
  Draw({lower, upper});
  EXPECT_EQ(IndexAt(Board, 24, 18), FrameIndex(2, 1, 2));
  EXPECT_EQ(IndexAt(Board, 24, 2), FrameIndex(1, 1, 2));

  TMapSprite party = Person(1, 1, 1, 3), other = Person(1, 1, 1, 4);
  party.IsParty = true;
  Draw({party, other});
  EXPECT_EQ(IndexAt(Board, 24, 20), FrameIndex(3, 1, 2));

  TMapSprite below = Person(1, 1, 0, 5), middle = Person(1, 1, 1, 6), top = Person(1, 1, 2, 7);
  Draw({top, middle, below});
  EXPECT_EQ(IndexAt(Board, 24, 20), FrameIndex(7, 1, 2));
  Draw({middle, below});
  EXPECT_EQ(IndexAt(Board, 24, 20), FrameIndex(6, 1, 2));

  // A character of the party's layer whose anchor lies in no row band of the grid is not drawn;
  // one of another layer is.
  // The grid of 3 rows covers rows -1 to 1 and its bands end at 16 x 3; row 2 is not drawn.
  Settings.Rows = 3;
  TMapSprite far = Person(1, 1, 1, 1);
  far.ScreenY = 16 * 3 + 1;
  TMapSprite farBelow = far;
  farBelow.Layer = 0;
  Draw({far});
  EXPECT_EQ(Board.ScanLine(40)[24], 0);
  far.ScreenY = 16 * 3;
  Draw({far});
  EXPECT_EQ(IndexAt(Board, 24, 40), FrameIndex(1, 1, 2));
  Draw({farBelow});
  EXPECT_EQ(IndexAt(Board, 24, 40), FrameIndex(1, 1, 2));
}

TEST_F(MapView, TileCharactersJumpsAndTheirTransparency) {
  TMapSprite tile;
  tile.ScreenX = 8 + 16;
  tile.ScreenY = 16 + 16;
  tile.Index = 5;
  tile.Transparency = 0;
  Draw({tile});
  EXPECT_EQ(IndexAt(Board, 16, 16), UpperIndex(5));
  EXPECT_EQ(IndexAt(Board, 31, 31), UpperIndex(5));
  EXPECT_EQ(IndexAt(Board, 32, 16), LowerIndex(0));
  // At a transparency level the tile is blended, and the tile set is back at full opacity after.
  tile.Transparency = 3;
  Draw({tile});
  EXPECT_NE(IndexAt(Board, 20, 20), UpperIndex(5));
  EXPECT_EQ(Map.ChipSetGraphic.Sheet.Opacity, 255);
  // A jump lifts the picture.
  tile.Transparency = 0;
  tile.JumpHeight = 5;
  Draw({tile});
  EXPECT_EQ(IndexAt(Board, 16, 11), UpperIndex(5));
  EXPECT_EQ(IndexAt(Board, 16, 28), LowerIndex(0));
  // The cache's transparency follows each character; a sheet not in the cache is loaded.
  Map.CharSetGraphic.Clear();
  Map.CharSetGraphic.ColorKey = true;
  TMapSprite faint = Person(1, 1, 1, 0);
  faint.Transparency = 2;
  Draw({faint});
  EXPECT_EQ(Map.CharSetGraphic.IndexOfSheet("people"), 0);
  EXPECT_EQ(Map.CharSetGraphic.TransparencyLevel, 2);
  EXPECT_EQ(Map.CharSetGraphic.GetSheet(0).Opacity, 195);
}

TEST_F(MapView, OriginSubstitutionsAndTheCellsUnderTheView) {
  for (int x = 0; x < 4; ++x) Map.LowerLayer.SetTile(x, 1, 5000 + x);
  // Eight pixels to the right and one tile down: the tile of column 1 begins at x 8.
  Settings.OriginX = 8 * 16;
  Settings.OriginY = 256;
  Draw({});
  EXPECT_EQ(IndexAt(Board, 7, 0), LowerIndex(0));
  EXPECT_EQ(IndexAt(Board, 8, 0), LowerIndex(1));
  EXPECT_EQ(IndexAt(Board, 24, 0), LowerIndex(2));
  // Before the map's left edge: the origin is taken down to whole tiles and pixels, so the map
  // begins 3 pixels into the board and nothing is drawn left of it.
  Settings.OriginX = -3 * 16;
  Settings.OriginY = 0;
  Draw({});
  EXPECT_EQ(Board.ScanLine(20)[2], 0);
  EXPECT_EQ(IndexAt(Board, 3, 20), LowerIndex(0));
  EXPECT_EQ(IndexAt(Board, 19, 20), LowerIndex(1));
  // A looping map fills the same place with its last column.
  Map.SetScrollType(kScrollHorizontal);
  Draw({});
  EXPECT_EQ(IndexAt(Board, 2, 20), LowerIndex(3));

  // Substituted tiles.
  Settings.OriginX = 0;
  Map.SetScrollType(kScrollNone);
  std::array<uint8_t, 144> lower{}, upper{};
  for (int i = 0; i < 144; ++i) lower[i] = upper[i] = static_cast<uint8_t>(i);
  lower[1] = 40;
  upper[0] = 9;
  Board.Clear();
  View.Draw(Board, TMapViewTiles{&Map.LowerLayer, &Map.UpperLayer, lower.data(), upper.data()},
            Map.ChipSetGraphic, Map.CharSetGraphic, Settings, {});
  EXPECT_EQ(IndexAt(Board, 24, 24), UpperIndex(9));
  Board.Clear();
  View.Draw(Board, TMapViewTiles{&Map.LowerLayer, &Map.UpperLayer, lower.data(), nullptr},
            Map.ChipSetGraphic, Map.CharSetGraphic, Settings, {});
  EXPECT_EQ(IndexAt(Board, 8, 24), LowerIndex(0));
  EXPECT_EQ(IndexAt(Board, 24, 24), LowerIndex(40));
  EXPECT_EQ(IndexAt(Board, 40, 24), LowerIndex(2));

  // The parallax piece goes under every cell whose lower tile leaves holes, at the cell's place.
  TBitmap holes = BlockSheet();
  holes.ScanLine(3)[192 + 16 * 2 + 5] = 0;  // lower tile 5002
  Folder.WritePicture("ChipSet", "Holes", holes);
  Map.ChipSetGraphic.LoadSheet("Holes");
  std::set<std::pair<int, int>> under;
  Board.Clear();
  View.Draw(Board, Tiles(), Map.ChipSetGraphic, Map.CharSetGraphic, Settings, {},
            [&](int x, int y) {
              under.insert({x, y});
            });
  EXPECT_EQ(under, (std::set<std::pair<int, int>>{{32, 16}}));
}

// The map scene's tile passes drawn literally, tile by tile, on a 22 x 17 grid.
void DrawTileByTile(TCirrelBoard& board, const TLcfMap& map, TLcfChipSetGraphic& chips, int originX,
                    int originY, int tick) {
  auto floorDiv = [](int a, int b) { return a / b - (a % b != 0 && a < 0); };
  const int tileX = floorDiv(originX, 256), tileY = floorDiv(originY, 256);
  const int offX = ((floorDiv(originX, 16) % 16) + 16) % 16;
  const int offY = ((floorDiv(originY, 16) % 16) + 16) % 16;
  const TLcfChipSetItem& flags = *chips.ChipSet;
  for (int pass = 0; pass < 2; ++pass)
    for (int i = -1; i < 16; ++i)
      for (int j = -1; j < 21; ++j) {
        const int lower = map.LowerLayer.GetTile(tileX + j, tileY + i);
        const int upper = map.UpperLayer.GetTile(tileX + j, tileY + i);
        const bool lowerAbove = lower >= 0 && (flags.GetTileLowerFlags(lower) & kChipAbove);
        const bool upperAbove = upper >= 0 && (flags.GetTileUpperFlags(upper) & kChipAbove);
        const int x = 16 * j - offX, y = 16 * i - offY;
        if (pass == 0 && lower >= 0) {
          if (!lowerAbove) chips.DrawTile(board, x, y, lower, tick);
          if (upper >= 0 && !upperAbove) chips.DrawTile(board, x, y, upper, tick);
        }
        if (pass == 1) {
          if (lowerAbove) chips.DrawTile(board, x, y, lower, tick);
          if (upperAbove) chips.DrawTile(board, x, y, upper, tick);
        }
      }
}

TEST_F(MapView, TheViewDrawsWhatTileByTileDrawingDraws) {
  // A sheet with holes in the autotiles from kind 10 on and in every plain and upper tile; water,
  // animated tiles and the first autotiles are solid.
  TBitmap holey = BlockSheet();
  for (int y = 0; y < 256; ++y)
    for (int x = 96; x < 480; ++x)
      if ((static_cast<uint32_t>(x * 31 + y * 17) * 2654435761u) >> 29 == 0)
        holey.ScanLine(y)[x] = 0;
  Folder.WritePicture("ChipSet", "Holey", holey);
  Map.ChipSetGraphic.LoadSheet("Holey");
  Map.Resize(30, 20);
  uint32_t seed = 7;
  auto next = [&](uint32_t n) {
    seed = seed * 1103515245u + 12345u;
    return static_cast<int>((seed >> 8) % n);
  };
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 30; ++x) {
      const int kind = next(4);
      const int lower = kind == 0   ? next(3) * 1000 + next(20) * 50 + next(50)
                        : kind == 1 ? 3000 + next(3) * 50 + next(50)
                        : kind == 2 ? 4000 + next(12) * 50 + next(50)
                                    : 5000 + next(144);
      Map.LowerLayer.SetTile(x, y, lower);
      Map.UpperLayer.SetTile(x, y, next(3) == 0 ? 10000 + next(144) : 10000);
    }
  TLcfChipSetItem& flags = LcfChipSet->GetItem(1);
  struct TCase {
    int OriginX, OriginY, Tick, AboveEvery, Transparency;
  } cases[] = {
      {0, 0, 0, 0, 0},
      {5 * 256 + 8 * 16, 3 * 256 + 3 * 16, 30, 5, 0},
      {-40 * 16, -7 * 16, 55, 1, 0},
      {9 * 256, 4 * 256, 100, 5, 1},
  };
  TCirrelBoard want(320, 240);
  Board.SetSize(320, 240);
  Settings.Columns = 22;
  Settings.Rows = 17;
  for (const TCase& c : cases) {
    // Every aboveEvery-th lower and upper chip is drawn above the characters (none for 0).
    for (size_t i = 0; i < flags.LowerFlags.size(); ++i)
      flags.LowerFlags[i] = c.AboveEvery && i % c.AboveEvery == 0 ? 0x1F : 0x0F;
    for (size_t i = 0; i < flags.UpperFlags.size(); ++i)
      flags.UpperFlags[i] = c.AboveEvery && i % c.AboveEvery == 1 ? 0x1F : 0x0F;
    Map.ChipSetGraphic.SetTransparency(c.Transparency);
    want.Clear();
    DrawTileByTile(want, Map, Map.ChipSetGraphic, c.OriginX, c.OriginY, c.Tick);
    Settings.OriginX = c.OriginX;
    Settings.OriginY = c.OriginY;
    Settings.Tick = c.Tick;
    Draw({});
    for (int y = 0; y < 240; ++y)
      for (int x = 0; x < 320; ++x)
        ASSERT_EQ(Board.ScanLine(y)[x], want.ScanLine(y)[x])
            << "pixel " << x << "," << y << " origin " << c.OriginX << "," << c.OriginY;
  }
}

TEST_F(MapView, ComposedTilesAreTheDrawnTilesAlsoAtTheEdges) {
  // Each tile put into a sheet of indices (all 77 before) and that sheet drawn gives the tile
  // drawn directly over the colour of index 77, also cut at the sheet's edges, with and without
  // the colour key, over a sheet with holes in its tiles.
  TBitmap holey = BlockSheet();
  for (int y = 0; y < 256; y += 3)
    for (int x = 0; x < 480; x += 5) holey.ScanLine(y)[x] = 0;
  Folder.WritePicture("ChipSet", "Dotted", holey);
  Map.ChipSetGraphic.LoadSheet("Dotted");
  TCirrelSheet composed;
  composed.SetSize(24, 24);
  TCirrelBoard direct(24, 24), viaSheet(24, 24);
  const uint16_t background = Map.ChipSetGraphic.Sheet.Colors[77];
  for (bool key : {true, false}) {
    Map.ChipSetGraphic.SetColorKey(key);
    for (int32_t id : {0, 1765, 2046, 3057, 4012, 4596, 5000, 5143, 10000, 10005, 10143})
      for (auto [x, y] :
           {std::pair{4, 4}, std::pair{-5, 3}, std::pair{13, 17}, std::pair{-16, 0}}) {
        std::memset(composed.Pixels(), 77, 24 * 24);
        std::fill(direct.GetBits(), direct.GetBits() + 24 * 24, background);
        Map.ChipSetGraphic.ComposeTile(composed, x, y, id, 40);
        composed.Colors = Map.ChipSetGraphic.Sheet.Colors;
        viaSheet.Draw(0, 0, composed, composed.GetBoundsRect());
        Map.ChipSetGraphic.DrawTile(direct, x, y, id, 40);
        for (int row = 0; row < 24; ++row)
          for (int col = 0; col < 24; ++col)
            ASSERT_EQ(viaSheet.ScanLine(row)[col], direct.ScanLine(row)[col])
                << id << " at " << x << "," << y << " key " << key;
      }
  }
}

TEST_F(MapView, CharactersRepeatOnSmallLoopingMaps) {
  Map.Resize(2, 2);
  Board.SetSize(64, 64);
  Map.SetScrollType(kScrollBoth);
  TMapSprite s = Person(0, 0, 1, 0);
  s.ScreenX = 16;  // centred on the two columns' border: 12 pixels into the first
  Board.Clear();
  TLcfMapView::DrawSprite(Board, Tiles(), Map.ChipSetGraphic, Map.CharSetGraphic, s, 0, 0, 0);
  const int person = FrameIndex(0, 1, 2);
  EXPECT_EQ(IndexAt(Board, 10, 10), person);
  EXPECT_EQ(IndexAt(Board, 10 + 32, 10), person);
  EXPECT_EQ(IndexAt(Board, 10, 10 + 32), person);
  EXPECT_EQ(IndexAt(Board, 10 + 32, 10 + 32), person);
  // A map wider than 21 tiles or higher than 16 has no copies along that axis.
  Map.Resize(22, 17);
  Board.Clear();
  TLcfMapView::DrawSprite(Board, Tiles(), Map.ChipSetGraphic, Map.CharSetGraphic, s, 0, 0, 0);
  EXPECT_EQ(IndexAt(Board, 10, 10), person);
  EXPECT_EQ(Board.ScanLine(10 + 32)[10], 0);
  // The shake moves the character.
  Map.Resize(4, 3);
  Board.Clear();
  TLcfMapView::DrawSprite(Board, Tiles(), Map.ChipSetGraphic, Map.CharSetGraphic, s, 20, 0, 0);
  EXPECT_EQ(Board.ScanLine(10)[10], 0);
  EXPECT_EQ(IndexAt(Board, 30, 10), person);
}

TEST_F(MapView, FirstPagesGiveTheEventsTheirLooks) {
  TLcfGroundItem& bushes = LcfGround->GetOrCreateItem(7);
  bushes.BushDepth = 2;
  LcfChipSet->GetItem(1).Terrains[18 + 3] = 7;  // lower tile 5003
  Map.LowerLayer.SetTile(2, 1, 5003);
  struct TCase {
    int X, Y;
    const char* Sheet;
    int Index, Direction, Pattern, Animation, Translucent, Layer;
    TMapSprite Want;
  } cases[] = {
      {1, 1, "People", 5, 3, 0, 0, 0, 1, {}},
      {1, 1, "People", 5, 3, 0, 4, 1, 0, {}},
      {2, 1, "People", 0, 1, 2, 5, 0, 1, {}},
      {2, 1, "", 7, 2, 2, 1, 0, 0, {}},
  };
  cases[0].Want = {24, 32, 0, 1, false, "People", 5, 1, 3, 0, 0};
  cases[1].Want = {24, 32, 0, 0, false, "People", 5, 0, 3, 0, 3};
  cases[2].Want = {40, 32, 0, 1, false, "People", 0, 2, 1, 2, 0};
  cases[3].Want = {40, 32, 0, 0, false, "", 7, 1, 2, 0, 0};
  for (const TCase& c : cases) {
    Map.Events.Clear();
    TLcfEventItem& event = Map.Events.GetOrCreateItem(1);
    event.X = c.X;
    event.Y = c.Y;
    TLcfEventPageItem& page = event.Pages.GetOrCreateItem(1);
    page.CharSetName = c.Sheet;
    page.CharIndex = c.Index;
    page.Direction = static_cast<uint8_t>(c.Direction);
    page.Pattern = c.Pattern;
    page.AnimationType = static_cast<uint8_t>(c.Animation);
    page.Translucent = static_cast<uint8_t>(c.Translucent);
    page.Layer = static_cast<uint8_t>(c.Layer);
    // A second page shows something else; the first decides.
    event.Pages.GetOrCreateItem(2).CharSetName = "Other";
    const std::vector<TMapSprite> got = FirstPageSprites(Map);
    ASSERT_EQ(got.size(), 1u);
    const TMapSprite& g = got[0];
    const TMapSprite& w = c.Want;
    EXPECT_EQ(std::tie(g.ScreenX, g.ScreenY, g.Layer, g.SheetName, g.Index, g.Pattern, g.Facing,
                       g.BushDepth, g.Transparency),
              std::tie(w.ScreenX, w.ScreenY, w.Layer, w.SheetName, w.Index, w.Pattern, w.Facing,
                       w.BushDepth, w.Transparency))
        << c.X << " " << c.Sheet << " " << c.Animation;
  }
  // An event without pages shows nothing.
  Map.Events.Clear();
  Map.Events.GetOrCreateItem(3).Pages.Clear();
  EXPECT_TRUE(FirstPageSprites(Map).empty());
}

// A small game written by the project's own writers: database with a tile set, map tree, one
// 20x15 map with water, animated tiles, autotiles, plain and upper tiles and two events, and the
// tile and character pictures.
class RenderMap : public ::testing::Test {
 protected:
  RenderMap() : Folder("kestrel-render-map-test") {
    Folder.WritePicture("ChipSet", "Blocks", BlockSheet());
    Folder.WritePicture("CharSet", "People", FrameSheet());
    {
      TLcfDataBase db;
      LcfChipSet->GetItem(1).GraphicName = "Blocks";
      db.SaveToFile(Folder.Path() + "Kestrel.ldb");
    }
    TLcfMapTree tree;
    tree.GetOrCreateItem(0).Name = "Game";
    tree.GetOrCreateItem(1).Name = "Field";
    tree.TreeOrder = {0, 1};
    tree.StartPosition.Starts[0] = {1, 3, 3};
    TWriter w;
    tree.SaveFileToStream(w);
    WriteStringToFile(Folder.Path() + "Kestrel.lmt",
                      std::string(w.Bytes().begin(), w.Bytes().end()));

    TLcfMap map(1);
    for (int y = 0; y < 15; ++y)
      for (int x = 0; x < 20; ++x) map.LowerLayer.SetTile(x, y, 5000 + (x + 20 * y) % 144);
    for (auto [x, y, id] : {std::array<int, 3>{2, 2, 0},
                            {3, 2, 1765},
                            {4, 2, 2000 + 46},
                            {5, 2, 1020},
                            {2, 5, 3000},
                            {3, 5, 3050 + 7},
                            {4, 5, 3100 + 49},
                            {6, 6, 4000 + 12},
                            {7, 6, 4550 + 46},
                            {8, 6, 4300}}) {
      map.LowerLayer.SetTile(x, y, id);
      Animated.insert({x, y});
    }
    for (auto xy : {std::pair{6, 6}, std::pair{7, 6}, std::pair{8, 6}}) Animated.erase(xy);
    map.UpperLayer.SetTile(10, 10, 10005);
    map.UpperLayer.SetTile(11, 10, 10143);
    TLcfEventItem& hero = map.Events.GetOrCreateItem(1);
    hero.X = 12;
    hero.Y = 12;
    TLcfEventPageItem& heroPage = hero.Pages.GetOrCreateItem(1);
    heroPage.CharSetName = "People";
    heroPage.CharIndex = 2;
    heroPage.Direction = 1;
    heroPage.Layer = 1;
    TLcfEventItem& chest = map.Events.GetOrCreateItem(2);
    chest.X = 14;
    chest.Y = 12;
    chest.Pages.GetOrCreateItem(1).CharIndex = 7;
    map.SaveToFile(Folder.Path() + "Map0001.Imu");
  }

  // Renders map 1 at a frame; the picture's pixels as sheet indices.
  std::vector<int> Render(int frame) {
    const std::string out = Folder.Path() + "frame" + std::to_string(frame) + ".png";
    TCommandResult r = RunCommand(std::string(GAMEDATA_EXE) + " render-map " + Folder.Path() +
                                  " 1 " + out + " --frame " + std::to_string(frame));
    EXPECT_EQ(r.Status, 0);
    TBitmap picture;
    LoadImageFile(picture, out);
    EXPECT_EQ(picture.Width(), 320);
    EXPECT_EQ(picture.Height(), 240);
    std::vector<int> indices;
    for (int y = 0; y < picture.Height(); ++y)
      for (int x = 0; x < picture.Width(); ++x) {
        const uint8_t* p = picture.ScanLine(y) + 3 * x;
        indices.push_back(DecodeIndex(
            static_cast<uint16_t>(((p[2] >> 3) << 11) | ((p[1] >> 2) << 5) | (p[0] >> 3))));
      }
    return indices;
  }

  TTempGameFolder Folder;
  // The cells of water and animated tiles.
  std::set<std::pair<int, int>> Animated;
};

TEST_F(RenderMap, TwoFramesDifferOnlyWhereWaterAndAnimatedTilesAre) {
  const std::vector<int> first = Render(0), later = Render(30);
  ASSERT_EQ(first.size(), later.size());
  std::set<std::pair<int, int>> changed;
  for (size_t i = 0; i < first.size(); ++i)
    if (first[i] != later[i])
      changed.insert({static_cast<int>(i % 320) / 16, static_cast<int>(i / 320) / 16});
  EXPECT_EQ(changed, Animated);

  // What a person sees: the plain tiles, the upper tiles over them, the water, the two events.
  auto at = [&](int x, int y) { return first[static_cast<size_t>(y * 320 + x)]; };
  EXPECT_EQ(at(0, 0), LowerIndex(0));
  EXPECT_EQ(at(16 * 19 + 5, 16 * 14 + 5), LowerIndex((19 + 20 * 14) % 144));
  EXPECT_EQ(at(16 * 10 + 5, 16 * 10 + 5), UpperIndex(5));
  EXPECT_EQ(at(16 * 11 + 5, 16 * 10 + 5), UpperIndex(143));
  EXPECT_EQ(at(16 * 2 + 5, 16 * 2 + 5), BlockIndex(0, 64));
  EXPECT_EQ(first[static_cast<size_t>((16 * 2 + 5) * 320 + 16 * 2 + 5)], BlockIndex(0, 64));
  EXPECT_EQ(later[static_cast<size_t>((16 * 2 + 5) * 320 + 16 * 2 + 5)], BlockIndex(16, 64));
  EXPECT_EQ(at(16 * 12 + 8, 16 * 12 + 2), FrameIndex(2, 1, 1));
  EXPECT_EQ(at(16 * 12 + 8, 16 * 12 - 14), FrameIndex(2, 1, 1));
  EXPECT_EQ(at(16 * 14 + 8, 16 * 12 + 8), UpperIndex(7));
}

TEST_F(RenderMap, BadArgumentsAndMissingFiles) {
  const std::string tool = std::string(GAMEDATA_EXE) + " render-map ";
  const std::string out = Folder.Path() + "out.png";
  EXPECT_EQ(RunCommand(tool + Folder.Path() + " 1 2>/dev/null").Status, 2);
  EXPECT_EQ(RunCommand(tool + Folder.Path() + " x " + out + " 2>/dev/null").Status, 2);
  EXPECT_EQ(RunCommand(tool + Folder.Path() + " 1 " + out + " --frame -1 2>/dev/null").Status, 2);
  EXPECT_EQ(RunCommand(tool + Folder.Path() + " 1 " + out + " --colour 2>/dev/null").Status, 2);
  // A map that does not exist, and a character sheet that cannot be found, stop with the error.
  EXPECT_EQ(RunCommand(tool + Folder.Path() + " 2 " + out + " 2>/dev/null").Status, 1);
  std::filesystem::remove(Folder.Path() + "CharSet/People.png");
  EXPECT_EQ(RunCommand(tool + Folder.Path() + " 1 " + out + " 2>/dev/null").Status, 1);
  EXPECT_FALSE(std::filesystem::exists(out));
  // The runtime package folder given on the command line is searched after the game folder.
  const std::string package = Folder.Path() + "package/";
  std::filesystem::create_directories(package + "CharSet");
  std::filesystem::rename(Folder.Path() + "ChipSet", package + "ChipSet");
  {
    std::ofstream sheet(package + "CharSet/People.png", std::ios::binary);
    WritePngImage(FrameSheet(), sheet);
  }
  EXPECT_EQ(RunCommand(tool + Folder.Path() + " 1 " + out + " --package-dir " + package).Status, 0);
  EXPECT_TRUE(std::filesystem::exists(out));
}

}  // namespace
