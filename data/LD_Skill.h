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
  int32_t HitKind = 0;
  uint8_t SkillType = 0;
  int32_t SPCostPercent = 0;
  int32_t SPPercent = 0;
  int32_t SPCost = 0;
  uint8_t Scope = 0;
  int32_t SwitchID = 1;
  int32_t BattleAnimation = 1;
  TLcfSound Sound;
  uint8_t UsableOnField = 1;
  uint8_t UsableInBattle = 0;
  int32_t ReverseStateEffect = 0;
  int32_t PhysicalRate = 0;
  int32_t MagicalRate = 3;
  int32_t Variance = 4;
  int32_t Power = 0;
  int32_t HitRate = 100;
  uint8_t AffectHP = 0;
  uint8_t AffectSP = 0;
  uint8_t AffectAttack = 0;
  uint8_t AffectDefense = 0;
  uint8_t AffectSpirit = 0;
  uint8_t AffectAgility = 0;
  uint8_t Absorb = 0;
  uint8_t IgnoreDefense = 0;
  uint8_t SkillValue39 = 0;
  uint8_t AffectAttribRank = 0;
  int32_t SkillValue49 = -1;

  // False for teleport, escape and switch skills.
  bool IsNormalSkill() const;
};

class TLcfSkill : public TCatalogTable<TLcfSkillItem, 65290> {};
