/*
 * Checks MIDI playback at three levels: songs parsed from bytes built in memory, a player whose
 * outgoing messages are logged with their millisecond, and the synthesizer's actual sound. With
 * the log, time stands still until RunMs advances the null output, so times are exact and a call
 * made between two runs is stamped with the next millisecond. Expected times follow one rule: song
 * ticks begin 140 ms after Play, and at 480 ticks a quarter of 500000 us a millisecond adds 0.96
 * ticks. One test instead lets a second thread drive the clock while the player is loaded, played
 * and stopped.
 */
#include "media/MidiPlay.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <thread>

#include "AudioFixtures.h"
#include "AudioSignal.h"

using namespace audio_fixtures;

namespace {

TMidiSong Parse(const std::vector<uint8_t>& bytes) {
  TMidiSong song;
  ReadMidiSong(bytes.data(), bytes.size(), song);
  return song;
}

// A player on a null output whose messages are recorded with the millisecond they were sent in.
struct TRig {
  TAudioOut Out{TAudioOut::Sink::Null};
  // Log stands before Player because the recorder built for Player writes into it; with members
  // built in this order and destroyed in reverse, Log exists for as long as the player can send.
  std::vector<TRecordingMidiOut::TMessage> Log;
  TMidiPlayer Player{Out, std::make_unique<TRecordingMidiOut>(Out, Log)};
  TTempFolder Dir{"midi"};

  void Load(const TMidiWriter& w) { Player.LoadFromFile(Dir.Write("song.mid", w.Bytes())); }
  void RunMs(uint64_t ms) { Out.AdvanceMs(ms); }

  // Every short message matching, as (ms, data2).
  std::vector<std::pair<uint64_t, int>> Find(std::function<bool(const std::vector<uint8_t>&)> f,
                                             uint64_t from = 0) const {
    std::vector<std::pair<uint64_t, int>> r;
    for (const auto& m : Log) {
      // The size test comes before f because the filters read b[0] to b[2] unchecked; it also
      // leaves out the SysEx messages these tests send, which are longer.
      if (m.Ms >= from && m.Bytes.size() == 3 && f(m.Bytes)) r.emplace_back(m.Ms, m.Bytes[2]);
    }
    return r;
  }
  std::vector<std::pair<uint64_t, int>> NotesOn(int key, uint64_t from = 0) const {
    return Find([key](auto& b) { return (b[0] & 0xF0) == 0x90 && b[1] == key && b[2] > 0; }, from);
  }
  std::vector<std::pair<uint64_t, int>> Controller(int cc, int channel, uint64_t from = 0) const {
    return Find([=](auto& b) { return b[0] == 0xB0 + channel && b[1] == cc; }, from);
  }
  std::vector<uint64_t> Times(uint64_t from = 0) const {
    std::vector<uint64_t> t;
    for (const auto& m : Log)
      if (m.Ms >= from) t.push_back(m.Ms);
    return t;
  }
};

// One note on channel 0 at tick 0, off a quarter later.
TMidiWriter SimpleSong() {
  TMidiWriter w(480);
  int t = w.AddTrack();
  w.Program(t, 0, 0, 0);
  w.NoteOn(t, 0, 0, 60, 100);
  w.NoteOff(t, 480, 0, 60);
  w.End(t, 480);
  return w;
}

}  // namespace

TEST(MidiSong, TracksMergeInTimeOrderLowerTrackFirstOnTies) {
  TMidiWriter w(96);
  int a = w.AddTrack(), b = w.AddTrack();
  w.NoteOn(a, 10, 0, 60, 1);
  w.Raw(a, 20, {61, 2});  // running status: another note-on
  w.NoteOn(b, 10, 1, 70, 3);
  w.NoteOn(b, 15, 1, 71, 4);
  TMidiSong s = Parse(w.Bytes());
  ASSERT_EQ(s.Events.Count(), 4u);
  std::vector<std::pair<uint64_t, uint32_t>> got;
  // ShortMsg holds the status in its lowest byte, then the two data bytes: note 60 with velocity 1
  // on channel 0 is 0x90 | 0x3C00 | 0x10000 = 0x013C90. Comparing the whole list checks order as
  // well as content.
  for (size_t i = 0; i < s.Events.Count(); ++i)
    got.emplace_back(s.Events[i].Tick, s.Events[i].ShortMsg);
  EXPECT_EQ(got, (std::vector<std::pair<uint64_t, uint32_t>>{{10, 0x90 | 60 << 8 | 1 << 16},
                                                             {10, 0x91 | 70 << 8 | 3 << 16},
                                                             {15, 0x91 | 71 << 8 | 4 << 16},
                                                             {20, 0x90 | 61 << 8 | 2 << 16}}));
  EXPECT_EQ(s.SongLength, 20u);
  EXPECT_EQ(s.Division, 96);
  ASSERT_EQ(s.SysEx.size(), 1u);  // the General MIDI reset
  EXPECT_EQ(s.SysEx[0].Bytes, (std::vector<uint8_t>{0xF0, 0x7E, 0x7F, 0x09, 0x01, 0xF7}));
}

