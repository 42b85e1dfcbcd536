// The actor's battle sprite, its rules: placement at battle start, facings, the party's battle
// animation, the sprite states with the entry each shows, the hand set-up and the strike sequence
// with its counting and missiles. The look is drawn in game/LGD_PlayerDraw.cpp.
#include <algorithm>
#include <cmath>

#include "data/DataBaseObj.h"
#include "data/LD_Animation.h"
#include "data/LD_Battle.h"
#include "data/LD_BattleMyCharacter.h"
#include "data/LD_Item.h"
#include "data/LD_Player.h"
#include "data/LD_Skill.h"
#include "data/LD_Status.h"
#include "game/LGD_Monster.h"
#include "game/LGD_PartyInfo.h"
#include "game/LGD_Player.h"
#include "game/ScriptSeams.h"
#include "media/CirrelSheet.h"

namespace {

// No record and no setting for this actor both give null, which the callers below read as a weapon
// or skill without movement, afterimages or missiles.
const TLcfCBADataItem* SettingOf(const TLcfEffectSetsItem* record, int32_t actorId) {
  return record ? record->Animations.FindItem(actorId) : nullptr;
}

const TLcfItemItem* WeaponIn(const TLcfgPlayerItem& actor, int32_t slot) {
  const TLcfItemItem* item = actor.EquippedItem(slot);
  return item && item->IsWeapon() ? item : nullptr;
}

const TLcfSkillItem* ActionSkill(const TLcfgPlayerItem& actor) {
  return LcfSkill ? LcfSkill->FindItem(actor.Action.SkillID) : nullptr;
}

bool AnyAlive(bool party) {
  if (party) {
    for (int32_t i = 0; LcfgPartyInfo && i < LcfgPartyInfo->MemberCount(); ++i)
      if (LcfgPartyInfo->GetMember(i) && LcfgPartyInfo->GetMember(i)->IsAlive()) return true;
    return false;
  }
  for (int32_t i = 0; i < TroopSize(); ++i)
    if (LcfgMonster->ItemAt(i)->IsAlive()) return true;
  return false;
}

bool PartyAnimationRuns() {
  return LcfgPlayer && LcfgPlayer->AnimationRunning;
}

bool TroopAnimationRuns() {
  return LcfgMonster && LcfgMonster->AnimationActive;
}

}  // namespace

// ---- Set-up ----

void TLcfgPlayerItem::BeginAttack() {
  // IsSkill has to be set before PrepareAttackPose, which goes by it to take the movement from the
  // skill or from a weapon.
  Sprite.IsSkill = false;
  const TLcfCBADataItem* setting = SettingOf(EquippedItem(0), ID);
  Sprite.Movement = setting ? setting->MovementKind : 0;
  Sprite.AfterimageOn = setting && setting->Afterimage != 0;
  PrepareAttackPose();
}

void TLcfgPlayerItem::BeginSkill() {
  const TLcfCBADataItem* setting = SettingOf(ActionSkill(*this), ID);
  Sprite.Movement = setting ? setting->MovementKind : 0;
  Sprite.AfterimageOn = setting && setting->Afterimage != 0;
  Sprite.IsSkill = true;
  Sprite.ExtraStrikes = 1;
  Sprite.Ranged = false;
  PrepareAttackPose();
}

