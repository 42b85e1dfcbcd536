// Every command of the state, scene-call, battle, condition, call, wait, input and audio families
// has a handler in the command table; the test names any code that would still fall through.
#include <gtest/gtest.h>

#include <vector>

#include "data/EventCommands.h"
#include "game/LGD_ScriptTable.h"

namespace {

TEST(CommandCoverage, EveryCommandOfTheseFamiliesHasAHandler) {
  const TEventCommandCode codes[] = {
      // Switches, variables, timers, gold, items, party and actors.
      kCmdSwitches, kCmdVariables, kCmdTimer, kCmdChangeGold, kCmdChangeItems, kCmdChangeParty,
      kCmdRepeatedBattleCommand, kCmdChangeClass, kCmdChangeBattleCommands, kCmdChangeExperience,
      kCmdChangeLevel, kCmdChangeParameters, kCmdChangeSkills, kCmdChangeEquipment, kCmdChangeHP,
      kCmdChangeSP, kCmdChangeState, kCmdFullRecovery, kCmdAttackDamage, kCmdChangeActorName,
      kCmdChangeActorTitle, kCmdChangeActorGraphic, kCmdChangeActorFace,
      // Scene calls and battles.
      kCmdBattle, kCmdShop, kCmdInn, kCmdNameEntry, kCmdSaveScene, kCmdAllowSave, kCmdMenuScene,
      kCmdAllowMenu, kCmdGameOver, kCmdReturnToTitle, kCmdForceBattleEnd, kCmdChangeEnemyHP,
      kCmdChangeEnemySP, kCmdChangeEnemyState, kCmdShowHiddenEnemy, kCmdChangeBattleBackground,
      kCmdBattleAnimation, kCmdAbortBattle,
      // Conditions, calls, waits, input and audio.
      kCmdConditionalBranch, kCmdBattleBranch, kCmdCallCommonEvent, kCmdCallEvent, kCmdEraseEvent,
      kCmdWait, kCmdKeyInput, kCmdPlayMusic, kCmdFadeOutMusic, kCmdRememberMusic,
      kCmdPlayRememberedMusic, kCmdPlaySound, kCmdPlayMovie, kCmdChangeSystemMusic,
      kCmdChangeSystemSound, kCmdChangeWindowSkin, kCmdChangeTransition};
  std::vector<int32_t> fallThrough;
  for (TEventCommandCode code : codes) {
    const TEventCommand* row = FindEventCommand(code);
    if (!row || !row->Handler) fallThrough.push_back(code);
  }
  EXPECT_EQ(fallThrough, std::vector<int32_t>{});
}

}  // namespace
