/*
 * Runs the condition of one battler: HP and SP, battle modifiers, attribute shifts, states, skill
 * checks, damage formulas and the sprite's popup, flash and shake. StateCounters is the shared
 * centre: a counter above 0 at index i means that state i + 1 is held, and parameters, action
 * limits and skill seals are worked out from it on request. Killing damage goes through LowerHP to
 * AddState, which in battle also sets the pose and cancels actions that are no longer possible.
 * The Calc methods return a number and leave HP alone, so their caller has to pass it to a damage
 * method.
 */
#include "game/LGD_Unit.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>

#include "data/DataBaseObj.h"
#include "game/EffectMath.h"
#include "game/LGD_System.h"
#include "media/CirrelBoard.h"
#include "media/Random.h"

namespace {

// Shared by all units. While it is null, a popup still gets its text and timer but its sheet stays
// blank.
TUnitPopupRenderer popupRenderer = nullptr;

// The size is 0 without a state table, so the id checks of the state methods then reject every id.
int32_t StateTableSize() {
  return LcfStatus ? LcfStatus->Count() : 0;
}
int32_t AttribTableSize() {
  return LcfAttrib ? LcfAttrib->Count() : 0;
}

}  // namespace

void SetUnitPopupRenderer(TUnitPopupRenderer renderer) {
  popupRenderer = renderer;
}

bool InMenuScene() {
  return LcfgSystem && LcfgSystem->SceneId == lsMenu;
}

const TRecordSchema& TLcfgUnitItem::Schema() {
  static const TRecordSchema s{};
  return s;
}

TLcfgUnitItem::TLcfgUnitItem(int32_t id) : TCatalogItem(id) {
  PopupSheet.SetSize(64, 16);
  PopupSheet.Transparent = true;
  // A derived class's Reset cannot run during this constructor, so its own fields are left to the
  // derived constructor.
  TLcfgUnitItem::Reset();
}

// Leaves the unit at 0 HP without the death state. RecoverHP ignores a unit at 0 HP, so HP has to
// be set directly or by RecoverAll afterwards.
void TLcfgUnitItem::Reset() {
  ResetFields();
  Present = true;
  Action.Reset();
  HP = 0;
  SP = 0;
  Modifiers = {};
  AttributeShifts.clear();
  StateCounters.clear();
  StateCounterCount = 0;
  Charged = false;
  Row = 0;
  PopupTimer = 0;
  BlinkCounter = 0;
  TurnCount = 0;
  CommandQueued = false;
  DisplayStates = {};
  JobID = -1;
}

// ---- HP and SP ----

int32_t TLcfgUnitItem::RecoverHP(int64_t amount) {
  // Healing does not revive. Removing the death state does, by lifting HP to 1.
  if (HP == 0) return 0;
  int32_t old = HP;
  HP = Clamp64(int64_t{HP} + amount, 1, std::max(1, GetMaxHP()));
  // DrawPopup shows nothing while the timer is 128 or more, so 131 holds the number back a little.
  // The popup gives the full amount: healing 50 at 90 of 100 HP shows 50 but returns 10.
  PopupTimer = 131;
  ShowNumberPopup(Clamp64(amount, INT32_MIN, INT32_MAX), 9);
  return HP - old;
}

// Returns true when the blow empties HP, even if canKill is false and HP is then put back to 1.
bool TLcfgUnitItem::LowerHP(int64_t amount, bool canKill) {
  HP = Clamp64(int64_t{HP} - amount, 0, std::max(0, GetMaxHP()));
  if (HP > 0) return false;
  if (canKill)
    AddState(kDeathState);
  else
    HP = 1;
  return true;
}

int32_t TLcfgUnitItem::DamageHP(int64_t amount, bool canKill) {
  if (HP == 0) return 0;
  int32_t old = HP;
  // A blow that empties HP starts at 127, where DrawPopup shows it at once; another starts at 131
  // and waits. For 50 damage at 30 HP the method returns 30, or 29 when canKill is false.
  PopupTimer = LowerHP(amount, canKill) ? 127 : 131;
  ShowNumberPopup(Clamp64(amount, INT32_MIN, INT32_MAX), 0);
  return old - HP;
}

