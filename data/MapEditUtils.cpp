#include "data/MapEditUtils.h"

#include <algorithm>
#include <cstdint>
#include <deque>
#include <utility>

#include "media/Random.h"

const std::array<uint8_t, 50> VariantMask{
    0,   1,   2,   3,   4,   5,   6,   7,   8,   9,    //
    10,  11,  12,  13,  14,  15,  25,  27,  29,  31,   //
    35,  39,  43,  47,  70,  78,  71,  79,  140, 141,  //
    142, 143, 95,  175, 59,  63,  103, 111, 206, 207,  //
    157, 159, 127, 191, 223, 239, 255, 0,   0,   0,    //
};

const std::array<uint8_t, 256> MaskVariant{
    0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15,  //
    16, 16, 17, 17, 18, 18, 19, 19, 16, 16, 17, 17, 18, 18, 19, 19,  //
    20, 20, 20, 20, 21, 21, 21, 21, 22, 22, 22, 22, 23, 23, 23, 23,  //
    34, 34, 34, 34, 35, 35, 35, 35, 34, 34, 34, 34, 35, 35, 35, 35,  //
    24, 26, 24, 26, 24, 26, 24, 26, 25, 27, 25, 27, 25, 27, 25, 27,  //
    32, 32, 32, 32, 32, 32, 32, 32, 32, 32, 32, 32, 32, 32, 32, 32,  //
    36, 36, 36, 36, 36, 36, 36, 36, 37, 37, 37, 37, 37, 37, 37, 37,  //
    42, 42, 42, 42, 42, 42, 42, 42, 42, 42, 42, 42, 42, 42, 42, 42,  //
    28, 29, 30, 31, 28, 29, 30, 31, 28, 29, 30, 31, 28, 29, 30, 31,  //
    40, 40, 41, 41, 40, 40, 41, 41, 40, 40, 41, 41, 40, 40, 41, 41,  //
    33, 33, 33, 33, 33, 33, 33, 33, 33, 33, 33, 33, 33, 33, 33, 33,  //
    43, 43, 43, 43, 43, 43, 43, 43, 43, 43, 43, 43, 43, 43, 43, 43,  //
    38, 39, 38, 39, 38, 39, 38, 39, 38, 39, 38, 39, 38, 39, 38, 39,  //
    44, 44, 44, 44, 44, 44, 44, 44, 44, 44, 44, 44, 44, 44, 44, 44,  //
    45, 45, 45, 45, 45, 45, 45, 45, 45, 45, 45, 45, 45, 45, 45, 45,  //
    46, 46, 46, 46, 46, 46, 46, 46, 46, 46, 46, 46, 46, 46, 46, 46,  //
};

// ---------------------------------------------------------------------------------------------
// Automatic tile setter

namespace {

// Neighbour bits and offsets, in the order the setter reads them.
enum : int32_t {
  kBelow = 128,
  kRight = 64,
  kAbove = 32,
  kLeft = 16,
  kBelowLeft = 8,
  kBelowRight = 4,
  kAboveRight = 2,
  kAboveLeft = 1,
};
struct TNeighbour {
  int32_t Dx, Dy, Bit;
};
constexpr TNeighbour kNeighbours[8] = {
    {0, 1, kBelow},      {1, 0, kRight},      {0, -1, kAbove},      {-1, 0, kLeft},
    {-1, 1, kBelowLeft}, {1, 1, kBelowRight}, {1, -1, kAboveRight}, {-1, -1, kAboveLeft},
};

// The chip kind of every 16-bit tile id, by the id's bits.
const std::array<int16_t, 65536> kKindOfTile = [] {
  std::array<int16_t, 65536> t{};
  for (int32_t id = -32768; id < 32768; ++id)
    t[static_cast<uint16_t>(id)] = static_cast<int16_t>(TileIdToChipIndex(id));
  return t;
}();

inline int32_t KindOf(int16_t tile) {
  return kKindOfTile[static_cast<uint16_t>(tile)];
}

}  // namespace