// Starts the approach: works out the movement, turns the actor toward a single enemy and sets the
// point in Sprite.Action that StepForward walks to. The action's target must be chosen before, as
// both the movement and that point depend on it.
void TLcfgPlayerItem::PrepareAttackPose() {
  Sprite.State = kSpritePrepare;
  Sprite.Timer = 0;
  Sprite.Afterimages.fill(Sprite.Home);
  const TLcfSkillItem* skill = Sprite.IsSkill ? ActionSkill(*this) : nullptr;
  const TLcfEffectSetsItem* source = skill;
  if (!Sprite.IsSkill) {
    source = WeaponIn(*this, 0);
    if (!source && !EquippedItem(0)) source = WeaponIn(*this, 1);
  }
  const TLcfCBADataItem* setting = SettingOf(source, ID);
  Sprite.Movement = setting ? setting->MovementKind : 0;
  Sprite.AfterimageOn = setting && setting->Afterimage != 0;
  if (skill && Sprite.Movement > 2 && skill->Scope != kScopeEnemy) Sprite.Movement = 0;
  // Movements above 2 are for reaching one enemy, so they need a single enemy as the target; for
  // anything else the actor stays at home.
  if (Sprite.Movement > 2 && Action.TargetKind != kTargetEnemy) Sprite.Movement = 0;

  Sprite.Action = Sprite.Home;
  TLcfgMonsterItem* enemy = Action.TargetKind == kTargetEnemy && LcfgMonster
                                ? LcfgMonster->ItemAt(Action.TargetIndex)
                                : nullptr;
  if (enemy) {
    // Facing 0 looks toward smaller X. An actor with its back to the enemy turns round first,
    // because the side of the enemy to stop at follows from the facing.
    if (Facing == 0 && Sprite.Home.X < enemy->BattleX)
      Facing = 1;
    else if (Facing == 1 && enemy->BattleX < Sprite.Home.X)
      Facing = 0;
    int32_t half = enemy->SpriteWidth() / 2;
    // The stop is the enemy's near edge: an enemy at X 100 that is 48 wide, attacked with Facing
    // 0, gives 100 + 24 = 124.
    Sprite.Action.X = Facing == 0 ? enemy->BattleX + half : enemy->BattleX - half;
  }
  if (Sprite.Movement == 1 || Sprite.Movement == 2) {
    Sprite.Action = {Facing == 0 ? Sprite.Home.X - 24 : Sprite.Home.X + 24, Sprite.Home.Y};
  } else if (Sprite.Movement == 3 && enemy) {
    Sprite.Action.Y = enemy->BattleY;
  }
}

// Loads the hand's weapon settings for StrikeStep and SetMissiles. The result does not depend on
// the hand asked for: it tells whether hand 0 strikes first, which is so with a weapon in slot 0
// or with both slots empty.
bool TLcfgPlayerItem::PrepareHand(int32_t hand) {
  CurrentHand = hand;
  Sprite.ExtraStrikes = 0;
  Sprite.Arc = false;
  Sprite.MissileMode = 0;
  Sprite.Ranged = false;
  if (const TLcfItemItem* weapon = WeaponIn(*this, hand)) {
    // Only targets on the enemy side are widened or narrowed by the weapon; an attack aimed at
    // actors keeps its target.
    if (Action.TargetKind == kTargetEnemy || Action.TargetKind == kTargetAllEnemies)
      Action.TargetKind = weapon->AttackAll ? kTargetAllEnemies : kTargetEnemy;
    const TLcfCBADataItem* setting = SettingOf(weapon, ID);
    Sprite.Ranged = setting && setting->Ranged != 0;
    int32_t speed = setting ? setting->MissileSpeed : 0;
    Sprite.ExtraStrikes = setting ? std::max(0, setting->ExtraStrikes) : 0;
    Sprite.Arc = weapon->ArcFlight != 0;
    Sprite.MissileMode = weapon->MissileMode;
    // Modes 1 and 2 aim at the whole troop, so a ranged weapon without AttackAll falls back to a
    // single missile.
    if (Sprite.Ranged && (Sprite.MissileMode == 1 || Sprite.MissileMode == 2) && !weapon->AttackAll)
      Sprite.MissileMode = 0;
    // Speeds 0, 1 and 2 give 40, 80 and 120 timer units of flight; any other value keeps the
    // period already set.
    if (speed >= 0 && speed <= 2) Sprite.MissilePeriod = 40 * (speed + 1);
  }
  return EquippedItem(0) ? EquippedItem(0)->IsWeapon() : EquippedItem(1) == nullptr;
}

// For hand 1, a result of 0 means that no second strike follows, and UpdateSprite goes by this
// when hand 0 is done. A second strike takes TwoWeapons and a weapon in both slots; with slot 0
// empty, hand 0 of a TwoWeapons actor shows the animation of the weapon in slot 1.
int32_t TLcfgPlayerItem::HandAnimation(int32_t hand) const {
  const TLcfItemItem* first = WeaponIn(*this, 0);
  const TLcfItemItem* second = WeaponIn(*this, 1);
  if (hand == 0) {
    if (first) return first->BattleAnimation;
    if (!EquippedItem(0) && TwoWeapons && second) return second->BattleAnimation;
    return Record().UnarmedAnimation;
  }
  return TwoWeapons && first && second ? second->BattleAnimation : 0;
}

int32_t TLcfgPlayerItem::CurrentHandAnimation() const {
  return CurrentHand == 1 && HandAnimation(1) > 0 ? HandAnimation(1) : HandAnimation(0);
}

