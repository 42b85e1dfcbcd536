/*
 * Runs the enemy side of a battle: builds the troop from its database record, places the sprites,
 * picks each enemy's action and advances and draws the enemies frame by frame. SetupTroop comes
 * first and adds one item per member record in the same order, so one index serves for the record,
 * the list position and the action target. An enemy's figures are looked up through EnemyID at
 * each call, so changing the id changes them all at once. ChooseAction only fills in the Action
 * record and carries nothing out. UpdateBattle counts down the counters that Draw turns into
 * opacity and zoom.
 */
#include "game/LGD_Monster.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "data/DataBaseObj.h"
#include "game/LGD_PartyInfo.h"
#include "game/LGD_System.h"
#include "media/AssetReport.h"
#include "media/CirrelBoard.h"
#include "media/Random.h"
#include "media/RuntimeData.h"

TLcfgMonster* LcfgMonster = nullptr;

namespace {

// A random living party member's index: a member drawn over the whole party, drawn again until
// the one drawn is alive. With nobody alive there is no one to aim at (-1) and nothing is drawn,
// so the draws end: the built-in generator's full period reaches every place. A source set in its
// place that keeps giving fallen members yields, after a generous number of draws, the first
// living member instead of hanging the battle.
int32_t RandomLivingActor() {
  constexpr int32_t kMaxDraws = 10000;
  const int32_t size = LcfgPartyInfo ? LcfgPartyInfo->MemberCount() : 0;
  // Uses LcfgPartyInfo unchecked: without a party the size is 0, so neither loop below ever calls
  // it.
  auto alive = [](int32_t index) {
    const TLcfgUnitItem* member = LcfgPartyInfo->GetMember(index);
    return member && member->IsAlive();
  };
  // This scan finds the fallback and also proves that somebody lives, so the draws below start
  // only with a size above 0.
  int32_t first = -1;
  for (int32_t i = 0; i < size && first < 0; ++i)
    if (alive(i)) first = i;
  if (first < 0) return -1;
  for (int32_t draws = 0; draws < kMaxDraws; ++draws)
    if (const int32_t index = RandomInt(size); alive(index)) return index;
  return first;
}

// Both ends count, so 50..50 matches just 50, and a range whose low end exceeds its high end
// matches nothing.
bool InRange(int64_t value, int64_t a, int64_t b) {
  return a <= value && value <= b;
}

}  // namespace

// ---- Enemy ----

TLcfgMonsterItem::TLcfgMonsterItem(int32_t id) : TLcfgUnitItem(id) {
  Sheet.Transparent = true;
  MirroredSheet.Transparent = true;
  Sheet.AutoSize = true;
  MirroredSheet.AutoSize = true;
  TLcfgMonsterItem::Reset();
}

void TLcfgMonsterItem::Reset() {
  TLcfgUnitItem::Reset();
  EnemyID = 0;
  BlinkCounter = 0;
  DeathFadeCounter = 0;
  VanishCounter = 0;
  // A random start within the first quarter of the 256-frame bobbing cycle in Draw keeps flying
  // enemies from moving in step.
  Phase = RandomInt(64);
  SetFlash(100, 100, 100, 0, 0);
  TurnGauge = 0;
}

const TLcfMonsterItem* TLcfgMonsterItem::Enemy() const {
  return LcfMonster ? LcfMonster->FindItem(EnemyID) : nullptr;
}

// Both facings are prepared here so that Draw only has to pick a sheet. The hue must be turned on
// each, since they are loaded separately.
void TLcfgMonsterItem::LoadGraphics() {
  const TLcfMonsterItem* enemy = Enemy();
  if (!enemy || enemy->GraphicName.empty()) {
    Sheet.FreeImage();
    MirroredSheet.FreeImage();
    return;
  }
  std::string file = FindAssetFile(enemy->GraphicName, "Monster", ImageExtensions);
  LoadPictureOrReport(Sheet, file);
  MirroredSheet.LoadFromFile(file);
  Sheet.RotateHue(enemy->Hue);
  MirroredSheet.RotateHue(enemy->Hue);
  MirroredSheet.FlipHorizontal();
}

