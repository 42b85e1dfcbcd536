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
  int32_t Damage{};
  int32_t EncounterRate{};
  std::string GroundText;
  uint8_t BoatPass{};
  uint8_t ShipPass{};
  uint8_t AirshipPass{};
  uint8_t AirshipLand{};
  uint8_t BushDepth{};
  TLcfSound Sound;
  uint8_t GroundFlag16{};
  int32_t BackgroundKind{};
  std::string BackgroundName;
  uint8_t BackgroundScrollH{};
  uint8_t BackgroundScrollV{};
  int32_t BackgroundSpeedH{};
  int32_t BackgroundSpeedV{};
  uint8_t ForegroundOn{};
  std::string ForegroundName;
  uint8_t ForegroundScrollH{};
  uint8_t ForegroundScrollV{};
  int32_t ForegroundSpeedH{};
  int32_t ForegroundSpeedV{};
  int32_t SpecialBattleFlags{};
  int32_t FirstStrikeRate{};
  int32_t BackAttackRate{};
  int32_t SurroundRate{};
  int32_t PincerRate{};
  int32_t GroundValue45{};
  int32_t BattlerBaseY{};
  int32_t BattlerAngle{};
  int32_t BattlerSpreadX{};
};

class TLcfGround : public TCatalogTable<TLcfGroundItem, 65283> {};
