/*
 * Drives the global Tonewell functions end to end against a null sink and checks their results
 * through the facade's players, slots and rendered samples. A fixture creates the facade and its
 * wave player for a test and frees them afterwards; tests that need MIDI start that player
 * themselves. Test files are written to a temporary folder, then played, loaded or refused by
 * path. Time moves only when a test advances or renders the shared output, so positions and voice
 * states can be compared exactly. The facade is one global object, so a test must leave none
 * behind for the next.
 */
#include "media/Tonewell.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <functional>

#include "AudioFixtures.h"
#include "AudioSignal.h"
#include "media/PlayLog.h"

using namespace audio_fixtures;
using namespace audio_signal;
using test_support::TBytes;

namespace {

// Render counts in frames, so 100 * kMs asks for 100 ms of output.
constexpr size_t kMs = TAudioOut::kFramesPerMs;

class Tonewell : public testing::Test {
 protected:
  // The sink is chosen before the facade is created. The ASSERTs stop a test whose facade or wave
  // player is missing, because Facade() and WavePlayer() are dereferenced without a check.
  void SetUp() override {
    TAudioOut::UseNullSink();
    ASSERT_TRUE(TonewellCreate());
    ASSERT_TRUE(TonewellInitWave());
  }
  // The result is not checked. Freeing here lets the next SetUp succeed, since TonewellCreate
  // gives false while a facade exists.
  void TearDown() override { TonewellFree(); }

  static TAudioOut& Out() { return TAudioOut::Shared(); }
  // Inside this fixture the plain name Tonewell means the class, so the global function needs the
  // leading "::". The facade must exist when this is called.
  static TAudioTonewell& Facade() { return *::Tonewell(); }

  // Writes a wave file and returns its path. Calling it again with the same name gives the same
  // path, which some tests use just to look a sound up.
  std::string Wave(const std::string& name, double seconds = 2.0, double hz = 1000) {
    TWaveLayout s;
    return Dir.Write(name, WaveBytes(s, Sine16(s.Rate, 1, hz, seconds, 0.05)));
  }
  // One note from tick 0 to tick 480 at 480 ticks a quarter note, so the piece is one beat long.
  // The position test depends on that length for its loop point.
  std::string Midi(const std::string& name) {
    TMidiWriter w(480);
    int t = w.AddTrack();
    w.NoteOn(t, 0, 0, 60, 100);
    w.NoteOff(t, 480, 0, 60);
    return Dir.Write(name, w.Bytes());
  }

  TTempFolder Dir{"tonewell"};
};

}  // namespace

// A plain TEST, because the fixture would create the facade. It has its own suite name since
// GoogleTest does not allow TEST and TEST_F in one suite.
TEST(TonewellGlobal, EveryFunctionIsFalseWithoutTheFacade) {
  ASSERT_EQ(::Tonewell(), nullptr);
  // Functions without parameters go in as they are; the others are wrapped in lambdas to fit the
  // same bool() type. A new global function that returns bool needs a row here.
  std::vector<std::pair<const char*, std::function<bool()>>> calls = {
      {"Free", TonewellFree},
      {"InitMidi", TonewellInitMidi},
      {"InitWave", TonewellInitWave},
      {"FreeWave", TonewellFreeWave},
      {"PlayMusic", [] { return TonewellPlayMusic("x.mid"); }},
      {"FadeIn", [] { return TonewellFadeInMusic(10); }},
      {"FadeOut", [] { return TonewellFadeOutMusic(10); }},
      {"Volume", [] { return TonewellSetMusicVolume(10); }},
      {"Tempo", [] { return TonewellSetMusicTempo(10); }},
      {"Balance", [] { return TonewellSetMusicBalance(10); }},
      {"StopMusic", TonewellStopMusic},
      {"IsPlaying", TonewellIsMusicPlaying},
      {"IsLooped", TonewellIsMusicLooped},
      {"PlaySound", [] { return TonewellPlaySound("x.wav", 100, 100, 50); }},
      {"StopSounds", TonewellStopSounds},
      {"LoadSound", [] { return TonewellLoadSound("x.wav"); }},
      {"ReleaseSound", [] { return TonewellReleaseSound("x.wav"); }},
  };
  for (auto& [name, call] : calls) EXPECT_FALSE(call()) << name;
  // The position is a number, not a bool, so it is checked outside the table: without a facade it
  // is 0.
  EXPECT_EQ(TonewellGetMusicPosition(), 0);

  TAudioOut::UseNullSink();
  // Only one facade can exist: the second create and the second free both give false.
  EXPECT_TRUE(TonewellCreate());
  EXPECT_FALSE(TonewellCreate());
  EXPECT_TRUE(TonewellFree());
  EXPECT_FALSE(TonewellFree());
}

