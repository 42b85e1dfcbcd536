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

// The compressed data could not be converted: the converter's symbolic error name, and what is
// wrong with the data.
class EAcmError : public Exception {
 public:
  EAcmError(const std::string& name, const std::string& reason)
      : Exception("Erreur d'ACM\r(" + name + ")") {
    Reason = reason;
  }
};

// The text is the runtime's own; the reason says what is wrong with the file.
class EInvalidWaveFile : public Exception {
 public:
  explicit EInvalidWaveFile(const std::string& reason) : Exception("Fichier Wave non valide") {
    Reason = reason;
  }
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
// cut short or has a format it cannot play, EAcmError when MS ADPCM data cannot be decoded; each
// with its reason.
TWaveData ReadWaveData(const uint8_t* data, size_t size);

class TWavePlayer;

class TWaveBuffer {
 public:
  static constexpr int kVoices = 4;

  explicit TWaveBuffer(TWavePlayer& player);
  ~TWaveBuffer();
  TWaveBuffer(const TWaveBuffer&) = delete;
  TWaveBuffer& operator=(const TWaveBuffer&) = delete;

  void LoadFromFile(const std::string& fileName);
  void Free();
  void Play(int volume, int tempo, int balance, bool loop);
  void Stop();
  void FadeIn(int milliseconds);
  void FadeOut(int milliseconds);
  // Voice -1 means all four.
  void SetBalance(int voice, int value);
  void SetVolume(int voice, int value);
  void SetTempo(int voice, int value);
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

  TWavePlayer& Player;
  std::array<Voice, kVoices> Voices;
  std::string SourceFile;
  int NextVoiceId = 0;
  TWaveFormat Format;  // of the PCM loaded; all zero when nothing is
};

class TWavePlayer {
 public:
  // The player on `audio`; its fade timer runs on the audio clock.
  explicit TWavePlayer(TAudioOut& audio);
  ~TWavePlayer();
  TWavePlayer(const TWavePlayer&) = delete;
  TWavePlayer& operator=(const TWavePlayer&) = delete;

  TWaveBuffer& Music() { return *MusicBuffer; }
  TWaveBuffer& GetSlot(int index);
  int SlotCount() const;
  // Grows the list with empty buffers or frees the surplus from the end; negative counts as 0.
  void SetSlotCount(int count);

  TAudioOut& Audio() { return AudioOut; }
  // Held by every buffer operation and by the fade timer.
  std::recursive_mutex& Lock() { return Mu; }

 private:
  TAudioOut& AudioOut;
  mutable std::recursive_mutex Mu;
  std::unique_ptr<TWaveBuffer> MusicBuffer;
  std::vector<std::unique_ptr<TWaveBuffer>> Slots;
  int Ticker = 0;
};
