// libKestrelSynth.so: MIDI rendered by FluidSynth (see SynthModule.h).
#include "platform/SynthModule.h"

#include <fluidsynth.h>

#include <cstdio>
#include <memory>
#include <mutex>
#include <new>
#include <string>
#include <vector>

namespace {

// FluidSynth's chatter (missing presets, unknown SysEx) goes nowhere; errors still reach stderr.
void QuietLog(int, const char*, void*) {}

// Raised while a synthesizer is being built and caught in KestrelSynthOpen, which turns Text into
// its error result so that no TSynthError leaves the module.
struct TSynthError {
  std::string Text;
};

class TFluidSynth : public TSynth {
 public:
  TFluidSynth(int rate, const char* soundFont) {
    // FluidSynth keeps its log functions for the whole process, so they are set once, however many
    // synthesizers are made.
    static std::once_flag quiet;
    std::call_once(quiet, [] {
      fluid_set_log_function(FLUID_WARN, QuietLog, nullptr);
      fluid_set_log_function(FLUID_INFO, QuietLog, nullptr);
      fluid_set_log_function(FLUID_DBG, QuietLog, nullptr);
    });
    // The destructor does not run when a constructor throws, so each failure below frees what was
    // made before it.
    Settings = new_fluid_settings();
    if (Settings == nullptr) throw TSynthError{"FluidSynth: no settings"};
    fluid_settings_setnum(Settings, "synth.sample-rate", rate);
    fluid_settings_setint(Settings, "synth.threadsafe-api", 1);
    fluid_settings_setint(Settings, "synth.dynamic-sample-loading", 1);
    Synth = new_fluid_synth(Settings);
    if (Synth == nullptr) {
      delete_fluid_settings(Settings);
      throw TSynthError{"FluidSynth: the synthesizer could not be created"};
    }
    if (fluid_synth_sfload(Synth, soundFont, 1) == FLUID_FAILED) {
      delete_fluid_synth(Synth);
      delete_fluid_settings(Settings);
      throw TSynthError{std::string("FluidSynth: cannot load the sound font ") + soundFont};
    }
  }

  ~TFluidSynth() override {
    // The synthesizer goes first because it was made from these settings.
    delete_fluid_synth(Synth);
    delete_fluid_settings(Settings);
  }

  void ShortMsg(uint32_t message) override {
    // The status is the lowest byte, followed by the two data bytes: 0x7F3C90 gives status 0x90
    // (note on, channel 0), key 60 and velocity 127.
    int status = static_cast<int>(message & 0xFF);
    int d1 = static_cast<int>((message >> 8) & 0x7F);
    int d2 = static_cast<int>((message >> 16) & 0x7F);
    int ch = status & 0x0F;
    switch (status & 0xF0) {
      case 0x80:
        fluid_synth_noteoff(Synth, ch, d1);
        break;
      case 0x90:
        fluid_synth_noteon(Synth, ch, d1, d2);
        break;  // velocity 0 is a note-off
      case 0xA0:
        fluid_synth_key_pressure(Synth, ch, d1, d2);
        break;
      case 0xB0:
        fluid_synth_cc(Synth, ch, d1, d2);
        break;
      case 0xC0:
        fluid_synth_program_change(Synth, ch, d1);
        break;
      case 0xD0:
        fluid_synth_channel_pressure(Synth, ch, d1);
        break;
      case 0xE0:
        // The bend has 14 bits, low seven first: d1 = 0 and d2 = 64 give 8192, the centre.
        fluid_synth_pitch_bend(Synth, ch, d1 | (d2 << 7));
        break;
      default:
        break;  // data bytes and system messages
    }
  }

  void LongMsg(const uint8_t* data, size_t size) override {
    if (size < 2 || data[0] != 0xF0) return;
    // FluidSynth wants the message without its F0 and F7 frame: six bytes F0 7E 7F 09 01 F7 become
    // the four in between. A message without a closing F7 loses only its first byte.
    size_t n = size - 1;
    if (data[size - 1] == 0xF7) --n;
    fluid_synth_sysex(Synth, reinterpret_cast<const char*>(data + 1), static_cast<int>(n), nullptr,
                      nullptr, nullptr, 0);
  }

  void Reset() override {
    for (int ch = 0; ch < 16; ++ch) {
      // Controller 64 is the sustain pedal and 121 resets the controllers; the programs chosen for
      // the channels stay.
      fluid_synth_cc(Synth, ch, 64, 0);
      fluid_synth_all_sounds_off(Synth, ch);
      fluid_synth_cc(Synth, ch, 121, 0);
    }
  }

  void Render(float* mix, size_t frames) override {
    // Mix must hold frames x 2 floats, left and right alternating. FluidSynth overwrites its
    // output, so it renders into Buf, which is then added to what Mix already holds.
    Buf.resize(frames * 2);
    fluid_synth_write_float(Synth, static_cast<int>(frames), Buf.data(), 0, 2, Buf.data(), 1, 2);
    for (size_t i = 0; i < frames * 2; ++i) mix[i] += Buf[i];
  }

 private:
  fluid_settings_t* Settings = nullptr;
  fluid_synth_t* Synth = nullptr;
  std::vector<float> Buf;
};

}  // namespace

// The module's one entry: a synthesizer, or null with the reason.
extern "C" __attribute__((visibility("default"))) TSynth* KestrelSynthOpen(int rate,
                                                                           const char* soundFont,
                                                                           char* error,
                                                                           size_t errorSize) {
  // Exceptions must not cross the C entry, so both expected kinds become text, cut to errorSize.
  // On success the caller owns the object.
  try {
    return new TFluidSynth(rate, soundFont);
  } catch (const TSynthError& e) {
    std::snprintf(error, errorSize, "%s", e.Text.c_str());
  } catch (const std::bad_alloc&) {
    std::snprintf(error, errorSize, "FluidSynth: out of memory");
  }
  return nullptr;
}
