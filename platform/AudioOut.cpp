/*
 * Mixes wave voices, stream voices and generators into stereo float sound, one millisecond at a
 * time. Sound is pulled: the SDL callback, or a caller of Render or AdvanceMs, asks for frames,
 * and a new chunk is mixed when the last is used up. The audio clock moves only with mixed chunks,
 * so tickers follow rendered sound, not wall time. Tickers and voices have separate locks, and the
 * ticker lock is released before mixing takes the voice lock.
 */
#include "platform/AudioOut.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/SdlLibrary.h"

// A trailing partial frame is not counted, and a buffer without channels or with fewer than 8 bits
// has no frames.
size_t TPcmBuffer::Frames() const {
  size_t frameBytes = static_cast<size_t>(Channels) * static_cast<size_t>(Bits / 8);
  return frameBytes == 0 ? 0 : Bytes.size() / frameBytes;
}

// ---------------------------------------------------------------------------------------------
// AudioQueue

TAudioQueue::TAudioQueue(int rate, int channels)
    : SampleRate(std::max(1, rate)), ChannelCount(std::clamp(channels, 1, 2)) {}

// Copies at most what is queued and returns that count; the rest of `out` is left untouched. Head
// marks the first unread sample, so a read usually moves no data.
size_t TAudioQueue::Read(float* out, size_t frames) {
  std::lock_guard lock(Mu);
  size_t avail = (Data.size() - Head) / static_cast<size_t>(ChannelCount);
  size_t n = std::min(frames, avail);
  size_t samples = n * static_cast<size_t>(ChannelCount);
  std::memcpy(out, Data.data() + Head, samples * sizeof(float));
  Head += samples;
  if (Head == Data.size()) {
    Data.clear();
    Head = 0;
  } else if (Head > 65536 && Head * 2 > Data.size()) {
    // The consumed front is cut away only once it is large and more than half of the storage. With
    // Head at 70000 of 100000 samples, 30000 move down, so the moving stays cheap compared with
    // the reading.
    Data.erase(Data.begin(), Data.begin() + static_cast<std::ptrdiff_t>(Head));
    Head = 0;
  }
  return n;
}

void TAudioQueue::Push(const int16_t* interleaved, size_t frames) {
  std::lock_guard lock(Mu);
  size_t samples = frames * static_cast<size_t>(ChannelCount);
  Data.reserve(Data.size() + samples);
  // Scales to -1..1: -32768 becomes -1.0 and 16384 becomes 0.5.
  for (size_t i = 0; i < samples; ++i) Data.push_back(interleaved[i] * (1.0f / 32768.0f));
}

void TAudioQueue::Push(const float* interleaved, size_t frames) {
  std::lock_guard lock(Mu);
  Data.insert(Data.end(), interleaved, interleaved + frames * static_cast<size_t>(ChannelCount));
}

size_t TAudioQueue::QueuedFrames() const {
  std::lock_guard lock(Mu);
  return (Data.size() - Head) / static_cast<size_t>(ChannelCount);
}

void TAudioQueue::Clear() {
  std::lock_guard lock(Mu);
  Data.clear();
  Head = 0;
}

// ---------------------------------------------------------------------------------------------
// Voices

namespace {

constexpr uint64_t kOne = uint64_t{1} << 32;  // positions and steps are 32.32 fixed point
constexpr size_t kStreamFrames = 1024;        // source frames a stream voice holds ahead
// Turns the low 32 bits of a position into the fraction between two frames.
constexpr float kFraction = 1.0f / 4294967296.0f;

// Hundredths of a decibel to an amplitude factor: 0 gives 1.0 and -2000 gives 0.1. At kSilence or
// below the factor is exactly 0.
float GainOf(int hundredthsDb) {
  if (hundredthsDb <= TAudioOut::kSilence) return 0.0f;
  return std::pow(10.0f, static_cast<float>(hundredthsDb) / 2000.0f);
}

template <int Bits, int Ch>
inline float SampleAt(const uint8_t* d, uint64_t frame, int c) {
  if constexpr (Bits == 8) {
    // 8-bit samples are unsigned around 128, so 0 gives -1.0 and 128 gives silence.
    return (static_cast<int>(d[frame * Ch + static_cast<uint64_t>(c)]) - 128) * (1.0f / 128.0f);
  } else {
    int16_t s;
    // Copied out because a byte buffer promises no alignment for 16-bit reads.
    std::memcpy(&s, d + (frame * Ch + static_cast<uint64_t>(c)) * 2, 2);
    return s * (1.0f / 32768.0f);
  }
}

}  // namespace

