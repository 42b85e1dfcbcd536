/*
 * Describes how monsters and their battle actions are stored as chunks, and manages each monster's
 * two rank sets. A set is a byte buffer with a separate count, indexed by status or attribute ID.
 * Reading, resizing and trimming go through shared helpers that receive the set's default rank, 1
 * for statuses and 2 for attributes.
 */
#include "data/LD_Monster.h"

#include "data/CountedSets.h"
#include "data/DataBaseObj.h"

const TRecordSchema& TLcfMonsterActItem::Schema() {
  using R = TLcfMonsterActItem;
  static const TRecordSchema s{
      chunk::Raw<&R::ActionKind>(1, "ActionKind", 0),
      chunk::Raw<&R::BasicAction>(2, "BasicAction", 0),
      chunk::Int<&R::SkillID>(3, "SkillID", 1, 1),
      chunk::Int<&R::TransformID>(4, "TransformID", 1, 1),
      chunk::Raw<&R::ConditionKind>(5, "ConditionKind", 0),
      chunk::Int<&R::ConditionLow>(6, "ConditionLow", 0, 0),
      chunk::Int<&R::ConditionHigh>(7, "ConditionHigh", 0, 0),
      chunk::Int<&R::ConditionSwitchID>(8, "ConditionSwitchID", 1, 1),
      chunk::Flag<&R::SwitchOn>(9, "SwitchOn", 0, 0),
      chunk::Int<&R::SwitchOnID>(10, "SwitchOnID", 1, 1),
      chunk::Flag<&R::SwitchOff>(11, "SwitchOff", 0, 0),
      chunk::Int<&R::SwitchOffID>(12, "SwitchOffID", 1, 1),
      chunk::Int<&R::Rating>(13, "Rating", 50, 50),
  };
  return s;
}

const TRecordSchema& TLcfMonsterItem::Schema() {
  using R = TLcfMonsterItem;
  constexpr bool omit = chunk::kOmitIfEmpty;
  // StatusRankCount and AttribRankCount are the length fields of the buffers in the chunks after
  // them; changing a count without its buffer breaks the pair, which is why the setters below take
  // both.
  static const TRecordSchema s{
      chunk::String<&R::Name>(1, "Name", omit),
      chunk::String<&R::GraphicName>(2, "GraphicName", omit),
      chunk::Int<&R::Hue>(3, "Hue", 0, 0),
      chunk::Int<&R::MaxHP>(4, "MaxHP", 10, 10),
      chunk::Int<&R::MaxSP>(5, "MaxSP", 10, 10),
      chunk::Int<&R::Attack>(6, "Attack", 10, 10),
      chunk::Int<&R::Defense>(7, "Defense", 10, 10),
      chunk::Int<&R::Spirit>(8, "Spirit", 10, 10),
      chunk::Int<&R::Agility>(9, "Agility", 10, 10),
      chunk::Flag<&R::Transparent>(10, "Transparent", 0, 0),
      chunk::Int<&R::Exp>(11, "Exp", 0, 0),
      chunk::Int<&R::Gold>(12, "Gold", 0, 0),
      chunk::Int<&R::DropItemID>(13, "DropItemID", 0, 0),
      chunk::Int<&R::DropChance>(14, "DropChance", 100, 100),
      chunk::Flag<&R::CriticalHits>(21, "CriticalHits", 0, 0),
      chunk::Int<&R::CriticalChance>(22, "CriticalChance", 30, 30),
      chunk::Flag<&R::Misses>(26, "Misses", 0, 0),
      chunk::Flag<&R::Flying>(28, "Flying", 0, 0),
      chunk::Int<&R::StatusRankCount>(31, "StatusRankCount", 0, 0),
      chunk::Buffer<&R::StatusRanks, &R::StatusRankCount>(32, "StatusRanks"),
      chunk::Int<&R::AttribRankCount>(33, "AttribRankCount", 0, 0),
      chunk::Buffer<&R::AttribRanks, &R::AttribRankCount>(34, "AttribRanks"),
      chunk::List<&R::Actions>(42, "Actions", 1),
  };
  return s;
}

// A status ID outside the stored set has rank 1, so a monster with an empty set still gives a rank
// for each status.
int32_t TLcfMonsterItem::GetStatusRank(int32_t statusId) const {
  return SetEntry(StatusRanks, StatusRankCount, statusId, 1);
}
// The default differs from the status one: an attribute ID outside the set has rank 2.
int32_t TLcfMonsterItem::GetAttribRank(int32_t attribId) const {
  return SetEntry(AttribRanks, AttribRankCount, attribId, 2);
}
// The default passed here must stay the one GetStatusRank uses, so that an ID reads the same
// whether it lies outside the set or in a newly added entry.
void TLcfMonsterItem::SetStatusRankCount(int32_t count) {
  ResizeSet(StatusRanks, StatusRankCount, count, 1);
}
void TLcfMonsterItem::SetAttribRankCount(int32_t count) {
  ResizeSet(AttribRanks, AttribRankCount, count, 2);
}
// The limits are the database's status and attribute counts at the moment of the call, so the
// database must already hold its final lists. The defaults 1 and 2 must match those of the
// getters.
void TLcfMonsterItem::TrimSets() {
  TrimSet(StatusRanks, StatusRankCount, 1, DataBaseStatusCount());
  TrimSet(AttribRanks, AttribRankCount, 2, DataBaseAttribCount());
}
