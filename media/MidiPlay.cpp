#include "media/MidiPlay.h"

#include <algorithm>
#include <limits>

#include "media/AudioCommon.h"
#include "platform/AudioOut.h"
#include "platform/MidiOut.h"

void TMidiEventList::Add(TMidiEvent event) {
  if (items_.size() < kCapacity) items_.push_back(std::move(event));
}

// ---------------------------------------------------------------------------------------------
// Reading

namespace {

constexpr size_t kMaxMidiFile = 64u << 20;
const uint8_t kGmReset[] = {0xF0, 0x7E, 0x7F, 0x09, 0x01, 0xF7};

uint32_t BigEndian(const uint8_t* p, int n) {
  uint32_t v = 0;
  for (int i = 0; i < n; ++i) v = (v << 8) | p[i];
  return v;
}

// One track's bytes, read strictly within them.
struct Track {
  const uint8_t* data = nullptr;
  size_t size = 0;
  size_t pos = 0;
  uint8_t running = 0;
  uint64_t nextTick = 0;

  bool HasBytes() const { return pos < size; }

  uint8_t Byte() {
    if (pos >= size) throw EInvalidMidiFile();
    return data[pos++];
  }

  // A variable-length quantity: 7 bits a byte, high bit = more, at most 4 bytes.
  uint32_t Vlq() {
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i) {
      uint8_t b = Byte();
      v = (v << 7) | (b & 0x7F);
      if ((b & 0x80) == 0) return v;
    }
    throw EInvalidMidiFile();
  }

  std::vector<uint8_t> Bytes(uint32_t n) {
    if (n > size - pos) throw EInvalidMidiFile();
    std::vector<uint8_t> out(data + pos, data + pos + n);
    pos += n;
    return out;
  }
};

// Reads one event of `track` at its next tick.
TMidiEvent ReadEvent(Track& track) {
  TMidiEvent e;
  e.Tick = track.nextTick;
  uint8_t status = track.Byte();
  if (status == 0xFF) {
    uint8_t type = track.Byte();
    uint32_t length = track.Vlq();
    std::vector<uint8_t> body = track.Bytes(length);
    if (type == 0x51) {
      if (length != 3) throw EInvalidMidiFile();
      e.Tempo = BigEndian(body.data(), 3);
    }
    e.Data.reserve(body.size() + 2);
    e.Data.push_back(0xFF);
    e.Data.push_back(type);
    e.Data.insert(e.Data.end(), body.begin(), body.end());
  } else if (status >= 0xF0) {
    uint32_t length = track.Vlq();
    std::vector<uint8_t> body = track.Bytes(length);
    e.Data.reserve(body.size() + 1);
    e.Data.push_back(status);
    e.Data.insert(e.Data.end(), body.begin(), body.end());
  } else {
    uint8_t data1;
    if (status & 0x80) {
      track.running = status;
      data1 = track.Byte();
    } else {
      if (track.running == 0) throw EInvalidMidiFile();
      data1 = status;
      status = track.running;
    }
    uint8_t data2 = 0;
    uint8_t kind = status & 0xF0;
    if (kind != 0xC0 && kind != 0xD0) data2 = track.Byte();
    e.ShortMsg = status | (uint32_t{data1} << 8) | (uint32_t{data2} << 16);
  }
  if (track.HasBytes()) track.nextTick += track.Vlq();
  return e;
}

}  // namespace

