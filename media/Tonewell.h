#pragma once
// The flat audio functions over the one global facade. Each returns whether it succeeded and
// never raises: false (or 0) when the facade does not exist or anything inside failed. A music or
// sound file that cannot be played, missing or broken, is reported once, the file and why: on
// stderr, and in the play log as "sound failed ..."; the game goes on without it.
// Volumes are percentages 0..100, tempos percentages (100 normal), balances 0..100 (50 centre),
// fade times milliseconds.
#include "media/AudioTonewell.h"

bool TonewellCreate();
bool TonewellFree();
bool TonewellInitMidi();
bool TonewellInitWave();
bool TonewellFreeWave();
bool TonewellPlayMusic(const char* fileName);
bool TonewellFadeInMusic(int milliseconds);
bool TonewellFadeOutMusic(int milliseconds);
bool TonewellSetMusicVolume(int volume);
bool TonewellSetMusicTempo(int tempo);
bool TonewellSetMusicBalance(int balance);
bool TonewellStopMusic();
bool TonewellIsMusicPlaying();
bool TonewellIsMusicLooped();
bool TonewellPlaySound(const char* fileName, int volume, int tempo, int balance);
bool TonewellStopSounds();
bool TonewellLoadSound(const char* fileName);
bool TonewellReleaseSound(const char* fileName);
int TonewellGetMusicPosition();

// The global facade, or null.
TAudioTonewell* Tonewell();
