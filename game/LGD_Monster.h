#pragma once
// Enemies in battle and the troop of the current battle: enemies bound to their database records
// with their sprite sheets and timers, the troop's set-up with appearance and placement, the
// enemies' action choice, and the battle animation shown on the troop.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "data/Catalog.h"
#include "game/BattlerAnimation.h"
#include "game/LGD_Unit.h"
#include "media/CirrelSheet.h"

class TBattleSceneSink;
class TCirrelBoard;
class TLcfMonsterItem;

// The turn gauge of every battler runs from 0 to this ready value.
constexpr int32_t kTurnGaugeFull = 300000;

class TLcfgMonsterItem : public TLcfgUnitItem {
 public:
  explicit TLcfgMonsterItem(int32_t id);

  // The battler's reset, then: no enemy, a random bobbing phase, a neutral sprite flash.
  void Reset() override;
  // Binds a database enemy: full HP and SP, its image (hue applied) in both sheets, the second
  // mirrored.
  void Setup(int32_t enemyId);
  void Transform(int32_t enemyId);

  // The database enemy, or null.
  const TLcfMonsterItem* Enemy() const;

  std::string GetName() const override;
  int32_t GetMaxHP() const override;
  int32_t GetMaxSP() const override;
  int32_t GetBaseAttack() const override;
  int32_t GetBaseDefense() const override;
  int32_t GetBaseSpirit() const override;
  int32_t GetBaseAgility() const override;
  int32_t GetAttributeRank(int32_t attribId) const override;
  int32_t GetStateRank(int32_t stateId) const override;
  double GetCriticalChance() const override;
  int32_t GetHitRate() const override;
  bool IsSameSide(const TLcfgUnitItem& other) const override { return other.IsEnemy(); }
  bool IsActor() const override { return false; }
  bool IsEnemy() const override { return true; }
  void ChooseAction() override;

  int32_t GetExp() const;
  int32_t GetGold() const;
  int32_t GetDropItem() const;
  int32_t GetDropChance() const;

  void StartDeathFade() { DeathFadeCounter = 36; }
  void StartVanish() { VanishCounter = 20; }
  bool IsShown() const { return IsAlive() || DeathFadeCounter > 0 || VanishCounter > 0; }
  int32_t GetDrawOrder() const;
  int32_t SpriteWidth() const { return Sheet.Width(); }
  int32_t SpriteHeight() const { return Sheet.Height(); }

  // Once a battle frame: effects, the three counters, the popup timer and the bobbing phase.
  void UpdateBattle();
  // Draws the enemy centred on its battle position moved by the screen shake.
  void Draw(TCirrelBoard& board, int32_t shakeX, int32_t shakeY);
  // Where a battle animation stands on the enemy: its placement 0 top, 1 middle, 2 bottom.
  int32_t AnimationY(int32_t placement) const;

  int32_t EnemyID = 0;
  TCirrelSheet Sheet;
  TCirrelSheet MirroredSheet;
  int32_t DeathFadeCounter = 0;
  int32_t VanishCounter = 0;
  int32_t Phase = 0;

 private:
  void LoadGraphics();
  // The troop index this enemy stands at.
  int32_t TroopIndex() const { return ID - 1; }
};

class TLcfgMonster : public TCatalogTable<TLcfgMonsterItem, 65288> {
 public:
  static constexpr int32_t kAllEnemies = -1;
  static constexpr int32_t kWholeScreen = -2;

  TLcfgMonster();

  // Empties the troop and stops its animation.
  void Clear();
  // The live-state reset: the troop stays empty until the next battle.
  void Reset() { Clear(); }
  // Builds the troop of a battle: members, appearance, the condition's fall-back, placement and
  // gauges. The battle's shape (condition after fall-back, layout, terrain, first strike) stays
  // with the troop for the formulas.
  void SetupTroop(int32_t troopId, int32_t condition, int32_t layout, int32_t terrainId,
                  bool firstStrike);
  void UpdateFacings();
  // Once a battle frame: every enemy, then the troop's animation.
  void UpdateBattle();
  void ShowBattleAnimation(int32_t animationId, bool mirrored, int32_t target);
  int32_t GetAverageAgility() const;
  int32_t CountAlive() const;
  void ResetTurnCounts();

  // The animation player and the screen, given by the battle scene; without them the troop keeps
  // the animation's timing only.
  void SetAnimationPlayer(std::unique_ptr<TTroopAnimationPlayer> player);
  void SetScreen(TTroopScreen* screen) { TargetScreen = screen; }

  int32_t TroopID = 0;
  int32_t BattleCondition = 0;
  int32_t BattleLayout = 0;
  int32_t TerrainID = 0;
  bool FirstStrike = false;
  int32_t AnimationID = 0;
  int32_t AnimationTarget = kAllEnemies;
  int32_t AnimationCounter = 0;
  bool AnimationActive = false;

 private:
  void UpdateAnimation();

  std::unique_ptr<TTroopAnimationPlayer> Player;
  TTroopScreen* TargetScreen = nullptr;
};

extern TLcfgMonster* LcfgMonster;

// The number of enemies in the troop, and the enemy at an index (null beyond), 0 and null without
// a troop.
int32_t TroopSize();
TLcfgUnitItem* TroopMember(int32_t index);
// The condition of the current battle (0..4), as the troop's set-up left it; 0 without a troop.
int32_t BattleCondition();

// The facing of an enemy against the party under a battle condition; k counts the present
// enemies before it.
int32_t ComputeEnemyFacing(const TLcfgMonsterItem& enemy, int32_t condition, int32_t k);