TEST(MidiSong, LoopPointIsTheFirstEventAtTheLastController111) {
  TMidiWriter w(480);
  int t = w.AddTrack();
  w.NoteOn(t, 0, 0, 60, 100);
  w.NoteOn(t, 480, 0, 62, 100);
  w.Cc(t, 480, 0, 111, 0);
  w.NoteOn(t, 960, 0, 64, 100);
  w.End(t, 960);
  TMidiSong s = Parse(w.Bytes());
  EXPECT_EQ(s.LoopTick, 480u);
  // Note 62 and the controller share tick 480, and the note stands first in the track: the index
  // is 1, the note, not 2, the controller, so a loop plays the note again.
  EXPECT_EQ(s.LoopIndex, 1u);
  EXPECT_EQ(s.SongLength, 960u);
}

TEST(MidiSong, BadFilesRaiseInvalidMidiFile) {
  auto track = [](std::vector<uint8_t> body, uint32_t length) {
    // A 14-byte header for one track, then the track's tag, its length and its body. The length is
    // passed apart from the body so that a case can make the two disagree. The bytes patched below
    // rest on this layout: 7 is in the header length, 11 in the track count, 17 in the track tag.
    std::vector<uint8_t> b = {'M', 'T', 'h', 'd', 0,  0,   0,   6,   0,
                              0,   0,   1,   0,   96, 'M', 'T', 'r', 'k'};
    Put32(b, length);
    b.insert(b.end(), body.begin(), body.end());
    return b;
  };
  std::vector<uint8_t> good = track({0, 0x90, 60, 100}, 4);
  std::vector<uint8_t> wrongMagic = good;
  wrongMagic[0] = 'X';
  std::vector<uint8_t> headerLength7 = good;
  headerLength7[7] = 7;
  std::vector<uint8_t> wrongTrack = good;
  wrongTrack[17] = 'X';
  // The SysEx's length runs past its track into the next track's bytes: still an error.
  std::vector<uint8_t> sysexPastTrack = track({0, 0xF0, 0x05, 0x7E}, 4);
  // With the count set to two and a second track added, the SysEx has one of its 5 bytes in its
  // own track and could take the other four from the next tag, M T r k. The file is long enough,
  // so it is the track's own limit that must refuse it.
  sysexPastTrack[11] = 2;
  PutTag(sysexPastTrack, "MTrk");
  Put32(sysexPastTrack, 4);
  sysexPastTrack.insert(sysexPastTrack.end(), {0, 0x90, 60, 100});
  struct TCase {
    const char* What;
    std::vector<uint8_t> Bytes;
    const char* Reason;  // what the reader says is wrong
  } cases[] = {
      {"too short for a header", {'M', 'T', 'h', 'd', 0, 0, 0, 6}, "the header is cut short"},
      {"wrong magic", wrongMagic, "no MThd header"},
      {"header length 7", headerLength7, "a header of 7 bytes"},
      {"wrong track magic", wrongTrack, "no MTrk header for track 1"},
      {"track length past the end of the file", track({0, 0x90, 60, 100}, 40),
       "track 1 is cut short"},
      {"data byte without running status", track({0, 60, 100}, 3),
       "an event without a status in track 1"},
      {"tempo of two bytes", track({0, 0xFF, 0x51, 2, 7, 0xA1}, 6),
       "a tempo event of 2 bytes in track 1"},
      {"meta length past the track", track({0, 0xFF, 0x01, 0x7F, 'a'}, 5),
       "an event cut short in track 1"},
      {"SysEx length past the track", sysexPastTrack, "an event cut short in track 1"},
      {"delta time of five bytes",
       track({0, 0x90, 60, 100, 0x81, 0x81, 0x81, 0x81, 0x01, 0x80, 60, 0}, 12),
       "a number longer than 4 bytes in track 1"},
      {"note cut at the end of its track", track({0, 0x90, 60}, 3),
       "an event cut short in track 1"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.What);
    EXPECT_THROW(Parse(c.Bytes), EInvalidMidiFile);
    // Parsed a second time for the text: the type alone would not show that the file was refused
    // for the reason it was built to give.
    EXPECT_EQ(RefusalReason<EInvalidMidiFile>([&] { Parse(c.Bytes); }), c.Reason);
  }
  EXPECT_NO_THROW(Parse(good));
}

