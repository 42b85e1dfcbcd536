// The commands that act inside a battle: the forced end under its conditions, the enemies' HP,
// SP, states and appearance, the background, battle animations with their wait, and the abort.
#include <gtest/gtest.h>

#include "CommandWorld.h"
#include "data/LD_Animation.h"
#include "data/LD_Monster.h"
#include "game/LGD_Monster.h"

namespace {

// Runs each command through the battle interpreter, then reads its effect from the Battle record,
// the live troop or the party. Every test starts in battle with two enemies, both set up from
// database enemy 1 with 100 HP and 40 SP.
class BattleCommands : public CommandWorld {
 protected:
  BattleCommands() {
    InBattle();
    TLcfMonsterItem& rec = LcfMonster->GetOrCreateItem(1);
    rec.MaxHP = 100;
    rec.MaxSP = 40;
    for (int32_t place = 1; place <= 2; ++place) LcfgMonster->GetOrCreateItem(place).Setup(1);
  }
  // Runs the lines in the battle interpreter.
  void RunInBattle(std::initializer_list<TLineRow> rows) {
    LcfgBattleScripter->PushFrame(MakeScript(rows), 0);
    // The limit of 100 steps ends the test even if the script never finishes.
    for (int i = 0; i < 100 && LcfgBattleScripter->IsRunning(); ++i)
      LcfgBattleScripter->ExecuteCommand();
  }
  // Places count from 0, as in the command's parameters, while the troop's items are keyed from 1:
  // place 0 is item 1.
  TLcfgMonsterItem& Enemy(int32_t place) { return LcfgMonster->GetItem(place + 1); }
};

TEST_F(BattleCommands, TheForcedEndActsOnlyWhenEscapeIsAllowedAndNotUnderItsGuard) {
  // The party flees as a whole (the battle scene makes every member that can move run away);
  // enemies leave one by one.
  struct TCase {
    const char* Name;
    bool Escapable;
    int32_t Condition;
    // Who leaves (0 the party, 1 all enemies, 2 one enemy), the enemy's place, and an optional 1
    // that guards against special battle conditions.
    std::vector<int32_t> Params;
    bool Fled;
    int32_t Escaped, Delay;
    bool EventsRun;
  };
  // A single enemy is held back under condition 3 even without the guard value. An empty place
  // still sets the delay of 100, though nobody escapes.
  const TCase cases[] = {
      {"the party flees", true, 0, {0, 0}, true, 0, 100, false},
      {"not without escape", false, 0, {0, 0}, false, 0, 0, true},
      {"guarded under a pincer", true, 4, {0, 0, 1}, false, 0, 0, true},
      {"unguarded under a pincer", true, 4, {0, 0}, true, 0, 100, false},
      {"all enemies leave", true, 0, {1, 0}, false, 2, 100, true},
      {"guarded when surrounded", true, 3, {1, 0, 1}, false, 0, 0, true},
      {"one enemy leaves", true, 0, {2, 1}, false, 1, 100, true},
      {"one enemy, surrounded", true, 3, {2, 1}, false, 0, 0, true},
      {"a place nobody holds", true, 0, {2, 7}, false, 0, 100, true},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    // Battle is shared by all cases, so everything the command may write is reset first. MayRun
    // starts true because the party's flight is expected to clear it.
    Battle.Escaped.clear();
    Battle.PartyFled = false;
    Battle.EndDelay = 0;
    Battle.MayRun = true;
    Battle.Escapable = c.Escapable;
    Battle.BattleCondition = c.Condition;
    RunInBattle({{kCmdForceBattleEnd, 0, c.Params}});
    EXPECT_EQ(Battle.PartyFled, c.Fled);
    EXPECT_EQ(static_cast<int32_t>(Battle.Escaped.size()), c.Escaped);
    EXPECT_EQ(Battle.EndDelay, c.Delay);
    EXPECT_EQ(Battle.MayRun, c.EventsRun);
  }
}

TEST_F(BattleCommands, EnemyHPSPStatesAndAppearance) {
  LcfgSystem->SetVariable(3, 15);
  struct TCase {
    const char* Name;
    // Place, 0 to raise or 1 to lower, the amount's source (0 constant, 1 variable, 2 percentage),
    // the amount, and whether it may kill.
    std::vector<int32_t> Params;
    int32_t HP;
    bool Fading;
  };
  const TCase cases[] = {
      {"damage", {0, 1, 0, 30, 0}, 70, false},
      {"damage from a variable", {0, 1, 1, 3, 0}, 85, false},
      {"a quarter of the HP", {0, 1, 2, 25, 0}, 75, false},
      {"a percentage is at least 1", {0, 1, 2, 0, 0}, 99, false},
      {"damage that may not kill", {0, 1, 0, 500, 0}, 1, false},
      {"damage that kills", {0, 1, 0, 500, 1}, 0, true},
      {"recovery is held to the maximum", {0, 0, 0, 500, 0}, 100, false},
      {"a place nobody holds", {6, 1, 0, 30, 0}, 100, false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    // Restores full HP and ends the death fade, which the killing case would otherwise pass on to
    // the next one.
    Enemy(0).Setup(1);
    RunInBattle({{kCmdChangeEnemyHP, 0, c.Params}});
    EXPECT_EQ(Enemy(0).HP, c.HP);
    EXPECT_EQ(Enemy(0).DeathFadeCounter > 0, c.Fading);
  }
  // The second enemy still has its full 40 SP: 40 - 15 = 25, then variable 3 gives the 15 back.
  RunInBattle({{kCmdChangeEnemySP, 0, {1, 1, 0, 15}}});
  EXPECT_EQ(Enemy(1).SP, 25);
  RunInBattle({{kCmdChangeEnemySP, 0, {1, 0, 1, 3}}});
  EXPECT_EQ(Enemy(1).SP, 40);
  RunInBattle({{kCmdChangeEnemyState, 0, {1, 0, 2}}});
  EXPECT_GT(Enemy(1).GetStateCount(2), 0);
  RunInBattle({{kCmdChangeEnemyState, 0, {1, 1, 2}}});
  EXPECT_EQ(Enemy(1).GetStateCount(2), 0);
  Enemy(1).Present = false;
  RunInBattle({{kCmdShowHiddenEnemy, 0, {1}}});
  EXPECT_TRUE(Enemy(1).Present);
  RunInBattle({{kCmdChangeBattleBackground, 0, {}, "Ruins"}, {kCmdAbortBattle, 0}});
  EXPECT_EQ(Battle.Backdrop, "Ruins");
  EXPECT_EQ(Battle.EndedWith, 3);
}

TEST_F(BattleCommands, ABattleAnimationWaitsTwiceItsFrames) {
  TLcfAnimationItem& a = LcfAnimation->GetOrCreateItem(4);
  a.Patterns.Clear();
  for (int32_t i = 1; i <= 10; ++i) a.Patterns.GetOrCreateItem(i);
  // The expected wait of 20 is twice this count, so a wrong count stops the test here.
  ASSERT_EQ(a.GetPatternCount(), 10);
  struct TCase {
    const char* Name;
    // Animation, target, wait flag and party flag, the last read only when a fifth value follows.
    // Actor 2 becomes target 1, and a negative target becomes -1, for the whole side.
    std::vector<int32_t> Params;
    int32_t Wait, EnemyTarget, PartyTarget;
  };
  const TCase cases[] = {
      {"on enemy 1 with a wait", {4, 1, 1, 0}, 20, 1, 0},
      {"on every enemy", {4, -5, 0, 0}, 0, -1, 0},
      {"on actor 2 of the party", {4, 2, 0, 1, 0}, 0, 0, 1},
      {"on the whole party", {4, -1, 0, 1, 0}, 0, 0, -1},
      {"the party flag of a short line is not read", {4, 1, 0, 1}, 0, 1, 0},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    // No case expects 0 on the side it targets, so a command that does nothing can't pass for one
    // that set its target.
    LcfgMonster->AnimationTarget = 0;
    LcfgPlayer->AnimationTarget = 0;
    // Clears the wait of 20 left by the first case, which the next cases would otherwise inherit.
    LcfgBattleScripter->Reset();
    LcfgBattleScripter->PushFrame(MakeScript({{kCmdBattleAnimation, 0, c.Params}}), 0);
    // One step only, so that the wait is read just as the command set it.
    LcfgBattleScripter->ExecuteCommand();
    EXPECT_EQ(LcfgBattleScripter->WaitCounter, c.Wait);
    EXPECT_EQ(LcfgMonster->AnimationTarget, c.EnemyTarget);
    EXPECT_EQ(LcfgPlayer->AnimationTarget, c.PartyTarget);
  }
}

}  // namespace
