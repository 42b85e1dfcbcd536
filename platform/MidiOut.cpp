#include "platform/MidiOut.h"

#include <fluidsynth.h>

#include <cstdlib>
#include <mutex>
#include <vector>

#include "platform/AudioOut.h"

namespace {

constexpr const char* kDefaultFont = "/usr/share/sounds/sf2/TimGM6mb.sf2";

// FluidSynth's chatter (missing presets, unknown SysEx) goes nowhere; errors still reach stderr.
void QuietLog(int, const char*, void*) {}

class FluidMidiOut : public TMidiOut, public TAudioGenerator {
 public:
  explicit FluidMidiOut(TAudioOut& audio) : audio_(audio) {
    static std::once_flag quiet;
    std::call_once(quiet, [] {
      fluid_set_log_function(FLUID_WARN, QuietLog, nullptr);
      fluid_set_log_function(FLUID_INFO, QuietLog, nullptr);
      fluid_set_log_function(FLUID_DBG, QuietLog, nullptr);
    });
    settings_ = new_fluid_settings();
    if (settings_ == nullptr) throw EMidiOutError("FluidSynth: no settings");
    fluid_settings_setnum(settings_, "synth.sample-rate", TAudioOut::kRate);
    fluid_settings_setint(settings_, "synth.threadsafe-api", 1);
    fluid_settings_setint(settings_, "synth.dynamic-sample-loading", 1);
    synth_ = new_fluid_synth(settings_);
    if (synth_ == nullptr) {
      delete_fluid_settings(settings_);
      throw EMidiOutError("FluidSynth: the synthesizer could not be created");
    }
    std::string font = SoundFont();
    if (fluid_synth_sfload(synth_, font.c_str(), 1) == FLUID_FAILED) {
      delete_fluid_synth(synth_);
      delete_fluid_settings(settings_);
      throw EMidiOutError("FluidSynth: cannot load the sound font " + font);
    }
    audio_.AddGenerator(this);
  }

  ~FluidMidiOut() override {
    audio_.RemoveGenerator(this);
    delete_fluid_synth(synth_);
    delete_fluid_settings(settings_);
  }

  void ShortMsg(uint32_t message) override {
    int status = static_cast<int>(message & 0xFF);
    int d1 = static_cast<int>((message >> 8) & 0x7F);
    int d2 = static_cast<int>((message >> 16) & 0x7F);
    int ch = status & 0x0F;
    switch (status & 0xF0) {
      case 0x80:
        fluid_synth_noteoff(synth_, ch, d1);
        break;
      case 0x90:
        fluid_synth_noteon(synth_, ch, d1, d2);
        break;  // velocity 0 is a note-off
      case 0xA0:
        fluid_synth_key_pressure(synth_, ch, d1, d2);
        break;
      case 0xB0:
        fluid_synth_cc(synth_, ch, d1, d2);
        break;
      case 0xC0:
        fluid_synth_program_change(synth_, ch, d1);
        break;
      case 0xD0:
        fluid_synth_channel_pressure(synth_, ch, d1);
        break;
      case 0xE0:
        fluid_synth_pitch_bend(synth_, ch, d1 | (d2 << 7));
        break;
      default:
        break;  // data bytes and system messages
    }
  }

  void LongMsg(const uint8_t* data, size_t size) override {
    if (size < 2 || data[0] != 0xF0) return;
    size_t n = size - 1;
    if (data[size - 1] == 0xF7) --n;
    fluid_synth_sysex(synth_, reinterpret_cast<const char*>(data + 1), static_cast<int>(n), nullptr,
                      nullptr, nullptr, 0);
  }

  void Reset() override {
    for (int ch = 0; ch < 16; ++ch) {
      fluid_synth_cc(synth_, ch, 64, 0);
      fluid_synth_all_sounds_off(synth_, ch);
      fluid_synth_cc(synth_, ch, 121, 0);
    }
  }

  void Generate(float* mix, size_t frames) override {
    buf_.resize(frames * 2);
    fluid_synth_write_float(synth_, static_cast<int>(frames), buf_.data(), 0, 2, buf_.data(), 1, 2);
    for (size_t i = 0; i < frames * 2; ++i) mix[i] += buf_[i];
  }

 private:
  TAudioOut& audio_;
  fluid_settings_t* settings_ = nullptr;
  fluid_synth_t* synth_ = nullptr;
  std::vector<float> buf_;
};

}  // namespace

std::unique_ptr<TMidiOut> TMidiOut::CreateSynth(TAudioOut& audio) {
  return std::make_unique<FluidMidiOut>(audio);
}

std::string TMidiOut::SoundFont() {
  if (const char* env = std::getenv("KESTREL_SOUNDFONT"); env != nullptr && *env != '\0')
    return env;
  return kDefaultFont;
}
