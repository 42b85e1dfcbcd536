#include "game/LGD_ItemUse.h"

#include <algorithm>

#include "data/DataBaseObj.h"
#include "data/LD_Item.h"
#include "data/LD_Skill.h"
#include "game/LGD_BattleRules.h"
#include "game/LGD_Player.h"
#include "game/LGD_Unit.h"

namespace {

int64_t Share(int32_t maximum, int32_t percent, int32_t amount) {
  return int64_t{maximum} * percent / 100 + amount;
}

// One change of an item or a skill: through the battle's primitives with a chance, or directly.
// Each says whether it took effect as its way counts it.
struct TChange {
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
  target.HP = static_cast<int32_t>(std::clamp<int64_t>(hp, 1, std::max(1, target.GetMaxHP())));
}

}  // namespace

bool ApplyMedicine(const TLcfItemItem& item, TLcfgPlayerItem& member, TBattleRules* battle) {
  if (!member.MayUse(item)) return false;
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
  if (wasDead && member.HP > 0) Revive(member, std::max<int64_t>(0, hp - 1) + 1);
  return member.HP > hpBefore || member.SP > spBefore || cured;
}

bool ApplySkillToAlly(TLcfgUnitItem& user, const TLcfSkillItem& skill, TLcfgUnitItem& target,
                      TBattleRules* battle) {
  const int64_t d = user.CalcSkillDamage(skill.ID, target);
  if (target.HP <= 0 && !skill.HasStatus(kDeathState)) return false;
  const TChange change{battle, battle ? skill.HitRate : 100};
  const bool wasDead = target.HP <= 0;
  bool effect = false;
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
  if (cure && wasDead && target.HP > 0)
    Revive(target, skill.AffectHP ? d : int64_t{target.GetMaxHP()} * d / 100);
  return effect;
}