TEST_F(Tonewell, MusicGoesToThePlayerTheContentNames) {
  ASSERT_TRUE(TonewellInitMidi());
  std::string mp3 = MakeMp3(Dir, "song.MP3", 500, 1);
  // An empty name means the MP3 could not be made, and the test stops here instead of failing
  // later for the wrong reason.
  ASSERT_FALSE(mp3.empty());

  // A RIFF file named .mp3 is wave music.
  EXPECT_TRUE(TonewellPlayMusic(Wave("riff.mp3").c_str()));
  EXPECT_TRUE(Facade().WavePlayer()->Music().IsPlaying());
  EXPECT_FALSE(Facade().Mp3Player()->Playing());

  EXPECT_TRUE(TonewellPlayMusic(Midi("song.mid").c_str()));
  EXPECT_TRUE(Facade().MidiPlayer()->Playing());
  EXPECT_FALSE(Facade().WavePlayer()->Music().IsPlaying());  // the last music stopped

  EXPECT_TRUE(TonewellPlayMusic(mp3.c_str()));  // by extension, in any case
  EXPECT_TRUE(Facade().Mp3Player()->Playing());
  EXPECT_FALSE(Facade().MidiPlayer()->Playing());
  EXPECT_TRUE(TonewellIsMusicPlaying());

  // The MP3 was still playing, so this also shows that a refused file ends the earlier music.
  EXPECT_FALSE(TonewellPlayMusic(Dir.Write("x.ogg", {'O', 'g', 'g', 'S', 0, 0}).c_str()));
  EXPECT_FALSE(TonewellIsMusicPlaying());

  // The extension is what follows the last dot of the file's own name: a file named only ".mp3"
  // has it, a file without a dot in a folder with one does not.
  std::filesystem::create_directories(Dir.File("folder.mp3"));
  const struct {
    std::string Name;
    bool Plays;
  } names[] = {{".mp3", true}, {"folder.mp3/song", false}};
  for (const auto& n : names) {
    SCOPED_TRACE(n.Name);
    // Both copies hold the same valid MP3 bytes, so only the name decides. In the second pass
    // Playing() must be false although ".mp3" was started in the first, so the refusal has to stop
    // it too.
    std::filesystem::copy_file(mp3, Dir.File(n.Name));
    EXPECT_EQ(TonewellPlayMusic(Dir.File(n.Name).c_str()), n.Plays);
    EXPECT_EQ(Facade().Mp3Player()->Playing(), n.Plays);
  }
}

// SetUp starts only the wave player, and this test leaves out TonewellInitMidi, so a valid MIDI
// file has nothing to play it.
TEST_F(Tonewell, MidiWithoutAMidiPlayerPlaysNothing) {
  EXPECT_FALSE(TonewellPlayMusic(Midi("song.mid").c_str()));
  EXPECT_FALSE(TonewellIsMusicPlaying());
}

TEST_F(Tonewell, MissingOrBrokenFilesGiveFalseAndNeverRaise) {
  ASSERT_TRUE(TonewellInitMidi());
  std::vector<std::string> bad = {
      Dir.File("missing.wav"),
      Dir.File(""),
      Dir.File("."),  // a folder
      Dir.Write("short.mid", {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0}),
      Dir.Write("broken.wav", {'R', 'I', 'F', 'F', 9, 0, 0, 0, 'W', 'A', 'V', 'E', 'f', 'm', 't'}),
      Dir.Write("broken.mp3", std::vector<uint8_t>(3000, 0x55)),
      Dir.Write("empty.mp3", {}),
  };
  // Each path goes through all three ways of opening a file, whatever its extension. The inner
  // EXPECT_FALSE checks the result and the outer macro catches any exception.
  for (const std::string& f : bad) {
    SCOPED_TRACE(f);
    EXPECT_NO_THROW(EXPECT_FALSE(TonewellPlayMusic(f.c_str())));
    EXPECT_NO_THROW(EXPECT_FALSE(TonewellPlaySound(f.c_str(), 100, 100, 50)));
    EXPECT_NO_THROW(EXPECT_FALSE(TonewellLoadSound(f.c_str())));
  }
  EXPECT_FALSE(TonewellPlayMusic(nullptr));
  // An empty name is no file, although empty slots have empty names.
  EXPECT_FALSE(TonewellPlaySound(nullptr, 100, 100, 50));
  EXPECT_FALSE(TonewellPlaySound("", 100, 100, 50));
  EXPECT_FALSE(TonewellLoadSound(""));
  EXPECT_FALSE(TonewellIsMusicPlaying());
  EXPECT_EQ(TonewellGetMusicPosition(), 0);
}

