/*
 * Works out the rules of a battle turn from the party and the troop: gauge speed, escape chance,
 * state effects, targets, damage and rewards. It keeps no state of its own: results are returned
 * or written into the units, their Action and the party info. CheckActionTarget may rewrite the
 * target index that TargetsOf later reads, so the check belongs before the list is built. Victory
 * has two steps, a draw that only collects and a grant that pays out. LcfgMonster and
 * LcfgPartyInfo must exist before the functions that use them are called.
 */
#include "game/LGD_BattleActions.h"

#include <algorithm>
#include <cmath>

#include "data/DataBaseObj.h"
#include "data/LD_Battle.h"
#include "data/LD_Item.h"
#include "data/LD_Skill.h"
#include "data/LD_Status.h"
#include "game/LGD_Monster.h"
#include "game/LGD_PartyInfo.h"
#include "game/LGD_Player.h"
#include "media/Random.h"

// ---- Gauges and escape ----

int64_t PresentAgilitySum() {
  int64_t sum = 0;
  for (int32_t i = 0; i < PartySize(); ++i)
    if (TLcfgUnitItem* member = PartyMember(i); member && member->Present)
      sum += member->GetAgility();
  for (int32_t i = 0; i < TroopSize(); ++i)
    if (LcfgMonster->ItemAt(i)->Present) sum += LcfgMonster->ItemAt(i)->GetAgility();
  return sum;
}

int32_t TurnGaugeStep(int64_t agilitySum, const TLcfgUnitItem& unit) {
  // The step grows with the unit's part of the sum: with a sum of 400, agility 99 gives share 400
  // and agility 199 gives 200, so twice the step. The added 1 allows agility 0, and the lower
  // bound of 1 keeps the next division valid.
  const int64_t share = std::max<int64_t>(1, agilitySum * 100 / (int64_t{unit.GetAgility()} + 1));
  return static_cast<int32_t>(kTurnGaugeFull / share);
}

int32_t InitialEscapeChance() {
  // Equal averages give 50, a troop half as agile gives 100, and one 1.5 times as agile gives 0.
  // The minimum of 1 keeps the divisor above zero.
  const int32_t party = std::max(1, LcfgPartyInfo->GetAverageAgility());
  return std::clamp(
      150 - static_cast<int32_t>(std::lround(100.0 * LcfgMonster->GetAverageAgility() / party)), 0,
      100);
}

// ---- State turns ----

void ProcessStateTurn(TLcfgUnitItem& battler) {
  for (size_t i = 0; i < battler.StateCounters.size(); ++i) {
    const int32_t id = static_cast<int32_t>(i + 1);
    const int32_t counter = battler.StateCounters[i];
    if (counter <= 0) continue;
    const TLcfStatusItem* state = TLcfgUnitItem::FindState(id);
    if (!state) continue;
    // Release is tried before the effects, so a state that ends here neither hurts nor heals this
    // turn. With MinDuration 3, a counter of 3 stays and a counter of 4 may go.
    if (counter > state->MinDuration && RandomInt(100) < state->ReleaseChance) {
      battler.RemoveState(id);
      continue;
    }
    battler.SetStateCount(id, int64_t{counter} + 1);
    // A flat part plus a percentage of the maximum: 5 and 10 percent of 200 HP make 25. Modes
    // other than 0 and 1 change nothing.
    const int64_t hp = state->BattleHP + int64_t{battler.GetMaxHP()} * state->BattleHPPercent / 100;
    if (hp != 0) {
      if (state->HPEffectMode == 0) battler.DamageHPNonLethal(hp);
      if (state->HPEffectMode == 1) battler.RecoverHP(hp);
    }
    const int64_t sp = state->BattleSP + int64_t{battler.GetMaxSP()} * state->BattleSPPercent / 100;
    if (sp != 0) {
      if (state->SPEffectMode == 0) battler.DamageSP(sp);
      if (state->SPEffectMode == 1) battler.RecoverSP(sp);
    }
  }
}

void ProcessStateTurns(TLcfgUnitItem& acting) {
  for (int32_t i = 0; i < PartySize(); ++i)
    if (TLcfgUnitItem* m = PartyMember(i); m && m != &acting) ProcessStateTurn(*m);
  for (int32_t i = 0; i < TroopSize(); ++i)
    if (TLcfgUnitItem* e = LcfgMonster->ItemAt(i); e->Present && e != &acting) ProcessStateTurn(*e);
  // Both loops skip the acting unit, so its states advance once, after everybody else's.
  ProcessStateTurn(acting);
}

// ---- Targets ----

std::vector<TLcfgUnitItem*> TargetsOf(const TLcfgUnitItem& user, uint8_t targetKind) {
  std::vector<TLcfgUnitItem*> out;
  switch (targetKind) {
    case kTargetActor:
      if (TLcfgUnitItem* m = PartyMember(user.Action.TargetIndex)) out.push_back(m);
      break;
    case kTargetAllActors:
      for (int32_t i = 0; i < PartySize(); ++i)
        if (TLcfgUnitItem* m = PartyMember(i)) out.push_back(m);
      break;
    case kTargetEnemy:
      if (TLcfgUnitItem* e = LcfgMonster->ItemAt(user.Action.TargetIndex)) out.push_back(e);
      break;
    case kTargetAllEnemies:
      for (int32_t i = 0; i < TroopSize(); ++i)
        if (LcfgMonster->ItemAt(i)->Present) out.push_back(LcfgMonster->ItemAt(i));
      break;
    default:
      break;
  }
  return out;
}

