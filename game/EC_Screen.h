#pragma once
// The commands that drive the screen effects, the pictures and the parallax background: tint,
// flash and shake the screen, the weather, show, move and erase a picture, a battle animation on
// the map, flash a character, change the parallax background.
#include "game/EventCommand.h"

void CmdTintScreen(TLcfgBaseScripter& s, TLcfgScriptData& frame, const TLcfEventScriptLine& line);
void CmdFlashScreen(TLcfgBaseScripter& s, TLcfgScriptData& frame, const TLcfEventScriptLine& line);
void CmdShakeScreen(TLcfgBaseScripter& s, TLcfgScriptData& frame, const TLcfEventScriptLine& line);
void CmdWeather(TLcfgBaseScripter& s, TLcfgScriptData& frame, const TLcfEventScriptLine& line);
void CmdShowPicture(TLcfgBaseScripter& s, TLcfgScriptData& frame, const TLcfEventScriptLine& line);
void CmdMovePicture(TLcfgBaseScripter& s, TLcfgScriptData& frame, const TLcfEventScriptLine& line);
void CmdErasePicture(TLcfgBaseScripter& s, TLcfgScriptData& frame, const TLcfEventScriptLine& line);
void CmdMapAnimation(TLcfgBaseScripter& s, TLcfgScriptData& frame, const TLcfEventScriptLine& line);
void CmdFlashCharacter(TLcfgBaseScripter& s, TLcfgScriptData& frame,
                       const TLcfEventScriptLine& line);
void CmdChangeParallax(TLcfgBaseScripter& s, TLcfgScriptData& frame,
                       const TLcfEventScriptLine& line);
