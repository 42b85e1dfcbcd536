/*
 * Ties each event command code to the function that carries it out and to a flag that says whether
 * it may start while a message window is showing. The interpreter looks a line up twice:
 * MustWaitForMessage reads the flag to decide whether the line may start now, then ExecuteCommand
 * calls the handler. Labels and loop heads have a null handler because they do nothing when
 * reached; jumps find them by their code in the list itself. Some codes share a handler, as the
 * battle, shop and inn outcome lines do with CmdCase.
 */
#include "game/EventCommand.h"

#include <algorithm>

#include "data/EventCommands.h"
#include "game/EC_Actors.h"
#include "game/EC_Audio.h"
#include "game/EC_Battle.h"
#include "game/EC_Calls.h"
#include "game/EC_Character.h"
#include "game/EC_Conditions.h"
#include "game/EC_Flow.h"
#include "game/EC_Map.h"
#include "game/EC_Message.h"
#include "game/EC_Party.h"
#include "game/EC_Scenes.h"
#include "game/EC_Screen.h"
#include "game/EC_Variables.h"

namespace {

// Sorted by code; a test checks the order and that every code appears once.
constexpr TEventCommand kTable[] = {
    {kCmdEnd, CmdEndFrame, kRunsAnyTime},
    {kCmdCallCommonEvent, CmdCallCommonEvent, kRunsAnyTime},
    {kCmdForceBattleEnd, CmdForceBattleEnd, kRunsAnyTime},
    {kCmdRepeatedBattleCommand, CmdRepeatedBattleCommand, kRunsAnyTime},
    {kCmdChangeClass, CmdChangeClass, kRunsAnyTime},
    {kCmdChangeBattleCommands, CmdChangeBattleCommands, kRunsAnyTime},
    {kCmdShowMessage, CmdShowMessage, kStartsWhileMessageCloses},
    {kCmdMessageOptions, CmdMessageOptions, kStartsWhileMessageCloses},
    {kCmdMessageFace, CmdMessageFace, kStartsWhileMessageCloses},
    {kCmdShowChoices, CmdShowChoices, kStartsWhileMessageCloses},
    {kCmdNumberInput, CmdNumberInput, kStartsWhileMessageCloses},
    {kCmdSwitches, CmdChangeSwitches, kRunsAnyTime},
    {kCmdVariables, CmdChangeVariables, kRunsAnyTime},
    {kCmdTimer, CmdTimer, kRunsAnyTime},
    {kCmdChangeGold, CmdChangeGold, kRunsAnyTime},
    {kCmdChangeItems, CmdChangeItems, kRunsAnyTime},
    {kCmdChangeParty, CmdChangeParty, kRunsAnyTime},
    {kCmdChangeExperience, CmdChangeExperience, kRunsAnyTime},
    {kCmdChangeLevel, CmdChangeLevel, kRunsAnyTime},
    {kCmdChangeParameters, CmdChangeParameters, kRunsAnyTime},
    {kCmdChangeSkills, CmdChangeSkills, kRunsAnyTime},
    {kCmdChangeEquipment, CmdChangeEquipment, kRunsAnyTime},
    {kCmdChangeHP, CmdChangeHP, kRunsAnyTime},
    {kCmdChangeSP, CmdChangeSP, kRunsAnyTime},
    {kCmdChangeState, CmdChangeState, kRunsAnyTime},
    {kCmdFullRecovery, CmdFullRecovery, kRunsAnyTime},
    {kCmdAttackDamage, CmdAttackDamage, kRunsAnyTime},
    {kCmdChangeActorName, CmdChangeActorName, kRunsAnyTime},
    {kCmdChangeActorTitle, CmdChangeActorTitle, kRunsAnyTime},
    {kCmdChangeActorGraphic, CmdChangeActorGraphic, kRunsAnyTime},
    {kCmdChangeActorFace, CmdChangeActorFace, kRunsAnyTime},
    {kCmdChangeVehicleGraphic, CmdChangeVehicleGraphic, kRunsAnyTime},
    {kCmdChangeSystemMusic, CmdChangeSystemMusic, kRunsAnyTime},
    {kCmdChangeSystemSound, CmdChangeSystemSound, kRunsAnyTime},
    {kCmdChangeWindowSkin, CmdChangeWindowSkin, kRunsAnyTime},
    {kCmdChangeTransition, CmdChangeTransition, kRunsAnyTime},
    {kCmdBattle, CmdBattle, kWaitsForMessageGone},
    {kCmdShop, CmdShop, kWaitsForMessageGone},
    {kCmdInn, CmdInn, kRunsAnyTime},
    {kCmdNameEntry, CmdNameEntry, kWaitsForMessageGone},
    {kCmdTeleport, CmdTeleport, kWaitsForMessageGone},
    {kCmdStorePlace, CmdStorePlace, kRunsAnyTime},
    {kCmdReturnToPlace, CmdTeleportToStoredPlace, kWaitsForMessageGone},
    {kCmdBoardVehicle, CmdBoardVehicle, kRunsAnyTime},
    {kCmdPlaceVehicle, CmdPlaceVehicle, kRunsAnyTime},
    {kCmdPlaceEvent, CmdPlaceEvent, kRunsAnyTime},
    {kCmdSwapEvents, CmdSwapEvents, kRunsAnyTime},
    {kCmdReadTerrain, CmdReadTerrain, kRunsAnyTime},
    {kCmdReadEventAt, CmdReadEventAt, kRunsAnyTime},
    {kCmdEraseScreen, CmdEraseScreen, kWaitsForMessageGone},
    {kCmdShowScreen, CmdShowScreen, kWaitsForMessageGone},
    {kCmdTintScreen, CmdTintScreen, kRunsAnyTime},
    {kCmdFlashScreen, CmdFlashScreen, kRunsAnyTime},
    {kCmdShakeScreen, CmdShakeScreen, kRunsAnyTime},
    {kCmdPanScreen, CmdPanScreen, kRunsAnyTime},
    {kCmdWeather, CmdWeather, kRunsAnyTime},
    {kCmdShowPicture, CmdShowPicture, kWaitsForMessageGone},
    {kCmdMovePicture, CmdMovePicture, kWaitsForMessageGone},
    {kCmdErasePicture, CmdErasePicture, kWaitsForMessageGone},
    {kCmdMapAnimation, CmdMapAnimation, kRunsAnyTime},
    {kCmdCharacterTransparency, CmdCharacterTransparency, kRunsAnyTime},
    {kCmdFlashCharacter, CmdFlashCharacter, kRunsAnyTime},
    {kCmdSetMoveRoute, CmdSetMoveRoute, kRunsAnyTime},
    {kCmdWaitForMoveRoutes, CmdWaitForMoveRoutes, kRunsAnyTime},
    {kCmdStopMoveRoutes, CmdStopMoveRoutes, kRunsAnyTime},
    {kCmdWait, CmdWait, kRunsAnyTime},
    {kCmdPlayMusic, CmdPlayMusic, kRunsAnyTime},
    {kCmdFadeOutMusic, CmdFadeOutMusic, kRunsAnyTime},
    {kCmdRememberMusic, CmdRememberMusic, kRunsAnyTime},
    {kCmdPlayRememberedMusic, CmdPlayRememberedMusic, kRunsAnyTime},
    {kCmdPlaySound, CmdPlaySound, kRunsAnyTime},
    {kCmdPlayMovie, CmdPlayMovie, kWaitsForMessageGone},
    {kCmdKeyInput, CmdKeyInput, kRunsAnyTime},
    {kCmdChangeTileSet, CmdChangeTileSet, kRunsAnyTime},
    {kCmdChangeParallax, CmdChangeParallax, kRunsAnyTime},
    {kCmdChangeEncounterRate, CmdChangeEncounterRate, kRunsAnyTime},
    {kCmdSubstituteTiles, CmdSubstituteTiles, kRunsAnyTime},
    {kCmdSetTeleportTarget, CmdSetTeleportTarget, kRunsAnyTime},
    {kCmdAllowTeleport, CmdAllowTeleport, kRunsAnyTime},
    {kCmdSetEscapeTarget, CmdSetEscapeTarget, kRunsAnyTime},
    {kCmdAllowEscape, CmdAllowEscape, kRunsAnyTime},
    {kCmdSaveScene, CmdSaveScene, kWaitsForMessageGone},
    {kCmdAllowSave, CmdAllowSave, kRunsAnyTime},
    {kCmdMenuScene, CmdMenuScene, kWaitsForMessageGone},
    {kCmdAllowMenu, CmdAllowMenu, kRunsAnyTime},
    {kCmdConditionalBranch, CmdConditionalBranch, kRunsAnyTime},
    {kCmdLabel, nullptr, kRunsAnyTime},
    {kCmdJumpToLabel, CmdJumpToLabel, kRunsAnyTime},
    {kCmdLoop, nullptr, kRunsAnyTime},
    {kCmdBreakLoop, CmdBreakLoop, kRunsAnyTime},
    {kCmdEndEventProcessing, CmdEndFrame, kRunsAnyTime},
    {kCmdEraseEvent, CmdEraseEvent, kRunsAnyTime},
    {kCmdCallEvent, CmdCallEvent, kRunsAnyTime},
    {kCmdComment, CmdComment, kRunsAnyTime},
    {kCmdGameOver, CmdGameOver, kWaitsForMessageGone},
    {kCmdReturnToTitle, CmdReturnToTitle, kWaitsForMessageGone},
    {kCmdChangeEnemyHP, CmdChangeEnemyHP, kRunsAnyTime},
    {kCmdChangeEnemySP, CmdChangeEnemySP, kRunsAnyTime},
    {kCmdChangeEnemyState, CmdChangeEnemyState, kRunsAnyTime},
    {kCmdShowHiddenEnemy, CmdShowHiddenEnemy, kRunsAnyTime},
    {kCmdChangeBattleBackground, CmdChangeBattleBackground, kRunsAnyTime},
    {kCmdBattleAnimation, CmdBattleAnimation, kRunsAnyTime},
    {kCmdBattleBranch, CmdBattleBranch, kRunsAnyTime},
    {kCmdAbortBattle, CmdAbortBattle, kRunsAnyTime},
    {kCmdChoiceCase, CmdChoiceCase, kRunsAnyTime},
    {kCmdBattleVictory, CmdCase, kRunsAnyTime},
    {kCmdBattleEscape, CmdCase, kRunsAnyTime},
    {kCmdBattleDefeat, CmdCase, kRunsAnyTime},
    {kCmdShopTransaction, CmdCase, kRunsAnyTime},
    {kCmdShopNoTransaction, CmdCase, kRunsAnyTime},
    {kCmdInnStayed, CmdCase, kRunsAnyTime},
    {kCmdInnDeclined, CmdCase, kRunsAnyTime},
    {kCmdElse, CmdCase, kRunsAnyTime},
    {kCmdLoopEnd, CmdLoopEnd, kRunsAnyTime},
    {kCmdBattleBranchElse, CmdCase, kRunsAnyTime},
};

}  // namespace

