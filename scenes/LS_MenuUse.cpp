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

int64_t Share(int32_t Maximum, int32_t Percent, int32_t Amount) {
  return int64_t{Maximum} * Percent / 100 + Amount;
}

bool TeachSkill(const TLcfItemItem& Item, TLcfgPlayerItem& Member) {
  if (!MenuMayUse(Member, Item) || !Member.IsAlive() || Member.HasSkill(Item.SkillID)) return false;
  Member.LearnSkill(Item.SkillID);
  return true;
}

bool FeedSeed(const TLcfItemItem& Item, TLcfgPlayerItem& Member) {
  if (!MenuMayUse(Member, Item) || !Member.IsAlive()) return false;
  const int32_t Amounts[] = {Item.MaxHPUp,   Item.MaxSPUp,  Item.AttackUp,
                             Item.DefenseUp, Item.SpiritUp, Item.AgilityUp};
  for (int32_t Kind = 0; Kind < 6; ++Kind) Member.ChangeParameterBonus(Kind, Amounts[Kind]);
  return true;
}

bool SkillOnTarget(TLcfgPlayerItem& User, const TLcfSkillItem& Skill, TLcfgPlayerItem& Target) {
  const int32_t Value = User.CalcSkillDamage(Skill.ID, Target);
  const bool WasDead = Target.HP == 0;
  bool Changed = false;
  if (Skill.AffectHP && Target.RecoverHP(Value) > 0) Changed = true;
  if (Skill.AffectSP && Target.RecoverSP(Value) > 0) Changed = true;
  for (int32_t State = 1; State <= Skill.StatusSetCount; ++State) {
    if (!Skill.HasStatus(State)) continue;
    const bool Held = Target.HasState(State);
    if (Skill.ReverseStateEffect == 0) {
      if (!Held) continue;
      Target.RemoveState(State);
      Changed = true;
      if (WasDead && Target.HP > 0) {
        const int64_t Rest =
            Skill.AffectHP ? int64_t{Value} - 1 : int64_t{Value} * Target.GetMaxHP() / 100 - 1;
        Target.RecoverHP(Rest);
      }
    } else if (!Held) {
      Target.AddState(State);
      Changed = true;
    }
  }
  return Changed;
}

}  // namespace

bool MenuMayUse(const TLcfgPlayerItem& Member, const TLcfItemItem& Item) {
  const bool ByClass = LcfSystem && LcfSystem->EquipRestrictByClass != 0;
  return ByClass ? Item.CanClassUse(Member.GetJobID()) != 0 : Item.CanActorUse(Member.ID) != 0;
}

bool ApplyMedicine(const TLcfItemItem& Item, TLcfgPlayerItem& Member) {
  if (!MenuMayUse(Member, Item)) return false;
  if (Item.DeadOnly && Member.HP > 0) return false;
  const bool WasDead = Member.HP == 0;
  const int64_t HPAmount = Share(Member.GetMaxHP(), Item.RecoverHPPercent, Item.RecoverHP);
  bool Changed = Member.RecoverHP(HPAmount) > 0;
  if (Member.RecoverSP(Share(Member.GetMaxSP(), Item.RecoverSPPercent, Item.RecoverSP)) > 0)
    Changed = true;
  for (int32_t State = 1; State <= Item.StatusSetCount; ++State)
    if (Item.HasStatus(State) && Member.HasState(State)) {
      Member.RemoveState(State);
      Changed = true;
    }
  if (WasDead && Member.HP > 0) Member.RecoverHP(std::max<int64_t>(0, HPAmount - 1));
  return Changed;
}

bool ApplyItem(const TLcfItemItem& Item, int32_t TargetIndex) {
  if (Item.ItemType == kItemMedicine && Item.WholeParty) {
    bool Any = false;
    for (int32_t I = 0; I < PartySize(); ++I)
      if (TLcfgPlayerItem* Member = MenuMember(I); Member && ApplyMedicine(Item, *Member))
        Any = true;
    return Any;
  }
  TLcfgPlayerItem* Member = MenuMember(TargetIndex);
  if (!Member) return false;
  switch (Item.ItemType) {
    case kItemMedicine:
      return ApplyMedicine(Item, *Member);
    case kItemSkillBook:
      return TeachSkill(Item, *Member);
    case kItemSeed:
      return FeedSeed(Item, *Member);
    default:
      return false;
  }
}

bool ItemCastsSkill(const TLcfItemItem& Item) {
  return Item.ItemType == kItemSkillItem || Item.CastsSkill != 0;
}

TLcfgPlayerItem* ItemSkillUser(const TLcfItemItem& Item) {
  TLcfgPlayerItem* Best = nullptr;
  for (int32_t I = 0; I < PartySize(); ++I) {
    TLcfgPlayerItem* Member = MenuMember(I);
    if (!Member || !MenuMayUse(*Member, Item) || !Member->CanAct()) continue;
    if (!Best || Member->GetLevel() > Best->GetLevel()) Best = Member;
  }
  return Best;
}

bool ApplySkill(TLcfgPlayerItem& User, const TLcfSkillItem& Skill, int32_t TargetIndex) {
  switch (Skill.Scope) {
    case kScopeSelf:
      return SkillOnTarget(User, Skill, User);
    case kScopeAlly: {
      TLcfgPlayerItem* Target = MenuMember(TargetIndex);
      return Target && SkillOnTarget(User, Skill, *Target);
    }
    case kScopeAllAllies: {
      bool Any = false;
      for (int32_t I = 0; I < PartySize(); ++I)
        if (TLcfgPlayerItem* Target = MenuMember(I); Target && SkillOnTarget(User, Skill, *Target))
          Any = true;
      return Any;
    }
    default:
      return false;
  }
}

void PlaySkillAnimationSound(const TLcfSkillItem& Skill) {
  const TLcfAnimationItem* Animation =
      LcfAnimation ? LcfAnimation->FindItem(Skill.BattleAnimation) : nullptr;
  if (!Animation || !LcfgSystem) return;
  for (int32_t I = 0; I < Animation->Timings.Count(); ++I) {
    const TLcfSound& Sound = Animation->Timings.ItemAt(I)->Sound;
    if (Sound.Name == "(OFF)") continue;
    LcfgSystem->PlaySound(Sound);
    return;
  }
}
