// Carrying out a battler's chosen action: the basic actions, normal attacks, skills with their
// reflection, items and medicine, transformation, self-destruction, escape, and the enemies' words
// in the battle message window. The rules they follow (state turns, targets, a skill's and an
// item's effects, the strikes of a repeated command) are the game's (game/LGD_BattleActions,
// game/LGD_ItemUse); here they are animated and shown. Actors strike and cast from their battle
// sprite, which calls back here; enemies act at once.
#include <algorithm>

#include "data/DataBaseObj.h"
#include "data/LD_Battle.h"
#include "data/LD_Item.h"
#include "data/LD_Skill.h"
#include "data/LD_Status.h"
#include "data/LD_Vocabulary.h"
#include "game/LGD_BattleActions.h"
#include "game/LGD_ItemUse.h"
#include "game/LGD_PartyInfo.h"
#include "game/LGD_Player.h"
#include "game/LGD_System.h"
#include "media/HelperUtils.h"
#include "media/PlayLog.h"
#include "media/RuntimeData.h"
#include "resources/ResourceStrings.h"
#include "scenes/LS_Battle.h"

namespace {

// Resource texts of enemies' basic actions.
enum : int32_t {
  kTextDoubleAttack = 65248,
  kTextDefend = 65249,
  kTextObserve = 65250,
  kTextCharge = 65251,
  kTextSelfDestruct = 65252,
  kTextEscape = 65253,
};

// Gives the word the play log uses for an action. A basic action indexes the table in order, so 4
// gives "charge"; numbers from 9 up would run past its end and give "basic" instead.
const char* KindName(const TLcfgUnitActItem& a) {
  static const char* const kBasic[] = {"attack",  "double-attack", "defend",
                                       "observe", "charge",        "self-destruct",
                                       "escape",  "nothing",       "row"};
  switch (a.Kind) {
    case kActBasic:
      return a.BasicAction < 9 ? kBasic[a.BasicAction] : "basic";
    case kActSkill:
      return "skill";
    case kActTransform:
      return "transform";
    case kActItem:
      return "item";
    case kActAutomatic:
      return "auto";
    default:
      return "none";
  }
}

}  // namespace

// Returns before any text is built when no log is open. RunAction calls it ahead of the action
// itself, so the line names the target as it stood before the target check. An index is added for
// a single target, as in "enemy2", but not for a whole side.
void TLcfBattleScene::LogAction(TLcfgUnitItem& battler, const char* kind) {
  if (!PlayLogOpen()) return;
  std::string target;
  switch (battler.Action.TargetKind) {
    case kTargetActor:
      target = "actor" + std::to_string(battler.Action.TargetIndex);
      break;
    case kTargetAllActors:
      target = "actors";
      break;
    case kTargetEnemy:
      target = "enemy" + std::to_string(battler.Action.TargetIndex);
      break;
    case kTargetAllEnemies:
      target = "enemies";
      break;
    default:
      target = "none";
      break;
  }
  PlayLog("action " + UnitName(battler) + " " + kind + " target=" + target);
}

// ---- Start of an action ----

