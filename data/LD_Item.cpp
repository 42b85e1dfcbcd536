/*
 * Lays out the chunks of the item record and of TLcfCBADataItem, and answers questions about the
 * sets of actors, classes, statuses and attributes. Each set is a buffer with a separate count,
 * and the two are handed together to shared helpers that look up, resize or trim it. The actor and
 * class lookups pass 1 as their fallback and the status and attribute lookups pass 0, so a set
 * without an entry for an id permits use but names no status or attribute.
 */
#include "data/LD_Item.h"

#include "data/CountedSets.h"
#include "data/DataBaseObj.h"

const TRecordSchema& TLcfCBADataItem::Schema() {
  using R = TLcfCBADataItem;
  // Most fields reset to 0, but CbaValue13 resets to 1 and SkillPose to 3, so a zero in either is
  // a stored choice and not the unset state.
  static const TRecordSchema s{
      chunk::Int<&R::CbaValue2>(2, "CbaValue2", 0, 0),
      chunk::Int<&R::CbaValue3>(3, "CbaValue3", 0, 0),
      chunk::Int<&R::CbaValue4>(4, "CbaValue4", 0, 0),
      chunk::Int<&R::MovementKind>(5, "MovementKind", 0, 0),
      chunk::Int<&R::Afterimage>(6, "Afterimage", 0, 0),
      chunk::Int<&R::ExtraStrikes>(7, "ExtraStrikes", 0, 0),
      chunk::Flag<&R::Ranged>(8, "Ranged", 0, 0),
      chunk::Int<&R::CbaValue9>(9, "CbaValue9", 0, 0),
      chunk::Int<&R::MissileSpeed>(12, "MissileSpeed", 0, 0),
      chunk::Int<&R::CbaValue13>(13, "CbaValue13", 1, 1),
      chunk::Int<&R::SkillPose>(14, "SkillPose", 3, 3),
  };
  return s;
}

const TRecordSchema& TLcfItemItem::Schema() {
  using R = TLcfItemItem;
  constexpr bool omit = chunk::kOmitIfEmpty;
  // Each Buffer entry names the count field that belongs to it, and the count has its own chunk
  // just before: 61 with 62, 63 with 64, 65 with 66 and 72 with 73. A new set needs both entries.
  // ItemValue69 resets to -1, which keeps 0 available as a value distinct from the reset one.
  static const TRecordSchema s{
      chunk::String<&R::Name>(1, "Name", omit),
      chunk::String<&R::Description>(2, "Description", omit),
      chunk::Raw<&R::ItemType>(3, "ItemType", 0),
      chunk::Int<&R::Price>(5, "Price", 0, 0),
      chunk::Int<&R::Uses>(6, "Uses", 1, 1),
      chunk::Int<&R::AttackBonus>(11, "AttackBonus", 0, 0),
      chunk::Int<&R::DefenseBonus>(12, "DefenseBonus", 0, 0),
      chunk::Int<&R::SpiritBonus>(13, "SpiritBonus", 0, 0),
      chunk::Int<&R::AgilityBonus>(14, "AgilityBonus", 0, 0),
      chunk::Raw<&R::TwoHanded>(15, "TwoHanded", 0),
      chunk::Int<&R::WeaponSPCost>(16, "WeaponSPCost", 0, 0),
      chunk::Int<&R::HitRate>(17, "HitRate", 90, 90),
      chunk::Int<&R::CriticalBonus>(18, "CriticalBonus", 0, 0),
      chunk::Int<&R::BattleAnimation>(20, "BattleAnimation", 1, 1),
      chunk::Flag<&R::FirstStrike>(21, "FirstStrike", 0, 0),
      chunk::Flag<&R::DoubleAttack>(22, "DoubleAttack", 0, 0),
      chunk::Flag<&R::AttackAll>(23, "AttackAll", 0, 0),
      chunk::Flag<&R::IgnoreEvasion>(24, "IgnoreEvasion", 0, 0),
      chunk::Flag<&R::PreventCritical>(25, "PreventCritical", 0, 0),
      chunk::Flag<&R::RaiseEvasion>(26, "RaiseEvasion", 0, 0),
      chunk::Flag<&R::HalfSPCost>(27, "HalfSPCost", 0, 0),
      chunk::Flag<&R::NoTerrainDamage>(28, "NoTerrainDamage", 0, 0),
      chunk::Flag<&R::Locked>(29, "Locked", 0, 0),
      chunk::Raw<&R::WholeParty>(31, "WholeParty", 0),
      chunk::Int<&R::RecoverHPPercent>(32, "RecoverHPPercent", 0, 0),
      chunk::Int<&R::RecoverHP>(33, "RecoverHP", 0, 0),
      chunk::Int<&R::RecoverSPPercent>(34, "RecoverSPPercent", 0, 0),
      chunk::Int<&R::RecoverSP>(35, "RecoverSP", 0, 0),
      chunk::Flag<&R::ItemValue37>(37, "ItemValue37", 0, 0),
      chunk::Flag<&R::DeadOnly>(38, "DeadOnly", 0, 0),
      chunk::Int<&R::MaxHPUp>(41, "MaxHPUp", 0, 0),
      chunk::Int<&R::MaxSPUp>(42, "MaxSPUp", 0, 0),
      chunk::Int<&R::AttackUp>(43, "AttackUp", 0, 0),
      chunk::Int<&R::DefenseUp>(44, "DefenseUp", 0, 0),
      chunk::Int<&R::SpiritUp>(45, "SpiritUp", 0, 0),
      chunk::Int<&R::AgilityUp>(46, "AgilityUp", 0, 0),
      chunk::Raw<&R::UseAsSkill>(51, "UseAsSkill", 0),
      chunk::Int<&R::SkillID>(53, "SkillID", 1, 1),
      chunk::Int<&R::SwitchID>(55, "SwitchID", 1, 1),
      chunk::Flag<&R::ItemValue57>(57, "ItemValue57", 1, 1),
      chunk::Flag<&R::ItemValue58>(58, "ItemValue58", 0, 0),
      chunk::Int<&R::ActorSetCount>(61, "ActorSetCount", 0, 0),
      chunk::Buffer<&R::ActorSet, &R::ActorSetCount>(62, "ActorSet"),
      chunk::Int<&R::StatusSetCount>(63, "StatusSetCount", 0, 0),
      chunk::Buffer<&R::StatusSet, &R::StatusSetCount>(64, "StatusSet"),
      chunk::Int<&R::AttribSetCount>(65, "AttribSetCount", 0, 0),
      chunk::Buffer<&R::AttribSet, &R::AttribSetCount>(66, "AttribSet"),
      chunk::Int<&R::StateChance>(67, "StateChance", 0, 0),
      chunk::Int<&R::StateEffectMode>(68, "StateEffectMode", 0, 0),
      chunk::Int<&R::ItemValue69>(69, "ItemValue69", -1, -1),
      chunk::List<&R::Animations>(70, "Animations", 1),
      chunk::Flag<&R::CastsSkill>(71, "CastsSkill", 0, 0),
      chunk::Int<&R::ClassSetCount>(72, "ClassSetCount", 0, 0),
      chunk::Buffer<&R::ClassSet, &R::ClassSetCount>(73, "ClassSet"),
      chunk::Int<&R::ArcFlight>(75, "ArcFlight", 0, 0),
      chunk::Int<&R::MissileMode>(76, "MissileMode", 0, 0),
  };
  return s;
}

