#pragma once
// The program's one audio output. A mixer adds up every live voice (wave buffers with their
// volume, pan and playback frequency; streams such as MP3 music and movie sound) and the
// generators (the MIDI synthesizer) into 48 kHz stereo float.
//
// It runs in one of two sinks:
//   - Device: an SDL audio device whose callback pulls the mix;
//   - Null: nothing is played; the mix advances only when its owner calls Render (tests, the
//     headless runtime), so the audio clock is a fake clock that the caller steps.
//
// Time: the mixer works in chunks of one millisecond (48 frames). Before each chunk it runs the
// tickers that are due (the MIDI sequencer every millisecond, the fade timers every 50), then mixes
// the chunk. NowMs() is the number of milliseconds mixed so far: the clock every player uses.
//
// Threads: every method may be called from any thread. Voice parameters change under the mixer's
// lock. Tickers run on the mixing thread without that lock held, so a ticker may call any method
// of this class except AddTicker/RemoveTicker; it must not be removed while its owner holds a lock
// that the ticker takes.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

// PCM sample data that wave voices play from. Duplicate voices share one buffer.
struct TPcmBuffer {
  int Rate = 22050;            // frames a second
  int Channels = 1;            // 1 or 2
  int Bits = 16;               // 8 (unsigned) or 16 (signed, little-endian)
  std::vector<uint8_t> Bytes;  // interleaved frames

  size_t Frames() const;
};

// A source of PCM that a stream voice pulls from, on the mixing thread.
class TAudioStreamSource {
 public:
  virtual ~TAudioStreamSource() = default;
  virtual int Rate() const = 0;      // frames a second, > 0
  virtual int Channels() const = 0;  // 1 or 2
  // Writes up to `frames` interleaved frames to `out`; returns how many it wrote. Fewer than
  // asked is an underrun: the voice plays silence and asks again later.
  virtual size_t Read(float* out, size_t frames) = 0;
  // True once the source will never give more: the voice stops when it has played what it holds.
  virtual bool Ended() const { return false; }
};

// A stream fed from outside (movie sound): its owner pushes PCM, the mixer pulls it.
class TAudioQueue : public TAudioStreamSource {
 public:
  TAudioQueue(int rate, int channels);
  int Rate() const override { return SampleRate; }
  int Channels() const override { return ChannelCount; }
  size_t Read(float* out, size_t frames) override;

  void Push(const int16_t* interleaved, size_t frames);
  void Push(const float* interleaved, size_t frames);
  size_t QueuedFrames() const;
  void Clear();

 private:
  int SampleRate;
  int ChannelCount;
  mutable std::mutex Mu;
  std::vector<float> Data;  // interleaved samples
  size_t Head = 0;          // first unread sample
};

// Something that renders its own audio into the mix at full level (the MIDI synthesizer).
class TAudioGenerator {
 public:
  virtual ~TAudioGenerator() = default;
  // Adds `frames` interleaved stereo frames to `mix`.
  virtual void Generate(float* mix, size_t frames) = 0;
};

class TAudioOut {
 public:
  static constexpr int kRate = 48000;
  static constexpr size_t kFramesPerMs = kRate / 1000;
  // Volume and pan are in hundredths of a decibel; this one and below is silence.
  static constexpr int kSilence = -10000;

  enum class Sink { Device, Null };

  // Device: opens the default SDL audio device; throws AudioOutError when it cannot.
  explicit TAudioOut(Sink sink);
  ~TAudioOut();
  TAudioOut(const TAudioOut&) = delete;
  TAudioOut& operator=(const TAudioOut&) = delete;

  // The output that the program's players and movies share, opened on the first call: the sound
  // device, or the null sink when UseNullSink was called before or the device cannot be opened.
  // It lives until the process ends.
  static TAudioOut& Shared();
  static void UseNullSink();

  Sink GetSink() const { return OutputSink; }

  // Voices. Id 0 is no voice; methods given an unknown id do nothing (or return 0/false).
  // A new voice is stopped at position 0, volume 0 dB, centred, at the buffer's own rate.
  using VoiceId = int;
  VoiceId CreateVoice(std::shared_ptr<const TPcmBuffer> pcm);
  VoiceId CreateStreamVoice(std::shared_ptr<TAudioStreamSource> source);
  void DestroyVoice(VoiceId id);

  void Play(VoiceId id, bool loop);  // from the current position
  void Stop(VoiceId id);             // keeps the position
  bool IsPlaying(VoiceId id) const;
  void SetPosition(VoiceId id, uint64_t frame);  // wave voices
  // Wave voices: the frame being played. Streams: source frames consumed since creation.
  uint64_t Position(VoiceId id) const;
  void SetVolume(VoiceId id, int hundredthsDb);  // kSilence..0
  void SetPan(VoiceId id, int hundredthsDb);     // -10000 (left only) .. +10000 (right only)
  void SetFrequency(VoiceId id, int hz);         // wave voices: playback rate of the buffer
  void SetRate(VoiceId id, double factor);       // streams: speed, 1 = normal

  // Tickers: `fn(nowMs)` runs on the mixing thread every `periodMs` milliseconds of audio, first
  // at the next millisecond mixed. RemoveTicker waits for a running call to end.
  int AddTicker(int periodMs, std::function<void(uint64_t)> fn);
  void RemoveTicker(int id);

  void AddGenerator(TAudioGenerator* generator);
  void RemoveGenerator(TAudioGenerator* generator);

  // Milliseconds of audio mixed so far.
  uint64_t NowMs() const { return ClockMs.load(std::memory_order_acquire); }

  // Null sink: mixes `frames` more frames (interleaved stereo) into `out`, running the tickers
  // that fall due. The device calls the same from its callback.
  void Render(float* out, size_t frames);
  std::vector<float> Render(size_t frames);
  void AdvanceMs(uint64_t ms);

 private:
  struct Voice;
  struct Ticker {
    int Id;
    int Period;
    uint64_t Next;
    std::function<void(uint64_t)> Fn;
  };

  void MixChunk();
  Voice* Find(VoiceId id);
  const Voice* Find(VoiceId id) const;
  VoiceId AddVoice(std::unique_ptr<Voice> v);
  static void DeviceCallback(void* self, uint8_t* stream, int len);

  Sink OutputSink;
  uint32_t Device = 0;

  mutable std::mutex Mu;                       // voices and generators
  std::vector<std::unique_ptr<Voice>> Voices;  // index = id - 1; null where free
  std::vector<TAudioGenerator*> Generators;

  std::mutex TickMu;  // tickers
  std::vector<Ticker> Tickers;
  int NextTickerId = 1;

  std::atomic<uint64_t> ClockMs{0};
  // The chunk being handed out, and how much of it is left.
  std::vector<float> Chunk;
  size_t ChunkUsed;
  std::vector<float> Scratch;
};

// The sound device could not be opened.
class EAudioOutError : public std::runtime_error {
 public:
  explicit EAudioOutError(const std::string& message) : std::runtime_error(message) {}
};