TEST(MidiSong, NoEventsOrTooManyEventsLoadAsSilence) {
  TMidiWriter empty(96);
  empty.AddTrack();
  TMidiSong s = Parse(empty.Bytes());
  EXPECT_EQ(s.Events.Count(), 0u);
  EXPECT_TRUE(s.SysEx.empty());

  TMidiWriter huge(96);
  int t = huge.AddTrack();
  // An overfull song is neither cut to fit nor refused: exactly kCapacity events give an empty
  // list, without even the added reset, while one event fewer is kept whole. The most a song can
  // hold is therefore kCapacity - 1.
  for (uint32_t i = 0; i < TMidiEventList::kCapacity; ++i) huge.NoteOn(t, i, 0, 60, 1);
  s = Parse(huge.Bytes());
  EXPECT_EQ(s.Events.Count(), 0u);
  EXPECT_TRUE(s.SysEx.empty());

  TMidiWriter justFits(96);
  t = justFits.AddTrack();
  for (uint32_t i = 0; i + 1 < TMidiEventList::kCapacity; ++i) justFits.NoteOn(t, i, 0, 60, 1);
  EXPECT_EQ(Parse(justFits.Bytes()).Events.Count(), TMidiEventList::kCapacity - 1);
}

TEST(MidiPlayer, StartUpMessagesAndTheFirstNotesComeAtTheirTimes) {
  TRig r;
  r.Load(SimpleSong());
  // Loading resets all controllers at once.
  EXPECT_EQ(r.Controller(121, 15).size(), 1u);
  r.Log.clear();
  r.Player.Play();
  r.RunMs(700);

  ASSERT_FALSE(r.Log.empty());
  EXPECT_EQ(r.Log[0].Ms, 50u);
  EXPECT_EQ(r.Log[0].Bytes, (std::vector<uint8_t>{0xF0, 0x7E, 0x7F, 0x09, 0x01, 0xF7}));
  for (int ch : {0, 9, 15}) {
    // Controllers 101 and 100 at 0 select the pitch bend range, and 6 and 38 set it to 2 semitones
    // and 0 cents; volume and pan follow 20 and 30 ms later. Channels 0, 9 and 15 stand for the
    // sixteen.
    EXPECT_EQ(r.Controller(101, ch), (std::vector<std::pair<uint64_t, int>>{{100, 0}}));
    EXPECT_EQ(r.Controller(100, ch), (std::vector<std::pair<uint64_t, int>>{{100, 0}}));
    EXPECT_EQ(r.Controller(6, ch), (std::vector<std::pair<uint64_t, int>>{{100, 2}}));
    EXPECT_EQ(r.Controller(38, ch), (std::vector<std::pair<uint64_t, int>>{{100, 0}}));
    EXPECT_EQ(r.Controller(7, ch), (std::vector<std::pair<uint64_t, int>>{{120, 100}}));
    EXPECT_EQ(r.Controller(10, ch), (std::vector<std::pair<uint64_t, int>>{{130, 64}}));
  }
  // 480 ticks a quarter of 500000 us: 0.96 ticks a millisecond from 140 ms. At the end the song
  // comes round to its first event at once.
  EXPECT_EQ(r.NotesOn(60), (std::vector<std::pair<uint64_t, int>>{{140, 100}, {639, 100}}));
  auto off = r.Find([](auto& b) { return b[0] == 0x80 && b[1] == 60; });
  // Millisecond 140 already counts as the first, so tick 480 is reached in the 500th, 140 + 499 =
  // 639. The times ending in 9 in the tests below come about the same way.
  EXPECT_EQ(off, (std::vector<std::pair<uint64_t, int>>{{639, 0}}));
  // The run covers milliseconds 0 to 699, so 60 follow the loop at 639: 60 x 0.96 = 57.6, of which
  // the whole ticks are 57.
  EXPECT_EQ(r.Player.CurrentTick(), 57u);  // 60 ms after the loop
}

