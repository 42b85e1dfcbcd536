// Tile sets: tables written only when changed, chip indexes of tile ids.
#include <gtest/gtest.h>

#include <algorithm>

#include "data/LD_ChipSet.h"

namespace {

using TBytes = std::vector<uint8_t>;

TEST(ChipSet, NewTileSetSavesNoTable) {
  TLcfChipSetItem set(1);
  EXPECT_EQ(set.GetTerrain(0), 1);
  EXPECT_EQ(set.GetLowerFlags(161), 15);
  EXPECT_EQ(set.GetUpperFlags(0), 31);
  EXPECT_EQ(set.GetUpperFlags(143), 15);
  EXPECT_FALSE(set.HasTerrainData());
  EXPECT_FALSE(set.HasLowerFlagData());
  EXPECT_FALSE(set.HasUpperFlagData());
  EXPECT_EQ(set.SaveToBytes(), TBytes{0x00});
}

TEST(ChipSet, AChangedTableIsWrittenWhole) {
  TLcfChipSetItem set(1);
  set.LowerFlags[20] = 0x1F;
  TBytes b = set.SaveToBytes();
  // One byte of field id, two of length, the 162 flags and the end marker. The length puts its
  // high bits first: 0x81 gives 1 x 128 and 0x22 adds 34.
  ASSERT_EQ(b.size(), 2u + 1 + 162 + 1);
  EXPECT_EQ(b[0], 0x04);
  EXPECT_EQ(b[1], 0x81);  // 162 as a compressed integer
  EXPECT_EQ(b[2], 0x22);
  EXPECT_EQ(b[3 + 20], 0x1F);
  EXPECT_EQ(b[3], 15);

  set.Reset();
  set.Terrains[161] = 2;
  b = set.SaveToBytes();
  // A terrain takes two bytes, so 162 of them make 324; terrain 161 starts 322 bytes into the
  // table, low byte first.
  ASSERT_EQ(b.size(), 3u + 324 + 1);
  EXPECT_EQ(b[0], 0x03);
  EXPECT_EQ((TBytes{b[1], b[2]}), (TBytes{0x82, 0x44}));  // 324
  EXPECT_EQ(b[3 + 322], 2);
  TLcfChipSetItem back(1);
  back.LoadFromBytes(b);
  EXPECT_EQ(back.GetTerrain(161), 2);
  EXPECT_EQ(back.GetTerrain(160), 1);
}

TEST(ChipSet, UpperChipZeroAloneSurvivesTheSave) {
  TLcfChipSetItem set(1);
  // HasUpperFlagData does not report a change to chip 0 alone, yet the round trip must bring back
  // 15, not a new set's 31.
  set.UpperFlags[0] = 0x0F;
  EXPECT_FALSE(set.HasUpperFlagData());
  TLcfChipSetItem back(1);
  back.LoadFromBytes(set.SaveToBytes());
  EXPECT_EQ(back.GetUpperFlags(0), 0x0F);
}

TEST(ChipSet, TableOfTheWrongLengthKeepsTheReset) {
  TLcfChipSetItem set(1);
  // Field 4 holds three bytes where its table needs 162; the loader must step over them to reach
  // field 5, whose length is 128 + 16 = 144.
  TBytes b{0x04, 0x03, 1, 2, 3, 0x05, 0x81, 0x10};  // 144 upper flags of 0
  b.resize(b.size() + 144, 0);
  b.push_back(0x00);
  set.LoadFromBytes(b);
  EXPECT_EQ(set.GetLowerFlags(0), 15);
  EXPECT_EQ(set.GetUpperFlags(0), 0);
}

TEST(ChipSet, TileIdsToChipIndexes) {
  // Ids in the gaps stay on the last chip of their kind: 3999 gives 5, 4999 gives 17. Lower tiles
  // are not capped, so 5150 gives 168, while upper ones stop at 143. Negative ids divide by 1000
  // towards zero.
  const std::pair<int32_t, int32_t> cases[] = {
      {0, 0},           {999, 0},
      {1000, 1},        {2999, 2},
      {3000, 3},        {3049, 3},
      {3050, 4},        {3149, 5},
      {3999, 5},        {4599, 17},
      {4000, 6},        {4999, 17},
      {5000, 18},       {5143, 161},
      {5150, 168},      {10000, 0},
      {10143, 143},     {10200, 143},
      {-1, 0},          {-999, 0},
      {-1000, -1},      {INT32_MIN, -2147483},
      {INT32_MAX, 143},
  };
  for (auto [tile, index] : cases) {
    SCOPED_TRACE(tile);
    EXPECT_EQ(TLcfChipSetItem::TileToChipIndex(tile), index);
  }
  TLcfChipSetItem set(1);
  set.LowerFlags[161] = 3;
  set.Terrains[5] = 9;
  EXPECT_EQ(set.GetTileLowerFlags(5143), 3);
  // Chip indexes 168 and -1 lie outside the table and read as 0.
  EXPECT_EQ(set.GetTileLowerFlags(5150), 0);
  EXPECT_EQ(set.GetTileLowerFlags(-1000), 0);
  EXPECT_EQ(set.GetTileUpperFlags(10000), 31);
  // An upper tile id reads the terrain of the lower chip with the same index.
  EXPECT_EQ(set.GetTileTerrain(10005), 9);
  EXPECT_EQ(set.GetTerrain(162), 0);
  EXPECT_EQ(set.GetUpperFlags(144), 0);
}

}  // namespace