// The id has to be set before HP and SP, whose maximums are read through it. If the lookup raises,
// the enemy is left reset with id 0.
void TLcfgMonsterItem::Setup(int32_t enemyId) {
  Reset();
  LcfMonster->GetItem(enemyId);  // a missing enemy raises its message
  EnemyID = enemyId;
  HP = GetMaxHP();
  SP = GetMaxSP();
  LoadGraphics();
}

// The lookup comes before any change, so a missing enemy leaves this one as it was. Turn gauge and
// bobbing phase carry over.
void TLcfgMonsterItem::Transform(int32_t enemyId) {
  LcfMonster->GetItem(enemyId);
  EnemyID = enemyId;
  // HP are only capped: 80 HP become 50 under a maximum of 50 but stay 80 under a maximum of 200.
  HP = std::min(HP, GetMaxHP());
  // The SP rise to at least the new maximum: kept as games expect it.
  SP = std::max(SP, GetMaxSP());
  LoadGraphics();
  SetFlash(31, 31, 31, 31, 20);
}

std::string TLcfgMonsterItem::GetName() const {
  const TLcfMonsterItem* e = Enemy();
  return e ? e->Name : std::string();
}
int32_t TLcfgMonsterItem::GetMaxHP() const {
  return Enemy() ? Enemy()->MaxHP : 0;
}
int32_t TLcfgMonsterItem::GetMaxSP() const {
  return Enemy() ? Enemy()->MaxSP : 0;
}
int32_t TLcfgMonsterItem::GetBaseAttack() const {
  return Enemy() ? Enemy()->Attack : 0;
}
int32_t TLcfgMonsterItem::GetBaseDefense() const {
  return Enemy() ? Enemy()->Defense : 0;
}
int32_t TLcfgMonsterItem::GetBaseSpirit() const {
  return Enemy() ? Enemy()->Spirit : 0;
}
int32_t TLcfgMonsterItem::GetBaseAgility() const {
  return Enemy() ? Enemy()->Agility : 0;
}
int32_t TLcfgMonsterItem::GetAttributeRank(int32_t attribId) const {
  return Enemy() ? Enemy()->GetAttribRank(attribId) : 2;
}
int32_t TLcfgMonsterItem::GetStateRank(int32_t stateId) const {
  return Enemy() ? Enemy()->GetStatusRank(stateId) : 1;
}

double TLcfgMonsterItem::GetCriticalChance() const {
  const TLcfMonsterItem* e = Enemy();
  // A ratio of 0 or below gives no critical hits rather than a division by zero.
  if (!e || !e->CriticalHits || e->CriticalChance <= 0) return 0;
  // The record holds N of "one in N", and the result is a percentage: 30 gives about 3.33.
  return 100.0 / e->CriticalChance;
}

int32_t TLcfgMonsterItem::GetHitRate() const {
  return Enemy() && Enemy()->Misses ? 70 : 90;
}
int32_t TLcfgMonsterItem::GetExp() const {
  return Enemy() ? Enemy()->Exp : 0;
}
int32_t TLcfgMonsterItem::GetGold() const {
  return Enemy() ? Enemy()->Gold : 0;
}
int32_t TLcfgMonsterItem::GetDropItem() const {
  return Enemy() ? Enemy()->DropItemID : 0;
}
int32_t TLcfgMonsterItem::GetDropChance() const {
  return Enemy() ? Enemy()->DropChance : 0;
}

// Orders by the sprite's bottom edge, as BattleY is its middle: 100 with a height of 60 gives 130.
// The extra 1000 sorts a vanishing enemy after the others.
int32_t TLcfgMonsterItem::GetDrawOrder() const {
  return BattleY + SpriteHeight() / 2 + (VanishCounter > 0 ? 1000 : 0);
}

