// The troop's battle-event pages the battle interpreter starts: the page conditions by the phase
// of the check, the turn condition, the ran-this-turn flags, and the conditions that need the
// acting battler.
#include <gtest/gtest.h>

#include "ScriptFixture.h"
#include "data/LD_MonGroup.h"
#include "data/LD_Monster.h"
#include "game/LGD_Monster.h"
#include "game/LGD_PartyInfo.h"
#include "game/LGD_Scripter.h"
#include "game/LGD_System.h"

namespace {

class BattlePages : public ScriptTest {
 protected:
  BattlePages() {
    TLcfMonsterItem& slime = LcfMonster->GetOrCreateItem(1);
    slime.MaxHP = 40;
    TLcfMonGroupItem& troop = LcfMonGroup->GetOrCreateItem(1);
    troop.Members.AddNewItem().MonsterID = 1;
    LcfgMonster->SetupTroop(1, 0, 0, 0, false);
  }
  // A page at the end of the troop's list; its script sets variable `marker` to its number.
  TLcfBattleEventTrigger& AddPage(int32_t marker) {
    TLcfBattleEventPageItem& page = LcfMonGroup->GetItem(1).Pages.AddNewItem();
    page.Script = MakeList({SetVariable(0, 1, marker)});
    return page.Trigger;
  }
  // Starts the matching page and runs it whole; the page's marker, 0 when none started.
  int32_t Start(int32_t phase, const TLcfgUnitItem* unit = nullptr) {
    LcfgSystem->SetVariable(1, 0);
    if (!LcfgBattleScripter->StartMatchingPage(1, phase, unit)) return 0;
    while (LcfgBattleScripter->IsRunning()) LcfgBattleScripter->RunFrame();
    return Var(1);
  }
};

TEST_F(BattlePages, ATurnConditionStartsItsPageOnceATurn) {
  TLcfBattleEventTrigger& t = AddPage(7);
  t.Flags = kBattleTrigTurn;
  t.TurnA = 0;
  t.TurnB = 2;
  LcfgPartyInfo->BattleTurn = 1;
  EXPECT_EQ(Start(0), 0);
  LcfgPartyInfo->BattleTurn = 2;
  EXPECT_EQ(Start(0), 7);
  // It ran in this turn.
  EXPECT_EQ(Start(0), 0);
  LcfgBattleScripter->ClearPageFlags();
  EXPECT_EQ(Start(0), 7);
}

TEST_F(BattlePages, ARepeatingTurnConditionMatchesEveryStep) {
  TLcfBattleEventTrigger& t = AddPage(3);
  t.Flags = kBattleTrigTurn;
  t.TurnA = 3;
  t.TurnB = 1;
  const struct {
    int32_t Turn;
    int32_t Marker;
  } cases[] = {{0, 0}, {1, 3}, {2, 0}, {3, 0}, {4, 3}, {7, 3}, {8, 0}};
  for (const auto& c : cases) {
    LcfgBattleScripter->ClearPageFlags();
    LcfgPartyInfo->BattleTurn = c.Turn;
    EXPECT_EQ(Start(0), c.Marker) << c.Turn;
  }
}

TEST_F(BattlePages, PhasesChooseUnitOrGlobalPages) {
  TLcfBattleEventTrigger& global = AddPage(1);
  global.Flags = kBattleTrigSwitchA;
  global.SwitchA = 4;
  TLcfBattleEventTrigger& unit = AddPage(2);
  unit.Flags = kBattleTrigTurn;
  LcfgSystem->SetSwitch(4, 1);
  LcfgPartyInfo->BattleTurn = 0;
  // Phase 1 skips the page without a unit condition.
  EXPECT_EQ(Start(1), 2);
  LcfgBattleScripter->ClearPageFlags();
  // Phase 2 skips the page without a global condition.
  EXPECT_EQ(Start(2), 1);
  LcfgBattleScripter->ClearPageFlags();
  // Any other phase takes the first page that holds.
  EXPECT_EQ(Start(3), 1);
  EXPECT_EQ(Start(3), 2);
  EXPECT_EQ(Start(3), 0);
}

TEST_F(BattlePages, APageWithoutConditionsNeverStarts) {
  AddPage(9);
  EXPECT_EQ(Start(0), 0);
  EXPECT_EQ(Start(1), 0);
  EXPECT_EQ(Start(2), 0);
}

TEST_F(BattlePages, TheEnemyValueConditionNeedsAnActingUnit) {
  TLcfBattleEventTrigger& t = AddPage(5);
  t.Flags = kBattleTrigEnemyValue;
  t.EnemyIndex = 0;
  t.EnemyValueMin = 0;
  t.EnemyValueMax = 50;
  TLcfgMonsterItem& slime = *LcfgMonster->ItemAt(0);
  slime.HP = 10;
  EXPECT_EQ(Start(2), 0);
  EXPECT_EQ(Start(2, &slime), 5);
  LcfgBattleScripter->ClearPageFlags();
  slime.HP = 30;
  EXPECT_EQ(Start(2, &slime), 0);
}

TEST_F(BattlePages, AnEnemyTurnConditionNamesTheActingEnemy) {
  LcfMonGroup->GetItem(1).Members.AddNewItem().MonsterID = 1;
  LcfgMonster->SetupTroop(1, 0, 0, 0, false);
  TLcfBattleEventTrigger& t = AddPage(6);
  t.Flags = kBattleTrigEnemyTurn;
  t.EnemyTurnIndex = 1;
  t.EnemyTurnA = 0;
  t.EnemyTurnB = 1;
  LcfgMonster->ItemAt(1)->TurnCount = 1;
  EXPECT_EQ(Start(1, LcfgMonster->ItemAt(0)), 0);
  EXPECT_EQ(Start(1, LcfgMonster->ItemAt(1)), 6);
}

}  // namespace