bool TLcfBattleScene::PerformAction(TLcfgUnitItem& battler) {
  // The return value speaks to the action queue: false means the battler must wait and be tried
  // again, true means its action was carried out or dropped. Enemy actions run whole battle frames
  // inside themselves while Acting still points to the enemy, so this test keeps another battler
  // from starting in the middle of one.
  if (AnyAnimationRuns() || (Acting && Acting->IsEnemy() && Acting != &battler)) return false;
  if (battler.IsActor()) {
    if (PartyIndexOf(battler) < 0 || battler.IsIncapacitated()) return true;
    // An actor's strike goes on in its sprite after this method has returned, so the next actor
    // waits until no other is acting. The line above drops the action of a member who has left the
    // party or is incapacitated.
    if (IsAnyActorActing()) return false;
  }
  // While FirstStrike holds, enemy turns are dropped, not delayed. The first action that is really
  // carried out clears the flag below, and enemies act from then on.
  if (battler.IsEnemy() && FirstStrike) return true;
  if (!ActionStillPossible(battler)) return true;
  TLcfgUnitActItem& a = battler.Action;
  const bool automatic =
      battler.IsActor() && static_cast<TLcfgPlayerItem&>(battler).Sprite.Automatic;
  // These battlers get their action now, at their turn, and not when it was queued. Since a refers
  // to battler.Action, the lines below, including the switches, work with the new choice.
  if (a.Kind == kActAutomatic || automatic || battler.IsBerserk() || battler.IsConfused())
    battler.ChooseAction();
  if (battler.IsEnemy()) battler.SetFlash(31, 31, 31, 10, 10);
  ProcessStateTurns(battler);
  // Acting must be set before RunAction, because the battle frames run inside the action test it.
  Acting = &battler;
  RunAction(battler);
  FirstStrike = false;
  // The switches change after the action has run; an ID of 0 or less means there is none to
  // change.
  if (a.SwitchOnID > 0) LcfgSystem->SetSwitch(a.SwitchOnID, 1);
  if (a.SwitchOffID > 0) LcfgSystem->SetSwitch(a.SwitchOffID, 0);
  // An enemy's action is complete here. Acting is left on an actor, whose sprite still has the
  // strike or cast to play out.
  if (battler.IsEnemy()) Acting = nullptr;
  return true;
}

// Waits by running whole battle frames, so the rest of the battle moves on meanwhile. Callers must
// expect HP, presence and targets to have changed when it returns.
void TLcfBattleScene::WaitForAnimations() {
  while (AnyAnimationRuns()) BattleFrame();
}

// An automatic action has been replaced by a real one in PerformAction before it gets here. A kind
// without a case does nothing, and so does a transformation asked of an actor.
void TLcfBattleScene::RunAction(TLcfgUnitItem& battler) {
  TLcfgUnitActItem& a = battler.Action;
  LogAction(battler, KindName(a));
  switch (a.Kind) {
    case kActBasic:
      BasicAction(battler);
      break;
    case kActSkill:
      UseSkill(battler);
      break;
    case kActTransform:
      if (battler.IsEnemy()) static_cast<TLcfgMonsterItem&>(battler).Transform(a.TransformID);
      break;
    case kActItem:
      UseItem(battler);
      break;
    default:
      break;
  }
}

// ---- Basic actions ----

void TLcfBattleScene::ShowEnemyText(TLcfgUnitItem& battler, int32_t resourceId) {
  // Actors pass through without text or delay, so BasicAction can call this for either side.
  if (!battler.IsEnemy()) return;
  MessageWindow.Clear();
  // The resource text is UTF-8, while the window is given text in the game's code page.
  MessageWindow.SetLine(0, ConvertCodePage(LoadResString(resourceId), "UTF-8", GameCodePage()));
  // Holds the text for at least 10 and at most 30 battle frames.
  WaitFrames(10, 30);
  MessageWindow.Release();
}

void TLcfBattleScene::ClearMessageLines() {
  for (int i = MessageLine; i < TLcfBattleMessageWindow::kLines; ++i) MessageWindow.SetLine(i, "");
}

