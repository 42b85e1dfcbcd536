/*
 * Carries out the effects of items and skills on party members and battle units, and answers
 * whether they may be used now. The functions for the menu and for battle meet in ApplyMedicine
 * and ApplySkillToAlly, where a null battle pointer means the change is made directly on the unit.
 * With a battle, changes go through its rules with a hit chance. The results say whether anything
 * took effect, so each function joins the outcomes of its single changes instead of stopping at
 * the first success.
 */
#include "game/LGD_ItemUse.h"

#include <algorithm>
#include <cmath>

#include "data/DataBaseObj.h"
#include "data/LD_Item.h"
#include "data/LD_Skill.h"
#include "game/LGD_BattleRules.h"
#include "game/LGD_Party.h"
#include "game/LGD_PartyInfo.h"
#include "game/LGD_Player.h"
#include "game/LGD_Unit.h"

namespace {

int64_t Share(int32_t maximum, int32_t percent, int32_t amount) {
  // The product is formed in 64 bits so that a large maximum cannot overflow, and the division
  // drops fractions: a maximum of 305 with 10 percent and an amount of 50 gives 30 + 50 = 80.
  return int64_t{maximum} * percent / 100 + amount;
}

// One change of an item or a skill: through the battle's primitives with a chance, or directly.
// Each says whether it took effect as its way counts it.
struct TChange {
  // Null outside battle; Chance then plays no part and a change fails just when there is nothing
  // to change.
  TBattleRules* Battle;
  int32_t Chance;

  bool Heal(TLcfgUnitItem& target, int64_t amount) const {
    return Battle ? Battle->HealUnit(target, amount, Chance) : target.RecoverHP(amount) > 0;
  }
  bool Raise(TLcfgUnitItem& target, int32_t kind, int64_t amount) const {
    if (Battle) return Battle->RaiseParameter(target, kind, Chance, amount);
    // Off the battle only SP has anything to rise; the battle's modifiers do not exist there.
    return kind == 1 && target.RecoverSP(amount) > 0;
  }
  bool Cure(TLcfgUnitItem& target, int32_t state) const {
    if (Battle) return Battle->CureState(target, state, Chance);
    if (!target.HasState(state)) return false;
    target.RemoveState(state);
    return true;
  }
  bool Inflict(TLcfgUnitItem& target, int32_t state) const {
    if (Battle) return Battle->InflictState(target, state, Chance);
    if (target.HasState(state)) return false;
    target.AddState(state);
    return true;
  }
};

// A target brought back from death stands with this much HP, within its maximum.
void Revive(TLcfgUnitItem& target, int64_t hp) {
  // HP is set outright, not added to. The inner max keeps the upper bound at 1 or more, since
  // clamp needs its bounds in order.
  target.HP = static_cast<int32_t>(std::clamp<int64_t>(hp, 1, std::max(1, target.GetMaxHP())));
}

// Who may take a medicine. In the menu, the member who may use the item (by actor, or by class
// when the database restricts by class). In battle the test is the other way round: with the
// restriction by class off, both the actor and its class must be allowed; with it on, the item
// works on anybody.
bool MayTakeMedicine(const TLcfItemItem& item, const TLcfgPlayerItem& member, bool inBattle) {
  if (!inBattle) return member.MayUse(item);
  if (LcfSystem && LcfSystem->EquipRestrictByClass != 0) return true;
  return item.CanActorUse(member.ID) != 0 && item.CanClassUse(member.GetJobID()) != 0;
}

bool TeachSkill(const TLcfItemItem& item, TLcfgPlayerItem& member) {
  if (!member.MayUse(item) || !member.IsAlive() || member.HasSkill(item.SkillID)) return false;
  member.LearnSkill(item.SkillID);
  return true;
}

bool FeedSeed(const TLcfItemItem& item, TLcfgPlayerItem& member) {
  if (!member.MayUse(item) || !member.IsAlive()) return false;
  // The order of the amounts is the parameter kind that ChangeParameterBonus takes, starting with
  // 0 for maximum HP. It differs from the kinds of TChange::Raise, where 1 is SP and 2 is attack.
  const int32_t amounts[] = {item.MaxHPUp,   item.MaxSPUp,  item.AttackUp,
                             item.DefenseUp, item.SpiritUp, item.AgilityUp};
  for (int32_t kind = 0; kind < 6; ++kind) member.ChangeParameterBonus(kind, amounts[kind]);
  return true;
}

}  // namespace