// The party side takes a member's index, -1 for the whole party, or -2 when the target kind is
// none of the four; UpdateBattle tells them apart.
void TLcfgPlayerItem::ShowOnTarget(int32_t animationId) {
  if (animationId <= 0) return;
  bool mirrored = Facing != 0;
  switch (Action.TargetKind) {
    case kTargetActor:
      if (LcfgPlayer) LcfgPlayer->ShowBattleAnimation(animationId, mirrored, Action.TargetIndex);
      break;
    case kTargetAllActors:
      if (LcfgPlayer) LcfgPlayer->ShowBattleAnimation(animationId, mirrored, -1);
      break;
    case kTargetEnemy:
      if (LcfgMonster) LcfgMonster->ShowBattleAnimation(animationId, mirrored, Action.TargetIndex);
      break;
    case kTargetAllEnemies:
      if (LcfgMonster)
        LcfgMonster->ShowBattleAnimation(animationId, mirrored, TLcfgMonster::kAllEnemies);
      break;
    default:
      if (LcfgPlayer) LcfgPlayer->ShowBattleAnimation(animationId, mirrored, -2);
      break;
  }
}

// ---- The state shown ----

int32_t TLcfgPlayerItem::SpriteEntry() const {
  // Entries count from 0, and PoseAnimationID adds 1 to reach the set's pose. States 1 and 2 trade
  // entries when the actor faces the other way.
  bool other = Facing == 1;
  switch (Sprite.State) {
    case 1:
      return other ? 2 : 1;
    case 2:
      return other ? 1 : 2;
    case 3:
      return 1;
    case 4:
    case 12:
      return 8;
    case 5: {
      const TLcfSkillItem* skill = LcfSkill ? LcfSkill->FindItem(Action.SkillID) : nullptr;
      const TLcfCBADataItem* setting = skill ? skill->Animations.FindItem(ID) : nullptr;
      return setting ? setting->SkillPose : 3;
    }
    case 6:
      return 11;
    case 7:
      return 4;
    case 8:
      return 5;
    case 9: {
      const TLcfStatusItem* state = FindState(GetTopState());
      return state ? state->BattlerPose : 0;
    }
    case 10:
      return 7;
    case 13:
    case 16:
      return 9;
    case 14:
      return 10;
    default:
      return 0;
  }
}

int32_t TLcfgPlayerItem::PoseAnimationID() const {
  const TLcfAnimation2Item* set =
      LcfAnimation2 ? LcfAnimation2->FindItem(GetBattleAnimationSet()) : nullptr;
  const TLcfBattleMyCharacterItem* pose = set ? set->Poses.FindItem(SpriteEntry() + 1) : nullptr;
  return pose && pose->PoseKind != 0 ? pose->PoseAnimation : 0;
}

void TLcfgPlayerItem::PrepareSpriteState() {
  // The armor's states go on before the top state is read, so that a state it gives can show at
  // once. Slot 0 is left out.
  for (int32_t slot = 1; slot < kSlots; ++slot)
    AddArmorStates(Equipment[static_cast<size_t>(slot)]);
  const int32_t top = GetTopState();
  if (top == kDeathState)
    Sprite.State = 7;
  else if (top != 0)
    Sprite.State = kSpriteState;
  else if (Sprite.FollowUp == 1 || Sprite.FollowUp == 2 || Sprite.FollowUp == 13)
    Sprite.State = Sprite.FollowUp;
  else
    Sprite.State = kSpriteSettle;
}

// ---- The sequence ----

void TLcfgPlayerItem::StartStrikes() {
  Sprite.Timer = 0;
  Sprite.PoseFrame = 0;
  Sprite.StrikesDone = 0;
  Sprite.HitsHanded = 0;
  if (Sprite.IsSkill) {
    Sprite.State = kSpriteSkill;
    return;
  }
  if (PrepareHand(0)) {
    Sprite.State = kSpriteHand0;
  } else {
    PrepareHand(1);
    Sprite.State = kSpriteHand1;
  }
  if (!Sprite.Ranged) ShowOnTarget(HandAnimation(0));
}

void TLcfgPlayerItem::StartHand1() {
  Sprite.State = kSpriteHand1;
  Sprite.Timer = 0;
  Sprite.StrikesDone = 0;
  Sprite.HitsHanded = 0;
  PrepareHand(1);
  if (!Sprite.Ranged) ShowOnTarget(HandAnimation(1));
}

