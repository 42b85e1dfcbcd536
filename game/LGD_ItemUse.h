#pragma once
// Using an item or a skill on a battler: one rule for the menu and the battle. In battle each
// change goes through the battle's effect primitives, which draw their chance, cap their amount
// and show their numbers; in the menu the member changes directly. Besides: the items and skills
// the menu uses on the party (each use says whether it took effect, so that the menu keeps an
// item that helped nobody; nothing is consumed here), and a skill in battle on either side.
#include <cstdint>

class TBattleRules;
class TLcfgPlayerItem;
class TLcfgUnitItem;
class TLcfItemItem;
class TLcfSkillItem;

// Medicine on one member: nothing for a member who may not take it (in the menu: by actor, or by
// class when the database says so; in battle: by actor and by class when the database does not
// restrict by class, anybody when it does) or, with an item for the dead only, for a living one; HP
// and SP by share and amount, the states it cures, and a member brought back from death recovers
// the rest. Whether any HP or SP was gained or any state removed.
bool ApplyMedicine(const TLcfItemItem& item, TLcfgPlayerItem& member, TBattleRules* battle);

// A skill aimed at its user's side, on one target: nothing for a dead target unless the skill
// lists death; HP and SP by the skill's effect value, in battle also the four parameters and the
// attribute ranks it raises; the states it lists cured (or, with its reverse flag, inflicted),
// and a target brought back from death recovers the effect value (a skill without HP: that
// percentage of its maximum). In battle every change takes the skill's hit rate as its chance.
// Whether anything took effect.
bool ApplySkillToAlly(TLcfgUnitItem& user, const TLcfSkillItem& skill, TLcfgUnitItem& target,
                      TBattleRules* battle);

// A skill aimed at the enemies' side, in battle, on one target: the skill's hit rate as the chance
// (a skill dodged as attacks are takes the attack's evasion rule into it); nothing for a fallen
// target; HP and SP lowered or absorbed, then, while the target stands and when something took
// effect or the skill touches neither HP nor SP, the four parameters and the attribute ranks
// lowered; while it stands, the listed states inflicted (or, with the reverse flag, cured).
// Whether anything took effect.
bool ApplySkillToEnemy(TLcfgUnitItem& user, const TLcfSkillItem& skill, TLcfgUnitItem& target,
                       TBattleRules& battle);

// What a skill in battle did to one target.
enum class TSkillOutcome : uint8_t {
  // It did not reach the target: nothing to show.
  Unreached,
  Missed,
  TookEffect,
};
// A skill in battle on one target by the skill's scope: nothing for a target no longer present;
// the user's side by ApplySkillToAlly (a fallen target the skill cannot raise is not reached), the
// enemies' side by ApplySkillToEnemy (a fallen target is not reached).
TSkillOutcome ApplySkillInBattle(TLcfgUnitItem& user, const TLcfSkillItem& skill,
                                 TLcfgUnitItem& target, TBattleRules& battle);

// Whether an item uses its skill in battle: a weapon, shield, armour, helmet or accessory (its
// skill, when it has one) or a skill item.
bool ItemUsesSkillInBattle(const TLcfItemItem& item);

// ---- Off the battle, from the menu ----

// An item that is not cast as a skill, on the member at a party place (medicine for the whole
// party on everybody): medicine by ApplyMedicine; a skill book teaches a living member who may
// use it and does not know the skill; a seed adds its six parameter values to a living member
// who may use it. Whether it took effect.
bool ApplyItemOnParty(const TLcfItemItem& item, int32_t targetIndex);
// Whether the menu casts an item as a skill: a skill item, or one flagged to cast its skill.
bool ItemCastsSkill(const TLcfItemItem& item);
// The member who casts an item's skill: the highest level among those who may use the item and
// can act (the first wins a tie); null when nobody.
TLcfgPlayerItem* ItemSkillUser(const TLcfItemItem& item);
// A skill of a user on its targets by its scope (the user, the member at targetIndex, every
// member) through ApplySkillToAlly: whether it took effect on anybody.
bool ApplySkillOnParty(TLcfgPlayerItem& user, const TLcfSkillItem& skill, int32_t targetIndex);

// ---- Whether a skill or an item may be used now, in any scene ----

// Whether a member may use a skill now: TLcfgUnitItem::CanUseSkill, and in the menu a teleport or
// escape skill only while the party may travel (PartyMayTravelBy).
bool CanUseSkillNow(const TLcfgUnitItem& user, int32_t skillId);
// Whether the party may use an item now: TLcfgPartyInfo::IsItemUsable, and in the menu a skill
// item whose teleport or escape skill decides only while the party may travel.
bool IsItemUsableNow(int32_t itemId);