void TLcfgMonsterItem::UpdateBattle() {
  UpdateEffects();
  if (BlinkCounter > 0) --BlinkCounter;
  if (DeathFadeCounter > 0) --DeathFadeCounter;
  if (VanishCounter > 0) --VanishCounter;
  // Falls in steps of 4, so a value that is not a multiple of 4 ends just below zero; test it with
  // > 0, not for equality with 0.
  if (PopupTimer > 0) PopupTimer -= 4;
  ++Phase;
}

void TLcfgMonsterItem::Draw(TCirrelBoard& board, int32_t shakeX, int32_t shakeY) {
  // An enemy at 0 HP stays visible while its death fade still counts down.
  if (HP == 0 && DeathFadeCounter == 0) return;
  if (HiddenByBlink()) return;
  const TLcfMonsterItem* enemy = Enemy();
  // The death fade wins over vanishing. Opacity falls with the counter: 36 gives 252 in a death
  // fade, 20 gives 240 in vanishing.
  int32_t opacity = DeathFadeCounter > 0 ? DeathFadeCounter * 7
                    : VanishCounter > 0  ? VanishCounter * 12
                                         : 255;
  if (enemy && enemy->Transparent) opacity = opacity * 160 / 255;
  int32_t level = static_cast<int32_t>(FlashLevel);
  TCirrelSheet& sheet = Facing == 1 ? MirroredSheet : Sheet;
  Sheet.OwnColor.SetFlash(FlashRed, FlashGreen, FlashBlue, level);
  MirroredSheet.OwnColor.SetFlash(FlashRed, FlashGreen, FlashBlue, level);
  // A vanishing enemy grows as it fades: the zoom is 1 at a counter of 20, 1.5 at 10 and 1.95 at
  // 1.
  double zoom = VanishCounter > 0 ? (20 - VanishCounter) / 20.0 + 1 : 1;
  int32_t bob = 0;
  if (enemy && enemy->Flying)
    bob = static_cast<int32_t>(std::lround(std::sin(Phase * std::numbers::pi / 128) * 4));
  sheet.Opacity = opacity;
  // Position and zoom both refer to the sprite's centre, so an enlarged sprite spreads evenly. The
  // enemy's own shake moves it sideways only, the bob up and down only.
  board.ZoomDraw(shakeX + BattleX + ShakeOffset, shakeY + BattleY + bob, sheet,
                 Rect(0, 0, sheet.Width(), sheet.Height()), sheet.Width() / 2.0,
                 sheet.Height() / 2.0, zoom);
}

int32_t TLcfgMonsterItem::AnimationY(int32_t placement) const {
  if (placement == 0) return BattleY - SpriteHeight() / 2;
  if (placement == 2) return BattleY + SpriteHeight() / 2;
  return BattleY;
}