// One voice of either kind. The output's voice lock guards its fields once it is in the list.
struct TAudioOut::Voice {
  bool Stream = false;
  bool Playing = false;
  bool Loop = false;
  uint64_t Pos = 0;  // wave: frame in the buffer; stream: frame in `held`
  // Source frames to advance per output frame; kOne means the source runs at the output's rate.
  uint64_t Step = kOne;
  int Volume = 0;
  int Pan = 0;
  float GainL = 1.0f;
  float GainR = 1.0f;

  // Wave voices.
  std::shared_ptr<const TPcmBuffer> Pcm;
  uint64_t Frames = 0;

  // Stream voices: source frames held as stereo, and what was dropped from the front.
  std::shared_ptr<TAudioStreamSource> Source;
  int SourceRate = kRate;
  int SourceChannels = 2;
  double Rate = 1.0;
  std::vector<float> Held;
  // Have counts the valid frames in Held. Consumed plus the whole part of Pos is the position in
  // the stream.
  size_t Have = 0;
  uint64_t Consumed = 0;
  std::vector<float> ReadBuf;

  // Panning only lowers the far side, never raises the near one. Volume -600 with pan 1000 gives
  // -1600 on the left and -600 on the right.
  void UpdateGains() {
    int vol = std::clamp(Volume, kSilence, 0);
    int p = std::clamp(Pan, -10000, 10000);
    GainL = GainOf(vol - std::max(0, p));
    GainR = GainOf(vol - std::max(0, -p));
  }

  void UpdateStreamStep() {
    double s = static_cast<double>(SourceRate) * Rate / kRate * static_cast<double>(kOne);
    // The lower bound keeps the position moving; the upper one limits a step to half of the held
    // frames, 512 per output frame.
    Step = static_cast<uint64_t>(std::clamp(s, 1.0, static_cast<double>(kStreamFrames / 2) * kOne));
  }

  template <int Bits, int Ch>
  void MixWave(float* out, size_t n) {
    const uint8_t* d = Pcm->Bytes.data();
    const uint64_t end = Frames << 32;
    uint64_t p = Pos;
    for (size_t k = 0; k < n; ++k) {
      if (p >= end) {
        // A finished sound rewinds itself, so a later Play starts from the beginning without
        // SetPosition.
        if (!Loop) {
          Playing = false;
          p = 0;
          break;
        }
        // Wrapping keeps the overshoot, so a loop stays in time: in 100 frames, position 101.5
        // becomes 1.5.
        p %= end;
      }
      uint64_t i = p >> 32;
      float t = static_cast<float>(static_cast<uint32_t>(p)) * kFraction;
      // The last frame blends into frame 0 when looping and into itself otherwise, so nothing is
      // read past the end.
      uint64_t j = i + 1 < Frames ? i + 1 : (Loop ? 0 : i);
      // Linear interpolation: a quarter of the way from 0.2 to 0.6 gives 0.3.
      float l0 = SampleAt<Bits, Ch>(d, i, 0);
      float l = l0 + (SampleAt<Bits, Ch>(d, j, 0) - l0) * t;
      float r = l;
      if constexpr (Ch == 2) {
        float r0 = SampleAt<Bits, Ch>(d, i, 1);
        r = r0 + (SampleAt<Bits, Ch>(d, j, 1) - r0) * t;
      }
      out[2 * k] += l * GainL;
      out[2 * k + 1] += r * GainR;
      p += Step;
    }
    Pos = p;
  }

  void MixWave(float* out, size_t n) {
    // An empty buffer ends here, as the loop wrap would otherwise divide by zero. Below, the
    // sample format is chosen once per chunk, which keeps that test out of the inner loop.
    if (Frames == 0) {
      Playing = false;
      return;
    }
    if (Pcm->Bits == 8) {
      if (Pcm->Channels == 2)
        MixWave<8, 2>(out, n);
      else
        MixWave<8, 1>(out, n);
    } else {
      if (Pcm->Channels == 2)
        MixWave<16, 2>(out, n);
      else
        MixWave<16, 1>(out, n);
    }
  }