// Moves in 25 parts of the way and returns true on arrival. The timer grows by 2 a tick, so it
// passes through 24 and lands at 26, where the position is set exactly and the timer cleared for
// the strikes. From X 220 to 196, timer 12 gives 220 - 288 / 25 = 209.
bool TLcfgPlayerItem::StepForward() {
  int32_t t = Sprite.Timer;
  if (t >= 26) {
    BattleX = Sprite.Action.X;
    BattleY = Sprite.Action.Y;
    Sprite.Timer = 0;
    Sprite.PoseFrame = 0;
    return true;
  }
  if (t < 25) {
    int32_t hop = 0;
    // The hop takes half a turn over the step, with 256 as a full one: timer 12 gives angle 61,
    // near the quarter turn at 64, where it is about 16 pixels high.
    if (Sprite.Movement == 2)
      hop = static_cast<int32_t>(
          std::trunc(TableSin(static_cast<uint8_t>((t * 128 / 25) & 255)) * 16));
    BattleX = Sprite.Home.X + t * (Sprite.Action.X - Sprite.Home.X) / 25;
    BattleY = Sprite.Home.Y + (Sprite.Action.Y - Sprite.Home.Y) * t / 25 - hop;
  }
  return false;
}

// Runs the same path home over timers 25 to 50, so the timer must be at 25 when the state is
// entered; endAction sees to that. The first tick shows 27, with 23 of the 25 parts still to go,
// and 51 puts the actor exactly at home.
bool TLcfgPlayerItem::StepBack() {
  int32_t t = Sprite.Timer;
  if (t > 50) {
    BattleX = Sprite.Home.X;
    BattleY = Sprite.Home.Y;
    Sprite.Timer = 0;
    Sprite.PoseFrame = 0;
    return true;
  }
  if (t > 25) {
    // The angle is a byte: timer 50 gives 256, which wraps to 0.
    int32_t hop = 0;
    // The angles here lie in the second half turn, where the sine is negative, so adding the hop
    // lifts the actor just as subtracting it does in StepForward.
    if (Sprite.Movement == 2)
      hop = static_cast<int32_t>(
          std::trunc(TableSin(static_cast<uint8_t>((t * 128 / 25) & 255)) * 16));
    BattleX = Sprite.Home.X + (50 - t) * (Sprite.Action.X - Sprite.Home.X) / 25;
    BattleY = Sprite.Home.Y + (50 - t) * (Sprite.Action.Y - Sprite.Home.Y) / 25 + hop;
  }
  return false;
}

bool TLcfgPlayerItem::PoseAnimationDone() const {
  // The entry the sprite shows now: a battle animation is done on its last frame, a sheet pose
  // has no end.
  const int32_t animation = PoseAnimationID();
  if (animation <= 0) return true;
  const TLcfAnimationItem* anim = LcfAnimation ? LcfAnimation->FindItem(animation) : nullptr;
  int32_t frames = anim ? anim->GetPatternCount() : 0;
  // Each frame is held for 2 ticks, so the last of 10 frames begins at PoseFrame 18. An animation
  // without frames counts as done at once.
  return Sprite.PoseFrame >= 2 * frames - 2;
}

void TLcfgPlayerItem::SetMissiles() {
  Sprite.Missiles.clear();
  auto missileAt = [&](TPoint target) {
    int32_t period = std::max(1, Sprite.MissilePeriod);
    int32_t t = Sprite.Timer;
    TPoint at;
    if (!Sprite.Arc) {
      at.X = BattleX + (target.X - BattleX) * t / period;
      at.Y = BattleY + (target.Y - BattleY) * t / period;
    } else {
      // The arc goes out and comes back in one period. For an actor at X 220 and a target at 100
      // on the same height, the centre is 160 and r is 60: the missile starts at 220, is at the
      // target near half the period and ends back at the start, passing above on the way out and
      // below on the return.
      double r = std::hypot(target.X - BattleX, target.Y - BattleY) / 2;
      uint8_t a = static_cast<uint8_t>((t * 255 / period) & 255);
      TPoint centre{(BattleX + target.X) / 2, (BattleY + target.Y) / 2};
      int32_t dx = static_cast<int32_t>(std::trunc(TableCos(a) * r));
      at.X = target.X < BattleX ? centre.X + dx : centre.X - dx;
      at.Y = centre.Y - static_cast<int32_t>(std::trunc(TableSin(a) * r * 0.5));
    }
    Sprite.Missiles.push_back(at);
  };
  if (!LcfgMonster) return;
  if (Sprite.MissileMode == 1) {
    // The centre of the enemies present: their positions' sum divided by how many they are.
    // Divided by the whole troop, hidden and departed members would drag the missile toward
    // the screen's corner and a troop with nobody in it would divide by nothing; without an
    // enemy present no missile flies.
    int64_t sx = 0, sy = 0, n = 0;
    for (int32_t i = 0; i < TroopSize(); ++i) {
      TLcfgMonsterItem& e = *LcfgMonster->ItemAt(i);
      if (!e.Present) continue;
      sx += e.BattleX;
      sy += e.BattleY;
      ++n;
    }
    if (n > 0) missileAt({static_cast<int32_t>(sx / n), static_cast<int32_t>(sy / n)});
  } else if (Sprite.MissileMode == 2) {
    for (int32_t i = 0; i < TroopSize(); ++i) {
      TLcfgMonsterItem& e = *LcfgMonster->ItemAt(i);
      missileAt({e.BattleX, e.BattleY});
    }
  } else if (TLcfgMonsterItem* e = LcfgMonster->ItemAt(Action.TargetIndex)) {
    missileAt({e->BattleX, e->BattleY});
  }
}

