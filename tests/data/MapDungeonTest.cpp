// The random dungeon generator: every mode over many seeds and settings passes the dungeon check,
// scripted draws give the layouts the steps describe, and bad requests stay inside the map.
#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "DungeonCheck.h"
#include "data/LD_Map.h"
#include "data/TileIds.h"
#include "media/Random.h"

namespace {

// A map of that size whose generator has the sample tiles. (Records are not copied: the layers
// point at their map.)
std::unique_ptr<TLcfMap> MakeMap(int32_t w, int32_t h, int32_t mode) {
  auto owned = std::make_unique<TLcfMap>(1);
  TLcfMap& map = *owned;
  PrepareSampleDungeon(map, w, h, mode);
  return owned;
}

// Draws come from the script, then 0 for ever.
class TScriptedDraws {
 public:
  explicit TScriptedDraws(std::deque<int32_t> draws) : Draws(std::move(draws)) {
    SetRandomSource([this](int32_t) {
      if (Draws.empty()) return 0;
      int32_t v = Draws.front();
      Draws.pop_front();
      return v;
    });
  }
  ~TScriptedDraws() { SetRandomSource({}); }

 private:
  std::deque<int32_t> Draws;
};

bool IsFloorAt(const TLcfMap& map, int32_t x, int32_t y) {
  int32_t kind = TileIdToChipIndex(map.LowerLayer.GetTile(x, y));
  for (size_t i = 3; i <= 5; ++i)
    if (kind == TileIdToChipIndex(map.GeneratorTiles[i])) return true;
  return false;
}

TEST(Dungeon, EveryModePassesTheCheckOverSeedsSizesAndSettings) {
  struct TSettings {
    const char* What;
    int32_t Widen;
    uint8_t ClearBorder, TallWalls, FloorB, FloorC;
  } settings[] = {
      {"defaults", 0, 1, 1, 1, 1},
      {"widened", 1, 1, 1, 1, 1},
      {"low walls, widened", 2, 1, 0, 1, 1},
      {"open border", 0, 0, 1, 0, 0},
      {"open border, low walls, widened", 1, 0, 0, 1, 0},
  };
  const std::pair<int32_t, int32_t> sizes[] = {{3, 4},   {4, 4},   {5, 9},    {11, 5},
                                               {20, 15}, {47, 31}, {100, 100}};
  for (int32_t mode = 0; mode < 4; ++mode)
    for (const TSettings& s : settings)
      for (auto [w, h] : sizes)
        for (uint32_t seed = 1; seed <= 6; ++seed) {
          auto ownedMap = MakeMap(w, h, mode);
          TLcfMap& map = *ownedMap;
          map.GeneratorWiden = s.Widen;
          map.GeneratorClearBorder = s.ClearBorder;
          map.GeneratorTallWalls = s.TallWalls;
          map.GeneratorFloorB = s.FloorB;
          map.GeneratorFloorC = s.FloorC;
          RandomSeed(seed);
          const std::vector<TDungeonPoint> points = map.GenerateDungeon({}, -1, -1);
          std::vector<std::string> faults = CheckDungeon(map, map.GeneratorTiles, points);
          ASSERT_TRUE(faults.empty()) << "mode " << mode << ", " << s.What << ", " << w << "x" << h
                                      << ", seed " << seed << ": " << faults.front() << "\n"
                                      << DungeonToText(map, map.GeneratorTiles);
          // Only the open field has objects on the upper layer.
          if (mode != kDungeonOpenField) {
            for (int16_t t : map.UpperLayer.Tiles) ASSERT_EQ(t, 10000);
          }
        }
}

TEST(Dungeon, EventsVehiclesAndThePartyStandOnFloor) {
  for (int32_t mode = 0; mode < 4; ++mode) {
    auto ownedMap = MakeMap(20, 15, mode);
    TLcfMap& map = *ownedMap;
    const std::pair<int32_t, int32_t> events[] = {{0, 0}, {19, 14}, {5, 7}, {-40, 3}, {300, -9}};
    for (auto [x, y] : events) {
      auto& e = map.Events.AddNewItem();
      e.X = x;
      e.Y = y;
    }
    TVehicleStarts vehicles;
    vehicles[1] = TDungeonPoint{12, 3};
    vehicles[2] = TDungeonPoint{99, 99};  // elsewhere in the tree's numbers: brought onto the map
    RandomSeed(static_cast<uint32_t>(mode) + 11);
    const std::vector<TDungeonPoint> points = map.GenerateDungeon(vehicles, 8, 10);
    SCOPED_TRACE(DungeonToText(map, map.GeneratorTiles));
    EXPECT_TRUE(CheckDungeon(map, map.GeneratorTiles, points).empty()) << mode;
    for (auto [x, y] : {std::pair{1, 1}, {18, 13}, {5, 7}, {1, 3}, {18, 1}, {12, 3}, {18, 13}})
      EXPECT_TRUE(IsFloorAt(map, x, y)) << mode << ": " << x << "," << y;
    // The party's point is on the lower layer only.
    EXPECT_TRUE(IsFloorAt(map, 8, 10)) << mode;
  }
}

TEST(Dungeon, ThePartyAndVehiclesOnTheBorderKeepTheirCellsAsFloor) {
  // Only events move in from the edge; the party and the vehicles stand where they are, and their
  // cells become floor after the border is cleared, joined to the rest through the cell inside.
  struct TCase {
    const char* What;
    TDungeonPoint Party;
    TDungeonPoint Vehicle;
  } cases[] = {
      {"left and right", {0, 7}, {19, 5}},
      {"top and bottom", {6, 0}, {11, 14}},
      {"one tile in", {1, 7}, {18, 13}},
  };
  for (int32_t mode = 0; mode < 4; ++mode)
    for (const TCase& c : cases) {
      auto ownedMap = MakeMap(20, 15, mode);
      TLcfMap& map = *ownedMap;
      TLcfEventItem& edgeEvent = map.Events.AddNewItem();
      edgeEvent.X = 0;
      edgeEvent.Y = 14;
      TVehicleStarts vehicles;
      vehicles[0] = c.Vehicle;
      RandomSeed(static_cast<uint32_t>(mode) + 21);
      const std::vector<TDungeonPoint> points = map.GenerateDungeon(vehicles, c.Party.X, c.Party.Y);
      SCOPED_TRACE(std::string(c.What) + ", mode " + std::to_string(mode) + "\n" +
                   DungeonToText(map, map.GeneratorTiles));
      for (TDungeonPoint p : {c.Party, c.Vehicle}) EXPECT_TRUE(IsFloorAt(map, p.X, p.Y));
      EXPECT_TRUE(IsFloorAt(map, 1, 13));   // the event, moved in from the corner
      EXPECT_FALSE(IsFloorAt(map, 0, 14));  // ... whose own corner stays wall
      // The border holds floor only under the party and the vehicle.
      std::vector<std::string> expected;
      for (TDungeonPoint p : {c.Party, c.Vehicle})
        if (p.X == 0 || p.Y == 0 || p.X == 19 || p.Y == 14)
          expected.push_back("floor on the border at (" + std::to_string(p.X) + ", " +
                             std::to_string(p.Y) + ")");
      std::vector<std::string> faults = CheckDungeon(map, map.GeneratorTiles, points);
      std::sort(faults.begin(), faults.end());
      std::sort(expected.begin(), expected.end());
      EXPECT_EQ(faults, expected);
    }
}

TEST(Dungeon, TheCheckFindsAPointOffTheFloorOrOutOfReach) {
  auto ownedMap = MakeMap(20, 15, kDungeonOpenField);
  TLcfMap& map = *ownedMap;
  RandomSeed(2);
  std::vector<TDungeonPoint> points = map.GenerateDungeon({}, -1, -1);
  ASSERT_TRUE(CheckDungeon(map, map.GeneratorTiles, points).empty());
  // A floor cell walled in at the bottom right, and a point in the wall beside it.
  const int32_t wall = map.GeneratorTiles[0];
  for (int32_t y = 10; y < 15; ++y)
    for (int32_t x = 14; x < 20; ++x) map.LowerLayer.SetTile(x, y, static_cast<int16_t>(wall));
  map.LowerLayer.SetTile(16, 12, static_cast<int16_t>(map.GeneratorTiles[3]));
  points.push_back({16, 12});
  points.push_back({15, 12});
  EXPECT_EQ(CheckDungeon(map, map.GeneratorTiles, points),
            (std::vector<std::string>{"no floor under the point at (15, 12)",
                                      "point out of reach at (16, 12)"}));
}

TEST(Dungeon, TooSmallMapsAreRefusedWithAMessage) {
  for (auto [w, h] : {std::pair{2, 10}, {10, 3}, {1, 1}}) {
    auto ownedMap = MakeMap(w, h, 0);
    TLcfMap& map = *ownedMap;
    try {
      map.GenerateDungeon({}, 0, 0);
      ADD_FAILURE() << w << "x" << h << " was accepted";
    } catch (const Exception& e) {
      EXPECT_NE(std::string(e.what()).find("at least 3x4"), std::string::npos) << e.what();
    }
  }
}

TEST(Dungeon, OddSettingsStayInsideTheMap) {
  // Negative and huge room sizes, an unknown mode, and no floor tile at all.
  for (int32_t roomSize : {-10, 0, 1000000, INT32_MIN}) {
    auto ownedMap = MakeMap(30, 20, kDungeonRooms);
    TLcfMap& map = *ownedMap;
    map.RoomWidth = roomSize;
    map.RoomHeight = roomSize;
    RandomSeed(3);
    const std::vector<TDungeonPoint> points = map.GenerateDungeon({}, -1, -1);
    EXPECT_TRUE(CheckDungeon(map, map.GeneratorTiles, points).empty()) << roomSize;
  }
  auto ownedUnknown = MakeMap(30, 20, 99);
  TLcfMap& unknown = *ownedUnknown;
  RandomSeed(4);
  const std::vector<TDungeonPoint> points = unknown.GenerateDungeon({}, -1, -1);
  EXPECT_TRUE(CheckDungeon(unknown, unknown.GeneratorTiles, points).empty());
  for (int32_t mode = 0; mode < 4; ++mode) {
    auto ownedBlank = MakeMap(30, 20, mode);
    TLcfMap& blank = *ownedBlank;
    blank.GeneratorTiles = {};
    RandomSeed(5);
    blank.GenerateDungeon({}, -1, -1);
    for (int16_t t : blank.LowerLayer.Tiles) EXPECT_EQ(TileIdToChipIndex(t), 0);
  }
}

TEST(Dungeon, ManyEventsDoNotRunOutOfPathValues) {
  // More points than a 16-bit trace value leaves room for.
  auto ownedMap = MakeMap(120, 120, kDungeonRooms);
  TLcfMap& map = *ownedMap;
  for (int i = 0; i < 3000; ++i) {
    auto& e = map.Events.AddNewItem();
    e.X = 1 + i % 118;
    e.Y = 1 + (i * 7) % 118;
  }
  RandomSeed(9);
  const std::vector<TDungeonPoint> points = map.GenerateDungeon({}, -1, -1);
  EXPECT_TRUE(CheckDungeon(map, map.GeneratorTiles, points).empty());
}

TEST(Dungeon, ScriptedPassagesTakeTheSecondForm) {
  auto ownedMap = MakeMap(10, 8, kDungeonPassages);
  TLcfMap& map = *ownedMap;
  TDungeonRequest r = map.DungeonRequest(0, {}, -1, -1);
  r.TallWalls = false;
  r.FloorB = r.FloorC = false;
  {
    // Points (1, 2) and four times (6, 5); no shuffle; the first passage in its second form.
    TScriptedDraws draws({0, 0, 5, 3, 5, 3, 5, 3, 5, 3, 0, 1, 2, 3, 4, 1});
    map.LowerLayer.GenerateDungeon(r);
  }
  EXPECT_EQ(DungeonToText(map, map.GeneratorTiles),
            "#ww#######\n"
            "#..#######\n"
            "#..#######\n"
            "#..##www##\n"
            "#..ww...##\n"
            "#.......##\n"
            "#####...##\n"
            "##########\n");
}

TEST(Dungeon, ScriptedRoomsAroundThePoints) {
  auto ownedMap = MakeMap(10, 8, kDungeonRooms);
  TLcfMap& map = *ownedMap;
  map.RoomWidth = 2;
  map.RoomHeight = 2;
  TDungeonRequest r = map.DungeonRequest(0, {}, -1, -1);
  r.TallWalls = false;
  {
    // Points (2, 2) and four times (6, 5); the room around the second point one larger on every
    // side, and cut at the border.
    TScriptedDraws draws({1, 0, 5, 3, 5, 3, 5, 3, 5, 3, 0, 1, 2, 3, 4, 0, 0, 0, 0, 1, 1, 1, 1});
    map.LowerLayer.GenerateDungeon(r);
  }
  EXPECT_EQ(DungeonToText(map, map.GeneratorTiles),
            "#www######\n"
            "#...www###\n"
            "#......ww#\n"
            "#........#\n"
            "####.....#\n"
            "####.....#\n"
            "####.....#\n"
            "##########\n");
}

TEST(Dungeon, ScriptedObjectsAvoidPointsAndEachOther) {
  auto ownedMap = MakeMap(6, 6, kDungeonOpenField);
  TLcfMap& map = *ownedMap;
  TDungeonRequest r = map.DungeonRequest(1, {}, -1, -1);
  {
    TScriptedDraws draws({});  // every draw 0: every object wants to go
    map.UpperLayer.GenerateDungeon(r);
  }
  std::vector<int16_t> expected(36, 10000);
  const auto& t = map.GeneratorTiles;
  expected[2 * 6 + 2] = static_cast<int16_t>(t[6]);
  expected[2 * 6 + 3] = static_cast<int16_t>(t[7]);
  expected[3 * 6 + 2] = static_cast<int16_t>(t[8]);
  expected[3 * 6 + 3] = static_cast<int16_t>(t[9]);
  EXPECT_EQ(map.UpperLayer.Tiles, expected);
}

TEST(Dungeon, RequestsSplitTheGeneratorTiles) {
  auto ownedMap = MakeMap(20, 15, 1);
  TLcfMap& map = *ownedMap;
  for (size_t i = 0; i < 18; ++i) map.GeneratorTiles[i] = static_cast<uint16_t>(100 + i);
  map.GeneratorFloorB = 0;
  map.Events.AddNewItem().X = 4;
  TVehicleStarts vehicles;
  vehicles[0] = TDungeonPoint{3, 4};
  TDungeonRequest upper = map.DungeonRequest(1, vehicles, 5, 6);
  TDungeonRequest lower = map.DungeonRequest(0, vehicles, 5, 6);
  EXPECT_EQ(upper.Tiles, (std::array<uint16_t, 18>{100, 0, 102, 0, 0, 0, 106, 107, 108, 109, 110,
                                                   111, 112, 113, 114, 115, 116, 117}));
  EXPECT_EQ(lower.Tiles, (std::array<uint16_t, 18>{100, 101, 102, 103, 104, 105}));
  EXPECT_EQ(upper.PartyX, -1);
  EXPECT_EQ(lower.PartyX, 5);
  EXPECT_EQ(lower.PartyY, 6);
  EXPECT_FALSE(lower.FloorB);
  EXPECT_EQ(lower.Mode, 1);
  ASSERT_EQ(lower.Events.size(), 1u);
  EXPECT_EQ(lower.Events[0].X, 4);
  EXPECT_EQ(lower.Vehicles[0]->Y, 4);
}

}  // namespace