int32_t TLcfgUnitItem::DamageHPWithPopup(int64_t amount, bool canKill) {
  if (HP == 0) return 0;
  int32_t old = HP;
  LowerHP(amount, canKill);
  // No popup when no HP was lost, as for a unit at 1 HP with canKill false. For 50 damage at 30 HP
  // the number is 50 if the blow can kill, else the 29 really lost.
  if (HP < old) {
    PopupTimer = 127;
    ShowNumberPopup(canKill ? Clamp64(amount, INT32_MIN, INT32_MAX) : old - HP, 0);
  }
  return old - HP;
}

int32_t TLcfgUnitItem::DamageHPNonLethal(int64_t amount) {
  if (HP == 0) return 0;
  int32_t old = HP;
  // The lower limit of 1 means that HP never empties here, so the death state does not come into
  // play.
  HP = Clamp64(int64_t{HP} - amount, 1, std::max(1, GetMaxHP()));
  if (HP < old) {
    PopupTimer = 127;
    ShowNumberPopup(old - HP, 0);
  }
  return old - HP;
}

int32_t TLcfgUnitItem::RecoverSP(int64_t amount) {
  int32_t old = SP;
  SP = Clamp64(int64_t{SP} + amount, 0, std::max(0, GetMaxSP()));
  return SP - old;
}

int32_t TLcfgUnitItem::DamageSP(int64_t amount) {
  int32_t old = SP;
  SP = Clamp64(int64_t{SP} - amount, 0, std::max(0, GetMaxSP()));
  return old - SP;
}

void TLcfgUnitItem::RecoverAll() {
  // The counters are cleared directly and not by RemoveState, so states that armour would keep go
  // too, and the death state with them.
  std::fill(StateCounters.begin(), StateCounters.end(), 0);
  HP = GetMaxHP();
  SP = GetMaxSP();
  UpdateStatePose();
}

int32_t TLcfgUnitItem::GetHPColor() const {
  if (HP == 0) return 5;
  // The division drops the remainder: with 30 max HP the limit is 7, so 7 HP gives 4 and 8 HP
  // gives 0.
  return HP <= GetMaxHP() / 4 ? 4 : 0;
}

int32_t TLcfgUnitItem::GetSPColor() const {
  int32_t maxSP = GetMaxSP();
  // The test of maxSP keeps a unit without any SP at colour 0.
  return maxSP > 0 && SP <= maxSP / 4 ? 4 : 0;
}

// ---- Parameters ----

int32_t TLcfgUnitItem::GetModifier(int32_t kind) const {
  return kind >= kParamAttack && kind <= kParamAgility ? Modifiers[kind - kParamAttack] : 0;
}

int32_t TLcfgUnitItem::GetBaseParameter(int32_t kind) const {
  switch (kind) {
    case kParamAttack:
      return GetBaseAttack();
    case kParamDefense:
      return GetBaseDefense();
    case kParamSpirit:
      return GetBaseSpirit();
    case kParamAgility:
      return GetBaseAgility();
    default:
      return 0;
  }
}

// Adds to the modifier within minus half the base and plus the whole base, and returns the change
// really made. With base 100 and modifier 80, raising by 50 stops at 100 and returns 20.
int32_t TLcfgUnitItem::RaiseBattleParameter(int32_t kind, int64_t amount) {
  if (kind < kParamAttack || kind > kParamAgility) return 0;
  int32_t base = GetBaseParameter(kind);
  int32_t& modifier = Modifiers[kind - kParamAttack];
  int32_t old = modifier;
  int64_t lo = -(int64_t{base} / 2), hi = base;
  // A negative base would swap the two limits, so they are put in order before the clamp.
  modifier = Clamp64(int64_t{modifier} + amount, std::min(lo, hi), std::max(lo, hi));
  return modifier - old;
}

int32_t TLcfgUnitItem::LowerBattleParameter(int32_t kind, int64_t amount) {
  // The sign is turned twice so that the result is the positive amount lost: base 100 lowered by
  // 80 stops at -50 and returns 50.
  return -RaiseBattleParameter(kind, -amount);
}

// The test takes plain function pointers, so the lambdas passed to it cannot capture anything.
// Counters whose state has no record are skipped.
bool TLcfgUnitItem::AnyHeldState(bool (*test)(const TLcfStatusItem&)) const {
  for (size_t i = 0; i < StateCounters.size(); ++i) {
    if (StateCounters[i] <= 0) continue;
    const TLcfStatusItem* state = FindState(static_cast<int32_t>(i + 1));
    if (state && test(*state)) return true;
  }
  return false;
}

const TLcfStatusItem* TLcfgUnitItem::FindState(int32_t stateId) {
  return LcfStatus ? LcfStatus->FindItem(stateId) : nullptr;
}

