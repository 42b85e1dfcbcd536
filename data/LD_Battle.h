#pragma once
// Battle settings: the game's battle options, the list of battle commands, and the automatic
// screen positions of actor and enemy battlers.
#include <string>

#include "data/Catalog.h"

class TLcfBattleCMDItem : public TCatalogItem {
 public:
  explicit TLcfBattleCMDItem(int32_t id) : TCatalogItem(id) { Reset(); }
  KESTREL_RECORD_SCHEMA

  std::string Name;
  int32_t CommandKind{};
};

class TLcfBattleCMD : public TCatalogTable<TLcfBattleCMDItem, 65266> {};

class TLcfBattle : public TCatalogBaseItem {
 public:
  TLcfBattle() { Reset(); }
  KESTREL_RECORD_SCHEMA

  int32_t PlacementKind = 0;
  int32_t BattleValue6 = 0;
  int32_t BattleLayout = 0;
  uint8_t BattleValue9 = 1;
  TLcfBattleCMD Commands;
  // Bound to chunks 4 and 15 both: saved under both, and the later one in a file wins.
  int32_t DefeatContinue = 0;
  int32_t DefeatCommonEvent = 1;
  int32_t SmallWindows = 0;
  uint8_t TranslucentWindows = 0;
  uint8_t DefeatTeleport = 0;
  int32_t DefeatMapID = 1;
  int32_t DefeatX = 0;
  int32_t DefeatY = 0;
  int32_t DefeatDirection = 0;

  // Screen positions of automatically placed battlers, from the battle condition (0..4), the
  // layout (0..2), the terrain (0 for none), the number of battlers (1..8) and the battler's slot
  // (0..count-1). A count or slot outside those ranges is taken as the nearest one inside.
  static int32_t GetActorBattlerX(int32_t condition, int32_t layout, int32_t terrainId,
                                  int32_t count, int32_t slot, int32_t offset);
  static int32_t GetActorBattlerY(int32_t condition, int32_t layout, int32_t terrainId,
                                  int32_t count, int32_t slot);
  static int32_t GetEnemyBattlerX(int32_t condition, int32_t layout, int32_t terrainId,
                                  int32_t count, int32_t slot, int32_t offset);
  static int32_t GetEnemyBattlerY(int32_t condition, int32_t layout, int32_t terrainId,
                                  int32_t count, int32_t slot);
  // The facing of an enemy: 1 under conditions 1 to 3, alternating by slot under condition 4,
  // 0 otherwise.
  static int32_t GetEnemyFacing(int32_t condition, int32_t slot);
};
