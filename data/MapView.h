#pragma once
// The picture of the map as the map scene composes it: the lower and upper tile layers, split by
// the tiles' drawn-above-characters flag, with the characters drawn between the two passes,
// sorted by layer and screen position. The map scene draws its view through it every frame;
// `gamedata render-map` and the benchmarks draw with it too.
//
// Positions of the view are in 1/16 pixel (256 units a tile); character anchors in pixels.
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "data/GR_CharSet.h"
#include "data/GR_ChipSet.h"
#include "data/LD_Map.h"
#include "media/CirrelBoard.h"

// The tiles the view shows: the two layers of the map (their wrap flags decide what lies beyond
// their edges) and, when given, the live map's substitution tables of 144 entries each, which
// replace lower tiles 5000-5143 and upper tiles 10000-10143 by 5000 or 10000 + their entry.
struct TMapViewTiles {
  const TLcfMapLayer* Lower = nullptr;
  const TLcfMapLayer* Upper = nullptr;
  const uint8_t* LowerSubstitution = nullptr;
  const uint8_t* UpperSubstitution = nullptr;

  // The tile ids at a cell, -1 for none.
  int32_t LowerTile(int32_t x, int32_t y) const;
  int32_t UpperTile(int32_t x, int32_t y) const;
};

// One character as it stands on the map this frame.
struct TMapSprite {
  // Its anchor on the screen, in pixels: the middle of the bottom edge of a character frame. A
  // tile graphic is drawn 8 pixels to the left of it and 16 up.
  int32_t ScreenX = 0;
  int32_t ScreenY = 0;
  // Lifts the picture off its anchor while jumping; the order of drawing keeps to the anchor.
  int32_t JumpHeight = 0;
  // 0 below the party, 1 the party's layer, 2 above it.
  int32_t Layer = 1;
  // The party is drawn after any other character at the same place.
  bool IsParty = false;
  // The character sheet; empty when the graphic is the upper-layer tile 10000 + Index.
  std::string SheetName;
  // The character 0..7 within the sheet, or the tile index.
  int32_t Index = 0;
  // Animation frame 0..3 and facing 0..3 (0 up, 1 right, 2 down, 3 left).
  int32_t Pattern = 1;
  int32_t Facing = 2;
  int32_t BushDepth = 0;
  // Transparency level 0..7: opacity 255 - 30 x level.
  int32_t Transparency = 0;
};

// Where the view lies and what it shows.
struct TMapViewSettings {
  // The map position at the view's top-left corner, in 1/16 pixel, shake already applied.
  int32_t OriginX = 0;
  int32_t OriginY = 0;
  // The grid of cells drawn begins one column left of and one row above the top-left tile: 22 x
  // 17 fill a 320x240 view at any offset.
  int32_t Columns = 22;
  int32_t Rows = 17;
  // The screen shake, in pixels, that moves the characters with the tiles.
  int32_t ShakeX = 0;
  int32_t ShakeY = 0;
  // The frame counter that animates water, animated tiles and characters shown as tiles.
  int32_t Tick = 0;
};

class TLcfMapView {
 public:
  // Draws the tiles of Settings' grid from Tiles through the tile graphics (whose bound tile set
  // gives the tile flags) and the characters through the sheet cache:
  //  - the lower pass: for every cell with a lower tile, the parallax piece under it when the
  //    tile does not cover its cell (DrawUnderCell, when given, with the cell's board position),
  //    the lower tile and the upper tile unless they are drawn above characters;
  //  - the characters below the party, those on the party's layer band by band of 16 rows (a
  //    character whose anchor lies in no band of the grid is not drawn), those above;
  //  - the upper pass: the tiles drawn above characters, the lower before the upper.
  // The board is not cleared first. A sheet that is not in the cache is loaded into it, and one
  // that cannot be read raises as the cache raises. With drawSprite given, each character is
  // drawn by it (the live characters draw themselves), in the same order.
  void Draw(TCirrelBoard& board, const TMapViewTiles& tiles, TLcfChipSetGraphic& chips,
            TLcfCharSetGraphic& chars, const TMapViewSettings& settings,
            std::span<const TMapSprite> sprites,
            const std::function<void(int x, int y)>& drawUnderCell = {},
            const std::function<void(const TMapSprite& sprite)>& drawSprite = {});

  // Draws one character as a map character draws itself: a tile graphic at the character's
  // transparency (the tile set's transparency is put back to 0 afterwards), or its frame from
  // the sheet cache at the character's transparency and bush depth. On a map that loops
  // horizontally and is at most 21 tiles wide a second copy is drawn one map width to the right
  // (and, when it also loops vertically and is at most 16 tiles high, a third one map width right
  // and one map height down); on a map that loops vertically and is at most 16 tiles high, a copy
  // one map height down.
  static void DrawSprite(TCirrelBoard& board, const TMapViewTiles& tiles, TLcfChipSetGraphic& chips,
                         TLcfCharSetGraphic& chars, const TMapSprite& sprite, int32_t shakeX,
                         int32_t shakeY, int32_t tick);

 private:
  struct TCell {
    int32_t Lower;
    int32_t Upper;
    bool LowerAbove;
    bool UpperAbove;
  };
  static void StartComposition(TCirrelSheet& sheet, int32_t columns, int32_t rows);
  static void DrawComposition(TCirrelBoard& board, TLcfChipSetGraphic& chips, TCirrelSheet& sheet,
                              int32_t offsetX, int32_t offsetY);

  // Kept between frames so that a frame allocates nothing.
  std::vector<TCell> Cells;
  std::vector<const TMapSprite*> Lists[3];
  // The indices of one pass of tiles over the whole grid.
  TCirrelSheet Composed;
};

// What the first page of each event of a map shows where the event starts, as a live event
// takes it from its page: the page's sheet and character or tile, its direction, the page's
// pattern when its animation kind is 4 or 5 (else the standing frame 1), transparency 3 for a
// translucent page, its layer, and on the party's layer the bush depth of the terrain of the
// lower tile under it (terrains from LcfGround when the database is loaded). Events without pages
// show nothing. Anchors are for a view whose origin is the map's top-left corner.
std::vector<TMapSprite> FirstPageSprites(const TLcfMap& map);
