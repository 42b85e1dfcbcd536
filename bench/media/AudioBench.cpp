// Ten seconds of audio with 32 sound voices playing, alone and with a MIDI song on the
// synthesizer. The counter "x_realtime" is seconds of audio per second of CPU.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "../../tests/media/AudioFixtures.h"
#include "media/MidiPlay.h"
#include "media/WavePlayer.h"

namespace {

// Writes WAV tones, and for the second benchmark a MIDI song, into a temporary folder, loads them
// into the players and pulls the mix out of an audio output with a null sink. The players are
// built on that output, so asking it for blocks drives them. Writing, loading and starting
// playback happen once, before the timed loop, which is left with the mixing.
constexpr double kSeconds = 10.0;

using namespace audio_fixtures;

// A second of a tone in one of three formats.
std::string ToneFile(const TTempFolder& dir, int kind) {
  const uint32_t rates[] = {22050, 44100, 11025};
  const uint16_t channels[] = {1, 2, 1};
  const uint16_t bits[] = {16, 16, 8};
  uint32_t rate = rates[kind];
  std::vector<uint8_t> data;
  for (uint32_t i = 0; i < rate; ++i) {
    // 300, 500 or 700 Hz at a tenth of full scale. Whole cycles fit the one-second file, so its
    // end meets its start without a jump.
    double v = 0.1 * std::sin(2 * M_PI * (300 + 200 * kind) * i / rate);
    for (int c = 0; c < channels[kind]; ++c) {
      // 8-bit WAV samples are unsigned around 128, 16-bit ones signed and little-endian.
      if (bits[kind] == 8)
        data.push_back(static_cast<uint8_t>(128 + std::lround(v * 127)));
      else
        PutLe16(data, static_cast<uint16_t>(static_cast<int16_t>(std::lround(v * 32767))));
    }
  }
  TWaveLayout format;
  format.Channels = channels[kind];
  format.Rate = rate;
  format.Bits = bits[kind];
  return dir.Write("tone" + std::to_string(kind) + ".wav", WaveBytes(format, data));
}

// Twelve seconds of four parts: a bass line, chords, a melody in eighths and drums.
std::string SongFile(const TTempFolder& dir) {
  TMidiWriter song(480);
  const int track = song.AddTrack();
  uint32_t tick = 0;
  // Takes the ticks since the previous event and passes on the running total, so the calls must
  // stay in playing order.
  auto ev = [&](uint32_t delta, std::initializer_list<uint8_t> bytes) {
    tick += delta;
    song.Raw(track, tick, bytes);
  };
  ev(0, {0xC0, 33});
  ev(0, {0xC1, 0});
  ev(0, {0xC2, 73});
  for (int beat = 0; beat < 24; ++beat) {  // 120 bpm, 480 ticks a beat
    // The root goes 36, 38, 40, 42, four beats each, and is back at 36 on beat 16.
    uint8_t root = static_cast<uint8_t>(36 + (beat / 4 % 4) * 2);
    ev(0, {0x90, root, 100});
    ev(0, {0x91, static_cast<uint8_t>(root + 24), 70});
    ev(0, {0x91, static_cast<uint8_t>(root + 28), 70});
    ev(0, {0x91, static_cast<uint8_t>(root + 31), 70});
    ev(0, {0x99, static_cast<uint8_t>(beat % 2 ? 38 : 36), 110});
    ev(0, {0x99, 42, 80});
    for (int e = 0; e < 2; ++e) {
      uint8_t note = static_cast<uint8_t>(72 + (beat * 3 + e * 5) % 12);
      ev(0, {0x92, note, 90});
      // These two steps of 240 make up the beat's 480 ticks; the other events add no time.
      ev(240, {0x82, note, 0});
    }
    // Released ahead of the next beat, which may strike the same pitches on the same tick; the
    // other order would cut the new notes off.
    ev(0, {0x80, root, 0});
    ev(0, {0x81, static_cast<uint8_t>(root + 24), 0});
    ev(0, {0x81, static_cast<uint8_t>(root + 28), 0});
    ev(0, {0x81, static_cast<uint8_t>(root + 31), 0});
  }
  ev(0, {0xFF, 0x2F, 0x00});
  return dir.Write("song.mid", song.Bytes());
}

void Render(benchmark::State& state, bool withSynth) {
  // Locals die in reverse order: the players go before the output they were built on, and the
  // folder last.
  TTempFolder dir("bench-audio");
  TAudioOut out(TAudioOut::Sink::Null);
  TWavePlayer waves(out);
  waves.SetSlotCount(8);
  for (int s = 0; s < 8; ++s) {
    TWaveBuffer& b = waves.GetSlot(s);
    b.LoadFromFile(ToneFile(dir, s % 3));
    for (int v = 0; v < TWaveBuffer::kVoices; ++v) b.Play(60, 50 + 25 * v, 10 * s, true);
  }
  std::unique_ptr<TMidiPlayer> midi;
  if (withSynth) {
    midi = std::make_unique<TMidiPlayer>(out);
    midi->LoadFromFile(SongFile(dir));
    midi->Play();
  }
  std::vector<float> buf(1024 * 2);
  const size_t total = static_cast<size_t>(kSeconds * TAudioOut::kRate);
  for (auto _ : state) {
    for (size_t done = 0; done < total; done += 1024) out.Render(buf.data(), 1024);
    benchmark::DoNotOptimize(buf.data());
  }
  // kIsRate divides by the CPU time: an iteration that takes 50 ms reads as 200.
  state.counters["x_realtime"] = benchmark::Counter(
      kSeconds * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_WaveMixer32Voices(benchmark::State& state) {
  Render(state, false);
}
void BM_WaveMixer32VoicesAndSynth(benchmark::State& state) {
  Render(state, true);
}

}  // namespace

BENCHMARK(BM_WaveMixer32Voices)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WaveMixer32VoicesAndSynth)->Unit(benchmark::kMillisecond);
