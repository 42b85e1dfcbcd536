// The actor's battle formulas: the attack with the current hand's weapon, its attack damage and
// the automatic action choice with its real-valued ratings; the items the actor may use in battle.
#include <algorithm>

#include "data/DataBaseObj.h"
#include "data/LD_Item.h"
#include "data/LD_Skill.h"
#include "game/EffectMath.h"
#include "game/LGD_Monster.h"
#include "game/LGD_PartyInfo.h"
#include "game/LGD_Player.h"
#include "media/Random.h"

namespace {

// The troop index of the first enemy that may be targeted, or -1.
int32_t FirstTargetable() {
  for (int32_t i = 0; i < TroopSize(); ++i)
    if (TroopMember(i) && TroopMember(i)->IsAlive()) return i;
  return -1;
}

// A draw below 100, as a fraction.
double RandomFraction() {
  return RandomInt(100) / 100.0;
}

// What a skill would do to a target, before variance: power and the user's parameters, less the
// target's defense for a skill aimed at enemies, through the skill's attributes.
int64_t SkillEffectValue(const TLcfgUnitItem& user, const TLcfSkillItem& skill,
                         TLcfgUnitItem& target) {
  int64_t e = int64_t{skill.Power} + int64_t{user.GetAttack()} * skill.PhysicalRate / 20 +
              int64_t{user.GetSpirit()} * skill.MagicalRate / 40;
  // Defense counts half as much as attack: at a PhysicalRate of 10, an attack of 60 adds 30 above
  // and a defense of 40 takes off 10.
  if (skill.Scope <= kScopeAllEnemies && !skill.IgnoreDefense)
    e -= int64_t{target.GetDefense()} * skill.PhysicalRate / 40 +
         int64_t{target.GetSpirit()} * skill.MagicalRate / 80;
  return CombineSetAttributes(std::max<int64_t>(e, 0), target, &skill);
}

// The SP penalty of a rating: the share of the user's maximum SP the skill costs.
double CostShare(const TLcfgUnitItem& user, const TLcfSkillItem& skill) {
  int32_t maxSP = user.GetMaxSP();
  if (maxSP <= 0) return 0;
  int64_t cost = skill.SPCostPercent ? int64_t{maxSP} * skill.SPPercent / 100 : skill.SPCost;
  return static_cast<double>(cost) / maxSP;
}

// Rates one skill on one target without randomness, so ChooseAction can call it again for the
// chosen skill and get the same ratings. Ally-side scopes are measured against maximum HP,
// enemy-side ones against the HP the target has left. troopIndex is -1 for party members.
double TargetRating(const TLcfgUnitItem& user, const TLcfSkillItem& skill, TLcfgUnitItem& target,
                    int32_t troopIndex) {
  if (skill.Scope >= kScopeSelf) {
    // A fallen ally counts only for a skill that holds the death state. Power 50 gives 1.05, above
    // the rating below 1 that healing a living ally can reach.
    if (target.HP <= 0) return skill.HasStatus(kDeathState) ? 1 + skill.Power / 1000.0 : 0;
    if (!skill.AffectHP) return 0;
    int32_t maxHP = std::max(1, target.GetMaxHP());
    // Healing beyond the missing HP earns nothing: an effect of 60 on an ally at 150 of 200 HP
    // rates 50 / 200 = 0.25.
    double r = std::min<double>(static_cast<double>(SkillEffectValue(user, skill, target)),
                                maxHP - target.HP) /
               maxHP;
    if (user.GetMaxSP() > 0) r = std::max(0.0, r - CostShare(user, skill) * 0.125);
    return r;
  }
  if (!target.IsAlive() || !skill.AffectHP) return 0;
  double r =
      std::min<double>(static_cast<double>(SkillEffectValue(user, skill, target)), target.HP) /
      target.HP;
  // Exactly 1 means the effect covers all the HP left, and such a finishing blow is lifted to 1.5.
  if (r == 1) r = 1.5;
  if (user.GetMaxSP() > 0) r = std::max(0.0, r - CostShare(user, skill) * 0.25);
  // The test for 0 or more keeps the -1 of party members from matching the -1 of an empty search.
  // The 0.5 is added even to a rating of 0; a finishing blow without SP cost reaches 1.5 * 1.5 +
  // 0.5 = 2.75.
  if (troopIndex >= 0 && troopIndex == FirstTargetable()) r = r * 1.5 + 0.5;
  return r;
}

}  // namespace

