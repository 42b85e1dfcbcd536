/*
 * Tests the WAVE reader and the player built on it. The WaveFile cases assemble files byte by
 * byte, hand them to ReadWaveData and check the decoded PCM or the exception and its wording. The
 * WavePlayer cases write sine tones to a temporary folder, load them into a buffer and measure
 * what a null output renders. Time in those cases moves only by rendering, so the sum of the
 * milliseconds rendered so far decides what a voice's position, a fade level or an end of sound
 * should be.
 */
#include "media/WavePlayer.h"

#include <gtest/gtest.h>
#include <sndfile.h>

#include <cstdlib>

#include "AudioFixtures.h"
#include "AudioSignal.h"

using namespace audio_fixtures;
using namespace audio_signal;

namespace {

constexpr size_t kMs = TAudioOut::kFramesPerMs;

// data() of an empty vector may be null; the "empty" case passes it on with size 0.
TWaveData Read(const std::vector<uint8_t>& bytes) {
  return ReadWaveData(bytes.data(), bytes.size());
}

// Builds what follows the 16 basic bytes of an MS ADPCM format chunk. The leading size field does
// not count itself: seven pairs store 4 + 4 * 7 = 32, and the vector is 34 bytes long. Negative
// coefficients go out in two's complement, so -256 is written as 0xFF00.
std::vector<uint8_t> AdpcmFmtExtra(int samplesPerBlock, std::vector<std::pair<int, int>> coefs) {
  std::vector<uint8_t> e;
  PutLe16(e, uint16_t(4 + 4 * coefs.size()));
  PutLe16(e, uint16_t(samplesPerBlock));
  PutLe16(e, uint16_t(coefs.size()));
  for (auto [a, b] : coefs) {
    PutLe16(e, uint16_t(int16_t(a)));
    PutLe16(e, uint16_t(int16_t(b)));
  }
  return e;
}

const std::vector<std::pair<int, int>> kStandardCoefs = {
    {256, 0}, {512, -256}, {0, 0}, {192, 64}, {240, 0}, {460, -208}, {392, -232}};

// A player on a null output, and a folder for its files.
struct TRig {
  TAudioOut Out{TAudioOut::Sink::Null};
  // Holds on to Out, so Out must stay declared before it: members are built in order and destroyed
  // in reverse.
  TWavePlayer Player{Out};
  TTempFolder Dir{"wave"};

  // Writes a 16-bit sine under the given name and returns the path to load it from. The layout and
  // the samples must get the same rate and channel count, or the pitch measured later would be
  // off.
  std::string Tone(const std::string& name, uint32_t rate, double hz, double seconds,
                   int channels = 1, double amp = 0.5) {
    TWaveLayout s;
    s.Rate = rate;
    s.Channels = uint16_t(channels);
    return Dir.Write(name, WaveBytes(s, Sine16(rate, channels, hz, seconds, amp)));
  }
  // Moves the output on by this much time and returns the samples of that stretch, so even a call
  // whose result is dropped counts towards the timing of a test.
  std::vector<float> RenderMs(size_t ms) { return Out.Render(ms * kMs); }
};

}  // namespace

TEST(WaveFile, PcmFormatsAndChunkLayouts) {
  TWaveLayout mono8;
  mono8.Bits = 8;
  // One byte is one frame in 8-bit mono: three bytes make three frames, and 22050 frames a second
  // make 22050 bytes a second.
  TWaveData d = Read(WaveBytes(mono8, {0x80, 0xFF, 0x00}));
  EXPECT_EQ(d.Pcm->Bits, 8);
  EXPECT_EQ(d.Pcm->Frames(), 3u);
  EXPECT_EQ(d.Format.AvgBytesPerSec, 22050u);

  // A chunk of odd size before "fmt " is skipped by exactly its stored size, no pad byte.
  TWaveLayout odd;
  odd.Channels = 2;
  odd.Rate = 44100;
  odd.Before.push_back({'j', 'u', 'n', 'k', 3, 0, 0, 0, 1, 2, 3});
  d = Read(WaveBytes(odd, {1, 0, 2, 0, 3, 0, 4, 0, 5}));  // two frames and a stray byte
  EXPECT_EQ(d.Pcm->Channels, 2);
  EXPECT_EQ(d.Pcm->Rate, 44100);
  EXPECT_EQ(d.Pcm->Bytes, (std::vector<uint8_t>{1, 0, 2, 0, 3, 0, 4, 0}));
  // Two channels of two bytes make a frame of 4 bytes, and 44100 * 4 = 176400. Nine data bytes
  // therefore hold two frames, and the ninth byte is dropped.
  EXPECT_EQ(d.Format.BlockAlign, 4);
  EXPECT_EQ(d.Format.AvgBytesPerSec, 176400u);
}

