/*
 * Turns the bytes of a Standard MIDI file into one list of events in tick order and plays that
 * list against the audio clock. Loading fills a song; Play picks the starting tempo and tick; from
 * then on a ticker on the mixing thread runs the start-up steps, advances the song position and
 * sends what has fallen due. The player's public methods and the ticker share their state under
 * one plain mutex, so the private helpers expect it to be held already and must not lock it again.
 * Play puts volume, balance, tempo factor and fades back to their defaults, so a caller sets these
 * after it.
 */
#include "media/MidiPlay.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "media/AudioCommon.h"
#include "media/ErrorReport.h"
#include "platform/AudioOut.h"
#include "platform/MidiOut.h"

void TMidiEventList::Add(TMidiEvent event) {
  // ReadMidiSong gives up one event short of this limit, so a song it fills never loses an event
  // here.
  if (Items.size() < kCapacity) Items.push_back(std::move(event));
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
  // Borrowed from the buffer given to ReadMidiSong, which must stay alive until the merge is over.
  const uint8_t* Data = nullptr;
  size_t Size = 0;
  // Never exceeds Size, which keeps the subtraction in Bytes from wrapping.
  size_t Pos = 0;
  // The last channel status read, for events that leave theirs out; 0 until there has been one.
  uint8_t Running = 0;
  // Absolute tick of the event that starts at Pos: the sum of the delta times read so far.
  uint64_t NextTick = 0;
  int Number = 1;  // counted from 1, for the reasons of failures

  bool HasBytes() const { return Pos < Size; }

  [[noreturn]] void Fail(const std::string& what) const {
    throw EInvalidMidiFile(what + " in track " + std::to_string(Number));
  }

  uint8_t Byte() {
    if (Pos >= Size) Fail("an event cut short");
    return Data[Pos++];
  }

  // A variable-length quantity: 7 bits a byte, high bit = more, at most 4 bytes.
  uint32_t Vlq() {
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i) {
      uint8_t b = Byte();
      // The first byte holds the highest bits: 0x81 0x48 gives (1 << 7) | 0x48 = 200.
      v = (v << 7) | (b & 0x7F);
      if ((b & 0x80) == 0) return v;
    }
    Fail("a number longer than 4 bytes");
  }

  std::vector<uint8_t> Bytes(uint32_t n) {
    // Checked before the vector is made, so a false length in the file cannot ask for a huge block
    // of memory.
    if (n > Size - Pos) Fail("an event cut short");
    std::vector<uint8_t> out(Data + Pos, Data + Pos + n);
    Pos += n;
    return out;
  }
};

// Reads one event of `track` at its next tick.
TMidiEvent ReadEvent(Track& track) {
  TMidiEvent e;
  e.Tick = track.NextTick;
  uint8_t status = track.Byte();
  if (status == 0xFF) {
    uint8_t type = track.Byte();
    uint32_t length = track.Vlq();
    std::vector<uint8_t> body = track.Bytes(length);
    if (type == 0x51) {
      if (length != 3) track.Fail("a tempo event of " + std::to_string(length) + " bytes");
      // The bytes 07 A1 20 give 500000 microseconds per quarter note.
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
      track.Running = status;
      data1 = track.Byte();
    } else {
      // The byte just read has its high bit clear, so it is already the first data byte and the
      // status is the remembered one.
      if (track.Running == 0) track.Fail("an event without a status");
      data1 = status;
      status = track.Running;
    }
    uint8_t data2 = 0;
    uint8_t kind = status & 0xF0;
    // Program change (0xC0) and channel pressure (0xD0) carry one data byte; reading a second
    // would eat into the next delta time.
    if (kind != 0xC0 && kind != 0xD0) data2 = track.Byte();
    // The bytes 90 3C 64 become 0x643C90. A status has its high bit set, so this is never 0, the
    // value that marks meta and system events.
    e.ShortMsg = status | (uint32_t{data1} << 8) | (uint32_t{data2} << 16);
  }
  // The next delta time is read at once, because the merge compares the tracks by the tick of
  // their waiting event.
  if (track.HasBytes()) track.NextTick += track.Vlq();
  return e;
}

}  // namespace

