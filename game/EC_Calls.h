#pragma once
// Calls of common events and event pages, erasing the running event, the timed wait and the key
// input.
#include "game/EventCommand.h"

void CmdCallCommonEvent(TLcfgBaseScripter& s, TLcfgScriptData& frame,
                        const TLcfEventScriptLine& line);
void CmdCallEvent(TLcfgBaseScripter& s, TLcfgScriptData& frame, const TLcfEventScriptLine& line);
void CmdEraseEvent(TLcfgBaseScripter& s, TLcfgScriptData& frame, const TLcfEventScriptLine& line);
void CmdWait(TLcfgBaseScripter& s, TLcfgScriptData& frame, const TLcfEventScriptLine& line);
void CmdKeyInput(TLcfgBaseScripter& s, TLcfgScriptData& frame, const TLcfEventScriptLine& line);