int32_t TLcfgUnitItem::EffectiveParameter(int32_t kind) const {
  int32_t base = GetBaseParameter(kind);
  // The limit of 9999 applies before the states do, so a doubling state can give up to 19998.
  return ScaleByStates(kind, Clamp64(int64_t{base} + GetModifier(kind), 1, 9999));
}

int32_t TLcfgUnitItem::ScaleByStates(int32_t kind, int32_t value) const {
  auto affects = [kind](const TLcfStatusItem& s) {
    switch (kind) {
      case kParamAttack:
        return s.AffectAttack != 0;
      case kParamDefense:
        return s.AffectDefense != 0;
      case kParamSpirit:
        return s.AffectSpirit != 0;
      default:
        return s.AffectAgility != 0;
    }
  };
  // For attack and defense every held state is looked at, and a halving one and a doubling one
  // cancel out. The order of the states does not matter here, unlike below.
  if (kind == kParamAttack || kind == kParamDefense) {
    bool halves = false, doubles = false;
    for (size_t i = 0; i < StateCounters.size(); ++i) {
      if (StateCounters[i] <= 0) continue;
      const TLcfStatusItem* s = FindState(static_cast<int32_t>(i + 1));
      if (!s || !affects(*s)) continue;
      if (s->ParameterRate == 0) halves = true;
      if (s->ParameterRate == 1) doubles = true;
    }
    // Halving never goes below 1: a value of 1 would otherwise become 0.
    if (halves && !doubles) return std::max(1, value / 2);
    if (doubles && !halves) return value * 2;
    return value;
  }
  // Spirit and agility follow the first such state only.
  for (size_t i = 0; i < StateCounters.size(); ++i) {
    if (StateCounters[i] <= 0) continue;
    const TLcfStatusItem* s = FindState(static_cast<int32_t>(i + 1));
    if (!s || !affects(*s)) continue;
    if (s->ParameterRate == 0) return std::max(1, value / 2);
    if (s->ParameterRate == 1) return value * 2;
    // A state that affects the parameter but has another rate also ends the search, so a later
    // halving or doubling state has no effect.
    return value;
  }
  return value;
}

int32_t TLcfgUnitItem::GetAttack() const {
  return EffectiveParameter(kParamAttack);
}
int32_t TLcfgUnitItem::GetDefense() const {
  return EffectiveParameter(kParamDefense);
}
int32_t TLcfgUnitItem::GetSpirit() const {
  return EffectiveParameter(kParamSpirit);
}
int32_t TLcfgUnitItem::GetAgility() const {
  return EffectiveParameter(kParamAgility);
}

// ---- Attribute shifts ----

void TLcfgUnitItem::GrowShifts() {
  size_t size = static_cast<size_t>(std::max(0, AttribTableSize()));
  // Entries are stored one higher than the shift: 0, 1 and 2 stand for -1, 0 and +1. New entries
  // therefore start at 1, and a cleared list means no shifts.
  if (AttributeShifts.size() < size) AttributeShifts.resize(size, 1);
}

int32_t TLcfgUnitItem::GetAttributeShift(int32_t attribId) {
  GrowShifts();
  if (attribId < 1 || static_cast<size_t>(attribId) > AttributeShifts.size()) return 0;
  return AttributeShifts[static_cast<size_t>(attribId - 1)] - 1;
}

int32_t TLcfgUnitItem::GetEffectiveAttributeRank(int32_t attribId) {
  return GetAttributeRank(attribId) + GetAttributeShift(attribId);
}

// Takes one step down if the effective rank is at least 1 and the shift is not yet -1. Rank 2 with
// shift 0 goes to effective rank 1; a second call returns false.
bool TLcfgUnitItem::LowerAttributeShift(int32_t attribId) {
  // Read first because it also grows the list, which the range check on the next line depends on.
  int32_t shift = GetAttributeShift(attribId);
  if (attribId < 1 || static_cast<size_t>(attribId) > AttributeShifts.size()) return false;
  if (GetAttributeRank(attribId) + shift < 1 || shift <= -1) return false;
  // The -1 is the step and the +1 turns the shift back into its stored form.
  AttributeShifts[static_cast<size_t>(attribId - 1)] = static_cast<int16_t>(shift - 1 + 1);
  return true;
}