TEST(MidiPlayer, LeadInStartsHalfAQuarterBeforeTheFirstNote) {
  TRig r;
  TMidiWriter w(480);
  int t = w.AddTrack();
  w.Program(t, 0, 0, 5);
  w.NoteOn(t, 960, 0, 60, 100);
  w.End(t, 1000);
  r.Load(w);
  r.Player.Play();
  r.RunMs(500);
  // Playback starts at tick 720: the note's 240 ticks come 250 ms after 140 ms; the program
  // change before the note is not lost.
  EXPECT_EQ(r.NotesOn(60), (std::vector<std::pair<uint64_t, int>>{{389, 100}}));
  EXPECT_EQ(r.Find([](auto& b) { return b[0] == 0xC0; }).at(0).first, 140u);
}

TEST(MidiPlayer, LoopsToTheFirstEventAtController111) {
  TRig r;
  TMidiWriter w(480);
  int t = w.AddTrack();
  w.NoteOn(t, 0, 0, 60, 100);
  w.Cc(t, 480, 0, 111, 0);
  w.NoteOn(t, 480, 0, 62, 100);
  w.NoteOn(t, 960, 0, 64, 100);
  w.End(t, 1440);
  r.Load(w);
  r.Player.Play();
  r.RunMs(2200);
  EXPECT_EQ(r.NotesOn(60).size(), 1u);  // before the loop point: once
  // The end at tick 1440 comes 1500 ms into the song, at 1639, and the jump back to tick 480 plays
  // note 62 in that same millisecond; note 64 lies 480 ticks further on, 500 ms later.
  EXPECT_EQ(r.NotesOn(62), (std::vector<std::pair<uint64_t, int>>{{639, 100}, {1639, 100}}));
  EXPECT_EQ(r.NotesOn(64), (std::vector<std::pair<uint64_t, int>>{{1139, 100}, {2139, 100}}));
  EXPECT_TRUE(r.Player.Looped());
  EXPECT_TRUE(r.Player.Playing());
}

TEST(MidiPlayer, WithoutController111LoopsToTheFirstEventAtItsTickWithoutLeadIn) {
  TRig r;
  TMidiWriter w(480);
  int t = w.AddTrack();
  w.NoteOn(t, 480, 0, 60, 100);
  w.NoteOn(t, 960, 0, 62, 100);
  r.Load(w);
  r.Player.Play();
  r.RunMs(1400);
  // Start at tick 240: the first note at 140 + 250 ms, the second 500 ms later; then straight
  // back to tick 480 in the same millisecond.
  EXPECT_EQ(r.NotesOn(60),
            (std::vector<std::pair<uint64_t, int>>{{389, 100}, {889, 100}, {1389, 100}}));
  EXPECT_EQ(r.NotesOn(62), (std::vector<std::pair<uint64_t, int>>{{889, 100}, {1389, 100}}));
}

TEST(MidiPlayer, LoopPointAtTheEndStopsProducingEvents) {
  TRig r;
  TMidiWriter w(480);
  int t = w.AddTrack();
  w.NoteOn(t, 0, 0, 60, 100);
  w.Cc(t, 480, 0, 111, 0);
  r.Load(w);
  r.Player.Play();
  r.RunMs(3000);
  // Tick 480 is both the loop point and the end, so there is no stretch left to repeat. The player
  // counts as looped and goes on playing without sending the note again.
  EXPECT_EQ(r.NotesOn(60).size(), 1u);
  EXPECT_TRUE(r.Player.Looped());
  EXPECT_TRUE(r.Player.Playing());
}

