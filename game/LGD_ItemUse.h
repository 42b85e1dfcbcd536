#pragma once
// Using an item or a skill on a member of the party: one rule for the menu and the battle. In
// battle each change goes through the battle's effect primitives, which draw their chance, cap
// their amount and show their numbers; in the menu the member changes directly.
#include <cstdint>

class TBattleRules;
class TLcfgPlayerItem;
class TLcfgUnitItem;
class TLcfItemItem;
class TLcfSkillItem;

// Medicine on one member: nothing for a member who may not use the item (by actor, or by class
// when the database says so) or, with an item for the dead only, for a living one; HP and SP by
// share and amount, the states it cures, and a member brought back from death recovers the rest.
// Whether any HP or SP was gained or any state removed.
bool ApplyMedicine(const TLcfItemItem& item, TLcfgPlayerItem& member, TBattleRules* battle);

// A skill aimed at its user's side, on one target: nothing for a dead target unless the skill
// lists death; HP and SP by the skill's effect value, in battle also the four parameters and the
// attribute ranks it raises; the states it lists cured (or, with its reverse flag, inflicted),
// and a target brought back from death recovers the effect value (a skill without HP: that
// percentage of its maximum). In battle every change takes the skill's hit rate as its chance.
// Whether anything took effect.
bool ApplySkillToAlly(TLcfgUnitItem& user, const TLcfSkillItem& skill, TLcfgUnitItem& target,
                      TBattleRules* battle);