void TLcfBattleScene::BasicAction(TLcfgUnitItem& battler) {
  TLcfgPlayerItem* actor = battler.IsActor() ? static_cast<TLcfgPlayerItem*>(&battler) : nullptr;
  // Does nothing for an enemy. For an actor, the timer and pose frame go back to 0 with the new
  // state, so the pose starts from its beginning and not partway through.
  auto pose = [actor](int32_t state) {
    if (!actor) return;
    actor->Sprite.State = state;
    actor->Sprite.Timer = 0;
    actor->Sprite.PoseFrame = 0;
  };
  switch (battler.Action.BasicAction) {
    case kBasicAttack:
      NormalAttack(battler);
      break;
    case kBasicDoubleAttack:
      ShowEnemyText(battler, kTextDoubleAttack);
      // The second blow is not made here: AttackTarget makes it when it sees that the action is
      // still kBasicDoubleAttack, so BasicAction must not be changed before the attack.
      NormalAttack(battler);
      break;
    case kBasicDefend:
      pose(kSpriteDefend);
      ShowEnemyText(battler, kTextDefend);
      break;
    case kBasicObserve:
      ShowEnemyText(battler, kTextObserve);
      break;
    case kBasicCharge:
      ShowEnemyText(battler, kTextCharge);
      battler.Charged = true;
      break;
    case kBasicSelfDestruct:
      ShowEnemyText(battler, kTextSelfDestruct);
      if (battler.IsEnemy()) SelfDestruct(static_cast<TLcfgMonsterItem&>(battler));
      break;
    case kBasicEscape:
      ShowEnemyText(battler, kTextEscape);
      // Under battle condition 3 an enemy cannot get away: its words are shown, then the action is
      // turned into doing nothing and the enemy stays.
      if (battler.IsEnemy() && BattleCondition == 3) {
        battler.Action.BasicAction = kBasicNothing;
        break;
      }
      EscapeUnit(battler);
      break;
    case kBasicNothing:
      pose(17);
      break;
    case kBasicChangeRow:
      pose(11);
      // Swaps the two rows: 0 becomes 1, and any other value becomes 0.
      battler.Row = battler.Row == 0 ? 1 : 0;
      break;
    default:
      break;
  }
}

void TLcfBattleScene::NormalAttack(TLcfgUnitItem& battler) {
  // The leading colons pick the rule function over this class's method of the same name. When it
  // returns false the attack ends with no animation and no damage.
  if (!::CheckActionTarget(battler)) return;
  if (battler.IsActor()) {
    // Only starts the actor's sequence. The damage comes later, when the sprite calls
    // StrikeTarget.
    static_cast<TLcfgPlayerItem&>(battler).BeginAttack();
    return;
  }
  const uint8_t kind = battler.Action.TargetKind;
  // An enemy's attack shows its animation once, with -1 as the index when the whole party is
  // struck, and deals its damage without waiting for it to end.
  LcfgMonster->ShowBattleAnimation(0, battler.GetMirror(false) != 0,
                                   kind == kTargetAllActors ? -1 : battler.Action.TargetIndex);
  for (TLcfgUnitItem* target : TargetsOf(battler, kind)) AttackTarget(battler, *target);
}

void TLcfBattleScene::AttackTarget(TLcfgUnitItem& attacker, TLcfgUnitItem& target) {
  // The target list was made before the loop began, so a battler on it may have fallen by now.
  if (!target.IsAlive()) return;
  // One blow, run once or twice below. HP is read first so that the log can show the drop: from 50
  // to 38 it writes 12. A blow that lands for nothing logs 0, while a failed one logs "miss".
  auto strike = [&] {
    const int32_t before = target.HP;
    const TLcfItemItem* weapon =
        attacker.IsActor() ? static_cast<TLcfgPlayerItem&>(attacker).CurrentWeapon() : nullptr;
    const bool hit = Rules.ResolveAttack(attacker, target, weapon, attacker.IsActor());
    if (PlayLogOpen())
      PlayLog("damage " + UnitName(target) + " " +
              (hit ? std::to_string(before - target.HP) : std::string("miss")));
  };
  strike();
  // Only enemies get their second blow here. It needs a target that survived the first one and an
  // attacker that still has an action.
  const bool twice = attacker.IsEnemy() && (attacker.HasDoubleAttackWeapon() ||
                                            attacker.Action.IsBasic(kBasicDoubleAttack));
  if (twice && target.IsAlive() && attacker.Action.Kind != kActNone) {
    // The first animation has to finish before the second is shown. In an attack on all actors
    // each member takes both blows before the next is struck, so with three survivors the
    // animation plays four times: once from NormalAttack and once per member.
    WaitForAnimations();
    LcfgMonster->ShowBattleAnimation(
        0, attacker.GetMirror(false) != 0,
        attacker.Action.TargetKind == kTargetAllActors ? -1 : attacker.Action.TargetIndex);
    strike();
  }
}