TEST(MidiPlayer, VolumeFadeAndBalanceScaleTheChannelControllers) {
  TRig r;
  TMidiWriter w(480);
  int t = w.AddTrack();
  w.NoteOn(t, 0, 0, 60, 100);
  w.Cc(t, 4800, 3, 7, 80);  // at 140 + 4999 ms
  w.Cc(t, 4800, 3, 10, 64);
  w.End(t, 9600);
  r.Load(w);
  r.Player.Play();
  r.RunMs(200);

  r.Player.SetVolume(50);
  EXPECT_EQ(r.Controller(7, 0, 200), (std::vector<std::pair<uint64_t, int>>{{200, 50}}));
  r.Player.SetBalance(0);
  r.Player.SetBalance(100);
  EXPECT_EQ(r.Controller(10, 5, 200),
            (std::vector<std::pair<uint64_t, int>>{{200, 0}, {200, 127}}));

  r.RunMs(4000);  // at 4200 ms
  r.Player.FadeOut(1000);
  r.RunMs(1200);
  // Volumes go out at the start and every 100 ms of the fade; half way, level 50 halves 50.
  auto vols = r.Controller(7, 0, 4200);
  ASSERT_GE(vols.size(), 6u);
  EXPECT_EQ(vols[0], (std::pair<uint64_t, int>{4200, 50}));
  EXPECT_EQ(vols[5], (std::pair<uint64_t, int>{4700, 25}));
  EXPECT_EQ(vols.back().second, 0);
  // The file's own volume on channel 3: 80 x 50% at the level of the update at 5100 ms (10%);
  // its pan at balance 100.
  auto ch3 = r.Controller(7, 3, 5139);
  ASSERT_FALSE(ch3.empty());
  // In whole numbers 80 x 50 / 100 = 40 and 40 x 10 / 100 = 4: file volume, player volume and fade
  // level multiply.
  EXPECT_EQ(ch3[0], (std::pair<uint64_t, int>{5139, 80 * 50 / 100 * 10 / 100}));
  EXPECT_EQ(r.Controller(10, 3, 5139)[0], (std::pair<uint64_t, int>{5139, 127}));
}

TEST(MidiPlayer, FadeInRisesFromSilenceAndNegativeTimesDoNotFade) {
  TRig r;
  r.Load(SimpleSong());
  r.Player.Play();
  r.RunMs(200);
  r.Player.FadeIn(400);
  r.RunMs(500);
  auto vols = r.Controller(7, 0, 200);
  ASSERT_GE(vols.size(), 5u);
  EXPECT_EQ(vols.front(), (std::pair<uint64_t, int>{200, 0}));
  EXPECT_EQ(vols[2], (std::pair<uint64_t, int>{400, 50}));
  EXPECT_EQ(vols.back(), (std::pair<uint64_t, int>{600, 100}));
  r.Player.FadeOut(-5);
  EXPECT_EQ(r.Controller(7, 0, 700).back().second, 0);
  r.Player.FadeIn(-5);
  EXPECT_EQ(r.Controller(7, 0, 700).back().second, 100);
}

TEST(MidiPlayer, TempoFactorScalesTheQuarterNote) {
  TRig r;
  r.Load(SimpleSong());
  r.Player.Play();
  EXPECT_EQ(r.Player.QuarterLength(), 500000);
  r.Player.SetTempo(50);
  EXPECT_EQ(r.Player.QuarterLength(), 1000000);
  r.Player.SetTempo(1);
  int slowest = r.Player.QuarterLength();
  r.Player.SetTempo(0);
  EXPECT_EQ(r.Player.QuarterLength(), slowest);
  // At 1 percent the quarter would be 50000000 us, but it comes out as a multiple of 1024: 48828 x
  // 1024 = 49999872. A factor of 0 gives the same.
  EXPECT_EQ(slowest, 50000000 / 1024 * 1024);
  r.Player.SetTempo(200);
  r.RunMs(140 + 250);
  EXPECT_EQ(r.Find([](auto& b) { return b[0] == 0x80; }).size(), 1u);  // the quarter in 250 ms
}

