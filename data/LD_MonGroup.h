#pragma once
// Troops: the enemies met in one battle with their positions, the terrains the troop may appear
// on, and its battle event pages.
#include <string>
#include <vector>

#include "data/Catalog.h"
#include "data/LD_Event.h"

class TLcfMonGroupMonsterItem : public TCatalogItem {
 public:
  explicit TLcfMonGroupMonsterItem(int32_t id) : TCatalogItem(id) { Reset(); }
  KESTREL_RECORD_SCHEMA

  int32_t MonsterID{};
  int32_t X{};
  int32_t Y{};
  uint8_t Hidden{};
};

class TLcfMonGroupMonster : public TKeepsStoredForm<TCatalogOf<TLcfMonGroupMonsterItem>> {};

// Which conditions of a battle event trigger apply.
enum : uint16_t {
  kBattleTrigSwitchA = 0x001,
  kBattleTrigSwitchB = 0x002,
  kBattleTrigVariable = 0x004,
  kBattleTrigTurn = 0x008,
  kBattleTrigFatigue = 0x010,
  kBattleTrigEnemyValue = 0x020,
  kBattleTrigActorValue = 0x040,
  kBattleTrigEnemyTurn = 0x080,
  kBattleTrigActorTurn = 0x100,
  kBattleTrigCommand = 0x200,
};

class TLcfBattleEventTrigger : public TCatalogBaseItem {
 public:
  TLcfBattleEventTrigger() { Reset(); }
  KESTREL_RECORD_SCHEMA

  uint16_t Flags{};
  int32_t SwitchA{};
  int32_t SwitchB{};
  int32_t VariableID{};
  int32_t VariableValue{};
  int32_t TurnA{};
  int32_t TurnB{};
  int32_t FatigueMin{};
  int32_t FatigueMax{};
  int32_t EnemyIndex{};
  int32_t EnemyValueMin{};
  int32_t EnemyValueMax{};
  int32_t ActorID{};
  int32_t ActorValueMin{};
  int32_t ActorValueMax{};
  int32_t EnemyTurnIndex{};
  int32_t EnemyTurnA{};
  int32_t EnemyTurnB{};
  int32_t ActorTurnID{};
  int32_t ActorTurnA{};
  int32_t ActorTurnB{};
  int32_t CommandActorID{};
  int32_t CommandID{};

  // The turn test (a, b) on a counter: a = 0 and the counter equals b, or a > 0, the counter is
  // at least b and in step with b modulo a.
  static bool TurnTest(int32_t a, int32_t b, int32_t counter);
};

class TLcfBattleEventPageItem : public TLcfBaseEventPageItem {
 public:
  explicit TLcfBattleEventPageItem(int32_t id) : TLcfBaseEventPageItem(id) { Reset(); }
  KESTREL_RECORD_SCHEMA

  TLcfBattleEventTrigger Trigger;
};

class TLcfBattleEventPage : public TCatalogOf<TLcfBattleEventPageItem> {};

class TLcfMonGroupItem : public TCatalogItem {
 public:
  explicit TLcfMonGroupItem(int32_t id) : TCatalogItem(id) { Reset(); }
  KESTREL_RECORD_SCHEMA

  std::string Name;
  TLcfMonGroupMonster Members;
  int32_t AutoPlacement = 0;
  int32_t TerrainCount = 0;
  std::vector<uint8_t> TerrainSet;  // one byte per terrain ID 1..TerrainCount
  uint8_t RandomAppearance = 0;
  TLcfBattleEventPage Pages;

  // Whether the troop may appear on a terrain: its byte of the set, 1 for an ID outside it.
  int32_t AppearsOnTerrain(int32_t terrainId) const;
};

class TLcfMonGroup : public TCatalogTable<TLcfMonGroupItem, 65287> {};
