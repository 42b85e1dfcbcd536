// Ten seconds of audio with 32 sound voices playing, alone and with a MIDI song on the
// synthesizer. The counter "x_realtime" is seconds of audio per second of CPU.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "media/MidiPlay.h"
#include "media/WavePlayer.h"

namespace {

constexpr double kSeconds = 10.0;

void Le(std::vector<uint8_t>& b, uint32_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

std::string TempFile(const std::string& name, const std::vector<uint8_t>& bytes) {
  std::string path = (std::filesystem::temp_directory_path() / ("kestrel-bench-" + name)).string();
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return path;
}

// A second of a tone in one of three formats.
std::string ToneFile(int kind) {
  const uint32_t rates[] = {22050, 44100, 11025};
  const uint16_t channels[] = {1, 2, 1};
  const uint16_t bits[] = {16, 16, 8};
  uint32_t rate = rates[kind];
  uint16_t align = static_cast<uint16_t>(channels[kind] * bits[kind] / 8);
  std::vector<uint8_t> data;
  for (uint32_t i = 0; i < rate; ++i) {
    double v = 0.1 * std::sin(2 * M_PI * (300 + 200 * kind) * i / rate);
    for (int c = 0; c < channels[kind]; ++c) {
      if (bits[kind] == 8) data.push_back(static_cast<uint8_t>(128 + std::lround(v * 127)));
      else Le(data, static_cast<uint16_t>(static_cast<int16_t>(std::lround(v * 32767))), 2);
    }
  }
  std::vector<uint8_t> b = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E', 'f', 'm', 't', ' '};
  Le(b, 16, 4);
  Le(b, 1, 2);
  Le(b, channels[kind], 2);
  Le(b, rate, 4);
  Le(b, rate * align, 4);
  Le(b, align, 2);
  Le(b, bits[kind], 2);
  b.insert(b.end(), {'d', 'a', 't', 'a'});
  Le(b, static_cast<uint32_t>(data.size()), 4);
  b.insert(b.end(), data.begin(), data.end());
  return TempFile("tone" + std::to_string(kind) + ".wav", b);
}

// Twelve seconds of four parts: a bass line, chords, a melody in eighths and drums.
std::string SongFile() {
  std::vector<uint8_t> t;
  auto ev = [&](uint32_t delta, std::initializer_list<uint8_t> bytes) {
    uint8_t v[4];
    int n = 0;
    v[n++] = delta & 0x7F;
    while (delta >>= 7) v[n++] = static_cast<uint8_t>(0x80 | (delta & 0x7F));
    while (n) t.push_back(v[--n]);
    t.insert(t.end(), bytes);
  };
  ev(0, {0xC0, 33});
  ev(0, {0xC1, 0});
  ev(0, {0xC2, 73});
  for (int beat = 0; beat < 24; ++beat) {  // 120 bpm, 480 ticks a beat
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
      ev(240, {0x82, note, 0});
    }
    ev(0, {0x80, root, 0});
    ev(0, {0x81, static_cast<uint8_t>(root + 24), 0});
    ev(0, {0x81, static_cast<uint8_t>(root + 28), 0});
    ev(0, {0x81, static_cast<uint8_t>(root + 31), 0});
  }
  ev(0, {0xFF, 0x2F, 0x00});
  std::vector<uint8_t> b = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 0x01, 0xE0,
                            'M', 'T', 'r', 'k'};
  for (int i = 3; i >= 0; --i) b.push_back(static_cast<uint8_t>(t.size() >> (8 * i)));
  b.insert(b.end(), t.begin(), t.end());
  return TempFile("song.mid", b);
}

void Render(benchmark::State& state, bool withSynth) {
  AudioOut out(AudioOut::Sink::Null);
  TWavePlayer waves(out);
  waves.SetSlotCount(8);
  for (int s = 0; s < 8; ++s) {
    TWaveBuffer& b = waves.GetSlot(s);
    b.LoadFromFile(ToneFile(s % 3));
    for (int v = 0; v < TWaveBuffer::kVoices; ++v) b.Play(60, 50 + 25 * v, 10 * s, true);
  }
  std::unique_ptr<TMidiPlayer> midi;
  if (withSynth) {
    midi = std::make_unique<TMidiPlayer>(out);
    midi->LoadFromFile(SongFile());
    midi->Play();
  }
  std::vector<float> buf(1024 * 2);
  const size_t total = static_cast<size_t>(kSeconds * AudioOut::kRate);
  for (auto _ : state) {
    for (size_t done = 0; done < total; done += 1024) out.Render(buf.data(), 1024);
    benchmark::DoNotOptimize(buf.data());
  }
  state.counters["x_realtime"] =
      benchmark::Counter(kSeconds * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_WaveMixer32Voices(benchmark::State& state) { Render(state, false); }
void BM_WaveMixer32VoicesAndSynth(benchmark::State& state) { Render(state, true); }

}  // namespace

BENCHMARK(BM_WaveMixer32Voices)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WaveMixer32VoicesAndSynth)->Unit(benchmark::kMillisecond);
