#pragma once
// The sound output of PLAY lives in a module of its own (libTavishSound.so), loaded the first
// time a script plays a sound: the sound libraries it pulls in then cost nothing to a script that
// never plays one. The module and the runtime share only these plain declarations.
#include <cstddef>

class QObject;

// The samples of a wave file as the output takes them.
struct TWaveSamples {
  enum TFormat : int { kUInt8, kInt16, kInt32, kFloat };
  TFormat Format = kInt16;
  int Channels = 0;
  int Rate = 0;
  const char* Bytes = nullptr;
  size_t Size = 0;
};

// The module's entry points, by their names in it.
using TSoundPlayProc = void* (*)(const TWaveSamples* wave, QObject* owner);
using TSoundPlayingProc = int (*)(void* sound);
using TSoundStopProc = void (*)(void* sound);
#define TAVISH_SOUND_PLAY "TavishSoundPlay"
#define TAVISH_SOUND_PLAYING "TavishSoundPlaying"
#define TAVISH_SOUND_STOP "TavishSoundStop"