void TLcfMapLayer::SetAutoTile(int32_t x, int32_t y, int32_t mask, int32_t tileId) {
  if (static_cast<uint32_t>(x) >= static_cast<uint32_t>(Width)) {
    if (!WrapX || Width <= 0) return;
    x = FloorMod(x, Width);
  }
  if (static_cast<uint32_t>(y) >= static_cast<uint32_t>(Height)) {
    if (!WrapY || Height <= 0) return;
    y = FloorMod(y, Height);
  }
  // A negative id is no tile: it stands for "outside", and setting it changes nothing.
  if (tileId < 0) return;
  if (tileId < kLowerTileFirst && tileId % kTileShapes == 49) tileId -= 49;
  const int32_t k = TileIdToChipIndex(tileId);
  const int32_t oldMask =
      tileId < kLowerTileFirst ? VariantMask[static_cast<size_t>(tileId % kTileShapes)] : 0;

  // The kinds of the eight neighbours, -1 outside (and for a negative id).
  int32_t kinds[8];
  const size_t w = static_cast<size_t>(Width);
  if (x > 0 && y > 0 && x < Width - 1 && y < Height - 1) {
    const int16_t* p = &Tiles[static_cast<size_t>(y) * w + static_cast<size_t>(x)];
    const ptrdiff_t row = static_cast<ptrdiff_t>(w);
    kinds[0] = KindOf(p[row]);
    kinds[1] = KindOf(p[1]);
    kinds[2] = KindOf(p[-row]);
    kinds[3] = KindOf(p[-1]);
    kinds[4] = KindOf(p[row - 1]);
    kinds[5] = KindOf(p[row + 1]);
    kinds[6] = KindOf(p[-row + 1]);
    kinds[7] = KindOf(p[-row - 1]);
  } else {
    for (int i = 0; i < 8; ++i)
      kinds[i] = TileIdToChipIndex(GetTile(x + kNeighbours[i].Dx, y + kNeighbours[i].Dy));
  }

  // An edge towards a neighbour of another kind, unless it is outside, its partner is this kind,
  // or both are water or animated tiles. Without branches: neighbour kinds differ from cell to
  // cell and would keep the branch predictor guessing.
  const int32_t* partners = Partners().data();
  const uint32_t firstSix = k < 6;
  auto edge = [&](int32_t n) -> uint32_t {
    const uint32_t un = static_cast<uint32_t>(n);
    const uint32_t isPartner = (un < 18) & (partners[std::min<uint32_t>(un, 17)] == k);
    return (n != k) & (n != -1) & ~isPartner & ~(firstSix & (un < 6)) & 1u;
  };
  // Bit 7 - i for neighbour i: below, right, above, left, then the four corners.
  const int32_t edges = static_cast<int32_t>(
      edge(kinds[0]) << 7 | edge(kinds[1]) << 6 | edge(kinds[2]) << 5 | edge(kinds[3]) << 4 |
      edge(kinds[4]) << 3 | edge(kinds[5]) << 2 | edge(kinds[6]) << 1 | edge(kinds[7]));
  const int32_t c = ((mask & edges) | (~mask & oldMask)) & 0xFF;

  int32_t tile = ChipIndexToTileId(k);
  if (tile < kLowerTileFirst) tile += MaskVariant[static_cast<size_t>(c)];
  if (k < 3) {
    // Water: the corner code says which corners face other water (or deep water) on all three
    // sides.
    bool counts[8];
    if (k == 2) {
      for (int i = 0; i < 8; ++i) counts[i] = kinds[i] < 2;
    } else {
      for (int i = 0; i < 4; ++i) counts[i] = kinds[i] == 2;
      for (int i = 4; i < 8; ++i) counts[i] = (c & kNeighbours[i].Bit) == 0;
    }
    const bool below = counts[0], right = counts[1], above = counts[2], left = counts[3];
    int32_t corners = 0;
    if (counts[7] && above && left) corners += 1;
    if (counts[6] && above && right) corners += 2;
    if (counts[4] && below && left) corners += 4;
    if (counts[5] && below && right) corners += 8;
    tile += 50 * corners;
  }
  int16_t& cell = Tiles[static_cast<size_t>(y) * w + static_cast<size_t>(x)];
  if (cell != tile) cell = static_cast<int16_t>(tile);
}

void TLcfMapLayer::PlaceTile(int32_t x, int32_t y) {
  // Each neighbour looks again only at the sides that face (x, y).
  static constexpr struct {
    int32_t Dx, Dy, Mask;
  } kAround[8] = {
      {-1, -1, 4}, {0, -1, 140}, {1, -1, 8}, {-1, 0, 70},
      {1, 0, 25},  {-1, 1, 2},   {0, 1, 35}, {1, 1, 1},
  };
  SetAutoTile(x, y, 255, CurrentTile);
  for (const auto& n : kAround) {
    const int32_t nx = x + n.Dx, ny = y + n.Dy;
    SetAutoTile(nx, ny, n.Mask, GetTile(nx, ny));
  }
}

