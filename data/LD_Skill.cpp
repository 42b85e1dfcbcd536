/*
 * Maps a skill's fields to numbered chunks with their defaults and tells special skill types from
 * normal ones. One schema, built on first use, serves all skills. The class initializes its
 * numbers to 0, so it is the Reset call in the constructor that brings in defaults such as
 * MagicalRate 3, HitRate 100 and SkillValue49 -1.
 */
#include "data/LD_Skill.h"

const TRecordSchema& TLcfSkillItem::Schema() {
  using R = TLcfSkillItem;
  constexpr bool omit = chunk::kOmitIfEmpty;
  // StatusSet, AttribSet, their counts and Animations are inherited through TLcfEffectSetsItem.
  // Each set is bound to its own count, whose chunk comes just before it: 41 before 42, 43 before
  // 44.
  static const TRecordSchema s{
      chunk::String<&R::Name>(1, "Name", omit),
      chunk::String<&R::Description>(2, "Description", omit),
      chunk::String<&R::UseMessage1>(3, "UseMessage1", omit),
      chunk::String<&R::UseMessage2>(4, "UseMessage2", omit),
      chunk::Int<&R::HitKind>(7, "HitKind", 0, 0),
      chunk::Raw<&R::SkillType>(8, "SkillType", 0),
      chunk::Int<&R::SPCostPercent>(9, "SPCostPercent", 0, 0),
      chunk::Int<&R::SPPercent>(10, "SPPercent", 0, 0),
      chunk::Int<&R::SPCost>(11, "SPCost", 0, 0),
      chunk::Raw<&R::Scope>(12, "Scope", 0),
      chunk::Int<&R::SwitchID>(13, "SwitchID", 1, 1),
      chunk::Int<&R::BattleAnimation>(14, "BattleAnimation", 1, 1),
      chunk::Record<&R::Sound>(16, "Sound"),
      chunk::Flag<&R::UsableOnField>(18, "UsableOnField", 1, 1),
      chunk::Flag<&R::UsableInBattle>(19, "UsableInBattle", 0, 0),
      chunk::Int<&R::ReverseStateEffect>(20, "ReverseStateEffect", 0, 0),
      chunk::Int<&R::PhysicalRate>(21, "PhysicalRate", 0, 0),
      chunk::Int<&R::MagicalRate>(22, "MagicalRate", 3, 3),
      chunk::Int<&R::Variance>(23, "Variance", 4, 4),
      chunk::Int<&R::Power>(24, "Power", 0, 0),
      chunk::Int<&R::HitRate>(25, "HitRate", 100, 100),
      chunk::Flag<&R::AffectHP>(31, "AffectHP", 0, 0),
      chunk::Flag<&R::AffectSP>(32, "AffectSP", 0, 0),
      chunk::Flag<&R::AffectAttack>(33, "AffectAttack", 0, 0),
      chunk::Flag<&R::AffectDefense>(34, "AffectDefense", 0, 0),
      chunk::Flag<&R::AffectSpirit>(35, "AffectSpirit", 0, 0),
      chunk::Flag<&R::AffectAgility>(36, "AffectAgility", 0, 0),
      chunk::Flag<&R::Absorb>(37, "Absorb", 0, 0),
      chunk::Flag<&R::IgnoreDefense>(38, "IgnoreDefense", 0, 0),
      chunk::Flag<&R::SkillValue39>(39, "SkillValue39", 0, 0),
      chunk::Int<&R::StatusSetCount>(41, "StatusSetCount", 0, 0),
      chunk::Buffer<&R::StatusSet, &R::StatusSetCount>(42, "StatusSet"),
      chunk::Int<&R::AttribSetCount>(43, "AttribSetCount", 0, 0),
      chunk::Buffer<&R::AttribSet, &R::AttribSetCount>(44, "AttribSet"),
      chunk::Flag<&R::AffectAttribRank>(45, "AffectAttribRank", 0, 0),
      chunk::Int<&R::SkillValue49>(49, "SkillValue49", -1, -1),
      chunk::List<&R::Animations>(50, "Animations", 1),
  };
  return s;
}

// Tests by exclusion, so type 0, the default, and unlisted values such as 4 count as normal. A new
// special type has to be added here or it will be taken for a normal skill.
bool TLcfSkillItem::IsNormalSkill() const {
  return SkillType != kSkillTeleport && SkillType != kSkillEscape && SkillType != kSkillSwitch;
}
