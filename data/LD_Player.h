#pragma once
// Actors: the heroes that can join the party.
#include <array>
#include <string>
#include <vector>

#include "data/Catalog.h"
#include "data/LD_Job.h"

// A skill learned at a level: the record of classes, in an actor's own list.
class TLcfPlayerLearningItem : public TLcfJobLearningItem {
 public:
  using TLcfJobLearningItem::TLcfJobLearningItem;
};

class TLcfPlayerLearning : public TKeepsStoredForm<TCatalogOf<TLcfPlayerLearningItem>> {};

class TLcfPlayerItem : public TLcfBattlerDataItem {
 public:
  explicit TLcfPlayerItem(int32_t id) : TLcfBattlerDataItem(id) { Reset(); }
  KESTREL_RECORD_SCHEMA

  static constexpr int32_t kEquipmentSlots = 5;

  std::string Name;
  std::string Title;
  std::string CharSetName;
  int32_t CharIndex = 0;
  uint8_t Translucent = 0;
  int32_t InitialLevel = 1;
  int32_t MaxLevel = 99;
  uint8_t CriticalOn = 1;
  int32_t CriticalChance = 30;
  std::string FaceName;
  int32_t FaceIndex = 0;
  std::array<uint16_t, kEquipmentSlots> InitialEquipment{};
  int32_t UnarmedAnimation = 1;
  int32_t ClassID = 0;
  int32_t ActorValue58 = 0;
  int32_t BattleX = 220;
  int32_t BattleY = 120;
  TLcfPlayerLearning Learning;
  int32_t ActorValue64 = 0;
  uint8_t ActorValue66 = 0;
  std::string ActorValue67;

  // The item ID of equipment slot 0..4; 0 outside. Setting a slot outside does nothing.
  int32_t GetInitialEquipment(int32_t slot) const;
  void SetInitialEquipment(int32_t slot, int32_t itemId);
};

class TLcfPlayer : public TCatalogTable<TLcfPlayerItem, 65289> {};
