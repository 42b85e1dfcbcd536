/*
 * Lays out a condition's stored fields and adjusts condition 1 where it differs from the rest. The
 * schema is one static object for all IDs, so it can hold only common defaults; Reset and
 * AfterLoad then test ID and make the exceptions. ID must therefore be set before either runs,
 * which is why the constructor hands it to the base class before calling Reset.
 */
#include "data/LD_Status.h"

const TRecordSchema& TLcfStatusItem::Schema() {
  using R = TLcfStatusItem;
  constexpr bool omit = chunk::kOmitIfEmpty;
  static const TRecordSchema s{
      chunk::String<&R::Name>(1, "Name", omit),
      chunk::Raw<&R::StatusType>(2, "StatusType", 0),
      chunk::Int<&R::Color>(3, "Color", 6, 6),
      chunk::Int<&R::Priority>(4, "Priority", 50, 50),
      chunk::Raw<&R::Restriction>(5, "Restriction", 0),
      chunk::Int<&R::RateA>(11, "RateA", 100, 100),
      chunk::Int<&R::RateB>(12, "RateB", 80, 80),
      chunk::Int<&R::RateC>(13, "RateC", 60, 60),
      chunk::Int<&R::RateD>(14, "RateD", 30, 30),
      chunk::Int<&R::RateE>(15, "RateE", 0, 0),
      chunk::Int<&R::MinDuration>(21, "MinDuration", 0, 0),
      chunk::Int<&R::ReleaseChance>(22, "ReleaseChance", 0, 0),
      chunk::Int<&R::ReleaseOnDamage>(23, "ReleaseOnDamage", 0, 0),
      chunk::Int<&R::ParameterRate>(30, "ParameterRate", 0, 0),
      chunk::Flag<&R::AffectAttack>(31, "AffectAttack", 0, 0),
      chunk::Flag<&R::AffectDefense>(32, "AffectDefense", 0, 0),
      chunk::Flag<&R::AffectSpirit>(33, "AffectSpirit", 0, 0),
      chunk::Flag<&R::AffectAgility>(34, "AffectAgility", 0, 0),
      chunk::Int<&R::HitRate>(35, "HitRate", 100, 100),
      chunk::Flag<&R::EvadeAttacks>(36, "EvadeAttacks", 0, 0),
      chunk::Flag<&R::ReflectSkills>(37, "ReflectSkills", 0, 0),
      chunk::Flag<&R::LockEquipment>(38, "LockEquipment", 0, 0),
      chunk::Int<&R::BattlerPose>(39, "BattlerPose", 6, 6),
      chunk::Flag<&R::SealPhysical>(41, "SealPhysical", 0, 0),
      chunk::Int<&R::SealPhysicalLimit>(42, "SealPhysicalLimit", 0, 0),
      chunk::Flag<&R::SealMagical>(43, "SealMagical", 0, 0),
      chunk::Int<&R::SealMagicalLimit>(44, "SealMagicalLimit", 0, 0),
      chunk::Int<&R::HPEffectMode>(45, "HPEffectMode", 0, 0),
      chunk::Int<&R::SPEffectMode>(46, "SPEffectMode", 0, 0),
      chunk::String<&R::Message51>(51, "Message51", omit),
      chunk::String<&R::Message52>(52, "Message52", omit),
      chunk::String<&R::Message53>(53, "Message53", omit),
      chunk::String<&R::Message54>(54, "Message54", omit),
      chunk::String<&R::Message55>(55, "Message55", omit),
      chunk::Int<&R::BattleHPPercent>(61, "BattleHPPercent", 0, 0),
      chunk::Int<&R::BattleHP>(62, "BattleHP", 0, 0),
      chunk::Int<&R::MapHPSteps>(63, "MapHPSteps", 0, 0),
      chunk::Int<&R::MapHP>(64, "MapHP", 0, 0),
      chunk::Int<&R::BattleSPPercent>(65, "BattleSPPercent", 0, 0),
      chunk::Int<&R::BattleSP>(66, "BattleSP", 0, 0),
      chunk::Int<&R::MapSPSteps>(67, "MapSPSteps", 0, 0),
      chunk::Int<&R::MapSP>(68, "MapSP", 0, 0),
  };
  return s;
}

void TLcfStatusItem::Reset() {
  // The common defaults must come first, or they would overwrite the special ones. For condition
  // 1, Color then goes from 6 to 5, Priority from 50 to 100, and StatusType and Restriction from 0
  // to 1; condition 2 keeps the common values.
  ResetFields();
  if (ID == 1) {
    StatusType = 1;
    Color = 5;
    Priority = 100;
    Restriction = 1;
  }
}

// Drops the two texts whatever the file held for them, so that later readers of the record and a
// later save find them empty. For other IDs the loaded texts stay.
void TLcfStatusItem::AfterLoad() {
  if (ID == 1) {
    Message53.clear();
    Message54.clear();
  }
}
