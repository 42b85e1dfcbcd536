#pragma once
// Enemies: the foes that troops place in battle, with their parameters, resistance grades and
// the actions they choose from.
#include <string>
#include <vector>

#include "data/Catalog.h"

class TLcfMonsterActItem : public TCatalogItem {
 public:
  explicit TLcfMonsterActItem(int32_t id) : TCatalogItem(id) { Reset(); }
  KESTREL_RECORD_SCHEMA

  uint8_t ActionKind{};  // 0 basic action, 1 skill, 2 transformation
  uint8_t BasicAction{};
  int32_t SkillID{};
  int32_t TransformID{};
  uint8_t ConditionKind{};
  int32_t ConditionLow{};
  int32_t ConditionHigh{};
  int32_t ConditionSwitchID{};
  uint8_t SwitchOn{};
  int32_t SwitchOnID{};
  uint8_t SwitchOff{};
  int32_t SwitchOffID{};
  int32_t Rating{};
};

class TLcfMonsterAct : public TKeepsStoredForm<TCatalogOf<TLcfMonsterActItem>> {};

class TLcfMonsterItem : public TCatalogItem {
 public:
  explicit TLcfMonsterItem(int32_t id) : TCatalogItem(id) { Reset(); }
  KESTREL_RECORD_SCHEMA

  std::string Name;
  std::string GraphicName;
  int32_t Hue = 0;
  int32_t MaxHP = 10;
  int32_t MaxSP = 10;
  int32_t Attack = 10;
  int32_t Defense = 10;
  int32_t Spirit = 10;
  int32_t Agility = 10;
  uint8_t Transparent = 0;
  int32_t Exp = 0;
  int32_t Gold = 0;
  int32_t DropItemID = 0;
  int32_t DropChance = 100;
  uint8_t CriticalHits = 0;
  int32_t CriticalChance = 30;
  uint8_t Misses = 0;
  uint8_t Flying = 0;
  int32_t StatusRankCount = 0;
  std::vector<uint8_t> StatusRanks;
  int32_t AttribRankCount = 0;
  std::vector<uint8_t> AttribRanks;
  TLcfMonsterAct Actions;

  // The resistance grade for a condition (1, grade B, outside the stored set) or an attribute
  // (2, grade C, outside).
  int32_t GetStatusRank(int32_t statusId) const;
  int32_t GetAttribRank(int32_t attribId) const;
  // Resize the grade sets; new condition grades are 1, new attribute grades 2.
  void SetStatusRankCount(int32_t count);
  void SetAttribRankCount(int32_t count);
  // The condition grades are cut after their last grade other than 1, the attribute grades after
  // their last grade other than 2, each to the number of records of its database table.
  void TrimSets() override;
};

class TLcfMonster : public TCatalogTable<TLcfMonsterItem, 65288> {};