// A music or sound file that cannot be played gives false, and stderr names the file and says
// why, once for each file and reason; so does the play log, for a file that could be opened. The
// facade goes on playing what it can.
TEST_F(Tonewell, AFileThatCannotBePlayedIsNamedWithItsReasonOnce) {
  ASSERT_TRUE(TonewellInitMidi());
  const std::string mp3 = MakeMp3(Dir, "good.mp3", 500, 0.5);
  ASSERT_FALSE(mp3.empty());
  const TBytes wave = test_support::ReadBytes(Wave("good.wav", 0.1));
  const TBytes midi = test_support::ReadBytes(Midi("good.mid"));
  // Works on its own copy, so the good bytes can be cut again at another length. The size must be
  // below the original, since resize would otherwise pad with zeros.
  auto cut = [](TBytes bytes, size_t size) {
    bytes.resize(size);
    return bytes;
  };
  TBytes longHeader = midi;
  // Bytes 4 to 7 of a MIDI file hold the header length, high byte first. Changing the last one
  // from 6 to 7 declares a header of 7 bytes.
  longHeader[7] = 7;
  auto sound = [](const std::string& f) { return TonewellPlaySound(f.c_str(), 100, 100, 50); };
  auto pinned = [](const std::string& f) { return TonewellLoadSound(f.c_str()); };
  auto music = [](const std::string& f) { return TonewellPlayMusic(f.c_str()); };
  // Why is only a part of the expected message. Each row uses a file of its own, because a file
  // already reported for the same reason would print nothing.
  const struct {
    const char* What;
    std::string File;
    std::function<bool(const std::string&)> Play;
    std::string Why;
  } cases[] = {
      {"a missing sound", Dir.File("missing.wav"), sound, "it does not exist"},
      {"a folder as a sound", Dir.Path(), sound, "it is a folder"},
      {"an empty sound", Dir.Write("empty.wav", {}), sound, "the file is empty"},
      {"a sound with a wrong header", Dir.Write("header.wav", {'R', 'I', 'F', 'X', 1, 2, 3, 4}),
       sound, "no RIFF header"},
      {"a sound cut short", Dir.Write("cut.wav", cut(wave, 100)), sound,
       "the \"data\" chunk is cut short"},
      {"a system sound cut short in its format", Dir.Write("system.wav", cut(wave, 30)), pinned,
       "the \"fmt \" chunk is cut short"},
      {"missing music", Dir.File("missing.mid"), music, "it does not exist"},
      {"empty music", Dir.Write("empty.mid", {}), music, "the file is empty"},
      {"music with a wrong header", Dir.Write("header.mid", {'M', 'T', 'h', 'x', 0, 0, 0, 6}),
       music, "starts with neither MThd nor RIFF"},
      {"MIDI music with a header of 7 bytes", Dir.Write("long.mid", longHeader), music,
       "a header of 7 bytes"},
      {"MIDI music cut short", Dir.Write("cut.mid", cut(midi, midi.size() - 2)), music,
       "track 1 is cut short"},
      {"wave music cut short", Dir.Write("cutmusic.wav", cut(wave, 60)), music,
       "the \"data\" chunk is cut short"},
      {"empty MP3 music", Dir.Write("empty.mp3", {}), music, "the file is empty"},
      {"MP3 music with a wrong header", Dir.Write("header.mp3", TBytes(3000, 0x55)), music,
       "no MPEG audio frame"},
      {"MP3 music cut short", Dir.Write("cut.mp3", cut(test_support::ReadBytes(mp3), 40)), music,
       "no MPEG audio frame"},
  };
  std::vector<std::string> logged;
  SetPlayLogSink([&](const std::string& event) { logged.push_back(event); });
  for (const auto& c : cases) {
    SCOPED_TRACE(c.What);
    // Emptied for each case, so the size of 1 below counts this case alone. It is not emptied
    // before the second play, where a size still at 1 proves that nothing more was logged.
    logged.clear();
    testing::internal::CaptureStderr();
    EXPECT_FALSE(c.Play(c.File));
    const std::string printed = testing::internal::GetCapturedStderr();
    // rfind with position 0 matches only at the start, so the line must begin with the program's
    // name.
    EXPECT_EQ(printed.rfind(std::string(program_invocation_short_name) + ": ", 0), 0u) << printed;
    EXPECT_NE(printed.find(c.File), std::string::npos) << printed;
    EXPECT_NE(printed.find(c.Why), std::string::npos) << printed;
    EXPECT_EQ(std::count(printed.begin(), printed.end(), '\n'), 1) << printed;
    // Logged too, a missing file as well as a broken one: the same line as on stderr.
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_EQ(logged[0].rfind("sound failed ", 0), 0u) << logged[0];
    // "sound failed " is 13 characters, so substr(13) is the rest of the event, which must end the
    // stderr line word for word. Music failures are logged under the same prefix.
    EXPECT_NE(printed.find(": " + logged[0].substr(13) + "\n"), std::string::npos) << printed;
    // Asked for again, it fails again without another report.
    testing::internal::CaptureStderr();
    EXPECT_FALSE(c.Play(c.File));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(logged.size(), 1u);
  }
  // The sink refers to the local vector, so it is removed before that vector goes out of scope.
  SetPlayLogSink({});
  // The facade plays on.
  EXPECT_TRUE(TonewellPlaySound(Wave("after.wav").c_str(), 100, 100, 50));
  EXPECT_TRUE(TonewellPlayMusic(Midi("after.mid").c_str()));
}

