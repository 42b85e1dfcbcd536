#include "platform/AudioOut.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>

size_t TPcmBuffer::Frames() const {
  size_t frameBytes = static_cast<size_t>(Channels) * static_cast<size_t>(Bits / 8);
  return frameBytes == 0 ? 0 : Bytes.size() / frameBytes;
}

// ---------------------------------------------------------------------------------------------
// AudioQueue

TAudioQueue::TAudioQueue(int rate, int channels)
    : rate_(std::max(1, rate)), channels_(std::clamp(channels, 1, 2)) {}

size_t TAudioQueue::Read(float* out, size_t frames) {
  std::lock_guard lock(mu_);
  size_t avail = (data_.size() - head_) / static_cast<size_t>(channels_);
  size_t n = std::min(frames, avail);
  size_t samples = n * static_cast<size_t>(channels_);
  std::memcpy(out, data_.data() + head_, samples * sizeof(float));
  head_ += samples;
  if (head_ == data_.size()) {
    data_.clear();
    head_ = 0;
  } else if (head_ > 65536 && head_ * 2 > data_.size()) {
    data_.erase(data_.begin(), data_.begin() + static_cast<std::ptrdiff_t>(head_));
    head_ = 0;
  }
  return n;
}

void TAudioQueue::Push(const int16_t* interleaved, size_t frames) {
  std::lock_guard lock(mu_);
  size_t samples = frames * static_cast<size_t>(channels_);
  data_.reserve(data_.size() + samples);
  for (size_t i = 0; i < samples; ++i) data_.push_back(interleaved[i] * (1.0f / 32768.0f));
}

void TAudioQueue::Push(const float* interleaved, size_t frames) {
  std::lock_guard lock(mu_);
  data_.insert(data_.end(), interleaved, interleaved + frames * static_cast<size_t>(channels_));
}

size_t TAudioQueue::QueuedFrames() const {
  std::lock_guard lock(mu_);
  return (data_.size() - head_) / static_cast<size_t>(channels_);
}

void TAudioQueue::Clear() {
  std::lock_guard lock(mu_);
  data_.clear();
  head_ = 0;
}

// ---------------------------------------------------------------------------------------------
// Voices

namespace {

constexpr uint64_t kOne = uint64_t{1} << 32;  // positions and steps are 32.32 fixed point
constexpr size_t kStreamFrames = 1024;        // source frames a stream voice holds ahead
constexpr float kFraction = 1.0f / 4294967296.0f;

float GainOf(int hundredthsDb) {
  if (hundredthsDb <= TAudioOut::kSilence) return 0.0f;
  return std::pow(10.0f, static_cast<float>(hundredthsDb) / 2000.0f);
}

template <int Bits, int Ch>
inline float SampleAt(const uint8_t* d, uint64_t frame, int c) {
  if constexpr (Bits == 8) {
    return (static_cast<int>(d[frame * Ch + static_cast<uint64_t>(c)]) - 128) * (1.0f / 128.0f);
  } else {
    int16_t s;
    std::memcpy(&s, d + (frame * Ch + static_cast<uint64_t>(c)) * 2, 2);
    return s * (1.0f / 32768.0f);
  }
}

}  // namespace

struct TAudioOut::Voice {
  bool stream = false;
  bool playing = false;
  bool loop = false;
  uint64_t pos = 0;  // wave: frame in the buffer; stream: frame in `held`
  uint64_t step = kOne;
  int volume = 0;
  int pan = 0;
  float gainL = 1.0f;
  float gainR = 1.0f;

  // Wave voices.
  std::shared_ptr<const TPcmBuffer> pcm;
  uint64_t frames = 0;

  // Stream voices: source frames held as stereo, and what was dropped from the front.
  std::shared_ptr<TAudioStreamSource> source;
  int sourceRate = kRate;
  int sourceChannels = 2;
  double rate = 1.0;
  std::vector<float> held;
  size_t have = 0;
  uint64_t consumed = 0;
  std::vector<float> readBuf;

  void UpdateGains() {
    int vol = std::clamp(volume, kSilence, 0);
    int p = std::clamp(pan, -10000, 10000);
    gainL = GainOf(vol - std::max(0, p));
    gainR = GainOf(vol - std::max(0, -p));
  }

