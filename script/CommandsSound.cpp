// PLAY: a PCM wave file on the default sound output, one sound at a time as the platform's player
// does (a new sound stops the one playing).
#include <QAudioFormat>
#include <QAudioSink>
#include <QBuffer>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QMediaDevices>

#include <algorithm>
#include <cstdint>
#include <optional>

#include "script/Commands.h"
#include "script/Parameters.h"
#include "script/ScriptApp.h"
#include "script/ScriptEngine.h"
#include "script/ScriptUtils.h"

namespace {

// A wave file larger than this is not played.
constexpr qint64 kMaxWaveBytes = qint64(256) << 20;
// A sound ends at the latest this long after its length: an output that takes samples without
// playing them would otherwise keep a WAIT forever.
constexpr qint64 kEndMarginMs = 2000;

struct TWave {
  QAudioFormat Format;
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
      QAudioFormat::SampleFormat sample = QAudioFormat::Unknown;
      if (tag == 1 && bits == 8) sample = QAudioFormat::UInt8;
      if (tag == 1 && bits == 16) sample = QAudioFormat::Int16;
      if (tag == 1 && bits == 32) sample = QAudioFormat::Int32;
      if (tag == 3 && bits == 32) sample = QAudioFormat::Float;
      if (sample == QAudioFormat::Unknown || channels < 1 || channels > 8 || rate < 1000 ||
          rate > 384000)
        return std::nullopt;
      wave.Format.setSampleFormat(sample);
      wave.Format.setChannelCount(channels);
      wave.Format.setSampleRate(rate);
      haveFormat = true;
    } else if (id == "data" && haveFormat) {
      wave.Samples = bytes.mid(body, available);
      wave.LengthMs = wave.Format.durationForBytes(static_cast<qint32>(wave.Samples.size())) / 1000;
      return wave;
    }
    at = body + size + (size & 1);
  }
  return std::nullopt;
}

// The sound playing, owned by the application object so that it goes with it.
QAudioSink* Sink = nullptr;

void StopSound() {
  if (!Sink) return;
  Sink->stop();
  delete Sink;  // its buffer with it
  Sink = nullptr;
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
  const QAudioDevice output = QMediaDevices::defaultAudioOutput();
  if (!wave || output.isNull() || !output.isFormatSupported(wave->Format)) return;
  Sink = new QAudioSink(output, wave->Format, app);
  auto* buffer = new QBuffer(Sink);
  buffer->setData(wave->Samples);
  buffer->open(QIODevice::ReadOnly);
  Sink->start(buffer);
  if (!wait) return;
  // Waiting ends when every sample has been played, or at once when the output fails.
  QElapsedTimer clock;
  clock.start();
  while (Sink && !Engine.StopFlag && clock.elapsed() < wave->LengthMs + kEndMarginMs) {
    const QAudio::State state = Sink->state();
    if (state == QAudio::IdleState || state == QAudio::StoppedState) break;
    Delay(10);
  }
}
