#include "scenes/LS_MenuUse.h"

#include <algorithm>

#include "data/DataBaseObj.h"
#include "data/LD_Animation.h"
#include "data/LD_Item.h"
#include "data/LD_Skill.h"
#include "data/LD_System.h"
#include "game/LGD_ItemUse.h"
#include "game/LGD_PartyInfo.h"
#include "game/LGD_Player.h"
#include "game/LGD_System.h"
#include "game/LGD_Unit.h"
#include "scenes/MenuWindows.h"

namespace {

bool TeachSkill(const TLcfItemItem& item, TLcfgPlayerItem& member) {
  if (!member.MayUse(item) || !member.IsAlive() || member.HasSkill(item.SkillID)) return false;
  member.LearnSkill(item.SkillID);
  return true;
}

bool FeedSeed(const TLcfItemItem& item, TLcfgPlayerItem& member) {
  if (!member.MayUse(item) || !member.IsAlive()) return false;
  const int32_t amounts[] = {item.MaxHPUp,   item.MaxSPUp,  item.AttackUp,
                             item.DefenseUp, item.SpiritUp, item.AgilityUp};
  for (int32_t kind = 0; kind < 6; ++kind) member.ChangeParameterBonus(kind, amounts[kind]);
  return true;
}

}  // namespace

bool ApplyItem(const TLcfItemItem& item, int32_t targetIndex) {
  if (item.ItemType == kItemMedicine && item.WholeParty) {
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
    if (!best || member->GetLevel() > best->GetLevel()) best = member;
  }
  return best;
}

bool ApplySkill(TLcfgPlayerItem& user, const TLcfSkillItem& skill, int32_t targetIndex) {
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
