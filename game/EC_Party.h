#pragma once
// Commands of what the party holds as a whole: the two countdown timers, gold, items and the
// members.
#include "game/EventCommand.h"

void CmdTimer(TLcfgBaseScripter& s, TLcfgScriptData& frame, const TLcfEventScriptLine& line);
void CmdChangeGold(TLcfgBaseScripter& s, TLcfgScriptData& frame, const TLcfEventScriptLine& line);
void CmdChangeItems(TLcfgBaseScripter& s, TLcfgScriptData& frame, const TLcfEventScriptLine& line);
void CmdChangeParty(TLcfgBaseScripter& s, TLcfgScriptData& frame, const TLcfEventScriptLine& line);
