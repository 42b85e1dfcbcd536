// The switch, variable and condition commands: operations, bounds and the kinds of condition.
#include <gtest/gtest.h>

#include "EventWorld.h"
#include "ScriptedRandom.h"
#include "game/EC_Variables.h"
#include "game/LGD_PartyInfo.h"

namespace {

// Division truncates toward zero and the remainder keeps the dividend's sign, so -17 by 5 leaves
// -2. Dividing by 0 keeps the value, while the remainder by 0 is 0. 100000 x 100000 is
// 10,000,000,000, too large for 32 bits, and is clamped to 9999999. The unknown operation 6
// changes nothing.
TEST(VariableOperations, SixOperationsIn64BitsClampedToTheBounds) {
  struct TCase {
    int32_t Value, Operation, Operand, Result;
  };
  for (TCase c : {TCase{5, 0, 9, 9}, TCase{5, 1, 9, 14}, TCase{5, 2, 9, -4}, TCase{5, 3, 9, 45},
                  TCase{17, 4, 5, 3}, TCase{-17, 5, 5, -2}, TCase{17, 4, 0, 17}, TCase{17, 5, 0, 0},
                  TCase{9999999, 1, 1, 9999999}, TCase{-9999999, 2, 1, -9999999},
                  TCase{100000, 3, 100000, 9999999}, TCase{5, 6, 9, 5}}) {
    SCOPED_TRACE(::testing::Message() << c.Value << " op " << c.Operation << " " << c.Operand);
    EXPECT_EQ(ApplyVariableOperation(c.Value, c.Operation, c.Operand), c.Result);
  }
}

class EventCommands : public EventWorld {};

// The rows run in order and build on each other. Switch 2 goes on and finally off, 4 to 6 go on,
// variable 1 picks switch 7, and the toggle turns 5 and 6 off again. Only 4 and 7 stay on.
TEST_F(EventCommands, SwitchesByIdRangeAndVariableAndToggle) {
  LcfgSystem->SetVariable(1, 7);
  RunForeground(MakeScript({{kCmdSwitches, 0, {0, 2, 2, 0}},
                            {kCmdSwitches, 0, {1, 4, 6, 0}},
                            {kCmdSwitches, 0, {1, 9, 8, 0}},  // an empty range
                            {kCmdSwitches, 0, {2, 1, 0, 0}},
                            {kCmdSwitches, 0, {1, 5, 6, 2}},
                            {kCmdSwitches, 0, {0, 2, 2, 1}}}));
  // Reading up to 9 also shows that the reversed range 9 to 8 touched neither of its ends.
  std::vector<int> on;
  for (int32_t id = 1; id <= 9; ++id) on.push_back(LcfgSystem->GetSwitch(id));
  EXPECT_EQ(on, (std::vector<int>{0, 0, 0, 1, 0, 0, 1, 0, 0}));
}

// The bounds come larger first, 10 then 3, and must be put in order. Each draw then has 10 - 3 + 1
// = 8 outcomes added to 3, so draws 0 and 7 give 3 and 10. One shared draw would leave both
// variables equal and ask for a single range.
TEST_F(EventCommands, ARandomOperandIsDrawnForEachTargetBetweenTheSmallerAndTheLarger) {
  TScriptedRandom draws{0, 7};
  RunForeground(MakeScript({{kCmdVariables, 0, {1, 1, 2, 0, 3, 10, 3}}}));
  EXPECT_EQ(Var(1), 3);
  EXPECT_EQ(Var(2), 10);
  EXPECT_EQ(draws.Ranges(), (std::vector<int32_t>{8, 8}));
}

TEST_F(EventCommands, OperandsOfThePartyTheCharactersAndTheGame) {
  LcfgPartyInfo->AddItems(3, 4);
  LcfgPartyInfo->AddGold(250);
  Hero.X = 7;
  Hero.SetDirection(kDirLeft);
  // Operand kind 4 counts item 3, kind 7 reads the gold, and kind 6 reads a character, where 10001
  // means the party: 1 is its X and 3 its direction, with left read as 4. The unknown kind 99
  // gives 0.
  RunForeground(MakeScript({{kCmdVariables, 0, {0, 1, 1, 0, 4, 3, 0}},
                            {kCmdVariables, 0, {0, 2, 2, 0, 7, 0, 0}},
                            {kCmdVariables, 0, {0, 3, 3, 0, 6, 10001, 1}},
                            {kCmdVariables, 0, {0, 4, 4, 0, 6, 10001, 3}},
                            {kCmdVariables, 0, {0, 5, 5, 0, 99, 1, 1}}}));
  EXPECT_EQ(Var(1), 4);
  EXPECT_EQ(Var(2), 250);
  EXPECT_EQ(Var(3), 7);
  EXPECT_EQ(Var(4), 4);
  EXPECT_EQ(Var(5), 0);
}

// The values set here sit on the bounds of several cases, so a strict comparison in place of an
// inclusive one, or the reverse, changes the arm taken.
TEST_F(EventCommands, ConditionsOfEachKindAndAKindOutsideTheTableTakesTheElse) {
  LcfgSystem->SetSwitch(1, 1);
  LcfgSystem->SetVariable(1, 5);
  LcfgPartyInfo->AddGold(100);
  LcfgPartyInfo->AddItems(2, 1);
  Hero.SetFacing(kDirUp);
  struct TCase {
    const char* Name;
    std::vector<int32_t> Params;
    bool Holds;
  };
  // With variable 1 at 5, ">= 5" holds but "> var 1" compares 5 with itself and fails. Gold of 100
  // meets "at least 100" and misses "at most 99". A direction outside the table is false, not an
  // error.
  const TCase cases[] = {
      {"switch on", {0, 1, 0}, true},           {"switch off", {0, 1, 1}, false},
      {"variable >= 5", {1, 1, 0, 5, 1}, true}, {"variable > var 1", {1, 1, 1, 1, 3}, false},
      {"gold at least", {3, 100, 0}, true},     {"gold at most", {3, 99, 1}, false},
      {"item held", {4, 2, 0}, true},           {"item not held", {4, 2, 1}, false},
      {"party faces up", {6, 10001, 0}, true},  {"direction out of range", {6, 10001, 7}, false},
      {"on foot is no vehicle", {7, 0}, false}, {"not by the decision key", {8}, false},
      {"timer 2 at most", {10, 0, 1}, true},    {"unknown kind", {11}, false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    // The result goes to variable 2 because variable 1 is an operand of the cases and must stay 5.
    // Starting from 0 makes a run through neither arm fail whichever way the case should go.
    LcfgSystem->SetVariable(2, 0);
    RunForeground(MakeScript({{kCmdConditionalBranch, 0, c.Params},
                              SetVariable(1, 2, 1),
                              {kCmdElse, 0},
                              SetVariable(1, 2, 2),
                              {22011, 0}}));
    EXPECT_EQ(Var(2), c.Holds ? 1 : 2);
  }
}

}  // namespace