// Makes exactly one blow for each call from the actor's sprite; repeated blows are up to the
// caller. The weapon is read again each time, so a change between blows counts.
void TLcfBattleScene::StrikeTarget(TLcfgPlayerItem& actor, TLcfgUnitItem& target) {
  if (!target.IsAlive()) return;
  const int32_t before = target.HP;
  const bool hit = Rules.ResolveAttack(actor, target, actor.CurrentWeapon(), true);
  if (PlayLogOpen())
    PlayLog("damage " + UnitName(target) + " " +
            (hit ? std::to_string(before - target.HP) : std::string("miss")));
}

void TLcfBattleScene::SelfDestruct(TLcfgMonsterItem& enemy) {
  // The enemy leaves the field before the damage is dealt, whatever the blast does to the party.
  // Its HP is not touched.
  enemy.Present = false;
  LcfgSystem->PlaySound(LcfgSystem->GetEnemyDeathSound());
  enemy.StartVanish();
  for (int32_t i = 0; i < PartySize(); ++i) {
    TLcfgUnitItem* member = PartyMember(i);
    // Empty party places and fallen members are skipped; the damage is worked out separately for
    // each of the others.
    if (!member || !member->IsAlive()) continue;
    const int64_t d = SelfDestructDamage(enemy, *member);
    const int32_t before = member->HP;
    Rules.DamageUnit(*member, d, 100, 128, 10);
    if (PlayLogOpen())
      PlayLog("damage " + UnitName(*member) + " " + std::to_string(before - member->HP));
  }
}

// An enemy's escape succeeds at once. An actor's is a single attempt for the whole party through
// TryEscape.
void TLcfBattleScene::EscapeUnit(TLcfgUnitItem& unit) {
  if (unit.IsEnemy()) {
    LcfgSystem->PlaySound(LcfgSystem->GetEscapeSound());
    unit.Present = false;
    static_cast<TLcfgMonsterItem&>(unit).StartDeathFade();
    return;
  }
  // An actor whose party is already on its way out has nothing more to try.
  if (CommandState == kBattleEscaped) return;
  // After a failed attempt the action becomes doing nothing, so the turn is used up and the actor
  // no longer counts as escaping, and its sprite settles back.
  if (!TryEscape()) {
    unit.Action.Kind = kActBasic;
    unit.Action.BasicAction = kBasicNothing;
    auto& sprite = static_cast<TLcfgPlayerItem&>(unit).Sprite;
    sprite.State = kSpriteSettle;
    sprite.Timer = 0;
  }
}

// ---- Skills ----

void TLcfBattleScene::UseSkill(TLcfgUnitItem& battler) {
  // Actors and enemies part ways here. An actor's sprite takes over the cast and calls back
  // StartSkillAnimation, ReflectSkill and ApplySkillEffects; an enemy's skill is resolved by
  // PerformSkill before this method returns.
  const TLcfSkillItem* skill = SkillRecord(battler.Action.SkillID);
  if (!skill) return;
  if (battler.IsActor()) {
    auto& actor = static_cast<TLcfgPlayerItem&>(battler);
    // Tells the sprite whether an item is behind the cast. It must be set before BeginSkill starts
    // the sequence.
    actor.Sprite.ItemCast = battler.Action.Kind == kActItem;
    actor.BeginSkill();
  }
  MessageWindow.Clear();
  MessageWindow.SetLine(0, skill->Name);
  // The name stays for 20 to 30 battle frames. An actor's cast has already begun and moves on
  // during them, while an enemy's effect comes after them.
  WaitFrames(20, 30);
  MessageWindow.Release();
  if (battler.IsActor()) return;
  if (battler.Action.Kind != kActItem) {
    // SP stops at 0: with 5 left and a cost of 8, the enemy ends at 0. A skill that comes from an
    // item costs no SP.
    battler.SP = std::max(0, battler.SP - battler.GetSkillCost(*skill));
  }
  PerformSkill(battler);
}

