#include "media/Tonewell.h"
#include "platform/AudioOut.h"

#include <memory>

#include "media/AssetReport.h"

namespace {

std::unique_ptr<TAudioTonewell> gTonewell;

// Runs `fn` on the facade; false when there is none or anything raised.
template <typename Fn>
bool With(Fn fn) {
  if (!gTonewell) return false;
  try {
    return fn(*gTonewell);
  } catch (...) {
    return false;
  }
}

// The game plays on without a sound or music file that cannot be played, whether it is missing
// or broken: the file and the reason go to stderr and to the play log, once each.
void ReportFailure(const std::exception& error, const std::string& fileName) {
  ReportAssetFailure("sound", error, fileName);
}

// As With, for the functions that open the file `fileName` names; an empty name is no file, and
// gives false unreported.
template <typename Fn>
bool WithFile(const char* fileName, Fn fn) {
  if (!gTonewell) return false;
  const std::string name = fileName ? fileName : "";
  try {
    return fn(*gTonewell, name);
  } catch (const std::exception& e) {
    if (!name.empty()) ReportFailure(e, name);
    return false;
  } catch (...) {
    return false;
  }
}

}  // namespace

TAudioTonewell* Tonewell() {
  return gTonewell.get();
}

bool TonewellCreate() {
  if (gTonewell) return false;
  try {
    gTonewell = std::make_unique<TAudioTonewell>(TAudioOut::Shared());
    ForgetReportedAssetFailures();
    return true;
  } catch (...) {
    return false;
  }
}

bool TonewellFree() {
  if (!gTonewell) return false;
  try {
    gTonewell.reset();
  } catch (...) {
  }
  return true;
}

bool TonewellInitMidi() {
  return With([](TAudioTonewell& t) { return t.InitMidi(); });
}

bool TonewellInitWave() {
  return With([](TAudioTonewell& t) { return t.InitWave(); });
}

bool TonewellFreeWave() {
  return With([](TAudioTonewell& t) {
    t.FreeWave();
    return true;
  });
}

bool TonewellPlayMusic(const char* fileName) {
  return WithFile(fileName,
                  [](TAudioTonewell& t, const std::string& name) { return t.PlayMusic(name); });
}

bool TonewellFadeInMusic(int milliseconds) {
  return With([&](TAudioTonewell& t) {
    t.FadeInMusic(milliseconds);
    return true;
  });
}

bool TonewellFadeOutMusic(int milliseconds) {
  return With([&](TAudioTonewell& t) {
    t.FadeOutMusic(milliseconds);
    return true;
  });
}

bool TonewellSetMusicVolume(int volume) {
  return With([&](TAudioTonewell& t) {
    t.SetMusicVolume(volume);
    return true;
  });
}

bool TonewellSetMusicTempo(int tempo) {
  return With([&](TAudioTonewell& t) {
    t.SetMusicTempo(tempo);
    return true;
  });
}

bool TonewellSetMusicBalance(int balance) {
  return With([&](TAudioTonewell& t) {
    t.SetMusicBalance(balance);
    return true;
  });
}

bool TonewellStopMusic() {
  return With([](TAudioTonewell& t) {
    t.StopMusic();
    return true;
  });
}

bool TonewellIsMusicPlaying() {
  return With([](TAudioTonewell& t) { return t.IsMusicPlaying(); });
}

bool TonewellIsMusicLooped() {
  return With([](TAudioTonewell& t) { return t.IsMusicLooped(); });
}

bool TonewellPlaySound(const char* fileName, int volume, int tempo, int balance) {
  return WithFile(fileName, [&](TAudioTonewell& t, const std::string& name) {
    return t.PlaySound(name, volume, tempo, balance);
  });
}

bool TonewellStopSounds() {
  return With([](TAudioTonewell& t) {
    t.StopSounds();
    return true;
  });
}

bool TonewellLoadSound(const char* fileName) {
  return WithFile(fileName,
                  [](TAudioTonewell& t, const std::string& name) { return t.LoadSound(name); });
}

bool TonewellReleaseSound(const char* fileName) {
  return With([&](TAudioTonewell& t) {
    t.ReleaseSound(fileName ? fileName : "");
    return true;
  });
}

int TonewellGetMusicPosition() {
  if (!gTonewell) return 0;
  try {
    return gTonewell->GetMusicPosition();
  } catch (...) {
    return 0;
  }
}
