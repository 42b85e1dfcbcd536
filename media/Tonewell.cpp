#include "media/Tonewell.h"
#include "platform/AudioOut.h"

#include <memory>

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

}  // namespace

TAudioTonewell* Tonewell() {
  return gTonewell.get();
}

bool TonewellCreate() {
  if (gTonewell) return false;
  try {
    gTonewell = std::make_unique<TAudioTonewell>(TAudioOut::Shared());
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

bool TonewellPlayMusic(const char* FileName) {
  return With([&](TAudioTonewell& t) { return t.PlayMusic(FileName ? FileName : ""); });
}

bool TonewellFadeInMusic(int Milliseconds) {
  return With([&](TAudioTonewell& t) {
    t.FadeInMusic(Milliseconds);
    return true;
  });
}

bool TonewellFadeOutMusic(int Milliseconds) {
  return With([&](TAudioTonewell& t) {
    t.FadeOutMusic(Milliseconds);
    return true;
  });
}

bool TonewellSetMusicVolume(int Volume) {
  return With([&](TAudioTonewell& t) {
    t.SetMusicVolume(Volume);
    return true;
  });
}

bool TonewellSetMusicTempo(int Tempo) {
  return With([&](TAudioTonewell& t) {
    t.SetMusicTempo(Tempo);
    return true;
  });
}

bool TonewellSetMusicBalance(int Balance) {
  return With([&](TAudioTonewell& t) {
    t.SetMusicBalance(Balance);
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

bool TonewellPlaySound(const char* FileName, int Volume, int Tempo, int Balance) {
  return With([&](TAudioTonewell& t) {
    return t.PlaySound(FileName ? FileName : "", Volume, Tempo, Balance);
  });
}

bool TonewellStopSounds() {
  return With([](TAudioTonewell& t) {
    t.StopSounds();
    return true;
  });
}

bool TonewellLoadSound(const char* FileName) {
  return With([&](TAudioTonewell& t) { return t.LoadSound(FileName ? FileName : ""); });
}

bool TonewellReleaseSound(const char* FileName) {
  return With([&](TAudioTonewell& t) {
    t.ReleaseSound(FileName ? FileName : "");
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
