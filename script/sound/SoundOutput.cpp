// libTavishSound.so: plays the samples of a wave file on the default sound output.
#include <QAudioFormat>
#include <QAudioSink>
#include <QBuffer>
#include <QMediaDevices>

#include "script/SoundModule.h"

namespace {

QAudioFormat::SampleFormat SampleFormatOf(TWaveSamples::TFormat format) {
  switch (format) {
    case TWaveSamples::kUInt8:
      return QAudioFormat::UInt8;
    case TWaveSamples::kInt16:
      return QAudioFormat::Int16;
    case TWaveSamples::kInt32:
      return QAudioFormat::Int32;
    case TWaveSamples::kFloat:
      return QAudioFormat::Float;
  }
  return QAudioFormat::Unknown;
}

}  // namespace

// A sound that plays (owned by Owner), or null when the output cannot take it.
extern "C" __attribute__((visibility("default"))) void* TavishSoundPlay(const TWaveSamples* wave,
                                                                        QObject* owner) {
  QAudioFormat format;
  format.setSampleFormat(SampleFormatOf(wave->Format));
  format.setChannelCount(wave->Channels);
  format.setSampleRate(wave->Rate);
  const QAudioDevice output = QMediaDevices::defaultAudioOutput();
  if (output.isNull() || !output.isFormatSupported(format)) return nullptr;
  auto* sink = new QAudioSink(output, format, owner);
  auto* buffer = new QBuffer(sink);
  buffer->setData(wave->Bytes, static_cast<qsizetype>(wave->Size));
  buffer->open(QIODevice::ReadOnly);
  sink->start(buffer);
  return sink;
}

// 1 while the sound still plays.
extern "C" __attribute__((visibility("default"))) int TavishSoundPlaying(void* sound) {
  const QAudio::State state = static_cast<QAudioSink*>(sound)->state();
  return state != QAudio::IdleState && state != QAudio::StoppedState;
}

extern "C" __attribute__((visibility("default"))) void TavishSoundStop(void* sound) {
  auto* sink = static_cast<QAudioSink*>(sound);
  sink->stop();
  delete sink;  // its buffer with it
}