void TLcfMapLayer::PlaceTileOnEveryCell() {
  // Once every cell holds the same kind, no cell has an edge inside the layer, whatever the
  // layer held before: each side and corner that an earlier placement saw towards a cell not yet
  // placed is looked at again when that cell is placed. What remains is the kind's first tile,
  // and for deep water the corners that face the outside. A negative tile sets nothing but
  // reshapes the neighbours, so it goes the long way.
  int32_t tile = CurrentTile;
  if (tile < 0 || Tiles.empty()) {
    for (int32_t y = 0; y < Height; ++y)
      for (int32_t x = 0; x < Width; ++x) PlaceTile(x, y);
    return;
  }
  if (tile < kLowerTileFirst && tile % kTileShapes == 49) tile -= 49;
  const int32_t kind = TileIdToChipIndex(tile);
  const int16_t first = static_cast<int16_t>(ChipIndexToTileId(kind));
  std::fill(Tiles.begin(), Tiles.end(), first);
  if (kind != 2) return;
  for (int32_t y = 0; y < Height; ++y) {
    const bool edgeRow = !WrapY && (y == 0 || y == Height - 1);
    for (int32_t x = 0; x < Width; ++x)
      if (edgeRow || (!WrapX && (x == 0 || x == Width - 1))) SetAutoTile(x, y, 255, first);
  }
}

// ---------------------------------------------------------------------------------------------
// Random dungeon generator

namespace {

class TDungeonBuilder {
 public:
  TDungeonBuilder(TLcfMapLayer& layer, const TDungeonRequest& request)
      : Layer(layer), Req(request), W(layer.Width), H(layer.Height) {
    for (size_t i = 0; i < 18; ++i) T[i] = Req.Tiles[i];
    if (!Req.FloorB) T[4] = T[3];
    if (!Req.FloorC) T[5] = T[3];
    WorkTiles.assign(static_cast<size_t>(W) * static_cast<size_t>(H), 0);
    M = Req.TallWalls ? 2 : 1;
  }

  void Run() {
    MakePoints();
    if (Req.LayerKind == 1) {
      BuildUpper();
      return;
    }
    BuildLower();
  }

 private:
  TLcfMapLayer& Layer;
  const TDungeonRequest& Req;
  const int32_t W, H;
  int32_t M = 1;
  int32_t T[18]{};
  std::vector<uint16_t> WorkTiles;
  std::vector<TDungeonPoint> Points;

  size_t At(int32_t x, int32_t y) const {
    return static_cast<size_t>(y) * static_cast<size_t>(W) + static_cast<size_t>(x);
  }
  bool Inside(int32_t x, int32_t y) const { return x >= 0 && y >= 0 && x < W && y < H; }
  uint16_t& Work(int32_t x, int32_t y) { return WorkTiles[At(x, y)]; }

  void MakePoints() {
    const size_t events = Req.Events.size();
    const size_t n = events + static_cast<size_t>((W + H) / 100) + 5;
    Points.resize(n);
    // A position outside the map (an event, a vehicle or the party placed elsewhere) is brought
    // inside the border.
    auto inside = [&](TDungeonPoint p) {
      if (!Inside(p.X, p.Y)) p = {std::clamp(p.X, 1, W - 2), std::clamp(p.Y, 1, H - 2)};
      return p;
    };
    // An event on the edge moves one tile in; the party and the vehicles keep their cells, which
    // become floor even on the border.
    for (size_t i = 0; i < events; ++i) {
      TDungeonPoint p = inside(Req.Events[i]);
      if (p.X == 0) p.X = 1;
      if (p.X == W - 1) p.X = W - 2;
      if (p.Y == 0) p.Y = 1;
      if (p.Y == H - 1) p.Y = H - 2;
      Points[i] = p;
    }
    for (size_t i = events; i < n; ++i) {
      Points[i].X = 1 + RandomInt(W - 2);
      Points[i].Y = 2 + RandomInt(H - 3);
    }
    for (size_t kind = 1; kind <= 3; ++kind)
      if (Req.Vehicles[kind - 1]) Points[events + kind] = inside(*Req.Vehicles[kind - 1]);
    if (Req.PartyX >= 0) Points[events] = inside({Req.PartyX, Req.PartyY});
    const int32_t count = static_cast<int32_t>(n);
    for (size_t j = 0; j < n; ++j)
      std::swap(Points[j], Points[static_cast<size_t>(RandomInt(count))]);
  }

