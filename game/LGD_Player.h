#pragma once
// The actors of the running game: one run-time actor for every actor of the database, held in
// the actor list (saved as one chunk of the save file). An actor is a battler and adds what
// belongs to a party member: name and title, map graphic and face, level and experience on the
// EXP curve, parameters from the level curves with permanent bonuses and equipment, the learned
// skills, five equipment slots, the class with its flags and battle commands, and the per-step
// state effects on the map.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "data/Catalog.h"
#include "game/ActorBattleSprite.h"
#include "game/BattlerAnimation.h"
#include "game/LGD_Screen.h"
#include "game/LGD_Unit.h"

class TLcfBattlerDataItem;
class TLcfItemItem;
class TLcfPlayerItem;
class TLcfJobItem;

// The text that stands for the database's own name or title.
inline const std::string kDatabaseText = "\x01";

// The items an equipment change moved between an actor and the party's inventory, in the order
// they moved: +1 an item that came off (back into the inventory), -1 one that went on (out of it).
struct TInventoryExchange {
  struct TMove {
    int32_t ItemId = 0;
    int32_t Count = 0;
  };
  std::vector<TMove> Moves;
};

class TLcfgPlayerItem : public TLcfgUnitItem {
 public:
  static constexpr int32_t kSlots = 5;
  static constexpr int32_t kMaxExp = 9999999;
  static constexpr int32_t kCommandSlots = 7;
  // Kinds of a parameter bonus.
  enum : int32_t { kBonusMaxHP = 0, kBonusMaxSP = 1 };

  explicit TLcfgPlayerItem(int32_t id);
  KESTREL_RECORD_SCHEMA

  // Rebuilt from the database record: level, EXP at that level, HP and SP from the curves,
  // database flags, bonuses 0, commands -1, skills up to the initial level, initial equipment.
  void Reset() override;
  // A loaded actor is made whole: level in range, skills sorted and distinct, maxima kept.
  void AfterLoad() override;

  // ---- Texts and graphics ----
  std::string GetName() const override;
  void SetName(const std::string& name);
  std::string GetTitle() const;
  void SetTitle(const std::string& title);
  std::string GetCharSetName() const;
  int32_t GetCharSetIndex() const;
  int32_t GetCharSetTransparency() const;
  void SetCharSet(const std::string& name, int32_t index, bool transparent);
  std::string GetFaceName() const;
  int32_t GetFaceIndex() const;
  void SetFace(const std::string& name, int32_t index);
  int32_t GetBattleAnimationSet() const;
  void SetBattleAnimationSet(int32_t set) { BattleAnimationSet = set; }

  // ---- Level and experience ----
  int32_t GetLevel() const { return Level; }
  int32_t GetExp() const { return Exp; }
  int32_t GetExpForLevel(int32_t level) const;
  int32_t GetNextLevelExp() const { return GetExpForLevel(Level + 1); }
  int32_t GetMaxLevel() const;
  void GainExp(int64_t amount, bool showMessages);
  void LoseExp(int64_t amount);
  void RaiseLevel(int32_t levels, bool showMessages);
  void LowerLevel(int32_t levels);

  // ---- Parameters ----
  int32_t GetMaxHP() const override;
  int32_t GetMaxSP() const override;
  int32_t GetBaseAttack() const override;
  int32_t GetBaseDefense() const override;
  int32_t GetBaseSpirit() const override;
  int32_t GetBaseAgility() const override;
  // Agility with only the weapon of the hand that acts now.
  int32_t GetHandAgility() const;
  int32_t GetParameterTotal() const;
  void ChangeParameterBonus(int32_t kind, int64_t amount);
  void LowerParameterBonus(int32_t kind, int64_t amount) { ChangeParameterBonus(kind, -amount); }

  // ---- Skills ----
  int32_t SkillCount() const { return static_cast<int32_t>(Skills.size()); }
  int32_t GetSkill(int32_t index) const;
  void LearnSkill(int32_t skillId);
  void ForgetSkill(int32_t skillId);
  bool HasSkill(int32_t skillId) const;

