#pragma once
// The hit, critical-hit and effect primitives that the battle scene applies to battlers: the
// other half of the battlers' formulas. They draw from the random source in a fixed order, so
// the same draws give the same battle. What they show or play goes through a narrow interface
// that the battle scene implements (and tests fake).
#include <cstdint>

class TLcfgUnitItem;
class TLcfItemItem;

// The battle sounds the rules play; the system state holds which file each one is (the battle
// scene's table of them follows this order).
enum class TBattleSound : uint8_t {
  EnemyAttack,
  EnemyDamage,
  ActorDamage,
  Evasion,
  EnemyDeath,
};

// What the rules ask of the battle scene.
class TBattleSceneSink {
 public:
  virtual ~TBattleSceneSink() = default;
  virtual void PlayBattleSound(TBattleSound sound) = 0;
  // A flash of the whole screen (colour 0..31 each, level, frames), without repeat.
  virtual void FlashScreen(int32_t r, int32_t g, int32_t b, int32_t level, int32_t frames) = 0;
  // An actor hit for damage: it remembers its pose and shows the damaged pose.
  virtual void ShowActorDamage(TLcfgUnitItem& actor) = 0;
};

class TBattleRules {
 public:
  explicit TBattleRules(TBattleSceneSink& sink) : Sink(sink) {}

  // A normal attack of attacker on target. The weapon of the attacker's current hand (null
  // without one) brings its states; actorAttack selects the actor's variant (row rule for any
  // target, the current weapon's own state chances). True when the attack hit.
  bool ResolveAttack(TLcfgUnitItem& attacker, TLcfgUnitItem& target, const TLcfItemItem* weapon,
                     bool actorAttack);

  // Each primitive first draws RandomInt(100) < chance and does nothing (false) otherwise.
  bool DamageUnit(TLcfgUnitItem& target, int64_t amount, int32_t chance, int32_t popupTimer,
                  int32_t releaseChance);
  bool HealUnit(TLcfgUnitItem& target, int64_t amount, int32_t chance);
  bool LowerParameter(TLcfgUnitItem& target, int32_t kind, int32_t chance, int64_t amount);
  bool RaiseParameter(TLcfgUnitItem& target, int32_t kind, int32_t chance, int64_t amount);
  bool AbsorbHP(TLcfgUnitItem& user, TLcfgUnitItem& target, int32_t chance, int64_t amount);
  bool AbsorbSP(TLcfgUnitItem& user, TLcfgUnitItem& target, int32_t chance, int64_t amount);
  bool InflictState(TLcfgUnitItem& target, int32_t stateId, int32_t chance);
  bool CureState(TLcfgUnitItem& target, int32_t stateId, int32_t chance);
  bool LowerAttributeRank(TLcfgUnitItem& target, int32_t attribId, int32_t chance);
  bool RaiseAttributeRank(TLcfgUnitItem& target, int32_t attribId, int32_t chance);

  // A missed attack: the evasion sound and the miss word over the target.
  void ShowMiss(TLcfgUnitItem& target);
  // A battler whose HP reached 0: an enemy plays the enemy-death sound and fades out.
  void KillUnit(TLcfgUnitItem& target);

 private:
  bool Chance(int32_t chance);
  static int64_t DefendHalving(TLcfgUnitItem& target, int64_t amount);

  TBattleSceneSink& Sink;
};