  void UpdateStreamStep() {
    double s = static_cast<double>(sourceRate) * rate / kRate * static_cast<double>(kOne);
    step = static_cast<uint64_t>(std::clamp(s, 1.0, static_cast<double>(kStreamFrames / 2) * kOne));
  }

  template <int Bits, int Ch>
  void MixWave(float* out, size_t n) {
    const uint8_t* d = pcm->Bytes.data();
    const uint64_t end = frames << 32;
    uint64_t p = pos;
    for (size_t k = 0; k < n; ++k) {
      if (p >= end) {
        if (!loop) {
          playing = false;
          p = 0;
          break;
        }
        p %= end;
      }
      uint64_t i = p >> 32;
      float t = static_cast<float>(static_cast<uint32_t>(p)) * kFraction;
      uint64_t j = i + 1 < frames ? i + 1 : (loop ? 0 : i);
      float l0 = SampleAt<Bits, Ch>(d, i, 0);
      float l = l0 + (SampleAt<Bits, Ch>(d, j, 0) - l0) * t;
      float r = l;
      if constexpr (Ch == 2) {
        float r0 = SampleAt<Bits, Ch>(d, i, 1);
        r = r0 + (SampleAt<Bits, Ch>(d, j, 1) - r0) * t;
      }
      out[2 * k] += l * gainL;
      out[2 * k + 1] += r * gainR;
      p += step;
    }
    pos = p;
  }

  void MixWave(float* out, size_t n) {
    if (frames == 0) {
      playing = false;
      return;
    }
    if (pcm->Bits == 8) {
      if (pcm->Channels == 2)
        MixWave<8, 2>(out, n);
      else
        MixWave<8, 1>(out, n);
    } else {
      if (pcm->Channels == 2)
        MixWave<16, 2>(out, n);
      else
        MixWave<16, 1>(out, n);
    }
  }

  // Drops what lies before the play position and reads on until two frames are held there.
  void Refill() {
    for (int guard = 0; guard < 64; ++guard) {
      uint64_t i = pos >> 32;
      size_t drop = static_cast<size_t>(std::min<uint64_t>(i, have));
      if (drop > 0) {
        std::memmove(held.data(), held.data() + drop * 2, (have - drop) * 2 * sizeof(float));
        have -= drop;
        pos -= static_cast<uint64_t>(drop) << 32;
        consumed += drop;
      }
      if ((pos >> 32) + 1 < have) return;
      size_t want = kStreamFrames - have;
      size_t got = std::min(want, source->Read(readBuf.data(), want));
      if (got == 0) return;
      float* dst = held.data() + have * 2;
      if (sourceChannels == 1) {
        for (size_t f = 0; f < got; ++f) dst[2 * f] = dst[2 * f + 1] = readBuf[f];
      } else {
        std::memcpy(dst, readBuf.data(), got * 2 * sizeof(float));
      }
      have += got;
    }
  }

  void MixStream(float* out, size_t n) {
    for (size_t k = 0; k < n; ++k) {
      if ((pos >> 32) + 1 >= have) Refill();
      uint64_t i = pos >> 32;
      float l, r;
      if (i + 1 < have) {
        float t = static_cast<float>(static_cast<uint32_t>(pos)) * kFraction;
        const float* a = held.data() + i * 2;
        l = a[0] + (a[2] - a[0]) * t;
        r = a[1] + (a[3] - a[1]) * t;
      } else if (!source->Ended()) {
        return;  // underrun: silence until the source gives more
      } else if (i < have) {
        l = held[i * 2];  // the last frame of a stream that has ended
        r = held[i * 2 + 1];
      } else {
        playing = false;
        return;
      }
      out[2 * k] += l * gainL;
      out[2 * k + 1] += r * gainR;
      pos += step;
    }
  }
};

// ---------------------------------------------------------------------------------------------
// AudioOut