// Of the weapons in slots 0 and 1, only the current hand's adds its attack, so the two are not
// summed. Slot 1 counts by itself only when it holds something other than a weapon.
int32_t TLcfgPlayerItem::GetHandAttack() const {
  int64_t sum = int64_t{Source().GetParameter(kParamAttack, Level)} + AttackBonus;
  for (int32_t slot = 2; slot < kSlots; ++slot)
    if (const TLcfItemItem* item = EquippedItem(slot)) sum += item->AttackBonus;
  const TLcfItemItem* second = EquippedItem(1);
  if (second && !second->IsWeapon()) sum += second->AttackBonus;
  if (const TLcfItemItem* weapon = CurrentWeapon()) sum += weapon->AttackBonus;
  int32_t value = Clamp64(sum + GetModifier(kParamAttack), 1, 9999);
  return std::clamp(ScaleByStates(kParamAttack, value), 1, 9999);
}

int32_t TLcfgPlayerItem::CalcAttackDamage(TLcfgUnitItem& target, int32_t condition) {
  // Attack 100 against defense 80 gives 50 - 20 = 30. The front row bonus makes that 37 and the
  // back row guard, for an actor as target, 27, if the attributes change nothing in between. Each
  // step drops the fraction, so the order matters.
  int64_t d = std::max(0, GetHandAttack() / 2 - target.GetDefense() / 4);
  if (FrontRowBonus(condition, Row)) d = d * 125 / 100;
  d = CombineSetAttributes(d, target, CurrentWeapon());
  if (target.IsActor() && BackRowGuard(condition, target.Row)) d = d * 75 / 100;
  return Clamp64(d, INT32_MIN, INT32_MAX);
}

void TLcfgPlayerItem::ChooseAction() {
  Action.Reset();
  if (!CanAct()) return;
  if (IsBerserk()) {
    Action.Kind = kActBasic;
    Action.BasicAction = kBasicAttack;
    Action.TargetKind = kTargetEnemy;
    Action.TargetIndex = RandomInt(TroopSize());
    return;
  }
  if (IsConfused()) {
    Action.Kind = kActBasic;
    Action.BasicAction = kBasicAttack;
    Action.TargetKind = kTargetActor;
    Action.TargetIndex = RandomInt(PartySize());
    return;
  }

  int32_t ownIndex = 0;
  for (int32_t i = 0; i < PartySize(); ++i)
    if (LcfgPartyInfo->GetMemberID(i) == ID) ownIndex = i;

  // Skills first, in learned order, then the attack over the troop: each positive rating draws.
  double bestSkill = 0;
  // One entry for each learned skill, unusable ones included at 0, so that a position here is also
  // the position GetSkill takes.
  std::vector<double> skillRatings;
  for (int32_t s = 0; s < SkillCount(); ++s) {
    const TLcfSkillItem* skill = LcfSkill ? LcfSkill->FindItem(GetSkill(s)) : nullptr;
    double rating = 0;
    if (skill && skill->IsNormalSkill() && CanUseSkill(skill->ID)) {
      // Folds the ratings over one side: 0.4 and 0.7 give 1.1 for a skill that reaches everyone
      // and 0.7 for one that picks a single target.
      auto over = [&](bool troop, bool sum) {
        double total = 0;
        int32_t size = troop ? TroopSize() : PartySize();
        for (int32_t i = 0; i < size; ++i) {
          TLcfgUnitItem* target = troop ? TroopMember(i) : PartyMember(i);
          if (!target) continue;
          double r = TargetRating(*this, *skill, *target, troop ? i : -1);
          total = sum ? total + r : std::max(total, r);
        }
        return total;
      };
      switch (skill->Scope) {
        case kScopeEnemy:
          rating = over(true, false);
          break;
        case kScopeAllEnemies:
          rating = over(true, true);
          break;
        case kScopeSelf:
          rating = TargetRating(*this, *skill, *this, -1);
          break;
        case kScopeAlly:
          rating = over(false, false);
          break;
        default:
          rating = over(false, true);
          break;
      }
      // The draw of 0 to 0.99 goes only to positive ratings, so luck cannot raise a useless or
      // unusable skill above 0.
      if (rating > 0) rating += RandomFraction();
    }
    skillRatings.push_back(rating);
    bestSkill = std::max(bestSkill, rating);
  }

  double bestAttack = 0;
  int32_t attackIndex = 0;
  int32_t first = FirstTargetable();
  for (int32_t i = 0; i < TroopSize(); ++i) {
    TLcfgUnitItem* enemy = TroopMember(i);
    if (!enemy || !enemy->IsAlive()) continue;
    // A hit for half of the enemy's HP rates 0.5; on the first targetable enemy that becomes 1.25,
    // then 1.875 before the draw is added.
    double r = std::min<double>(CalcAttackDamage(*enemy, BattleCondition()), enemy->HP) / enemy->HP;
    if (r == 1) r = 1.5;
    if (i == first) r = r * 1.5 + 0.5;
    if (r > 0) r = RandomFraction() + r * 1.5;
    if (r > bestAttack) {
      bestAttack = r;
      attackIndex = i;
    }
  }

  // A tie goes to the attack, which also covers both being 0. Past this point bestSkill is above
  // 0, so LcfSkill is loaded and the skill found is a usable one.
  if (bestAttack >= bestSkill) {
    Action.Kind = kActBasic;
    Action.BasicAction = kBasicAttack;
    Action.TargetKind = HasAttackAllWeapon() ? kTargetAllEnemies : kTargetEnemy;
    Action.TargetIndex = HasAttackAllWeapon() ? 0 : attackIndex;
    return;
  }
  size_t chosen = static_cast<size_t>(
      std::find(skillRatings.begin(), skillRatings.end(), bestSkill) - skillRatings.begin());
  const TLcfSkillItem& skill = LcfSkill->GetItem(GetSkill(static_cast<int32_t>(chosen)));
  Action.Kind = kActSkill;
  Action.SkillID = skill.ID;
  // Rates the targets again without the draws. Starting at -1 lets a rating of 0 count, and a tie
  // keeps the lower index.
  auto bestTarget = [&](bool troop) {
    int32_t best = 0;
    double bestRating = -1;
    int32_t size = troop ? TroopSize() : PartySize();
    for (int32_t i = 0; i < size; ++i) {
      TLcfgUnitItem* target = troop ? TroopMember(i) : PartyMember(i);
      if (!target) continue;
      double r = TargetRating(*this, skill, *target, troop ? i : -1);
      if (r > bestRating) {
        bestRating = r;
        best = i;
      }
    }
    return best;
  };
  switch (skill.Scope) {
    case kScopeEnemy:
      Action.TargetKind = kTargetEnemy;
      Action.TargetIndex = bestTarget(true);
      break;
    case kScopeAllEnemies:
      Action.TargetKind = kTargetAllEnemies;
      break;
    case kScopeSelf:
      Action.TargetKind = kTargetActor;
      Action.TargetIndex = ownIndex;
      break;
    case kScopeAlly:
      Action.TargetKind = kTargetActor;
      Action.TargetIndex = bestTarget(false);
      break;
    default:
      Action.TargetKind = kTargetAllActors;
      break;
  }
}

