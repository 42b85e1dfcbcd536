#pragma once
// The picture of the current tile set and the drawing of map tiles from it by tile id: animated
// water with its shore and deep-water pieces, three animated tiles, twelve autotile kinds put
// together from 8x8 quarters, 144 plain lower-layer tiles and 144 upper-layer tiles. Every tile
// region is probed once per loaded picture for blank (all index 0) and solid (no index 0) pixels,
// so that drawing skips empty tiles and the map scene knows which tiles hide what lies beneath.
//
// Tile ids of the map layers: 0-2999 water A, B and C (deep), 3000-3149 animated tiles 1-3,
// 4000-4599 autotile kinds 6-17, 5000-5143 plain lower tiles, 10000-10143 upper tiles. Within a
// water or autotile id, id mod 50 is the shape; within a water id, (id mod 1000) div 50 are the
// flags of the corners that show deep water.
#include <array>
#include <cstdint>
#include <string>

#include "data/LD_ChipSet.h"
#include "media/CirrelBoard.h"
#include "media/CirrelSheet.h"

// For each chip kind 0..17 the kind whose shape this kind blends with, as the tile-set graphics
// find it on the sheet: 0 for kinds 0..5, an autotile kind or -1 for kinds 6..17.
using TAutoTilePartners = std::array<int32_t, 18>;
// The table before a tile sheet says otherwise: 0 for kinds 0..5, -1 for the autotiles.
const TAutoTilePartners& DefaultAutoTilePartners();

// One 8x8 quarter of a tile: its place on the sheet in 8-pixel units.
struct TChipQuarter {
  uint8_t X = 0;
  uint8_t Y = 0;
  friend bool operator==(const TChipQuarter&, const TChipQuarter&) = default;
};

// The four quarters of a tile: top-left, top-right, bottom-left, bottom-right.
using TChipQuarters = std::array<TChipQuarter, 4>;

// The quarters of each of the 50 shapes: the three water kinds (places on the whole sheet, at
// animation frame 0) and the autotiles (places within the kind's 48x64 block).
extern const std::array<TChipQuarters, 50> WaterAQuarters;
extern const std::array<TChipQuarters, 50> WaterBQuarters;
extern const std::array<TChipQuarters, 50> WaterCQuarters;
extern const std::array<TChipQuarters, 50> AutoTileQuarters;
// The deep-water quarters that replace a water tile's corners: water A and B, and water C.
extern const TChipQuarters DeepWaterABQuarters;
extern const TChipQuarters DeepWaterCQuarters;

class TLcfChipSetGraphic {
 public:
  static constexpr int kSheetWidth = 480;
  static constexpr int kSheetHeight = 256;
  static constexpr int32_t kLowerChips = TLcfChipSetItem::kLowerChips;
  static constexpr int32_t kUpperChips = TLcfChipSetItem::kUpperChips;

  // A chip of the lower layer: its place in 8-pixel units (a 16x16 tile, an animated column, an
  // autotile block; unused for water), the autotile kind it blends with, and the probes.
  struct TLowerChip {
    uint8_t X = 0;
    uint8_t Y = 0;
    int32_t Partner = 0;
    bool Blank = false;
    bool Solid = false;
  };
  struct TUpperChip {
    uint8_t X = 0;
    uint8_t Y = 0;
    bool Blank = false;
  };

  // Where things stand on the sheet, in pixels: plain lower tile n (chip 18 + n), upper tile u,
  // and the 48x64 block of autotile kind 6..17.
  static TPoint LowerTilePlace(int32_t n);
  static TPoint UpperTilePlace(int32_t u);
  static TPoint AutoTileBlockPlace(int32_t kind);

  // The sheet at 480x256, all index 0; every chip at its place with the default partners and
  // neither blank nor solid until a picture is loaded.
  TLcfChipSetGraphic();
  TLcfChipSetGraphic(const TLcfChipSetGraphic&) = delete;
  TLcfChipSetGraphic& operator=(const TLcfChipSetGraphic&) = delete;

  // The bound tile set (owned by the database), or null.
  TLcfChipSetItem* ChipSet = nullptr;
  // The name of the picture loaded last.
  std::string SheetName;
  TCirrelSheet Sheet;
  std::array<TLowerChip, kLowerChips> LowerChips{};
  std::array<TUpperChip, kUpperChips> UpperChips{};

  // Binds a tile set and loads its picture (the empty name without one).
  void SetChipSet(TLcfChipSetItem* chipSet);
  // Nothing when Name is the name loaded last. Otherwise the picture of that name in the
  // "ChipSet" folder is loaded into the sheet and every chip is probed again. A picture that
  // cannot be found or read raises the loader's error, and the sheet is then left cleared; the
  // part of a picture of another size that overlaps the sheet is taken and the rest left index 0.
  void LoadSheet(const std::string& name);
  // Index 0 is not drawn while the flag is set.
  void SetColorKey(bool flag) { Sheet.Transparent = flag; }
  // The opacity of every tile drawn: 255 - 30 x Level.
  void SetTransparency(int level) { Sheet.Opacity = 255 - 30 * level; }

  // The kind that chip kind 0..17 blends with; -1 outside.
  int32_t GetAutoTilePartner(int32_t kind) const;
  // The same for all 18 kinds, as the automatic tile setter takes them.
  TAutoTilePartners AutoTilePartners() const;
  // Whether the lower-layer tile covers every pixel of its cell: the solid flag of the chip of
  // ids 0-5143 (ids 3000-4999 by their block of 50, also between the kinds). False for a
  // negative id and ids of 5144 and above.
  bool IsTileOpaque(int32_t tileId) const;
  // Draws one tile with its top-left corner at (X, Y), Size pixels square (16 on a map). Tick
  // animates the water (every 12 or 24 ticks by the tile set's speed) and the animated tiles
  // (every 6). Ids that are no tile ids, and any id while no tile set is bound, draw nothing.
  void DrawTile(TCirrelBoard& board, int x, int y, int32_t tileId, int32_t tick, int size = 16);
  // Puts the indices of the 16x16 tile that DrawTile draws at size 16 into another sheet at
  // (X, Y), clipped to it: with the colour key set, index 0 leaves the target's index; without,
  // it is copied. Opacity plays no part: the target is drawn at its own.
  void ComposeTile(TCirrelSheet& target, int x, int y, int32_t tileId, int32_t tick) const;

  // The animation frame of the water at a tick, by the bound tile set's settings: 0, 1, 2, 1 ...
  // or, with the animation type set, 0, 1, 2, 0 ...
  int32_t WaterFrame(int32_t tick) const;

 private:
  void ProbeChips();
  template <class F>
  void VisitTile(int32_t tileId, int32_t tick, int size, F&& piece) const;
};