TEST_F(Tonewell, ASoundPlayedAgainUsesItsSlotsNextVoice) {
  std::string a = Wave("a.wav"), b = Wave("b.wav");
  ASSERT_TRUE(TonewellPlaySound(a.c_str(), 100, 100, 50));
  int slot = Facade().FindSoundSlot(a);
  ASSERT_EQ(slot, 0);
  ASSERT_TRUE(TonewellPlaySound(a.c_str(), 100, 100, 50));
  EXPECT_EQ(Facade().FindSoundSlot(a), 0);
  TWaveBuffer& s = Facade().WavePlayer()->GetSlot(0);
  // The two plays took voices 0 and 1 of the same slot, which leaves voice 2 for the next one.
  EXPECT_EQ(s.NextVoice(), 2);
  EXPECT_TRUE(Out().IsPlaying(s.VoiceAt(0)));  // the first play goes on
  EXPECT_TRUE(Out().IsPlaying(s.VoiceAt(1)));
  ASSERT_TRUE(TonewellPlaySound(b.c_str(), 100, 100, 50));
  EXPECT_EQ(Facade().FindSoundSlot(b), 1);
  // A relative name finds the slot that holds its full path.
  std::string rel = std::filesystem::relative(a).string();
  EXPECT_EQ(Facade().FindSoundSlot(rel), 0);
  EXPECT_TRUE(TonewellStopSounds());
  EXPECT_FALSE(s.IsPlaying());
}

// Slot 0 holds the pinned sound and the loop fills slots 1 to 15, so all 16 are taken. Sounds of 5
// seconds on an output that is never advanced cannot end and free a slot.
TEST_F(Tonewell, WithEverySlotPlayingTheNextSlotIsReplacedEvenWhenPinned) {
  std::string pinned = Wave("pinned.wav", 5.0);
  ASSERT_TRUE(TonewellLoadSound(pinned.c_str()));
  EXPECT_TRUE(Facade().Pinned(0));
  for (int i = 1; i < 16; ++i) {
    ASSERT_TRUE(
        TonewellPlaySound(Wave("s" + std::to_string(i) + ".wav", 5.0).c_str(), 100, 100, 50));
    // After a play that loads a file, NextSlot() is the slot just filled, and the search for the
    // next one goes on from there.
    EXPECT_EQ(Facade().NextSlot(), i);
  }
  // Playing the pinned sound makes slot 0 busy as well. It must not move NextSlot() from 15, or
  // the fresh sound would not land in slot 0.
  ASSERT_TRUE(TonewellPlaySound(pinned.c_str(), 100, 100, 50));  // found in its pinned slot
  EXPECT_EQ(Facade().FindSoundSlot(pinned), 0);
  std::string fresh = Wave("fresh.wav", 5.0);
  ASSERT_TRUE(TonewellPlaySound(fresh.c_str(), 100, 100, 50));
  EXPECT_EQ(Facade().FindSoundSlot(fresh), 0);  // after slot 15 comes slot 0
  EXPECT_EQ(Facade().FindSoundSlot(pinned), -1);
}