  // ---- Equipment ----
  int32_t GetEquipment(int32_t slot) const;
  bool CanEquip(int32_t slot, int32_t itemId) const;
  // Whether the actor may use or wear an item: by its class when the database says that
  // equipment goes by class, else by the actor.
  bool MayUse(const TLcfItemItem& item) const;
  bool IsEquipped(int32_t itemId) const;
  void SetEquipmentSlot(int32_t slot, int32_t itemId);
  // The actor's side of an equipment change (ChangeEquipment of LGD_PartyInfo makes the whole
  // change): the item goes on the slot (0 empties it) when the actor may wear it there, is not
  // wearing it there already, and no locked two-handed weapon holds the other hand; a two-handed
  // weapon then empties the other hand. What came off and what went on are noted in `exchange`,
  // in the order they moved.
  void SwapEquipment(int32_t slot, int32_t itemId, TInventoryExchange& exchange);
  // Whether an item fits a slot by its kind (a second weapon in the shield's slot for an actor
  // with two weapons).
  bool FitsSlot(const TLcfItemItem& item, int32_t slot) const;
  // After a battle (off the battle scene): the states that equipped armour gives only in battle
  // are removed.
  void RemoveBattleArmorStates();
  // The party's items and the equipment that casts a skill, as the battle's item list offers them
  // (game/LGD_PlayerBattle.cpp).
  void BuildBattleItemList();
  int32_t BattleItemCount() const { return static_cast<int32_t>(BattleItems.size()); }
  int32_t GetBattleItem(int32_t index) const;
  int32_t GetBattleItemCount(int32_t index) const;

  // ---- Class and commands ----
  // The actor's side of a class change (ChangeJob of LGD_PartyInfo makes the whole change): a new
  // class takes every piece of equipment off, noted in `exchange`.
  void ChangeJob(int32_t classId, bool resetLevel, bool showMessages, int32_t parameterMode,
                 int32_t skillMode, TInventoryExchange& exchange);
  int32_t GetBattleCommand(int32_t slot) const;
  void SetBattleCommand(int32_t slot, int32_t command);
  void ChangeBattleCommand(int32_t command, bool add);

  // ---- Battler answers ----
  int32_t GetAttributeRank(int32_t attribId) const override;
  int32_t GetStateRank(int32_t stateId) const override;
  bool HasWeaponAttribute(int32_t attribId) const override;
  int32_t GetWeaponStateChance(int32_t stateId) const override;
  int32_t GetArmorStateProtection(int32_t stateId) const override;
  double GetCriticalChance() const override;
  int32_t GetHitRate() const override;
  bool HasStrongDefense() const override { return StrongDefenseFlag != 0; }
  bool HasFirstStrikeWeapon() const override;
  bool HasDoubleAttackWeapon() const override;
  bool HasAttackAllWeapon() const override;
  bool HasIgnoreEvasionWeapon() const override;
  bool HasCriticalGuardArmor() const override;
  bool HasEvasionArmor() const override;
  bool HasHalfSPCostArmor() const override;
  bool HasTerrainGuardArmor() const override;
  int32_t GetWeaponSPCost() const override;
  bool IsSameSide(const TLcfgUnitItem& other) const override { return other.IsActor(); }
  bool IsActor() const override { return true; }
  bool IsEnemy() const override { return false; }
  // The actor may use the item and the party may use it now (game/LGD_PlayerBattle.cpp).
  bool CanUseItem(int32_t itemId) const override;
  void ChooseAction() override;
  // Attack with the in-battle modifier, the armour and only the current hand's weapon.
  int32_t GetHandAttack() const;
  int32_t CalcAttackDamage(TLcfgUnitItem& target, int32_t condition) override;