// Advances a hand's or a skill's strikes by one tick and returns true when they are over.
// HitsHanded counts blows delivered and StrikesDone blows finished: a blow falls when the two are
// level, and the next must wait until StrikesDone has caught up, so one swing does not strike
// twice.
bool TLcfgPlayerItem::StrikeStep(TActorBattleScene& scene) {
  TActorBattleSprite& s = Sprite;
  if (Action.TargetKind == kTargetActor && !AnyAlive(true)) return true;
  if (Action.TargetKind == kTargetEnemy && !AnyAlive(false)) return true;
  int32_t k = std::max(1, scene.ComboFactor(*this));
  int32_t n;
  if (s.IsSkill) {
    n = k;
    // Timer 2 is the first tick after a reset to 0, so the animation starts once for each
    // repetition.
    if (s.Timer == 2) scene.StartSkillAnimation(*this);
  } else {
    // A combo factor of 2, one extra strike and a double-attack weapon make 2 * 2 * 2 = 8 strikes.
    n = k * (s.ExtraStrikes + 1);
    if (HasDoubleAttackWeapon()) n *= 2;
  }
  bool arrived = true;
  if (!s.IsSkill && s.Ranged) {
    if (s.MissileMode == 3) {
      bool confused = IsConfused();
      int32_t size = confused ? (LcfgPartyInfo ? LcfgPartyInfo->MemberCount() : 0) : TroopSize();
      // Mode 3 strikes the members one after another: 2 strikes on a troop of 3 become 6, on
      // indices 0, 1, 2, 0, 1, 2.
      n *= size;
      if (size > 0) {
        TLcfgUnitItem* next = confused ? LcfgPartyInfo->GetMember(s.StrikesDone % size)
                                       : LcfgMonster->ItemAt(s.StrikesDone % size);
        if (!next || !next->IsAlive()) {
          // Skipped without a strike: the hits handed keep up, or the next living one would be
          // struck twice.
          ++s.StrikesDone;
          s.HitsHanded = std::max(s.HitsHanded, s.StrikesDone);
          return s.StrikesDone >= n && s.Timer < 3;
        }
        Action.TargetIndex = s.StrikesDone % size;
      }
      if (s.StrikesDone >= n && s.Timer < 3) return true;
    }
    if (!IsConfused()) {
      arrived = s.Timer > s.MissilePeriod - 1;
      if (!arrived) SetMissiles();
      // An arc is at its target halfway through the period. The equality below is reached because
      // the timer stays even, as do the periods 40, 80 and 120 and their halves.
      int32_t launch = s.Arc ? s.MissilePeriod / 2 : s.MissilePeriod;
      if (s.Timer == launch) ShowOnTarget(CurrentHandAnimation());
    }
  }
  bool ready = PoseAnimationDone() && s.Timer > 59;
  // The blow falls no earlier than timer 60, and not while an animation still plays on either
  // side, so the damage follows what is shown.
  if (arrived && s.Timer > 59 && !PartyAnimationRuns() && !TroopAnimationRuns() &&
      s.StrikesDone >= s.HitsHanded) {
    if (!s.IsSkill) {
      ++s.HitsHanded;
      int64_t cost = GetWeaponSPCost();
      // Half cost rounds up, so 5 becomes 3. SP stops at 0: too little of it does not hold back
      // the strike.
      if (HasHalfSPCostArmor()) cost = (cost + 1) / 2;
      SP = static_cast<int32_t>(std::max<int64_t>(0, SP - cost));
      auto strike = [&](TLcfgUnitItem* target) {
        if (target) scene.StrikeTarget(*this, *target);
      };
      switch (Action.TargetKind) {
        case kTargetActor:
          strike(LcfgPartyInfo ? LcfgPartyInfo->GetMember(Action.TargetIndex) : nullptr);
          break;
        case kTargetAllActors:
          for (int32_t i = 0; LcfgPartyInfo && i < LcfgPartyInfo->MemberCount(); ++i)
            strike(LcfgPartyInfo->GetMember(i));
          break;
        case kTargetEnemy:
          strike(LcfgMonster ? LcfgMonster->ItemAt(Action.TargetIndex) : nullptr);
          break;
        case kTargetAllEnemies:
          for (int32_t i = 0; i < TroopSize(); ++i)
            if (LcfgMonster->ItemAt(i)->IsAlive()) strike(LcfgMonster->ItemAt(i));
          break;
        default:
          break;
      }
      if (IsIncapacitated()) return true;
      scene.CheckActionTarget(*this);
    } else {
      if (!scene.ReflectSkill(*this)) {
        ++s.HitsHanded;
        s.FollowUp = kSpriteSkill;
        // An item that casts its skill costs no SP.
        if (const TLcfSkillItem* skill = ActionSkill(*this); skill && !s.ItemCast) {
          int64_t cost;
          // A percentage cost is halved rounding down, a fixed one rounding up: 5 percent of 100
          // SP becomes 2, a fixed 5 becomes 3.
          if (skill->SPCostPercent)
            cost = int64_t{GetMaxSP()} * skill->SPPercent / 100 / (HasHalfSPCostArmor() ? 2 : 1);
          else
            cost = HasHalfSPCostArmor() ? (int64_t{skill->SPCost} + 1) / 2 : skill->SPCost;
          SP = static_cast<int32_t>(std::clamp<int64_t>(SP - cost, 0, GetMaxSP()));
        }
        scene.ApplySkillEffects(*this);
        if (IsIncapacitated()) return true;
      }
      return false;
    }
  }
  // Weapon strikes wait here for the pose, the missile and the troop's animation. A skill's
  // repetitions follow each other without that wait, except the last: of 3, only the third waits.
  if (s.StrikesDone < s.HitsHanded &&
      ((ready && arrived && !TroopAnimationRuns()) || (s.IsSkill && s.StrikesDone < n - 1))) {
    ++s.StrikesDone;
    s.Timer = 0;
    if (s.IsSkill) {
      if (s.StrikesDone < n) return false;
      s.FollowUp = kSpriteSettle;
      return true;
    }
    s.PoseFrame = 0;
    if (s.StrikesDone >= n) return true;
    if (!s.Ranged) ShowOnTarget(CurrentHandAnimation());
    return false;
  }
  return false;
}

