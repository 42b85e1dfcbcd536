/*
 * Turns the bytes of a RIFF WAVE file into PCM and plays that PCM on the audio output. Loading
 * checks the file's headers, decodes MS ADPCM where needed, and hands one shared sample buffer to
 * four output voices. Plays take these voices in turn, while the settings kept beside each voice
 * are converted to the output's own units when they change. Fades advance whenever levels are
 * refreshed, by a setter or by the player's ticker. Callers and the ticker meet on the player's
 * recursive lock, which is taken before the output's voice lock.
 */
#include "media/WavePlayer.h"

#include <algorithm>
#include <cstring>

#include "media/AudioCommon.h"
#include "media/ErrorReport.h"
#include "media/MsAdpcm.h"
#include "platform/AudioOut.h"

// ---------------------------------------------------------------------------------------------
// Reading

namespace {

constexpr size_t kMaxWaveFile = 256u << 20;
constexpr int kInvalidParam = static_cast<int>(0x80070057);

// Builds the little-endian value byte by byte, so the pointer needs no alignment. The caller must
// have checked that two bytes are there.
uint16_t U16(const uint8_t* p) {
  return static_cast<uint16_t>(p[0] | (p[1] << 8));
}
uint32_t U32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
         static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}

struct Chunk {
  size_t Body = 0;  // offset of the chunk's data
  size_t Size = 0;
};

// Scans from `at` to the chunk named `id`, skipping each other chunk by exactly its stored size
// (no pad byte). The chunk found must lie wholly inside the file.
Chunk FindChunk(const uint8_t* data, size_t size, size_t& at, const char* id) {
  // On success `at` is left just past the chunk found, so the next search goes on from there and
  // never sees earlier chunks.
  const std::string name = std::string("\"") + id + "\" chunk";
  for (;;) {
    if (at >= size) throw EInvalidWaveFile("no " + name);
    if (size - at < 8) throw EInvalidWaveFile("cut short in a chunk header before the " + name);
    uint64_t length = U32(data + at + 4);
    if (std::memcmp(data + at, id, 4) == 0) {
      // The length is compared with what remains, not added to the offset, so a huge stored size
      // cannot wrap around. The eight header bytes are known to be there.
      if (length > size - at - 8) throw EInvalidWaveFile("the " + name + " is cut short");
      Chunk c{at + 8, static_cast<size_t>(length)};
      at = c.Body + c.Size;
      return c;
    }
    // The sum is made in 64 bits for the same reason. A chunk at 12 with 5 data bytes leads to 12
    // + 8 + 5 = 25. A chunk ending exactly at the end of the file passes here, and the next turn
    // reports the wanted one as absent.
    uint64_t next = uint64_t{at} + 8 + length;
    if (next > size) throw EInvalidWaveFile("cut short in a chunk before the " + name);
    at = static_cast<size_t>(next);
  }
}

std::shared_ptr<TPcmBuffer> DecodeAdpcm(const uint8_t* fmt, size_t fmtSize, const TWaveFormat& f,
                                        const uint8_t* data, size_t size) {
  // The extension: size, samples per block, predictor count, then the predictor pairs.
  if (fmtSize < 22) throw EAcmError("ACMERR_NOTPOSSIBLE", "the MS ADPCM format is cut short");
  TMsAdpcmFormat a;
  a.Channels = f.Channels;
  a.BlockAlign = f.BlockAlign;
  a.SamplesPerBlock = U16(fmt + 18);
  size_t count = U16(fmt + 20);
  // The fixed fields take 22 bytes and each predictor pair 4, so 7 pairs need a format chunk of at
  // least 50 bytes. The loop below relies on this check for its reads.
  if (fmtSize < 22 + 4 * count)
    throw EAcmError("ACMERR_NOTPOSSIBLE", "the MS ADPCM predictors are cut short");
  for (size_t i = 0; i < count; ++i) {
    a.Coefficients.emplace_back(static_cast<int16_t>(U16(fmt + 22 + 4 * i)),
                                static_cast<int16_t>(U16(fmt + 24 + 4 * i)));
  }
  std::vector<int16_t> samples;
  try {
    samples = DecodeMsAdpcm(a, data, size);
  } catch (const EMsAdpcmError& e) {
    // Decoder errors leave here as the type that ReadWaveData's callers are told to expect, with
    // the reason kept.
    throw EAcmError("ACMERR_NOTPOSSIBLE", e.what());
  }
  auto pcm = std::make_shared<TPcmBuffer>();
  pcm->Rate = static_cast<int>(f.SamplesPerSec);
  pcm->Channels = f.Channels;
  pcm->Bits = 16;
  pcm->Bytes.resize(samples.size() * 2);
  for (size_t i = 0; i < samples.size(); ++i) {
    // Samples are stored low byte first, the order of 16-bit PCM in a wave file.
    pcm->Bytes[2 * i] = static_cast<uint8_t>(samples[i] & 0xFF);
    pcm->Bytes[2 * i + 1] = static_cast<uint8_t>((samples[i] >> 8) & 0xFF);
  }
  return pcm;
}

}  // namespace

