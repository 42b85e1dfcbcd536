// Sound effects synthesised from tones, sweeps and noise with simple envelopes.
#include <cmath>
#include <cstdint>

#include "DemoAudio.h"

namespace demo {
namespace {

// Builds each effect by adding voices into one buffer of doubles, in which 1.0 is full scale.
// Sound mixes the voices with AddVoice and hands the buffer to WaveFile, which puts a mono 16-bit
// header before the bytes from PcmBytes. MovieSoundtrack returns its samples bare, since the movie
// calls PcmBytes itself and writes its own headers. Sums may pass 1.0 while mixing, because
// clipping waits until PcmBytes.
constexpr int kRate = kSoundRate;
constexpr double kPi = 3.14159265358979323846;

// Low byte first; bytes may be at most 4, the width of v.
void PutLE(std::string& s, uint32_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) s.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

// A voice added into a buffer: frequency sweeping from f0 to f1 over `seconds`, starting at
// `start`, with a wave shape and an attack/decay envelope.
enum class TShape { Sine, Square, Triangle, Noise };

// The tables below fill these fields by position, so their order must stay. F0 and F1 must both be
// above zero, because the sweep uses their ratio.
struct TVoice {
  double Start = 0, Seconds = 0.1, F0 = 440, F1 = 440, Volume = 0.5;
  TShape Shape = TShape::Sine;
  double Attack = 0.005;  // seconds
  double Decay = 1.0;     // 1 = linear fade to the end; larger values fade faster
};

void AddVoice(std::vector<double>& buf, const TVoice& v) {
  size_t first = static_cast<size_t>(v.Start * kRate);
  size_t n = static_cast<size_t>(v.Seconds * kRate);
  // Only ever grows the buffer, so a short voice added after a long one leaves the long one's end
  // intact.
  if (buf.size() < first + n) buf.resize(first + n, 0.0);
  double phase = 0;
  // A fixed start value gives the same noise on every run.
  uint32_t noise = 12345;
  double held = 0;
  for (size_t i = 0; i < n; ++i) {
    double t = static_cast<double>(i) / kRate, u = static_cast<double>(i) / n;
    // The sweep is even in pitch, not in hertz: from 200 to 1600 it passes about 566 halfway, not
    // 900.
    double f = v.F0 * std::pow(v.F1 / v.F0, u);
    // Phase counts cycles and is summed step by step, so the wave stays continuous while f
    // changes.
    phase += f / kRate;
    double s = 0;
    switch (v.Shape) {
      case TShape::Sine:
        s = std::sin(2 * kPi * phase);
        break;
      case TShape::Square:
        s = std::fmod(phase, 1.0) < 0.5 ? 0.6 : -0.6;
        break;
      case TShape::Triangle:
        // Runs from 1 at phase 0 down to -1 at phase 0.5 and back.
        s = 4 * std::fabs(std::fmod(phase, 1.0) - 0.5) - 1;
        break;
      // A fraction below one step means that phase has just passed a whole number, so a new value
      // is drawn. The first sample needs its own test, or the voice would stay silent for its
      // first period.
      case TShape::Noise:
        // Noise held for one period of f: a lower f gives a duller noise.
        if (std::fmod(phase, 1.0) < f / kRate || i == 0) {
          noise = noise * 1103515245u + 12345u;
          // Maps 15 bits, 0 to 32767, onto -1 to 1.
          held = ((noise >> 16) & 0x7FFF) / 16383.5 - 1.0;
        }
        s = held;
        break;
    }
    // The floor on Attack avoids 0 / 0 at the first sample. Halfway through, a Decay of 1 leaves
    // 0.5 of the level and a Decay of 2 leaves 0.25.
    double env = std::min(1.0, t / std::max(v.Attack, 1e-4)) * std::pow(1.0 - u, v.Decay);
    buf[first + i] += s * env * v.Volume;
  }
}

std::string Sound(std::initializer_list<TVoice> voices) {
  std::vector<double> buf;
  for (const TVoice& v : voices) AddVoice(buf, v);
  buf.resize(buf.size() + kRate / 50, 0.0);  // a short silence at the end
  return WaveFile(buf, kRate);
}

}  // namespace

std::string PcmBytes(const std::vector<double>& samples) {
  std::string data;
  for (double s : samples) {
    // Clipping keeps the scaled value within 32000 either way, so it fits 16 bits: -1.0 becomes
    // -32000, stored as 00 83.
    double c = std::fmax(-1.0, std::fmin(1.0, s));
    PutLE(data, static_cast<uint16_t>(static_cast<int16_t>(std::lround(c * 32000))), 2);
  }
  return data;
}

std::vector<double> MovieSoundtrack(double seconds) {
  using S = TShape;
  std::vector<double> buf;
  // Two waves break, a dull rush of noise each; the kestrel calls twice between them.
  for (double start : {0.0, seconds / 2})
    AddVoice(buf, {start, seconds / 2, 500, 250, 0.25, S::Noise, seconds / 5, 1.5});
  // These times are fixed and do not scale with the length; the second call ends at 0.67 seconds.
  for (double start : {0.35, 0.55})
    AddVoice(buf, {start, 0.12, 2600, 1900, 0.3, S::Sine, 0.005, 1});
  // Cuts or pads to the exact length, as rounding in the two halves or a late call may miss it.
  buf.resize(static_cast<size_t>(seconds * kRate), 0.0);
  return buf;
}

std::string WaveFile(const std::vector<double>& samples, int rate) {
  const std::string data = PcmBytes(samples);
  std::string f = "RIFF";
  // Counts all that follows this field: WAVE, the fmt chunk, the data chunk's head and the
  // samples. 100 samples give 36 + 200 = 236.
  PutLE(f, static_cast<uint32_t>(4 + 8 + 16 + 8 + data.size()), 4);
  f += "WAVE";
  f += "fmt ";
  PutLE(f, 16, 4);
  PutLE(f, 1, 2);                                // PCM
  PutLE(f, 1, 2);                                // mono
  PutLE(f, static_cast<uint32_t>(rate), 4);      // samples a second
  PutLE(f, static_cast<uint32_t>(rate * 2), 4);  // bytes a second
  PutLE(f, 2, 2);                                // block alignment
  PutLE(f, 16, 2);                               // bits a sample
  f += "data";
  PutLE(f, static_cast<uint32_t>(data.size()), 4);
  return f + data;
}

std::vector<TAudioFile> MakeSoundEffects() {
  using S = TShape;
  // Later voices often start before earlier ones end: Decision's second tone enters at 0.05 while
  // the first lasts until 0.06.
  return {
      {"Cursor", Sound({{0, 0.04, 1400, 1400, 0.35, S::Square, 0.001, 2}})},
      {"Decision", Sound({{0, 0.06, 880, 880, 0.35, S::Square, 0.001, 1},
                          {0.05, 0.09, 1320, 1320, 0.35, S::Square, 0.001, 1.5}})},
      {"Cancel", Sound({{0, 0.06, 990, 990, 0.35, S::Square, 0.001, 1},
                        {0.05, 0.09, 660, 660, 0.35, S::Square, 0.001, 1.5}})},
      {"Buzzer", Sound({{0, 0.22, 140, 130, 0.45, S::Square, 0.002, 0.5}})},
      {"BattleStart", Sound({{0, 0.6, 200, 1600, 0.4, S::Triangle, 0.01, 0.7},
                             {0, 0.6, 3000, 800, 0.15, S::Noise, 0.01, 1.5}})},
      {"Escape", Sound({{0, 0.35, 1200, 300, 0.35, S::Triangle, 0.005, 1},
                        {0, 0.35, 4000, 1000, 0.12, S::Noise, 0.005, 2}})},
      {"Attack", Sound({{0, 0.18, 6000, 1500, 0.5, S::Noise, 0.002, 2},
                        {0, 0.12, 900, 300, 0.3, S::Sine, 0.002, 2}})},
      {"Damage", Sound({{0, 0.25, 2500, 400, 0.45, S::Noise, 0.001, 1.5},
                        {0, 0.2, 160, 60, 0.6, S::Sine, 0.001, 1}})},
      {"Defeat", Sound({{0, 0.7, 600, 80, 0.4, S::Square, 0.005, 1},
                        {0, 0.7, 1500, 200, 0.2, S::Noise, 0.005, 1.2}})},
      {"Evade", Sound({{0, 0.15, 500, 2500, 0.3, S::Sine, 0.002, 1}})},
      {"Heal", Sound({{0, 0.12, 784, 784, 0.3, S::Sine, 0.002, 1},
                      {0.08, 0.12, 988, 988, 0.3, S::Sine, 0.002, 1},
                      {0.16, 0.12, 1175, 1175, 0.3, S::Sine, 0.002, 1},
                      {0.24, 0.35, 1568, 1568, 0.3, S::Sine, 0.002, 1.5}})},
      {"Item", Sound({{0, 0.1, 1046, 1046, 0.3, S::Triangle, 0.002, 1},
                      {0.08, 0.25, 1568, 1568, 0.3, S::Triangle, 0.002, 1.5}})},
      {"Chest", Sound({{0, 0.08, 120, 90, 0.5, S::Square, 0.002, 1},
                       {0.1, 0.12, 1318, 1318, 0.3, S::Sine, 0.002, 1},
                       {0.2, 0.12, 1568, 1568, 0.3, S::Sine, 0.002, 1},
                       {0.3, 0.4, 2093, 2093, 0.3, S::Sine, 0.002, 1.5}})},
      {"Fire", Sound({{0, 0.6, 1200, 300, 0.45, S::Noise, 0.05, 1},
                      {0, 0.5, 90, 60, 0.3, S::Sine, 0.02, 1}})},
      {"Door", Sound({{0, 0.25, 220, 180, 0.35, S::Triangle, 0.01, 1},
                      {0.2, 0.1, 600, 200, 0.4, S::Noise, 0.001, 2}})},
  };
}

}  // namespace demo