  void BuildUpper() {
    std::fill(Layer.Tiles.begin(), Layer.Tiles.end(), Layer.DefaultTile);
    if (Req.Mode != kDungeonOpenField) return;
    for (const TDungeonPoint& p : Points) Work(p.X, p.Y) = 1;
    bool go = false;
    for (int32_t j = M; j <= H - 3; ++j) {
      for (int32_t k = 1; k <= W - 3; ++k) {
        for (int object = 0; object < 3; ++object) {
          const int32_t* tiles = &T[6 + 4 * object];
          if (object == 0 && RandomInt(32) == 0) go = true;
          if (object == 1 && Req.ObjectsB && RandomInt(64) == 0) go = true;
          if (object == 2 && Req.ObjectsC && RandomInt(128) == 0) go = true;
          if (Work(k, j) != 0) go = false;
          // Objects A and C test their first three tiles against the other three cells, object
          // B the tiles it writes there.
          const int32_t* tested = object == 1 ? tiles + 1 : tiles;
          const TDungeonPoint others[3] = {{k + 1, j}, {k, j + 1}, {k + 1, j + 1}};
          for (int c = 0; c < 3; ++c)
            if (Work(others[c].X, others[c].Y) != 0 && tested[c] != Layer.DefaultTile) go = false;
          if (!go) continue;
          const TDungeonPoint cells[4] = {{k, j}, {k + 1, j}, {k, j + 1}, {k + 1, j + 1}};
          for (int c = 0; c < 4; ++c) {
            Layer.SetTile(cells[c].X, cells[c].Y, tiles[c]);
            Work(cells[c].X, cells[c].Y) = static_cast<uint16_t>(tiles[c]);
          }
        }
      }
    }
  }

  // Passages from point to point: each starts where the last one left its branch point.
  void Passages() {
    const uint16_t floor = static_cast<uint16_t>(T[3]);
    TDungeonPoint branch = Points[0];
    for (size_t j = 0; j + 1 < Points.size(); ++j) {
      const TDungeonPoint s = j == 0 ? Points[0] : branch;
      const TDungeonPoint p = Points[j + 1];
      branch = p;
      const bool form1 = s.X == p.X || s.Y == p.Y || RandomInt(2) == 0;
      const int32_t minX = std::min(s.X, p.X), maxX = std::max(s.X, p.X);
      const int32_t minY = std::min(s.Y, p.Y), maxY = std::max(s.Y, p.Y);
      int32_t row, column;
      if (form1) {
        row = s.X < p.X ? s.Y : p.Y;
        column = s.X >= p.X ? s.X : p.X;
      } else {
        row = s.X >= p.X ? s.Y : p.Y;
        column = s.X < p.X ? s.X : p.X;
      }
      for (int32_t x = minX; x <= maxX; ++x) {
        Work(x, row) = floor;
        if (form1 && RandomInt(16) == 15) branch = {x, row};
      }
      for (int32_t y = minY; y <= maxY; ++y) Work(column, y) = floor;
    }
  }