void TLcfgPlayerItem::UpdateSprite(TActorBattleScene& scene) {
  TActorBattleSprite& s = Sprite;
  if (scene.EventsBusy()) return;
  // Timer grows by 2 a tick and PoseFrame by 1, so a wait for timer 60 lasts 30 ticks.
  s.Timer += 2;
  ++s.PoseFrame;
  if (s.Movement > 0) {
    s.Afterimages[2] = s.Afterimages[1];
    s.Afterimages[1] = s.Afterimages[0];
    s.Afterimages[0] = {BattleX, BattleY};
  }
  auto endAction = [&](int32_t next) {
    if (next == kSpriteSettle) {
      s.State = kSpriteSettle;
    } else {
      s.Timer = 25;
      s.State = next;
    }
    scene.RunBattleEvents(*this);
  };
  switch (s.State) {
    case kSpritePrepare:
      if (s.Movement == 0 || StepForward()) StartStrikes();
      break;
    case kSpriteHand0:
      if (!StrikeStep(scene)) break;
      if (HandAnimation(1) > 0)
        StartHand1();
      else
        endAction(s.Movement == 0 ? kSpriteSettle : kSpriteStepBack);
      break;
    case kSpriteHand1:
      if (StrikeStep(scene)) endAction(s.Movement == 0 ? kSpriteSettle : kSpriteStepBack);
      break;
    case kSpriteSkill:
      if (!StrikeStep(scene)) break;
      endAction(s.Movement == 0   ? kSpriteSettle
                : s.Movement == 3 ? kSpriteStepBack
                                  : kSpriteStepBackAfterSkill);
      break;
    case kSpriteStepBackAfterSkill:
    case kSpriteStepBack:
      if (s.Movement != 0 && StepBack()) s.State = kSpriteSettle;
      break;
    case 6:
      if (PoseAnimationDone() && s.Timer > 59) s.State = kSpriteSettle;
      break;
    case 11:
      s.State = kSpriteSettle;
      break;
    case kSpriteDamaged:
      if (PoseAnimationDone() && s.Timer > 59) {
        // Being hit interrupts states 1, 2, 5 and 13 only for a while; any other follow-up goes
        // back through settling.
        bool keep = s.FollowUp == 1 || s.FollowUp == 2 || s.FollowUp == 5 || s.FollowUp == 13;
        s.State = keep ? s.FollowUp : kSpriteSettle;
      }
      break;
    case kSpriteSettle:
    case 17:
      // Settling picks the resting look on its next tick: a state is shown before defending, and
      // defending before idling.
      s.State = GetTopState() != 0             ? kSpriteState
                : Action.IsBasic(kBasicDefend) ? kSpriteDefend
                                               : kSpriteIdle;
      break;
    case kSpriteRunAway:
      if (scene.EscapeAllowed()) BattleX += Facing == 0 ? 6 : -6;
      break;
    default:
      break;
  }
}

