#pragma once
// What an actor keeps of its battle sprite: the sprite state and timer, its home and action
// positions, afterimages, missiles and the strike counts, and what its strike sequence asks of
// the battle scene (a narrow interface). The rules that move them are game/LGD_PlayerSprite.cpp;
// how the sprite looks is drawn by game/LGD_PlayerDraw.
#include <array>
#include <cstdint>
#include <vector>

#include "media/Types.h"

class TLcfgPlayerItem;
class TLcfgUnitItem;

// Sprite states.
enum : int32_t {
  kSpriteIdle = 0,
  kSpriteHand0 = 1,
  kSpriteHand1 = 2,
  kSpriteStepBackAfterSkill = 4,
  kSpriteSkill = 5,
  kSpriteDamaged = 8,
  kSpriteState = 9,
  kSpriteDefend = 10,
  kSpritePrepare = 12,
  kSpriteStepBack = 13,
  kSpriteVictory = 14,
  kSpriteSettle = 15,
  kSpriteRunAway = 16,
};

// What the actor's strike sequence asks of the battle scene; the battle scene implements it and
// tests fake it.
class TActorBattleScene {
 public:
  virtual ~TActorBattleScene() = default;
  // One hit of a normal attack on a target.
  virtual void StrikeTarget(TLcfgPlayerItem& actor, TLcfgUnitItem& target) = 0;
  // The action's target is looked at again after a hit (a dead one is replaced).
  virtual void CheckActionTarget(TLcfgPlayerItem& actor) = 0;
  // Whether the skill is reflected (then nothing is handed over this frame).
  virtual bool ReflectSkill(TLcfgPlayerItem& actor) = 0;
  virtual void ApplySkillEffects(TLcfgPlayerItem& actor) = 0;
  virtual void StartSkillAnimation(TLcfgPlayerItem& actor) = 0;
  // The troop's battle events of the moment after a unit's action.
  virtual void RunBattleEvents(TLcfgPlayerItem& actor) = 0;
  // How many times the actor's chosen command repeats (1 normally).
  virtual int32_t ComboFactor(TLcfgPlayerItem& actor) = 0;
  // The battle event interpreter runs: sprites stand still.
  virtual bool EventsBusy() const = 0;
  // The battle may be run from (the party's escape command is there).
  virtual bool EscapeAllowed() const = 0;
};

struct TActorBattleSprite {
  int32_t State = kSpriteIdle;
  int32_t Timer = 0;
  int32_t FollowUp = 0;
  int32_t PoseFrame = 0;
  TPoint Home;
  TPoint Action;
  std::array<TPoint, 3> Afterimages{};
  int32_t Movement = 0;
  bool AfterimageOn = false;
  bool IsSkill = false;
  // The skill is an item's: it costs no SP.
  bool ItemCast = false;
  int32_t ExtraStrikes = 0;
  bool Arc = false;
  int32_t MissileMode = 0;
  bool Ranged = false;
  // Starts at 40: a weapon whose speed is outside 0..2 keeps it.
  int32_t MissilePeriod = 40;
  int32_t StrikesDone = 0;
  int32_t HitsHanded = 0;
  std::vector<TPoint> Missiles;
  int32_t RowCopy = 0;
  bool Automatic = false;
};