// Shows and applies a skill in one go, waiting for its animations. It serves enemies, and also
// battlers of either side who use an item whose skill is not displayed.
void TLcfBattleScene::PerformSkill(TLcfgUnitItem& user) {
  const TLcfSkillItem* skill = SkillRecord(user.Action.SkillID);
  if (!skill) return;
  const uint8_t kind = user.Action.TargetKind;
  if (IsTargetOfSkill(*skill)) {
    // A skill for the user's own side that lists the death state may be meant for a fallen ally,
    // so it goes ahead without the target check, which could otherwise end it here.
    const bool alliesWithDeath = skill->Scope >= kScopeSelf && skill->HasStatus(kDeathState);
    if (!alliesWithDeath && !::CheckActionTarget(user)) return;
    const int32_t animation = skill->BattleAnimation;
    const bool mirrored = user.GetMirror(false) != 0;
    // An enemy's skill on itself or on one ally plays over the whole troop.
    const bool onTroop =
        user.IsEnemy() && (skill->Scope == kScopeSelf || skill->Scope == kScopeAlly);
    if (onTroop)
      LcfgMonster->ShowBattleAnimation(animation, mirrored, TLcfgMonster::kAllEnemies);
    else if (kind == kTargetActor)
      LcfgPlayer->ShowBattleAnimation(animation, mirrored, user.Action.TargetIndex);
    else if (kind == kTargetAllActors)
      LcfgPlayer->ShowBattleAnimation(animation, mirrored, -1);
    else if (kind == kTargetEnemy)
      LcfgMonster->ShowBattleAnimation(animation, mirrored, user.Action.TargetIndex);
    else
      LcfgMonster->ShowBattleAnimation(animation, mirrored, TLcfgMonster::kAllEnemies);
    // The targets are collected after this wait, not before, because the battle frames in it can
    // change who is still there.
    WaitForAnimations();
    std::vector<TLcfgUnitItem*> targets = TargetsOf(user, kind);
    // An enemy's skill on actors who reflect comes back on the enemy itself, or on the troop.
    bool reflected = false;
    if (user.IsEnemy() && (kind == kTargetActor || kind == kTargetAllActors))
      for (TLcfgUnitItem* t : targets)
        if (t->HasReflectState()) reflected = true;
    // One reflecting member is enough to turn the whole skill: if one of four reflects a skill on
    // all actors, none of the four is hit and the troop takes it instead.
    if (reflected) {
      if (kind == kTargetActor) {
        // IDs of troop members count from 1 and the animation's index from 0, hence the
        // subtraction: ID 3 is index 2.
        LcfgMonster->ShowBattleAnimation(animation, mirrored, user.ID - 1);
        targets = {&user};
      } else {
        LcfgMonster->ShowBattleAnimation(animation, mirrored, TLcfgMonster::kAllEnemies);
        targets = TargetsOf(user, kTargetAllEnemies);
      }
      WaitForAnimations();
    }
    // Reflection is not tested again on the new targets, so a skill comes back at most once.
    for (TLcfgUnitItem* t : targets) ApplySkillToTarget(user, *t, *skill);
  }
  // The switch is set before the battle events run, so their conditions already see it on.
  if (skill->SkillType == kSkillSwitch) {
    LcfgSystem->PlaySound(skill->Sound);
    LcfgSystem->SetSwitch(skill->SwitchID, 1);
    MessageWindow.Release();
    RunBattleEvents(&user, 2);
  }
}

// Starts the animation and returns without waiting, as the sprite's own sequence goes on
// meanwhile. A target kind without a case plays over the party, whereas PerformSkill falls back to
// the troop.
void TLcfBattleScene::StartSkillAnimation(TLcfgPlayerItem& actor) {
  const TLcfSkillItem* skill = SkillRecord(actor.Action.SkillID);
  if (!skill || !IsTargetOfSkill(*skill)) return;
  const bool mirrored = actor.GetMirror(false) != 0;
  switch (actor.Action.TargetKind) {
    case kTargetActor:
      LcfgPlayer->ShowBattleAnimation(skill->BattleAnimation, mirrored, actor.Action.TargetIndex);
      break;
    case kTargetAllActors:
      LcfgPlayer->ShowBattleAnimation(skill->BattleAnimation, mirrored, -1);
      break;
    case kTargetEnemy:
      LcfgMonster->ShowBattleAnimation(skill->BattleAnimation, mirrored, actor.Action.TargetIndex);
      break;
    case kTargetAllEnemies:
      LcfgMonster->ShowBattleAnimation(skill->BattleAnimation, mirrored, TLcfgMonster::kAllEnemies);
      break;
    default:
      LcfgPlayer->ShowBattleAnimation(skill->BattleAnimation, mirrored, -1);
      break;
  }
}