TEST(WaveFile, BadFilesAreRejected) {
  // Applies one edit to a layout that is otherwise valid, so that a refusal can be traced to that
  // edit.
  auto with = [](auto edit) {
    TWaveLayout s;
    edit(s);
    return WaveBytes(s, Sine16(s.Rate, 1, 440, 0.01));
  };
  std::vector<uint8_t> good = with([](TWaveLayout&) {});
  std::vector<uint8_t> notWave = good;
  notWave[8] = 'X';
  std::vector<uint8_t> dataPastEnd = good;
  // The data chunk still states its old size, which now reaches 10 bytes past the end.
  dataPastEnd.resize(good.size() - 10);
  // The format body starts at byte 20, after 12 bytes of RIFF header and 8 of chunk header; 30
  // bytes leave 10 of its 16.
  std::vector<uint8_t> fmtPastEnd(good.begin(), good.begin() + 30);
  // 12 + 8 + 16 = 36, so the file ends exactly where the data chunk's header would start.
  std::vector<uint8_t> noData(good.begin(), good.begin() + 36);
  std::vector<uint8_t> noFmt = {'R', 'I', 'F', 'F', 0,   0,   0, 0, 'W', 'A',
                                'V', 'E', 'd', 'a', 't', 'a', 0, 0, 0,   0};
  // Two 16-bit channels at a rate of 2^30 make 2^32 bytes a second, past what the format holds.
  std::vector<uint8_t> hugeRate = good;
  // Offsets into the finished file: channels at 22, the rate at 24 to 27 with its low byte first
  // (0x40000000 = 2^30), block size at 32, bits at 34. Going through the layout instead would ask
  // for 0.01 seconds of sine at that rate, over ten million frames.
  for (auto [at, value] :
       {std::pair{22, 2}, {24, 0}, {25, 0}, {26, 0}, {27, 0x40}, {32, 4}, {34, 16}})
    hugeRate[at] = static_cast<uint8_t>(value);
  struct TCase {
    const char* What;
    std::vector<uint8_t> Bytes;
    const char* Reason;  // what the reader says is wrong
  } cases[] = {
      {"empty", {}, "the file is empty"},
      {"not RIFF", {'R', 'I', 'F', 'X', 0, 0, 0, 0, 'W', 'A', 'V', 'E'}, "no RIFF header"},
      {"not WAVE", notWave, "a RIFF file but no WAVE"},
      {"no format chunk", noFmt, "no \"fmt \" chunk"},
      {"format chunk of 14 bytes", with([](TWaveLayout& s) { s.FmtSize = 14; }),
       "the \"fmt \" chunk is too small"},
      {"format chunk past the end", fmtPastEnd, "the \"fmt \" chunk is cut short"},
      {"no data chunk", noData, "no \"data\" chunk"},
      {"data chunk past the end", dataPastEnd, "the \"data\" chunk is cut short"},
      {"skipped chunk past the end", with([](TWaveLayout& s) {
         // The size reads 0xFFFFFFF0. Added in 32 bits to the chunk's body at offset 20 it would
         // wrap round to 4 and seem to lie inside the file, so the end check must not wrap.
         s.Before.push_back({'L', 'I', 'S', 'T', 0xF0, 0xFF, 0xFF, 0xFF});
       }),
       "cut short in a chunk before the \"fmt \" chunk"},
      {"rate 0", with([](TWaveLayout& s) { s.Rate = 0; }), "a rate of 0 samples a second"},
      {"rate 2^30 in stereo", hugeRate, "a rate of 1073741824 samples a second"},
      {"no channels", with([](TWaveLayout& s) { s.Channels = 0; }), "0 channels"},
      {"three channels", with([](TWaveLayout& s) { s.Channels = 3; }), "3 channels"},
      {"block size 0", with([](TWaveLayout& s) { s.BlockAlign = 0; }), "a block size of 0"},
      {"24 bits", with([](TWaveLayout& s) { s.Bits = 24; }), "PCM of 24 bits a sample"},
      {"12 bits", with([](TWaveLayout& s) { s.Bits = 12; }), "PCM of 12 bits a sample"},
      {"IEEE float", with([](TWaveLayout& s) {
         s.Tag = 3;
         s.Bits = 32;
       }),
       "format 3 is neither PCM nor MS ADPCM"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.What);
    // Each case is read twice, first for the type of the exception and then for its text.
    EXPECT_THROW(Read(c.Bytes), EInvalidWaveFile);
    EXPECT_EQ(RefusalReason<EInvalidWaveFile>([&] { Read(c.Bytes); }), c.Reason);
  }
  // The unedited file must load, or the refusals above would prove nothing about their edits.
  EXPECT_NO_THROW(Read(good));
}