bool TLcfgUnitItem::RaiseAttributeShift(int32_t attribId) {
  int32_t shift = GetAttributeShift(attribId);
  if (attribId < 1 || static_cast<size_t>(attribId) > AttributeShifts.size()) return false;
  // The effective rank must be 3 or less before the step, so a raise never takes it above 4.
  if (GetAttributeRank(attribId) + shift > 3 || shift >= 1) return false;
  AttributeShifts[static_cast<size_t>(attribId - 1)] = static_cast<int16_t>(shift + 1 + 1);
  return true;
}

// ---- States ----

void TLcfgUnitItem::GrowStates() {
  size_t size = static_cast<size_t>(std::max(0, StateTableSize()));
  if (StateCounters.size() < size) StateCounters.resize(size, 0);
  StateCounterCount = static_cast<int32_t>(StateCounters.size());
}

int32_t TLcfgUnitItem::GetStateCount(int32_t stateId) {
  GrowStates();
  if (stateId < 1 || stateId > StateTableSize()) return 0;
  return StateCounters[static_cast<size_t>(stateId - 1)];
}

void TLcfgUnitItem::SetStateCount(int32_t stateId, int64_t value) {
  GrowStates();
  if (stateId < 1 || stateId > StateTableSize()) return;
  // The clamp fits the value to the 16-bit counter, and a negative value becomes 0, which means
  // not held.
  StateCounters[static_cast<size_t>(stateId - 1)] = static_cast<int16_t>(Clamp64(value, 0, 32767));
}

// Sets the counter to 1 even if the state was already held, then drops states of much lower
// priority, and in battle brings pose and action into line.
void TLcfgUnitItem::AddState(int32_t stateId) {
  GrowStates();
  if (stateId < 1 || stateId > StateTableSize()) return;
  SetStateCount(stateId, 1);
  if (stateId == kDeathState) HP = 0;
  int32_t top = INT32_MIN;
  for (size_t i = 0; i < StateCounters.size(); ++i) {
    if (StateCounters[i] <= 0) continue;
    if (const TLcfStatusItem* s = FindState(static_cast<int32_t>(i + 1)))
      top = std::max(top, s->Priority);
  }
  for (size_t i = 0; i < StateCounters.size(); ++i) {
    if (StateCounters[i] <= 0) continue;
    const TLcfStatusItem* s = FindState(static_cast<int32_t>(i + 1));
    // With a top priority of 50, states of 40 or less are removed and 41 stays; the new state
    // itself can be one of them. The 64-bit sum avoids overflow, and RemoveState may still refuse
    // because of armour.
    if (s && int64_t{s->Priority} <= int64_t{top} - 10) RemoveState(static_cast<int32_t>(i + 1));
  }
  if (!InBattle()) return;
  Pose = kPoseState;
  // An enemy picks a new action here, before the checks below, so that they can cancel the new
  // choice as well.
  if ((IsBerserk() || IsConfused()) && Action.Kind != kActAutomatic) {
    Charged = false;
    if (IsEnemy()) ChooseAction();
  }
  if (!CanAct()) {
    Charged = false;
    Action.Kind = kActNone;
  }
  // The new state may seal the chosen skill, so its conditions are tested again.
  if (Action.Kind == kActSkill && !CanUseSkill(Action.SkillID)) {
    Charged = false;
    Action.Kind = kActNone;
  }
  if (HP == 0) {
    Pose = kPoseDead;
    Modifiers = {};
    AttributeShifts.clear();
    Charged = false;
    TurnGauge = 0;
  }
}

void TLcfgUnitItem::RemoveState(int32_t stateId) {
  // Armour blocks the removal of its state during battle, and outside battle only for a state
  // whose StatusType is 1.
  if (ArmorKeepsState(stateId)) {
    const TLcfStatusItem* s = FindState(stateId);
    if ((s && s->StatusType == 1) || InBattle()) return;
  }
  // Must be read before the counter is cleared. Action is dropped only when the last such state
  // ends, not while another one still holds the unit.
  bool wasWild = IsBerserk() || IsConfused();
  SetStateCount(stateId, 0);
  if (stateId == kDeathState) HP = std::max(HP, 1);
  if (InBattle()) {
    if (wasWild && !IsBerserk() && !IsConfused()) Action.Kind = kActNone;
    UpdateStatePose();
  }
}