// Every early return leaves the action reset, which means the enemy does nothing. Otherwise
// entries are rated in one pass, weighted in a second, and one is drawn by weight.
void TLcfgMonsterItem::ChooseAction() {
  Action.Reset();
  if (!CanAct()) return;
  // With no living target the whole action is withdrawn. Callers that go on afterwards must check
  // for kActNone, or switches would be added to an empty action.
  auto aimAtActor = [this] {
    int32_t index = RandomLivingActor();
    if (index < 0) {
      Action.Reset();
      return;
    }
    Action.TargetKind = kTargetActor;
    Action.TargetIndex = index;
  };
  // Tested before confusion, so an enemy that is both berserk and confused attacks the party.
  if (IsBerserk() || Charged) {
    Action.Kind = kActBasic;
    Action.BasicAction = kBasicAttack;
    aimAtActor();
    return;
  }
  TLcfgMonster* troop = LcfgMonster;
  int32_t troopSize = troop ? troop->Count() : 0;
  if (IsConfused()) {
    Action.Kind = kActBasic;
    Action.BasicAction = kBasicAttack;
    Action.TargetKind = kTargetEnemy;
    // The draw covers the whole troop without a check, so the target may be the enemy itself or a
    // fallen one.
    Action.TargetIndex = RandomInt(troopSize);
    return;
  }
  const TLcfMonsterItem* enemy = Enemy();
  if (!enemy) return;
  const TLcfMonsterAct& list = enemy->Actions;
  int32_t n = list.Count();
  // The figures the conditions compare, each worked out once when first asked.
  int64_t alive = -1, level = -1, fatigue = -1;
  auto countAlive = [&] { return alive >= 0 ? alive : (alive = troop ? troop->CountAlive() : 0); };
  auto averageLevel = [&] {
    return level >= 0 ? level : (level = LcfgPartyInfo ? LcfgPartyInfo->GetAverageLevel() : 1);
  };
  auto partyFatigue = [&] {
    return fatigue >= 0 ? fatigue : (fatigue = LcfgPartyInfo ? LcfgPartyInfo->GetFatigue() : 0);
  };
  std::vector<int32_t> ratings(static_cast<size_t>(n), 0);
  std::vector<const TLcfSkillItem*> skills(static_cast<size_t>(n), nullptr);
  int32_t best = 0;
  for (int32_t i = 0; i < n; ++i) {
    const TLcfMonsterActItem& entry = *list.ItemAt(i);
    int64_t a = entry.ConditionLow, b = entry.ConditionHigh;
    bool met = false;
    switch (entry.ConditionKind) {
      case 0:
        met = true;
        break;
      case 1:
        met = LcfgSystem && LcfgSystem->GetSwitch(entry.ConditionSwitchID) != 0;
        break;
      case 2:
        // The two numbers are handed over as they are, not compared as a low and a high end.
        met = LcfgPartyInfo && LcfgPartyInfo->IsBattleTurn(entry.ConditionLow, entry.ConditionHigh);
        break;
      case 3:
        met = InRange(countAlive(), a, b);
        break;
      // A maximum of 0 gives no percentage: the condition is not met.
      case 4:
        // The product is widened to 64 bits to avoid overflow, and the percentage is cut down: 199
        // of 200 HP count as 99, so 100..100 needs full HP.
        met = GetMaxHP() > 0 && InRange(int64_t{HP} * 100 / GetMaxHP(), a, b);
        break;
      case 5:
        met = GetMaxSP() > 0 && InRange(int64_t{SP} * 100 / GetMaxSP(), a, b);
        break;
      case 6:
        met = InRange(averageLevel(), a, b);
        break;
      case 7:
        met = InRange(partyFatigue(), a, b);
        break;
      default:
        break;
    }
    // A skill entry must also be usable now. The skill is kept for the second pass, which checks
    // whether it would have any effect.
    if (met && entry.ActionKind == kActSkill) {
      skills[static_cast<size_t>(i)] = LcfSkill ? LcfSkill->FindItem(entry.SkillID) : nullptr;
      met = CanUseSkill(entry.SkillID);
    }
    int32_t rating = met ? entry.Rating : 0;
    ratings[static_cast<size_t>(i)] = rating;
    best = std::max(best, rating);
  }
  int64_t total = 0;
  for (int32_t i = 0; i < n; ++i) {
    // Weights depend on the distance to the best rating: with a best of 8, ratings 8, 6 and 1
    // weigh 10, 8 and 3. Ratings 10 or more below the best drop to 0. The best is fixed before the
    // effect check below, so a skill ruled out there still holds the others down.
    int32_t& rating = ratings[static_cast<size_t>(i)];
    if (rating > 0)
      rating = static_cast<int32_t>(std::max<int64_t>(0, int64_t{rating} + 10 - best));
    const TLcfSkillItem* skill = skills[static_cast<size_t>(i)];
    if (rating > 0 && skill && skill->IsNormalSkill()) {
      bool works = true;
      if (skill->Scope == kScopeSelf) {
        works = IsSkillEffective(*skill);
      } else if (skill->Scope == kScopeAlly || skill->Scope == kScopeAllAllies) {
        works = false;
        // One ally the skill would work on is enough to keep the entry.
        for (int32_t t = 0; t < troopSize && !works; ++t)
          works = troop->ItemAt(t)->IsSkillEffective(*skill);
      }
      if (!works) rating = 0;
    }
    total += rating;
  }
  if (total <= 0) return;
  int64_t x = RandomInt(static_cast<int32_t>(std::min<int64_t>(total, INT32_MAX)));
  int32_t chosen = 0;
  // Weights 10, 8 and 3 give the first entry for draws 0 to 9, the second for 10 to 17 and the
  // third for 18 to 20. An entry of weight 0 cannot be picked, as it never raises the sum.
  for (int64_t sum = 0; chosen < n; ++chosen) {
    sum += ratings[static_cast<size_t>(chosen)];
    if (x < sum) break;
  }
  const TLcfMonsterActItem& entry = *list.ItemAt(chosen);
  Action.Kind = entry.ActionKind;
  switch (entry.ActionKind) {
    case kActBasic:
      Action.BasicAction = entry.BasicAction;
      if (entry.BasicAction == kBasicAttack || entry.BasicAction == kBasicDoubleAttack) {
        aimAtActor();
        if (Action.Kind == kActNone) return;
      } else if (entry.BasicAction == kBasicSelfDestruct) {
        Action.TargetKind = kTargetAllActors;
      }
      break;
    case kActSkill: {
      Action.SkillID = entry.SkillID;
      const TLcfSkillItem* skill = LcfSkill ? LcfSkill->FindItem(entry.SkillID) : nullptr;
      if (!skill || !skill->IsNormalSkill()) break;
      // Scopes are seen from the user's side, targets from the player's: an enemy's kScopeEnemy
      // aims at an actor, its kScopeAlly at the troop.
      switch (skill->Scope) {
        case kScopeEnemy:
          aimAtActor();
          if (Action.Kind == kActNone) return;
          break;
        case kScopeAllEnemies:
          Action.TargetKind = kTargetAllActors;
          break;
        case kScopeSelf:
          Action.TargetKind = kTargetEnemy;
          Action.TargetIndex = TroopIndex();
          break;
        case kScopeAlly:
          Action.TargetKind = kTargetEnemy;
          // Draws until the skill works on the ally drawn. After 100 tries the last one drawn
          // stands, so the loop ends even if no ally fits.
          for (int32_t tries = 0; tries < 100; ++tries) {
            Action.TargetIndex = RandomInt(troopSize);
            TLcfgMonsterItem* target = troop ? troop->ItemAt(Action.TargetIndex) : nullptr;
            if (target && target->IsSkillEffective(entry.SkillID)) break;
          }
          break;
        case kScopeAllAllies:
          Action.TargetKind = kTargetAllEnemies;
          break;
        default:
          break;
      }
      break;
    }
    case kActTransform:
      Action.TransformID = entry.TransformID;
      break;
    default:
      break;
  }
  // Reached only with an action chosen; the ids are just noted in the action here.
  if (entry.SwitchOn) Action.SwitchOnID = entry.SwitchOnID;
  if (entry.SwitchOff) Action.SwitchOffID = entry.SwitchOffID;
}

