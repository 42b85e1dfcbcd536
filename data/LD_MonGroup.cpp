/*
 * Describes how troops, their members, battle event pages and triggers are stored as chunks, and
 * answers two questions on the loaded data. A troop's schema nests the lists of members and pages,
 * and each page nests its trigger record. TurnTest works on its arguments alone, while
 * AppearsOnTerrain reads the troop's terrain set.
 */
#include "data/LD_MonGroup.h"

#include "data/CountedSets.h"

const TRecordSchema& TLcfMonGroupMonsterItem::Schema() {
  using R = TLcfMonGroupMonsterItem;
  static const TRecordSchema s{
      chunk::Int<&R::MonsterID>(1, "MonsterID", 1, 1),
      chunk::Int<&R::X>(2, "X", 0, 0),
      chunk::Int<&R::Y>(3, "Y", 0, 0),
      chunk::Flag<&R::Hidden>(4, "Hidden", 0, 0),
  };
  return s;
}

const TRecordSchema& TLcfBattleEventTrigger::Schema() {
  using R = TLcfBattleEventTrigger;
  // Flags holds the kBattleTrig bits that say which conditions apply; the other chunks are the
  // operands of those conditions and mean something only when their bit is set.
  static const TRecordSchema s{
      chunk::Raw<&R::Flags>(1, "Flags", 0),
      chunk::Int<&R::SwitchA>(2, "SwitchA", 1, 1),
      chunk::Int<&R::SwitchB>(3, "SwitchB", 1, 1),
      chunk::Int<&R::VariableID>(4, "VariableID", 1, 1),
      chunk::Int<&R::VariableValue>(5, "VariableValue", 0, 0),
      chunk::Int<&R::TurnA>(6, "TurnA", 0, 0),
      chunk::Int<&R::TurnB>(7, "TurnB", 0, 0),
      chunk::Int<&R::FatigueMin>(8, "FatigueMin", 0, 0),
      chunk::Int<&R::FatigueMax>(9, "FatigueMax", 100, 100),
      chunk::Int<&R::EnemyIndex>(10, "EnemyIndex", 0, 0),
      chunk::Int<&R::EnemyValueMin>(11, "EnemyValueMin", 0, 0),
      chunk::Int<&R::EnemyValueMax>(12, "EnemyValueMax", 100, 100),
      chunk::Int<&R::ActorID>(13, "ActorID", 1, 1),
      chunk::Int<&R::ActorValueMin>(14, "ActorValueMin", 0, 0),
      chunk::Int<&R::ActorValueMax>(15, "ActorValueMax", 100, 100),
      chunk::Int<&R::EnemyTurnIndex>(16, "EnemyTurnIndex", 0, 0),
      chunk::Int<&R::EnemyTurnA>(17, "EnemyTurnA", 0, 0),
      chunk::Int<&R::EnemyTurnB>(18, "EnemyTurnB", 0, 0),
      chunk::Int<&R::ActorTurnID>(19, "ActorTurnID", 1, 1),
      chunk::Int<&R::ActorTurnA>(20, "ActorTurnA", 0, 0),
      chunk::Int<&R::ActorTurnB>(21, "ActorTurnB", 0, 0),
      chunk::Int<&R::CommandActorID>(22, "CommandActorID", 1, 1),
      chunk::Int<&R::CommandID>(23, "CommandID", 1, 1),
  };
  return s;
}

// With a = 3 and b = 2 the test holds at 2, 5, 8 and so on. The lower bound matters when b exceeds
// a: for a = 3, b = 5 a counter of 2 has the same remainder but comes too early. Handling a = 0
// first keeps the modulo from dividing by zero, and a negative a gives false.
bool TLcfBattleEventTrigger::TurnTest(int32_t a, int32_t b, int32_t counter) {
  if (a == 0) return counter == b;
  return a > 0 && counter >= b && counter % a == b % a;
}

const TRecordSchema& TLcfBattleEventPageItem::Schema() {
  using R = TLcfBattleEventPageItem;
  static const TRecordSchema s{
      chunk::Record<&R::Trigger>(2, "Trigger"),
      chunk::Derived(chunk::Int<&R::ScriptSize>(11, "ScriptSize", 0, 4)),
      chunk::Buffer<&R::ScriptData, &R::ScriptSize>(12, "ScriptData"),
  };
  return s;
}

const TRecordSchema& TLcfMonGroupItem::Schema() {
  using R = TLcfMonGroupItem;
  // TerrainCount is the length field that the TerrainSet buffer names, so the two must change
  // together.
  static const TRecordSchema s{
      chunk::String<&R::Name>(1, "Name", chunk::kOmitIfEmpty),
      chunk::List<&R::Members>(2, "Members", 0),
      chunk::Int<&R::AutoPlacement>(3, "AutoPlacement", 0, 0),
      chunk::Int<&R::TerrainCount>(4, "TerrainCount", 0, 0),
      chunk::Buffer<&R::TerrainSet, &R::TerrainCount>(5, "TerrainSet"),
      chunk::Flag<&R::RandomAppearance>(6, "RandomAppearance", 0, 0),
      chunk::List<&R::Pages>(11, "Pages", 1),
  };
  return s;
}

// Terrain IDs start at 1. With the set 1, 0, 1 terrain 2 gives 0, while terrain 4 lies past the
// end and gives 1, so a short set does not bar the troop from later terrains.
int32_t TLcfMonGroupItem::AppearsOnTerrain(int32_t terrainId) const {
  return SetEntry(TerrainSet, TerrainCount, terrainId, 1);
}
