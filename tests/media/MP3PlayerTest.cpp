/*
 * Plays short 1000 Hz tones through a player on a null audio output and judges the sound by
 * measuring the returned samples: frequency for tempo, RMS in decibels for volume, balance and
 * fades, peak for silence. Time moves by rendering, so a test sets the player up, renders some
 * milliseconds and looks at what they hold. Play alone gives silence; SetVolume and FadeIn must
 * both follow before there is a level to measure.
 */
#include "media/MP3Player.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "AudioFixtures.h"
#include "AudioSignal.h"

using namespace audio_fixtures;
using namespace audio_signal;

namespace {

constexpr size_t kMs = TAudioOut::kFramesPerMs;

struct TRig {
  TAudioOut Out{TAudioOut::Sink::Null};
  TMP3Player Player{Out};
  TTempFolder Dir{"mp3"};
  std::vector<float> RenderMs(size_t ms) { return Out.Render(ms * kMs); }
};

}  // namespace

TEST(MP3Player, LoopsOnCompletionAndKeepsPlaying) {
  TRig r;
  std::string path = MakeMp3(r.Dir, "tone.mp3", 1000, 0.5);
  ASSERT_FALSE(path.empty());
  r.Player.Play(path);
  r.Player.SetVolume(100);
  r.Player.FadeIn(0);
  std::vector<float> first = r.RenderMs(300);
  EXPECT_NEAR(ToneHz(first, 0, TAudioOut::kRate), 1000, 5);
  EXPECT_NEAR(r.Player.GetPosition(), 0.3, 0.03);
  EXPECT_FALSE(r.Player.Looped());
  // The tone lasts about half a second, so 300 + 1300 ms passes its end several times; a position
  // that ran on without restarting would be near 1.6, far above the 0.6 allowed below.
  r.RenderMs(1300);
  EXPECT_TRUE(r.Player.Looped());
  EXPECT_TRUE(r.Player.Playing());
  EXPECT_LT(r.Player.GetPosition(), 0.6);  // counted from the start again
  std::vector<float> later = r.RenderMs(400);
  EXPECT_GT(Rms(later, 0), 0.04);  // the tone (amplitude 1/16) without a gap across the loop
  EXPECT_GT(Rms(later, 0, 0, 200 * kMs) / Rms(later, 0, 200 * kMs), 0.9);
  r.Player.Stop();
  EXPECT_FALSE(r.Player.Playing());
  EXPECT_FALSE(r.Player.Looped());
  EXPECT_EQ(PeakAbs(r.RenderMs(50)), 0.0);
}

TEST(MP3Player, VolumeAndFadeLevelStartAtZeroUntilSet) {
  TRig r;
  std::string path = MakeMp3(r.Dir, "tone.mp3", 1000, 1.0);
  ASSERT_FALSE(path.empty());
  r.Player.Play(path);
  EXPECT_EQ(PeakAbs(r.RenderMs(100)), 0.0);
  r.Player.SetVolume(100);
  EXPECT_EQ(PeakAbs(r.RenderMs(100)), 0.0);  // fade level still 0
  r.Player.FadeIn(0);
  double full = Rms(r.RenderMs(100), 0);
  EXPECT_GT(full, 0.04);
  r.Player.SetVolume(50);
  EXPECT_NEAR(Db(Rms(r.RenderMs(100), 0) / full), -17.5, 0.2);
  r.Player.SetVolume(100);
  r.Player.SetBalance(0);
  std::vector<float> s = r.RenderMs(100);
  // Balance 0 leaves channel 1 at 30 dB below channel 0, about a thirty-second of its amplitude,
  // rather than silent.
  EXPECT_NEAR(Db(Rms(s, 1) / Rms(s, 0)), -30, 0.2);
  r.Player.SetVolume(0);
  EXPECT_EQ(PeakAbs(r.RenderMs(100)), 0.0);
}