void TLcfgPlayerItem::FollowRowChange(int32_t condition) {
  if (Row == Sprite.RowCopy) return;
  bool sides = condition == 2 || condition == 4;
  int32_t shift;
  // The back row lies 24 pixels behind: an actor with Facing 0 at X 200 goes to 224 and later
  // returns to 200. In conditions 2 and 4 the direction no longer depends on the facing.
  if (Row == 1)
    shift = sides || Facing == 0 ? 24 : -24;
  else
    shift = Facing == 1 && !sides ? 24 : -24;
  BattleX += shift;
  // Home moves as well, or the next StepBack would return to the old row's place. It takes
  // BattleX, so the actor has to be standing at home, not in mid-step.
  Sprite.Home.X = BattleX;
  Sprite.RowCopy = Row;
}

// ---- The party in battle ----

void TLcfgPlayer::PlaceMember(int32_t index, int32_t condition, int32_t layout, int32_t terrainId) {
  TLcfgPlayerItem* actor = LcfgPartyInfo ? FindItem(LcfgPartyInfo->GetMemberID(index)) : nullptr;
  if (!actor) return;
  int32_t count = LcfgPartyInfo->MemberCount();
  int32_t x, y;
  if (LcfBattle && LcfBattle->PlacementKind != 0) {
    x = TLcfBattle::GetActorBattlerX(condition, layout, terrainId, count, index,
                                     actor->Row == 0 ? 24 : 0);
    y = TLcfBattle::GetActorBattlerY(condition, layout, terrainId, count, index) - 24;
  } else {
    const TLcfPlayerItem& rec = actor->Record();
    x = condition == 2 ? 320 - rec.BattleX : rec.BattleX;
    if (actor->Row == 0) x -= 24;
    y = rec.BattleY;
  }
  // 24 is half the 48 pixel sprite, so its left edge stays on screen.
  x = std::max(24, x);
  actor->Sprite.Home = {x, y};
  actor->BattleX = x;
  actor->BattleY = y;
  // The row is already part of the position; matching the copy keeps FollowRowChange from shifting
  // it again.
  actor->Sprite.RowCopy = actor->Row;
  actor->Facing = condition == 3 ? index % 2 : 0;
}

// The order inside matters: rows are settled before PlaceMember reads them, and the sprite is
// replaced by a fresh one before its state, Automatic and home are written to it.
void TLcfgPlayer::PrepareBattle(int32_t condition, int32_t layout, int32_t terrainId,
                                bool firstStrike, bool allAutomatic, int32_t gaugeMax) {
  if (!LcfgPartyInfo) return;
  int32_t count = LcfgPartyInfo->MemberCount();
  bool frontCanAct = false;
  for (int32_t i = 0; i < count; ++i) {
    TLcfgPlayerItem* a = FindItem(LcfgPartyInfo->GetMemberID(i));
    if (a && a->Row == 0 && a->CanAct() && a->HP > 0) frontCanAct = true;
  }
  for (int32_t i = 0; i < count; ++i) {
    TLcfgPlayerItem* a = FindItem(LcfgPartyInfo->GetMemberID(i));
    if (!a) continue;
    if (!frontCanAct) a->Row = 0;
    a->Sprite = TActorBattleSprite{};
    a->PrepareSpriteState();
    a->LoadBattleSheets();
    a->TurnCount = 0;
    a->Sprite.Automatic = allAutomatic || a->AutoBattle;
    PlaceMember(i, condition, layout, terrainId);
    // Members who cannot act start at 0. Otherwise conditions 1 and 3 fill the gauge, 2 and 4
    // leave it empty, and the rest give half, or all of it in condition 0 with a first strike: of
    // 1000, that is 500 or 1000.
    int32_t gauge = 0;
    if (a->CanAct() && a->HP > 0) {
      if (condition == 1 || condition == 3)
        gauge = gaugeMax;
      else if (condition == 2 || condition == 4)
        gauge = 0;
      else
        gauge = (condition == 0 && (firstStrike || a->HasFirstStrikeWeapon())) ? gaugeMax
                                                                               : gaugeMax / 2;
    }
    a->TurnGauge = gauge;
  }
}