int32_t TLcfgUnitItem::GetTopState() const {
  int32_t best = 0, bestPriority = 0;
  for (size_t i = 0; i < StateCounters.size(); ++i) {
    if (StateCounters[i] <= 0) continue;
    const TLcfStatusItem* s = FindState(static_cast<int32_t>(i + 1));
    if (!s) continue;
    // Equal priorities go to the higher id because of the >=. The test for 0 lets the first state
    // in even when its priority is negative.
    if (best == 0 || s->Priority >= bestPriority) {
      best = static_cast<int32_t>(i + 1);
      bestPriority = s->Priority;
    }
  }
  return best;
}

std::string TLcfgUnitItem::GetTopStateName() const {
  int32_t top = GetTopState();
  if (top == 0) return LcfVocabulary ? LcfVocabulary->NormalCondition : std::string();
  // The pointer needs no check: GetTopState returns only ids whose record it has found.
  return FindState(top)->Name;
}

int32_t TLcfgUnitItem::GetTopStateColor() const {
  int32_t top = GetTopState();
  return top == 0 ? 0 : FindState(top)->Color;
}

// Fills each slot with the best held state not yet in an earlier slot. If states 2 and 5 have
// priority 50 and state 3 has 80, the order is 3, 5, 2; slots left over stay 0.
void TLcfgUnitItem::SortStatesForDisplay() {
  DisplayStates = {};
  for (size_t slot = 0; slot < DisplayStates.size(); ++slot) {
    int32_t best = 0, bestPriority = 0;
    for (size_t i = 0; i < StateCounters.size(); ++i) {
      int32_t id = static_cast<int32_t>(i + 1);
      if (StateCounters[i] <= 0) continue;
      if (std::find(DisplayStates.begin(), DisplayStates.begin() + static_cast<ptrdiff_t>(slot),
                    id) != DisplayStates.begin() + static_cast<ptrdiff_t>(slot))
        continue;
      const TLcfStatusItem* s = FindState(id);
      if (!s) continue;
      if (best == 0 || s->Priority >= bestPriority) {
        best = id;
        bestPriority = s->Priority;
      }
    }
    DisplayStates[slot] = best;
  }
}

// The lowest rate among the held states counts, and 100 when there is none. INT32_MAX marks that
// nothing was found.
int32_t TLcfgUnitItem::GetStateHitRate() const {
  int32_t rate = INT32_MAX;
  for (size_t i = 0; i < StateCounters.size(); ++i) {
    if (StateCounters[i] <= 0) continue;
    if (const TLcfStatusItem* s = FindState(static_cast<int32_t>(i + 1)))
      rate = std::min(rate, s->HitRate);
  }
  return rate == INT32_MAX ? 100 : rate;
}

bool TLcfgUnitItem::HasEvasionState() const {
  return AnyHeldState([](const TLcfStatusItem& s) { return s.EvadeAttacks != 0; });
}
bool TLcfgUnitItem::HasReflectState() const {
  return AnyHeldState([](const TLcfStatusItem& s) { return s.ReflectSkills != 0; });
}
bool TLcfgUnitItem::HasEquipLockState() const {
  return AnyHeldState([](const TLcfStatusItem& s) { return s.LockEquipment != 0; });
}
bool TLcfgUnitItem::CanAct() const {
  return !AnyHeldState([](const TLcfStatusItem& s) { return s.Restriction == 1; });
}
bool TLcfgUnitItem::IsBerserk() const {
  return AnyHeldState([](const TLcfStatusItem& s) { return s.Restriction == 2; });
}
bool TLcfgUnitItem::IsConfused() const {
  return AnyHeldState([](const TLcfStatusItem& s) { return s.Restriction == 3; });
}
bool TLcfgUnitItem::IsIncapacitated() const {
  return AnyHeldState(
      [](const TLcfStatusItem& s) { return s.Restriction == 1 && s.ReleaseChance == 0; });
}

void TLcfgUnitItem::ResetAfterBattle() {
  Action.Reset();
  Modifiers = {};
  for (size_t i = 0; i < StateCounters.size(); ++i) {
    if (StateCounters[i] <= 0) continue;
    const TLcfStatusItem* s = FindState(static_cast<int32_t>(i + 1));
    // What stays is a state of StatusType 1 without a release chance. The others go through
    // RemoveState, so armour can still keep them.
    if (!s || s->StatusType != 1 || s->ReleaseChance > 0) RemoveState(static_cast<int32_t>(i + 1));
  }
  AttributeShifts.clear();
  Charged = false;
  CommandQueued = false;
}

// ---- Skills ----