  // Drops what lies before the play position and reads on until two frames are held there.
  void Refill() {
    // The limit on passes keeps a source that yields a few frames at a time from holding up the
    // mixer.
    for (int guard = 0; guard < 64; ++guard) {
      uint64_t i = Pos >> 32;
      // A large step can carry the position beyond the held frames. With 3 held and a position of
      // 5.5, 3 are dropped and 2.5 remains, to be taken from the frames read next.
      size_t drop = static_cast<size_t>(std::min<uint64_t>(i, Have));
      if (drop > 0) {
        std::memmove(Held.data(), Held.data() + drop * 2, (Have - drop) * 2 * sizeof(float));
        Have -= drop;
        Pos -= static_cast<uint64_t>(drop) << 32;
        Consumed += drop;
      }
      if ((Pos >> 32) + 1 < Have) return;
      // At most one frame is left at this point, so there is room for at least 1023 more. The
      // count returned is capped too, which keeps the copies inside the buffers.
      size_t want = kStreamFrames - Have;
      size_t got = std::min(want, Source->Read(ReadBuf.data(), want));
      if (got == 0) return;
      float* dst = Held.data() + Have * 2;
      if (SourceChannels == 1) {
        for (size_t f = 0; f < got; ++f) dst[2 * f] = dst[2 * f + 1] = ReadBuf[f];
      } else {
        std::memcpy(dst, ReadBuf.data(), got * 2 * sizeof(float));
      }
      Have += got;
    }
  }

  void MixStream(float* out, size_t n) {
    for (size_t k = 0; k < n; ++k) {
      // Interpolation needs the current frame and the one after it, so more is read as soon as the
      // second is lacking.
      if ((Pos >> 32) + 1 >= Have) Refill();
      uint64_t i = Pos >> 32;
      float l, r;
      if (i + 1 < Have) {
        float t = static_cast<float>(static_cast<uint32_t>(Pos)) * kFraction;
        const float* a = Held.data() + i * 2;
        l = a[0] + (a[2] - a[0]) * t;
        r = a[1] + (a[3] - a[1]) * t;
      } else if (!Source->Ended()) {
        // The voice stays playing and its position stands still, so it resumes where it broke off.
        return;  // underrun: silence until the source gives more
      } else if (i < Have) {
        l = Held[i * 2];  // the last frame of a stream that has ended
        r = Held[i * 2 + 1];
      } else {
        Playing = false;
        return;
      }
      out[2 * k] += l * GainL;
      out[2 * k + 1] += r * GainR;
      Pos += Step;
    }
  }
};

// ---------------------------------------------------------------------------------------------
// AudioOut

TAudioOut::TAudioOut(Sink sink)
    : OutputSink(sink),
      Chunk(kFramesPerMs * 2, 0.0f),
      ChunkUsed(kFramesPerMs),
      Scratch(kFramesPerMs * 2, 0.0f) {
  // Without a device nothing pulls sound by itself; the clock then moves when Render or AdvanceMs
  // is called.
  if (OutputSink != Sink::Device) return;
  std::string missing;
  if (!OpenSdlLibrary(missing)) throw EAudioOutError("SDL audio: " + missing);
  if (Sdl().InitSubSystem(SDL_INIT_AUDIO) != 0) {
    throw EAudioOutError(std::string("SDL audio: ") + Sdl().GetError());
  }
  SDL_AudioSpec want{};
  want.freq = kRate;
  want.format = AUDIO_F32SYS;
  want.channels = 2;
  want.samples = 1024;
  want.callback = [](void* self, Uint8* stream, int len) { DeviceCallback(self, stream, len); };
  want.userdata = this;
  SDL_AudioSpec have{};
  // No format changes are allowed, so SDL converts for the hardware and the callback can count on
  // stereo floats at kRate.
  Device = Sdl().OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (Device == 0) {
    // The text is copied before the subsystem is shut down. That shutdown is done by hand because
    // a constructor that throws gets no destructor call.
    std::string error = Sdl().GetError();
    Sdl().QuitSubSystem(SDL_INIT_AUDIO);
    throw EAudioOutError("SDL audio device: " + error);
  }
  // SDL opens devices paused; from here on the callback may run on its own thread.
  Sdl().PauseAudioDevice(Device, 0);
}

TAudioOut::~TAudioOut() {
  if (Device != 0) {
    Sdl().CloseAudioDevice(Device);
    Sdl().QuitSubSystem(SDL_INIT_AUDIO);
  }
}

namespace {
std::mutex gSharedMu;
TAudioOut* gShared = nullptr;
bool gNullSink = false;
}  // namespace

// The device is tried once. If it fails, the silent output takes its place for good, so callers
// get an object either way.
TAudioOut& TAudioOut::Shared() {
  std::lock_guard lock(gSharedMu);
  if (gShared == nullptr) {
    if (!gNullSink) {
      try {
        gShared = new TAudioOut(Sink::Device);
      } catch (const EAudioOutError&) {
        gShared = nullptr;
      }
    }
    if (gShared == nullptr) gShared = new TAudioOut(Sink::Null);
  }
  return *gShared;
}

