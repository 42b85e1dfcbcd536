#pragma once
// What the menu shows of a skill it used on the party: the sound of the skill's battle animation.
// The use itself is the game's rule (game/LGD_ItemUse), which the battle shares.

class TLcfSkillItem;

// The first sound of the skill's battle animation that is not switched off.
void PlaySkillAnimationSound(const TLcfSkillItem& skill);
