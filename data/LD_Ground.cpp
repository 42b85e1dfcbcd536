/*
 * Lays out the terrain record's chunks in one table, from walking effects and vehicle passage to
 * the battle background and battler layout. Each Int and Flag entry gives its save default and its
 * reset value as the same number, so a newly reset terrain matches its save defaults in those
 * fields.
 */
#include "data/LD_Ground.h"

const TRecordSchema& TLcfGroundItem::Schema() {
  using R = TLcfGroundItem;
  constexpr bool omit = chunk::kOmitIfEmpty;
  // Built on the first call and shared by every terrain afterwards. The ids identify chunks and
  // are not positions: 8 and 10, for example, are skipped, so a new field needs an unused id and
  // the existing ones must keep theirs. The zero initialisers in the class are not the working
  // defaults; a reset terrain has an EncounterRate of 100 and a BattlerBaseY of 120, for instance.
  static const TRecordSchema s{
      chunk::String<&R::Name>(1, "Name", omit),
      chunk::Int<&R::Damage>(2, "Damage", 0, 0),
      chunk::Int<&R::EncounterRate>(3, "EncounterRate", 100, 100),
      chunk::String<&R::GroundText>(4, "GroundText", omit),
      chunk::Flag<&R::BoatPass>(5, "BoatPass", 0, 0),
      chunk::Flag<&R::ShipPass>(6, "ShipPass", 0, 0),
      chunk::Flag<&R::AirshipPass>(7, "AirshipPass", 1, 1),
      chunk::Flag<&R::AirshipLand>(9, "AirshipLand", 1, 1),
      chunk::Raw<&R::BushDepth>(11, "BushDepth", 0),
      chunk::Record<&R::Sound>(15, "Sound"),
      chunk::Flag<&R::GroundFlag16>(16, "GroundFlag16", 0, 0),
      chunk::Int<&R::BackgroundKind>(17, "BackgroundKind", 0, 0),
      chunk::String<&R::BackgroundName>(21, "BackgroundName", omit),
      chunk::Flag<&R::BackgroundScrollH>(22, "BackgroundScrollH", 0, 0),
      chunk::Flag<&R::BackgroundScrollV>(23, "BackgroundScrollV", 0, 0),
      chunk::Int<&R::BackgroundSpeedH>(24, "BackgroundSpeedH", 0, 0),
      chunk::Int<&R::BackgroundSpeedV>(25, "BackgroundSpeedV", 0, 0),
      chunk::Flag<&R::ForegroundOn>(30, "ForegroundOn", 0, 0),
      chunk::String<&R::ForegroundName>(31, "ForegroundName", omit),
      chunk::Flag<&R::ForegroundScrollH>(32, "ForegroundScrollH", 0, 0),
      chunk::Flag<&R::ForegroundScrollV>(33, "ForegroundScrollV", 0, 0),
      chunk::Int<&R::ForegroundSpeedH>(34, "ForegroundSpeedH", 0, 0),
      chunk::Int<&R::ForegroundSpeedV>(35, "ForegroundSpeedV", 0, 0),
      chunk::Int<&R::SpecialBattleFlags>(40, "SpecialBattleFlags", 0, 0),
      chunk::Int<&R::FirstStrikeRate>(41, "FirstStrikeRate", 15, 15),
      chunk::Int<&R::BackAttackRate>(42, "BackAttackRate", 10, 10),
      chunk::Int<&R::SurroundRate>(43, "SurroundRate", 10, 10),
      chunk::Int<&R::PincerRate>(44, "PincerRate", 5, 5),
      chunk::Int<&R::GroundValue45>(45, "GroundValue45", 0, 0),
      chunk::Int<&R::BattlerBaseY>(46, "BattlerBaseY", 120, 120),
      chunk::Int<&R::BattlerAngle>(47, "BattlerAngle", 392, 392),
      chunk::Int<&R::BattlerSpreadX>(48, "BattlerSpreadX", 16000, 16000),
  };
  return s;
}