void ReadMidiSong(const uint8_t* data, size_t size, TMidiSong& song) {
  song = TMidiSong{};
  if (size < 14 || std::string(reinterpret_cast<const char*>(data), 4) != "MThd" ||
      BigEndian(data + 4, 4) != 6) {
    throw EInvalidMidiFile();
  }
  song.TrackCount = static_cast<int>(BigEndian(data + 10, 2));
  song.Division = static_cast<int>(BigEndian(data + 12, 2));

  std::vector<Track> tracks;
  size_t at = 14;
  for (int i = 0; i < song.TrackCount; ++i) {
    if (size - at < 8 || std::string(reinterpret_cast<const char*>(data + at), 4) != "MTrk") {
      throw EInvalidMidiFile();
    }
    uint32_t length = BigEndian(data + at + 4, 4);
    at += 8;
    if (length > size - at) throw EInvalidMidiFile();
    Track t;
    t.data = data + at;
    t.size = length;
    at += length;
    if (t.HasBytes()) t.nextTick = t.Vlq();
    tracks.push_back(t);
  }

  song.SysEx.push_back(TMidiSysEx{std::vector<uint8_t>(std::begin(kGmReset), std::end(kGmReset))});

  // Merge: the track with bytes left whose next event comes first (the lowest on ties).
  for (;;) {
    Track* next = nullptr;
    for (Track& t : tracks) {
      if (t.HasBytes() && (next == nullptr || t.nextTick < next->nextTick)) next = &t;
    }
    if (next == nullptr) break;
    TMidiEvent e = ReadEvent(*next);
    if (song.Events.Count() + 1 >= TMidiEventList::kCapacity) {
      song.Events.Clear();  // too long to be music: silence
      song.SysEx.clear();
      return;
    }
    if ((e.ShortMsg & 0xF0) == 0xB0 && ((e.ShortMsg >> 8) & 0xFF) == 111) {
      song.LoopTick = e.Tick;
      size_t n = song.Events.Count();
      size_t lo = 0, hi = n;  // first event with a tick at or after the loop tick
      while (lo < hi) {
        size_t mid = (lo + hi) / 2;
        if (song.Events[mid].Tick < e.Tick)
          lo = mid + 1;
        else
          hi = mid;
      }
      song.LoopIndex = lo;
    }
    if (!e.Data.empty() && e.Data[0] == 0xF0) {
      TMidiSysEx sx;
      sx.Bytes = e.Data;
      if (sx.Bytes.back() != 0xF7) sx.Bytes.push_back(0xF7);
      e.SysExIndex = static_cast<int>(song.SysEx.size());
      song.SysEx.push_back(std::move(sx));
    }
    song.Events.Add(std::move(e));
  }
  if (song.Events.Count() == 0) {
    song.SysEx.clear();
    return;
  }
  song.SongLength = song.Events[song.Events.Count() - 1].Tick;
}

// ---------------------------------------------------------------------------------------------
// Playing

namespace {

std::unique_ptr<TMidiOut> OpenSynth(TAudioOut& audio) {
  try {
    return TMidiOut::CreateSynth(audio);
  } catch (const EMidiOutError& e) {
    throw EMidiError(e.what());
  }
}

}  // namespace

TMidiPlayer::TMidiPlayer(TAudioOut& audio) : TMidiPlayer(audio, OpenSynth(audio)) {}

TMidiPlayer::TMidiPlayer(TAudioOut& audio, std::unique_ptr<TMidiOut> output)
    : audio_(audio), out_(std::move(output)) {
  channelVolume_.fill(100);
  channelPan_.fill(64);
  ComputeQuarterLength();
  ticker_ = audio_.AddTicker(1, [this](uint64_t now) { Tick(now); });
}

TMidiPlayer::~TMidiPlayer() {
  audio_.RemoveTicker(ticker_);
  std::lock_guard lock(mu_);
  StopLocked();
  out_->Reset();
}

void TMidiPlayer::LoadFromFile(const std::string& FileName) {
  {
    std::lock_guard lock(mu_);
    StopLocked();
    song_ = TMidiSong{};
    fileName_.clear();
  }
  bool tooLarge = false;
  std::vector<uint8_t> bytes = ReadAudioFile(FileName, kMaxMidiFile, tooLarge);
  if (tooLarge) throw EInvalidMidiFile();
  TMidiSong song;
  ReadMidiSong(bytes.data(), bytes.size(), song);

  std::lock_guard lock(mu_);
  for (int ch = 0; ch < 16; ++ch) SendController(ch, 121, 0);  // reset all controllers
  song_ = std::move(song);
  fileName_ = FileName;
}

void TMidiPlayer::ComputeQuarterLength() {
  // The quarter note's length in microseconds after the tempo factor, rounded down to a multiple
  // of a divisor up to 128 whose quotient fits 16 bits, the divisor that leaves least behind.
  uint64_t q = static_cast<uint64_t>(std::max(0, tempo_)) * 100 /
               static_cast<uint64_t>(std::clamp(tempoPercent_, 1, 10000));
  uint64_t best = std::numeric_limits<uint64_t>::max();
  uint64_t quotient = 0, divisor = 0;
  for (uint64_t i = 1; i <= 128; ++i) {
    if (q / i < 65536 && q % i < best) {
      best = q % i;
      quotient = q / i;
      divisor = i;
    }
  }
  if (divisor == 0) {
    quotient = q / 1024;
    divisor = 1024;
  }
  // A tempo of 0 would stop the clock and divide by zero: the shortest quarter note instead.
  quarterLength_ = static_cast<int>(std::clamp<uint64_t>(quotient * divisor, 1, 0x7FFFFFFF));
}

