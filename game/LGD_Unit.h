#pragma once
// Battlers: what the party's actors and the troop's enemies share in battle. HP and SP with their
// change rules, the in-battle parameter modifiers, the held states with their counters, the
// attribute rank shifts, the chosen action, the damage popup and sprite effects, and the
// formulas of normal attacks and skills.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "data/Catalog.h"
#include "media/CirrelSheet.h"

class TCirrelBoard;
class TLcfEffectSetsItem;
class TLcfSkillItem;
class TLcfStatusItem;

// Kinds of a chosen action.
enum : uint8_t {
  kActBasic = 0,
  kActSkill = 1,
  kActTransform = 2,
  kActItem = 3,
  kActNone = 4,
  kActAutomatic = 5,
};

// Basic actions.
enum : uint8_t {
  kBasicAttack = 0,
  kBasicDoubleAttack = 1,
  kBasicDefend = 2,
  kBasicObserve = 3,
  kBasicCharge = 4,
  kBasicSelfDestruct = 5,
  kBasicEscape = 6,
  kBasicNothing = 7,
  kBasicChangeRow = 8,
};

// Target kinds of an action.
enum : uint8_t {
  kTargetNone = 0,
  kTargetActor = 1,
  kTargetAllActors = 2,
  kTargetEnemy = 3,
  kTargetAllEnemies = 4,
};

// Skill scopes.
enum : uint8_t {
  kScopeEnemy = 0,
  kScopeAllEnemies = 1,
  kScopeSelf = 2,
  kScopeAlly = 3,
  kScopeAllAllies = 4,
};

// The four battle parameters a modifier may change, numbered as the effects number them.
enum : int32_t {
  kParamAttack = 2,
  kParamDefense = 3,
  kParamSpirit = 4,
  kParamAgility = 5,
};

// State 1 is death.
constexpr int32_t kDeathState = 1;

// Battle poses of actors that the rules set.
constexpr int32_t kPoseDead = 7;
constexpr int32_t kPoseDamaged = 8;
constexpr int32_t kPoseState = 9;

// The chosen action of a battler.
class TLcfgUnitActItem {
 public:
  // Kind "none" and every other field 0.
  void Reset() { *this = TLcfgUnitActItem(); }

  uint8_t Kind = kActNone;
  uint8_t BasicAction = 0;
  int32_t SkillID = 0;
  int32_t TransformID = 0;
  int32_t ItemID = 0;
  int32_t SwitchOnID = 0;
  int32_t SwitchOffID = 0;
  uint8_t TargetKind = kTargetNone;
  int32_t TargetIndex = 0;

  bool IsBasic(uint8_t basic) const { return Kind == kActBasic && BasicAction == basic; }
};

// Draws the text of a damage popup into the battler's popup sheet. The window skin and its font
// belong to the system graphics; until they draw it, a popup keeps only its text and colour.
using TUnitPopupRenderer = void (*)(TCirrelSheet& sheet, const std::string& text, int32_t color);
void SetUnitPopupRenderer(TUnitPopupRenderer renderer);

class TLcfgUnitItem : public TCatalogItem {
 public:
  explicit TLcfgUnitItem(int32_t id);
  // A battler binds no chunks of its own; actors bind theirs.
  KESTREL_RECORD_SCHEMA

  // Present, action reset, HP, SP, modifiers, shifts and states cleared, row 0, popup and
  // counters 0, job ID -1.
  void Reset() override;

