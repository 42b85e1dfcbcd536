#pragma once
// Items, and the per-battler-set animation settings that items and skills carry.
#include <string>
#include <vector>

#include "data/Catalog.h"

// How an actor of one battler animation set is animated using a weapon or a skill.
class TLcfCBADataItem : public TCatalogItem {
 public:
  explicit TLcfCBADataItem(int32_t id) : TCatalogItem(id) { Reset(); }
  KESTREL_RECORD_SCHEMA

  int32_t CbaValue2{};
  int32_t CbaValue3{};
  int32_t CbaValue4{};
  int32_t MovementKind{};
  int32_t Afterimage{};
  int32_t ExtraStrikes{};
  uint8_t Ranged{};
  int32_t CbaValue9{};
  int32_t MissileSpeed{};
  int32_t CbaValue13{};
  int32_t SkillPose{};
};

class TLcfCBAData : public TKeepsStoredForm<TCatalogTable<TLcfCBADataItem, 65267>> {};

// What items and skills share: the conditions and attributes they carry, as flag sets, and their
// per-battler-set animation settings. Each of the two binds them under its own chunk table.
class TLcfEffectSetsItem : public TCatalogItem {
 public:
  explicit TLcfEffectSetsItem(int32_t id) : TCatalogItem(id) {}

  int32_t StatusSetCount = 0;
  std::vector<uint8_t> StatusSet;  // one byte per condition ID
  int32_t AttribSetCount = 0;
  std::vector<uint8_t> AttribSet;  // one byte per attribute ID
  TLcfCBAData Animations;

  // Whether a condition or an attribute is carried: the set's byte, 0 outside the set.
  int32_t HasStatus(int32_t statusId) const;
  int32_t HasAttrib(int32_t attribId) const;
  // Resize the sets; new entries are 0.
  void SetStatusCount(int32_t count);
  void SetAttribCount(int32_t count);
  // Both sets are cut after their last set entry, and to the number of conditions and
  // attributes of the database.
  void TrimSets() override;
};

// Item types.
enum : uint8_t {
  kItemWeapon = 1,
  kItemShield = 2,
  kItemArmor = 3,
  kItemHelmet = 4,
  kItemAccessory = 5,
  kItemMedicine = 6,
  kItemSkillBook = 7,
  kItemSeed = 8,
  kItemSkillItem = 9,
  kItemSwitch = 10,
};

class TLcfItemItem : public TLcfEffectSetsItem {
 public:
  explicit TLcfItemItem(int32_t id) : TLcfEffectSetsItem(id) { Reset(); }
  KESTREL_RECORD_SCHEMA

  std::string Name;
  std::string Description;
  uint8_t ItemType{};
  int32_t Price{};
  int32_t Uses{};
  int32_t AttackBonus{};
  int32_t DefenseBonus{};
  int32_t SpiritBonus{};
  int32_t AgilityBonus{};
  uint8_t TwoHanded{};
  int32_t WeaponSPCost{};
  int32_t HitRate{};
  int32_t CriticalBonus{};
  int32_t BattleAnimation{};
  uint8_t FirstStrike{};
  uint8_t DoubleAttack{};
  uint8_t AttackAll{};
  uint8_t IgnoreEvasion{};
  uint8_t PreventCritical{};
  uint8_t RaiseEvasion{};
  uint8_t HalfSPCost{};
  uint8_t NoTerrainDamage{};
  uint8_t Locked{};
  uint8_t WholeParty{};
  int32_t RecoverHPPercent{};
  int32_t RecoverHP{};
  int32_t RecoverSPPercent{};
  int32_t RecoverSP{};
  uint8_t ItemValue37{};
  uint8_t DeadOnly{};
  int32_t MaxHPUp{};
  int32_t MaxSPUp{};
  int32_t AttackUp{};
  int32_t DefenseUp{};
  int32_t SpiritUp{};
  int32_t AgilityUp{};
  uint8_t UseAsSkill{};
  int32_t SkillID{};
  int32_t SwitchID{};
  uint8_t ItemValue57{};
  uint8_t ItemValue58{};
  int32_t ActorSetCount{};
  std::vector<uint8_t> ActorSet;
  int32_t StateChance{};
  int32_t StateEffectMode{};
  int32_t ItemValue69{};
  uint8_t CastsSkill{};
  int32_t ClassSetCount{};
  std::vector<uint8_t> ClassSet;
  int32_t ArcFlight{};
  int32_t MissileMode{};

  // Equipment slot 0..4 of types 1..5; -1 for the other types.
  int32_t GetEquipSlot() const;
  bool IsWeapon() const { return ItemType == kItemWeapon; }
  bool IsArmor() const { return ItemType >= kItemShield && ItemType <= kItemAccessory; }
  bool IsTwoHanded() const { return IsWeapon() && TwoHanded == 1; }
  // Whether an actor or a class may use or equip the item: the set's byte, 1 outside the set.
  int32_t CanActorUse(int32_t actorId) const;
  int32_t CanClassUse(int32_t classId) const;
};

class TLcfItem : public TCatalogTable<TLcfItemItem, 65284> {};
