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

  int32_t CbaValue2 = 0;
  int32_t CbaValue3 = 0;
  int32_t CbaValue4 = 0;
  int32_t MovementKind = 0;
  int32_t Afterimage = 0;
  int32_t ExtraStrikes = 0;
  uint8_t Ranged = 0;
  int32_t CbaValue9 = 0;
  int32_t MissileSpeed = 0;
  int32_t CbaValue13 = 1;
  int32_t SkillPose = 3;
};

class TLcfCBAData : public TCatalogTable<TLcfCBADataItem, 65267> {};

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
  uint8_t ItemType = 0;
  int32_t Price = 0;
  int32_t Uses = 1;
  int32_t AttackBonus = 0;
  int32_t DefenseBonus = 0;
  int32_t SpiritBonus = 0;
  int32_t AgilityBonus = 0;
  uint8_t TwoHanded = 0;
  int32_t WeaponSPCost = 0;
  int32_t HitRate = 90;
  int32_t CriticalBonus = 0;
  int32_t BattleAnimation = 1;
  uint8_t FirstStrike = 0;
  uint8_t DoubleAttack = 0;
  uint8_t AttackAll = 0;
  uint8_t IgnoreEvasion = 0;
  uint8_t PreventCritical = 0;
  uint8_t RaiseEvasion = 0;
  uint8_t HalfSPCost = 0;
  uint8_t NoTerrainDamage = 0;
  uint8_t Locked = 0;
  uint8_t WholeParty = 0;
  int32_t RecoverHPPercent = 0;
  int32_t RecoverHP = 0;
  int32_t RecoverSPPercent = 0;
  int32_t RecoverSP = 0;
  uint8_t ItemValue37 = 0;
  uint8_t DeadOnly = 0;
  int32_t MaxHPUp = 0;
  int32_t MaxSPUp = 0;
  int32_t AttackUp = 0;
  int32_t DefenseUp = 0;
  int32_t SpiritUp = 0;
  int32_t AgilityUp = 0;
  uint8_t UseAsSkill = 0;
  int32_t SkillID = 1;
  int32_t SwitchID = 1;
  uint8_t ItemValue57 = 1;
  uint8_t ItemValue58 = 0;
  int32_t ActorSetCount = 0;
  std::vector<uint8_t> ActorSet;
  int32_t StateChance = 0;
  int32_t StateEffectMode = 0;
  int32_t ItemValue69 = -1;
  uint8_t CastsSkill = 0;
  int32_t ClassSetCount = 0;
  std::vector<uint8_t> ClassSet;
  int32_t ArcFlight = 0;
  int32_t MissileMode = 0;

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
