/*
 * Decides whether the condition of a branch line holds and enters or skips the branch accordingly.
 * Parameter 0 picks a test function from one of two tables, one for ordinary branches and one for
 * battle branches, which share the switch and variable tests. Both commands pass the answer to
 * EnterBranch, which leaves the branch byte of the line's indent ready for the else line. The two
 * public evaluators give the bare answer without touching that byte.
 */
#include "game/EC_Conditions.h"

#include "game/EC_Flow.h"
#include "game/LGD_Monster.h"
#include "game/LGD_Party.h"
#include "game/LGD_PartyInfo.h"
#include "game/LGD_Player.h"
#include "game/LGD_ScriptData.h"
#include "game/LGD_Scripter.h"
#include "game/LGD_System.h"
#include "game/ScriptSeams.h"
#include "media/Tonewell.h"

namespace {

using TCondition = bool (*)(TLcfgBaseScripter& s, const TLcfgScriptData& frame,
                            const TLcfEventScriptLine& line);

bool SwitchHolds(TLcfgBaseScripter&, const TLcfgScriptData&, const TLcfEventScriptLine& line) {
  // p2 = 0 asks for the switch to be on, other values for it to be off: an off switch with p2 = 1
  // gives false == false, which holds.
  return GetGameSwitch(line.GetParam(1)) == (line.GetParam(2) == 0);
}

bool VariableHolds(TLcfgBaseScripter&, const TLcfgScriptData&, const TLcfEventScriptLine& line) {
  // The right side is p3 itself when p2 is 0, else the variable with the id p3; p4 picks the
  // comparison.
  int32_t other = line.GetParam(2) == 0 ? line.GetParam(3) : GetGameVariable(line.GetParam(3));
  return CompareValues(GetGameVariable(line.GetParam(1)), other, line.GetParam(4));
}

// p2 = 0: at least p1; otherwise at most p1.
bool AtLeastOrAtMost(int32_t value, const TLcfEventScriptLine& line) {
  return line.GetParam(2) == 0 ? value >= line.GetParam(1) : value <= line.GetParam(1);
}

bool Timer1Holds(TLcfgBaseScripter&, const TLcfgScriptData&, const TLcfEventScriptLine& line) {
  // Without party info the test fails in both directions, at least and at most alike.
  return LcfgPartyInfo && AtLeastOrAtMost(LcfgPartyInfo->GetTimer1Seconds(), line);
}

bool Timer2Holds(TLcfgBaseScripter&, const TLcfgScriptData&, const TLcfEventScriptLine& line) {
  return LcfgPartyInfo && AtLeastOrAtMost(LcfgPartyInfo->GetTimer2Seconds(), line);
}

bool GoldHolds(TLcfgBaseScripter&, const TLcfgScriptData&, const TLcfEventScriptLine& line) {
  return LcfgPartyInfo && AtLeastOrAtMost(LcfgPartyInfo->Gold, line);
}

bool ItemHolds(TLcfgBaseScripter&, const TLcfgScriptData&, const TLcfEventScriptLine& line) {
  // Without party info nothing counts as held, so the test for an item not held then succeeds.
  bool held = LcfgPartyInfo && LcfgPartyInfo->HasItem(line.GetParam(1));
  return line.GetParam(2) == 0 ? held : !held;
}

// Tests p2 of actor p1: 0 in the party, 1 named as the line's text, 2 level at least p3, 3 HP at
// least p3, 4 knows skill p3, 5 wears item p3, 6 has state p3.
bool ActorHolds(TLcfgBaseScripter&, const TLcfgScriptData&, const TLcfEventScriptLine& line) {
  if (!LcfgPlayer) return false;
  // The actor is looked up before the kind of test is known, so the id in p1 matters even for a
  // kind that ends in the default case.
  TLcfgPlayerItem& a = LcfgPlayer->GetItem(line.GetParam(1));
  int32_t x = line.GetParam(3);
  switch (line.GetParam(2)) {
    case 0:
      return LcfgPartyInfo && LcfgPartyInfo->IsMember(a.ID);
    case 1:
      return a.GetName() == line.Text;
    case 2:
      return a.GetLevel() >= x;
    case 3:
      return a.HP >= x;
    case 4:
      return a.HasSkill(x);
    case 5:
      return a.IsEquipped(x);
    case 6:
      // States are kept as counts, and a count above zero means the actor has the state.
      return a.GetStateCount(x) > 0;
    default:
      return false;
  }
}

bool CharacterFaces(TLcfgBaseScripter&, const TLcfgScriptData& frame,
                    const TLcfEventScriptLine& line) {
  int32_t direction = line.GetParam(2);
  // Values outside 0..3 fail before the character is looked up.
  if (direction < 0 || direction > 3) return false;
  const TLcfgCharacter* c = CommandCharacter(line.GetParam(1), frame);
  return c && c->Facing == direction;
}

bool PartyRides(TLcfgBaseScripter&, const TLcfgScriptData&, const TLcfEventScriptLine& line) {
  // The line counts vehicles from 0 and VehicleKind from 1, so p1 = 2 matches kind 3. The sum is
  // made in 64 bits because adding 1 to the largest 32-bit value would overflow.
  return LcfgParty && int64_t{LcfgParty->VehicleKind} == int64_t{line.GetParam(1)} + 1;
}

bool StartedByDecision(TLcfgBaseScripter&, const TLcfgScriptData& frame,
                       const TLcfEventScriptLine&) {
  // The answer belongs to the frame that runs the line, not to the whole interpreter.
  return frame.StartedByDecision != 0;
}

bool MusicLooped(TLcfgBaseScripter&, const TLcfgScriptData&, const TLcfEventScriptLine&) {
  return TonewellIsMusicLooped();
}

// The kinds of condition, by p0.
constexpr std::pair<int32_t, TCondition> kConditions[] = {
    {0, SwitchHolds},       {1, VariableHolds}, {2, Timer1Holds},    {3, GoldHolds},
    {4, ItemHolds},         {5, ActorHolds},    {6, CharacterFaces}, {7, PartyRides},
    {8, StartedByDecision}, {9, MusicLooped},   {10, Timer2Holds},
};

bool ActorMovable(TLcfgBaseScripter&, const TLcfgScriptData&, const TLcfEventScriptLine& line) {
  // Without actor data no actor counts as able to move.
  return LcfgPlayer && LcfgPlayer->GetItem(line.GetParam(1)).IsMovable();
}

// An enemy of a troop place the troop does not have cannot act.
bool EnemyMovable(TLcfgBaseScripter&, const TLcfgScriptData&, const TLcfEventScriptLine& line) {
  // The line counts troop places from 0 while FindItem is given numbers from 1, so p1 = 0 asks for
  // item 1.
  const TLcfgMonsterItem* e = LcfgMonster ? LcfgMonster->FindItem(line.GetParam(1) + 1) : nullptr;
  return e && e->IsMovable();
}

bool ActionTargets(TLcfgBaseScripter&, const TLcfgScriptData&, const TLcfEventScriptLine& line) {
  // A negative index never matches, not even an equal negative p1: -1 against -1 still fails. The
  // battle seam must be set before this runs.
  int32_t place = GameSeams.Battle->CurrentTargetIndex();
  return place >= 0 && place == line.GetParam(1);
}

// Only the actor marked acting counts: a command another actor chose earlier does not.
bool ActorChose(TLcfgBaseScripter&, const TLcfgScriptData&, const TLcfEventScriptLine& line) {
  const TBattleSceneSeam& battle = *GameSeams.Battle;
  const int32_t actorId = line.GetParam(1);
  // Actor id 0 is refused before the comparison, so it cannot match an acting id that is also 0.
  if (actorId == 0 || battle.ActingActorId() != actorId) return false;
  const int32_t command = battle.ChosenCommand(actorId);
  // Command 0 never matches, so a line whose p2 is 0 fails whatever the actor did.
  return command != 0 && command == line.GetParam(2);
}

// The kinds of battle condition, by p0.
constexpr std::pair<int32_t, TCondition> kBattleConditions[] = {
    {0, SwitchHolds},  {1, VariableHolds}, {2, ActorMovable},
    {3, EnemyMovable}, {4, ActionTargets}, {5, ActorChose},
};

// N is deduced from the array, so a table can grow without a separate length. The first entry of a
// matching kind decides, so a kind should stand only once in a table. A kind that is not listed
// fails, which sends the script to the else line if there is one.
template <size_t N>
bool Evaluate(const std::pair<int32_t, TCondition> (&table)[N], TLcfgBaseScripter& s,
              const TLcfgScriptData& frame, const TLcfEventScriptLine& line) {
  int32_t kind = line.GetParam(0);
  for (auto [k, condition] : table)
    if (k == kind) return condition(s, frame, line);
  return false;
}

// The head is its own first case: when the condition holds it runs its body and leaves the byte
// matching no later case; otherwise the byte says 1 for the else line.
void EnterBranch(bool holds, TLcfgBaseScripter& s, TLcfgScriptData& frame,
                 const TLcfEventScriptLine& line) {
  if (holds) {
    // The else line compares the byte with 1, finds the unset value and skips its own body.
    WriteBlockOutcome(frame, line, kBranchUnset);
  } else {
    // The byte is written before the skip because the else line reads it when it is reached: 1
    // equals its fixed value in CmdCase, so the else body runs.
    WriteBlockOutcome(frame, line, 1);
    s.SkipToIndent(frame, line);
  }
}

}  // namespace

bool EvaluateBranchCondition(TLcfgBaseScripter& s, const TLcfgScriptData& frame,
                             const TLcfEventScriptLine& line) {
  return Evaluate(kConditions, s, frame, line);
}

bool EvaluateBattleCondition(TLcfgBaseScripter& s, const TLcfgScriptData& frame,
                             const TLcfEventScriptLine& line) {
  return Evaluate(kBattleConditions, s, frame, line);
}

void CmdConditionalBranch(TLcfgBaseScripter& s, TLcfgScriptData& frame,
                          const TLcfEventScriptLine& line) {
  EnterBranch(EvaluateBranchCondition(s, frame, line), s, frame, line);
}

void CmdBattleBranch(TLcfgBaseScripter& s, TLcfgScriptData& frame,
                     const TLcfEventScriptLine& line) {
  EnterBranch(EvaluateBattleCondition(s, frame, line), s, frame, line);
}