bool CheckActionTarget(TLcfgUnitItem& battler) {
  TLcfgUnitActItem& a = battler.Action;
  auto firstLiving = [](bool party) {
    const int32_t n = party ? PartySize() : TroopSize();
    for (int32_t i = 0; i < n; ++i) {
      TLcfgUnitItem* u = party ? PartyMember(i) : LcfgMonster->ItemAt(i);
      if (u && u->IsAlive()) return i;
    }
    return -1;
  };
  if (a.TargetKind == kTargetActor || a.TargetKind == kTargetEnemy) {
    const bool party = a.TargetKind == kTargetActor;
    TLcfgUnitItem* target = party ? PartyMember(a.TargetIndex) : LcfgMonster->ItemAt(a.TargetIndex);
    if (target && target->IsAlive()) return true;
    // The search starts at index 0, not beside the lost target. With nobody alive the action fails
    // and its index stays as it was.
    const int32_t next = firstLiving(party);
    if (next < 0) return false;
    a.TargetIndex = next;
  }
  return true;
}

bool IsTargetOfSkill(const TLcfSkillItem& skill) {
  return skill.SkillType != kSkillTeleport && skill.SkillType != kSkillEscape &&
         skill.SkillType != kSkillSwitch;
}

bool ActionStillPossible(TLcfgUnitItem& battler) {
  const TLcfgUnitActItem& a = battler.Action;
  if (a.Kind == kActSkill && !battler.CanUseSkill(a.SkillID)) return false;
  if (a.Kind == kActItem && !LcfgPartyInfo->HasItem(a.ItemID)) return false;
  if (a.TargetKind == kTargetActor && a.TargetIndex >= PartySize()) return false;
  // An enemy aiming a skill at its own side also needs that skill to have an effect on the chosen
  // ally.
  if (battler.IsEnemy() && a.Kind == kActSkill && a.TargetKind == kTargetEnemy) {
    TLcfgMonsterItem* ally = LcfgMonster->ItemAt(a.TargetIndex);
    const TLcfSkillItem* skill = SkillRecord(a.SkillID);
    if (!ally || !skill || !ally->IsSkillEffective(*skill)) return false;
  }
  return true;
}

// ---- Rows, strikes and self-destruction ----

bool MayChangeRowInBattle(const TLcfgPlayerItem& actor) {
  int32_t front = 0;
  for (int32_t i = 0; i < PartySize(); ++i)
    if (const TLcfgPlayerItem* m = PartyActor(i); m && m->Row == m->Facing) ++front;
  // An actor counted in front may leave only if another remains there; one who is not may always
  // change.
  return actor.Row != actor.Facing || front >= 2;
}

int32_t ComboFactor(const TLcfgPlayerItem& actor, int32_t chosenCommand) {
  if (actor.RepeatCommand <= 0 || chosenCommand != actor.RepeatCommand) return 1;
  const TLcfBattleCMDItem* command =
      LcfBattle ? LcfBattle->Commands.FindItem(actor.RepeatCommand) : nullptr;
  if (command && command->CommandKind >= 3) return 1;
  return std::max(1, actor.RepeatCount);
}

int64_t SelfDestructDamage(const TLcfgUnitItem& enemy, const TLcfgUnitItem& member) {
  // Attack 100 against defense 40 gives d 80 and h 32, so the result lies in 64..96.
  const int64_t d = std::max<int64_t>(0, enemy.GetAttack() - member.GetDefense() / 2);
  const int64_t h = std::max<int64_t>(1, d * 4 / 10);
  return d + RandomInt(static_cast<int32_t>(h + 1)) - h / 2;
}

// ---- Victory ----

TVictoryRewards DrawVictoryRewards() {
  TVictoryRewards rewards;
  for (int32_t i = 0; i < TroopSize(); ++i) {
    TLcfgMonsterItem& enemy = *LcfgMonster->ItemAt(i);
    if (!enemy.Present) continue;
    rewards.Exp += enemy.GetExp();
    rewards.Gold += enemy.GetGold();
    if (enemy.GetDropItem() > 0 && RandomInt(100) <= enemy.GetDropChance())
      rewards.Drops.push_back(enemy.GetDropItem());
  }
  return rewards;
}

void GrantVictoryRewards(const TVictoryRewards& rewards) {
  // Every living member gains the full experience, not a share; gold and drops are added once for
  // the party.
  for (int32_t i = 0; i < PartySize(); ++i)
    if (TLcfgPlayerItem* actor = PartyActor(i); actor && actor->HP > 0)
      actor->GainExp(rewards.Exp, true);
  LcfgPartyInfo->AddGold(rewards.Gold);
  for (int32_t item : rewards.Drops) LcfgPartyInfo->AddItems(item, 1);
}