TAudioOut::TAudioOut(Sink sink)
    : sink_(sink),
      chunk_(kFramesPerMs * 2, 0.0f),
      chunkUsed_(kFramesPerMs),
      scratch_(kFramesPerMs * 2, 0.0f) {
  if (sink_ != Sink::Device) return;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    throw EAudioOutError(std::string("SDL audio: ") + SDL_GetError());
  }
  SDL_AudioSpec want{};
  want.freq = kRate;
  want.format = AUDIO_F32SYS;
  want.channels = 2;
  want.samples = 1024;
  want.callback = [](void* self, Uint8* stream, int len) { DeviceCallback(self, stream, len); };
  want.userdata = this;
  SDL_AudioSpec have{};
  device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (device_ == 0) {
    std::string error = SDL_GetError();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    throw EAudioOutError("SDL audio device: " + error);
  }
  SDL_PauseAudioDevice(device_, 0);
}

TAudioOut::~TAudioOut() {
  if (device_ != 0) {
    SDL_CloseAudioDevice(device_);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }
}

namespace {
std::mutex gSharedMu;
TAudioOut* gShared = nullptr;
bool gNullSink = false;
}  // namespace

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

void TAudioOut::UseNullSink() {
  std::lock_guard lock(gSharedMu);
  gNullSink = true;
}

void TAudioOut::DeviceCallback(void* self, uint8_t* stream, int len) {
  auto* out = static_cast<TAudioOut*>(self);
  out->Render(reinterpret_cast<float*>(stream), static_cast<size_t>(len) / (2 * sizeof(float)));
}

TAudioOut::Voice* TAudioOut::Find(VoiceId id) {
  if (id <= 0 || static_cast<size_t>(id) > voices_.size()) return nullptr;
  return voices_[static_cast<size_t>(id - 1)].get();
}

const TAudioOut::Voice* TAudioOut::Find(VoiceId id) const {
  if (id <= 0 || static_cast<size_t>(id) > voices_.size()) return nullptr;
  return voices_[static_cast<size_t>(id - 1)].get();
}

TAudioOut::VoiceId TAudioOut::AddVoice(std::unique_ptr<Voice> v) {
  std::lock_guard lock(mu_);
  for (size_t i = 0; i < voices_.size(); ++i) {
    if (!voices_[i]) {
      voices_[i] = std::move(v);
      return static_cast<VoiceId>(i + 1);
    }
  }
  voices_.push_back(std::move(v));
  return static_cast<VoiceId>(voices_.size());
}

TAudioOut::VoiceId TAudioOut::CreateVoice(std::shared_ptr<const TPcmBuffer> pcm) {
  if (!pcm || (pcm->Bits != 8 && pcm->Bits != 16) || pcm->Channels < 1 || pcm->Channels > 2 ||
      pcm->Rate <= 0) {
    return 0;
  }
  auto v = std::make_unique<Voice>();
  v->frames = pcm->Frames();
  v->step = (static_cast<uint64_t>(pcm->Rate) << 32) / kRate;
  v->pcm = std::move(pcm);
  return AddVoice(std::move(v));
}

TAudioOut::VoiceId TAudioOut::CreateStreamVoice(std::shared_ptr<TAudioStreamSource> source) {
  if (!source || source->Rate() <= 0 || source->Channels() < 1 || source->Channels() > 2) return 0;
  auto v = std::make_unique<Voice>();
  v->stream = true;
  v->sourceRate = source->Rate();
  v->sourceChannels = source->Channels();
  v->held.assign(kStreamFrames * 2, 0.0f);
  v->readBuf.assign(kStreamFrames * 2, 0.0f);
  v->source = std::move(source);
  v->UpdateStreamStep();
  return AddVoice(std::move(v));
}

void TAudioOut::DestroyVoice(VoiceId id) {
  std::unique_ptr<Voice> gone;  // released outside the lock
  std::lock_guard lock(mu_);
  if (Find(id) != nullptr) gone = std::move(voices_[static_cast<size_t>(id - 1)]);
}

void TAudioOut::Play(VoiceId id, bool loop) {
  std::lock_guard lock(mu_);
  if (Voice* v = Find(id)) {
    v->playing = true;
    v->loop = loop;
  }
}

void TAudioOut::Stop(VoiceId id) {
  std::lock_guard lock(mu_);
  if (Voice* v = Find(id)) v->playing = false;
}

bool TAudioOut::IsPlaying(VoiceId id) const {
  std::lock_guard lock(mu_);
  const Voice* v = Find(id);
  return v != nullptr && v->playing;
}