  // ---- Battle sprite and strike sequence (game/LGD_PlayerSprite.cpp) ----
  // A normal attack or a skill (the action's skill) is set up and the sprite prepares it.
  void BeginAttack();
  void BeginSkill();
  void PrepareAttackPose();
  // Hand set-up; for hand 0, whether the first strike is made with it.
  bool PrepareHand(int32_t hand);
  // The battle animation of the hand that strikes first (0) or of the second hand (1).
  int32_t HandAnimation(int32_t hand) const;
  // The animation a strike of the current hand shows: the second hand's when that hand strikes
  // and has one, else the first hand's (the second-slot weapon's when it is the only one, or the
  // bare hands').
  int32_t CurrentHandAnimation() const;
  // Shows an animation on the action's target (0 or less shows nothing).
  void ShowOnTarget(int32_t animationId);
  // One battle frame of the sprite: the timer, the sequence and the state transitions.
  void UpdateSprite(TActorBattleScene& scene);
  // One frame of the strikes; whether they are done.
  bool StrikeStep(TActorBattleScene& scene);
  // The entry of the battle animation set that the sprite state shows.
  int32_t SpriteEntry() const;
  // The battle animation the sprite state's entry shows in place of a sheet, or 0: the strikes
  // wait for it to reach its last frame.
  int32_t PoseAnimationID() const;
  // Battle start: armour with the state flag adds its states, and the idle sprite state is
  // chosen from the strongest held state, else from the remembered follow-up.
  void PrepareSpriteState();
  // The row moved: display and home x follow by 24.
  void FollowRowChange(int32_t condition);

  // ---- Battle look (game/LGD_PlayerDraw.cpp) ----
  // The frame within the entry the sprite state shows.
  int32_t SpriteFrame() const;
  // Battle start: the 32 pose sheets and their mirrored copies, the weapons' pictures, the
  // actor's own animation players.
  void LoadBattleSheets();
  // The pictures of the weapons in both hands and of their missiles, with mirrored copies: at
  // battle start, and again when the equipment changes in battle.
  void LoadWeaponSheets();
  // The frame of the pose's battle animation: one every 2 ticks, held on the last one in the
  // states that end on it, else looping.
  int32_t PoseAnimationFrame(int32_t frames) const;
  // The sprite (after its afterimages) centred on its display position, with the weapon of the
  // hand that strikes and the missiles in flight.
  void DrawBattler(TCirrelBoard& board, int32_t shakeX, int32_t shakeY);
  // Where a battle animation stands on the actor by its placement (0 top, 1 middle, 2 bottom).
  int32_t AnimationY(int32_t placement) const;

  // ---- Map ----
  // Per-step HP and SP effects of the held states, at the party's step count.
  void ApplyStateEffects(int32_t steps);

  // The weapon record in the hand that acts now (slot 0, or slot 1 holding a weapon), or null.
  const TLcfItemItem* CurrentWeapon() const;
  // The item record in a slot, or null.
  const TLcfItemItem* EquippedItem(int32_t slot) const;
  // Where curves, EXP constants, learning list and ranks come from: the class, else the actor.
  const TLcfBattlerDataItem& Source() const;
  const TLcfPlayerItem& Record() const;
  const TLcfJobItem* Job() const;

  // ---- Saved fields ----
  std::string Name;
  std::string Title;
  std::string CharSetName;
  int32_t CharSetIndex = 0;
  int32_t CharSetTransparency = 0;
  std::string FaceName;
  int32_t FaceIndex = 0;
  int32_t Level = 1;
  int32_t Exp = 0;
  int32_t MaxHPBonus = 0;
  int32_t MaxSPBonus = 0;
  int32_t AttackBonus = 0;
  int32_t DefenseBonus = 0;
  int32_t SpiritBonus = 0;
  int32_t AgilityBonus = 0;
  int32_t SkillCountField = 0;
  std::vector<uint16_t> Skills;
  std::array<uint16_t, kSlots> Equipment{};
  std::array<int32_t, kCommandSlots> BattleCommands{};
  uint8_t OwnCommands = 0;
  uint8_t TwoWeapons = 0;
  uint8_t EquipmentLocked = 0;
  uint8_t AutoBattle = 0;
  uint8_t StrongDefenseFlag = 0;
  int32_t BattleAnimationSet = 0;