  void Rooms() {
    std::vector<int32_t> trace(WorkTiles.size(), -1);
    // A negative room size would make a room that misses its own centre; sizes beyond the map
    // only reach its edge.
    const int32_t halfW = std::clamp(Req.RoomWidth, 0, W) / 2;
    const int32_t halfH = std::clamp(Req.RoomHeight, 0, H) / 2;
    auto stamp = [&](int32_t x, int32_t y, int32_t value) {
      const int32_t left = std::max(0, x - RandomInt(2) - halfW);
      const int32_t top = std::max(0, y - RandomInt(2) - halfH);
      const int32_t right = std::min(x + RandomInt(2) + halfW, W - 1);
      const int32_t bottom = std::min(y + RandomInt(2) + halfH, H - 1);
      for (int32_t yy = top; yy <= bottom; ++yy)
        for (int32_t xx = left; xx <= right; ++xx) trace[At(xx, yy)] = value;
    };
    auto mark = [&](int32_t x, int32_t y, int32_t value) {
      int32_t& t = trace[At(x, y)];
      if (t != -1 && t != value) stamp(x, y, value);
      t = value;
    };
    for (size_t j = 0; j + 1 < Points.size(); ++j) {
      const int32_t value = static_cast<int32_t>(j);
      const TDungeonPoint a = Points[j], b = Points[j + 1];
      const int32_t dx = b.X > a.X ? 1 : -1;
      for (int32_t x = a.X; x != b.X; x += dx) mark(x, a.Y, value);
      const int32_t dy = b.Y > a.Y ? 1 : -1;
      for (int32_t y = a.Y; y != b.Y; y += dy) mark(b.X, y, value);
    }
    for (size_t j = 0; j < Points.size(); ++j)
      stamp(Points[j].X, Points[j].Y, static_cast<int32_t>(j));
    const uint16_t floor = static_cast<uint16_t>(T[3]);
    for (size_t i = 0; i < WorkTiles.size(); ++i)
      if (trace[i] != -1) WorkTiles[i] = floor;
  }

  void SetBorder(uint16_t value) {
    for (int32_t x = 0; x < W; ++x) Work(x, 0) = Work(x, H - 1) = value;
    for (int32_t y = 0; y < H; ++y) Work(0, y) = Work(W - 1, y) = value;
  }

  void Maze() {
    const uint16_t floor = static_cast<uint16_t>(T[3]);
    SetBorder(floor);
    const int32_t v = Req.TallWalls ? (Req.Widen > 0 ? 6 : 8) : (Req.Widen > 0 ? 5 : 6);
    static constexpr int32_t kDx[4] = {0, 1, 0, -1};
    static constexpr int32_t kDy[4] = {-1, 0, 1, 0};
    // A floor tile of 0 leaves every cell unused; the segment bound still ends each corridor.
    const int64_t maxSegments = int64_t{W} * H;
    auto corridor = [&](int32_t x, int32_t y, int32_t start) {
      int32_t previous = start;
      for (int64_t segment = 0; segment < maxSegments; ++segment) {
        int32_t d = RandomInt(8);
        if (d > 3) d = start;
        if (d == (previous + 2) % 4) d = (d + 1) % 4;
        if (segment == 0 && d != start) return;
        const int32_t length = d % 2 == 0 ? v : 4;
        for (int32_t i = 0; i < length; ++i) {
          const int32_t cx = x + kDx[d] * i, cy = y + kDy[d] * i;
          if (!Inside(cx, cy) || Work(cx, cy) != 0) return;
          Work(cx, cy) = floor;
        }
        x += kDx[d] * length;
        y += kDy[d] * length;
        previous = d;
      }
    };
    for (int32_t y = 1; y < H - 1; y += v) {
      corridor(1, y, 1);
      corridor((W - 2) / 4 * 4 + 1, y, 3);
    }
    for (int32_t x = 1; x < W - 1; x += 4) {
      corridor(x, 1, 2);
      corridor(x, (H - 2) / 4 * 4 + 1, 0);
    }
    Passages();
    SetBorder(0);
  }