TEST(MidiPlayer, TempoZeroAndSystemEventsPlayWithoutHarm) {
  TRig r;
  TMidiWriter w(480);
  int t = w.AddTrack();
  w.Tempo(t, 0, 0);
  w.NoteOn(t, 0, 0, 60, 100);
  w.Raw(t, 10, {0xF2, 0x02, 0x10, 0x00});  // a song position: not a channel message
  w.Raw(t, 20, {0xF0, 0x04, 0x7E, 0x7F, 0x09, 0xF7});
  w.NoteOn(t, 100000, 0, 62, 100);
  r.Load(w);
  r.Player.Play();
  r.RunMs(300);
  EXPECT_GE(r.Player.QuarterLength(), 1);
  EXPECT_TRUE(r.Player.Looped());
  // The song comes round every other millisecond (a SysEx ends its tick), never twice in one.
  EXPECT_EQ(r.NotesOn(62).size(), 80u);
  for (const auto& m : r.Log) {
    EXPECT_GE(m.Bytes[0], 0x80) << "a data byte sent as a status at " << m.Ms;
  }
  int sysex = 0;
  for (const auto& m : r.Log) sysex += m.Bytes.size() == 5 && m.Bytes[0] == 0xF0;
  EXPECT_EQ(sysex, 80);
}

TEST(MidiPlayer, StopSilencesEveryChannelAndNothingFollows) {
  TRig r;
  r.Load(SimpleSong());
  r.Player.Play();
  r.RunMs(300);
  r.Player.Stop();
  EXPECT_FALSE(r.Player.Playing());
  for (int ch : {0, 15}) {
    // Controller 64 at 0 lifts the sustain pedal and 123 ends the notes; with the pedal still
    // down, notes could ring on after 123.
    EXPECT_EQ(r.Controller(64, ch), (std::vector<std::pair<uint64_t, int>>{{300, 0}}));
    EXPECT_EQ(r.Controller(123, ch), (std::vector<std::pair<uint64_t, int>>{{300, 0}}));
  }
  size_t sent = r.Log.size();
  r.RunMs(1000);
  EXPECT_EQ(r.Log.size(), sent);
}

TEST(MidiPlayer, LoadPlayAndStopWhileTheAudioThreadTicks) {
  TRig r;
  TMidiWriter dense(24);  // a note every tick: every millisecond of play sends something
  int t = dense.AddTrack();
  for (uint32_t i = 0; i < 2000; ++i) dense.NoteOn(t, i, i % 16, 40 + int(i % 40), 90);
  std::string a = r.Dir.Write("a.mid", dense.Bytes());
  std::string b = r.Dir.Write("b.mid", SimpleSong().Bytes());
  std::atomic<bool> done{false};
  std::thread audio([&] {
    std::vector<float> buf(TAudioOut::kFramesPerMs * 2 * 7);
    while (!done) r.Out.Render(buf.data(), TAudioOut::kFramesPerMs * 7);
  });
  for (int i = 0; i < 300; ++i) {
    r.Player.LoadFromFile(i % 3 ? a : b);
    r.Player.Play();
    r.Player.SetVolume(i % 101);
    r.Player.FadeIn(i % 7);
    // Waits of 0 to 199 ms put the next call before the first message at 50 ms, among the start-up
    // messages, or after the notes begin at 140. Stop comes in odd rounds, so after the others the
    // next load meets a player still running.
    uint64_t until = r.Out.NowMs() + uint64_t(i % 200);
    while (r.Out.NowMs() < until) std::this_thread::yield();
    if (i % 2) r.Player.Stop();
  }
  r.Player.Stop();
  size_t stopped = r.Log.size();  // nothing is sent once Stop has returned
  // Another 300 ms are rendered before the comparison, more than the 140 ms a song takes to reach
  // its first tick, so that a late message would show.
  uint64_t until = r.Out.NowMs() + 300;
  while (r.Out.NowMs() < until) std::this_thread::yield();
  done = true;
  // The join stands before the ASSERT below, which returns from the test when it fails: destroying
  // a thread that is still joinable ends the program.
  audio.join();
  EXPECT_EQ(r.Log.size(), stopped);
  ASSERT_GE(stopped, 32u);
  EXPECT_EQ(r.Log[stopped - 1].Bytes, (std::vector<uint8_t>{0xBF, 123, 0}));
  EXPECT_GT(r.NotesOn(40).size() + r.NotesOn(60).size(), 0u);
}

TEST(MidiPlayer, ABadFileRaisesAndLeavesNothingToPlay) {
  TRig r;
  r.Load(SimpleSong());
  EXPECT_THROW(r.Player.LoadFromFile(r.Dir.Write("bad.mid", {'M', 'T', 'h', 'd', 0, 0})),
               EInvalidMidiFile);
  EXPECT_THROW(r.Player.LoadFromFile(r.Dir.File("missing.mid")), EFOpenError);
  // The failed loads have also dropped the song loaded before, so Play has nothing to start and
  // the old name is gone.
  r.Player.Play();
  EXPECT_FALSE(r.Player.Playing());
  EXPECT_EQ(r.Player.FileName(), "");
}