TWaveData ReadWaveData(const uint8_t* data, size_t size) {
  if (size == 0) throw EInvalidWaveFile("the file is empty");
  // Comparing at most the bytes present lets a truncated "RI" go on to be reported as cut short,
  // while other short files are reported as having no RIFF header.
  if (std::memcmp(data, "RIFF", std::min<size_t>(size, 4)) != 0)
    throw EInvalidWaveFile("no RIFF header");
  if (size < 12) throw EInvalidWaveFile("the header is cut short");
  if (std::memcmp(data + 8, "WAVE", 4) != 0) throw EInvalidWaveFile("a RIFF file but no WAVE");
  size_t at = 12;
  // The format chunk must come before the data chunk, because the second search starts where this
  // one ended.
  Chunk fmt = FindChunk(data, size, at, "fmt ");
  if (fmt.Size < 16) throw EInvalidWaveFile("the \"fmt \" chunk is too small");
  const uint8_t* f = data + fmt.Body;
  TWaveFormat format;
  format.FormatTag = U16(f);
  format.Channels = U16(f + 2);
  format.SamplesPerSec = U32(f + 4);
  format.AvgBytesPerSec = U32(f + 8);
  format.BlockAlign = U16(f + 12);
  format.BitsPerSample = U16(f + 14);
  if (format.FormatTag != 1 && format.FormatTag != 2) {
    throw EInvalidWaveFile("format " + std::to_string(format.FormatTag) +
                           " is neither PCM nor MS ADPCM");
  }
  // Nothing can be played, or timed, without a rate, one or two channels and a block size. The
  // rate is held to what keeps the decoded bytes a second (up to four a sample) in 32 bits.
  if (format.SamplesPerSec == 0 || format.SamplesPerSec > 0xFFFFFFFFu / 4)
    throw EInvalidWaveFile("a rate of " + std::to_string(format.SamplesPerSec) +
                           " samples a second");
  if (format.Channels < 1 || format.Channels > 2)
    throw EInvalidWaveFile(std::to_string(format.Channels) + " channels");
  if (format.BlockAlign == 0) throw EInvalidWaveFile("a block size of 0");
  Chunk body = FindChunk(data, size, at, "data");

  TWaveData out;
  if (format.FormatTag == 1) {
    if (format.BitsPerSample != 8 && format.BitsPerSample != 16)
      throw EInvalidWaveFile("PCM of " + std::to_string(format.BitsPerSample) + " bits a sample");
    auto pcm = std::make_shared<TPcmBuffer>();
    pcm->Rate = static_cast<int>(format.SamplesPerSec);
    pcm->Channels = format.Channels;
    pcm->Bits = format.BitsPerSample;
    size_t frameBytes = static_cast<size_t>(format.Channels) * (format.BitsPerSample / 8);
    // A trailing partial frame is dropped. With 16-bit stereo a frame is 4 bytes, so a body of 10
    // bytes gives 8, and the mixer sees whole frames.
    size_t bytes = body.Size - body.Size % frameBytes;
    pcm->Bytes.assign(data + body.Body, data + body.Body + bytes);
    out.Pcm = std::move(pcm);
  } else {
    out.Pcm = DecodeAdpcm(f, fmt.Size, format, data + body.Body, body.Size);
  }
  // The voices play PCM: the format they are given is the decoded one, its sizes consistent.
  TWaveFormat& pf = out.Format;
  // Sizes are derived anew, since those in an ADPCM header describe compressed blocks. Stereo
  // 16-bit at 22050 Hz gives a block of 4 bytes and 88200 bytes a second.
  pf.FormatTag = 1;
  pf.Channels = static_cast<uint16_t>(out.Pcm->Channels);
  pf.SamplesPerSec = static_cast<uint32_t>(out.Pcm->Rate);
  pf.BitsPerSample = static_cast<uint16_t>(out.Pcm->Bits);
  pf.BlockAlign = static_cast<uint16_t>(pf.Channels * pf.BitsPerSample / 8);
  pf.AvgBytesPerSec = pf.SamplesPerSec * pf.BlockAlign;
  return out;
}

// ---------------------------------------------------------------------------------------------
// TWaveBuffer

TWaveBuffer::TWaveBuffer(TWavePlayer& player) : Player(player) {}

// Freeing takes the player's lock and calls its output, so both must outlive the buffer.
TWaveBuffer::~TWaveBuffer() {
  Free();
}

