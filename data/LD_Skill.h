#pragma once
// Skills: what an actor knows and an enemy may use.
#include <string>
#include <vector>

#include "data/Catalog.h"
#include "data/LD_Item.h"
#include "data/LD_System.h"

// Skill types; any other value is a normal skill.
enum : uint8_t {
  kSkillTeleport = 1,
  kSkillEscape = 2,
  kSkillSwitch = 3,
};

class TLcfSkillItem : public TLcfEffectSetsItem {
 public:
  explicit TLcfSkillItem(int32_t id) : TLcfEffectSetsItem(id) { Reset(); }
  KESTREL_RECORD_SCHEMA

  std::string Name;
  std::string Description;
  std::string UseMessage1;
  std::string UseMessage2;
  int32_t HitKind{};
  uint8_t SkillType{};
  int32_t SPCostPercent{};
  int32_t SPPercent{};
  int32_t SPCost{};
  uint8_t Scope{};
  int32_t SwitchID{};
  int32_t BattleAnimation{};
  TLcfSound Sound;
  uint8_t UsableOnField{};
  uint8_t UsableInBattle{};
  int32_t ReverseStateEffect{};
  int32_t PhysicalRate{};
  int32_t MagicalRate{};
  int32_t Variance{};
  int32_t Power{};
  int32_t HitRate{};
  uint8_t AffectHP{};
  uint8_t AffectSP{};
  uint8_t AffectAttack{};
  uint8_t AffectDefense{};
  uint8_t AffectSpirit{};
  uint8_t AffectAgility{};
  uint8_t Absorb{};
  uint8_t IgnoreDefense{};
  uint8_t SkillValue39{};
  uint8_t AffectAttribRank{};
  int32_t SkillValue49{};

  // False for teleport, escape and switch skills.
  bool IsNormalSkill() const;
};

class TLcfSkill : public TCatalogTable<TLcfSkillItem, 65290> {};
