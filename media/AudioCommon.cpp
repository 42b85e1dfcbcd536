/*
 * Computes fade levels, decibel values and whole-file reads for the audio players. A fade begins
 * by recording its start time and direction in TFade; each Step then derives the level afresh from
 * the time elapsed, through the rounding division, so irregular calls add up no error. The file
 * reader stands apart and shares no state with the fades.
 */
#include "media/AudioCommon.h"

#include <cstdio>
#include <fstream>
#include <limits>
#include <type_traits>

#include "media/FileUtils.h"
#include "media/SysUtils.h"
#include "platform/AudioOut.h"

// The header only forward-declares TAudioOut and so spells the id as a plain int; this stops the
// build if the two types part.
static_assert(std::is_same_v<TVoiceId, TAudioOut::VoiceId>);

int MulDiv(int a, int b, int c) {
  if (c == 0) return -1;
  int64_t p = int64_t{a} * b;
  int64_t q = p / c;
  int64_t r = p % c;
  // Division truncates toward zero, so the remainder decides the rounding: 5 x 1 / 2 gives 2 rest
  // 1, and 2 >= 2 moves it to 3; -5 gives -3.
  if (r != 0 && 2 * (r < 0 ? -r : r) >= (c < 0 ? -int64_t{c} : int64_t{c})) {
    q += ((p < 0) != (c < 0)) ? -1 : 1;
  }
  // A quotient outside the int range also yields -1, which callers cannot tell from a true -1.
  if (q > std::numeric_limits<int>::max() || q < std::numeric_limits<int>::min()) return -1;
  return static_cast<int>(q);
}

int VolumeToHundredthsDb(int volume, int level) {
  volume = std::clamp(volume, 0, 100);
  level = std::clamp(level, 0, 100);
  if (volume * level == 0) return -10000;
  // The division comes first, so levels move in steps of 35: 50 and 50 give 25, hence -2625. Small
  // products such as 5 x 10 end at -3500, not at silence.
  return volume * level / 100 * 35 - 3500;
}

int FadeInLevel(int64_t elapsed, int fadeTime, int start, bool& done) {
  int64_t level = start + MulDiv(static_cast<int>(std::clamp<int64_t>(elapsed, 0, 1 << 30)), 100,
                                 std::max(1, fadeTime));
  done = level >= 100;
  return static_cast<int>(std::clamp<int64_t>(level, 0, 100));
}

int FadeOutLevel(int64_t elapsed, int fadeTime, int start, bool& done) {
  // For example, 250 ms into a 1000 ms fade from 100 leaves 75.
  int64_t level = start - MulDiv(static_cast<int>(std::clamp<int64_t>(elapsed, 0, 1 << 30)), 100,
                                 std::max(1, fadeTime));
  done = level <= 0;
  return static_cast<int>(std::clamp<int64_t>(level, 0, 100));
}

void TFade::BeginIn(int milliseconds, uint64_t now) {
  // A negative time counts as 0: the level could otherwise run below silence.
  FadingIn = milliseconds > 0;
  FadingOut = false;
  FadeTime = milliseconds;
  FadeLevel = milliseconds > 0 ? 0 : 100;
  FadeStart = now;
}

void TFade::BeginOut(int milliseconds, uint64_t now) {
  // A fade-out always starts from full level, also in the middle of a fade-in.
  FadingOut = milliseconds > 0;
  FadingIn = false;
  FadeTime = milliseconds;
  FadeLevel = milliseconds > 0 ? 100 : 0;
  FadeStart = now;
}

void TFade::Step(uint64_t now) {
  bool done = false;
  if (FadingIn) {
    // A clock reading before FadeStart wraps, turns negative in the cast and counts as no time
    // elapsed.
    FadeLevel = FadeInLevel(static_cast<int64_t>(now - FadeStart), FadeTime, 0, done);
    // With the flag cleared, later steps leave the final level alone.
    if (done) FadingIn = false;
  } else if (FadingOut) {
    FadeLevel = FadeOutLevel(static_cast<int64_t>(now - FadeStart), FadeTime, 100, done);
    if (done) FadingOut = false;
  }
}

std::vector<uint8_t> ReadAudioFile(const std::string& fileName, size_t maxBytes, bool& tooLarge) {
  tooLarge = false;
  // Says why a file cannot be opened: missing, a folder, no regular file.
  std::ifstream in = OpenInputFile(fileName);
  in.seekg(0, std::ios::end);
  std::streamoff size = in.tellg();
  if (size < 0) RaiseCannotOpen(fileName);
  // Checked before the buffer is allocated; a file of exactly maxBytes is still read.
  if (static_cast<uint64_t>(size) > maxBytes) {
    tooLarge = true;
    return {};
  }
  std::vector<uint8_t> bytes(static_cast<size_t>(size));
  in.seekg(0, std::ios::beg);
  // A short read sets the stream's fail state, so a partly read file is never returned.
  if (!bytes.empty() && !in.read(reinterpret_cast<char*>(bytes.data()), size)) {
    RaiseCannotOpen(fileName);
  }
  return bytes;
}
