/*
 * Gives classes and actors their level curves, resistance grades and battle commands, and ties
 * those fields to numbered chunks. A reset applies the field defaults first and then patches the
 * values that differ, so the order of its steps matters. Lookups accept any index and give a fixed
 * answer outside the stored range. Trimming follows the database's current condition and attribute
 * counts.
 */
#include "data/LD_Job.h"

#include "data/CountedSets.h"
#include "data/DataBaseObj.h"

namespace {

bool InsideCurves(int32_t param, int32_t level) {
  return param >= 0 && param < battler::kParameters && level >= 1 && level <= battler::kLevels;
}

size_t CurveIndex(int32_t param, int32_t level) {
  // Levels start at 1, hence the - 1. Parameter 1 at level 1 is entry 1 * 99 + 1 - 1 = 99, and
  // parameter 5 at level 99 is 593, the last of 594. The arguments must have passed InsideCurves.
  return static_cast<size_t>(param * battler::kLevels + level - 1);
}

}  // namespace

void TLcfBattlerDataItem::Reset() {
  ResetFields();
  Parameters.fill(1);
  // Entries 99 to 197, the max SP curve. This has to follow the fill with 1, which would overwrite
  // them.
  std::fill(Parameters.begin() + battler::kLevels, Parameters.begin() + 2 * battler::kLevels,
            uint16_t{0});
}

int32_t TLcfBattlerDataItem::GetParameter(int32_t param, int32_t level) const {
  return InsideCurves(param, level) ? Parameters[CurveIndex(param, level)] : 0;
}

void TLcfBattlerDataItem::SetParameter(int32_t param, int32_t level, int32_t value) {
  if (InsideCurves(param, level))
    Parameters[CurveIndex(param, level)] = static_cast<uint16_t>(value);
}

int32_t TLcfBattlerDataItem::GetStatusRank(int32_t statusId) const {
  return SetEntry(StatusRanks, StatusRankCount, statusId, 2);
}
int32_t TLcfBattlerDataItem::GetAttribRank(int32_t attribId) const {
  return SetEntry(AttribRanks, AttribRankCount, attribId, 2);
}
void TLcfBattlerDataItem::SetStatusRankCount(int32_t count) {
  ResizeSet(StatusRanks, StatusRankCount, count, 2);
}
void TLcfBattlerDataItem::SetAttribRankCount(int32_t count) {
  ResizeSet(AttribRanks, AttribRankCount, count, 2);
}
int32_t TLcfBattlerDataItem::GetBattleCommand(int32_t slot) const {
  return slot >= 0 && slot <= 5 ? BattleCommands[static_cast<size_t>(slot)] : -1;
}
void TLcfBattlerDataItem::TrimSets() {
  // A lookup past the end also gives 2, so dropping trailing 2s changes no answer: 1, 3, 2, 2 can
  // be kept as 1, 3.
  TrimSet(StatusRanks, StatusRankCount, 2, DataBaseStatusCount());
  TrimSet(AttribRanks, AttribRankCount, 2, DataBaseAttribCount());
}

const TRecordSchema& TLcfJobLearningItem::Schema() {
  using R = TLcfJobLearningItem;
  static const TRecordSchema s{
      chunk::Int<&R::Level>(1, "Level", 1, 1),
      chunk::Int<&R::SkillID>(2, "SkillID", 1, 1),
  };
  return s;
}

std::vector<TFieldDef> TLcfBattlerDataItem::WithSharedFields(std::vector<TFieldDef> own) {
  using R = TLcfBattlerDataItem;
  const TFieldDef shared[] = {
      chunk::Flag<&R::TwoWeapons>(21, "TwoWeapons", 0, 0),
      chunk::Flag<&R::EquipmentLocked>(22, "EquipmentLocked", 0, 0),
      chunk::Flag<&R::AutoBattle>(23, "AutoBattle", 0, 0),
      chunk::Flag<&R::StrongDefense>(24, "StrongDefense", 0, 0),
      chunk::Raw<&R::Parameters>(31, "Parameters", 1),
      chunk::Int<&R::ExpCurve1>(41, "ExpCurve1", 300, 300),
      chunk::Int<&R::ExpCurve2>(42, "ExpCurve2", 300, 300),
      chunk::Int<&R::ExpCurve3>(43, "ExpCurve3", 0, 0),
      chunk::Int<&R::BattleAnimationSetID>(62, "BattleAnimationSetID", 1, 1),
      chunk::Int<&R::StatusRankCount>(71, "StatusRankCount", 0, 0),
      chunk::Buffer<&R::StatusRanks, &R::StatusRankCount>(72, "StatusRanks"),
      chunk::Int<&R::AttribRankCount>(73, "AttribRankCount", 0, 0),
      chunk::Buffer<&R::AttribRanks, &R::AttribRankCount>(74, "AttribRanks"),
      chunk::Raw<&R::BattleCommands>(80, "BattleCommands", -1),
  };
  // The shared chunks go after the record's own, so the list is not in number order: a class has
  // 1, 2, 63 and then 21.
  own.insert(own.end(), std::begin(shared), std::end(shared));
  return own;
}

const TRecordSchema& TLcfJobItem::Schema() {
  using R = TLcfJobItem;
  static const TRecordSchema s(WithSharedFields({
      chunk::String<&R::Name>(1, "Name", chunk::kOmitIfEmpty),
      chunk::String<&R::JobValue2>(2, "JobValue2", chunk::kOmitIfEmpty),
      chunk::List<&R::Learning>(63, "Learning", 0),
  }));
  return s;
}

void TLcfJobItem::Reset() {
  TLcfBattlerDataItem::Reset();
  // The base reset leaves all seven slots at -1, so this one is set after it.
  BattleCommands[6] = 0;
}
