#pragma once
// MIDI output: short and system-exclusive messages. The program's output is a synthesizer that
// renders into the audio output with a General MIDI sound font; tests put a recorder in its place.
// The synthesizer is a module opened with the first one made (SynthModule.h, PlatformModule.h).
#include <cstddef>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>

class TAudioOut;

class TMidiOut {
 public:
  virtual ~TMidiOut() = default;
  // A channel message packed low byte first: status | data1 << 8 | data2 << 16. A word whose
  // low byte is not a status byte (below 0x80), and system messages, are ignored.
  virtual void ShortMsg(uint32_t message) = 0;
  // A system-exclusive message, F0 ... F7.
  virtual void LongMsg(const uint8_t* data, size_t size) = 0;
  // Silences everything at once (notes, sustain) and resets the controllers.
  virtual void Reset() = 0;

  // The synthesizer, mixed into `audio` at full level until it is destroyed. Throws
  // EMidiOutError when its module or the sound font cannot be loaded or the synthesizer cannot
  // be made.
  static std::unique_ptr<TMidiOut> CreateSynth(TAudioOut& audio);

  // The same, set up on a thread of its own while the caller goes on: loading the module and the
  // sound font takes longer than a frame. What is sent meanwhile is kept, and what sets up the
  // channels (controllers, programs, pitch bends, system-exclusive messages) reaches the
  // synthesizer once it is ready; the notes of that time are dropped. When it cannot be set up,
  // the reason goes to stderr once and the messages go nowhere. Destroying it waits for the
  // set-up to end.
  static std::unique_ptr<TMidiOut> CreateSynthInBackground(TAudioOut& audio);

  // The sound font the synthesizer loads: the environment's KESTREL_SOUNDFONT, else the General
  // MIDI font of the distribution.
  static std::string SoundFont();
};

class EMidiOutError : public std::runtime_error {
 public:
  explicit EMidiOutError(const std::string& message) : std::runtime_error(message) {}
};
