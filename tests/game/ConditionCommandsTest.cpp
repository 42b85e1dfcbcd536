// The actor conditions of the conditional branch, the battle-condition branch, and the actor and
// enemy operands of the variable command.
#include <gtest/gtest.h>

#include "CommandWorld.h"
#include "data/LD_Monster.h"
#include "game/LGD_Monster.h"

namespace {

// Each branch test runs a real script through the foreground interpreter and reads the arm taken
// from variable 20, so it covers the skip to the else as well as the condition.
class ConditionCommands : public CommandWorld {
 protected:
  // Runs a branch head (conditional or battle) and tells which way it went.
  bool Holds(int32_t code, std::vector<int32_t> params, std::string text = "") {
    // Variable 20 keeps its value between calls. Without the reset, a script that reached neither
    // arm would report the previous case's answer.
    LcfgSystem->SetVariable(20, 0);
    RunForeground(MakeScript({{code, 0, std::move(params), std::move(text)},
                              SetVariable(1, 20, 1),
                              {code == kCmdBattleBranch ? kCmdBattleBranchElse : kCmdElse, 0},
                              SetVariable(1, 20, 2),
                              {kBranchEnd, 0}}));
    // This check records a failure without stopping, so a run through neither arm also returns
    // false.
    EXPECT_NE(Var(20), 0);
    return Var(20) == 1;
  }
  // One enemy at troop place 0 with the HP given.
  void OneEnemy(int32_t hp) {
    // Live enemy ID 1 stands at place 0, since IDs count from 1 and the commands' places from 0.
    // HP is set after Setup, so the given value is the one in force.
    TLcfMonsterItem& rec = LcfMonster->GetOrCreateItem(1);
    rec.MaxHP = 50;
    rec.Attack = 12;
    TLcfgMonsterItem& e = LcfgMonster->GetOrCreateItem(1);
    e.Setup(1);
    e.HP = hp;
  }
};

TEST_F(ConditionCommands, ActorTestsOfTheConditionalBranch) {
  TLcfgPlayerItem& a = Actor(2);
  a.LearnSkill(4);
  a.AddState(1);
  a.HP = 12;
  struct TCase {
    const char* Name;
    std::vector<int32_t> Params;
    std::string Text;
    bool Holds;
  };
  // Parameters are 5, the actor, the test and its value. Bounds are inclusive: HP 12 passes 12 and
  // fails 13. Names must match whole, so "Actor" does not match "Actor2". Actor 3 exists but is
  // not a member.
  const TCase cases[] = {
      {"in the party", {5, 2, 0}, "", true},        {"not in the party", {5, 3, 0}, "", false},
      {"named", {5, 2, 1}, "Actor2", true},         {"named otherwise", {5, 2, 1}, "Actor", false},
      {"level at least 1", {5, 2, 2, 1}, "", true}, {"level at least 2", {5, 2, 2, 2}, "", false},
      {"HP at least 12", {5, 2, 3, 12}, "", true},  {"HP at least 13", {5, 2, 3, 13}, "", false},
      {"knows skill 4", {5, 2, 4, 4}, "", true},    {"knows skill 5", {5, 2, 4, 5}, "", false},
      {"wears nothing", {5, 2, 5, 1}, "", false},   {"has state 1", {5, 2, 6, 1}, "", true},
      {"has state 2", {5, 2, 6, 2}, "", false},     {"an unknown test", {5, 2, 7, 0}, "", false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(Holds(kCmdConditionalBranch, c.Params, c.Text), c.Holds);
  }
  // An actor missing from the database raises an error instead of taking the else, unlike the
  // unknown test 7 above.
  EXPECT_RAISES_STRING(Holds(kCmdConditionalBranch, {5, 9, 0}), 65289);
}

TEST_F(ConditionCommands, KindsOfTheBattleConditionBranch) {
  LcfgSystem->SetSwitch(3, 1);
  LcfgSystem->SetVariable(4, 8);
  OneEnemy(20);
  TLcfStatusItem& sleep = LcfStatus->GetItem(1);
  // The restriction is what makes state 1 stop its bearer from acting. Only actor 1 gets the
  // state, so {2, 1} fails while {2, 2} holds.
  sleep.Restriction = 1;
  Actor(1).AddState(1);
  Battle.TargetPlace = 0;
  // Both actors chose command 3; actor 2 acts now.
  Battle.Chosen = {{1, 3}, {2, 3}};
  // Actor 1's stored choice also matches, so {5, 1, 3} can hold only if the acting actor is
  // ignored.
  Battle.ActingId = 2;
  struct TCase {
    const char* Name;
    std::vector<int32_t> Params;
    bool Holds;
  };
  // In the variable rows the last number is the comparison: with variable 4 at 8, 0 (equal) holds
  // against 8 and 4 (less) does not. An empty enemy place is simply false, not an error.
  const TCase cases[] = {
      {"switch on", {0, 3, 0}, true},
      {"variable equal", {1, 4, 0, 8, 0}, true},
      {"variable less", {1, 4, 0, 8, 4}, false},
      {"an actor that can act", {2, 2}, true},
      {"an actor asleep", {2, 1}, false},
      {"the enemy can act", {3, 0}, true},
      {"no enemy at that place", {3, 5}, false},
      {"the action targets place 0", {4, 0}, true},
      {"the action targets another place", {4, 1}, false},
      {"actor 2 chose command 3", {5, 2, 3}, true},
      {"actor 2 chose another command", {5, 2, 4}, false},
      {"actor 1 is not the current actor", {5, 1, 3}, false},
      {"an unknown kind", {6}, false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(Holds(kCmdBattleBranch, c.Params), c.Holds);
  }
  // With no target, place 0 must not count as targeted.
  Battle.TargetPlace = -1;
  EXPECT_FALSE(Holds(kCmdBattleBranch, {4, 0}));
}

TEST_F(ConditionCommands, ActorAndEnemyOperandsOfTheVariableCommand) {
  Item(1, kItemWeapon);
  TLcfgPlayerItem& a = Actor(1);
  ChangeEquipment(a, 0, 1);
  a.HP = 9;
  OneEnemy(33);
  struct TCase {
    int32_t Kind, Which, What, Value;
  };
  // Columns are operand kind (5 actor, 8 enemy), which one, what to read, and the expected value.
  // At level 1, parameters are 10 + kind, so 4, 6 and 9 read 10, 12 and 15. An empty equipment
  // slot, an unknown field and a missing enemy read 0.
  const TCase cases[] = {
      {5, 1, 0, 1},  {5, 1, 2, 9},  {5, 1, 4, 10}, {5, 1, 6, 12}, {5, 1, 9, 15},
      {5, 1, 10, 1}, {5, 1, 14, 0}, {5, 1, 15, 0}, {8, 0, 0, 33}, {8, 0, 2, 50},
      {8, 0, 4, 12}, {8, 0, 8, 0},  {8, 4, 0, 0},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.Kind << " " << c.Which << " " << c.What);
    // Operation 0 replaces variable 1, which is not cleared between cases: the 0 from {5, 1, 14}
    // must overwrite the 1 read just before it.
    Run({{kCmdVariables, 0, {0, 1, 1, 0, c.Kind, c.Which, c.What}}});
    EXPECT_EQ(Var(1), c.Value);
  }
}

}  // namespace
