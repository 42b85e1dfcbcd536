#include "data/DungeonGenerator.h"

#include <algorithm>
#include <cstdint>
#include <deque>
#include <utility>

#include "data/AutoTile.h"
#include "data/TileIds.h"
#include "media/Random.h"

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

  std::vector<TDungeonPoint> TakePoints() { return std::move(Points); }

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

  // The pieces of floor that hold a point (an event, the party, a vehicle or a random point), each
  // labelled with a number; -1 for walls. A point on the border belongs to the piece of the floor
  // inside that its cell touches.
  std::vector<int32_t> PieceLabels(std::vector<uint8_t>& holdsPoint) const {
    std::vector<int32_t> piece(WorkTiles.size(), -1);
    const size_t w = static_cast<size_t>(W);
    int32_t pieces = 0;
    for (size_t start = 0; start < WorkTiles.size(); ++start) {
      if (WorkTiles[start] == 0 || piece[start] >= 0) continue;
      std::vector<size_t> stack{start};
      piece[start] = pieces;
      while (!stack.empty()) {
        const size_t i = stack.back();
        stack.pop_back();
        const int32_t x = static_cast<int32_t>(i % w), y = static_cast<int32_t>(i / w);
        const TDungeonPoint next[4] = {{x + 1, y}, {x - 1, y}, {x, y + 1}, {x, y - 1}};
        for (const TDungeonPoint& n : next) {
          if (!Inside(n.X, n.Y)) continue;
          const size_t j = At(n.X, n.Y);
          if (WorkTiles[j] != 0 && piece[j] < 0) {
            piece[j] = pieces;
            stack.push_back(j);
          }
        }
      }
      ++pieces;
    }
    holdsPoint.assign(static_cast<size_t>(pieces), 0);
    for (const TDungeonPoint& p : Points)
      if (const int32_t label = piece[At(p.X, p.Y)]; label >= 0)
        holdsPoint[static_cast<size_t>(label)] = 1;
    return piece;
  }

  // The points must reach each other. A passage leg that ran along the border to the party or a
  // vehicle standing on it is cut once the border is wall again, and a room or a passage may
  // end against the cleared border the same way: the events and the party at its ends would be
  // out of each other's reach. A search that crosses floor for free and walls at a cost of one
  // reaches each cut-off piece that holds a point along a shortest way through the walls, which
  // becomes floor. Pieces that hold no point (maze corridors that met only the border) stay as
  // the generator drew them, and maps whose points are all joined are left as they are.
  void ConnectPoints() {
    const uint16_t floor = static_cast<uint16_t>(T[3]);
    if (floor == 0) return;
    const int32_t lo = Req.ClearBorder ? 1 : 0;
    const int32_t hiX = Req.ClearBorder ? W - 2 : W - 1;
    const int32_t hiY = Req.ClearBorder ? H - 2 : H - 1;
    std::vector<uint8_t> holdsPoint;
    const std::vector<int32_t> piece = PieceLabels(holdsPoint);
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
    auto holdsAPoint = [&](size_t i) {
      return piece[i] >= 0 && holdsPoint[static_cast<size_t>(piece[i])] != 0;
    };
    while (!queue.empty()) {
      const size_t i = queue.front();
      queue.pop_front();
      if (WorkTiles[i] != 0 && !joined[i] && holdsAPoint(i)) {
        // A piece with a point not joined yet: the walls on the way back become floor.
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
    ConnectPoints();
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

std::vector<TDungeonPoint> BuildDungeon(TLcfMapLayer& layer, const TDungeonRequest& request) {
  TDungeonBuilder builder(layer, request);
  builder.Run();
  return builder.TakePoints();
}