// Calls fn for one voice, or for all when the index is negative. Voices without an output id are
// skipped, so settings made on an unloaded buffer are not remembered, and an index of 4 or more
// does nothing.
template <typename Fn>
void TWaveBuffer::ForVoices(int voice, Fn fn) {
  for (int i = 0; i < kVoices; ++i) {
    if ((voice < 0 || voice == i) && Voices[i].Id != 0) fn(Voices[i]);
  }
}

void TWaveBuffer::Free() {
  std::lock_guard lock(Player.Lock());
  FreeLocked();
}

// The caller holds the player's lock. Resetting the voices also puts volume, balance, tempo and
// fade back to their defaults, so no setting survives into the next load.
void TWaveBuffer::FreeLocked() {
  for (Voice& v : Voices) {
    if (v.Id != 0) Player.Audio().DestroyVoice(v.Id);
    v = Voice{};
  }
  SourceFile.clear();
  NextVoiceId = 0;
  Format = TWaveFormat{};
}

// The old sound goes first, so a failed load leaves the buffer empty. Reading and decoding run
// without this method holding the lock, which keeps a slow disk from stalling the ticker and with
// it the mixing. As another load may finish meanwhile, the buffer is freed again under the lock.
void TWaveBuffer::LoadFromFile(const std::string& fileName) {
  Free();
  TWaveData wave = NamingFile(fileName, [&] {
    bool tooLarge = false;
    std::vector<uint8_t> bytes = ReadAudioFile(fileName, kMaxWaveFile, tooLarge);
    if (tooLarge) throw EInvalidWaveFile("the file is larger than 256 MB");
    return ReadWaveData(bytes.data(), bytes.size());
  });

  std::lock_guard lock(Player.Lock());
  FreeLocked();
  TAudioOut& audio = Player.Audio();
  std::shared_ptr<const TPcmBuffer> pcm = wave.Pcm;
  Format = wave.Format;  // the tempo of each voice is reckoned from its rate
  for (Voice& v : Voices) {
    v = Voice{};
    v.Id = audio.CreateVoice(pcm);  // all four share the samples
    // A refusal may come after some voices were made; freeing releases those, so the buffer is
    // either fully loaded or empty. Other methods rely on this when they test voice 0 alone.
    if (v.Id == 0) {
      FreeLocked();
      EDirectSoundError error(kInvalidParam, "DSERR_INVALIDPARAM");
      error.FileName = fileName;
      error.Reason = "the audio output refused the sound";
      throw error;
    }
    ApplyBalance(v);
    ApplyTempo(v);
  }
  SourceFile = fileName;
  Update();
}

// Takes the voices in rotation: the fifth play lands on voice 0 again and cuts off whatever it
// still sounds. With nothing loaded it does nothing. The setters called here lock again, which the
// recursive mutex allows.
void TWaveBuffer::Play(int volume, int tempo, int balance, bool loop) {
  std::lock_guard lock(Player.Lock());
  if (Voices[0].Id == 0) return;
  int n = NextVoiceId;
  Voice& v = Voices[n];
  v.Fade = TFade{};  // no fade, full level
  SetVolume(n, volume);
  SetTempo(n, tempo);
  SetBalance(n, balance);
  TAudioOut& audio = Player.Audio();
  // Stopping keeps the old position, hence the rewind. The mixer may run between these calls, so
  // the voice stays silent until it is back at frame 0.
  audio.Stop(v.Id);
  audio.SetPosition(v.Id, 0);
  audio.Play(v.Id, loop);
  NextVoiceId = (n + 1) % kVoices;
}

void TWaveBuffer::Stop() {
  std::lock_guard lock(Player.Lock());
  ForVoices(-1, [&](Voice& v) { Player.Audio().Stop(v.Id); });
}

void TWaveBuffer::ApplyBalance(Voice& v) {
  Player.Audio().SetPan(v.Id, BalanceToPan(v.Balance));
}

void TWaveBuffer::ApplyTempo(Voice& v) {
  // At tempo 150 a 22050 Hz sound plays at 33075 Hz. The product is made in 64 bits because a high
  // rate times a tempo of up to 10000 exceeds 32; the result is then held to 100..100000 Hz.
  int64_t hz = int64_t{v.Tempo} * Format.SamplesPerSec / 100;
  Player.Audio().SetFrequency(v.Id, static_cast<int>(std::clamp<int64_t>(hz, 100, 100000)));
}

void TWaveBuffer::SetBalance(int voice, int value) {
  std::lock_guard lock(Player.Lock());
  ForVoices(voice, [&](auto& v) {
    v.Balance = std::clamp(value, 0, 100);
    ApplyBalance(v);
  });
}