void TMidiPlayer::Play() {
  std::lock_guard lock(mu_);
  StopLocked();
  const TMidiEventList& events = song_.Events;
  if (events.Count() == 0) return;
  position_ = 0;
  currentTick_ = 0;
  remainder_ = 0;
  balance_ = 50;
  volume_ = 100;
  tempoPercent_ = 100;
  fadingIn_ = fadingOut_ = false;
  fadeLevel_ = 100;
  resetRequested_ = pitchBendSent_ = volumesSent_ = pansSent_ = false;
  tempo_ = 500000;
  for (size_t i = 0; i < events.Count(); ++i) {
    if (events[i].IsTempo()) {
      tempo_ = static_cast<int>(events[i].Tempo);
      break;
    }
  }
  ComputeQuarterLength();
  // Lead-in: start half a quarter note before the first note, controller 111 or SysEx, reckoned
  // on 16 bits as signed; never before 0.
  for (size_t i = 0; i < events.Count(); ++i) {
    const TMidiEvent& e = events[i];
    uint32_t kind = e.ShortMsg & 0xF0;
    bool loop = kind == 0xB0 && ((e.ShortMsg >> 8) & 0xFF) == 111;
    if (kind == 0x90 || loop || e.SysExIndex >= 0) {
      auto start = static_cast<int16_t>(
          static_cast<uint16_t>(e.Tick - static_cast<uint64_t>(song_.Division / 2)));
      currentTick_ = start < 0 ? 0 : static_cast<uint64_t>(start);
      break;
    }
  }
  channelVolume_.fill(100);
  channelPan_.fill(64);
  playing_ = true;
  looped_ = false;
  startTime_ = audio_.NowMs();
}

void TMidiPlayer::Stop() {
  std::lock_guard lock(mu_);
  StopLocked();
}

void TMidiPlayer::StopLocked() {
  if (!playing_) return;
  playing_ = false;
  looped_ = false;
  for (int ch = 0; ch < 16; ++ch) {
    SendController(ch, 64, 0);   // sustain off
    SendController(ch, 123, 0);  // all notes off
  }
}

void TMidiPlayer::FadeIn(int Milliseconds) {
  std::lock_guard lock(mu_);
  uint64_t now = audio_.NowMs();
  fadingIn_ = true;
  fadingOut_ = false;
  fadeTime_ = Milliseconds;
  fadeLevel_ = fadeStartLevel_ = 0;
  fadeStart_ = now;
  if (Milliseconds <= 0) {  // a negative time is no fade either
    fadingIn_ = false;
    fadeLevel_ = 100;
  }
  if (volumesSent_) SendVolumes(now);
}

void TMidiPlayer::FadeOut(int Milliseconds) {
  std::lock_guard lock(mu_);
  uint64_t now = audio_.NowMs();
  fadingOut_ = true;
  fadingIn_ = false;
  fadeTime_ = Milliseconds;
  fadeStartLevel_ = fadeLevel_;
  fadeStart_ = now;
  if (Milliseconds <= 0) {
    fadingOut_ = false;
    fadeLevel_ = 0;
  }
  if (volumesSent_) SendVolumes(now);
}

void TMidiPlayer::SetBalance(int Value) {
  std::lock_guard lock(mu_);
  balance_ = std::clamp(Value, 0, 100);
  if (pansSent_) SendPans();
}

void TMidiPlayer::SetVolume(int Value) {
  std::lock_guard lock(mu_);
  volume_ = std::clamp(Value, 0, 100);
  if (volumesSent_) SendVolumes(audio_.NowMs());
}

void TMidiPlayer::SetTempo(int Value) {
  std::lock_guard lock(mu_);
  tempoPercent_ = std::clamp(Value, 1, 10000);
  ComputeQuarterLength();
}

bool TMidiPlayer::Playing() const {
  std::lock_guard lock(mu_);
  return playing_;
}

bool TMidiPlayer::Looped() const {
  std::lock_guard lock(mu_);
  return looped_;
}

uint64_t TMidiPlayer::CurrentTick() const {
  std::lock_guard lock(mu_);
  return currentTick_;
}

std::string TMidiPlayer::FileName() const {
  std::lock_guard lock(mu_);
  return fileName_;
}

int TMidiPlayer::QuarterLength() const {
  std::lock_guard lock(mu_);
  return quarterLength_;
}

void TMidiPlayer::SendController(int channel, int controller, int value) {
  out_->ShortMsg(static_cast<uint32_t>(0xB0 | channel) | static_cast<uint32_t>(controller) << 8 |
                 static_cast<uint32_t>(std::clamp(value, 0, 127)) << 16);
}

