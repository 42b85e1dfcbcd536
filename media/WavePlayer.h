#pragma once
// The wave player: RIFF WAVE files (PCM, or MS ADPCM decoded at load) played on the audio output.
// It owns one music buffer and a list of sound slots. Each loaded sound is held in four voices
// that share its samples, so the same sound can sound four times at once; every play takes the
// next of the four. Volume, balance, tempo (as playback frequency) and fades apply per voice, and a
// 50 ms timer on the audio clock moves the fades on.
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "media/AudioCommon.h"
#include "media/SysUtils.h"

// The audio output failed: the code's symbolic name.
class EDirectSoundError : public Exception {
 public:
  EDirectSoundError(int code, const std::string& name)
      : Exception("Erreur de DirectSound\r(" + name + ")"), Code(code) {}
  int Code;
};

// The compressed data could not be converted: the converter's symbolic error name.
class EAcmError : public Exception {
 public:
  explicit EAcmError(const std::string& name) : Exception("Erreur d'ACM\r(" + name + ")") {}
};

class EInvalidWaveFile : public Exception {
 public:
  EInvalidWaveFile() : Exception("Fichier Wave non valide") {}
};

struct TWaveFormat {
  uint16_t FormatTag = 1;
  uint16_t Channels = 0;
  uint32_t SamplesPerSec = 0;
  uint32_t AvgBytesPerSec = 0;
  uint16_t BlockAlign = 0;
  uint16_t BitsPerSample = 0;
};

// A wave file's sound as PCM ready to play, and that PCM's format.
struct TWaveData {
  TWaveFormat Format;
  std::shared_ptr<TPcmBuffer> Pcm;
};

// Parses a RIFF WAVE file held in memory. Throws EInvalidWaveFile for a file that is not one, is
// cut short or has a format it cannot play, EAcmError when MS ADPCM data cannot be decoded.
TWaveData ReadWaveData(const uint8_t* data, size_t size);

class TWavePlayer;

class TWaveBuffer {
 public:
  static constexpr int kVoices = 4;

  explicit TWaveBuffer(TWavePlayer& player);
  ~TWaveBuffer();
  TWaveBuffer(const TWaveBuffer&) = delete;
  TWaveBuffer& operator=(const TWaveBuffer&) = delete;

  void LoadFromFile(const std::string& FileName);
  void Free();
  void Play(int Volume, int Tempo, int Balance, bool Loop);
  void Stop();
  void FadeIn(int Milliseconds);
  void FadeOut(int Milliseconds);
  // Voice -1 means all four.
  void SetBalance(int Voice, int Value);
  void SetVolume(int Voice, int Value);
  void SetTempo(int Voice, int Value);
  bool IsPlaying() const;
  double GetPosition() const;  // seconds
  void Update();

  std::string FileName() const;
  bool Loaded() const;
  int NextVoice() const;
  // The audio output's voice behind one of the four (0 when nothing is loaded).
  TVoiceId VoiceAt(int voice) const;

 private:
  struct Voice {
    TVoiceId Id = 0;
    int Balance = 50;
    int Volume = 100;
    int Tempo = 100;
    TFade Fade;
  };

  void FreeLocked();
  template <typename Fn>
  void ForVoices(int voice, Fn fn);
  void ApplyBalance(Voice& v);
  void ApplyTempo(Voice& v);

  TWavePlayer& player_;
  std::array<Voice, kVoices> voices_;
  std::string fileName_;
  int nextVoice_ = 0;
  TWaveFormat format_;  // of the PCM loaded; all zero when nothing is
};

class TWavePlayer {
 public:
  // The player on `audio`; its fade timer runs on the audio clock.
  explicit TWavePlayer(TAudioOut& audio);
  ~TWavePlayer();
  TWavePlayer(const TWavePlayer&) = delete;
  TWavePlayer& operator=(const TWavePlayer&) = delete;

  TWaveBuffer& Music() { return *music_; }
  TWaveBuffer& GetSlot(int Index);
  int SlotCount() const;
  // Grows the list with empty buffers or frees the surplus from the end; negative counts as 0.
  void SetSlotCount(int Count);

  TAudioOut& Audio() { return audio_; }
  // Held by every buffer operation and by the fade timer.
  std::recursive_mutex& Lock() { return mu_; }

 private:
  TAudioOut& audio_;
  mutable std::recursive_mutex mu_;
  std::unique_ptr<TWaveBuffer> music_;
  std::vector<std::unique_ptr<TWaveBuffer>> slots_;
  int ticker_ = 0;
};
