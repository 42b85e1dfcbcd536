#pragma once
// The commands that put text in front of the player: a message, its options and face, choices
// and a number input. They fill the message window through its seam and make the interpreter
// wait until the window is gone.
#include "game/EventCommand.h"

void CmdShowMessage(TLcfgBaseScripter& s, TLcfgScriptData& frame, const TLcfEventScriptLine& line);
void CmdMessageOptions(TLcfgBaseScripter& s, TLcfgScriptData& frame,
                       const TLcfEventScriptLine& line);
void CmdMessageFace(TLcfgBaseScripter& s, TLcfgScriptData& frame, const TLcfEventScriptLine& line);
void CmdShowChoices(TLcfgBaseScripter& s, TLcfgScriptData& frame, const TLcfEventScriptLine& line);
void CmdNumberInput(TLcfgBaseScripter& s, TLcfgScriptData& frame, const TLcfEventScriptLine& line);
