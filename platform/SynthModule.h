#pragma once
// The MIDI synthesizer's module, libKestrelSynth.so (see PlatformModule.h): FluidSynth with a
// General MIDI sound font behind one open function. TMidiOut::CreateSynth is its only user.
#include <cstddef>

#include "platform/MidiOut.h"

// One synthesizer: a MIDI output (thread-safe) that renders its own sound.
class TSynth : public TMidiOut {
 public:
  // Adds `frames` interleaved stereo frames of its output to `mix`.
  virtual void Render(float* mix, size_t frames) = 0;
};

// A synthesizer rendering at `rate` frames a second with the sound font at `soundFont`. Null when
// it cannot be made: `error` (of `errorSize` bytes, null-terminated) then says why.
using TSynthOpenProc = TSynth* (*)(int rate, const char* soundFont, char* error, size_t errorSize);
#define KESTREL_SYNTH_OPEN "KestrelSynthOpen"
#define KESTREL_SYNTH_MODULE_FILE "libKestrelSynth.so"
