// PLAY: a wave file through Qt Multimedia, one sound at a time as the platform's player does (a
// new sound stops the one playing).
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QSoundEffect>
#include <QUrl>

#include <algorithm>
#include <cstdint>

#include "script/Commands.h"
#include "script/Parameters.h"
#include "script/ScriptApp.h"
#include "script/ScriptEngine.h"
#include "script/ScriptUtils.h"

namespace {

// The sound playing, owned by the application object so that it goes with it.
QSoundEffect* Sound = nullptr;

// A sound that has not begun this long after the request will not begin: no output device. A
// sound that plays ends at the latest this long after its length: an output that takes samples
// without playing them never reports the end.
constexpr qint64 kStartLimitMs = 2000;
constexpr qint64 kEndMarginMs = 1000;

uint32_t Little(const std::string& Bytes, size_t At, int Size) {
  uint32_t v = 0;
  for (int i = Size - 1; i >= 0; --i)
    v = v << 8 | static_cast<uint8_t>(Bytes[At + static_cast<size_t>(i)]);
  return v;
}

// The playing time of a RIFF WAVE file in ms, from its format's byte rate and its data size;
// -1 when the file is not one.
qint64 WaveLength(const std::string& File) {
  QFile file(AnsiToQString(File));
  if (!file.open(QIODevice::ReadOnly)) return -1;
  const QByteArray head = file.read(4096);
  const std::string bytes(head.constData(), static_cast<size_t>(head.size()));
  if (bytes.size() < 12 || bytes.compare(0, 4, "RIFF") != 0 || bytes.compare(8, 4, "WAVE") != 0)
    return -1;
  uint32_t byteRate = 0;
  for (size_t at = 12; at + 8 <= bytes.size();) {
    const uint32_t size = Little(bytes, at + 4, 4);
    if (bytes.compare(at, 4, "fmt ") == 0 && at + 20 <= bytes.size())
      byteRate = Little(bytes, at + 16, 4);
    if (bytes.compare(at, 4, "data") == 0) {
      if (byteRate == 0) return -1;
      const uint64_t data = std::min<uint64_t>(size, static_cast<uint64_t>(file.size()));
      return static_cast<qint64>(data * 1000 / byteRate);
    }
    at += 8 + size + (size & 1);
  }
  return -1;
}

}  // namespace

void CmdPlay() {
  const std::string file = RequiredParameter();
  const bool wait = UpperCase(NextParameter()) == "WAIT";
  if (Engine.ErrorCode != 0) return;
  QCoreApplication* app = EnsureEventLoop();
  if (!app) return;
  if (!Sound) Sound = new QSoundEffect(app);
  Sound->stop();
  const std::string path = ExpandScriptFileName(file);
  Sound->setSource(QUrl::fromLocalFile(AnsiToQString(path)));
  // Waiting ends when the sound has played, or when it cannot be loaded or played.
  const qint64 length = wait ? WaveLength(path) : -1;
  if (length < 0) {
    Sound->play();
    return;
  }
  bool started = false, ended = false;
  const auto playing = QObject::connect(Sound, &QSoundEffect::playingChanged, [&] {
    if (Sound->isPlaying())
      started = true;
    else if (started)
      ended = true;
  });
  Sound->play();
  QElapsedTimer clock;
  clock.start();
  while (!ended && !Engine.StopFlag && Sound->status() != QSoundEffect::Error &&
         clock.elapsed() < (started ? length + kEndMarginMs + kStartLimitMs : kStartLimitMs))
    Delay(10);
  QObject::disconnect(playing);
}