// The level sent to the output combines volume and fade, so the new value goes out through Update,
// which also moves the fades on.
void TWaveBuffer::SetVolume(int voice, int value) {
  std::lock_guard lock(Player.Lock());
  ForVoices(voice, [&](auto& v) { v.Volume = std::clamp(value, 0, 100); });
  Update();
}

void TWaveBuffer::SetTempo(int voice, int value) {
  std::lock_guard lock(Player.Lock());
  ForVoices(voice, [&](auto& v) {
    v.Tempo = std::clamp(value, 1, 10000);
    ApplyTempo(v);
  });
}

void TWaveBuffer::FadeIn(int milliseconds) {
  std::lock_guard lock(Player.Lock());
  // Voice 0 answers for all four: while its fade in runs, a repeated call does not restart it.
  // Play clears the fade of just the voice it uses.
  if (Voices[0].Fade.FadingIn) return;
  for (Voice& v : Voices) v.Fade.BeginIn(milliseconds, Player.Audio().NowMs());
  Update();
}

void TWaveBuffer::FadeOut(int milliseconds) {
  std::lock_guard lock(Player.Lock());
  if (Voices[0].Fade.FadingOut) return;
  for (Voice& v : Voices) v.Fade.BeginOut(milliseconds, Player.Audio().NowMs());
  Update();
}

// One clock reading serves all voices, so fades started together stay in step.
void TWaveBuffer::Update() {
  std::lock_guard lock(Player.Lock());
  uint64_t now = Player.Audio().NowMs();
  ForVoices(-1, [&](Voice& v) {
    v.Fade.Step(now);
    Player.Audio().SetVolume(v.Id, VolumeToHundredthsDb(v.Volume, v.Fade.FadeLevel));
  });
}

bool TWaveBuffer::IsPlaying() const {
  std::lock_guard lock(Player.Lock());
  for (const Voice& v : Voices) {
    if (v.Id != 0 && Player.Audio().IsPlaying(v.Id)) return true;
  }
  return false;
}

// Uses the first voice found playing and counts frames of the sound itself, so tempo does not
// alter the scale: 22050 frames of 4 bytes at 88200 bytes a second are 1.0 second. Gives 0 when
// none plays.
double TWaveBuffer::GetPosition() const {
  std::lock_guard lock(Player.Lock());
  for (const Voice& v : Voices) {
    if (v.Id != 0 && Format.AvgBytesPerSec != 0 && Player.Audio().IsPlaying(v.Id)) {
      double bytes = static_cast<double>(Player.Audio().Position(v.Id)) * Format.BlockAlign;
      return bytes / Format.AvgBytesPerSec;
    }
  }
  return 0.0;
}

std::string TWaveBuffer::FileName() const {
  std::lock_guard lock(Player.Lock());
  return SourceFile;
}

bool TWaveBuffer::Loaded() const {
  std::lock_guard lock(Player.Lock());
  return Voices[0].Id != 0;
}

int TWaveBuffer::NextVoice() const {
  std::lock_guard lock(Player.Lock());
  return NextVoiceId;
}

TAudioOut::VoiceId TWaveBuffer::VoiceAt(int voice) const {
  std::lock_guard lock(Player.Lock());
  return voice >= 0 && voice < kVoices ? Voices[voice].Id : 0;
}

// ---------------------------------------------------------------------------------------------
// TWavePlayer

TWavePlayer::TWavePlayer(TAudioOut& audio)
    : AudioOut(audio), MusicBuffer(std::make_unique<TWaveBuffer>(*this)) {
  // The output calls this while rendering and holding its ticker lock; the player's lock is taken
  // inside that one.
  Ticker = AudioOut.AddTicker(50, [this](uint64_t) {
    std::lock_guard lock(Mu);
    MusicBuffer->Update();
    for (auto& slot : Slots) slot->Update();
  });
}

TWavePlayer::~TWavePlayer() {
  // The ticker goes first, and before the player's lock is taken. The tick takes the ticker lock
  // and then the player's, so the reverse order here could deadlock.
  AudioOut.RemoveTicker(Ticker);
  std::lock_guard lock(Mu);
  Slots.clear();
  MusicBuffer.reset();
}

// An index out of range, negative ones included, raises std::out_of_range. The reference survives
// growth of the list, as the buffers are held by pointer, but ends when its slot is removed.
TWaveBuffer& TWavePlayer::GetSlot(int index) {
  std::lock_guard lock(Mu);
  return *Slots.at(static_cast<size_t>(index));
}

int TWavePlayer::SlotCount() const {
  std::lock_guard lock(Mu);
  return static_cast<int>(Slots.size());
}

void TWavePlayer::SetSlotCount(int count) {
  std::lock_guard lock(Mu);
  size_t n = static_cast<size_t>(std::max(0, count));
  while (Slots.size() < n) Slots.push_back(std::make_unique<TWaveBuffer>(*this));
  Slots.resize(n);
}