// ---- Troop ----

TLcfgMonster::TLcfgMonster() = default;

// Leaves the troop id, condition, layout and terrain alone, since SetupTroop overwrites them. The
// player is emptied but kept.
void TLcfgMonster::Clear() {
  TCatalog::Clear();
  AnimationID = 0;
  AnimationCounter = 0;
  AnimationActive = false;
  if (Player) Player->Clear();
}

void TLcfgMonster::SetAnimationPlayer(std::unique_ptr<TTroopAnimationPlayer> player) {
  Player = std::move(player);
}

// Needs two passes: placing an enemy takes the number of those present, known only once every
// member has been set up.
void TLcfgMonster::SetupTroop(int32_t troopId, int32_t condition, int32_t layout, int32_t terrainId,
                              bool firstStrike) {
  Clear();
  TroopID = troopId;
  const TLcfMonGroupItem& troop = LcfMonGroup->GetItem(troopId);
  bool seenPresent = false;
  for (int32_t i = 0; i < troop.Members.Count(); ++i) {
    const TLcfMonGroupMonsterItem& member = *troop.Members.ItemAt(i);
    TLcfgMonsterItem& enemy = AddNewItem();
    enemy.Setup(member.MonsterID);
    enemy.Present = member.Hidden == 0;
    if (enemy.Present) {
      // The first member not hidden always appears; each later one does so in 9 of 15 draws, so
      // chance alone cannot empty the troop.
      if (seenPresent && troop.RandomAppearance) enemy.Present = RandomInt(15) < 9;
      seenPresent = true;
    }
  }
  int32_t present = 0;
  for (int32_t i = 0; i < Count(); ++i) present += ItemAt(i)->Present ? 1 : 0;
  int32_t placement = LcfBattle ? LcfBattle->PlacementKind : 0;
  int32_t partySize = LcfgPartyInfo ? LcfgPartyInfo->MemberCount() : 0;
  // Conditions 3 and 4 fall back to 1 and 2 when the placement kind is 0 or the surrounded side
  // has fewer than two. This must precede the placing, since positions, facings and gauges depend
  // on the result.
  if (condition == 3 && (placement == 0 || partySize < 2)) condition = 1;
  if (condition == 4 && (placement == 0 || present < 2)) condition = 2;
  BattleCondition = condition;
  BattleLayout = layout;
  TerrainID = terrainId;
  FirstStrike = firstStrike;

  // Counts only enemies present, so the placement leaves no gaps: present, absent, present get 0,
  // 1 and 1.
  int32_t k = 0;
  for (int32_t i = 0; i < Count(); ++i) {
    TLcfgMonsterItem& enemy = *ItemAt(i);
    const TLcfMonGroupMonsterItem& place = *troop.Members.ItemAt(i);
    int32_t width = enemy.SpriteWidth(), height = enemy.SpriteHeight();
    int32_t x, y;
    if (troop.AutoPlacement || condition > 2) {
      int32_t n = enemy.Present ? present : Count();
      x = TLcfBattle::GetEnemyBattlerX(condition, layout, terrainId, n, k, width / 2);
      // Half the height is taken off because BattleY is the sprite's middle, which puts its bottom
      // edge at the computed height.
      y = TLcfBattle::GetEnemyBattlerY(condition, layout, terrainId, n, k) - height / 2;
    } else {
      // Condition 2 mirrors the position across the 320-pixel screen: 50 becomes 270.
      x = condition == 2 ? 320 - place.X : place.X;
      y = place.Y;
    }
    // A sprite taller than the screen's band keeps its top half on screen.
    enemy.BattleX = x;
    // With a height of 100, y 200 is pulled up to 180. With a height of 300 the upper limit would
    // be 80, but the lower one wins and gives 150, so the top edge sits at 0.
    enemy.BattleY = std::max(height / 2, std::min(y, 230 - height / 2));
    enemy.Facing = TLcfBattle::GetEnemyFacing(condition, k);
    if (!enemy.Present) {
      enemy.TurnGauge = 0;
      continue;
    }
    // Conditions 1 and 3 start the enemies empty, 2 and 4 ready to act. Otherwise they start half
    // full, or empty if the first strike is set.
    if (condition == 1 || condition == 3)
      enemy.TurnGauge = 0;
    else if (condition == 2 || condition == 4)
      enemy.TurnGauge = kTurnGaugeFull;
    else
      enemy.TurnGauge = firstStrike ? 0 : kTurnGaugeFull / 2;
    ++k;
  }
}

