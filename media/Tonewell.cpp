#include "media/Tonewell.h"
#include "platform/AudioOut.h"

#include <cerrno>
#include <cstdio>
#include <memory>
#include <set>

#include "media/ErrorReport.h"
#include "media/PlayLog.h"

namespace {

std::unique_ptr<TAudioTonewell> gTonewell;
// The failures said already since the facade was made, on stderr and in the play log: a broken
// sound played at every step is reported once, and a system sound that failed before the log was
// opened is logged the next time it fails.
std::set<std::string> gPrinted;
std::set<std::string> gLogged;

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

// The game plays on without a sound or music file that cannot be played; the file and the reason
// go to stderr. A file that is there but cannot be played goes to the play log too, as an event
// of the run; a name that opens no file (a sound the game does not ship) is said on stderr only,
// so that a run's log is the same with or without the sounds a game lacks.
void ReportFailure(const std::exception& error, const std::string& fileName) {
  const std::string line = DescribeError(error, fileName);
  if (gPrinted.insert(line).second)
    std::fprintf(stderr, "%s: %s\n", program_invocation_short_name, line.c_str());
  const bool opened = dynamic_cast<const EFOpenError*>(&error) == nullptr;
  if (opened && PlayLogOpen() && gLogged.insert(line).second) PlayLog("sound failed " + line);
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
    gPrinted.clear();
    gLogged.clear();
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
