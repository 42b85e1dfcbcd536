#pragma once
// What the MIDI, wave and MP3 players share: the rounding multiply-divide of their fades, the
// conversion of volume and balance percentages to decibels and pans, and reading a music or
// sound file whole.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class TAudioOut;
struct TPcmBuffer;

// A voice of the audio output, as the players hold it (the output's own voice id; 0 for none).
using TVoiceId = int;

// a x b / c in 64 bits, rounded to the nearest integer (halves away from zero); -1 when c is 0.
int MulDiv(int a, int b, int c);

// Volume 0..100 at fade level 0..100 as hundredths of a decibel: volume x level div 100 x 35 -
// 3500, so full volume is 0 dB and 1 percent about -35 dB; -10000 (silence) when either is 0.
int VolumeToHundredthsDb(int volume, int level);

// Balance 0..100 as a pan in hundredths of a decibel: -3000 (right 30 dB down) to +3000.
inline int BalanceToPan(int balance) {
  return std::clamp(balance, 0, 100) * 60 - 3000;
}

// A fade level after `elapsed` ms of a fade of `fadeTime` ms (> 0), from 0 up or from 100 down.
// `done` is set when the fade has reached its end (100 rising, 0 falling).
int FadeInLevel(int64_t elapsed, int fadeTime, int start, bool& done);
int FadeOutLevel(int64_t elapsed, int fadeTime, int start, bool& done);

// The fade of a wave voice or of MP3 music: in from silence or out from full level, moved on by
// Step (every 50 ms and after each change). A time of 0 or less is no fade: the level jumps.
struct TFade {
  bool FadingIn = false;
  bool FadingOut = false;
  int FadeTime = 0;
  int FadeLevel = 100;
  uint64_t FadeStart = 0;

  void BeginIn(int milliseconds, uint64_t now);
  void BeginOut(int milliseconds, uint64_t now);
  void Step(uint64_t now);
};

// The whole file, at most `maxBytes` of it: EFOpenError, naming the file and why, when it cannot be
// opened or read.
// `tooLarge` is set, and nothing read, when the file is larger.
std::vector<uint8_t> ReadAudioFile(const std::string& fileName, size_t maxBytes, bool& tooLarge);