int32_t TLcfgUnitItem::GetSkillCost(const TLcfSkillItem& skill) const {
  bool half = HasHalfSPCostArmor();
  if (skill.SPCostPercent != 0) {
    int64_t cost = int64_t{GetMaxSP()} * skill.SPPercent / 100;
    return Clamp64(half ? cost / 2 : cost, INT32_MIN, INT32_MAX);
  }
  return half ? Clamp64((int64_t{skill.SPCost} + 1) / 2, INT32_MIN, INT32_MAX) : skill.SPCost;
}

bool TLcfgUnitItem::CanUseSkill(int32_t skillId) const {
  const TLcfSkillItem* skill = LcfSkill ? LcfSkill->FindItem(skillId) : nullptr;
  if (!skill) return false;
  // 1. Cost.
  if (SP < GetSkillCost(*skill)) return false;
  // 2. State seals.
  int32_t physicalLimit = 11, magicalLimit = 11;
  // The strictest seal wins, and reaching its limit is enough: a limit of 3 refuses a rate of 3
  // and lets 2 pass.
  for (size_t i = 0; i < StateCounters.size(); ++i) {
    if (StateCounters[i] <= 0) continue;
    const TLcfStatusItem* s = FindState(static_cast<int32_t>(i + 1));
    if (!s) continue;
    if (s->SealPhysical) physicalLimit = std::min(physicalLimit, s->SealPhysicalLimit);
    if (s->SealMagical) magicalLimit = std::min(magicalLimit, s->SealMagicalLimit);
  }
  if (skill->PhysicalRate >= physicalLimit || skill->MagicalRate >= magicalLimit) return false;
  // 3. Physical attributes need a weapon that carries them.
  if (IsActor() && !skill->AffectAttribRank) {
    // Every physical attribute of the skill has to be on the weapon; a single missing one refuses
    // it. Attributes without a record are ignored.
    for (int32_t a = 1; a <= skill->AttribSetCount; ++a) {
      if (!skill->HasAttrib(a)) continue;
      const TLcfAttribItem* attrib = LcfAttrib ? LcfAttrib->FindItem(a) : nullptr;
      if (attrib && attrib->AttribType == 0 && !HasWeaponAttribute(a)) return false;
    }
  }
  if (InMenuScene()) {
    // A switch skill by its own flag; a teleport or escape skill as far as the battler goes, the
    // rest is the party's (PartyMayTravelBy, which CanUseSkillNow adds).
    if (skill->SkillType == kSkillSwitch) return skill->UsableOnField != 0;
    if (skill->SkillType == kSkillTeleport || skill->SkillType == kSkillEscape) return true;
    if (skill->Scope < kScopeSelf || skill->Scope > kScopeAllAllies) return false;
    if (skill->AffectHP || skill->AffectSP) return true;
    // A skill without HP or SP effect is of use in the menu only if it touches a state of
    // StatusType 1.
    for (int32_t s = 1; s <= skill->StatusSetCount; ++s) {
      if (!skill->HasStatus(s)) continue;
      const TLcfStatusItem* state = FindState(s);
      if (state && state->StatusType == 1) return true;
    }
    return false;
  }
  if (InBattle()) {
    if (skill->IsNormalSkill()) return true;
    return skill->SkillType == kSkillSwitch && skill->UsableInBattle != 0;
  }
  return false;
}

bool TLcfgUnitItem::IsSkillEffective(int32_t skillId) {
  const TLcfSkillItem* skill = LcfSkill ? LcfSkill->FindItem(skillId) : nullptr;
  return skill && IsSkillEffective(*skill);
}

bool TLcfgUnitItem::IsSkillEffective(const TLcfSkillItem& skill) const {
  if (skill.SkillType == kSkillSwitch) return true;
  if (skill.SkillType == kSkillTeleport || skill.SkillType == kSkillEscape) return false;
  if (skill.Scope <= kScopeAllEnemies) return IsAlive();
  // On a fallen unit a skill for allies works only if it includes the death state, whatever else
  // it does.
  if (HP == 0) return skill.HasStatus(kDeathState) != 0;
  if (skill.AffectHP || skill.AffectSP || skill.AffectAttack || skill.AffectDefense ||
      skill.AffectSpirit || skill.AffectAgility)
    return true;
  // Only the held states can be cured.
  for (size_t i = 0; i < StateCounters.size(); ++i)
    if (StateCounters[i] > 0 && skill.HasStatus(static_cast<int32_t>(i + 1))) return true;
  if (skill.AffectAttribRank)
    for (int32_t a = 1; a <= skill.AttribSetCount; ++a)
      if (skill.HasAttrib(a)) return true;
  return false;
}