  // ---- What actors and enemies answer ----
  virtual std::string GetName() const { return std::string(); }
  virtual int32_t GetMaxHP() const = 0;
  virtual int32_t GetMaxSP() const = 0;
  // Base parameters never include the in-battle modifiers.
  virtual int32_t GetBaseAttack() const = 0;
  virtual int32_t GetBaseDefense() const = 0;
  virtual int32_t GetBaseSpirit() const = 0;
  virtual int32_t GetBaseAgility() const = 0;
  // Grades 0..4 (A..E).
  virtual int32_t GetAttributeRank(int32_t attribId) const = 0;
  virtual int32_t GetStateRank(int32_t stateId) const = 0;
  virtual bool HasWeaponAttribute(int32_t) const { return false; }
  virtual int32_t GetWeaponStateChance(int32_t) const { return 0; }
  virtual int32_t GetArmorStateProtection(int32_t) const { return 0; }
  virtual double GetCriticalChance() const { return 0; }
  virtual int32_t GetHitRate() const = 0;
  virtual bool HasStrongDefense() const { return false; }
  virtual bool HasFirstStrikeWeapon() const { return false; }
  virtual bool HasDoubleAttackWeapon() const { return false; }
  virtual bool HasAttackAllWeapon() const { return false; }
  virtual bool HasIgnoreEvasionWeapon() const { return false; }
  virtual bool HasCriticalGuardArmor() const { return false; }
  virtual bool HasEvasionArmor() const { return false; }
  virtual bool HasHalfSPCostArmor() const { return false; }
  virtual bool HasTerrainGuardArmor() const { return false; }
  virtual int32_t GetWeaponSPCost() const { return 0; }
  virtual bool IsSameSide(const TLcfgUnitItem& other) const = 0;
  virtual bool IsActor() const = 0;
  virtual bool IsEnemy() const = 0;
  virtual bool CanUseItem(int32_t) const { return false; }
  // Whether the battler may use a skill in the current scene: its SP, seals and weapon, then the
  // scene's rule. In the menu a teleport or escape skill passes here and also needs the party free
  // to travel: the menu asks CanUseSkillNow (LGD_ItemUse), which adds that.
  virtual bool CanUseSkill(int32_t skillId) const;
  virtual void ChooseAction() = 0;

  // ---- HP and SP (each returns the change made) ----
  int32_t RecoverHP(int64_t amount);
  int32_t DamageHP(int64_t amount, bool canKill);
  int32_t DamageHPWithPopup(int64_t amount, bool canKill);
  int32_t DamageHPNonLethal(int64_t amount);
  int32_t RecoverSP(int64_t amount);
  int32_t DamageSP(int64_t amount);
  void RecoverAll();
  bool IsAlive() const { return Present && HP > 0; }
  int32_t GetHPColor() const;
  int32_t GetSPColor() const;

  // ---- Parameters ----
  int32_t RaiseBattleParameter(int32_t kind, int64_t amount);
  int32_t LowerBattleParameter(int32_t kind, int64_t amount);
  int32_t GetAttack() const;
  int32_t GetDefense() const;
  int32_t GetSpirit() const;
  int32_t GetAgility() const;
  int32_t GetModifier(int32_t kind) const;
  // The base parameter of a kind 2..5; 0 for another kind.
  int32_t GetBaseParameter(int32_t kind) const;

  // ---- Attribute shifts ----
  int32_t GetEffectiveAttributeRank(int32_t attribId);
  int32_t GetAttributeShift(int32_t attribId);
  bool LowerAttributeShift(int32_t attribId);
  bool RaiseAttributeShift(int32_t attribId);

  // ---- States ----
  int32_t GetStateCount(int32_t stateId);
  // Counters saturate at 32767, so a state held for very long stays held.
  void SetStateCount(int32_t stateId, int64_t value);
  void AddState(int32_t stateId);
  void RemoveState(int32_t stateId);
  bool HasState(int32_t stateId) { return GetStateCount(stateId) > 0; }
  int32_t GetTopState() const;
  std::string GetTopStateName() const;
  int32_t GetTopStateColor() const;
  void SortStatesForDisplay();
  int32_t GetStateHitRate() const;
  bool HasEvasionState() const;
  bool HasReflectState() const;
  bool HasEquipLockState() const;
  bool CanAct() const;
  bool IsBerserk() const;
  bool IsConfused() const;
  bool IsMovable() const { return CanAct() && !IsBerserk() && !IsConfused(); }
  bool IsIncapacitated() const;
  void ResetAfterBattle();

