#include "platform/MidiOut.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/AudioOut.h"
#include "platform/PlatformModule.h"
#include "platform/SynthModule.h"

namespace {

constexpr const char* kDefaultFont = "/usr/share/sounds/sf2/TimGM6mb.sf2";

TPlatformModule& SynthModule() {
  static auto* module =
      new TPlatformModule(KESTREL_SYNTH_MODULE_FILE, KESTREL_SYNTH_MODULE, KESTREL_SYNTH_OPEN);
  return *module;
}

// A synthesizer from the module, or null with the reason in `error`.
std::unique_ptr<TSynth> OpenSynth(std::string& error) {
  std::string loadError;
  auto open = SynthModule().Entry<TSynthOpenProc>(loadError);
  if (!open) {
    error = "the MIDI synthesizer cannot be loaded: " + loadError;
    return nullptr;
  }
  char text[512] = {};
  std::unique_ptr<TSynth> synth(
      open(TAudioOut::kRate, TMidiOut::SoundFont().c_str(), text, sizeof text));
  if (!synth) error = text;
  return synth;
}

// The synthesizer as a MIDI output and a generator of the mix: ready at once, or set up by a
// thread of its own.
class TSynthMidiOut : public TMidiOut, public TAudioGenerator {
 public:
  TSynthMidiOut(TAudioOut& audio, std::unique_ptr<TSynth> synth) : AudioOut(audio) {
    Synth = std::move(synth);
    AudioOut.AddGenerator(this);
  }

  explicit TSynthMidiOut(TAudioOut& audio) : AudioOut(audio) {
    SetUpThread = std::thread([this] { SetUp(); });
  }

  ~TSynthMidiOut() override {
    if (SetUpThread.joinable()) SetUpThread.join();
    if (Synth) AudioOut.RemoveGenerator(this);
  }

  void ShortMsg(uint32_t message) override {
    std::lock_guard lock(Mu);
    if (Synth) {
      Synth->ShortMsg(message);
      return;
    }
    // A note of the set-up's time would sound late, out of its place in the music.
    const uint32_t kind = message & 0xF0;
    if (SettingUp && kind != 0x80 && kind != 0x90 && kind != 0xA0 && Pending.size() < kMaxPending)
      Pending.push_back({message, {}});
  }

  void LongMsg(const uint8_t* data, size_t size) override {
    std::lock_guard lock(Mu);
    if (Synth)
      Synth->LongMsg(data, size);
    else if (SettingUp && Pending.size() < kMaxPending)
      Pending.push_back({0, std::vector<uint8_t>(data, data + size)});
  }

  void Reset() override {
    std::lock_guard lock(Mu);
    if (Synth)
      Synth->Reset();
    else
      Pending.clear();  // a new synthesizer starts reset
  }

  // Runs on the mixing thread under the output's lock; the synthesizer is added as a generator
  // only once it is ready, and never changes after.
  void Generate(float* mix, size_t frames) override { Synth->Render(mix, frames); }

 private:
  struct TMessage {
    uint32_t Short;
    std::vector<uint8_t> Long;
  };
  // More than any song sends while a synthesizer is set up; beyond it messages are dropped.
  static constexpr size_t kMaxPending = 65536;

  void SetUp() {
    std::string error;
    std::unique_ptr<TSynth> synth = OpenSynth(error);
    {
      std::lock_guard lock(Mu);
      SettingUp = false;
      if (!synth) {
        Pending.clear();
        static std::once_flag said;
        std::call_once(said, [&] {
          std::fprintf(stderr, "%s: MIDI music is not heard: %s\n", program_invocation_short_name,
                       error.c_str());
        });
        return;
      }
      for (const TMessage& m : Pending) {
        if (m.Long.empty())
          synth->ShortMsg(m.Short);
        else
          synth->LongMsg(m.Long.data(), m.Long.size());
      }
      Pending.clear();
      Synth = std::move(synth);
    }
    AudioOut.AddGenerator(this);
  }

  TAudioOut& AudioOut;
  std::mutex Mu;  // Synth, Pending, SettingUp
  std::unique_ptr<TSynth> Synth;
  std::vector<TMessage> Pending;
  bool SettingUp = true;
  std::thread SetUpThread;
};

}  // namespace

std::unique_ptr<TMidiOut> TMidiOut::CreateSynth(TAudioOut& audio) {
  std::string error;
  std::unique_ptr<TSynth> synth = OpenSynth(error);
  if (!synth) throw EMidiOutError(error);
  return std::make_unique<TSynthMidiOut>(audio, std::move(synth));
}

std::unique_ptr<TMidiOut> TMidiOut::CreateSynthInBackground(TAudioOut& audio) {
  return std::make_unique<TSynthMidiOut>(audio);
}

std::string TMidiOut::SoundFont() {
  if (const char* env = std::getenv("KESTREL_SOUNDFONT"); env != nullptr && *env != '\0')
    return env;
  return kDefaultFont;
}