// ---- Damage ----

namespace {

// The highest physical and the highest magical rate among the attributes that `has` lists, for
// the target's effective ranks, applied to base damage d. Divisions truncate toward zero.
template <class Has>
int64_t CombineAttributeRates(int64_t d, TLcfgUnitItem& target, int32_t attribCount, Has has) {
  // The flags, not these start values, tell whether a kind occurred, since a real rate may be
  // negative.
  int64_t physical = -9999, magical = -9999;
  bool anyPhysical = false, anyMagical = false;
  for (int32_t a = 1; a <= attribCount; ++a) {
    if (!has(a)) continue;
    const TLcfAttribItem* attrib = LcfAttrib ? LcfAttrib->FindItem(a) : nullptr;
    if (!attrib) continue;
    int64_t rate = attrib->GetRate(target.GetEffectiveAttributeRank(a));
    if (attrib->AttribType == 0) {
      anyPhysical = true;
      physical = std::max(physical, rate);
    } else if (attrib->AttribType == 1) {
      anyMagical = true;
      magical = std::max(magical, rate);
    }
  }
  if (anyPhysical && anyMagical) {
    // Two rates multiply: 100 damage at 150 and 50 percent gives 75. If either is negative the
    // lower one is used alone, so that two negative rates cannot turn back into positive damage.
    if (physical >= 0 && magical >= 0) return d * physical / 100 * magical / 100;
    return d * std::min(physical, magical) / 100;
  }
  if (anyPhysical) return d * physical / 100;
  if (anyMagical) return d * magical / 100;
  return d;
}

// The variance step of attacks and skills: a random spread of h around d.
int64_t Spread(int64_t d, int64_t h) {
  // The cap keeps h + 1 within 32 bits for the cast on the next line.
  h = std::min<int64_t>(h, INT32_MAX - 1);
  return d + RandomInt(static_cast<int32_t>(h + 1)) - h / 2;
}

}  // namespace

int64_t CombineSetAttributes(int64_t d, TLcfgUnitItem& target, const TLcfEffectSetsItem* set) {
  if (!set) return d;
  return CombineAttributeRates(d, target, set->AttribSetCount,
                               [set](int32_t a) { return set->HasAttrib(a) != 0; });
}

// Condition 2 swaps the roles of the rows. For conditions 0 to 2 a row has either this bonus or
// the guard of BackRowGuard, for 3 it has both.
bool FrontRowBonus(int32_t condition, int32_t row) {
  return ((condition == 0 || condition == 1) && row == 0) || (condition == 2 && row == 1) ||
         condition == 3;
}

bool BackRowGuard(int32_t condition, int32_t row) {
  return ((condition == 0 || condition == 1) && row == 1) || (condition == 2 && row == 0) ||
         condition == 3;
}

// Attack 100 against defense 80 gives 50 - 20 = 30. The front row makes it 37 and the target's
// back row 27, if the attributes change nothing. The order matters because each step truncates,
// and rows count for actors only.
int32_t TLcfgUnitItem::CalcAttackDamage(TLcfgUnitItem& target, int32_t condition) {
  int64_t d = std::max(0, GetAttack() / 2 - target.GetDefense() / 4);
  if (IsActor() && FrontRowBonus(condition, Row)) d = d * 125 / 100;
  d = CombineAttributeRates(d, target, AttribTableSize(),
                            [this](int32_t a) { return HasWeaponAttribute(a); });
  if (target.IsActor() && BackRowGuard(condition, target.Row)) d = d * 75 / 100;
  return Clamp64(d, INT32_MIN, INT32_MAX);
}

int32_t TLcfgUnitItem::CalcSkillDamage(int32_t skillId, TLcfgUnitItem& target) {
  const TLcfSkillItem* skill = LcfSkill ? LcfSkill->FindItem(skillId) : nullptr;
  if (!skill) return 0;
  // Power 20, attack 100 and a physical rate of 10 give 20 + 50 = 70. Against an enemy with
  // defense 80, 20 is taken off, leaving 50; skills for allies skip that part.
  int64_t e = int64_t{skill->Power} + int64_t{GetAttack()} * skill->PhysicalRate / 20 +
              int64_t{GetSpirit()} * skill->MagicalRate / 40;
  if (skill->Scope <= kScopeAllEnemies && !skill->IgnoreDefense)
    e -= int64_t{target.GetDefense()} * skill->PhysicalRate / 40 +
         int64_t{target.GetSpirit()} * skill->MagicalRate / 80;
  // Defense can lower the effect to 0 but not below. Only an attribute rate can make the result
  // negative, and such a result gets no variance.
  e = std::max<int64_t>(e, 0);
  int64_t r = CombineAttributeRates(e, target, skill->AttribSetCount,
                                    [skill](int32_t a) { return skill->HasAttrib(a) != 0; });
  // Limiting r to 32 bits first keeps r * Variance within 64 bits.
  r = std::max<int64_t>(INT32_MIN, std::min<int64_t>(r, INT32_MAX));
  if (r > 0 && skill->Variance > 0) r = Spread(r, std::max<int64_t>(1, r * skill->Variance / 10));
  return Clamp64(r, INT32_MIN, INT32_MAX);
}

