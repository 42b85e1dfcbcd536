#pragma once
// Battler animation sets: an actor's look in battle, 32 poses and 32 weapon graphics.
#include <string>

#include "data/Catalog.h"

// A pose: a row of a battler sheet, or a battle animation drawn in its place.
class TLcfBattleMyCharacterItem : public TCatalogItem {
 public:
  explicit TLcfBattleMyCharacterItem(int32_t id) : TCatalogItem(id) { Reset(); }
  KESTREL_RECORD_SCHEMA

  std::string Name;
  std::string FileName;
  int32_t RowIndex{};
  int32_t PoseKind{};
  int32_t PoseAnimation{};

  // Poses 1 to 12 are named after their use; the others have no name.
  void Reset() override;
};

class TLcfBattleMyCharacter
    : public TKeepsStoredForm<TCatalogTable<TLcfBattleMyCharacterItem, 65265>> {};

// A weapon graphic: a row of a weapon sheet.
class TLcfCBAWeaponItem : public TCatalogItem {
 public:
  explicit TLcfCBAWeaponItem(int32_t id) : TCatalogItem(id) { Reset(); }
  KESTREL_RECORD_SCHEMA

  std::string Name;
  std::string FileName;
  int32_t RowIndex = 0;
};

class TLcfCBAWeapon : public TKeepsStoredForm<TCatalogTable<TLcfCBAWeaponItem, 65264>> {};

class TLcfAnimation2Item : public TCatalogItem {
 public:
  explicit TLcfAnimation2Item(int32_t id) : TCatalogItem(id) { Reset(); }
  KESTREL_RECORD_SCHEMA

  static constexpr int32_t kPoses = 32;
  static constexpr int32_t kWeapons = 32;

  std::string Name;
  int32_t SetValue2 = 20;
  TLcfBattleMyCharacter Poses;
  TLcfCBAWeapon Weapons;
};

class TLcfAnimation2 : public TCatalogTable<TLcfAnimation2Item, 65309> {};
