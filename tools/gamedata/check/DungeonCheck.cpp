/*
 * Sets up a map for the generator, then judges or draws the result from the tile ids of its two
 * layers. CheckDungeon goes over the cells once to test ids and mark floor, then over the points,
 * and last floods the floor from one point to see whether the others are joined to it. Both it and
 * DungeonToText match lower tiles by kind, so they need the same tile array the generator was
 * given.
 */
#include "DungeonCheck.h"

#include <cstdint>

#include "data/TileIds.h"

std::array<uint16_t, 18> SampleDungeonTiles() {
  return {4000,  5000,  5006,  4050,  5012,  5013,  10001, 10002, 10007,
          10008, 10003, 10004, 10009, 10010, 10005, 10006, 10011, 10012};
}

void PrepareSampleDungeon(TLcfMap& map, int32_t width, int32_t height, int32_t mode) {
  map.Resize(width, height);
  map.GeneratorOn = 1;
  map.GeneratorMode = mode;
  map.GeneratorTiles = SampleDungeonTiles();
}

namespace {

// Tiles 3 to 5 are compared by kind because an autotile covers a range of ids, of which the array
// names one.
bool IsFloorKind(int32_t kind, const std::array<uint16_t, 18>& tiles) {
  for (size_t i = 3; i <= 5; ++i)
    if (kind == TileIdToChipIndex(tiles[i])) return true;
  return false;
}

}  // namespace

std::vector<std::string> CheckDungeon(const TLcfMap& map, const std::array<uint16_t, 18>& tiles,
                                      const std::vector<TDungeonPoint>& points) {
  std::vector<std::string> faults;
  const TLcfMapLayer& lower = map.LowerLayer;
  const TLcfMapLayer& upper = map.UpperLayer;
  const int32_t w = lower.Width, h = lower.Height;
  auto where = [](int32_t x, int32_t y) {
    return "(" + std::to_string(x) + ", " + std::to_string(y) + ")";
  };
  // One byte a cell, row by row: 0 is no floor, 1 is floor, 2 is floor the flood has reached.
  std::vector<uint8_t> floor(lower.Tiles.size(), 0);
  for (int32_t y = 0; y < h; ++y) {
    for (int32_t x = 0; x < w; ++x) {
      const int32_t id = lower.GetTile(x, y);
      if (!IsLowerTileId(id))
        faults.push_back("lower tile " + std::to_string(id) + " out of range at " + where(x, y));
      const int32_t up = upper.GetTile(x, y);
      if (!IsUpperTileId(up))
        faults.push_back("upper tile " + std::to_string(up) + " out of range at " + where(x, y));
      if (IsFloorKind(TileIdToChipIndex(id), tiles)) {
        floor[static_cast<size_t>(y) * w + x] = 1;
        if (map.GeneratorClearBorder && (x == 0 || y == 0 || x == w - 1 || y == h - 1))
          faults.push_back("floor on the border at " + where(x, y));
      }
    }
  }
  auto at = [w](TDungeonPoint p) { return static_cast<size_t>(p.Y) * w + p.X; };
  std::vector<TDungeonPoint> standing;
  for (const TDungeonPoint& p : points) {
    // The bounds come first, since at() on a point outside the map would index past the floor
    // array or into another row.
    if (p.X < 0 || p.Y < 0 || p.X >= w || p.Y >= h || !floor[at(p)])
      faults.push_back("no floor under the point at " + where(p.X, p.Y));
    else
      standing.push_back(p);
  }
  // The flood needs a starting point, so an empty point list is itself reported as a fault.
  if (standing.empty()) {
    faults.push_back("no point stands on floor");
    return faults;
  }
  // Flood from the first point; a point left unreached is out of reach.
  std::vector<size_t> stack{at(standing.front())};
  floor[stack.back()] = 2;
  while (!stack.empty()) {
    const size_t i = stack.back();
    stack.pop_back();
    const int32_t x = static_cast<int32_t>(i % static_cast<size_t>(w));
    const int32_t y = static_cast<int32_t>(i / static_cast<size_t>(w));
    const TDungeonPoint next[4] = {{x + 1, y}, {x - 1, y}, {x, y + 1}, {x, y - 1}};
    for (const TDungeonPoint& n : next) {
      if (n.X < 0 || n.Y < 0 || n.X >= w || n.Y >= h) continue;
      const size_t j = at(n);
      // Marking a cell as it is pushed keeps it from being pushed twice, so the flood ends.
      if (floor[j] == 1) {
        floor[j] = 2;
        stack.push_back(j);
      }
    }
  }
  for (const TDungeonPoint& p : standing)
    if (floor[at(p)] != 2) faults.push_back("point out of reach at " + where(p.X, p.Y));
  return faults;
}

std::string DungeonToText(const TLcfMap& map, const std::array<uint16_t, 18>& tiles) {
  static constexpr char kLower[6] = {'#', 'w', 'W', '.', ',', ':'};
  std::string text;
  const int32_t w = map.LowerLayer.Width, h = map.LowerLayer.Height;
  text.reserve(static_cast<size_t>(w + 1) * h);
  for (int32_t y = 0; y < h; ++y) {
    for (int32_t x = 0; x < w; ++x) {
      char c = '?';
      const int32_t kind = TileIdToChipIndex(map.LowerLayer.GetTile(x, y));
      // Later tiles win, so a floor that shares its kind with a wall tile reads as floor.
      for (size_t i = 0; i < 6; ++i)
        if (kind == TileIdToChipIndex(tiles[i])) c = kLower[i];
      const int32_t up = map.UpperLayer.GetTile(x, y);
      // Upper tiles match by exact id, four to a letter: i = 10 gives (10 - 6) / 4 = 1, so 'B'.
      // The layer's default tile counts as empty and leaves the lower character.
      for (size_t i = 6; i < 18; ++i)
        if (up == tiles[i] && up != map.UpperLayer.DefaultTile)
          c = static_cast<char>('A' + (i - 6) / 4);
      text += c;
    }
    text += '\n';
  }
  return text;
}