// Facing 1 shows the mirrored sheet. Conditions 3 and 4 alternate by k, starting with 1. Otherwise
// one present actor on the expected side decides: normally an enemy at 80 with an actor at 240
// gets 0, and under condition 2 an enemy at 300 with an actor at 100 gets 1.
int32_t ComputeEnemyFacing(const TLcfgMonsterItem& enemy, int32_t condition, int32_t k) {
  if (condition == 3 || condition == 4) return (k + 1) % 2;
  bool some = false;
  if (LcfgPartyInfo) {
    for (int32_t i = 0; i < LcfgPartyInfo->MemberCount() && !some; ++i) {
      TLcfgUnitItem* actor = LcfgPartyInfo->GetMember(i);
      if (!actor || !actor->Present) continue;
      some = condition == 2 ? enemy.BattleX >= actor->BattleX : actor->BattleX >= enemy.BattleX;
    }
  }
  if (condition == 2) return some ? 1 : 0;
  return some ? 0 : 1;
}

// Must count k as SetupTroop does, over present enemies only, or the alternating facings would
// shift.
void TLcfgMonster::UpdateFacings() {
  int32_t k = 0;
  for (int32_t i = 0; i < Count(); ++i) {
    TLcfgMonsterItem& enemy = *ItemAt(i);
    enemy.Facing = ComputeEnemyFacing(enemy, BattleCondition, k);
    if (enemy.Present) ++k;
  }
}