TEST(MP3Player, TempoChangesThePlaybackRate) {
  TRig r;
  std::string path = MakeMp3(r.Dir, "tone.mp3", 1000, 2.0);
  ASSERT_FALSE(path.empty());
  r.Player.Play(path);
  r.Player.SetVolume(100);
  r.Player.FadeIn(0);
  r.Player.SetTempo(50);
  EXPECT_NEAR(ToneHz(r.RenderMs(300), 0, TAudioOut::kRate), 500, 3);
  r.Player.SetTempo(0);  // clamped to 1: a hundredth of the rate
  EXPECT_NEAR(ToneHz(r.RenderMs(500), 0, TAudioOut::kRate), 10, 1);
}

TEST(MP3Player, AFadeInRunningGoesOnAcrossANewFile) {
  TRig r;
  std::string a = MakeMp3(r.Dir, "a.mp3", 1000, 3.0);
  std::string b = MakeMp3(r.Dir, "b.mp3", 1000, 3.0);
  ASSERT_FALSE(b.empty());
  r.Player.Play(a);
  r.Player.SetVolume(100);
  r.Player.FadeIn(0);
  double full = Rms(r.RenderMs(200), 0);
  r.Player.FadeIn(1000);
  r.RenderMs(500);
  r.Player.Play(b);
  r.Player.FadeIn(1000);  // ignored: the first fade-in still runs
  r.RenderMs(10);
  // This window covers 510 to 550 ms of the first fade, where the level gives the same -17.5 dB as
  // volume 50. Had the fade begun anew with the second file, it would cover 10 to 50 ms and be far
  // quieter. The next window starts at 1050 ms, past the fade's end, hence 0 dB.
  EXPECT_NEAR(Db(Rms(r.RenderMs(40), 0) / full), -17.5, 0.2);
  r.RenderMs(500);
  EXPECT_NEAR(Db(Rms(r.RenderMs(40), 0) / full), 0, 0.2);
  r.Player.FadeOut(-20);  // a negative time is no fade: silence at once
  EXPECT_EQ(PeakAbs(r.RenderMs(100)), 0.0);
}

TEST(MP3Player, FilesThatAreNotMpegAudioRaise) {
  TRig r;
  std::string mp3 = MakeMp3(r.Dir, "x.mp3", 1000, 0.5);
  ASSERT_FALSE(mp3.empty());
  std::vector<uint8_t> bytes;
  {
    std::ifstream in(mp3, std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), {});
  }
  std::vector<uint8_t> noise(4000);
  for (size_t i = 0; i < noise.size(); ++i) noise[i] = uint8_t((i * 7919) >> 3);
  struct TCase {
    const char* What;
    std::string Path;
  } cases[] = {
      {"missing", r.Dir.File("missing.mp3")},
      {"empty", r.Dir.Write("empty.mp3", {})},
      {"not audio", r.Dir.Write("noise.mp3", noise)},
      // The tag and the first frame, which holds no sound: nothing to play.
      {"no sound",
       r.Dir.Write("cut.mp3", std::vector<uint8_t>(bytes.begin(), bytes.begin() + 300))},
  };
  // One player takes the cases in turn, so a Play that throws must also leave it able to refuse
  // the next file.
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.What);
    EXPECT_THROW(r.Player.Play(c.Path), EDirectShowError);
    EXPECT_FALSE(r.Player.Playing());
  }
}

TEST(MP3Player, AFileOfAFewSamplesLoopsWithoutStalling) {
  TRig r;
  std::string path = MakeMp3(r.Dir, "tiny.mp3", 1000, 0.001);
  ASSERT_FALSE(path.empty());
  r.Player.Play(path);
  r.Player.SetVolume(100);
  r.Player.FadeIn(0);
  // The file ends many times within this one call, so the loop has to restart inside a render, not
  // just between two.
  r.RenderMs(500);
  EXPECT_TRUE(r.Player.Playing());
  EXPECT_TRUE(r.Player.Looped());
  EXPECT_LT(r.Player.GetPosition(), 0.01);
}
