// Tile layers: wrap-around, resizing, the chip kinds of tile ids and the automatic tile setter.
#include <gtest/gtest.h>

#include <iterator>
#include <random>

#include "data/AutoTile.h"
#include "data/LD_Map.h"
#include "data/TileIds.h"

namespace {

// A layer of its own (no map), filled with one tile.
TLcfMapLayer MakeLayer(int32_t w, int32_t h, int16_t fill) {
  TLcfMapLayer layer(nullptr, 0);
  layer.Resize(w, h);
  std::fill(layer.Tiles.begin(), layer.Tiles.end(), fill);
  return layer;
}

TEST(MapLayer, GetTileWrapsOnlyTheAxesThatLoop) {
  TLcfMap map;
  map.SetScrollType(kScrollHorizontal);
  TLcfMapLayer& layer = map.LowerLayer;
  ASSERT_EQ(layer.Width, 20);
  for (int32_t y = 0; y < 15; ++y)
    for (int32_t x = 0; x < 20; ++x) layer.SetTile(x, y, 100 * y + x);
  EXPECT_EQ(layer.GetTile(-1, 3), 319);
  EXPECT_EQ(layer.GetTile(3, -1), -1);
  EXPECT_EQ(layer.GetTile(20, 3), 300);
  EXPECT_EQ(layer.GetTile(-41, 3), 319);  // several turns
  EXPECT_EQ(layer.GetTile(INT32_MIN, 0), layer.GetTile(TLcfMapLayer::FloorMod(INT32_MIN, 20), 0));
  EXPECT_EQ(layer.GetTile(3, 15), -1);
  // SetTile never wraps.
  layer.SetTile(-1, 3, 7);
  layer.SetTile(20, 3, 7);
  EXPECT_EQ(layer.GetTile(19, 3), 319);
  EXPECT_EQ(layer.GetTile(0, 3), 300);

  map.SetScrollType(kScrollBoth);
  for (TLcfMapLayer* l : {&map.LowerLayer, &map.UpperLayer}) {
    EXPECT_TRUE(l->WrapX);
    EXPECT_TRUE(l->WrapY);
  }
  EXPECT_EQ(layer.GetTile(3, -1), 1403);
  map.SetScrollType(kScrollVertical);
  EXPECT_FALSE(map.UpperLayer.WrapX);
  EXPECT_TRUE(map.UpperLayer.WrapY);
  map.SetScrollType(kScrollNone);
  EXPECT_FALSE(map.UpperLayer.WrapY);
}

TEST(MapLayer, ResizeKeepsTheOverlapAndFillsWithTheDefault) {
  TLcfMap map;
  TLcfMapLayer& layer = map.UpperLayer;
  for (int32_t y = 0; y < 15; ++y)
    for (int32_t x = 0; x < 20; ++x) layer.SetTile(x, y, 10000 + 100 * y + x);
  layer.Resize(10, 20);
  ASSERT_EQ(layer.Tiles.size(), 200u);
  for (int32_t y = 0; y < 20; ++y)
    for (int32_t x = 0; x < 10; ++x)
      EXPECT_EQ(layer.GetTile(x, y), y < 15 ? 10000 + 100 * y + x : 10000) << x << "," << y;
  layer.Resize(-3, 5);
  EXPECT_EQ(layer.Width, 0);
  EXPECT_EQ(layer.GetTile(0, 0), -1);
  EXPECT_THROW(layer.Resize(kMaxMapSide + 1, 1), Exception);
  EXPECT_THROW(layer.Resize(4096, 4096), Exception);
  // The map resizes both layers and keeps its size fields with them.
  map.Resize(7, 3);
  EXPECT_EQ(map.Width, 7);
  EXPECT_EQ(map.Height, 3);
  EXPECT_EQ(map.LowerLayer.Tiles.size(), 21u);
  EXPECT_EQ(map.UpperLayer.GetTile(6, 2), 10000);
  layer.ClearLayer();
  EXPECT_EQ(layer.Width, 20);
  EXPECT_EQ(layer.Height, 15);
  EXPECT_EQ(layer.GetTile(19, 14), 10000);
}

TEST(MapLayer, ChipKindsOfTileIds) {
  const std::pair<int32_t, int32_t> kinds[] = {
      {-1, -1},   {-32768, -1}, {0, 0},      {999, 0},     {2999, 2},  {3000, 3},
      {3050, 4},  {3149, 5},    {3999, 5},   {4000, 6},    {4599, 17}, {4600, 17},
      {4999, 17}, {5000, 18},   {5143, 161}, {9999, 5017},
  };
  for (auto [id, kind] : kinds) EXPECT_EQ(TileIdToChipIndex(id), kind) << id;
  const std::pair<int32_t, int32_t> bases[] = {
      {0, 0}, {2, 2000}, {3, 3000}, {5, 3100}, {6, 4000}, {17, 4550}, {18, 5000}, {161, 5143},
  };
  for (auto [kind, id] : bases) EXPECT_EQ(ChipIndexToTileId(kind), id) << kind;
}

TEST(MapLayer, VariantTablesAreInverses) {
  // Every variant's mask leads back to it: a typo in either table breaks this.
  for (size_t v = 0; v < 47; ++v) EXPECT_EQ(MaskVariant[VariantMask[v]], v) << v;
  EXPECT_EQ(VariantMask[47], 0);
  EXPECT_EQ(VariantMask[49], 0);
  EXPECT_EQ(MaskVariant[0x3A], 34);
  EXPECT_EQ(MaskVariant[0x91], 40);
  EXPECT_EQ(MaskVariant[0xC5], 39);
}

TEST(MapLayer, AutoTileShapesFollowTheNeighbours) {
  // An autotile alone among plain chips: an edge on every side.
  TLcfMapLayer layer = MakeLayer(3, 3, 5000);
  layer.SetAutoTile(1, 1, 255, 4000);
  EXPECT_EQ(layer.GetTile(1, 1), 4046);
  // Among its own kind: no edge at all, whatever variant it was given.
  layer = MakeLayer(3, 3, 4010);
  layer.SetAutoTile(1, 1, 255, 4033);
  EXPECT_EQ(layer.GetTile(1, 1), 4000);
  // Variant 49 is the kind's first tile.
  layer = MakeLayer(3, 3, 5000);
  layer.SetAutoTile(1, 1, 0, 4049);
  EXPECT_EQ(layer.GetTile(1, 1), 4000);
  // Mask 0 looks at no neighbour: the cell keeps the bits of the variant it is given.
  layer.SetAutoTile(1, 1, 0, 4000 + 37);
  EXPECT_EQ(layer.GetTile(1, 1), 4037);
  // Only the named neighbours: below (128) and left (16) on a shape that had above (32).
  layer = MakeLayer(3, 3, 4000);
  layer.SetTile(1, 2, 5000);
  layer.SetTile(0, 1, 5000);
  layer.SetAutoTile(1, 1, 128 | 16,
                    4000 + 20);  // variant 20 = mask 35: above, above-right, above-left
  EXPECT_EQ(layer.GetTile(1, 1), 4000 + MaskVariant[128 | 16 | 35]);
  // Outside the layer the edge is open.
  layer = MakeLayer(1, 1, 4000);
  layer.SetAutoTile(0, 0, 255, 4000);
  EXPECT_EQ(layer.GetTile(0, 0), 4000);
}

TEST(MapLayer, AutoTilePartnersAndTheFirstSixKindsBlend) {
  TLcfMap map;
  TLcfMapLayer& layer = map.LowerLayer;
  std::fill(layer.Tiles.begin(), layer.Tiles.end(), 4050);  // kind 7 around
  layer.SetAutoTile(5, 5, 255, 4000);                       // kind 6
  EXPECT_EQ(layer.GetTile(5, 5), 4046);
  map.AutoTilePartners[7] = 6;  // kind 7 blends into kind 6
  layer.SetAutoTile(5, 5, 255, 4000);
  EXPECT_EQ(layer.GetTile(5, 5), 4000);
  // Animated tiles beside water: no edge either way.
  std::fill(layer.Tiles.begin(), layer.Tiles.end(), 3050);
  layer.SetAutoTile(5, 5, 255, 1000);
  EXPECT_EQ(layer.GetTile(5, 5), 1000);
}

TEST(MapLayer, WaterCornersCountDeepWater) {
  struct TCase {
    int16_t Around;
    int32_t Centre;
    int32_t Expected;
  } cases[] = {
      {2000, 0, 750},                       // shallow water ringed by deep water: every corner
      {2000, 1000, 1750}, {0, 2000, 2750},  // deep water ringed by shallow water: every corner
      {2000, 2000, 2000},                   // deep water in deep water: none
      {0, 0, 0},          {5000, 0, 46},    // land all around: every edge, no corner
  };
  for (const TCase& c : cases) {
    TLcfMapLayer layer = MakeLayer(3, 3, c.Around);
    layer.SetAutoTile(1, 1, 255, c.Centre);
    EXPECT_EQ(layer.GetTile(1, 1), c.Expected) << c.Around << " " << c.Centre;
  }
  // A deep-water cell in a corner of the map: outside counts as water.
  TLcfMapLayer corner = MakeLayer(2, 2, 2000);
  corner.SetAutoTile(0, 0, 255, 2000);
  EXPECT_EQ(corner.GetTile(0, 0), 2000 + 50 * 1);
  // Shallow water with deep water on two sides: the corner between them only when its diagonal
  // has no edge.
  TLcfMapLayer two = MakeLayer(3, 3, 0);
  two.SetTile(1, 0, 2000);
  two.SetTile(0, 1, 2000);
  two.SetAutoTile(1, 1, 255, 0);
  EXPECT_EQ(two.GetTile(1, 1), 50);
  two.SetTile(0, 0, 5000);  // land at the diagonal: an edge there, no corner
  two.SetAutoTile(1, 1, 255, 0);
  EXPECT_EQ(two.GetTile(1, 1), MaskVariant[1]);
}

TEST(MapLayer, AutoTileWrapsOnLoopingMaps) {
  TLcfMap map;
  map.Resize(4, 4);
  TLcfMapLayer& layer = map.LowerLayer;
  std::fill(layer.Tiles.begin(), layer.Tiles.end(), 4000);
  layer.SetTile(3, 1, 5000);
  layer.SetAutoTile(0, 1, 255, 4000);
  EXPECT_EQ(layer.GetTile(0, 1), 4000);  // the left neighbour is outside
  map.SetScrollType(kScrollHorizontal);
  layer.SetAutoTile(-4, 1, 255, 4000);  // wrapped onto (0, 1)
  EXPECT_EQ(layer.GetTile(0, 1), 4000 + MaskVariant[16]);
}

TEST(MapLayer, PlaceTileReshapesTheNeighbours) {
  TLcfMapLayer layer = MakeLayer(5, 5, 4000);
  layer.CurrentTile = 5000;
  layer.PlaceTile(2, 2);
  EXPECT_EQ(layer.GetTile(2, 2), 5000);
  // Each neighbour now has an edge towards the centre, and only there.
  EXPECT_EQ(layer.GetTile(1, 1), 4000 + MaskVariant[4]);
  EXPECT_EQ(layer.GetTile(2, 1), 4000 + MaskVariant[128]);
  EXPECT_EQ(layer.GetTile(3, 1), 4000 + MaskVariant[8]);
  EXPECT_EQ(layer.GetTile(1, 2), 4000 + MaskVariant[64]);
  EXPECT_EQ(layer.GetTile(3, 2), 4000 + MaskVariant[16]);
  EXPECT_EQ(layer.GetTile(1, 3), 4000 + MaskVariant[2]);
  EXPECT_EQ(layer.GetTile(2, 3), 4000 + MaskVariant[32]);
  EXPECT_EQ(layer.GetTile(3, 3), 4000 + MaskVariant[1]);
  EXPECT_EQ(layer.GetTile(0, 0), 4000);
  // Putting the autotile back restores every shape.
  layer.CurrentTile = 4000;
  layer.PlaceTile(2, 2);
  for (int16_t t : layer.Tiles) EXPECT_EQ(t, 4000);
}

TEST(MapLayer, PlacingEveryCellAtOnceEqualsPlacingThemOneByOne) {
  std::mt19937 rng(3);
  static constexpr int16_t kIds[] = {0,    17,   49,   1000, 1049,  1799, 2000,  2033,
                                     2999, 3000, 3149, 3500, 4000,  4049, 4321,  4599,
                                     4999, 5000, 5143, 9000, 10000, -1,   -32768};
  auto pick = [&] { return kIds[rng() % std::size(kIds)]; };
  for (int round = 0; round < 400; ++round) {
    const int32_t w = 1 + static_cast<int32_t>(rng() % 7), h = 1 + static_cast<int32_t>(rng() % 6);
    TLcfMap mapA, mapB;
    for (int32_t k = 6; k < 18; ++k) {
      int32_t partner = rng() % 3 == 0 ? static_cast<int32_t>(6 + rng() % 12) : -1;
      mapA.AutoTilePartners[static_cast<size_t>(k)] = partner;
      mapB.AutoTilePartners[static_cast<size_t>(k)] = partner;
    }
    const uint8_t scroll = static_cast<uint8_t>(rng() % 4);
    mapA.SetScrollType(scroll);
    mapB.SetScrollType(scroll);
    TLcfMapLayer& a = mapA.LowerLayer;
    TLcfMapLayer& b = mapB.LowerLayer;
    a.Resize(w, h);
    for (int16_t& t : a.Tiles) t = pick();
    b.Resize(w, h);
    b.Tiles = a.Tiles;
    a.CurrentTile = b.CurrentTile = pick();
    for (int32_t y = 0; y < h; ++y)
      for (int32_t x = 0; x < w; ++x) a.PlaceTile(x, y);
    b.PlaceTileOnEveryCell();
    ASSERT_EQ(a.Tiles, b.Tiles) << "round " << round << ": " << w << "x" << h << " scroll "
                                << int{scroll} << " tile " << a.CurrentTile;
  }
}

TEST(MapLayer, NegativeAndOutOfRangeIdsCountAsOutside) {
  TLcfMapLayer layer = MakeLayer(3, 3, -32768);
  layer.SetTile(1, 1, 4000);
  layer.SetAutoTile(1, 1, 255, 4000);
  EXPECT_EQ(layer.GetTile(1, 1), 4000);  // no edge towards "outside"
  // Setting a negative id changes nothing, and placing over negative neighbours leaves them.
  layer.SetAutoTile(1, 1, 255, -7);
  EXPECT_EQ(layer.GetTile(1, 1), 4000);
  layer.CurrentTile = 5000;
  layer.PlaceTile(1, 1);
  EXPECT_EQ(layer.GetTile(0, 0), -32768);
  EXPECT_EQ(layer.GetTile(1, 1), 5000);
  // Ids past the tile ranges are kinds of their own: no read outside any table.
  layer = MakeLayer(3, 3, 32767);
  layer.SetAutoTile(1, 1, 255, 4999);
  EXPECT_EQ(layer.GetTile(1, 1), 4550 + 46);
  layer.SetAutoTile(1, 1, 255, 32767);
  EXPECT_EQ(layer.GetTile(1, 1), 32767);
}

}  // namespace