// Replaces whatever animation is running. Id 0 still counts as active, so that UpdateAnimation can
// play the attack sound and wait.
void TLcfgMonster::ShowBattleAnimation(int32_t animationId, bool mirrored, int32_t target) {
  AnimationID = animationId;
  AnimationTarget = target;
  AnimationCounter = 0;
  if (Player) {
    if (animationId != 0)
      Player->SetAnimation(animationId, mirrored, target == kWholeScreen);
    else
      Player->Clear();
  }
  AnimationActive = true;
}

// The animation steps after the enemies, so a flash it starts is not aged in the same frame.
void TLcfgMonster::UpdateBattle() {
  for (int32_t i = 0; i < Count(); ++i) ItemAt(i)->UpdateBattle();
  if (AnimationActive) UpdateAnimation();
}

void TLcfgMonster::UpdateAnimation() {
  if (AnimationID == 0) {
    // An enemy attack without an animation: its sound, then a wait of 20 frames.
    if (AnimationCounter == 0 && TargetScreen) TargetScreen->PlayEnemyAttackSound();
    // The sound plays on the first call only, and the twentieth call ends the wait.
    if (++AnimationCounter >= 20) AnimationActive = false;
    return;
  }
  AnimationActive = StepBattlerAnimation(
      AnimationID, AnimationTarget == kWholeScreen, AnimationCounter, Player.get(), TargetScreen,
      [&](const TTroopAnimationPlayer::TFlash& flash, bool shake) {
        for (int32_t i = 0; i < Count(); ++i) {
          if (AnimationTarget != kAllEnemies && AnimationTarget != i) continue;
          TLcfgMonsterItem& enemy = *ItemAt(i);
          enemy.SetFlash(flash.Red, flash.Green, flash.Blue, flash.Strength, 0);
          if (shake) enemy.Shake(3, 4, 30);
        }
      });
}

// Fallen and hidden enemies count too. The average is cut down, 10 and 15 giving 12, and is never
// below 1.
int32_t TLcfgMonster::GetAverageAgility() const {
  if (Count() == 0) return 1;
  int64_t sum = 0;
  for (int32_t i = 0; i < Count(); ++i) sum += ItemAt(i)->GetAgility();
  return std::max<int32_t>(1, static_cast<int32_t>(sum / Count()));
}

int32_t TLcfgMonster::CountAlive() const {
  int32_t alive = 0;
  for (int32_t i = 0; i < Count(); ++i) alive += ItemAt(i)->IsAlive() ? 1 : 0;
  return alive;
}

void TLcfgMonster::ResetTurnCounts() {
  for (int32_t i = 0; i < Count(); ++i) ItemAt(i)->TurnCount = 0;
}

int32_t TroopSize() {
  return LcfgMonster ? LcfgMonster->Count() : 0;
}

// An index outside the troop gives null, so stored target indexes can be passed in unchecked as
// long as the result is tested.
TLcfgUnitItem* TroopMember(int32_t index) {
  return LcfgMonster && index >= 0 && index < LcfgMonster->Count() ? LcfgMonster->ItemAt(index)
                                                                   : nullptr;
}

int32_t BattleCondition() {
  return LcfgMonster ? LcfgMonster->BattleCondition : 0;
}