// Has an effect only before the first call of Shared.
void TAudioOut::UseNullSink() {
  std::lock_guard lock(gSharedMu);
  gNullSink = true;
}

void TAudioOut::DeviceCallback(void* self, uint8_t* stream, int len) {
  auto* out = static_cast<TAudioOut*>(self);
  // `len` is in bytes and a stereo float frame takes 8, so 8192 bytes are 1024 frames.
  out->Render(reinterpret_cast<float*>(stream), static_cast<size_t>(len) / (2 * sizeof(float)));
}

// Ids are the index plus one, which leaves 0 free for "no voice". A destroyed voice gives null.
// The caller holds the voice lock.
TAudioOut::Voice* TAudioOut::Find(VoiceId id) {
  if (id <= 0 || static_cast<size_t>(id) > Voices.size()) return nullptr;
  return Voices[static_cast<size_t>(id - 1)].get();
}

const TAudioOut::Voice* TAudioOut::Find(VoiceId id) const {
  if (id <= 0 || static_cast<size_t>(id) > Voices.size()) return nullptr;
  return Voices[static_cast<size_t>(id - 1)].get();
}

TAudioOut::VoiceId TAudioOut::AddVoice(std::unique_ptr<Voice> v) {
  std::lock_guard lock(Mu);
  // Emptied slots are reused, so the id of a destroyed voice may later name another one; owners
  // must forget an id when they destroy it.
  for (size_t i = 0; i < Voices.size(); ++i) {
    if (!Voices[i]) {
      Voices[i] = std::move(v);
      return static_cast<VoiceId>(i + 1);
    }
  }
  Voices.push_back(std::move(v));
  return static_cast<VoiceId>(Voices.size());
}

TAudioOut::VoiceId TAudioOut::CreateVoice(std::shared_ptr<const TPcmBuffer> pcm) {
  if (!pcm || (pcm->Bits != 8 && pcm->Bits != 16) || pcm->Channels < 1 || pcm->Channels > 2 ||
      pcm->Rate <= 0) {
    return 0;
  }
  auto v = std::make_unique<Voice>();
  v->Frames = pcm->Frames();
  // The step is the ratio of the two rates: a sound at half of kRate advances half a frame per
  // output frame.
  v->Step = (static_cast<uint64_t>(pcm->Rate) << 32) / kRate;
  v->Pcm = std::move(pcm);
  return AddVoice(std::move(v));
}

TAudioOut::VoiceId TAudioOut::CreateStreamVoice(std::shared_ptr<TAudioStreamSource> source) {
  if (!source || source->Rate() <= 0 || source->Channels() < 1 || source->Channels() > 2) return 0;
  auto v = std::make_unique<Voice>();
  v->Stream = true;
  v->SourceRate = source->Rate();
  v->SourceChannels = source->Channels();
  // Both buffers get their full size here, so mixing a stream never has to enlarge them.
  v->Held.assign(kStreamFrames * 2, 0.0f);
  v->ReadBuf.assign(kStreamFrames * 2, 0.0f);
  v->Source = std::move(source);
  v->UpdateStreamStep();
  return AddVoice(std::move(v));
}

void TAudioOut::DestroyVoice(VoiceId id) {
  // Declared before the lock, so it is destroyed after the lock is released.
  std::unique_ptr<Voice> gone;  // released outside the lock
  std::lock_guard lock(Mu);
  if (Find(id) != nullptr) gone = std::move(Voices[static_cast<size_t>(id - 1)]);
}

// Goes on from the current position. Looping applies to wave voices; a stream plays until its
// source has ended.
void TAudioOut::Play(VoiceId id, bool loop) {
  std::lock_guard lock(Mu);
  if (Voice* v = Find(id)) {
    v->Playing = true;
    v->Loop = loop;
  }
}

void TAudioOut::Stop(VoiceId id) {
  std::lock_guard lock(Mu);
  if (Voice* v = Find(id)) v->Playing = false;
}

bool TAudioOut::IsPlaying(VoiceId id) const {
  std::lock_guard lock(Mu);
  const Voice* v = Find(id);
  return v != nullptr && v->Playing;
}

void TAudioOut::SetPosition(VoiceId id, uint64_t frame) {
  std::lock_guard lock(Mu);
  Voice* v = Find(id);
  // A position past the end is held to the end, where the next mix stops the voice or wraps it.
  // Streams cannot be repositioned.
  if (v != nullptr && !v->Stream) v->Pos = std::min(frame, v->Frames) << 32;
}