bool ApplyMedicine(const TLcfItemItem& item, TLcfgPlayerItem& member, TBattleRules* battle) {
  if (!MayTakeMedicine(item, member, battle != nullptr)) return false;
  if (item.DeadOnly && member.HP > 0) return false;
  const TChange change{battle, 100};
  const bool wasDead = member.HP <= 0;
  const int32_t hpBefore = member.HP, spBefore = member.SP;
  const int64_t hp = Share(member.GetMaxHP(), item.RecoverHPPercent, item.RecoverHP);
  if (item.RecoverHPPercent > 0 || item.RecoverHP > 0) change.Heal(member, hp);
  if (item.RecoverSPPercent > 0 || item.RecoverSP > 0)
    change.Raise(member, 1, Share(member.GetMaxSP(), item.RecoverSPPercent, item.RecoverSP));
  bool cured = false;
  for (int32_t state = 1; state <= item.StatusSetCount; ++state)
    if (item.HasStatus(state) && change.Cure(member, state)) cured = true;
  // Once a dead member stands again, its HP is set to the medicine's full amount, at least 1: an
  // hp of 80 gives 80, and an hp of 0 gives 0 + 1 = 1. wasDead has to be read before the cures,
  // which may already have changed HP.
  if (wasDead && member.HP > 0) Revive(member, std::max<int64_t>(0, hp - 1) + 1);
  // Success is measured by what the member gained, so a medicine given to somebody with full HP
  // and SP and no state to cure reports false.
  return member.HP > hpBefore || member.SP > spBefore || cured;
}

bool ApplySkillToAlly(TLcfgUnitItem& user, const TLcfSkillItem& skill, TLcfgUnitItem& target,
                      TBattleRules* battle) {
  const int64_t d = user.CalcSkillDamage(skill.ID, target);
  if (target.HP <= 0 && !skill.HasStatus(kDeathState)) return false;
  const TChange change{battle, battle ? skill.HitRate : 100};
  const bool wasDead = target.HP <= 0;
  bool effect = false;
  // The |= form makes every change run even after an earlier one took effect; a short-circuiting
  // || would skip the rest.
  if (skill.AffectHP) effect |= change.Heal(target, d);
  const uint8_t raises[] = {skill.AffectSP, skill.AffectAttack, skill.AffectDefense,
                            skill.AffectSpirit, skill.AffectAgility};
  for (int32_t kind = 1; kind <= 5; ++kind)
    if (raises[kind - 1]) effect |= change.Raise(target, kind, d);
  if (battle && skill.AffectAttribRank)
    for (int32_t a = 1; a <= skill.AttribSetCount; ++a)
      if (skill.HasAttrib(a)) effect |= battle->RaiseAttributeRank(target, a, skill.HitRate);
  const bool cure = skill.ReverseStateEffect == 0;
  for (int32_t state = 1; state <= skill.StatusSetCount; ++state) {
    if (!skill.HasStatus(state)) continue;
    effect |= cure ? change.Cure(target, state) : change.Inflict(target, state);
  }
  // A skill that affects HP revives with its own amount. Otherwise the amount is read as a
  // percentage of maximum HP: with a maximum of 400 and d at 25 the target stands up with 100.
  if (cure && wasDead && target.HP > 0)
    Revive(target, skill.AffectHP ? d : int64_t{target.GetMaxHP()} * d / 100);
  return effect;
}

