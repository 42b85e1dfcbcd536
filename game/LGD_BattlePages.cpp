// Which of the troop's battle-event pages the battle interpreter starts: the first page, from
// page 1 up, that has not run in this turn and whose conditions all hold for the moment of the
// check and the battler that acts.
#include <cstdint>
#include <memory>

#include "data/DataBaseObj.h"
#include "data/LD_MonGroup.h"
#include "game/LGD_Monster.h"
#include "game/LGD_PartyInfo.h"
#include "game/LGD_Player.h"
#include "game/LGD_Scripter.h"
#include "game/LGD_System.h"
#include "game/ScriptSeams.h"

namespace {

// The two masks split the conditions by what they hang on: turns and the chosen command here, the
// state of the game below. PageQualifies tests a page with both, and its phase decides which group
// the page must have a condition from.
constexpr uint16_t kUnitConditions =
    kBattleTrigTurn | kBattleTrigEnemyTurn | kBattleTrigActorTurn | kBattleTrigCommand;
constexpr uint16_t kGlobalConditions = kBattleTrigSwitchA | kBattleTrigSwitchB |
                                       kBattleTrigVariable | kBattleTrigFatigue |
                                       kBattleTrigEnemyValue | kBattleTrigActorValue;

// A share of a maximum in percent within [low, high]; a maximum of 0 meets nothing.
bool ShareWithin(int64_t value, int64_t maximum, int32_t low, int32_t high) {
  // Integer division drops the fraction: 50 HP of 150 is a share of 33, so it meets 0..33 and not
  // 34..100.
  if (maximum <= 0) return false;
  int64_t share = value * 100 / maximum;
  return share >= low && share <= high;
}

// Null for an actor outside the party, which makes the actor-value condition fail. The actor-turn
// condition looks the actor up directly and so does not ask for membership.
TLcfgPlayerItem* MemberActor(int32_t actorId) {
  if (!LcfgPartyInfo || !LcfgPartyInfo->IsMember(actorId) || !LcfgPlayer) return nullptr;
  return LcfgPlayer->FindItem(actorId);
}

// Whether every condition of the page in the mask holds.
bool ConditionsHold(const TLcfBattleEventTrigger& t, uint16_t mask, const TLcfgUnitItem* unit) {
  // A condition outside the mask is dropped here and counts as met, so a page without conditions
  // in this mask passes.
  uint16_t flags = t.Flags & mask;
  auto has = [flags](uint16_t flag) { return (flags & flag) != 0; };
  if (has(kBattleTrigSwitchA) && !LcfgSystem->GetSwitch(t.SwitchA)) return false;
  if (has(kBattleTrigSwitchB) && !LcfgSystem->GetSwitch(t.SwitchB)) return false;
  if (has(kBattleTrigVariable) && LcfgSystem->GetVariable(t.VariableID) < t.VariableValue)
    return false;
  if (has(kBattleTrigTurn) && !(LcfgPartyInfo && LcfgPartyInfo->IsBattleTurn(t.TurnA, t.TurnB)))
    return false;
  if (has(kBattleTrigFatigue)) {
    int32_t fatigue = LcfgPartyInfo ? LcfgPartyInfo->GetFatigue() : 0;
    if (fatigue < t.FatigueMin || fatigue > t.FatigueMax) return false;
  }
  if (has(kBattleTrigEnemyValue)) {
    const TLcfgMonsterItem* enemy = LcfgMonster ? LcfgMonster->ItemAt(t.EnemyIndex) : nullptr;
    if (!unit || !enemy ||
        !ShareWithin(enemy->HP, enemy->GetMaxHP(), t.EnemyValueMin, t.EnemyValueMax))
      return false;
  }
  if (has(kBattleTrigActorValue)) {
    const TLcfgPlayerItem* actor = MemberActor(t.ActorID);
    if (!actor || !ShareWithin(actor->HP, actor->GetMaxHP(), t.ActorValueMin, t.ActorValueMax))
      return false;
  }
  if (has(kBattleTrigEnemyTurn)) {
    const TLcfgMonsterItem* enemy = LcfgMonster ? LcfgMonster->ItemAt(t.EnemyTurnIndex) : nullptr;
    if (!enemy || !enemy->IsTurn(t.EnemyTurnA, t.EnemyTurnB)) return false;
    // With a battler acting, it must be this very enemy; with none, the turn count alone decides.
    if (unit && unit != enemy) return false;
  }
  if (has(kBattleTrigActorTurn)) {
    const TLcfgPlayerItem* actor = LcfgPlayer ? LcfgPlayer->FindItem(t.ActorTurnID) : nullptr;
    if (!actor || !actor->IsTurn(t.ActorTurnA, t.ActorTurnB)) return false;
    if (unit && unit != actor) return false;
  }
  if (has(kBattleTrigCommand)) {
    // A chosen command belongs to an acting actor, so the condition fails when nobody or an enemy
    // acts, before the scene is asked.
    if (!unit || !unit->IsActor() || unit->ID != t.CommandActorID) return false;
    if (GameSeams.Battle->ChosenCommand(t.CommandActorID) != t.CommandID) return false;
  }
  return true;
}

bool PageQualifies(const TLcfBattleEventTrigger& t, int32_t phase, const TLcfgUnitItem* unit) {
  // A page without conditions is not started.
  if (t.Flags == 0) return false;
  if (phase == 1) {
    // A page with only switch A is passed over in phase 1 and left for phase 2. A page with
    // conditions of both groups can start in either phase, and needs all of them to hold.
    if ((t.Flags & kUnitConditions) == 0) return false;
    return ConditionsHold(t, kUnitConditions, unit) && ConditionsHold(t, kGlobalConditions, unit);
  }
  if (phase == 2) {
    if ((t.Flags & kGlobalConditions) == 0) return false;
    return ConditionsHold(t, kGlobalConditions, unit) && ConditionsHold(t, kUnitConditions, unit);
  }
  return ConditionsHold(t, kUnitConditions, unit) && ConditionsHold(t, kGlobalConditions, unit);
}

}  // namespace

// Starts at most one page per call, so further matching pages wait for further calls. The mark in
// PageRan keeps a started page from being picked again while it stands; kPageCount bounds the
// index into those marks, however many pages the troop has.
bool TLcfgBattleScripter::StartMatchingPage(int32_t troopId, int32_t phase,
                                            const TLcfgUnitItem* unit) {
  const TLcfMonGroupItem* troop = LcfMonGroup ? LcfMonGroup->FindItem(troopId) : nullptr;
  if (!troop) return false;
  for (int32_t i = 0; i < troop->Pages.Count() && i < kPageCount; ++i) {
    const TLcfBattleEventPageItem& page = *troop->Pages.ItemAt(i);
    if (PageRan[static_cast<size_t>(i)] || !PageQualifies(page.Trigger, phase, unit)) continue;
    PushFrame(std::make_shared<const TScriptList>(page.Script), 0);
    PageRan[static_cast<size_t>(i)] = 1;
    return true;
  }
  return false;
}
