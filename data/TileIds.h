#pragma once
// Tile ids of the map layers and the chips they draw from.
//
//   0-2999      water A, B and C: a block of 1000 per kind; within it, (id mod 1000) div 50 are
//               the flags of the corners that show deep water and id mod 50 is the shape
//   3000-3149   animated tiles 1-3: a block of 50 per kind
//   4000-4599   autotile kinds 6-17: a block of 50 per kind, id mod 50 the shape
//   5000-5143   plain lower tiles (chips 18-161)
//   10000-10143 upper tiles (upper chips 0-143)
//
// Ids between the ranges are no tile ids; each user says what it makes of them.
#include <algorithm>
#include <cstdint>

inline constexpr int32_t kWaterTileFirst = 0;
inline constexpr int32_t kWaterBlock = 1000;
inline constexpr int32_t kAnimatedTileFirst = 3000;
inline constexpr int32_t kAutoTileFirst = 4000;
inline constexpr int32_t kLowerTileFirst = 5000;
inline constexpr int32_t kUpperTileFirst = 10000;
// The shapes of one water, animated or autotile kind.
inline constexpr int32_t kTileShapes = 50;

inline constexpr int32_t kWaterKinds = 3;
inline constexpr int32_t kAnimatedTileKinds = 3;
inline constexpr int32_t kAutoTileKinds = 12;
inline constexpr int32_t kLowerTiles = 144;
inline constexpr int32_t kUpperTiles = 144;

// The chip index of the first kind of each lower range: water 0-2, animated tiles 3-5,
// autotiles 6-17, plain lower tiles 18-161.
inline constexpr int32_t kFirstAnimatedChip = kWaterKinds;
inline constexpr int32_t kFirstAutoTileChip = kFirstAnimatedChip + kAnimatedTileKinds;
inline constexpr int32_t kFirstLowerChip = kFirstAutoTileChip + kAutoTileKinds;
// A plain lower tile's chip index is its id minus this.
inline constexpr int32_t kLowerChipOffset = kLowerTileFirst - kFirstLowerChip;

enum class TTileRange : uint8_t { None, Water, Animated, AutoTile, Lower, Upper };

// The range an id falls in by its block, and its place there: the kind of water (0..2), of
// animated tile or autotile (counted by blocks of 50 from the range's start, so ids past the last
// kind give kinds past it), or the tile's number from the range's first id. Negative ids are
// None; every id from 10000 on is Upper.
struct TTileClass {
  TTileRange Range = TTileRange::None;
  int32_t Index = 0;
};

constexpr TTileClass ClassifyTileId(int32_t tileId) {
  if (tileId < 0) return {TTileRange::None, 0};
  if (tileId < kAnimatedTileFirst) return {TTileRange::Water, tileId / kWaterBlock};
  if (tileId < kAutoTileFirst)
    return {TTileRange::Animated, (tileId - kAnimatedTileFirst) / kTileShapes};
  if (tileId < kLowerTileFirst)
    return {TTileRange::AutoTile, (tileId - kAutoTileFirst) / kTileShapes};
  if (tileId < kUpperTileFirst) return {TTileRange::Lower, tileId - kLowerTileFirst};
  return {TTileRange::Upper, tileId - kUpperTileFirst};
}

// The chip kind of a tile id for the automatic tile setter: -1 below 0; the water kind; the
// animated tile or autotile kind, ids past the last kind of a range belonging to that last kind;
// id - 4982 from 5000 on (upper ids too).
constexpr int32_t TileIdToChipIndex(int32_t tileId) {
  const TTileClass c = ClassifyTileId(tileId);
  switch (c.Range) {
    case TTileRange::None:
      return -1;
    case TTileRange::Water:
      return c.Index;
    case TTileRange::Animated:
      return kFirstAnimatedChip + std::min(c.Index, kAnimatedTileKinds - 1);
    case TTileRange::AutoTile:
      return kFirstAutoTileChip + std::min(c.Index, kAutoTileKinds - 1);
    default:
      return tileId - kLowerChipOffset;
  }
}

// The first tile id of a chip kind: index x 1000 for 0..2, index x 50 + 2850 for 3..5,
// index x 50 + 3700 for 6..17, index + 4982 from 18 on.
constexpr int32_t ChipIndexToTileId(int32_t index) {
  if (index < kFirstAnimatedChip) return index * kWaterBlock;
  if (index < kFirstAutoTileChip)
    return kAnimatedTileFirst + (index - kFirstAnimatedChip) * kTileShapes;
  if (index < kFirstLowerChip) return kAutoTileFirst + (index - kFirstAutoTileChip) * kTileShapes;
  return index + kLowerChipOffset;
}

// True for the ids a lower layer may hold (water 0..2999, animated tiles 3000..3149, autotiles
// 4000..4599, lower chips 5000..5143) and an upper layer may hold (10000..10143).
constexpr bool IsLowerTileId(int32_t id) {
  const TTileClass c = ClassifyTileId(id);
  switch (c.Range) {
    case TTileRange::Water:
      return true;
    case TTileRange::Animated:
      return c.Index < kAnimatedTileKinds;
    case TTileRange::AutoTile:
      return c.Index < kAutoTileKinds;
    case TTileRange::Lower:
      return c.Index < kLowerTiles;
    default:
      return false;
  }
}

constexpr bool IsUpperTileId(int32_t id) {
  const TTileClass c = ClassifyTileId(id);
  return c.Range == TTileRange::Upper && c.Index < kUpperTiles;
}
