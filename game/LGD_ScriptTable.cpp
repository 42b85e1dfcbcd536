#include "game/LGD_ScriptTable.h"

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
    {kCmdEnd, "End", CmdEndFrame, kRunsAnyTime},
    {kCmdCallCommonEvent, "CallCommonEvent", CmdCallCommonEvent, kRunsAnyTime},
    {kCmdForceBattleEnd, "ForceBattleEnd", CmdForceBattleEnd, kRunsAnyTime},
    {kCmdRepeatedBattleCommand, "RepeatedBattleCommand", CmdRepeatedBattleCommand, kRunsAnyTime},
    {kCmdChangeClass, "ChangeClass", CmdChangeClass, kRunsAnyTime},
    {kCmdChangeBattleCommands, "ChangeBattleCommands", CmdChangeBattleCommands, kRunsAnyTime},
    {kCmdShowMessage, "ShowMessage", CmdShowMessage, kStartsWhileMessageCloses},
    {kCmdMessageOptions, "MessageOptions", CmdMessageOptions, kStartsWhileMessageCloses},
    {kCmdMessageFace, "MessageFace", CmdMessageFace, kStartsWhileMessageCloses},
    {kCmdShowChoices, "ShowChoices", CmdShowChoices, kStartsWhileMessageCloses},
    {kCmdNumberInput, "NumberInput", CmdNumberInput, kStartsWhileMessageCloses},
    {kCmdSwitches, "Switches", CmdChangeSwitches, kRunsAnyTime},
    {kCmdVariables, "Variables", CmdChangeVariables, kRunsAnyTime},
    {kCmdTimer, "Timer", CmdTimer, kRunsAnyTime},
    {kCmdChangeGold, "ChangeGold", CmdChangeGold, kRunsAnyTime},
    {kCmdChangeItems, "ChangeItems", CmdChangeItems, kRunsAnyTime},
    {kCmdChangeParty, "ChangeParty", CmdChangeParty, kRunsAnyTime},
    {kCmdChangeExperience, "ChangeExperience", CmdChangeExperience, kRunsAnyTime},
    {kCmdChangeLevel, "ChangeLevel", CmdChangeLevel, kRunsAnyTime},
    {kCmdChangeParameters, "ChangeParameters", CmdChangeParameters, kRunsAnyTime},
    {kCmdChangeSkills, "ChangeSkills", CmdChangeSkills, kRunsAnyTime},
    {kCmdChangeEquipment, "ChangeEquipment", CmdChangeEquipment, kRunsAnyTime},
    {kCmdChangeHP, "ChangeHP", CmdChangeHP, kRunsAnyTime},
    {kCmdChangeSP, "ChangeSP", CmdChangeSP, kRunsAnyTime},
    {kCmdChangeState, "ChangeState", CmdChangeState, kRunsAnyTime},
    {kCmdFullRecovery, "FullRecovery", CmdFullRecovery, kRunsAnyTime},
    {kCmdAttackDamage, "AttackDamage", CmdAttackDamage, kRunsAnyTime},
    {kCmdChangeActorName, "ChangeActorName", CmdChangeActorName, kRunsAnyTime},
    {kCmdChangeActorTitle, "ChangeActorTitle", CmdChangeActorTitle, kRunsAnyTime},
    {kCmdChangeActorGraphic, "ChangeActorGraphic", CmdChangeActorGraphic, kRunsAnyTime},
    {kCmdChangeActorFace, "ChangeActorFace", CmdChangeActorFace, kRunsAnyTime},
    {kCmdChangeVehicleGraphic, "ChangeVehicleGraphic", CmdChangeVehicleGraphic, kRunsAnyTime},
    {kCmdChangeSystemMusic, "ChangeSystemMusic", CmdChangeSystemMusic, kRunsAnyTime},
    {kCmdChangeSystemSound, "ChangeSystemSound", CmdChangeSystemSound, kRunsAnyTime},
    {kCmdChangeWindowSkin, "ChangeWindowSkin", CmdChangeWindowSkin, kRunsAnyTime},
    {kCmdChangeTransition, "ChangeTransition", CmdChangeTransition, kRunsAnyTime},
    {kCmdBattle, "Battle", CmdBattle, kWaitsForMessageGone},
    {kCmdShop, "Shop", CmdShop, kWaitsForMessageGone},
    {kCmdInn, "Inn", CmdInn, kRunsAnyTime},
    {kCmdNameEntry, "NameEntry", CmdNameEntry, kWaitsForMessageGone},
    {kCmdTeleport, "Teleport", CmdTeleport, kWaitsForMessageGone},
    {kCmdStorePlace, "StorePlace", CmdStorePlace, kRunsAnyTime},
    {kCmdReturnToPlace, "ReturnToPlace", CmdTeleportToStoredPlace, kWaitsForMessageGone},
    {kCmdBoardVehicle, "BoardVehicle", CmdBoardVehicle, kRunsAnyTime},
    {kCmdPlaceVehicle, "PlaceVehicle", CmdPlaceVehicle, kRunsAnyTime},
    {kCmdPlaceEvent, "PlaceEvent", CmdPlaceEvent, kRunsAnyTime},
    {kCmdSwapEvents, "SwapEvents", CmdSwapEvents, kRunsAnyTime},
    {kCmdReadTerrain, "ReadTerrain", CmdReadTerrain, kRunsAnyTime},
    {kCmdReadEventAt, "ReadEventAt", CmdReadEventAt, kRunsAnyTime},
    {kCmdEraseScreen, "EraseScreen", CmdEraseScreen, kWaitsForMessageGone},
    {kCmdShowScreen, "ShowScreen", CmdShowScreen, kWaitsForMessageGone},
    {kCmdTintScreen, "TintScreen", CmdTintScreen, kRunsAnyTime},
    {kCmdFlashScreen, "FlashScreen", CmdFlashScreen, kRunsAnyTime},
    {kCmdShakeScreen, "ShakeScreen", CmdShakeScreen, kRunsAnyTime},
    {kCmdPanScreen, "PanScreen", CmdPanScreen, kRunsAnyTime},
    {kCmdWeather, "Weather", CmdWeather, kRunsAnyTime},
    {kCmdShowPicture, "ShowPicture", CmdShowPicture, kWaitsForMessageGone},
    {kCmdMovePicture, "MovePicture", CmdMovePicture, kWaitsForMessageGone},
    {kCmdErasePicture, "ErasePicture", CmdErasePicture, kWaitsForMessageGone},
    {kCmdMapAnimation, "MapAnimation", CmdMapAnimation, kRunsAnyTime},
    {kCmdCharacterTransparency, "CharacterTransparency", CmdCharacterTransparency, kRunsAnyTime},
    {kCmdFlashCharacter, "FlashCharacter", CmdFlashCharacter, kRunsAnyTime},
    {kCmdSetMoveRoute, "SetMoveRoute", CmdSetMoveRoute, kRunsAnyTime},
    {kCmdWaitForMoveRoutes, "WaitForMoveRoutes", CmdWaitForMoveRoutes, kRunsAnyTime},
    {kCmdStopMoveRoutes, "StopMoveRoutes", CmdStopMoveRoutes, kRunsAnyTime},
    {kCmdWait, "Wait", CmdWait, kRunsAnyTime},
    {kCmdPlayMusic, "PlayMusic", CmdPlayMusic, kRunsAnyTime},
    {kCmdFadeOutMusic, "FadeOutMusic", CmdFadeOutMusic, kRunsAnyTime},
    {kCmdRememberMusic, "RememberMusic", CmdRememberMusic, kRunsAnyTime},
    {kCmdPlayRememberedMusic, "PlayRememberedMusic", CmdPlayRememberedMusic, kRunsAnyTime},
    {kCmdPlaySound, "PlaySound", CmdPlaySound, kRunsAnyTime},
    {kCmdPlayMovie, "PlayMovie", CmdPlayMovie, kWaitsForMessageGone},
    {kCmdKeyInput, "KeyInput", CmdKeyInput, kRunsAnyTime},
    {kCmdChangeTileSet, "ChangeTileSet", CmdChangeTileSet, kRunsAnyTime},
    {kCmdChangeParallax, "ChangeParallax", CmdChangeParallax, kRunsAnyTime},
    {kCmdChangeEncounterRate, "ChangeEncounterRate", CmdChangeEncounterRate, kRunsAnyTime},
    {kCmdSubstituteTiles, "SubstituteTiles", CmdSubstituteTiles, kRunsAnyTime},
    {kCmdSetTeleportTarget, "SetTeleportTarget", CmdSetTeleportTarget, kRunsAnyTime},
    {kCmdAllowTeleport, "AllowTeleport", CmdAllowTeleport, kRunsAnyTime},
    {kCmdSetEscapeTarget, "SetEscapeTarget", CmdSetEscapeTarget, kRunsAnyTime},
    {kCmdAllowEscape, "AllowEscape", CmdAllowEscape, kRunsAnyTime},
    {kCmdSaveScene, "SaveScene", CmdSaveScene, kWaitsForMessageGone},
    {kCmdAllowSave, "AllowSave", CmdAllowSave, kRunsAnyTime},
    {kCmdMenuScene, "MenuScene", CmdMenuScene, kWaitsForMessageGone},
    {kCmdAllowMenu, "AllowMenu", CmdAllowMenu, kRunsAnyTime},
    {kCmdConditionalBranch, "ConditionalBranch", CmdConditionalBranch, kRunsAnyTime},
    {kCmdLabel, "Label", nullptr, kRunsAnyTime},
    {kCmdJumpToLabel, "JumpToLabel", CmdJumpToLabel, kRunsAnyTime},
    {kCmdLoop, "Loop", nullptr, kRunsAnyTime},
    {kCmdBreakLoop, "BreakLoop", CmdBreakLoop, kRunsAnyTime},
    {kCmdEndEventProcessing, "EndEventProcessing", CmdEndFrame, kRunsAnyTime},
    {kCmdEraseEvent, "EraseEvent", CmdEraseEvent, kRunsAnyTime},
    {kCmdCallEvent, "CallEvent", CmdCallEvent, kRunsAnyTime},
    {kCmdComment, "Comment", CmdComment, kRunsAnyTime},
    {kCmdGameOver, "GameOver", CmdGameOver, kWaitsForMessageGone},
    {kCmdReturnToTitle, "ReturnToTitle", CmdReturnToTitle, kWaitsForMessageGone},
    {kCmdChangeEnemyHP, "ChangeEnemyHP", CmdChangeEnemyHP, kRunsAnyTime},
    {kCmdChangeEnemySP, "ChangeEnemySP", CmdChangeEnemySP, kRunsAnyTime},
    {kCmdChangeEnemyState, "ChangeEnemyState", CmdChangeEnemyState, kRunsAnyTime},
    {kCmdShowHiddenEnemy, "ShowHiddenEnemy", CmdShowHiddenEnemy, kRunsAnyTime},
    {kCmdChangeBattleBackground, "ChangeBattleBackground", CmdChangeBattleBackground, kRunsAnyTime},
    {kCmdBattleAnimation, "BattleAnimation", CmdBattleAnimation, kRunsAnyTime},
    {kCmdBattleBranch, "BattleBranch", CmdBattleBranch, kRunsAnyTime},
    {kCmdAbortBattle, "AbortBattle", CmdAbortBattle, kRunsAnyTime},
    {kCmdChoiceCase, "ChoiceCase", CmdChoiceCase, kRunsAnyTime},
    {kCmdBattleVictory, "BattleVictory", CmdCase, kRunsAnyTime},
    {kCmdBattleEscape, "BattleEscape", CmdCase, kRunsAnyTime},
    {kCmdBattleDefeat, "BattleDefeat", CmdCase, kRunsAnyTime},
    {kCmdShopTransaction, "ShopTransaction", CmdCase, kRunsAnyTime},
    {kCmdShopNoTransaction, "ShopNoTransaction", CmdCase, kRunsAnyTime},
    {kCmdInnStayed, "InnStayed", CmdCase, kRunsAnyTime},
    {kCmdInnDeclined, "InnDeclined", CmdCase, kRunsAnyTime},
    {kCmdElse, "Else", CmdCase, kRunsAnyTime},
    {kCmdLoopEnd, "LoopEnd", CmdLoopEnd, kRunsAnyTime},
    {kCmdBattleBranchElse, "BattleBranchElse", CmdCase, kRunsAnyTime},
};

}  // namespace

std::span<const TEventCommand> EventCommandTable() {
  return kTable;
}

const TEventCommand* FindEventCommand(int32_t code) {
  const TEventCommand* end = std::end(kTable);
  const TEventCommand* row = std::lower_bound(
      std::begin(kTable), end, code, [](const TEventCommand& r, int32_t c) { return r.Code < c; });
  return row != end && row->Code == code ? row : nullptr;
}
