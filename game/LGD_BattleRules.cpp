/*
 * Settles normal attacks and single effects on battlers. ResolveAttack goes through evasion, miss,
 * critical hit and variance in turn, hands the damage to DamageUnit, then lets an actor's weapon
 * inflict or cure states through InflictState and CureState. Each effect passes Chance before it
 * changes anything, and HP brought to 0 by damage, absorption or a state ends in KillUnit. Since
 * every step may draw a random number, adding, dropping or moving a draw shifts the results of
 * those after it.
 */
#include "game/LGD_BattleRules.h"

#include <algorithm>

#include "data/DataBaseObj.h"
#include "game/LGD_Monster.h"
#include "game/LGD_Unit.h"
#include "media/Random.h"

namespace {

// The state's success rate for a resistance grade 0..4 (A..E); 0 for another grade.
int64_t StateRate(const TLcfStatusItem& state, int32_t grade) {
  switch (grade) {
    case 0:
      return state.RateA;
    case 1:
      return state.RateB;
    case 2:
      return state.RateC;
    case 3:
      return state.RateD;
    case 4:
      return state.RateE;
    default:
      return 0;
  }
}

// Null for an actor, so callers use the result both as the test and as the enemy itself.
TLcfgMonsterItem* AsEnemy(TLcfgUnitItem& unit) {
  return unit.IsEnemy() ? static_cast<TLcfgMonsterItem*>(&unit) : nullptr;
}

}  // namespace

// The draw is made even for a chance of 0 or 100, which keeps the sequence of draws the same
// whatever the chance.
bool TBattleRules::Chance(int32_t chance) {
  return RandomInt(100) < chance;
}

// Strong defense counts only while the target defends: 101 becomes 50, and 25 with it.
int64_t TBattleRules::DefendHalving(TLcfgUnitItem& target, int64_t amount) {
  if (target.Action.IsBasic(kBasicDefend)) {
    amount /= 2;
    if (target.HasStrongDefense()) amount /= 2;
  }
  return amount;
}

void TBattleRules::ShowMiss(TLcfgUnitItem& target) {
  Sink.PlayBattleSound(TBattleSound::Evasion);
  target.ShowPopupText(LcfVocabulary ? LcfVocabulary->Miss : std::string());
}

// For an actor nothing is shown or played here.
void TBattleRules::KillUnit(TLcfgUnitItem& target) {
  if (TLcfgMonsterItem* enemy = AsEnemy(target)) {
    Sink.PlayBattleSound(TBattleSound::EnemyDeath);
    enemy->StartDeathFade();
  }
}

