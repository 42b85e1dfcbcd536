/*
 * Exercises the audio mixer without needing audible output: most tests open a Null sink, attach a
 * generated tone through a voice or a queue, and pull frames with Render. The returned interleaved
 * stereo floats are then measured for pitch, level and silence, while positions and tick times are
 * checked against the number of frames requested. Each test owns its output, so no state carries
 * over between them.
 */
#include "platform/AudioOut.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "AudioSignal.h"

using namespace audio_signal;

namespace {

// Writes the same sine to every channel as little-endian 16-bit samples. amp is a fraction of full
// scale and must stay within 1, or the value no longer fits int16_t.
std::shared_ptr<TPcmBuffer> Sine16(int rate, int channels, double hz, double seconds, double amp) {
  auto pcm = std::make_shared<TPcmBuffer>();
  pcm->Rate = rate;
  pcm->Channels = channels;
  pcm->Bits = 16;
  size_t frames = static_cast<size_t>(rate * seconds);
  pcm->Bytes.resize(frames * channels * 2);
  for (size_t i = 0; i < frames; ++i) {
    auto v = static_cast<int16_t>(std::lround(amp * 32767 * std::sin(2 * M_PI * hz * i / rate)));
    for (int c = 0; c < channels; ++c) {
      pcm->Bytes[(i * channels + c) * 2] = static_cast<uint8_t>(v & 0xFF);
      pcm->Bytes[(i * channels + c) * 2 + 1] = static_cast<uint8_t>((v >> 8) & 0xFF);
    }
  }
  return pcm;
}

}  // namespace

TEST(TAudioOut, WaveVoicePlaysAtItsFrequencyVolumeAndPan) {
  TAudioOut out(TAudioOut::Sink::Null);
  auto id = out.CreateVoice(Sine16(22050, 1, 1000, 1.0, 0.5));
  ASSERT_NE(id, 0);
  out.Play(id, true);
  auto s = out.Render(TAudioOut::kRate / 2);
  EXPECT_NEAR(ToneHz(s, 0, TAudioOut::kRate), 1000, 5);
  // A sine's RMS is its peak over the square root of two, so 0.5 gives about 0.354.
  EXPECT_NEAR(Rms(s, 0), 0.5 / std::sqrt(2.0), 0.01);

  out.SetFrequency(id, 44100);  // twice the buffer's rate: an octave up
  s = out.Render(TAudioOut::kRate / 2);
  EXPECT_NEAR(ToneHz(s, 0, TAudioOut::kRate), 2000, 10);

  out.SetVolume(id, -600);  // -6 dB
  out.SetPan(id, -3000);    // right 30 dB down
  s = out.Render(TAudioOut::kRate / 4);
  EXPECT_NEAR(Db(Rms(s, 0) / (0.5 / std::sqrt(2.0))), -6.0, 0.2);
  // Both channels carry the same volume cut, so their ratio isolates the pan.
  EXPECT_NEAR(Db(Rms(s, 1) / Rms(s, 0)), -30.0, 0.2);

  out.SetVolume(id, TAudioOut::kSilence);
  s = out.Render(1000);
  EXPECT_EQ(PeakAbs(s), 0.0);
}

TEST(TAudioOut, OneShotVoiceStopsAtTheEndAndRewinds) {
  TAudioOut out(TAudioOut::Sink::Null);
  auto id = out.CreateVoice(Sine16(48000, 2, 500, 0.010, 0.5));  // 480 frames
  out.Play(id, false);
  out.Render(96);  // the mixer works in whole milliseconds of 48 frames
  EXPECT_EQ(out.Position(id), 96u);
  EXPECT_TRUE(out.IsPlaying(id));
  // 384 of the 480 frames remain, so sound is expected before frame 300 and silence from 400 on.
  auto s = out.Render(1000);
  EXPECT_FALSE(out.IsPlaying(id));
  EXPECT_EQ(out.Position(id), 0u);
  EXPECT_GT(PeakAbs(s, 0, 300), 0.1);
  EXPECT_EQ(PeakAbs(s, 400), 0.0);
}

TEST(TAudioOut, QueueStreamPlaysWhatIsPushedAndWaitsWhenDry) {
  TAudioOut out(TAudioOut::Sink::Null);
  auto queue = std::make_shared<TAudioQueue>(24000, 1);
  auto id = out.CreateStreamVoice(queue);
  out.Play(id, false);
  std::vector<int16_t> tone(24000);
  for (size_t i = 0; i < tone.size(); ++i)
    tone[i] = static_cast<int16_t>(16000 * std::sin(2 * M_PI * 750 * i / 24000.0));
  queue->Push(tone.data(), tone.size());
  auto s = out.Render(TAudioOut::kRate / 2);  // half a second uses half of the queued second
  EXPECT_NEAR(ToneHz(s, 1, TAudioOut::kRate), 750, 5);
  EXPECT_NEAR(static_cast<double>(out.Position(id)), 12000, 4);
  out.Render(TAudioOut::kRate);  // runs dry: silence, the voice waits
  EXPECT_TRUE(out.IsPlaying(id));
  EXPECT_EQ(queue->QueuedFrames(), 0u);
  s = out.Render(1000);
  EXPECT_EQ(PeakAbs(s), 0.0);
}

TEST(TAudioOut, TickersRunBeforeTheMillisecondTheyFallIn) {
  TAudioOut out(TAudioOut::Sink::Null);
  std::vector<uint64_t> times;
  int id = out.AddTicker(50, [&](uint64_t now) { times.push_back(now); });
  // 120 ms plus 7 frames starts a 121st millisecond, which counts in full: 121 + 100 = 221 below.
  // The ticks due at 150 and 200 never come because the ticker is removed first.
  out.Render(TAudioOut::kFramesPerMs * 120 + 7);
  out.RemoveTicker(id);
  out.AdvanceMs(100);
  EXPECT_EQ(times, (std::vector<uint64_t>{0, 50, 100}));
  EXPECT_EQ(out.NowMs(), 221u);
}

TEST(TAudioOut, DeviceSinkOpensAndCloses) {
  // Under the test environment's dummy driver the device exists but plays nowhere.
  TAudioOut out(TAudioOut::Sink::Device);
  auto id = out.CreateVoice(Sine16(22050, 1, 440, 0.1, 0.5));
  // Looping keeps the short tone from ending by itself, so only DestroyVoice can account for the
  // voice no longer playing.
  out.Play(id, true);
  out.DestroyVoice(id);
  EXPECT_FALSE(out.IsPlaying(id));
}