  // Corridors of the maze that met only the border are cut off once the border is wall again.
  // Every floor cell must be reachable from the points: a search that crosses floor for free and
  // walls at a cost of one reaches each cut-off piece along a shortest way through the walls,
  // which becomes floor. Maps whose floor is all joined are left as they are.
  void ConnectFloor() {
    const uint16_t floor = static_cast<uint16_t>(T[3]);
    if (floor == 0) return;
    const int32_t lo = Req.ClearBorder ? 1 : 0;
    const int32_t hiX = Req.ClearBorder ? W - 2 : W - 1;
    const int32_t hiY = Req.ClearBorder ? H - 2 : H - 1;
    constexpr size_t kNone = SIZE_MAX;
    std::vector<size_t> parent(WorkTiles.size(), kNone);
    std::vector<uint8_t> joined(WorkTiles.size(), 0);
    std::vector<uint8_t> seen(WorkTiles.size(), 0);
    std::deque<size_t> queue;
    const size_t w = static_cast<size_t>(W);
    // Marks the piece of floor around `start` as joined and puts it in front of the queue.
    auto join = [&](size_t start) {
      std::vector<size_t> stack{start};
      joined[start] = seen[start] = 1;
      while (!stack.empty()) {
        const size_t i = stack.back();
        stack.pop_back();
        queue.push_front(i);
        const int32_t x = static_cast<int32_t>(i % w), y = static_cast<int32_t>(i / w);
        const TDungeonPoint next[4] = {{x + 1, y}, {x - 1, y}, {x, y + 1}, {x, y - 1}};
        for (const TDungeonPoint& n : next) {
          if (n.X < lo || n.Y < lo || n.X > hiX || n.Y > hiY) continue;
          const size_t j = At(n.X, n.Y);
          if (WorkTiles[j] != 0 && !joined[j]) {
            joined[j] = seen[j] = 1;
            stack.push_back(j);
          }
        }
      }
    };
    // From a point inside the searched area (the party or a vehicle may stand on the border);
    // events and the random points always are.
    for (const TDungeonPoint& p : Points) {
      if (p.X < lo || p.Y < lo || p.X > hiX || p.Y > hiY) continue;
      join(At(p.X, p.Y));
      break;
    }
    while (!queue.empty()) {
      const size_t i = queue.front();
      queue.pop_front();
      if (WorkTiles[i] != 0 && !joined[i]) {
        // A piece not joined yet: the walls on the way back become floor.
        for (size_t j = parent[i]; j != kNone && !joined[j]; j = parent[j]) {
          WorkTiles[j] = floor;
          joined[j] = 1;
        }
        join(i);
        continue;
      }
      const int32_t x = static_cast<int32_t>(i % w), y = static_cast<int32_t>(i / w);
      const TDungeonPoint next[4] = {{x + 1, y}, {x - 1, y}, {x, y + 1}, {x, y - 1}};
      for (const TDungeonPoint& n : next) {
        if (n.X < lo || n.Y < lo || n.X > hiX || n.Y > hiY) continue;
        const size_t j = At(n.X, n.Y);
        if (seen[j]) continue;
        seen[j] = 1;
        parent[j] = i;
        if (WorkTiles[j] != 0)
          queue.push_front(j);
        else
          queue.push_back(j);
      }
    }
  }

  void Place(int32_t x, int32_t y, int32_t tile) {
    Layer.CurrentTile = static_cast<int16_t>(tile);
    Layer.PlaceTile(x, y);
  }

  void BuildLower() {
    std::fill(Layer.Tiles.begin(), Layer.Tiles.end(), static_cast<int16_t>(T[0]));
    switch (Req.Mode) {
      case kDungeonRooms:
        Rooms();
        break;
      case kDungeonMaze:
        Maze();
        break;
      case kDungeonOpenField:
        for (int32_t y = M; y < H; ++y)
          for (int32_t x = 1; x < W; ++x) Work(x, y) = static_cast<uint16_t>(T[3]);
        break;
      default:  // passages, also for a mode the generator does not know
        Passages();
        break;
    }
    // The whole layer as T0 with its shapes.
    Layer.CurrentTile = static_cast<int16_t>(T[0]);
    Layer.PlaceTileOnEveryCell();
    if (Req.Widen > 0) {
      for (int32_t y = 1; y < H; ++y)
        for (int32_t x = 1; x < W - 1; ++x)
          if (Work(x + 1, y) != 0) Work(x, y) = Work(x + 1, y);
      for (int32_t y = 1; y < H - 1; ++y)
        for (int32_t x = 1; x < W; ++x)
          if (Work(x, y + 1) != 0) Work(x, y) = Work(x, y + 1);
    }
    const uint16_t floor = static_cast<uint16_t>(T[3]);
    for (const TDungeonPoint& p : Points)
      for (const TNeighbour& n : kNeighbours)
        if (Inside(p.X + n.Dx, p.Y + n.Dy)) Work(p.X + n.Dx, p.Y + n.Dy) = floor;
    if (Req.ClearBorder) SetBorder(0);
    for (const TDungeonPoint& p : Points) Work(p.X, p.Y) = floor;
    ConnectFloor();
    for (uint16_t& cell : WorkTiles) {
      if (floor == 0 || cell != floor) continue;
      const int32_t r = RandomInt(16);
      if (r >= 1 && r <= 3 && Req.FloorB)
        cell = static_cast<uint16_t>(T[4]);
      else if (r == 4 && Req.FloorC)
        cell = static_cast<uint16_t>(T[5]);
    }
    for (int32_t y = 0; y < H; ++y)
      for (int32_t x = 0; x < W; ++x)
        if (Work(x, y) != 0) Place(x, y, Work(x, y));
    // Wall faces under the ceiling: one row, or two with tall walls; a gap of one (or two) rows
    // between floors becomes floor.
    for (int32_t j = 1; j < H; ++j) {
      for (int32_t k = 0; k < W; ++k) {
        if (Work(k, j) == 0 || Work(k, j - 1) != 0) continue;
        int32_t f1 = j >= 2 && Work(k, j - 2) != 0 ? T[3] : T[1];
        int32_t f2 = 0;
        if (Req.TallWalls && j >= 2 && Work(k, j - 2) == 0) {
          f2 = T[2];
          if (j >= 3 && Work(k, j - 3) != 0) f1 = f2 = T[3];
        }
        if (f1 != 0) Place(k, j - 1, f1);
        if (f2 != 0) Place(k, j - 2, f2);
      }
    }
  }
};

}  // namespace

