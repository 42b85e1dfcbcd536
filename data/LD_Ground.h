#pragma once
// Terrains: what the tile sets assign to lower tiles, deciding the battle background, the battler
// layout, encounters and the effects of walking on them.
#include <string>

#include "data/Catalog.h"
#include "data/LD_System.h"

class TLcfGroundItem : public TCatalogItem {
 public:
  explicit TLcfGroundItem(int32_t id) : TCatalogItem(id) { Reset(); }
  KESTREL_RECORD_SCHEMA

  std::string Name;
  int32_t Damage = 0;
  int32_t EncounterRate = 100;
  std::string GroundText;
  uint8_t BoatPass = 0;
  uint8_t ShipPass = 0;
  uint8_t AirshipPass = 1;
  uint8_t AirshipLand = 1;
  uint8_t BushDepth = 0;
  TLcfSound Sound;
  uint8_t GroundFlag16 = 0;
  int32_t BackgroundKind = 0;
  std::string BackgroundName;
  uint8_t BackgroundScrollH = 0;
  uint8_t BackgroundScrollV = 0;
  int32_t BackgroundSpeedH = 0;
  int32_t BackgroundSpeedV = 0;
  uint8_t ForegroundOn = 0;
  std::string ForegroundName;
  uint8_t ForegroundScrollH = 0;
  uint8_t ForegroundScrollV = 0;
  int32_t ForegroundSpeedH = 0;
  int32_t ForegroundSpeedV = 0;
  int32_t SpecialBattleFlags = 0;
  int32_t FirstStrikeRate = 15;
  int32_t BackAttackRate = 10;
  int32_t SurroundRate = 10;
  int32_t PincerRate = 5;
  int32_t GroundValue45 = 0;
  int32_t BattlerBaseY = 120;
  int32_t BattlerAngle = 392;
  int32_t BattlerSpreadX = 16000;
};

class TLcfGround : public TCatalogTable<TLcfGroundItem, 65283> {};