void TMidiPlayer::SendVolumes(uint64_t now) {
  bool done = false;
  if (fadingIn_ && fadeTime_ > 0) {
    fadeLevel_ =
        FadeInLevel(static_cast<int64_t>(now - fadeStart_), fadeTime_, fadeStartLevel_, done);
    if (done) fadingIn_ = false;
  } else if (fadingOut_ && fadeTime_ > 0) {
    fadeLevel_ =
        FadeOutLevel(static_cast<int64_t>(now - fadeStart_), fadeTime_, fadeStartLevel_, done);
    if (done) fadingOut_ = false;
  }
  for (int ch = 0; ch < 16; ++ch) {
    SendController(ch, 7, MulDiv(MulDiv(channelVolume_[ch], volume_, 100), fadeLevel_, 100));
  }
  lastVolumeUpdate_ = now;
}

void TMidiPlayer::SendPans() {
  for (int ch = 0; ch < 16; ++ch) SendController(ch, 10, channelPan_[ch] + 2 * balance_ - 100);
}

void TMidiPlayer::Tick(uint64_t now) {
  std::lock_guard lock(mu_);
  if (!playing_) return;
  uint64_t elapsed = now - startTime_;
  // Start-up: a General MIDI reset, then the pitch-bend range, volumes and pans, a step a tick.
  if (!resetRequested_) {
    if (elapsed < 50) return;
    resetRequested_ = true;
    const TMidiSysEx& reset = song_.SysEx[0];
    out_->LongMsg(reset.Bytes.data(), reset.Bytes.size());
    startTime_ = now - 50;
    return;
  }
  if (!pitchBendSent_ && elapsed >= 100) {
    for (int ch = 0; ch < 16; ++ch) {
      SendController(ch, 101, 0);
      SendController(ch, 100, 0);
      SendController(ch, 6, 2);
      SendController(ch, 38, 0);
    }
    pitchBendSent_ = true;
    return;
  }
  if (!volumesSent_ && elapsed >= 120) {
    SendVolumes(now);
    volumesSent_ = true;
    return;
  }
  if (!pansSent_ && elapsed >= 130) {
    SendPans();
    pansSent_ = true;
    return;
  }
  if (elapsed < 140) return;

  uint64_t acc = static_cast<uint64_t>(song_.Division) * 1000 + remainder_;
  uint64_t ticks = acc / static_cast<uint64_t>(quarterLength_);
  currentTick_ += ticks;
  remainder_ = acc - static_cast<uint64_t>(quarterLength_) * ticks;

  if ((fadingIn_ || fadingOut_) && now - lastVolumeUpdate_ >= 100) SendVolumes(now);
  SendEvents();
}

void TMidiPlayer::SendEvents() {
  const TMidiEventList& events = song_.Events;
  bool jumped = false;
  for (;;) {
    if (position_ >= events.Count()) {
      looped_ = true;
      // A loop point at the very end leads nowhere: the song stays silent at its end.
      if (song_.LoopTick >= song_.SongLength) return;
      // One jump a tick: with a quarter note clamped short the song could otherwise come round
      // again and again within one millisecond.
      if (jumped) return;
      jumped = true;
      position_ = std::min(song_.LoopIndex, events.Count() - 1);
      currentTick_ = events[position_].Tick;
      remainder_ = 0;
      continue;
    }
    const TMidiEvent& e = events[position_];
    if (e.Tick > currentTick_) return;
    ++position_;
    if (e.ShortMsg != 0) {
      int status = static_cast<int>(e.ShortMsg & 0xFF);
      int channel = status & 0x0F;
      int controller = static_cast<int>((e.ShortMsg >> 8) & 0xFF);
      int value = static_cast<int>((e.ShortMsg >> 16) & 0xFF);
      if ((status & 0xF0) == 0xB0 && controller == 7) {
        channelVolume_[channel] = value;
        SendController(channel, 7, value * volume_ / 100 * fadeLevel_ / 100);
      } else if ((status & 0xF0) == 0xB0 && controller == 10) {
        channelPan_[channel] = value;
        SendController(channel, 10, value + 2 * balance_ - 100);
      } else {
        out_->ShortMsg(e.ShortMsg);
      }
    } else if (e.IsTempo()) {
      tempo_ = static_cast<int>(e.Tempo);
      ComputeQuarterLength();
    } else if (e.SysExIndex >= 0 && static_cast<size_t>(e.SysExIndex) < song_.SysEx.size()) {
      const TMidiSysEx& sx = song_.SysEx[static_cast<size_t>(e.SysExIndex)];
      out_->LongMsg(sx.Bytes.data(), sx.Bytes.size());
      return;  // a system-exclusive message ends the tick
    }
    // Other meta and system events send nothing.
  }
}