// Relies on the equipment types being consecutive from kItemWeapon to kItemAccessory, so that
// subtracting 1 gives consecutive slots; a type of 3 within that range gives slot 2. Other types
// give -1, which a caller must rule out before using the result as an index.
int32_t TLcfItemItem::GetEquipSlot() const {
  return ItemType >= kItemWeapon && ItemType <= kItemAccessory ? ItemType - 1 : -1;
}

// The fallback of 1 lets an actor the set has no entry for use the item, so a set has to hold an
// explicit 0 to refuse one.
int32_t TLcfItemItem::CanActorUse(int32_t actorId) const {
  return SetEntry(ActorSet, ActorSetCount, actorId, 1);
}
int32_t TLcfItemItem::CanClassUse(int32_t classId) const {
  return SetEntry(ClassSet, ClassSetCount, classId, 1);
}
// Here the fallback is 0, the same value that SetStatusCount and TrimSets pass, so growing or
// trimming the set agrees with what a lookup says about a missing entry.
int32_t TLcfEffectSetsItem::HasStatus(int32_t statusId) const {
  return SetEntry(StatusSet, StatusSetCount, statusId, 0);
}
int32_t TLcfEffectSetsItem::HasAttrib(int32_t attribId) const {
  return SetEntry(AttribSet, AttribSetCount, attribId, 0);
}
// Change the count through this method and not by assigning StatusSetCount, so that the buffer and
// its count are updated together.
void TLcfEffectSetsItem::SetStatusCount(int32_t count) {
  ResizeSet(StatusSet, StatusSetCount, count, 0);
}
void TLcfEffectSetsItem::SetAttribCount(int32_t count) {
  ResizeSet(AttribSet, AttribSetCount, count, 0);
}

// The limits are the status and attribute counts the database reports at the time of the call, so
// the database must already hold its final lists. The actor and class sets are not touched here.
void TLcfEffectSetsItem::TrimSets() {
  TrimSet(StatusSet, StatusSetCount, 0, DataBaseStatusCount());
  TrimSet(AttribSet, AttribSetCount, 0, DataBaseAttribCount());
}