void TLcfgPlayerItem::BuildBattleItemList() {
  BattleItems.clear();
  BattleItemCounts.clear();
  for (int32_t i = 0; LcfgPartyInfo && i < LcfgPartyInfo->ItemEntryCount(); ++i) {
    BattleItems.push_back(static_cast<uint16_t>(LcfgPartyInfo->GetItemIdAt(i)));
    BattleItemCounts.push_back(
        static_cast<uint8_t>(std::min(99, LcfgPartyInfo->GetItemCountAt(i))));
  }
  for (int32_t slot = 0; slot < kSlots; ++slot) {
    const TLcfItemItem* item = EquippedItem(slot);
    if (!item || !item->CastsSkill) continue;
    uint16_t id = Equipment[static_cast<size_t>(slot)];
    // The search needs BattleItems in ascending ID order, so the party's entries must come sorted;
    // inserting at the found place keeps that order for the next slot.
    auto it = std::lower_bound(BattleItems.begin(), BattleItems.end(), id);
    size_t at = static_cast<size_t>(it - BattleItems.begin());
    if (it != BattleItems.end() && *it == id) {
      BattleItemCounts[at] = static_cast<uint8_t>(std::min(99, BattleItemCounts[at] + 1));
    } else {
      BattleItems.insert(it, id);
      BattleItemCounts.insert(BattleItemCounts.begin() + static_cast<std::ptrdiff_t>(at), 1);
    }
  }
}

bool TLcfgPlayerItem::CanUseItem(int32_t itemId) const {
  const TLcfItemItem* item = ItemRecord(itemId);
  if (!item) return false;
  // Medicine skips the actor's own permission and is left to the party's check alone.
  if (item->ItemType != kItemMedicine && !MayUse(*item)) return false;
  return LcfgPartyInfo && LcfgPartyInfo->IsItemUsable(itemId);
}