// The sprite can ask again and again. The first call that finds a reflecting target records the
// new side, starts the animation there and returns true; later calls return true until that
// animation ends, then false, and ApplySkillEffects can follow.
bool TLcfBattleScene::ReflectSkill(TLcfgPlayerItem& actor) {
  if (ReflectedKind != kTargetNone) return AnyAnimationRuns();
  const TLcfSkillItem* skill = SkillRecord(actor.Action.SkillID);
  const uint8_t kind = actor.Action.TargetKind;
  if (!skill || (kind != kTargetEnemy && kind != kTargetAllEnemies)) return false;
  bool reflect = false;
  // One living target that reflects is enough to turn back a skill aimed at the whole troop.
  for (TLcfgUnitItem* t : TargetsOf(actor, kind))
    if (t->IsAlive() && t->HasReflectState()) reflect = true;
  if (!reflect) return false;
  const bool mirrored = actor.GetMirror(false) != 0;
  if (kind == kTargetEnemy) {
    ReflectedKind = kTargetActor;
    LcfgPlayer->ShowBattleAnimation(skill->BattleAnimation, mirrored, PartyIndexOf(actor));
  } else {
    ReflectedKind = kTargetAllActors;
    LcfgPlayer->ShowBattleAnimation(skill->BattleAnimation, mirrored, -1);
  }
  return true;
}

void TLcfBattleScene::ApplySkillEffects(TLcfgPlayerItem& actor) {
  const TLcfSkillItem* skill = SkillRecord(actor.Action.SkillID);
  if (!skill) return;
  std::vector<TLcfgUnitItem*> targets;
  // TargetIndex still holds the enemy's index after a reflection, so the caster is named directly;
  // looking up an actor by that index could hit the wrong member.
  if (ReflectedKind == kTargetActor)
    targets = {&actor};
  else if (ReflectedKind != kTargetNone)
    targets = TargetsOf(actor, ReflectedKind);
  else if (IsTargetOfSkill(*skill))
    targets = TargetsOf(actor, actor.Action.TargetKind);
  // Cleared once the targets are known. Left set, it would make ReflectSkill take the next skill
  // for one already turned back.
  ReflectedKind = kTargetNone;
  for (TLcfgUnitItem* t : targets) ApplySkillToTarget(actor, *t, *skill);
  if (skill->SkillType == kSkillSwitch) {
    LcfgSystem->PlaySound(skill->Sound);
    // Battle events are not started here, unlike in PerformSkill; the actor's sequence asks for
    // them through its own RunBattleEvents.
    LcfgSystem->SetSwitch(skill->SwitchID, 1);
    MessageWindow.Release();
  }
}

void TLcfBattleScene::ApplySkillToTarget(TLcfgUnitItem& user, TLcfgUnitItem& target,
                                         const TLcfSkillItem& skill) {
  // HP has to be read before the skill is applied, as the outcome is logged as a difference. A
  // target the skill did not reach gets neither a miss word nor a log line.
  const int32_t before = target.HP;
  const TSkillOutcome outcome = ApplySkillInBattle(user, skill, target, Rules);
  if (outcome != TSkillOutcome::Unreached)
    ShowSkillOutcome(target, skill, before, outcome == TSkillOutcome::TookEffect);
}