void TAudioOut::SetPosition(VoiceId id, uint64_t frame) {
  std::lock_guard lock(mu_);
  Voice* v = Find(id);
  if (v != nullptr && !v->stream) v->pos = std::min(frame, v->frames) << 32;
}

uint64_t TAudioOut::Position(VoiceId id) const {
  std::lock_guard lock(mu_);
  const Voice* v = Find(id);
  if (v == nullptr) return 0;
  return v->stream ? v->consumed + (v->pos >> 32) : v->pos >> 32;
}

void TAudioOut::SetVolume(VoiceId id, int hundredthsDb) {
  std::lock_guard lock(mu_);
  if (Voice* v = Find(id)) {
    v->volume = hundredthsDb;
    v->UpdateGains();
  }
}

void TAudioOut::SetPan(VoiceId id, int hundredthsDb) {
  std::lock_guard lock(mu_);
  if (Voice* v = Find(id)) {
    v->pan = hundredthsDb;
    v->UpdateGains();
  }
}

void TAudioOut::SetFrequency(VoiceId id, int hz) {
  std::lock_guard lock(mu_);
  Voice* v = Find(id);
  if (v != nullptr && !v->stream) v->step = (static_cast<uint64_t>(std::max(1, hz)) << 32) / kRate;
}

void TAudioOut::SetRate(VoiceId id, double factor) {
  std::lock_guard lock(mu_);
  Voice* v = Find(id);
  if (v != nullptr && v->stream && std::isfinite(factor) && factor > 0) {
    v->rate = factor;
    v->UpdateStreamStep();
  }
}

int TAudioOut::AddTicker(int periodMs, std::function<void(uint64_t)> fn) {
  std::lock_guard lock(tickMu_);
  int id = nextTickerId_++;
  tickers_.push_back(Ticker{id, std::max(1, periodMs), NowMs(), std::move(fn)});
  return id;
}

void TAudioOut::RemoveTicker(int id) {
  std::lock_guard lock(tickMu_);
  std::erase_if(tickers_, [id](const Ticker& t) { return t.id == id; });
}

void TAudioOut::AddGenerator(TAudioGenerator* generator) {
  std::lock_guard lock(mu_);
  generators_.push_back(generator);
}

void TAudioOut::RemoveGenerator(TAudioGenerator* generator) {
  std::lock_guard lock(mu_);
  std::erase(generators_, generator);
}

void TAudioOut::MixChunk() {
  uint64_t now = NowMs();
  {
    std::lock_guard lock(tickMu_);
    for (Ticker& t : tickers_) {
      if (now >= t.next) {
        t.next = now + static_cast<uint64_t>(t.period);
        t.fn(now);
      }
    }
  }
  std::fill(chunk_.begin(), chunk_.end(), 0.0f);
  {
    std::lock_guard lock(mu_);
    for (auto& v : voices_) {
      if (!v || !v->playing) continue;
      if (v->stream) {
        v->MixStream(chunk_.data(), kFramesPerMs);
      } else {
        v->MixWave(chunk_.data(), kFramesPerMs);
      }
    }
    for (TAudioGenerator* g : generators_) g->Generate(chunk_.data(), kFramesPerMs);
  }
  for (float& s : chunk_) s = std::clamp(s, -1.0f, 1.0f);
  chunkUsed_ = 0;
  nowMs_.store(now + 1, std::memory_order_release);
}

void TAudioOut::Render(float* out, size_t frames) {
  while (frames > 0) {
    if (chunkUsed_ == kFramesPerMs) MixChunk();
    size_t n = std::min(frames, kFramesPerMs - chunkUsed_);
    std::memcpy(out, chunk_.data() + chunkUsed_ * 2, n * 2 * sizeof(float));
    out += n * 2;
    frames -= n;
    chunkUsed_ += n;
  }
}

std::vector<float> TAudioOut::Render(size_t frames) {
  std::vector<float> out(frames * 2);
  Render(out.data(), frames);
  return out;
}

void TAudioOut::AdvanceMs(uint64_t ms) {
  for (uint64_t i = 0; i < ms; ++i) Render(scratch_.data(), kFramesPerMs);
}