  // ---- Skills and damage ----
  // The SP a skill costs this battler.
  int32_t GetSkillCost(const TLcfSkillItem& skill) const;
  bool IsSkillEffective(int32_t skillId);
  bool IsSkillEffective(const TLcfSkillItem& skill) const;
  // Normal-attack damage against a target under a battle condition (0..4, see
  // BattleCondition), before the critical, charge and variance steps.
  virtual int32_t CalcAttackDamage(TLcfgUnitItem& target, int32_t condition);
  int32_t CalcSkillDamage(int32_t skillId, TLcfgUnitItem& target);
  bool IsTurn(int32_t a, int32_t b) const;
  int32_t GetMirror(bool opposite) const;
  int32_t GetJobID() const;
  void IncTurnCount() { ++TurnCount; }

  // ---- Sprite effects ----
  void ShowNumberPopup(int32_t value, int32_t color);
  void ShowPopupText(const std::string& text);
  void DrawPopup(TCirrelBoard& board, int32_t x, int32_t y);
  void SetFlash(int32_t r, int32_t g, int32_t b, double level, int32_t frames);
  void Shake(int32_t strength, int32_t speed, int32_t frames);
  void UpdateEffects();
  // A hit battler blinks: hidden in the frames where the counter mod 10 is above 4.
  void StartBlink(int32_t frames) { BlinkCounter = frames; }
  bool HiddenByBlink() const { return BlinkCounter % 10 > 4; }

  // ---- Fields ----
  bool Present = true;
  TLcfgUnitActItem Action;
  int32_t HP = 0;
  int32_t SP = 0;
  // Modifiers of attack, defense, spirit and agility, in that order.
  std::array<int32_t, 4> Modifiers{};
  // Per attribute ID: the shift + 1, so 1 means no shift.
  std::vector<int16_t> AttributeShifts;
  // Per state ID: 0 not held, above 0 the turns held. Actors save these with their count.
  int32_t StateCounterCount = 0;
  std::vector<int16_t> StateCounters;
  bool Charged = false;
  int32_t TurnGauge = 0;
  int32_t Facing = 0;
  int32_t Pose = 0;
  int32_t BattleX = 0;
  int32_t BattleY = 0;
  int32_t Row = 0;
  int32_t PopupTimer = 0;
  TCirrelSheet PopupSheet;
  std::string PopupText;
  int32_t PopupColor = 0;
  int32_t FlashRed = 0;
  int32_t FlashGreen = 0;
  int32_t FlashBlue = 0;
  int32_t FlashFrames = 0;
  double FlashLevel = 0;
  int32_t ShakeStrength = 0;
  int32_t ShakeSpeed = 0;
  int32_t ShakeFrames = 0;
  int32_t ShakeOffset = 0;
  int32_t BlinkCounter = 0;
  int32_t TurnCount = 0;
  bool CommandQueued = false;
  std::array<int32_t, 5> DisplayStates{};
  int32_t JobID = -1;

  // The state record of a held state's ID, or null.
  static const TLcfStatusItem* FindState(int32_t stateId);

 protected:
  // A parameter value halved or doubled by the held states, as the effective values are.
  int32_t ScaleByStates(int32_t kind, int32_t value) const;
  // Actors: an equipped armour piece keeps a state it gives while worn.
  virtual bool ArmorKeepsState(int32_t) const { return false; }
  // Actors: the battle pose follows the states.
  virtual void UpdateStatePose() {}

 private:
  // HP lowered by the amount (raised, up to the maximum, by a negative one); at 0 the battler
  // dies when it may, else keeps 1 HP. Whether HP reached 0.
  bool LowerHP(int64_t amount, bool canKill);
  void GrowStates();
  void GrowShifts();
  int32_t EffectiveParameter(int32_t kind) const;
  bool AnyHeldState(bool (*test)(const TLcfStatusItem&)) const;
};

// Whether the current scene is the menu (the rules differ there; InBattle is the system state's).
bool InMenuScene();

// The attribute rate combination over the attributes a weapon or skill lists, applied to base
// damage d against a target; d itself without a record.
int64_t CombineSetAttributes(int64_t d, TLcfgUnitItem& target, const TLcfEffectSetsItem* set);

// Row rules of attack damage under a battle condition: the attacker's row that strikes harder,
// and the target's row that takes less.
bool FrontRowBonus(int32_t condition, int32_t row);
bool BackRowGuard(int32_t condition, int32_t row);
