#pragma once
// Commands that hand the game to another scene (battle, shop, name entry, save, menu, game over,
// title), the inn offer, and the permissions of the save and menu scenes. A scene is entered by
// writing its id into the system state; the commands with an outcome (battle, shop, inn) give the
// scene a writer of the branch byte of their indent, which their case lines then read.
#include "game/EventCommand.h"

void CmdBattle(TLcfgBaseScripter& s, TLcfgScriptData& frame, const TLcfEventScriptLine& line);
void CmdShop(TLcfgBaseScripter& s, TLcfgScriptData& frame, const TLcfEventScriptLine& line);
void CmdInn(TLcfgBaseScripter& s, TLcfgScriptData& frame, const TLcfEventScriptLine& line);
void CmdNameEntry(TLcfgBaseScripter& s, TLcfgScriptData& frame, const TLcfEventScriptLine& line);
void CmdSaveScene(TLcfgBaseScripter& s, TLcfgScriptData& frame, const TLcfEventScriptLine& line);
void CmdAllowSave(TLcfgBaseScripter& s, TLcfgScriptData& frame, const TLcfEventScriptLine& line);
void CmdMenuScene(TLcfgBaseScripter& s, TLcfgScriptData& frame, const TLcfEventScriptLine& line);
void CmdAllowMenu(TLcfgBaseScripter& s, TLcfgScriptData& frame, const TLcfEventScriptLine& line);
void CmdGameOver(TLcfgBaseScripter& s, TLcfgScriptData& frame, const TLcfEventScriptLine& line);
void CmdReturnToTitle(TLcfgBaseScripter& s, TLcfgScriptData& frame,
                      const TLcfEventScriptLine& line);
