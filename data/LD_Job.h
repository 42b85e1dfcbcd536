#pragma once
// Classes and actors: parameter curves over 99 levels, skills learned by level, resistance grades
// against conditions and attributes, and six battle command slots.
#include <array>
#include <string>
#include <vector>

#include "data/Catalog.h"

// A skill learned at a level.
class TLcfJobLearningItem : public TCatalogItem {
 public:
  explicit TLcfJobLearningItem(int32_t id) : TCatalogItem(id) { Reset(); }
  KESTREL_RECORD_SCHEMA

  int32_t Level{};
  int32_t SkillID{};
};

class TLcfJobLearning : public TKeepsStoredForm<TCatalogOf<TLcfJobLearningItem>> {};

namespace battler {

constexpr int32_t kParameters = 6;
constexpr int32_t kLevels = 99;
// 6 parameters x 99 levels, 16-bit, parameter-major (every level of parameter 0 first).
using TParameters = std::array<uint16_t, kParameters * kLevels>;
// Seven command IDs; slots 0..5 are used, -1 is none.
using TBattleCommands = std::array<int32_t, 7>;

}  // namespace battler

// What classes and actors share: flags, parameter curves, experience curve, resistance grades
// and battle commands. Each of the two binds them under its own chunk table.
class TLcfBattlerDataItem : public TCatalogItem {
 public:
  explicit TLcfBattlerDataItem(int32_t id) : TCatalogItem(id) {}

  uint8_t TwoWeapons = 0;
  uint8_t EquipmentLocked = 0;
  uint8_t AutoBattle = 0;
  uint8_t StrongDefense = 0;
  battler::TParameters Parameters{};
  int32_t ExpCurve1 = 300;
  int32_t ExpCurve2 = 300;
  int32_t ExpCurve3 = 0;
  int32_t BattleAnimationSetID = 1;
  int32_t StatusRankCount = 0;
  std::vector<uint8_t> StatusRanks;
  int32_t AttribRankCount = 0;
  std::vector<uint8_t> AttribRanks;
  battler::TBattleCommands BattleCommands{};

  // The table's reset, with every parameter at 1 but max SP (parameter 1) at 0.
  void Reset() override;
  // The value of parameter 0..5 at level 1..99; 0 outside. Setting outside does nothing.
  int32_t GetParameter(int32_t param, int32_t level) const;
  void SetParameter(int32_t param, int32_t level, int32_t value);
  // The resistance grade for a condition or attribute; 2 (grade C) outside the stored set.
  int32_t GetStatusRank(int32_t statusId) const;
  int32_t GetAttribRank(int32_t attribId) const;
  // Resize the grade sets; new entries are 2.
  void SetStatusRankCount(int32_t count);
  void SetAttribRankCount(int32_t count);
  // The command ID of slot 0..5; -1 (none) for any other slot.
  int32_t GetBattleCommand(int32_t slot) const;
  // Both grade sets are cut after their last grade other than 2, and to the number of conditions
  // and attributes of the database.
  void TrimSets() override;

 protected:
  // A record's own chunks with those of these fields, which classes and actors number alike.
  static std::vector<TFieldDef> WithSharedFields(std::vector<TFieldDef> own);
};

class TLcfJobItem : public TLcfBattlerDataItem {
 public:
  explicit TLcfJobItem(int32_t id) : TLcfBattlerDataItem(id) { Reset(); }
  KESTREL_RECORD_SCHEMA

  std::string Name;
  std::string JobValue2;
  TLcfJobLearning Learning;

  // Battle command slots 0..5 at -1 (none), slot 6 at 0.
  void Reset() override;
};

class TLcfJob : public TCatalogTable<TLcfJobItem, 65285> {};