// The span points straight at the constant table, so it stays valid for the whole run and nothing
// is copied. Whoever walks it meets rows with a null Handler and must test for that before a call.
// A new command needs one row at the place its code sorts to, with a flag: kRunsAnyTime starts
// even under an open message, kStartsWhileMessageCloses may start once a window that was shown
// before is closing, and kWaitsForMessageGone holds until the window is no longer visible.
std::span<const TEventCommand> EventCommandTable() {
  return kTable;
}

// Null means that the code has no row. Callers treat this as an ordinary case: MustWaitForMessage
// then sees no reason to wait and ExecuteCommand passes over the line, so a list with an unknown
// command still runs on to its end. A row that is found may still have no handler, so the two
// cases have to be tested apart. The pointer leads into the constant table and never needs to be
// freed.
const TEventCommand* FindEventCommand(int32_t code) {
  const TEventCommand* end = std::end(kTable);
  // The binary search gives the first row whose code is not less than the one asked for, in about
  // seven comparisons for a table of this size. It depends on the ascending order: with a row out
  // of place, the search can turn the wrong way and miss codes that are present. The comparison
  // takes a row and a bare number, so no dummy row has to be built for the search.
  const TEventCommand* row = std::lower_bound(
      std::begin(kTable), end, code, [](const TEventCommand& r, int32_t c) { return r.Code < c; });
  // The search gives a position even when the code is absent, so the code must be compared again.
  // With rows 10, 20 and 30, asking for 20 stops at its own row, 25 stops at 30 and gives null,
  // and 40 stops at the end. The end is tested first because there is no row there to read.
  return row != end && row->Code == code ? row : nullptr;
}