void TLcfMapLayer::GenerateDungeon(const TDungeonRequest& request) {
  if (Width < kMinDungeonWidth || Height < kMinDungeonHeight)
    throw Exception("A random dungeon needs a map of at least " + std::to_string(kMinDungeonWidth) +
                    "x" + std::to_string(kMinDungeonHeight) + " tiles; this one is " +
                    std::to_string(Width) + "x" + std::to_string(Height) + ".");
  TDungeonBuilder(*this, request).Run();
}

// ---------------------------------------------------------------------------------------------
// Checks and text form for the tool and the tests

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

bool IsLowerTileId(int32_t id) {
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

bool IsUpperTileId(int32_t id) {
  const TTileClass c = ClassifyTileId(id);
  return c.Range == TTileRange::Upper && c.Index < kUpperTiles;
}

namespace {

bool IsFloorKind(int32_t kind, const std::array<uint16_t, 18>& tiles) {
  for (size_t i = 3; i <= 5; ++i)
    if (kind == TileIdToChipIndex(tiles[i])) return true;
  return false;
}

}  // namespace

std::vector<std::string> CheckDungeon(const TLcfMap& map, const std::array<uint16_t, 18>& tiles) {
  std::vector<std::string> faults;
  const TLcfMapLayer& lower = map.LowerLayer;
  const TLcfMapLayer& upper = map.UpperLayer;
  const int32_t w = lower.Width, h = lower.Height;
  auto where = [](int32_t x, int32_t y) {
    return "(" + std::to_string(x) + ", " + std::to_string(y) + ")";
  };
  std::vector<uint8_t> floor(lower.Tiles.size(), 0);
  size_t floorCount = 0;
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
        ++floorCount;
        if (map.GeneratorClearBorder && (x == 0 || y == 0 || x == w - 1 || y == h - 1))
          faults.push_back("floor on the border at " + where(x, y));
      }
    }
  }
  if (floorCount == 0) {
    faults.push_back("no floor at all");
    return faults;
  }
  // Flood from the first floor cell; whatever floor is left is out of reach.
  std::vector<size_t> stack;
  for (size_t i = 0; i < floor.size(); ++i)
    if (floor[i]) {
      stack.push_back(i);
      floor[i] = 2;
      break;
    }
  while (!stack.empty()) {
    const size_t i = stack.back();
    stack.pop_back();
    const int32_t x = static_cast<int32_t>(i % static_cast<size_t>(w));
    const int32_t y = static_cast<int32_t>(i / static_cast<size_t>(w));
    const TDungeonPoint next[4] = {{x + 1, y}, {x - 1, y}, {x, y + 1}, {x, y - 1}};
    for (const TDungeonPoint& n : next) {
      if (n.X < 0 || n.Y < 0 || n.X >= w || n.Y >= h) continue;
      const size_t j = static_cast<size_t>(n.Y) * w + n.X;
      if (floor[j] == 1) {
        floor[j] = 2;
        stack.push_back(j);
      }
    }
  }
  for (size_t i = 0; i < floor.size(); ++i)
    if (floor[i] == 1) {
      faults.push_back("floor out of reach at " +
                       where(static_cast<int32_t>(i % w), static_cast<int32_t>(i / w)));
    }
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
      for (size_t i = 6; i < 18; ++i)
        if (up == tiles[i] && up != map.UpperLayer.DefaultTile)
          c = static_cast<char>('A' + (i - 6) / 4);
      text += c;
    }
    text += '\n';
  }
  return text;
}