bool TLcfgUnitItem::IsTurn(int32_t a, int32_t b) const {
  return TLcfBattleEventTrigger::TurnTest(a, b, TurnCount);
}

int32_t TLcfgUnitItem::GetMirror(bool opposite) const {
  if (!LcfSystem || !LcfSystem->BattleMirror) return 0;
  // Facing is 0 or 1 in this use, so the subtraction gives the other side.
  return opposite ? 1 - Facing : Facing;
}

int32_t TLcfgUnitItem::GetJobID() const {
  // -1 means that no job was set, and the class then comes from the database actor with this
  // unit's ID. A stored 0 is returned as it is.
  if (JobID != -1) return JobID;
  const TLcfPlayerItem* actor = LcfPlayer ? LcfPlayer->FindItem(ID) : nullptr;
  return actor ? actor->ClassID : 0;
}

// ---- Sprite effects ----

void TLcfgUnitItem::ShowNumberPopup(int32_t value, int32_t color) {
  PopupText = std::to_string(value);
  PopupColor = color;
  PopupSheet.Clear();
  if (popupRenderer) popupRenderer(PopupSheet, PopupText, PopupColor);
}

void TLcfgUnitItem::ShowPopupText(const std::string& text) {
  // Text waits longer than a number: DrawPopup starts showing it only when the timer has come down
  // from 223 to 127.
  PopupTimer = 223;
  PopupText = text;
  PopupColor = 0;
  PopupSheet.Clear();
  if (popupRenderer) popupRenderer(PopupSheet, PopupText, PopupColor);
}

void TLcfgUnitItem::DrawPopup(TCirrelBoard& board, int32_t x, int32_t y) {
  if (PopupTimer <= 0 || PopupTimer >= 128) return;
  // The popup follows half a sine wave: 0 pixels up at timer 127, 6 at 96, 8 at 64, and back down
  // towards 0.
  int32_t rise =
      static_cast<int32_t>(std::lround(8 * std::sin(PopupTimer * std::numbers::pi / 128)));
  board.Draw(x + BattleX - 18, y + BattleY - rise, PopupSheet, Rect(0, 0, 48, 16));
}

void TLcfgUnitItem::SetFlash(int32_t r, int32_t g, int32_t b, double level, int32_t frames) {
  FlashRed = r;
  FlashGreen = g;
  FlashBlue = b;
  FlashLevel = level;
  FlashFrames = frames;
}

void TLcfgUnitItem::Shake(int32_t strength, int32_t speed, int32_t frames) {
  ShakeStrength = strength;
  ShakeSpeed = speed;
  ShakeFrames = frames;
}

void TLcfgUnitItem::UpdateEffects() {
  if (FlashFrames > 0) --FlashFrames;
  // The frame count is lowered first, which makes the fade even and ends it at 0: level 12 over 3
  // frames goes 8, 4, 0.
  FlashLevel -= FlashLevel / (FlashFrames + 1);
  if (ShakeFrames > 0) {
    double angle = double(ShakeFrames) * (ShakeSpeed + 2) * 4 * std::numbers::pi / 128;
    int64_t target = std::llround(std::sin(angle) * (int64_t{ShakeStrength} * 2 + 1));
    int64_t step = int64_t{ShakeStrength} * ShakeSpeed / 4 + 1;
    // The offset follows the sine wave by at most one step per update. Strength 4 and speed 4
    // allow a swing of up to 9 pixels, reached in steps of at most 5.
    ShakeOffset = Clamp64(target, int64_t{ShakeOffset} - step, int64_t{ShakeOffset} + step);
    --ShakeFrames;
  } else {
    ShakeOffset = 0;
  }
}
