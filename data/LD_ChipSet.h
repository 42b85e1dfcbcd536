#pragma once
// Tile sets: the sheet a map's tiles are drawn from, and for every chip of it the terrain and the
// passability flags.
#include <array>
#include <string>

#include "data/Catalog.h"

// Passability flags, one byte per chip, the same layout for lower and upper chips.
enum : uint8_t {
  kChipPassDown = 0x01,
  kChipPassLeft = 0x02,
  kChipPassRight = 0x04,
  kChipPassUp = 0x08,
  kChipAbove = 0x10,      // drawn above characters; on an upper chip, passability is the lower's
  kChipEdgeShape = 0x20,  // lower chips: the edge shape rule
  kChipCounter = 0x40,    // upper chips: a counter the decision key reaches across
};

class TLcfChipSetItem : public TCatalogItem {
 public:
  explicit TLcfChipSetItem(int32_t id) : TCatalogItem(id) { Reset(); }
  KESTREL_RECORD_SCHEMA

  static constexpr int32_t kLowerChips = 162;
  static constexpr int32_t kUpperChips = 144;

  std::string Name;
  std::string GraphicName;
  std::array<uint16_t, kLowerChips> Terrains{};
  std::array<uint8_t, kLowerChips> LowerFlags{};
  std::array<uint8_t, kUpperChips> UpperFlags{};
  int32_t WaterAnimType{};
  int32_t WaterAnimSpeed{};

  // Every terrain 1, every lower chip 15; upper chip 0 (the empty upper tile) 31, the others 15.
  void Reset() override;
  // The three tables are written only when they differ from their reset.
  void GetVarData(int32_t id, TCatalogVarData& v, bool loading) override;

  // Lookups by chip index; 0 outside the table.
  int32_t GetTerrain(int32_t index) const;
  int32_t GetLowerFlags(int32_t index) const;
  int32_t GetUpperFlags(int32_t index) const;
  // The chip index of a map layer's tile id: water 0..2, animated 3..5, autotiles 6..17, lower
  // chips 18.., upper chips (ids from 10000) 0..143. Ids past a range's last chip read that chip,
  // except for lower chips, whose indexes past 161 are outside every table.
  static int32_t TileToChipIndex(int32_t tileId);
  int32_t GetTileTerrain(int32_t tileId) const { return GetTerrain(TileToChipIndex(tileId)); }
  int32_t GetTileLowerFlags(int32_t tileId) const { return GetLowerFlags(TileToChipIndex(tileId)); }
  int32_t GetTileUpperFlags(int32_t tileId) const { return GetUpperFlags(TileToChipIndex(tileId)); }

  // Whether a table holds anything but its reset: any terrain other than 1, any lower flag other
  // than 15, any upper flag of chips 1..143 other than 15.
  bool HasTerrainData() const;
  bool HasLowerFlagData() const;
  bool HasUpperFlagData() const;
};

class TLcfChipSet : public TCatalogTable<TLcfChipSetItem, 65311> {};
