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
  uint8_t StatusType = 0;
  int32_t Color = 6;
  int32_t Priority = 50;
  uint8_t Restriction = 0;
  int32_t RateA = 100;
  int32_t RateB = 80;
  int32_t RateC = 60;
  int32_t RateD = 30;
  int32_t RateE = 0;
  int32_t MinDuration = 0;
  int32_t ReleaseChance = 0;
  int32_t ReleaseOnDamage = 0;
  int32_t ParameterRate = 0;
  uint8_t AffectAttack = 0;
  uint8_t AffectDefense = 0;
  uint8_t AffectSpirit = 0;
  uint8_t AffectAgility = 0;
  int32_t HitRate = 100;
  uint8_t EvadeAttacks = 0;
  uint8_t ReflectSkills = 0;
  uint8_t LockEquipment = 0;
  int32_t BattlerPose = 6;
  uint8_t SealPhysical = 0;
  int32_t SealPhysicalLimit = 0;
  uint8_t SealMagical = 0;
  int32_t SealMagicalLimit = 0;
  int32_t HPEffectMode = 0;
  int32_t SPEffectMode = 0;
  std::string Message51;
  std::string Message52;
  std::string Message53;
  std::string Message54;
  std::string Message55;
  int32_t BattleHPPercent = 0;
  int32_t BattleHP = 0;
  int32_t MapHPSteps = 0;
  int32_t MapHP = 0;
  int32_t BattleSPPercent = 0;
  int32_t BattleSP = 0;
  int32_t MapSPSteps = 0;
  int32_t MapSP = 0;

  // Condition 1 resets to a persisting, restricting condition of colour 5 and priority 100.
  void Reset() override;
  // Condition 1 keeps no texts in messages 53 and 54.
  void AfterLoad() override;
};

class TLcfStatus : public TCatalogTable<TLcfStatusItem, 65291> {};