TEST(WaveFile, BadAdpcmFormatsRaiseConversionErrors) {
  // A negative fmtSize stands for the full chunk, 16 + 34 = 50 bytes with seven pairs. Smaller
  // values cut it: 16 leaves no extension, and 30 leaves 14 bytes, enough for the three fields and
  // two of the seven pairs.
  auto adpcm = [](int blockAlign, int samplesPerBlock, std::vector<std::pair<int, int>> coefs,
                  std::vector<uint8_t> data, int fmtSize = -1) {
    TWaveLayout s;
    s.Tag = 2;
    s.Bits = 4;
    s.BlockAlign = blockAlign;
    s.FmtExtra = AdpcmFmtExtra(samplesPerBlock, coefs);
    s.FmtSize = fmtSize >= 0 ? fmtSize : int32_t(16 + s.FmtExtra.size());
    return WaveBytes(s, data);
  };
  // A mono block opens with 7 bytes: predictor index, 16-bit delta and two 16-bit samples. The
  // other 57 bytes hold two samples each, so 64 bytes give 57 * 2 + 2 = 116 samples, and 117 is
  // one too many.
  std::vector<uint8_t> block(64, 0);
  block[1] = 16;  // delta
  struct TCase {
    const char* What;
    std::vector<uint8_t> Bytes;
    const char* Reason;  // what the reader says is wrong
  } cases[] = {
      {"no extension", adpcm(64, 116, kStandardCoefs, block, 16),
       "the MS ADPCM format is cut short"},
      {"predictor table cut short", adpcm(64, 116, kStandardCoefs, block, 30),
       "the MS ADPCM predictors are cut short"},
      {"more samples than a block holds", adpcm(64, 117, kStandardCoefs, block),
       "more MS ADPCM samples a block than the block holds"},
      {"block smaller than its header", adpcm(7, 2, kStandardCoefs, block),
       "an MS ADPCM block too small for its headers"},
      {"no predictors", adpcm(64, 116, {}, block), "MS ADPCM without predictors"},
      {"predictor index past the table",
       [&] {
         std::vector<uint8_t> b = block;
         // The table has entries 0 to 6, so 7 is the first index outside it.
         b[0] = 7;
         return adpcm(64, 116, kStandardCoefs, b);
       }(),
       "an MS ADPCM block names a predictor the format lacks"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.What);
    EXPECT_THROW(Read(c.Bytes), EAcmError);
    EXPECT_EQ(RefusalReason<EAcmError>([&] { Read(c.Bytes); }), c.Reason);
  }
  TWaveData d = Read(adpcm(64, 116, kStandardCoefs, block));
  EXPECT_EQ(d.Pcm->Frames(), 116u);
  EXPECT_EQ(d.Pcm->Bits, 16);

  // Nibbles that raise the step every time, from the largest step, in a long block: the samples
  // saturate and the arithmetic never overflows.
  std::vector<uint8_t> loud(2048, 0x88);
  // The fill value 0x88 would name predictor 136, so the index is put back to 0. The next two
  // bytes make the delta 0x7FFF, the largest positive 16-bit value.
  loud[0] = 0;
  loud[1] = 0xFF;
  loud[2] = 0x7F;
  d = Read(adpcm(2048, (2048 - 7) * 2 + 2, kStandardCoefs, loud));
  EXPECT_EQ(d.Pcm->Frames(), 4084u);
}