bool TBattleRules::ResolveAttack(TLcfgUnitItem& attacker, TLcfgUnitItem& target,
                                 const TLcfItemItem* weapon, bool actorAttack) {
  // This exit comes before the first draw. Both ways to miss leave Charged as it was, because it
  // is cleared only after a hit.
  if (target.HasEvasionState()) {
    ShowMiss(target);
    return false;
  }
  // The miss chance in percent: a hit rate of 90 with a state hit rate of 50 leaves 45 to hit and
  // 55 to miss.
  double miss = 100 - (attacker.GetHitRate() * int64_t{attacker.GetStateHitRate()} / 100);
  if (!attacker.HasIgnoreEvasionWeapon()) {
    // Equal agility leaves the chance alone; a target twice as agile as the attacker raises 10 to
    // 15, one half as agile lowers it to 7.5. A weapon that ignores evasion skips this, the armor
    // and the row.
    miss *= (double(target.GetAgility()) / attacker.GetAgility() - 1) * 0.5 + 1;
    if (target.HasEvasionArmor()) miss += 25;
    if ((actorAttack || target.IsActor()) && BackRowGuard(BattleCondition(), target.Row))
      miss += 25;
  }
  // A target that cannot act cannot dodge, whatever was added above; the draw below still takes
  // place.
  if (!target.CanAct()) miss = 0;
  // Drawn in hundredths of a percent, so that a chance of 12.5 counts as 1250 in 10000.
  if (RandomInt(10000) < miss * 100) {
    ShowMiss(target);
    return false;
  }
  double critical = attacker.GetCriticalChance();
  if (target.HasCriticalGuardArmor() || attacker.IsSameSide(target)) critical = 0;
  bool isCritical = RandomInt(10000) < critical * 100;
  if (isCritical) Sink.FlashScreen(28, 28, 28, 20, 8);
  int64_t d = attacker.CalcAttackDamage(target, BattleCondition());
  // A critical hit and a charge do not multiply together: the critical hit wins, and the charge is
  // used up all the same.
  if (isCritical)
    d *= 3;
  else if (attacker.Charged)
    d *= 2;
  attacker.Charged = false;
  if (d >= 1) {
    // Spreads the damage by about a fifth either way: 100 gives h = 40, so a draw of 0..40 less 20
    // ends in 80..120. The upper bound keeps h + 1 within the range of int32_t.
    int64_t h = std::min<int64_t>(std::max<int64_t>(1, d * 4 / 10), INT32_MAX - 1);
    d = d + RandomInt(static_cast<int32_t>(h + 1)) - h / 2;
  }
  DamageUnit(target, d, 100, 128, 10);
  // Weapon states come after the damage, so a target that has just fallen receives none.
  if (attacker.IsActor() && weapon && target.HP > 0) {
    int32_t states = LcfStatus ? LcfStatus->Count() : 0;
    for (int32_t s = 1; s <= states; ++s) {
      int32_t chance = actorAttack ? (weapon->HasStatus(s) ? weapon->StateChance : 0)
                                   : attacker.GetWeaponStateChance(s);
      if (chance <= 0) continue;
      if (weapon->StateEffectMode == 0) {
        if (!target.HasState(s)) InflictState(target, s, chance);
      } else if (target.HasState(s)) {
        CureState(target, s, weapon->StateChance);
      }
    }
  }
  return true;
}

// True means that the damage was applied, not that the target fell. An enemy blinks and sounds
// even at 0 damage, an actor only above it.
bool TBattleRules::DamageUnit(TLcfgUnitItem& target, int64_t amount, int32_t chance,
                              int32_t popupTimer, int32_t releaseChance) {
  if (!Chance(chance)) return false;
  amount = std::min<int64_t>(DefendHalving(target, amount), 9999);
  if (TLcfgMonsterItem* enemy = AsEnemy(target)) {
    Sink.PlayBattleSound(TBattleSound::EnemyDamage);
    enemy->StartBlink(20);
  } else if (amount > 0) {
    // A hit actor takes the damaged pose and blinks as a hit enemy does.
    Sink.ShowActorDamage(target);
    Sink.PlayBattleSound(TBattleSound::ActorDamage);
    target.StartBlink(20);
  }
  target.DamageHP(amount, true);
  target.PopupTimer = popupTimer;
  // A negative amount has raised HP already; it heals once more, as it always has.
  if (amount < 0) HealUnit(target, -amount, chance);
  // A fallen target leaves before the release draws below.
  if (target.HP == 0) {
    KillUnit(target);
    return true;
  }
  // releaseChance counts in tenths: 10, as normal attacks pass, lets every hit go on to the
  // states' own release draws, and 0 none.
  if (RandomInt(10) < releaseChance) {
    for (int32_t s = 1; s <= static_cast<int32_t>(target.StateCounters.size()); ++s) {
      if (target.GetStateCount(s) <= 0) continue;
      const TLcfStatusItem* state = TLcfgUnitItem::FindState(s);
      if (state && RandomInt(100) < state->ReleaseOnDamage) target.RemoveState(s);
    }
  }
  return true;
}

bool TBattleRules::HealUnit(TLcfgUnitItem& target, int64_t amount, int32_t chance) {
  if (!Chance(chance)) return false;
  amount = std::min<int64_t>(amount, 9999);
  // Healing does not raise a fallen battler.
  if (target.HP == 0 || amount == 0) return false;
  target.RecoverHP(amount);
  return true;
}

