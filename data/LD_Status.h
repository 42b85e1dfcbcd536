#pragma once
// Conditions: the states a battler can be in. Condition 1 is the one of incapacity: its reset
// values differ, and two of its messages are never kept.
#include <string>

#include "data/Catalog.h"

class TLcfStatusItem : public TCatalogItem {
 public:
  explicit TLcfStatusItem(int32_t id) : TCatalogItem(id) { Reset(); }
  KESTREL_RECORD_SCHEMA

  std::string Name;
  uint8_t StatusType{};
  int32_t Color{};
  int32_t Priority{};
  uint8_t Restriction{};
  int32_t RateA{};
  int32_t RateB{};
  int32_t RateC{};
  int32_t RateD{};
  int32_t RateE{};
  int32_t MinDuration{};
  int32_t ReleaseChance{};
  int32_t ReleaseOnDamage{};
  int32_t ParameterRate{};
  uint8_t AffectAttack{};
  uint8_t AffectDefense{};
  uint8_t AffectSpirit{};
  uint8_t AffectAgility{};
  int32_t HitRate{};
  uint8_t EvadeAttacks{};
  uint8_t ReflectSkills{};
  uint8_t LockEquipment{};
  int32_t BattlerPose{};
  uint8_t SealPhysical{};
  int32_t SealPhysicalLimit{};
  uint8_t SealMagical{};
  int32_t SealMagicalLimit{};
  int32_t HPEffectMode{};
  int32_t SPEffectMode{};
  std::string Message51;
  std::string Message52;
  std::string Message53;
  std::string Message54;
  std::string Message55;
  int32_t BattleHPPercent{};
  int32_t BattleHP{};
  int32_t MapHPSteps{};
  int32_t MapHP{};
  int32_t BattleSPPercent{};
  int32_t BattleSP{};
  int32_t MapSPSteps{};
  int32_t MapSP{};

  // Condition 1 resets to a persisting, restricting condition of colour 5 and priority 100.
  void Reset() override;
  // Condition 1 keeps no texts in messages 53 and 54.
  void AfterLoad() override;
};

class TLcfStatus : public TCatalogTable<TLcfStatusItem, 65291> {};
