// PLAY: a PCM wave file on the default sound output, one sound at a time as the platform's player
// does (a new sound stops the one playing).
#include <dlfcn.h>

#include <QByteArray>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>

#include "script/Commands.h"
#include "script/Parameters.h"
#include "script/ScriptApp.h"
#include "script/ScriptEngine.h"
#include "script/ScriptUtils.h"
#include "script/SoundModule.h"

namespace {

// A wave file larger than this is not played.
constexpr qint64 kMaxWaveBytes = qint64(256) << 20;
// A sound ends at the latest this long after its length: an output that takes samples without
// playing them would otherwise keep a WAIT forever.
constexpr qint64 kEndMarginMs = 2000;

struct TWave {
  TWaveSamples::TFormat Format = TWaveSamples::kInt16;
  int Channels = 0, Rate = 0, BytesPerSample = 0;
  QByteArray Samples;
  qint64 LengthMs = 0;
};

uint32_t Little(const QByteArray& bytes, qint64 at, int size) {
  uint32_t v = 0;
  for (int i = size - 1; i >= 0; --i) v = v << 8 | static_cast<uint8_t>(bytes[at + i]);
  return v;
}

// The format and samples of a RIFF WAVE file with PCM (8, 16 or 32 bits) or float samples.
std::optional<TWave> ReadWave(const std::string& name) {
  QFile file(AnsiToQString(name));
  if (!file.open(QIODevice::ReadOnly) || file.size() > kMaxWaveBytes) return std::nullopt;
  const QByteArray bytes = file.readAll();
  if (bytes.size() < 12 || !bytes.startsWith("RIFF") || bytes.mid(8, 4) != "WAVE")
    return std::nullopt;
  TWave wave;
  bool haveFormat = false;
  for (qint64 at = 12; at + 8 <= bytes.size();) {
    const QByteArray id = bytes.mid(at, 4);
    const qint64 size = Little(bytes, at + 4, 4);
    const qint64 body = at + 8;
    const qint64 available = std::min<qint64>(size, bytes.size() - body);
    if (id == "fmt " && available >= 16) {
      const uint32_t tag = Little(bytes, body, 2);
      const int channels = static_cast<int>(Little(bytes, body + 2, 2));
      const int rate = static_cast<int>(Little(bytes, body + 4, 4));
      const uint32_t bits = Little(bytes, body + 14, 2);
      if (tag == 1 && bits == 8)
        wave.Format = TWaveSamples::kUInt8;
      else if (tag == 1 && bits == 16)
        wave.Format = TWaveSamples::kInt16;
      else if (tag == 1 && bits == 32)
        wave.Format = TWaveSamples::kInt32;
      else if (tag == 3 && bits == 32)
        wave.Format = TWaveSamples::kFloat;
      else
        return std::nullopt;
      if (channels < 1 || channels > 8 || rate < 1000 || rate > 384000) return std::nullopt;
      wave.Channels = channels;
      wave.Rate = rate;
      wave.BytesPerSample = static_cast<int>(bits / 8);
      haveFormat = true;
    } else if (id == "data" && haveFormat) {
      wave.Samples = bytes.mid(body, available);
      const qint64 frames = wave.Samples.size() / (wave.Channels * wave.BytesPerSample);
      wave.LengthMs = frames * 1000 / wave.Rate;
      return wave;
    }
    at = body + size + (size & 1);
  }
  return std::nullopt;
}

// The sound output module, loaded on the first PLAY: beside the library (or program) holding
// the runtime, else where the build put it. Null when it cannot be loaded.
struct TSoundModule {
  TSoundPlayProc Play = nullptr;
  TSoundPlayingProc Playing = nullptr;
  TSoundStopProc Stop = nullptr;
};

const TSoundModule* SoundModule() {
  static const TSoundModule module = [] {
    TSoundModule m;
    std::string beside;
    Dl_info info;
    if (dladdr(reinterpret_cast<void*>(&CmdPlay), &info) && info.dli_fname) {
      beside = info.dli_fname;
      beside = beside.substr(0, beside.rfind('/') + 1) + "libTavishSound.so";
    }
    for (const std::string& path : {beside, std::string(TAVISH_SOUND_MODULE)}) {
      void* handle = path.empty() ? nullptr : dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
      if (!handle) continue;
      m.Play = reinterpret_cast<TSoundPlayProc>(dlsym(handle, TAVISH_SOUND_PLAY));
      m.Playing = reinterpret_cast<TSoundPlayingProc>(dlsym(handle, TAVISH_SOUND_PLAYING));
      m.Stop = reinterpret_cast<TSoundStopProc>(dlsym(handle, TAVISH_SOUND_STOP));
      if (m.Play && m.Playing && m.Stop) break;
      m = TSoundModule();
    }
    return m;
  }();
  return module.Play ? &module : nullptr;
}

// The sound playing, owned by the application object so that it goes with it.
void* Sound = nullptr;

void StopSound() {
  if (!Sound) return;
  SoundModule()->Stop(Sound);
  Sound = nullptr;
}

}  // namespace

void CmdPlay() {
  const std::string file = RequiredParameter();
  const bool wait = UpperCase(NextParameter()) == "WAIT";
  if (Engine.ErrorCode != 0) return;
  QCoreApplication* app = EnsureEventLoop();
  if (!app) return;
  StopSound();
  const std::optional<TWave> wave = ReadWave(ExpandScriptFileName(file));
  const TSoundModule* module = wave ? SoundModule() : nullptr;
  if (!module) return;
  const TWaveSamples samples{wave->Format, wave->Channels, wave->Rate, wave->Samples.constData(),
                             static_cast<size_t>(wave->Samples.size())};
  Sound = module->Play(&samples, app);
  if (!Sound || !wait) return;
  // Waiting ends when every sample has been played, or at once when the output fails.
  QElapsedTimer clock;
  clock.start();
  while (Sound && !Engine.StopFlag && clock.elapsed() < wave->LengthMs + kEndMarginMs) {
    if (!module->Playing(Sound)) break;
    Delay(10);
  }
}
