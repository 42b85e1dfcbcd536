/*
 * Gives the sound and system-setting commands one common signature; their handlers act on the
 * shared system state, where the current and the remembered music are kept between commands.
 */
#pragma once
// Commands of music, sounds and movies, and of the system state's music, sound, window-skin and
// transition settings.
#include "game/EventCommand.h"

void CmdPlayMusic(TLcfgBaseScripter& s, TLcfgScriptData& frame, const TLcfEventScriptLine& line);
void CmdFadeOutMusic(TLcfgBaseScripter& s, TLcfgScriptData& frame, const TLcfEventScriptLine& line);
void CmdRememberMusic(TLcfgBaseScripter& s, TLcfgScriptData& frame,
                      const TLcfEventScriptLine& line);
// Sets the remembered record's fade-in to 0 before playing it.
void CmdPlayRememberedMusic(TLcfgBaseScripter& s, TLcfgScriptData& frame,
                            const TLcfEventScriptLine& line);
// The text "(OFF)" stops the sounds instead of naming one.
void CmdPlaySound(TLcfgBaseScripter& s, TLcfgScriptData& frame, const TLcfEventScriptLine& line);
// Frees the wave output for the movie and sets it up again afterwards, then restarts the current
// music.
void CmdPlayMovie(TLcfgBaseScripter& s, TLcfgScriptData& frame, const TLcfEventScriptLine& line);
void CmdChangeSystemMusic(TLcfgBaseScripter& s, TLcfgScriptData& frame,
                          const TLcfEventScriptLine& line);
void CmdChangeSystemSound(TLcfgBaseScripter& s, TLcfgScriptData& frame,
                          const TLcfEventScriptLine& line);
void CmdChangeWindowSkin(TLcfgBaseScripter& s, TLcfgScriptData& frame,
                         const TLcfEventScriptLine& line);
void CmdChangeTransition(TLcfgBaseScripter& s, TLcfgScriptData& frame,
                         const TLcfEventScriptLine& line);
