#pragma once
// A small running game for the tests of the live state: a database whose tile set 1 has every
// side of every chip open, a map file of plain tiles held as the program's map, the live-state
// records, and a party that is a plain character standing on map 1.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "data/DataBaseObj.h"
#include "data/LD_Map.h"
#include "game/LGD_Character.h"
#include "game/LGD_Map.h"
#include "game/LGD_Scripter.h"
#include "game/LGD_Ship.h"
#include "game/LGD_System.h"
#include "game/SaveData.h"

// Upper-layer chips the tests give meanings: 0 the empty tile (all sides open, passability left
// to the lower tile), kWall closed on every side.
inline constexpr int32_t kWallChip = 1;
inline constexpr int32_t kPlainLowerTile = 5000;

class GameWorld : public ::testing::Test {
 public:
  explicit GameWorld(int32_t width = 20, int32_t height = 15, uint8_t scrollType = kScrollNone) {
    File.ID = 1;
    File.Resize(width, height);
    File.SetScrollType(scrollType);
    for (int32_t y = 0; y < height; ++y)
      for (int32_t x = 0; x < width; ++x) File.LowerLayer.SetTile(x, y, kPlainLowerTile);
    LcfMap = &File;
    // The tests of the map and its characters use plain characters for the events: a live map
    // of plain characters stands for the program's, with the program's vehicles and foreground
    // interpreter.
    LcfgMap = &Map;
    LinkVehiclesToMap(Map);
    Map.Links.ForegroundFrames = &LcfgScripter->Stack;
    Chips().UpperFlags[kWallChip] = 0;
    Map.SetChipSet(0);
    Map.Links.Party = &Hero;
    Hero.SetPosition(1, 0, 0);
  }
  ~GameWorld() override {
    LcfgMap = ProgramMap;
    LcfMap = nullptr;
    LcfMapTree = nullptr;
  }

  TLcfChipSetItem& Chips() { return LcfChipSet->GetItem(1); }
  void Wall(int32_t x, int32_t y) { File.UpperLayer.SetTile(x, y, 10000 + kWallChip); }

  // A live event at its reset values, standing at (x, y) of map 1.
  TLcfgCharacter& AddEvent(int32_t id, int32_t x, int32_t y) {
    auto& e = static_cast<TLcfgCharacter&>(Map.Events.GetOrCreateItem(id));
    e.SetPosition(1, x, y);
    return e;
  }

  // One pass of the frame loop over the characters, as the map scene runs it.
  void Frame() {
    Map.ClearUpdatedMarks();
    Map.UpdateCharacters();
  }
  // The same pass without the map's index of events by tile: every question about who stands
  // where answered by walking the whole list.
  void FrameWithoutIndex() {
    Map.ForEachCharacter([](TLcfgCharacter& c) { c.Updated = 0; });
    Map.ForEachCharacter([](TLcfgCharacter& c) { c.Update(); });
  }

  TLcfDataBase Db;
  TLcfgSaveData Save;
  TLcfMap File;
  TLcfgMap* const ProgramMap = LcfgMap;
  TLcfgMap Map;
  TLcfgSystem& Sys = *LcfgSystem;
  TLcfgPlainCharacter Hero{0};
};

// The encoded bytes of a route of plain commands.
inline std::vector<uint8_t> RouteBytes(std::initializer_list<int32_t> codes) {
  TLcfMoveRoute route;
  for (int32_t code : codes) {
    TLcfMoveRouteItem item;
    item.Code = code;
    route.AddCommand(item);
  }
  route.EncodeCommands();
  return std::vector<uint8_t>(route.Data.begin(), route.Data.begin() + std::max(route.DataSize, 0));
}

inline void StartRoute(TLcfgCharacter& c, std::initializer_list<int32_t> codes, int32_t frequency,
                       bool repeat, bool skip) {
  std::vector<uint8_t> bytes = RouteBytes(codes);
  c.StartMoveRoute(bytes.data(), bytes.size(), frequency, repeat, skip);
}
