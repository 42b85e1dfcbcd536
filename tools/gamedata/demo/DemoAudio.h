#pragma once
// The demo game's sound effects (RIFF WAVE, 16-bit mono PCM, synthesised) and music (Standard
// MIDI files written note by note).
#include <string>
#include <vector>

namespace demo {

struct TAudioFile {
  std::string Name;   // base name, as the database names it
  std::string Bytes;  // the whole file
};

// Sound effects for the "Sound" folder: Cursor, Decision, Cancel, Buzzer, BattleStart, Escape,
// Attack, Damage, Defeat, Evade, Heal, Item, Chest, Fire, Door.
std::vector<TAudioFile> MakeSoundEffects();

// Songs for the "Music" folder: Village and Battle loop from the loop marker (controller 111);
// Victory and Inn are short pieces.
std::vector<TAudioFile> MakeSongs();

// A RIFF WAVE file of 16-bit mono PCM at `rate` samples a second; samples are clamped to -1..1.
std::string WaveFile(const std::vector<double>& samples, int rate);
// The samples as 16-bit little-endian PCM, clamped to -1..1, as the wave file holds them.
std::string PcmBytes(const std::vector<double>& samples);

// The sample rate of every synthesised sound.
constexpr int kSoundRate = 22050;
// The movie's sound: waves rolling in and the cry of a kestrel, `seconds` long, at kSoundRate.
std::vector<double> MovieSoundtrack(double seconds);

}  // namespace demo
