/*
 * Walks the timings of the skill's battle animation in order and plays the first sound not named
 * "(OFF)"; without an animation or a system object nothing is heard.
 */
#include "scenes/LS_MenuUse.h"

#include "data/DataBaseObj.h"
#include "data/LD_Animation.h"
#include "data/LD_Skill.h"
#include "game/LGD_System.h"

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
