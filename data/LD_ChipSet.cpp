/*
 * Lays out the tile set record's chunks, keeps its three per-chip tables out of a save while they
 * hold their reset values, and answers lookups by chip index or tile id. A tile id first becomes a
 * chip index in TileToChipIndex, and that index then reads one table through Entry. The reset
 * values set by Schema and Reset are repeated in the tests that decide on writing, so they must
 * change together.
 */
#include "data/LD_ChipSet.h"

#include <algorithm>

#include "data/TileIds.h"

namespace {

// A lower tile id past the last chip gives an index of 162 or more, which reads as 0 here.
template <class A>
int32_t Entry(const A& table, int32_t index) {
  return index >= 0 && static_cast<size_t>(index) < table.size() ? table[static_cast<size_t>(index)]
                                                                 : 0;
}

template <class A>
bool AnyOtherThan(const A& table, size_t from, int value) {
  return std::any_of(table.begin() + static_cast<std::ptrdiff_t>(from), table.end(),
                     [value](auto e) { return e != value; });
}

}  // namespace

const TRecordSchema& TLcfChipSetItem::Schema() {
  using R = TLcfChipSetItem;
  static const TRecordSchema s{
      chunk::String<&R::Name>(1, "Name", chunk::kOmitIfEmpty),
      chunk::String<&R::GraphicName>(2, "GraphicName", chunk::kOmitIfEmpty),
      chunk::Raw<&R::Terrains>(3, "Terrains", 1),
      chunk::Raw<&R::LowerFlags>(4, "LowerFlags", 15),
      chunk::Raw<&R::UpperFlags>(5, "UpperFlags", 15),
      chunk::Int<&R::WaterAnimType>(11, "WaterAnimType", 0, 0),
      chunk::Int<&R::WaterAnimSpeed>(12, "WaterAnimSpeed", 0, 0),
  };
  return s;
}

void TLcfChipSetItem::Reset() {
  ResetFields();
  // Must follow ResetFields, which fills the whole table with 15. 31 is those four direction bits
  // plus kChipAbove (15 + 16).
  UpperFlags[0] = 31;
}

void TLcfChipSetItem::GetVarData(int32_t id, TCatalogVarData& v, bool loading) {
  TCatalogItem::GetVarData(id, v, loading);
  // While loading, the table's current values cannot tell whether its chunk should be read.
  if (loading) return;
  bool write = true;
  if (id == 3) write = HasTerrainData();
  if (id == 4) write = HasLowerFlagData();
  // A change to upper chip 0 alone must survive the save as well.
  if (id == 5) write = HasUpperFlagData() || UpperFlags[0] != 31;
  if (!write) v.Def = nullptr;
}

int32_t TLcfChipSetItem::GetTerrain(int32_t index) const {
  return Entry(Terrains, index);
}
int32_t TLcfChipSetItem::GetLowerFlags(int32_t index) const {
  return Entry(LowerFlags, index);
}
int32_t TLcfChipSetItem::GetUpperFlags(int32_t index) const {
  return Entry(UpperFlags, index);
}

int32_t TLcfChipSetItem::TileToChipIndex(int32_t tileId) {
  // Each range stays within its own chips: ids past the last animated tile, autotile or upper
  // tile of a range read that range's last chip.
  const TTileClass c = ClassifyTileId(tileId);
  switch (c.Range) {
    case TTileRange::None:  // as the water rule reads it: id div 1000
      return tileId / kWaterBlock;
    case TTileRange::Upper:
      return std::min(c.Index, kUpperChips - 1);
    default:
      return TileIdToChipIndex(tileId);
  }
}

bool TLcfChipSetItem::HasTerrainData() const {
  return AnyOtherThan(Terrains, 0, 1);
}
bool TLcfChipSetItem::HasLowerFlagData() const {
  return AnyOtherThan(LowerFlags, 0, 15);
}
// Starts at chip 1 because chip 0 resets to 31, not 15; GetVarData tests chip 0 itself.
bool TLcfChipSetItem::HasUpperFlagData() const {
  return AnyOtherThan(UpperFlags, 1, 15);
}