TEST_F(Tonewell, ReleasingUnpinsButKeepsTheSoundLoaded) {
  std::string a = Wave("a.wav", 0.1);
  ASSERT_TRUE(TonewellLoadSound(a.c_str()));
  // Releasing a sound that is not pinned still gives true, so the result does not tell whether
  // anything was unpinned.
  EXPECT_TRUE(TonewellReleaseSound(Wave("other.wav").c_str()));  // not pinned: nothing changes
  EXPECT_TRUE(Facade().Pinned(0));
  EXPECT_EQ(Facade().FindPinnedSlot(a), 0);
  // A pinned slot is passed over while a free one exists.
  ASSERT_TRUE(TonewellPlaySound(Wave("b.wav", 0.1).c_str(), 100, 100, 50));
  EXPECT_EQ(Facade().FindSoundSlot(Wave("b.wav", 0.1)), 1);
  EXPECT_TRUE(TonewellReleaseSound(a.c_str()));
  EXPECT_FALSE(Facade().Pinned(0));
  // Releasing clears only the pin. The sound is still found in slot 0 and can be played from there
  // until another file takes the slot.
  EXPECT_EQ(Facade().FindSoundSlot(a), 0);
  ASSERT_TRUE(TonewellPlaySound(a.c_str(), 100, 100, 50));
  EXPECT_TRUE(Facade().WavePlayer()->GetSlot(0).IsPlaying());
}

TEST_F(Tonewell, PositionSettingsAndStopsReachThePlayingMusic) {
  ASSERT_TRUE(TonewellInitMidi());
  EXPECT_EQ(TonewellGetMusicPosition(), 0);
  ASSERT_TRUE(TonewellPlayMusic(Wave("w.wav", 3.0).c_str()));
  Out().AdvanceMs(1500);
  // Wave music reports whole seconds, so 1500 ms gives 1. MIDI music, further down, reports ticks.
  EXPECT_EQ(TonewellGetMusicPosition(), 1);
  EXPECT_FALSE(TonewellIsMusicLooped());  // wave music never counts as looped

  EXPECT_TRUE(TonewellSetMusicVolume(0));
  EXPECT_LT(PeakAbs(Out().Render(100 * kMs)), 1e-6);  // the synthesizer's reverb idles at -160 dB
  // Full volume comes back before the balance check, because the ratio of the two channels needs a
  // signal in both.
  EXPECT_TRUE(TonewellSetMusicVolume(100));
  EXPECT_TRUE(TonewellSetMusicBalance(0));
  std::vector<float> s = Out().Render(100 * kMs);
  // At balance 0 channel 1 is 30 dB below channel 0, about 0.032 of its amplitude, so it is quiet
  // but not silent.
  EXPECT_NEAR(Db(Rms(s, 1) / Rms(s, 0)), -30, 0.2);
  EXPECT_TRUE(TonewellFadeOutMusic(0));
  EXPECT_LT(PeakAbs(Out().Render(100 * kMs)), 1e-6);  // the synthesizer's reverb idles at -160 dB
  EXPECT_TRUE(TonewellStopMusic());
  EXPECT_FALSE(TonewellIsMusicPlaying());

  ASSERT_TRUE(TonewellPlayMusic(Midi("m.mid").c_str()));
  EXPECT_TRUE(TonewellSetMusicTempo(200));
  // 260 ms of play at 1.92 ticks a millisecond: the end (tick 480) after 250, then back to 0.
  Out().AdvanceMs(400);
  // 260 ms x 1.92 = 499.2 ticks; less the 480 of one pass that leaves 19.2, reported as 19. The
  // other 140 ms of the 400 advanced are not play time.
  EXPECT_EQ(TonewellGetMusicPosition(), 19);
  EXPECT_TRUE(TonewellIsMusicLooped());
  EXPECT_TRUE(TonewellStopMusic());
  // The MIDI music counted as looped while it played; once stopped it no longer does.
  EXPECT_FALSE(TonewellIsMusicLooped());

  // Without a wave player, sounds are refused and stopping them still succeeds.
  EXPECT_TRUE(TonewellFreeWave());
  EXPECT_FALSE(TonewellPlaySound(Wave("a.wav").c_str(), 100, 100, 50));
  EXPECT_TRUE(TonewellStopSounds());
  // The wave player can be started again on the same facade, and sounds play as before.
  EXPECT_TRUE(TonewellInitWave());
  EXPECT_TRUE(TonewellPlaySound(Wave("a.wav").c_str(), 100, 100, 50));
}
