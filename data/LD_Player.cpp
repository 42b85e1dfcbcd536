#include "data/LD_Player.h"


const TRecordSchema& TLcfPlayerLearningItem::Schema() {
  using R = TLcfPlayerLearningItem;
  static const TRecordSchema s{
      chunk::Int<&R::Level>(1, "Level", 1, 1),
      chunk::Int<&R::SkillID>(2, "SkillID", 1, 1),
  };
  return s;
}

const TRecordSchema& TLcfPlayerItem::Schema() {
  using R = TLcfPlayerItem;
  constexpr bool omit = chunk::kOmitIfEmpty;
  static const TRecordSchema s{
      chunk::String<&R::Name>(1, "Name", omit),
      chunk::String<&R::Title>(2, "Title", omit),
      chunk::String<&R::CharSetName>(3, "CharSetName", omit),
      chunk::Int<&R::CharIndex>(4, "CharIndex", 0, 0),
      chunk::Flag<&R::Translucent>(5, "Translucent", 0, 0),
      chunk::Int<&R::InitialLevel>(7, "InitialLevel", 1, 1),
      chunk::Int<&R::MaxLevel>(8, "MaxLevel", 99, 99),
      chunk::Flag<&R::CriticalOn>(9, "CriticalOn", 1, 1),
      chunk::Int<&R::CriticalChance>(10, "CriticalChance", 30, 30),
      chunk::String<&R::FaceName>(15, "FaceName", omit),
      chunk::Int<&R::FaceIndex>(16, "FaceIndex", 0, 0),
      chunk::Flag<&R::TwoWeapons>(21, "TwoWeapons", 0, 0),
      chunk::Flag<&R::EquipmentLocked>(22, "EquipmentLocked", 0, 0),
      chunk::Flag<&R::AutoBattle>(23, "AutoBattle", 0, 0),
      chunk::Flag<&R::StrongDefense>(24, "StrongDefense", 0, 0),
      chunk::Raw<&R::Parameters>(31, "Parameters", 1),
      chunk::Int<&R::ExpCurve1>(41, "ExpCurve1", 300, 300),
      chunk::Int<&R::ExpCurve2>(42, "ExpCurve2", 300, 300),
      chunk::Int<&R::ExpCurve3>(43, "ExpCurve3", 0, 0),
      chunk::Raw<&R::InitialEquipment>(51, "InitialEquipment", 0),
      chunk::Int<&R::UnarmedAnimation>(56, "UnarmedAnimation", 1, 1),
      chunk::Int<&R::ClassID>(57, "ClassID", 0, 0),
      chunk::Int<&R::ActorValue58>(58, "ActorValue58", 0, 0),
      chunk::Int<&R::BattleX>(59, "BattleX", 220, 220),
      chunk::Int<&R::BattleY>(60, "BattleY", 120, 120),
      chunk::Int<&R::BattleAnimationSetID>(62, "BattleAnimationSetID", 1, 1),
      chunk::List<&R::Learning>(63, "Learning", 0),
      chunk::Int<&R::ActorValue64>(64, "ActorValue64", 0, 0),
      chunk::Flag<&R::ActorValue66>(66, "ActorValue66", 0, 0),
      chunk::String<&R::ActorValue67>(67, "ActorValue67", omit),
      chunk::Int<&R::StatusRankCount>(71, "StatusRankCount", 0, 0),
      chunk::Buffer<&R::StatusRanks, &R::StatusRankCount>(72, "StatusRanks"),
      chunk::Int<&R::AttribRankCount>(73, "AttribRankCount", 0, 0),
      chunk::Buffer<&R::AttribRanks, &R::AttribRankCount>(74, "AttribRanks"),
      chunk::Raw<&R::BattleCommands>(80, "BattleCommands", -1),
  };
  return s;
}

int32_t TLcfPlayerItem::GetInitialEquipment(int32_t slot) const {
  return slot >= 0 && slot < kEquipmentSlots ? InitialEquipment[static_cast<size_t>(slot)] : 0;
}
void TLcfPlayerItem::SetInitialEquipment(int32_t slot, int32_t itemId) {
  if (slot >= 0 && slot < kEquipmentSlots)
    InitialEquipment[static_cast<size_t>(slot)] = static_cast<uint16_t>(itemId);
}
