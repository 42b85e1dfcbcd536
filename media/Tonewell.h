#pragma once
// The flat audio functions over the one global facade. Each returns whether it succeeded and
// never raises: false (or 0) when the facade does not exist or anything inside failed.
// Volumes are percentages 0..100, tempos percentages (100 normal), balances 0..100 (50 centre),
// fade times milliseconds.
#include "media/AudioTonewell.h"

bool TonewellCreate();
bool TonewellFree();
bool TonewellInitMidi();
bool TonewellInitWave();
bool TonewellFreeWave();
bool TonewellPlayMusic(const char* FileName);
bool TonewellFadeInMusic(int Milliseconds);
bool TonewellFadeOutMusic(int Milliseconds);
bool TonewellSetMusicVolume(int Volume);
bool TonewellSetMusicTempo(int Tempo);
bool TonewellSetMusicBalance(int Balance);
bool TonewellStopMusic();
bool TonewellIsMusicPlaying();
bool TonewellIsMusicLooped();
bool TonewellPlaySound(const char* FileName, int Volume, int Tempo, int Balance);
bool TonewellStopSounds();
bool TonewellLoadSound(const char* FileName);
bool TonewellReleaseSound(const char* FileName);
int TonewellGetMusicPosition();

// The global facade, or null.
TAudioTonewell* Tonewell();