void ReadMidiSong(const uint8_t* data, size_t size, TMidiSong& song,
                  const std::function<void()>& beforeMerge) {
  song = TMidiSong{};
  if (size == 0) throw EInvalidMidiFile("the file is empty");
  // Only the bytes present are compared, so a file holding just "MT" is reported as cut short
  // rather than as having no header.
  if (std::memcmp(data, "MThd", std::min<size_t>(size, 4)) != 0)
    throw EInvalidMidiFile("no MThd header");
  if (size < 14) throw EInvalidMidiFile("the header is cut short");
  if (BigEndian(data + 4, 4) != 6)
    throw EInvalidMidiFile("a header of " + std::to_string(BigEndian(data + 4, 4)) + " bytes");
  song.TrackCount = static_cast<int>(BigEndian(data + 10, 2));
  song.Division = static_cast<int>(BigEndian(data + 12, 2));

  std::vector<Track> tracks;
  size_t at = 14;
  for (int i = 0; i < song.TrackCount; ++i) {
    const std::string track = "track " + std::to_string(i + 1);
    // The offset never passes the end: it starts at 14 in a file of at least 14 bytes and grows
    // only by amounts already checked. The subtraction therefore cannot wrap.
    if (size - at < 8) throw EInvalidMidiFile("the file ends before " + track);
    if (std::memcmp(data + at, "MTrk", 4) != 0)
      throw EInvalidMidiFile("no MTrk header for " + track);
    uint32_t length = BigEndian(data + at + 4, 4);
    at += 8;
    if (length > size - at) throw EInvalidMidiFile(track + " is cut short");
    Track t;
    t.Number = i + 1;
    t.Data = data + at;
    t.Size = length;
    at += length;
    if (t.HasBytes()) t.NextTick = t.Vlq();
    tracks.push_back(t);
  }

  song.SysEx.push_back(TMidiSysEx{std::vector<uint8_t>(std::begin(kGmReset), std::end(kGmReset))});
  if (beforeMerge) beforeMerge();

  // Merge: the track with bytes left whose next event comes first (the lowest on ties).
  for (;;) {
    Track* next = nullptr;
    for (Track& t : tracks) {
      if (t.HasBytes() && (next == nullptr || t.NextTick < next->NextTick)) next = &t;
    }
    if (next == nullptr) break;
    TMidiEvent e = ReadEvent(*next);
    if (song.Events.Count() + 1 >= TMidiEventList::kCapacity) {
      song.Events.Clear();  // too long to be music: silence
      song.SysEx.clear();
      return;
    }
    // The last controller 111 wins, as each one overwrites the loop point before it.
    if ((e.ShortMsg & 0xF0) == 0xB0 && ((e.ShortMsg >> 8) & 0xFF) == 111) {
      song.LoopTick = e.Tick;
      size_t n = song.Events.Count();
      // The list is in tick order, so a binary search will do. With ticks 0, 96, 96 stored and the
      // marker at 96 it gives 1, so events that share the marker's tick are played again too. When
      // no stored event is that late it gives n, the place the marker itself is about to take.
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
      // The message may come without its closing F7, which the output form needs. The bytes are
      // never empty, since they begin with the status.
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

TMidiPlayer::TMidiPlayer(TAudioOut& audio, TSynthSetUp setUp)
    : TMidiPlayer(audio, std::unique_ptr<TMidiOut>()) {
  SetUp = setUp;
}

TMidiPlayer::TMidiPlayer(TAudioOut& audio, std::unique_ptr<TMidiOut> output)
    : AudioOut(audio), Out(std::move(output)) {
  ChannelVolume.fill(100);
  ChannelPan.fill(64);
  ComputeQuarterLength();
  // Comes last, so that the fields are set before the mixing thread can call Tick.
  Ticker = AudioOut.AddTicker(1, [this](uint64_t now) { Tick(now); });
}

TMidiPlayer::~TMidiPlayer() {
  // Done before the lock is taken, since Tick locks the same mutex and uses members that are about
  // to go.
  AudioOut.RemoveTicker(Ticker);
  std::lock_guard lock(Mu);
  StopLocked();
  if (Out) Out->Reset();
}

void TMidiPlayer::LoadFromFile(const std::string& fileName) {
  {
    std::lock_guard lock(Mu);
    StopLocked();
    // Cleared before reading, so a file that fails to load leaves an empty song and no file name.
    Song = TMidiSong{};
    SourceFile.clear();
  }
  // Read into a local without the lock: the tick need not wait for the file, and the callback
  // below can take the mutex itself.
  TMidiSong song;
  NamingFile(fileName, [&] {
    bool tooLarge = false;
    std::vector<uint8_t> bytes = ReadAudioFile(fileName, kMaxMidiFile, tooLarge);
    if (tooLarge) throw EInvalidMidiFile("the file is larger than 64 MB");
    // Once the tracks are found, before their events are merged, every channel's controllers
    // are reset (a synthesizer not made yet starts with them reset).
    ReadMidiSong(bytes.data(), bytes.size(), song, [this] {
      std::lock_guard lock(Mu);
      if (Out)
        for (int ch = 0; ch < 16; ++ch) SendController(ch, 121, 0);  // reset all controllers
    });
  });

  std::lock_guard lock(Mu);
  Song = std::move(song);
  SourceFile = fileName;
}

// For example, 500000 at 300 percent is 166666. Divisors 1 and 2 leave quotients too large for 16
// bits, 3 leaves a remainder of 1 and none up to 128 leaves 0, so the result is 55555 * 3 =
// 166665. On equal remainders the smallest divisor stays.
void TMidiPlayer::ComputeQuarterLength() {
  // The quarter note's length in microseconds after the tempo factor, rounded down to a multiple
  // of a divisor up to 128 whose quotient fits 16 bits, the divisor that leaves least behind.
  uint64_t q = static_cast<uint64_t>(std::max(0, Tempo)) * 100 /
               static_cast<uint64_t>(std::clamp(TempoPercent, 1, 10000));
  uint64_t best = std::numeric_limits<uint64_t>::max();
  uint64_t quotient = 0, divisor = 0;
  for (uint64_t i = 1; i <= 128; ++i) {
    if (q / i < 65536 && q % i < best) {
      best = q % i;
      quotient = q / i;
      divisor = i;
    }
  }
  // Reached from 8388608 microseconds up, where even 128 leaves too large a quotient: 10000000
  // becomes 9765 * 1024 = 9999360.
  if (divisor == 0) {
    quotient = q / 1024;
    divisor = 1024;
  }
  // A tempo of 0 would stop the clock and divide by zero: the shortest quarter note instead.
  QuarterNoteLength = static_cast<int>(std::clamp<uint64_t>(quotient * divisor, 1, 0x7FFFFFFF));
}

void TMidiPlayer::Play() {
  // Made outside the lock: the tick must not wait for the synthesizer's set-up.
  std::unique_ptr<TMidiOut> made;
  bool needed = false;
  {
    std::lock_guard lock(Mu);
    needed = !Out && Song.Events.Count() > 0;
  }
  if (needed) {
    try {
      made = SetUp == TSynthSetUp::InBackground ? TMidiOut::CreateSynthInBackground(AudioOut)
                                                : TMidiOut::CreateSynth(AudioOut);
    } catch (const EMidiOutError& e) {
      throw EMidiError(e.what());
    }
  }
  std::lock_guard lock(Mu);
  // Another call may have made an output while the lock was free; the first one is kept.
  if (made && !Out) Out = std::move(made);
  StopLocked();
  const TMidiEventList& events = Song.Events;
  // IsPlaying is set only past this point, so while it is true there is an output and at least one
  // event. StopLocked, Tick and SendEvents rely on that.
  if (events.Count() == 0 || !Out) return;
  Position = 0;
  TickPosition = 0;
  Remainder = 0;
  Balance = 50;
  Volume = 100;
  TempoPercent = 100;
  FadingIn = FadingOut = false;
  FadeLevel = 100;
  ResetRequested = PitchBendSent = VolumesSent = PansSent = false;
  Tempo = 500000;
  // The first tempo event holds from the start, even when it stands at a later tick.
  for (size_t i = 0; i < events.Count(); ++i) {
    if (events[i].IsTempo()) {
      Tempo = static_cast<int>(events[i].Tempo);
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
      // With 480 ticks per quarter note, a first note at 1000 starts the song at 760 and one at 0
      // gives -240, so 0. A note at 40000 gives 39760, which is negative as a signed 16-bit
      // number, so that song also starts at 0. Earlier events are not skipped: Position stays 0
      // and they are sent as overdue.
      auto start = static_cast<int16_t>(
          static_cast<uint16_t>(e.Tick - static_cast<uint64_t>(Song.Division / 2)));
      TickPosition = start < 0 ? 0 : static_cast<uint64_t>(start);
      break;
    }
  }
  ChannelVolume.fill(100);
  ChannelPan.fill(64);
  IsPlaying = true;
  HasLooped = false;
  StartTime = AudioOut.NowMs();
}

void TMidiPlayer::Stop() {
  std::lock_guard lock(Mu);
  StopLocked();
}

void TMidiPlayer::StopLocked() {
  // Also guards the sends below, which need an output.
  if (!IsPlaying) return;
  IsPlaying = false;
  HasLooped = false;
  for (int ch = 0; ch < 16; ++ch) {
    // Both messages are needed: a held pedal would keep notes sounding after all notes are off.
    SendController(ch, 64, 0);   // sustain off
    SendController(ch, 123, 0);  // all notes off
  }
}

void TMidiPlayer::FadeIn(int milliseconds) {
  std::lock_guard lock(Mu);
  uint64_t now = AudioOut.NowMs();
  FadingIn = true;
  FadingOut = false;
  FadeTime = milliseconds;
  FadeLevel = FadeStartLevel = 0;
  FadeStart = now;
  if (milliseconds <= 0) {  // a negative time is no fade either
    FadingIn = false;
    FadeLevel = 100;
  }
  // Before the start-up step has sent the volumes there is nothing to correct; that step will use
  // the level set here.
  if (VolumesSent) SendVolumes(now);
}

void TMidiPlayer::FadeOut(int milliseconds) {
  std::lock_guard lock(Mu);
  uint64_t now = AudioOut.NowMs();
  FadingOut = true;
  FadingIn = false;
  FadeTime = milliseconds;
  // Starts from the level reached so far, so a fade-out that interrupts a fade-in does not jump.
  // The song goes on silently once it is done.
  FadeStartLevel = FadeLevel;
  FadeStart = now;
  if (milliseconds <= 0) {
    FadingOut = false;
    FadeLevel = 0;
  }
  if (VolumesSent) SendVolumes(now);
}

void TMidiPlayer::SetBalance(int value) {
  std::lock_guard lock(Mu);
  Balance = std::clamp(value, 0, 100);
  if (PansSent) SendPans();
}

void TMidiPlayer::SetVolume(int value) {
  std::lock_guard lock(Mu);
  Volume = std::clamp(value, 0, 100);
  if (VolumesSent) SendVolumes(AudioOut.NowMs());
}

void TMidiPlayer::SetTempo(int value) {
  std::lock_guard lock(Mu);
  TempoPercent = std::clamp(value, 1, 10000);
  ComputeQuarterLength();
}

bool TMidiPlayer::Playing() const {
  std::lock_guard lock(Mu);
  return IsPlaying;
}

bool TMidiPlayer::Looped() const {
  std::lock_guard lock(Mu);
  return HasLooped;
}

uint64_t TMidiPlayer::CurrentTick() const {
  std::lock_guard lock(Mu);
  return TickPosition;
}

std::string TMidiPlayer::FileName() const {
  std::lock_guard lock(Mu);
  return SourceFile;
}

int TMidiPlayer::QuarterLength() const {
  std::lock_guard lock(Mu);
  return QuarterNoteLength;
}

void TMidiPlayer::SendController(int channel, int controller, int value) {
  // The clamp keeps sums such as a shifted pan within a data byte. Channel 2, controller 7, value
  // 100 is sent as 0x6407B2.
  Out->ShortMsg(static_cast<uint32_t>(0xB0 | channel) | static_cast<uint32_t>(controller) << 8 |
                static_cast<uint32_t>(std::clamp(value, 0, 127)) << 16);
}

void TMidiPlayer::SendVolumes(uint64_t now) {
  bool done = false;
  if (FadingIn && FadeTime > 0) {
    FadeLevel = FadeInLevel(static_cast<int64_t>(now - FadeStart), FadeTime, FadeStartLevel, done);
    if (done) FadingIn = false;
  } else if (FadingOut && FadeTime > 0) {
    FadeLevel = FadeOutLevel(static_cast<int64_t>(now - FadeStart), FadeTime, FadeStartLevel, done);
    if (done) FadingOut = false;
  }
  for (int ch = 0; ch < 16; ++ch) {
    // A channel volume of 100 at master volume 50 and fade level 50 is sent as 25.
    SendController(ch, 7, MulDiv(MulDiv(ChannelVolume[ch], Volume, 100), FadeLevel, 100));
  }
  LastVolumeUpdate = now;
}

void TMidiPlayer::SendPans() {
  // Balance 50 leaves the file's pan as it is; 60 moves 64 to 84, and 0 gives -36, sent as 0.
  for (int ch = 0; ch < 16; ++ch) SendController(ch, 10, ChannelPan[ch] + 2 * Balance - 100);
}

void TMidiPlayer::Tick(uint64_t now) {
  std::lock_guard lock(Mu);
  if (!IsPlaying) return;
  uint64_t elapsed = now - StartTime;
  // Start-up: a General MIDI reset, then the pitch-bend range, volumes and pans, a step a tick.
  if (!ResetRequested) {
    if (elapsed < 50) return;
    ResetRequested = true;
    const TMidiSysEx& reset = Song.SysEx[0];
    Out->LongMsg(reset.Bytes.data(), reset.Bytes.size());
    // Counts the reset as sent at 50 ms even if it went out later, so the next step still comes 50
    // ms after it.
    StartTime = now - 50;
    return;
  }
  if (!PitchBendSent && elapsed >= 100) {
    for (int ch = 0; ch < 16; ++ch) {
      // Controllers 101 and 100 at 0 select the pitch-bend range; 6 and 38 then set it to 2
      // semitones and 0 cents.
      SendController(ch, 101, 0);
      SendController(ch, 100, 0);
      SendController(ch, 6, 2);
      SendController(ch, 38, 0);
    }
    PitchBendSent = true;
    return;
  }
  if (!VolumesSent && elapsed >= 120) {
    SendVolumes(now);
    VolumesSent = true;
    return;
  }
  if (!PansSent && elapsed >= 130) {
    SendPans();
    PansSent = true;
    return;
  }
  if (elapsed < 140) return;

  // One millisecond of song. At 480 ticks per quarter note of 500000 microseconds the first call
  // gives 480000 / 500000 = 0 ticks and carries 480000; the second has 960000, so 1 tick with
  // 460000 carried. Without the carry this song would never move.
  uint64_t acc = static_cast<uint64_t>(Song.Division) * 1000 + Remainder;
  uint64_t ticks = acc / static_cast<uint64_t>(QuarterNoteLength);
  TickPosition += ticks;
  Remainder = acc - static_cast<uint64_t>(QuarterNoteLength) * ticks;

  // A fade moves on every 100 ms, and before the events, so that volumes sent by them use the new
  // level.
  if ((FadingIn || FadingOut) && now - LastVolumeUpdate >= 100) SendVolumes(now);
  SendEvents();
}

void TMidiPlayer::SendEvents() {
  const TMidiEventList& events = Song.Events;
  bool jumped = false;
  for (;;) {
    if (Position >= events.Count()) {
      HasLooped = true;
      // A loop point at the very end leads nowhere: the song stays silent at its end.
      if (Song.LoopTick >= Song.SongLength) return;
      // One jump a tick: with a quarter note clamped short the song could otherwise come round
      // again and again within one millisecond.
      if (jumped) return;
      jumped = true;
      // Without a marker the index is 0, the song's start. Tempo, channel volumes and pans carry
      // over the jump until events change them.
      Position = std::min(Song.LoopIndex, events.Count() - 1);
      TickPosition = events[Position].Tick;
      Remainder = 0;
      continue;
    }
    const TMidiEvent& e = events[Position];
    if (e.Tick > TickPosition) return;
    // Moved on before sending, so the return after a system-exclusive message does not send it
    // again.
    ++Position;
    if (e.ShortMsg != 0) {
      int status = static_cast<int>(e.ShortMsg & 0xFF);
      int channel = status & 0x0F;
      int controller = static_cast<int>((e.ShortMsg >> 8) & 0xFF);
      int value = static_cast<int>((e.ShortMsg >> 16) & 0xFF);
      if ((status & 0xF0) == 0xB0 && controller == 7) {
        // The file's own value is kept unscaled, so later volume changes and fades can be worked
        // out from it.
        ChannelVolume[channel] = value;
        SendController(channel, 7, value * Volume / 100 * FadeLevel / 100);
      } else if ((status & 0xF0) == 0xB0 && controller == 10) {
        ChannelPan[channel] = value;
        SendController(channel, 10, value + 2 * Balance - 100);
      } else {
        Out->ShortMsg(e.ShortMsg);
      }
    } else if (e.IsTempo()) {
      Tempo = static_cast<int>(e.Tempo);
      // Counts from the next Tick; this one's ticks have already been added.
      ComputeQuarterLength();
    } else if (e.SysExIndex >= 0 && static_cast<size_t>(e.SysExIndex) < Song.SysEx.size()) {
      const TMidiSysEx& sx = Song.SysEx[static_cast<size_t>(e.SysExIndex)];
      Out->LongMsg(sx.Bytes.data(), sx.Bytes.size());
      // Events still due, even at the same file tick, go out at the next Tick.
      return;  // a system-exclusive message ends the tick
    }
    // Other meta and system events send nothing.
  }
}
