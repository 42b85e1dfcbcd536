#pragma once
// The rules of the actions in battle, on the battlers and the party: how fast the turn gauges
// fill, the party's first chance to escape, the state turn at the start of each action, which
// battlers a target kind names and the turn of an action from a fallen target to a living one,
// whether a chosen action can still be carried out, the strikes a repeated command gives, an
// enemy's self-destruction on a member, and the rewards of a won battle. The battle scene chooses
// the actions, carries them out with these and shows them.
#include <cstdint>
#include <vector>

class TLcfgPlayerItem;
class TLcfgUnitItem;
class TLcfSkillItem;

// The agility of every present member and every present enemy, summed.
int64_t PresentAgilitySum();
// What one battle frame adds to a battler's turn gauge: the full gauge divided by the agility sum
// x 100 over the battler's agility + 1 (that share at least 1).
int32_t TurnGaugeStep(int64_t agilitySum, const TLcfgUnitItem& unit);
// The party's chance to escape at the battle's start, in percent: 150 less 100 x the troop's
// average agility over the party's (rounded), within 0..100.
int32_t InitialEscapeChance();

// The state turn of one battler. Each held state in id order: past its minimum duration it is
// released when RandomInt(100) falls below its release chance (nothing more for it); else its
// counter grows by one and its HP and SP effects (fixed amount plus a share of the maximum) hurt
// without killing or heal, by their modes.
void ProcessStateTurn(TLcfgUnitItem& battler);
// The state turns when an action starts: every other member of the party, every other present
// enemy, then the acting battler.
void ProcessStateTurns(TLcfgUnitItem& acting);

// The battlers a target kind names for a user's action: the member or enemy at the action's
// target index, every member, or every present enemy (none for another kind).
std::vector<TLcfgUnitItem*> TargetsOf(const TLcfgUnitItem& user, uint8_t targetKind);
// An action on one member or one enemy whose target has fallen turns to the first living battler
// of that side; false when that side has none left (every other target kind: true).
bool CheckActionTarget(TLcfgUnitItem& battler);
// Whether a skill acts on targets (teleport, escape and switch skills act on none).
bool IsTargetOfSkill(const TLcfSkillItem& skill);
// Whether a chosen action can still be carried out when its turn comes: its skill still usable,
// its item still held, its one member still in the party, and an enemy's skill on an ally one
// that works on it.
bool ActionStillPossible(TLcfgUnitItem& battler);

// Whether an actor may change its row in battle: not when it is the only member left in the
// front row (a member stands there when its row equals its facing).
bool MayChangeRowInBattle(const TLcfgPlayerItem& actor);

// How many times an actor's chosen command strikes: the repeat count an event gave the actor
// when that command is the one it chose (at least 1), once for defend, item, escape and the
// command kinds after them, and once for any other command.
int32_t ComboFactor(const TLcfgPlayerItem& actor, int32_t chosenCommand);

// The damage a self-destructing enemy deals a member: its attack less half the member's defense
// (not below 0), with the variance of attacks (one draw).
int64_t SelfDestructDamage(const TLcfgUnitItem& enemy, const TLcfgUnitItem& member);

// What a won battle gives the party.
struct TVictoryRewards {
  int64_t Exp = 0;
  int64_t Gold = 0;
  // One of each dropped item, in troop order.
  std::vector<int32_t> Drops;
};
// The rewards of the enemies still present: their experience and gold summed, and each one's
// item when it has one and RandomInt(100) is at most its drop chance (a draw for each such enemy,
// in troop order).
TVictoryRewards DrawVictoryRewards();
// The party takes the rewards: the experience goes to every member with HP left (level-ups queue
// their messages), then the gold and the items.
void GrantVictoryRewards(const TVictoryRewards& rewards);