TEST(WaveFile, MsAdpcmDecodesAsAnIndependentDecoderDoes) {
  TTempFolder dir("adpcm");
  for (int channels : {1, 2}) {
    SCOPED_TRACE(channels);
    std::string path = dir.File("tone" + std::to_string(channels) + ".wav");
    // Needs ffmpeg on the path; without it the test fails at the assertion below and is not
    // skipped.
    std::string cmd =
        "ffmpeg -v error -y -f lavfi -i "
        "\"sine=frequency=440:sample_rate=22050:duration=0.7\" -af volume=0.8 -ac " +
        std::to_string(channels) + " -c:a adpcm_ms \"" + path + "\"";
    ASSERT_EQ(std::system(cmd.c_str()), 0);

    SF_INFO info{};
    SNDFILE* f = sf_open(path.c_str(), SFM_READ, &info);
    ASSERT_NE(f, nullptr);
    std::vector<short> expected(size_t(info.frames) * size_t(info.channels));
    sf_readf_short(f, expected.data(), info.frames);
    sf_close(f);

    TAudioOut out(TAudioOut::Sink::Null);
    TWavePlayer player(out);
    TWaveBuffer& b = player.Music();
    b.LoadFromFile(path);
    std::shared_ptr<TPcmBuffer> pcm;
    {
      std::ifstream in(path, std::ios::binary);
      std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
      pcm = ReadWaveData(bytes.data(), bytes.size()).Pcm;
    }
    ASSERT_EQ(pcm->Channels, channels);
    ASSERT_EQ(pcm->Rate, 22050);
    // The data holds whole blocks; the independent decoder stops at the length the file states.
    ASSERT_GE(pcm->Frames(), size_t(info.frames));
    ASSERT_LT(pcm->Frames(), size_t(info.frames) + 4096);
    int worst = 0;
    // Runs over the reference samples only, so the padding that fills up our last block is not
    // compared.
    for (size_t i = 0; i < expected.size(); ++i) {
      // Low byte first; the cast brings the sign back, so 0xFF 0xFF becomes 65535 and then -1.
      int16_t got = int16_t(pcm->Bytes[2 * i] | (pcm->Bytes[2 * i + 1] << 8));
      worst = std::max(worst, std::abs(got - expected[i]));
    }
    EXPECT_LE(worst, 2);
    EXPECT_TRUE(b.Loaded());
  }
}

TEST(WavePlayer, TempoPlaysAtAMultipleOfTheRateWithinTheLimits) {
  // The tempo is a percentage of the file's rate: 22050 at 200 plays at 44100 Hz and doubles the
  // pitch. 44100 at 10000 would ask for 4410000 Hz; the cap leaves 100000, which turns 1000 Hz
  // into about 2268.
  struct TCase {
    uint32_t Rate;
    int Tempo;
    double Hz;  // of a 1 kHz tone
  } cases[] = {
      {22050, 100, 1000},
      {22050, 200, 2000},
      {22050, 50, 500},
      {44100, 10000, 1000.0 * 100000 / 44100},  // capped at 100000 Hz
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Tempo);
    TRig r;
    r.Player.Music().LoadFromFile(r.Tone("t.wav", c.Rate, 1000, 2.0));
    r.Player.Music().Play(100, c.Tempo, 50, true);
    EXPECT_NEAR(ToneHz(r.RenderMs(300), 0, TAudioOut::kRate), c.Hz, c.Hz * 0.005);
  }
}