bool TBattleRules::LowerParameter(TLcfgUnitItem& target, int32_t kind, int32_t chance,
                                  int64_t amount) {
  if (!Chance(chance)) return false;
  amount = std::min<int64_t>(amount, 999);
  int32_t change = 0;
  // Kind 1 is SP and the parameter kinds go from attack to agility; another kind changes nothing
  // and gives false.
  if (kind == 1)
    change = target.DamageSP(amount);
  else if (kind >= kParamAttack && kind <= kParamAgility)
    change = target.LowerBattleParameter(kind, amount);
  if (change == 0) return false;
  return true;
}

bool TBattleRules::RaiseParameter(TLcfgUnitItem& target, int32_t kind, int32_t chance,
                                  int64_t amount) {
  if (!Chance(chance)) return false;
  amount = std::min<int64_t>(amount, 999);
  if (kind == 1) {
    // Restoring SP counts as success even when the SP were already full, unlike a battle parameter
    // that did not move.
    target.RecoverSP(amount);
  } else if (kind < kParamAttack || kind > kParamAgility ||
             target.RaiseBattleParameter(kind, amount) == 0) {
    return false;
  }
  return true;
}

bool TBattleRules::AbsorbHP(TLcfgUnitItem& user, TLcfgUnitItem& target, int32_t chance,
                            int64_t amount) {
  if (!Chance(chance)) return false;
  // The target's HP bound the amount, so the user gains no more than the target can lose: 500
  // against 120 HP moves 120.
  amount = std::min<int64_t>({DefendHalving(target, amount), 9999, target.HP});
  if (amount == 0) return false;
  target.DamageHP(amount, true);
  if (amount > 0) user.RecoverHP(amount);
  if (target.HP == 0) KillUnit(target);
  return true;
}

bool TBattleRules::AbsorbSP(TLcfgUnitItem& user, TLcfgUnitItem& target, int32_t chance,
                            int64_t amount) {
  if (!Chance(chance)) return false;
  // Defending does not halve lost SP, unlike absorbed HP.
  amount = std::min<int64_t>({amount, 999, target.SP});
  if (amount == 0) return false;
  target.DamageSP(amount);
  user.RecoverSP(amount);
  return true;
}

bool TBattleRules::InflictState(TLcfgUnitItem& target, int32_t stateId, int32_t chance) {
  if (!Chance(chance)) return false;
  const TLcfStatusItem* state = TLcfgUnitItem::FindState(stateId);
  if (!state) return false;
  // A state already held counts as success without the second draw.
  if (target.HasState(stateId)) return true;
  // With chance 50, rate 60 and protection 50, ranked is 30 and the second draw must fall below
  // 15.
  int64_t ranked = int64_t{chance} * StateRate(*state, target.GetStateRank(stateId)) / 100;
  int64_t protection = target.GetArmorStateProtection(stateId);
  if (!(RandomInt(100) < ranked * (100 - protection) / 100)) return false;
  target.AddState(stateId);
  // AddState may leave the target without the state, so success is read back from the target. A
  // state can also bring HP to 0, hence the check that follows.
  if (!target.HasState(stateId)) return false;
  if (target.HP == 0) KillUnit(target);
  return true;
}

bool TBattleRules::CureState(TLcfgUnitItem& target, int32_t stateId, int32_t chance) {
  if (!Chance(chance)) return false;
  if (!target.HasState(stateId)) return false;
  target.RemoveState(stateId);
  return true;
}

bool TBattleRules::LowerAttributeRank(TLcfgUnitItem& target, int32_t attribId, int32_t chance) {
  // The draw comes first, so a failed one leaves the shift untouched.
  if (!Chance(chance) || !target.LowerAttributeShift(attribId)) return false;
  return true;
}

bool TBattleRules::RaiseAttributeRank(TLcfgUnitItem& target, int32_t attribId, int32_t chance) {
  if (!Chance(chance) || !target.RaiseAttributeShift(attribId)) return false;
  return true;
}