void TLcfBattleScene::ShowSkillOutcome(TLcfgUnitItem& target, const TLcfSkillItem& skill,
                                       int32_t hpBefore, bool effect) {
  // The miss word appears for any skill without effect, but the evasion sound only for hit kind 3.
  if (!effect) {
    target.ShowPopupText(VocabularyTerm(&TLcfVocabulary::Miss));
    if (skill.HitKind == 3) LcfgSystem->PlaySound(LcfgSystem->GetEvasionSound());
  }
  if (PlayLogOpen())
    PlayLog("damage " + UnitName(target) + " " +
            (effect ? std::to_string(hpBefore - target.HP) : std::string("miss")));
}

// Looks up the command the actor chose last and leaves the number to the rule function of the same
// name, reached by the leading colons.
int32_t TLcfBattleScene::ComboFactor(TLcfgPlayerItem& actor) {
  return ::ComboFactor(actor, ChosenCommand(actor.ID));
}

// ---- Items ----

void TLcfBattleScene::UseItem(TLcfgUnitItem& battler) {
  const TLcfItemItem* item = ItemRecord(battler.Action.ItemID);
  if (!item) return;
  if (battler.IsActor()) {
    auto& sprite = static_cast<TLcfgPlayerItem&>(battler).Sprite;
    sprite.State = 6;
    sprite.Timer = 0;
    sprite.PoseFrame = 0;
  }
  // The use is taken off before anything happens, so an item whose effect then fails or finds no
  // target is still spent.
  LcfgPartyInfo->ConsumeItemUse(item->ID);
  const bool skillDisplay = item->UseAsSkill != 0;
  // A skill item displayed as a skill leaves out its own name here, because UseSkill shows the
  // skill's name instead.
  if (!(item->ItemType == kItemSkillItem && skillDisplay)) {
    MessageWindow.Clear();
    MessageWindow.SetLine(0, item->Name);
    WaitFrames(10, 40);
    MessageWindow.Release();
  }
  if (ItemUsesSkillInBattle(*item)) {
    // The item's skill, once: shown like an actor's skill (an actor's sprite then casts it and
    // hands its effect over), or applied at once.
    battler.Action.SkillID = item->SkillID;
    // The action's kind stays kActItem on both paths, which is how UseSkill knows to charge no SP.
    if (skillDisplay)
      UseSkill(battler);
    else
      PerformSkill(battler);
  } else if (item->ItemType == kItemMedicine) {
    LcfgSystem->PlaySound(LcfgSystem->GetItemUseSound());
    // For the whole party each existing member gets the medicine, the fallen included. A single
    // index with no member behind it does nothing beyond the sound.
    if (battler.Action.TargetKind == kTargetAllActors) {
      for (int32_t i = 0; i < PartySize(); ++i)
        if (TLcfgUnitItem* m = PartyMember(i)) UseMedicine(battler, *m);
    } else if (TLcfgUnitItem* m = PartyMember(battler.Action.TargetIndex)) {
      UseMedicine(battler, *m);
    }
  } else if (item->ItemType == kItemSwitch) {
    LcfgSystem->PlaySound(LcfgSystem->GetItemUseSound());
    LcfgSystem->SetSwitch(item->SwitchID, 1);
    // The message is closed and the switch set before the events run, so that they start with the
    // new value.
    GameSeams.Message->Close();
    RunBattleEvents(&battler, 2);
  }
}

// Reads the item from the user's action, so UseItem must not change ItemID before this. Healing is
// logged as negative damage: from 30 to 80 HP it writes -50.
void TLcfBattleScene::UseMedicine(TLcfgUnitItem& user, TLcfgUnitItem& target) {
  const TLcfItemItem* item = ItemRecord(user.Action.ItemID);
  if (!item || !target.IsActor()) return;
  const int32_t before = target.HP;
  ApplyMedicine(*item, static_cast<TLcfgPlayerItem&>(target), &Rules);
  if (PlayLogOpen())
    PlayLog("damage " + UnitName(target) + " " + std::to_string(before - target.HP));
}

void TLcfBattleScene::CheckActionTarget(TLcfgPlayerItem& actor) {
  ::CheckActionTarget(actor);
}