TEST(WavePlayer, BalanceAndVolumeFollowTheDecibelFormulas) {
  // The figures follow 0.35 dB for each volume step below 100 (50 * 0.35 = 17.5, 99 * 0.35 =
  // 34.65) and 0.6 dB for each balance step away from 50, taken off the opposite side only (25 *
  // 0.6 = 15 on the right).
  struct TCase {
    int Volume, Balance;
    double LeftDb, RightDb;  // against full level
  } cases[] = {
      {100, 50, 0, 0},        {100, 0, 0, -30},        {100, 100, -30, 0},
      {50, 50, -17.5, -17.5}, {1, 50, -34.65, -34.65}, {100, 25, 0, -15},
  };
  TRig r;
  r.Player.Music().LoadFromFile(r.Tone("t.wav", 22050, 1000, 1.0));
  r.Player.Music().Play(100, 100, 50, true);
  // The reference is measured through the same path as the cases, so the tone's own amplitude
  // cancels out.
  double full = Rms(r.RenderMs(200), 0);
  r.Player.Music().Stop();
  for (const TCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.Volume << " " << c.Balance);
    r.Player.Music().Play(c.Volume, 100, c.Balance, true);
    std::vector<float> s = r.RenderMs(200);
    EXPECT_NEAR(Db(Rms(s, 0) / full), c.LeftDb, 0.1);
    EXPECT_NEAR(Db(Rms(s, 1) / full), c.RightDb, 0.1);
    r.Player.Music().Stop();
  }
  // Volume 0 is exact silence; the 0.35 dB rule alone would leave the tone audible at -35 dB.
  r.Player.Music().Play(0, 100, 50, true);
  EXPECT_EQ(PeakAbs(r.RenderMs(200)), 0.0);
}

TEST(WavePlayer, FifthPlayOfASoundRestartsTheVoiceOfTheFirst) {
  TRig r;
  r.Player.SetSlotCount(1);
  TWaveBuffer& b = r.Player.GetSlot(0);
  // The tone is chosen for the sum at the end. At 500 Hz a start 100 ms later is 50 whole periods
  // later, so the voices stay in phase and their amplitudes add up; four times 0.2 is 0.8, still
  // below full scale. Two seconds outlast the 600 ms rendered.
  b.LoadFromFile(r.Tone("s.wav", 48000, 500, 2.0, 1, 0.2));
  std::vector<int> used;
  for (int i = 0; i < 5; ++i) {
    // Asked before Play, because playing moves the choice on to the next voice.
    used.push_back(b.NextVoice());
    b.Play(100, 100, 50, false);
    r.RenderMs(100);
  }
  EXPECT_EQ(used, (std::vector<int>{0, 1, 2, 3, 0}));
  // Voice 0 started again 100 ms ago; voices 1 to 3 go on from their own starts.
  EXPECT_EQ(r.Out.Position(b.VoiceAt(0)), 100 * kMs);
  // 500 ms have been rendered; voice 1 started at 100 ms and voice 3 at 300 ms.
  EXPECT_EQ(r.Out.Position(b.VoiceAt(1)), 400 * kMs);
  EXPECT_EQ(r.Out.Position(b.VoiceAt(3)), 200 * kMs);
  EXPECT_TRUE(r.Out.IsPlaying(b.VoiceAt(2)));
  // Four voices sound at once: four times the amplitude of one.
  EXPECT_NEAR(Rms(r.RenderMs(100), 0), 4 * 0.2 / std::sqrt(2.0), 0.01);
  // Voice 0 stood at 100 ms, and the measurement above rendered another 100.
  EXPECT_NEAR(b.GetPosition(), 0.2, 1e-9);  // the first voice that plays
}