  // ---- Not saved ----
  // The hand that acts now (0 or 1).
  int32_t CurrentHand = 0;
  // A battle command that an event asked the actor to repeat, and how many times (0: none).
  int32_t RepeatCommand = 0;
  int32_t RepeatCount = 1;
  std::vector<uint16_t> BattleItems;
  std::vector<uint8_t> BattleItemCounts;
  bool ClassChanged = false;
  TActorBattleSprite Sprite;
  static constexpr int32_t kPoses = 32;
  // Built at battle start; empty until then.
  std::vector<std::unique_ptr<TCirrelSheet>> PoseSheets;
  std::vector<std::unique_ptr<TCirrelSheet>> MirroredPoseSheets;
  // The pictures of the weapon in each hand (slots 0 and 1) and of its missile: three 64 x 64
  // frames each, and copies with every frame mirrored in place.
  struct TWeaponSheets {
    TCirrelSheet Weapon, MirroredWeapon, Missile, MirroredMissile;
  };
  std::array<std::unique_ptr<TWeaponSheets>, 2> WeaponSheets;
  // The actor's own battle animations: a pose drawn as one, and a weapon drawn as one. Made by
  // the battle scene's player factory when the battle starts.
  std::unique_ptr<TMapAnimationPlayer> PosePlayer;
  std::unique_ptr<TMapAnimationPlayer> WeaponPlayer;
  // What each of them shows now (-1 nothing yet), so that it is bound only when that changes.
  int32_t PoseBound = -1;
  bool PoseMirror = false;
  int32_t WeaponBound = -1;
  bool WeaponMirror = false;

 protected:
  bool ArmorKeepsState(int32_t stateId) const override;
  void UpdateStatePose() override;

 private:
  // The armour states of an item are added (or removed).
  void AddArmorStates(int32_t itemId);
  void RemoveArmorStates(int32_t itemId);
  // With both hands filled and either two-handed, the other hand is emptied (noted in `exchange`
  // when there is one).
  void EnforceTwoHanded(int32_t changedSlot, TInventoryExchange* exchange);
  void LowerToMaxima();
  void LearnUpTo(int32_t oldLevel, int32_t newLevel, bool afterClassChange, bool show);
  int32_t Curve(int32_t param) const;
  void StartStrikes();
  void StartHand1();
  bool StepForward();
  bool StepBack();
  bool PoseAnimationDone() const;
  void SetMissiles();
  int32_t EquipmentSum(int32_t param) const;
  bool AnyWeapon(bool (*test)(const TLcfItemItem&)) const;
  bool AnyArmor(bool (*test)(const TLcfItemItem&)) const;
};

class TLcfgPlayer : public TCatalogTable<TLcfgPlayerItem, 65289> {
 public:
  TLcfgPlayer();
  // One actor for each database actor, each reset from its record.
  void Reset();
  // The inherited load, then a reset actor for every database actor the save lacks.
  void LoadFromStream(TReader& r) override;

  // ---- Battle ----
  // Battle start: rows, placement, facings, automatic flags and turn gauges of the members.
  void PrepareBattle(int32_t condition, int32_t layout, int32_t terrainId, bool firstStrike,
                     bool allAutomatic, int32_t gaugeMax);
  // Every member placed again (the party changed during battle).
  void PlaceMembers(int32_t condition, int32_t layout, int32_t terrainId);
  void UpdateFacings(int32_t condition);
  void ResetTurnCounts();
  // The animation shown on the party: target a party index, -1 the whole party, -2 the screen.
  void ShowBattleAnimation(int32_t animationId, bool mirrored, int32_t target);
  void ClearBattleAnimation();
  // Once a battle frame: the party's animation (flashes, shakes, sounds).
  void UpdateBattle();
  void SetAnimationPlayer(std::unique_ptr<TTroopAnimationPlayer> player);
  void SetScreen(TTroopScreen* screen) { TargetScreen = screen; }
  // Makes the players of the actors' own battle animations (poses and weapons shown as battle
  // animations) through the battle scene's seam; without a battle scene, those are not drawn.
  std::unique_ptr<TMapAnimationPlayer> MakeActorPlayer() const;

  int32_t AnimationID = 0;
  int32_t AnimationTarget = 0;
  int32_t AnimationCounter = 0;
  bool AnimationRunning = false;

 private:
  void FillMissing();
  void PlaceMember(int32_t index, int32_t condition, int32_t layout, int32_t terrainId);
  std::unique_ptr<TTroopAnimationPlayer> Player;
  TTroopScreen* TargetScreen = nullptr;
};

extern TLcfgPlayer* LcfgPlayer;

// The run-time actor of a database actor id, or null (no actors, an id of no actor).
TLcfgPlayerItem* FindActor(int32_t id);

// Queues a line in the message queue (level-up and learned-skill lines).
void QueueMessageLine(const std::string& text);