bool ApplySkillToEnemy(TLcfgUnitItem& user, const TLcfSkillItem& skill, TLcfgUnitItem& target,
                       TBattleRules& battle) {
  const int64_t d = user.CalcSkillDamage(skill.ID, target);
  int32_t p = skill.HitRate;
  if (skill.HitKind == 3) {
    // Dodged as an attack is: the miss chance with integer hit rates, then the agility ratio.
    double q = 100 - int64_t{p} * user.GetStateHitRate() / 100;
    // With a hit rate of 90 and a state hit rate of 100, q starts at 10. A target twice as agile
    // as the user has ratio 2, so q becomes 10 * 1.5 = 15; evasion armor raises it to 40, and p
    // ends at 60.
    if (!user.HasIgnoreEvasionWeapon()) {
      const double ratio =
          static_cast<double>(target.GetAgility()) / std::max(1, user.GetAgility());
      q = q * ((ratio - 1) * 0.5 + 1);
      if (target.HasEvasionArmor()) q += 25;
    }
    // A target that cannot act does not dodge, whatever its agility or armor: p becomes 100.
    if (!target.CanAct()) q = 0;
    p = 100 - static_cast<int32_t>(std::lround(q));
  }
  if (target.HP <= 0) return false;
  bool effect = false;
  if (skill.AffectHP && skill.Absorb)
    effect |= battle.AbsorbHP(user, target, p, d);
  else if (skill.AffectHP)
    effect |= battle.DamageUnit(target, d, p, 128, skill.PhysicalRate);
  // A target the HP hit has killed takes nothing more.
  if (target.HP > 0) {
    if (skill.AffectSP && skill.Absorb)
      effect |= battle.AbsorbSP(user, target, p, d);
    else if (skill.AffectSP)
      effect |= battle.LowerParameter(target, 1, p, d);
  }
  // Lowering parameters and attribute ranks hangs on the HP or SP hit having taken effect, unless
  // the skill affects neither. The states below do not depend on this and are tried even after a
  // miss.
  if (target.HP > 0 && (effect || (!skill.AffectHP && !skill.AffectSP))) {
    const uint8_t lower[] = {skill.AffectAttack, skill.AffectDefense, skill.AffectSpirit,
                             skill.AffectAgility};
    for (int32_t k = 2; k <= 5; ++k)
      if (lower[k - 2]) effect |= battle.LowerParameter(target, k, p, d);
    if (skill.AffectAttribRank)
      for (int32_t a = 1; a <= skill.AttribSetCount; ++a)
        if (skill.HasAttrib(a)) effect |= battle.LowerAttributeRank(target, a, p);
  }
  if (target.HP > 0) {
    // On enemies the listed states are inflicted, or with the reverse flag cured.
    const bool cure = skill.ReverseStateEffect != 0;
    for (int32_t s = 1; s <= skill.StatusSetCount; ++s)
      if (skill.HasStatus(s))
        effect |= cure ? battle.CureState(target, s, p) : battle.InflictState(target, s, p);
  }
  return effect;
}

TSkillOutcome ApplySkillInBattle(TLcfgUnitItem& user, const TLcfSkillItem& skill,
                                 TLcfgUnitItem& target, TBattleRules& battle) {
  if (!target.Present) return TSkillOutcome::Unreached;
  bool effect;
  if (skill.Scope != kScopeEnemy && skill.Scope != kScopeAllEnemies) {
    // Read before the skill may raise the target.
    const bool reachable = target.HP > 0 || skill.HasStatus(kDeathState);
    effect = ApplySkillToAlly(user, skill, target, &battle);
    // The skill function has already left a fallen target unchanged by its own check; this test
    // makes the outcome Unreached, so that it is not taken for a miss.
    if (!reachable) return TSkillOutcome::Unreached;
  } else {
    const bool standing = target.HP > 0;
    effect = ApplySkillToEnemy(user, skill, target, battle);
    if (!standing) return TSkillOutcome::Unreached;
  }
  return effect ? TSkillOutcome::TookEffect : TSkillOutcome::Missed;
}

