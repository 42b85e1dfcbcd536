#pragma once
// Items and skills used on the party from the menu, outside battle: medicine, skill books, seeds,
// and skills (cast by a member or by an item) that heal, restore SP or change states. Each use
// says whether it took effect, so that the menu keeps an item that helped nobody. Medicine and
// the skills' effects on a member are the game's one rule (game/LGD_ItemUse), which the battle
// uses too.
#include <cstdint>

class TLcfgPlayerItem;
class TLcfItemItem;
class TLcfSkillItem;

// An item that is not cast as a skill, on the member at a party place (medicine for the whole
// party on everybody): whether it took effect. Nothing is consumed here.
bool ApplyItem(const TLcfItemItem& item, int32_t targetIndex);

// Whether an item is cast as a skill: a skill item, or one flagged to cast its skill.
bool ItemCastsSkill(const TLcfItemItem& item);
// The member who casts an item's skill: the highest level among those who may use the item and
// can act (the first wins a tie); null when nobody.
TLcfgPlayerItem* ItemSkillUser(const TLcfItemItem& item);
// A skill of a user on its targets by its scope (2 the user, 3 the member at TargetIndex, 4 every
// member): whether it took effect on anybody.
bool ApplySkill(TLcfgPlayerItem& user, const TLcfSkillItem& skill, int32_t targetIndex);
// The first sound of the skill's battle animation that is not switched off.
void PlaySkillAnimationSound(const TLcfSkillItem& skill);