uint64_t TAudioOut::Position(VoiceId id) const {
  std::lock_guard lock(Mu);
  const Voice* v = Find(id);
  if (v == nullptr) return 0;
  return v->Stream ? v->Consumed + (v->Pos >> 32) : v->Pos >> 32;
}

void TAudioOut::SetVolume(VoiceId id, int hundredthsDb) {
  std::lock_guard lock(Mu);
  if (Voice* v = Find(id)) {
    v->Volume = hundredthsDb;
    v->UpdateGains();
  }
}

void TAudioOut::SetPan(VoiceId id, int hundredthsDb) {
  std::lock_guard lock(Mu);
  if (Voice* v = Find(id)) {
    v->Pan = hundredthsDb;
    v->UpdateGains();
  }
}

void TAudioOut::SetFrequency(VoiceId id, int hz) {
  std::lock_guard lock(Mu);
  Voice* v = Find(id);
  // Wave voices only; streams change speed through SetRate, which ignores factors that are not
  // finite and positive.
  if (v != nullptr && !v->Stream) v->Step = (static_cast<uint64_t>(std::max(1, hz)) << 32) / kRate;
}

void TAudioOut::SetRate(VoiceId id, double factor) {
  std::lock_guard lock(Mu);
  Voice* v = Find(id);
  if (v != nullptr && v->Stream && std::isfinite(factor) && factor > 0) {
    v->Rate = factor;
    v->UpdateStreamStep();
  }
}

int TAudioOut::AddTicker(int periodMs, std::function<void(uint64_t)> fn) {
  std::lock_guard lock(TickMu);
  int id = NextTickerId++;
  // The first call is due at once, with the next chunk mixed.
  Tickers.push_back(Ticker{id, std::max(1, periodMs), NowMs(), std::move(fn)});
  return id;
}

void TAudioOut::RemoveTicker(int id) {
  // The mixer holds this lock while ticker functions run, so a caller on another thread returns
  // after a running call has ended. It must not hold a lock that the function waits for.
  std::lock_guard lock(TickMu);
  std::erase_if(Tickers, [id](const Ticker& t) { return t.Id == id; });
}

void TAudioOut::AddGenerator(TAudioGenerator* generator) {
  std::lock_guard lock(Mu);
  // The pointer is not owned: a generator must be removed before it is destroyed.
  Generators.push_back(generator);
}

void TAudioOut::RemoveGenerator(TAudioGenerator* generator) {
  std::lock_guard lock(Mu);
  std::erase(Generators, generator);
}

void TAudioOut::MixChunk() {
  uint64_t now = NowMs();
  {
    // Tickers run before the mixing, so a volume they set is heard in this same chunk. They must
    // not add or remove tickers, as that would change the list being walked.
    std::lock_guard lock(TickMu);
    for (Ticker& t : Tickers) {
      if (now >= t.Next) {
        t.Next = now + static_cast<uint64_t>(t.Period);
        t.Fn(now);
      }
    }
  }
  std::fill(Chunk.begin(), Chunk.end(), 0.0f);
  {
    std::lock_guard lock(Mu);
    for (auto& v : Voices) {
      if (!v || !v->Playing) continue;
      if (v->Stream) {
        v->MixStream(Chunk.data(), kFramesPerMs);
      } else {
        v->MixWave(Chunk.data(), kFramesPerMs);
      }
    }
    for (TAudioGenerator* g : Generators) g->Generate(Chunk.data(), kFramesPerMs);
  }
  // Limited after everything is summed: two voices at 0.8 come out as 1.0.
  for (float& s : Chunk) s = std::clamp(s, -1.0f, 1.0f);
  ChunkUsed = 0;
  ClockMs.store(now + 1, std::memory_order_release);
}

// What is left of a chunk serves the next call, so requests need not be whole milliseconds.
// ChunkUsed has no lock here, so one thread at a time may render.
void TAudioOut::Render(float* out, size_t frames) {
  while (frames > 0) {
    if (ChunkUsed == kFramesPerMs) MixChunk();
    size_t n = std::min(frames, kFramesPerMs - ChunkUsed);
    std::memcpy(out, Chunk.data() + ChunkUsed * 2, n * 2 * sizeof(float));
    out += n * 2;
    frames -= n;
    ChunkUsed += n;
  }
}

std::vector<float> TAudioOut::Render(size_t frames) {
  std::vector<float> out(frames * 2);
  Render(out.data(), frames);
  return out;
}

void TAudioOut::AdvanceMs(uint64_t ms) {
  // Each pass moves the clock by exactly one millisecond, and the sound is discarded.
  for (uint64_t i = 0; i < ms; ++i) Render(Scratch.data(), kFramesPerMs);
}