void TLcfgPlayer::PlaceMembers(int32_t condition, int32_t layout, int32_t terrainId) {
  for (int32_t i = 0; LcfgPartyInfo && i < LcfgPartyInfo->MemberCount(); ++i)
    PlaceMember(i, condition, layout, terrainId);
}

void TLcfgPlayer::UpdateFacings(int32_t condition) {
  for (int32_t i = 0; LcfgPartyInfo && i < LcfgPartyInfo->MemberCount(); ++i) {
    TLcfgPlayerItem* a = FindItem(LcfgPartyInfo->GetMemberID(i));
    if (!a) continue;
    if (condition == 3 || condition == 4) {
      a->Facing = i % 2;
      continue;
    }
    bool right = false, left = false;
    for (int32_t e = 0; e < TroopSize(); ++e) {
      TLcfgMonsterItem& enemy = *LcfgMonster->ItemAt(e);
      if (!enemy.Present) continue;
      if (enemy.BattleX >= a->BattleX) right = true;
      if (enemy.BattleX <= a->BattleX) left = true;
    }
    // With enemies on both sides, or one at the same X, condition 2 turns the actor to the right
    // and the other conditions turn it to the left.
    a->Facing = condition == 2 ? (right ? 1 : 0) : (left ? 0 : 1);
  }
}

void TLcfgPlayer::ResetTurnCounts() {
  for (int32_t i = 0; i < Count(); ++i) ItemAt(i)->TurnCount = 0;
}

void TLcfgPlayer::SetAnimationPlayer(std::unique_ptr<TTroopAnimationPlayer> player) {
  Player = std::move(player);
}

std::unique_ptr<TMapAnimationPlayer> TLcfgPlayer::MakeActorPlayer() const {
  return GameSeams.Battle->MakeActorAnimationPlayer();
}

void TLcfgPlayer::ShowBattleAnimation(int32_t animationId, bool mirrored, int32_t target) {
  AnimationID = animationId;
  AnimationTarget = target;
  AnimationCounter = 0;
  if (Player) {
    if (animationId != 0)
      Player->SetAnimation(animationId, mirrored, false);
    else
      Player->Clear();
  }
  // Set even for animation 0 or without a player; StrikeStep holds its blows on this flag until
  // UpdateBattle or ClearBattleAnimation lowers it.
  AnimationRunning = true;
}

void TLcfgPlayer::ClearBattleAnimation() {
  AnimationID = 0;
  AnimationRunning = false;
  if (Player) Player->Clear();
}

void TLcfgPlayer::UpdateBattle() {
  for (int32_t i = 0; LcfgPartyInfo && i < LcfgPartyInfo->MemberCount(); ++i) {
    TLcfgPlayerItem* a = FindItem(LcfgPartyInfo->GetMemberID(i));
    if (!a) continue;
    a->UpdateEffects();
    if (a->BlinkCounter > 0) --a->BlinkCounter;
    if (a->PopupTimer > 0) a->PopupTimer = std::max(0, a->PopupTimer - 4);
  }
  if (!AnimationRunning) return;
  AnimationRunning = StepBattlerAnimation(
      AnimationID, AnimationTarget == -2, AnimationCounter, Player.get(), TargetScreen,
      [&](const TTroopAnimationPlayer::TFlash& flash, bool shake) {
        for (int32_t i = 0; LcfgPartyInfo && i < LcfgPartyInfo->MemberCount(); ++i) {
          // A target of -1 lets all members flash, an index only that one, and -2 matches nobody.
          if (AnimationTarget != -1 && AnimationTarget != i) continue;
          TLcfgPlayerItem* a = FindItem(LcfgPartyInfo->GetMemberID(i));
          if (!a) continue;
          a->SetFlash(flash.Red, flash.Green, flash.Blue, flash.Strength, 0);
          if (shake) a->Shake(3, 4, 30);
        }
      });
}