// Every channel's controllers are reset once the file's tracks are found, before their events
// are merged: a file that fails in the merge has had them reset, one whose header is bad has not.
TEST(MidiPlayer, ControllersAreResetBeforeTheTracksAreMerged) {
  struct TCase {
    const char* Name;
    std::vector<uint8_t> File;
    bool Reset;
  };
  const std::vector<uint8_t> header = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 0x01, 0xE0};
  std::vector<uint8_t> noStatus = header;  // a data byte before any status byte
  const std::vector<uint8_t> track = {'M', 'T', 'r', 'k', 0, 0, 0, 4, 0x00, 0x40, 0x40, 0x00};
  noStatus.insert(noStatus.end(), track.begin(), track.end());
  const TCase cases[] = {
      {"a good song", SimpleSong().Bytes(), true},
      {"no running status", noStatus, true},
      {"a bad header", {'M', 'T', 'h', 'd', 0, 0}, false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TRig r;
    try {
      r.Player.LoadFromFile(r.Dir.Write("song.mid", c.File));
    } catch (const EInvalidMidiFile&) {
    }
    for (int channel = 0; channel < 16; ++channel)
      EXPECT_EQ(r.Controller(121, channel).size(), c.Reset ? 1u : 0u) << channel;
    EXPECT_EQ(r.Log.size(), c.Reset ? 16u : 0u);
  }
}

TEST(MidiPlayer, SynthRenderIsSilentForTheLeadInThenSounds) {
  TAudioOut out(TAudioOut::Sink::Null);
  TMidiPlayer player(out);
  TTempFolder dir("synth");
  player.LoadFromFile(dir.Write("song.mid", SimpleSong().Bytes()));
  player.Play();
  // The whole 400 ms come from one call, so the note has to begin at its own place inside the
  // block; started at the block's beginning, it would break the silence of the first 140 ms.
  std::vector<float> s = out.Render(TAudioOut::kFramesPerMs * 400);
  constexpr size_t kMs = TAudioOut::kFramesPerMs;
  EXPECT_LT(audio_signal::PeakAbs(s, 0, 140 * kMs), 1e-5);  // -100 dB
  EXPECT_GT(audio_signal::Rms(s, 0, 140 * kMs, 400 * kMs), 0.005);
  EXPECT_GT(audio_signal::Rms(s, 1, 140 * kMs, 150 * kMs), 0.0);
}

TEST(MidiOut, ASynthSetUpInTheBackgroundTakesWhatWasSentMeanwhile) {
  TAudioOut out(TAudioOut::Sink::Null);
  std::unique_ptr<TMidiOut> synth = TMidiOut::CreateSynthInBackground(out);
  // While it is set up: channel 1 panned hard left.
  synth->ShortMsg(0xB1 | 10 << 8 | 0 << 16);
  // A note on channel 2 each round is dropped until the synthesizer is ready, then heard.
  bool heard = false;
  // Rendering does not wait for the set-up, so a round without sound sleeps to give it real time;
  // 2000 rounds of 10 ms allow at least 20 seconds.
  for (int round = 0; round < 2000 && !heard; ++round) {
    synth->ShortMsg(0x92 | 60 << 8 | 100 << 16);
    heard = audio_signal::Rms(out.Render(TAudioOut::kFramesPerMs * 10), 0) > 0.001;
    if (!heard) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ASSERT_TRUE(heard);
  synth->ShortMsg(0xB2 | 120 << 8);  // all sound off
  // Lets the probing note on channel 2 die away, so that the measurement below holds channel 1
  // alone.
  out.Render(TAudioOut::kFramesPerMs * 100);
  synth->ShortMsg(0x91 | 60 << 8 | 100 << 16);
  std::vector<float> s = out.Render(TAudioOut::kFramesPerMs * 200);
  const double left = audio_signal::Rms(s, 0), right = audio_signal::Rms(s, 1);
  EXPECT_GT(left, 0.005);
  // A twentieth is 26 dB: the pan sent before the synthesizer was ready must have reached channel
  // 1, for in the middle both sides would be about alike.
  EXPECT_LT(right, left / 20);
}