TEST(WavePlayer, FadesMoveEvery50MillisecondsAndNegativeTimesDoNotFade) {
  TRig r;
  TWaveBuffer& m = r.Player.Music();
  m.LoadFromFile(r.Tone("t.wav", 22050, 1000, 1.0));
  m.Play(100, 100, 50, true);
  double full = Rms(r.RenderMs(100), 0);
  // The loop already sounds at full level, so the silence checked next shows that a fade-in first
  // drops to 0. The 40 ms rendered there end before the timer's first step at 50 ms.
  m.FadeIn(1000);
  EXPECT_EQ(PeakAbs(r.RenderMs(40)), 0.0);
  r.RenderMs(460);  // the timer last ran at 500 ms into the fade: level 50
  EXPECT_NEAR(Db(Rms(r.RenderMs(40), 0) / full), -17.5, 0.1);
  r.RenderMs(500);
  EXPECT_NEAR(Db(Rms(r.RenderMs(40), 0) / full), 0, 0.1);

  m.FadeOut(400);  // from full level at once, also after a fade-in
  EXPECT_NEAR(Db(Rms(r.RenderMs(20), 0) / full), 0, 0.1);
  r.RenderMs(400);
  EXPECT_EQ(PeakAbs(r.RenderMs(100)), 0.0);

  // No Play comes in between: FadeIn alone must bring the faded-out loop back, at once for a
  // negative time.
  m.FadeIn(-300);
  EXPECT_NEAR(Db(Rms(r.RenderMs(40), 0) / full), 0, 0.1);
  m.FadeOut(-300);
  EXPECT_EQ(PeakAbs(r.RenderMs(100)), 0.0);
  m.Play(100, 100, 50, true);  // a play ends the fade of its voice
  EXPECT_NEAR(Db(Rms(r.RenderMs(40), 0) / full), 0, 0.1);
}

TEST(WavePlayer, OneShotEndsAndPositionCountsSeconds) {
  TRig r;
  TWaveBuffer& m = r.Player.Music();
  m.LoadFromFile(r.Tone("t.wav", 11025, 300, 0.5, 2));
  EXPECT_FALSE(m.IsPlaying());
  m.Play(100, 100, 50, false);
  r.RenderMs(250);
  // At 11025 Hz a quarter of a second is 2756.25 frames, not a whole number, hence the tolerance.
  EXPECT_NEAR(m.GetPosition(), 0.25, 0.001);
  EXPECT_TRUE(m.IsPlaying());
  // 550 ms in all, past the end of the half-second file; the position then goes back to 0.
  r.RenderMs(300);
  EXPECT_FALSE(m.IsPlaying());
  EXPECT_EQ(m.GetPosition(), 0.0);
}

TEST(WavePlayer, LoadingAFailedFileLeavesTheBufferEmpty) {
  TRig r;
  TWaveBuffer& m = r.Player.Music();
  std::string good = r.Tone("t.wav", 22050, 1000, 0.2);
  m.LoadFromFile(good);
  EXPECT_EQ(m.FileName(), good);
  // A failed load also drops the sound loaded before it, so a caller that catches the error cannot
  // go on playing the old one.
  EXPECT_THROW(m.LoadFromFile(r.Dir.Write("bad.wav", {'R', 'I', 'F', 'F'})), EInvalidWaveFile);
  EXPECT_FALSE(m.Loaded());
  EXPECT_EQ(m.FileName(), "");
  m.Play(100, 100, 50, true);  // nothing to play: nothing happens
  EXPECT_FALSE(m.IsPlaying());
  // A file that cannot be opened raises a different type from one that opens with bad contents.
  EXPECT_THROW(m.LoadFromFile(r.Dir.File("missing.wav")), EFOpenError);
}

TEST(WavePlayer, SlotCountGrowsAndShrinks) {
  TRig r;
  r.Player.SetSlotCount(16);
  EXPECT_EQ(r.Player.SlotCount(), 16);
  // 15 is the last index of 16 slots; with a sound in it, the shrink to 3 has to discard a loaded
  // buffer.
  r.Player.GetSlot(15).LoadFromFile(r.Tone("t.wav", 22050, 1000, 0.2));
  r.Player.SetSlotCount(3);
  EXPECT_EQ(r.Player.SlotCount(), 3);
  // A negative count is taken as 0.
  r.Player.SetSlotCount(-4);
  EXPECT_EQ(r.Player.SlotCount(), 0);
}
