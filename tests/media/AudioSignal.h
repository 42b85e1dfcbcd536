#pragma once
// Measurements on rendered audio (interleaved stereo float) for the audio tests.
#include <cmath>
#include <cstddef>
#include <vector>

namespace audio_signal {

// Root mean square of one channel (0 left, 1 right) over frames [from, to).
inline double Rms(const std::vector<float>& s, int channel, size_t from = 0, size_t to = 0) {
  size_t frames = s.size() / 2;
  if (to == 0 || to > frames) to = frames;
  double sum = 0;
  for (size_t i = from; i < to; ++i) sum += double(s[2 * i + channel]) * s[2 * i + channel];
  return to > from ? std::sqrt(sum / double(to - from)) : 0.0;
}

inline double PeakAbs(const std::vector<float>& s, size_t from = 0, size_t to = 0) {
  size_t frames = s.size() / 2;
  if (to == 0 || to > frames) to = frames;
  double peak = 0;
  for (size_t i = 2 * from; i < 2 * to; ++i) peak = std::max(peak, double(std::fabs(s[i])));
  return peak;
}

// Frequency of a tone on one channel, from the rising zero crossings (interpolated).
inline double ToneHz(const std::vector<float>& s, int channel, int rate) {
  size_t frames = s.size() / 2;
  double first = -1, last = -1;
  int crossings = 0;
  for (size_t i = 1; i < frames; ++i) {
    float a = s[2 * (i - 1) + channel], b = s[2 * i + channel];
    if (a < 0 && b >= 0) {
      double at = double(i - 1) + double(-a) / double(b - a);
      if (first < 0) first = at;
      last = at;
      ++crossings;
    }
  }
  if (crossings < 2) return 0;
  return double(crossings - 1) * rate / (last - first);
}

inline double Db(double ratio) {
  return 20.0 * std::log10(ratio);
}

}  // namespace audio_signal