bool ItemUsesSkillInBattle(const TLcfItemItem& item) {
  // The range test relies on the equipment kinds being numbered without a gap from kItemWeapon to
  // kItemAccessory.
  return (item.ItemType >= kItemWeapon && item.ItemType <= kItemAccessory) ||
         item.ItemType == kItemSkillItem;
}

bool ApplyItemOnParty(const TLcfItemItem& item, int32_t targetIndex) {
  if (item.ItemType == kItemMedicine && item.WholeParty) {
    // targetIndex is not used here. The medicine goes to each member in turn, and one success is
    // enough for the item to count as used.
    bool any = false;
    for (int32_t i = 0; i < PartySize(); ++i)
      if (TLcfgPlayerItem* member = PartyActor(i); member && ApplyMedicine(item, *member, nullptr))
        any = true;
    return any;
  }
  TLcfgPlayerItem* member = PartyActor(targetIndex);
  if (!member) return false;
  switch (item.ItemType) {
    case kItemMedicine:
      return ApplyMedicine(item, *member, nullptr);
    case kItemSkillBook:
      return TeachSkill(item, *member);
    case kItemSeed:
      return FeedSeed(item, *member);
    default:
      return false;
  }
}

bool ItemCastsSkill(const TLcfItemItem& item) {
  return item.ItemType == kItemSkillItem || item.CastsSkill != 0;
}

TLcfgPlayerItem* ItemSkillUser(const TLcfItemItem& item) {
  TLcfgPlayerItem* best = nullptr;
  for (int32_t i = 0; i < PartySize(); ++i) {
    TLcfgPlayerItem* member = PartyActor(i);
    if (!member || !member->MayUse(item) || !member->CanAct()) continue;
    // The comparison is strict, so on equal levels the earlier member stays: with levels 5, 8 and
    // 8 the second member is the user.
    if (!best || member->GetLevel() > best->GetLevel()) best = member;
  }
  return best;
}

bool ApplySkillOnParty(TLcfgPlayerItem& user, const TLcfSkillItem& skill, int32_t targetIndex) {
  switch (skill.Scope) {
    case kScopeSelf:
      return ApplySkillToAlly(user, skill, user, nullptr);
    case kScopeAlly: {
      TLcfgPlayerItem* target = PartyActor(targetIndex);
      return target && ApplySkillToAlly(user, skill, *target, nullptr);
    }
    case kScopeAllAllies: {
      bool any = false;
      for (int32_t i = 0; i < PartySize(); ++i)
        if (TLcfgPlayerItem* target = PartyActor(i);
            target && ApplySkillToAlly(user, skill, *target, nullptr))
          any = true;
      return any;
    }
    default:
      return false;
  }
}

// ---- Whether a skill or an item may be used now ----

bool CanUseSkillNow(const TLcfgUnitItem& user, int32_t skillId) {
  if (!user.CanUseSkill(skillId)) return false;
  // Outside the menu the record stays null and the travel test is skipped; a skill id without a
  // record passes in the same way.
  const TLcfSkillItem* skill = InMenuScene() ? SkillRecord(skillId) : nullptr;
  return !skill || PartyMayTravelBy(*skill);
}

bool IsItemUsableNow(int32_t itemId) {
  if (!LcfgPartyInfo || !LcfgPartyInfo->IsItemUsable(itemId)) return false;
  if (!InMenuScene()) return true;
  const TLcfItemItem* item = ItemRecord(itemId);
  const TLcfSkillItem* skill = item ? SkillRecord(item->SkillID) : nullptr;
  if (!item || !skill || item->ItemType != kItemSkillItem) return true;
  // An item that casts its skill on allies passed IsItemUsable before its skill's kind counted.
  const bool onAllies = skill->Scope >= kScopeSelf && skill->Scope <= kScopeAllAllies;
  if (item->CastsSkill && onAllies) return true;
  return PartyMayTravelBy(*skill);
}
