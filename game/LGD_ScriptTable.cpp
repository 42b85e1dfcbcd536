#include "game/LGD_ScriptTable.h"

#include <algorithm>

#include "game/EC_Calls.h"
#include "game/EC_Conditions.h"
#include "game/EC_Flow.h"
#include "game/EC_Map.h"
#include "game/EC_Variables.h"
#include "game/LGD_ScriptCodes.h"

namespace {

// Sorted by code; a test checks the order and that every code appears once.
constexpr TEventCommand kTable[] = {
    {kEcEndOfList, "EndOfList", CmdEndOfList, kRunsAnyTime},
    {kEcCallCommonEvent, "CallCommonEvent", CmdCallCommonEvent, kRunsAnyTime},
    {kEcForceBattleEnd, "ForceBattleEnd", nullptr, kRunsAnyTime},
    {kEcSetRepeatedBattleCommand, "SetRepeatedBattleCommand", nullptr, kRunsAnyTime},
    {kEcChangeClass, "ChangeClass", nullptr, kRunsAnyTime},
    {kEcChangeBattleCommands, "ChangeBattleCommands", nullptr, kRunsAnyTime},
    {kEcShowMessage, "ShowMessage", nullptr, kStartsWhileMessageCloses},
    {kEcMessageOptions, "MessageOptions", nullptr, kStartsWhileMessageCloses},
    {kEcMessageFace, "MessageFace", nullptr, kStartsWhileMessageCloses},
    {kEcShowChoices, "ShowChoices", nullptr, kStartsWhileMessageCloses},
    {kEcNumberInput, "NumberInput", nullptr, kStartsWhileMessageCloses},
    {kEcChangeSwitches, "ChangeSwitches", CmdChangeSwitches, kRunsAnyTime},
    {kEcChangeVariables, "ChangeVariables", CmdChangeVariables, kRunsAnyTime},
    {kEcTimerOperation, "TimerOperation", nullptr, kRunsAnyTime},
    {kEcChangeGold, "ChangeGold", nullptr, kRunsAnyTime},
    {kEcChangeItems, "ChangeItems", nullptr, kRunsAnyTime},
    {kEcChangePartyMember, "ChangePartyMember", nullptr, kRunsAnyTime},
    {kEcChangeExperience, "ChangeExperience", nullptr, kRunsAnyTime},
    {kEcChangeLevel, "ChangeLevel", nullptr, kRunsAnyTime},
    {kEcChangeParameterBonus, "ChangeParameterBonus", nullptr, kRunsAnyTime},
    {kEcChangeSkills, "ChangeSkills", nullptr, kRunsAnyTime},
    {kEcChangeEquipment, "ChangeEquipment", nullptr, kRunsAnyTime},
    {kEcChangeHP, "ChangeHP", nullptr, kRunsAnyTime},
    {kEcChangeSP, "ChangeSP", nullptr, kRunsAnyTime},
    {kEcChangeState, "ChangeState", nullptr, kRunsAnyTime},
    {kEcFullRecovery, "FullRecovery", nullptr, kRunsAnyTime},
    {kEcAttackDamage, "AttackDamage", nullptr, kRunsAnyTime},
    {kEcChangeActorName, "ChangeActorName", nullptr, kRunsAnyTime},
    {kEcChangeActorTitle, "ChangeActorTitle", nullptr, kRunsAnyTime},
    {kEcChangeActorGraphic, "ChangeActorGraphic", nullptr, kRunsAnyTime},
    {kEcChangeActorFace, "ChangeActorFace", nullptr, kRunsAnyTime},
    {kEcChangeVehicleGraphic, "ChangeVehicleGraphic", nullptr, kRunsAnyTime},
    {kEcChangeSystemMusic, "ChangeSystemMusic", nullptr, kRunsAnyTime},
    {kEcChangeSystemSound, "ChangeSystemSound", nullptr, kRunsAnyTime},
    {kEcChangeWindowSkin, "ChangeWindowSkin", nullptr, kRunsAnyTime},
    {kEcChangeTransition, "ChangeTransition", nullptr, kRunsAnyTime},
    {kEcStartBattle, "StartBattle", nullptr, kWaitsForMessageGone},
    {kEcOpenShop, "OpenShop", nullptr, kWaitsForMessageGone},
    {kEcInnOffer, "InnOffer", nullptr, kRunsAnyTime},
    {kEcOpenNameEntry, "OpenNameEntry", nullptr, kWaitsForMessageGone},
    {kEcTeleport, "Teleport", CmdTeleport, kWaitsForMessageGone},
    {kEcStorePlace, "StorePlace", nullptr, kRunsAnyTime},
    {kEcTeleportToStoredPlace, "TeleportToStoredPlace", CmdTeleportToStoredPlace,
     kWaitsForMessageGone},
    {kEcBoardOrLeaveVehicle, "BoardOrLeaveVehicle", nullptr, kRunsAnyTime},
    {kEcPlaceVehicle, "PlaceVehicle", nullptr, kRunsAnyTime},
    {kEcPlaceEvent, "PlaceEvent", nullptr, kRunsAnyTime},
    {kEcSwapEvents, "SwapEvents", nullptr, kRunsAnyTime},
    {kEcReadTerrain, "ReadTerrain", nullptr, kRunsAnyTime},
    {kEcReadEventId, "ReadEventId", nullptr, kRunsAnyTime},
    {kEcEraseScreen, "EraseScreen", nullptr, kWaitsForMessageGone},
    {kEcShowScreen, "ShowScreen", nullptr, kWaitsForMessageGone},
    {kEcTintScreen, "TintScreen", nullptr, kRunsAnyTime},
    {kEcFlashScreen, "FlashScreen", nullptr, kRunsAnyTime},
    {kEcShakeScreen, "ShakeScreen", nullptr, kRunsAnyTime},
    {kEcPanScreen, "PanScreen", nullptr, kRunsAnyTime},
    {kEcWeather, "Weather", nullptr, kRunsAnyTime},
    {kEcShowPicture, "ShowPicture", nullptr, kWaitsForMessageGone},
    {kEcMovePicture, "MovePicture", nullptr, kWaitsForMessageGone},
    {kEcErasePicture, "ErasePicture", nullptr, kWaitsForMessageGone},
    {kEcShowMapAnimation, "ShowMapAnimation", nullptr, kRunsAnyTime},
    {kEcCharacterTransparency, "CharacterTransparency", nullptr, kRunsAnyTime},
    {kEcFlashCharacter, "FlashCharacter", nullptr, kRunsAnyTime},
    {kEcSetMoveRoute, "SetMoveRoute", nullptr, kRunsAnyTime},
    {kEcWaitForMoveRoutes, "WaitForMoveRoutes", nullptr, kRunsAnyTime},
    {kEcStopMoveRoutes, "StopMoveRoutes", nullptr, kRunsAnyTime},
    {kEcWait, "Wait", CmdWait, kRunsAnyTime},
    {kEcPlayMusic, "PlayMusic", nullptr, kRunsAnyTime},
    {kEcFadeOutMusic, "FadeOutMusic", nullptr, kRunsAnyTime},
    {kEcRememberMusic, "RememberMusic", nullptr, kRunsAnyTime},
    {kEcPlayRememberedMusic, "PlayRememberedMusic", nullptr, kRunsAnyTime},
    {kEcPlaySound, "PlaySound", nullptr, kRunsAnyTime},
    {kEcPlayMovie, "PlayMovie", nullptr, kWaitsForMessageGone},
    {kEcKeyInput, "KeyInput", nullptr, kRunsAnyTime},
    {kEcChangeTileSet, "ChangeTileSet", nullptr, kRunsAnyTime},
    {kEcChangeParallax, "ChangeParallax", nullptr, kRunsAnyTime},
    {kEcChangeEncounterRate, "ChangeEncounterRate", nullptr, kRunsAnyTime},
    {kEcSubstituteTiles, "SubstituteTiles", nullptr, kRunsAnyTime},
    {kEcSetTeleportTarget, "SetTeleportTarget", nullptr, kRunsAnyTime},
    {kEcAllowTeleport, "AllowTeleport", nullptr, kRunsAnyTime},
    {kEcSetEscapeTarget, "SetEscapeTarget", nullptr, kRunsAnyTime},
    {kEcAllowEscape, "AllowEscape", nullptr, kRunsAnyTime},
    {kEcOpenSaveScene, "OpenSaveScene", nullptr, kWaitsForMessageGone},
    {kEcAllowSaving, "AllowSaving", nullptr, kRunsAnyTime},
    {kEcOpenMenu, "OpenMenu", nullptr, kWaitsForMessageGone},
    {kEcAllowMenu, "AllowMenu", nullptr, kRunsAnyTime},
    {kEcConditionalBranch, "ConditionalBranch", CmdConditionalBranch, kRunsAnyTime},
    {kEcLabel, "Label", nullptr, kRunsAnyTime},
    {kEcJumpToLabel, "JumpToLabel", CmdJumpToLabel, kRunsAnyTime},
    {kEcLoopHead, "LoopHead", nullptr, kRunsAnyTime},
    {kEcBreakLoop, "BreakLoop", CmdBreakLoop, kRunsAnyTime},
    {kEcEndEventProcessing, "EndEventProcessing", CmdEndEventProcessing, kRunsAnyTime},
    {kEcEraseEvent, "EraseEvent", CmdEraseEvent, kRunsAnyTime},
    {kEcCallEvent, "CallEvent", CmdCallEvent, kRunsAnyTime},
    {kEcComment, "Comment", CmdComment, kRunsAnyTime},
    {kEcGameOver, "GameOver", nullptr, kWaitsForMessageGone},
    {kEcReturnToTitle, "ReturnToTitle", nullptr, kWaitsForMessageGone},
    {kEcChangeEnemyHP, "ChangeEnemyHP", nullptr, kRunsAnyTime},
    {kEcChangeEnemySP, "ChangeEnemySP", nullptr, kRunsAnyTime},
    {kEcChangeEnemyState, "ChangeEnemyState", nullptr, kRunsAnyTime},
    {kEcShowHiddenEnemy, "ShowHiddenEnemy", nullptr, kRunsAnyTime},
    {kEcChangeBattleBackground, "ChangeBattleBackground", nullptr, kRunsAnyTime},
    {kEcShowBattleAnimation, "ShowBattleAnimation", nullptr, kRunsAnyTime},
    {kEcBattleConditionBranch, "BattleConditionBranch", nullptr, kRunsAnyTime},
    {kEcAbortBattle, "AbortBattle", nullptr, kRunsAnyTime},
    {kEcChoiceCase, "ChoiceCase", CmdChoiceCase, kRunsAnyTime},
    {kEcBattleVictoryCase, "BattleVictoryCase", CmdBattleVictoryCase, kRunsAnyTime},
    {kEcBattleEscapeCase, "BattleEscapeCase", CmdBattleEscapeCase, kRunsAnyTime},
    {kEcBattleDefeatCase, "BattleDefeatCase", CmdBattleDefeatCase, kRunsAnyTime},
    {kEcShopTransactionCase, "ShopTransactionCase", CmdShopTransactionCase, kRunsAnyTime},
    {kEcShopNoTransactionCase, "ShopNoTransactionCase", CmdShopNoTransactionCase, kRunsAnyTime},
    {kEcInnStayedCase, "InnStayedCase", CmdInnStayedCase, kRunsAnyTime},
    {kEcInnDeclinedCase, "InnDeclinedCase", CmdInnDeclinedCase, kRunsAnyTime},
    {kEcElse, "Else", CmdElse, kRunsAnyTime},
    {kEcLoopEnd, "LoopEnd", CmdLoopEnd, kRunsAnyTime},
    {kEcBattleConditionElse, "BattleConditionElse", CmdBattleConditionElse, kRunsAnyTime},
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
