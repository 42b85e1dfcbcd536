#include "scenes/LS_MenuUse.h"

#include <algorithm>

#include "data/DataBaseObj.h"
#include "data/LD_Animation.h"
#include "data/LD_Item.h"
#include "data/LD_Skill.h"
#include "data/LD_System.h"
#include "game/LGD_PartyInfo.h"
#include "game/LGD_Player.h"
#include "game/LGD_System.h"
#include "game/LGD_Unit.h"
#include "scenes/MenuWindows.h"

namespace {

int32_t PartySize() {
  return LcfgPartyInfo ? LcfgPartyInfo->MemberCount() : 0;
}

int64_t Share(int32_t maximum, int32_t percent, int32_t amount) {
  return int64_t{maximum} * percent / 100 + amount;
}

bool TeachSkill(const TLcfItemItem& item, TLcfgPlayerItem& member) {
  if (!MenuMayUse(member, item) || !member.IsAlive() || member.HasSkill(item.SkillID)) return false;
  member.LearnSkill(item.SkillID);
  return true;
}

bool FeedSeed(const TLcfItemItem& item, TLcfgPlayerItem& member) {
  if (!MenuMayUse(member, item) || !member.IsAlive()) return false;
  const int32_t amounts[] = {item.MaxHPUp,   item.MaxSPUp,  item.AttackUp,
                             item.DefenseUp, item.SpiritUp, item.AgilityUp};
  for (int32_t kind = 0; kind < 6; ++kind) member.ChangeParameterBonus(kind, amounts[kind]);
  return true;
}

bool SkillOnTarget(TLcfgPlayerItem& user, const TLcfSkillItem& skill, TLcfgPlayerItem& target) {
  const int32_t value = user.CalcSkillDamage(skill.ID, target);
  const bool wasDead = target.HP == 0;
  bool changed = false;
  if (skill.AffectHP && target.RecoverHP(value) > 0) changed = true;
  if (skill.AffectSP && target.RecoverSP(value) > 0) changed = true;
  for (int32_t state = 1; state <= skill.StatusSetCount; ++state) {
    if (!skill.HasStatus(state)) continue;
    const bool held = target.HasState(state);
    if (skill.ReverseStateEffect == 0) {
      if (!held) continue;
      target.RemoveState(state);
      changed = true;
      if (wasDead && target.HP > 0) {
        const int64_t rest =
            skill.AffectHP ? int64_t{value} - 1 : int64_t{value} * target.GetMaxHP() / 100 - 1;
        target.RecoverHP(rest);
      }
    } else if (!held) {
      target.AddState(state);
      changed = true;
    }
  }
  return changed;
}

}  // namespace

bool MenuMayUse(const TLcfgPlayerItem& member, const TLcfItemItem& item) {
  const bool byClass = LcfSystem && LcfSystem->EquipRestrictByClass != 0;
  return byClass ? item.CanClassUse(member.GetJobID()) != 0 : item.CanActorUse(member.ID) != 0;
}

bool ApplyMedicine(const TLcfItemItem& item, TLcfgPlayerItem& member) {
  if (!MenuMayUse(member, item)) return false;
  if (item.DeadOnly && member.HP > 0) return false;
  const bool wasDead = member.HP == 0;
  const int64_t hpAmount = Share(member.GetMaxHP(), item.RecoverHPPercent, item.RecoverHP);
  bool changed = member.RecoverHP(hpAmount) > 0;
  if (member.RecoverSP(Share(member.GetMaxSP(), item.RecoverSPPercent, item.RecoverSP)) > 0)
    changed = true;
  for (int32_t state = 1; state <= item.StatusSetCount; ++state)
    if (item.HasStatus(state) && member.HasState(state)) {
      member.RemoveState(state);
      changed = true;
    }
  if (wasDead && member.HP > 0) member.RecoverHP(std::max<int64_t>(0, hpAmount - 1));
  return changed;
}

bool ApplyItem(const TLcfItemItem& item, int32_t targetIndex) {
  if (item.ItemType == kItemMedicine && item.WholeParty) {
    bool any = false;
    for (int32_t i = 0; i < PartySize(); ++i)
      if (TLcfgPlayerItem* member = MenuMember(i); member && ApplyMedicine(item, *member))
        any = true;
    return any;
  }
  TLcfgPlayerItem* member = MenuMember(targetIndex);
  if (!member) return false;
  switch (item.ItemType) {
    case kItemMedicine:
      return ApplyMedicine(item, *member);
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
    TLcfgPlayerItem* member = MenuMember(i);
    if (!member || !MenuMayUse(*member, item) || !member->CanAct()) continue;
    if (!best || member->GetLevel() > best->GetLevel()) best = member;
  }
  return best;
}

bool ApplySkill(TLcfgPlayerItem& user, const TLcfSkillItem& skill, int32_t targetIndex) {
  switch (skill.Scope) {
    case kScopeSelf:
      return SkillOnTarget(user, skill, user);
    case kScopeAlly: {
      TLcfgPlayerItem* target = MenuMember(targetIndex);
      return target && SkillOnTarget(user, skill, *target);
    }
    case kScopeAllAllies: {
      bool any = false;
      for (int32_t i = 0; i < PartySize(); ++i)
        if (TLcfgPlayerItem* target = MenuMember(i); target && SkillOnTarget(user, skill, *target))
          any = true;
      return any;
    }
    default:
      return false;
  }
}

void PlaySkillAnimationSound(const TLcfSkillItem& skill) {
  const TLcfAnimationItem* animation =
      LcfAnimation ? LcfAnimation->FindItem(skill.BattleAnimation) : nullptr;
  if (!animation || !LcfgSystem) return;
  for (int32_t i = 0; i < animation->Timings.Count(); ++i) {
    const TLcfSound& sound = animation->Timings.ItemAt(i)->Sound;
    if (sound.Name == "(OFF)") continue;
    LcfgSystem->PlaySound(sound);
    return;
  }
}
