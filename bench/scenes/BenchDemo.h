#pragma once
// What the scene benchmarks share: the demo game written once into a folder of their own, the
// thread's processor clock, percentiles of the frame times and their counters.
#include <benchmark/benchmark.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "TempFolder.h"

namespace bench_demo {

struct TDemo {
  explicit TDemo(const std::string& prefix) : Dir(prefix) {
    std::string command = std::string(GAMEDATA_EXE) + " gen-demo " + Dir.Path() + " >/dev/null";
    Ok = std::system(command.c_str()) == 0;
  }
  std::string Game() const { return Dir / "Game"; }
  std::string Package() const { return Dir / "Package"; }
  test_support::TTempFolder Dir;
  bool Ok = false;
};

inline double ThreadMicros() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e6 + static_cast<double>(t.tv_nsec) / 1e3;
}

inline double Percentile(std::vector<double> values, double p) {
  std::sort(values.begin(), values.end());
  size_t i = static_cast<size_t>(p * static_cast<double>(values.size() - 1) + 0.5);
  return values[std::min(i, values.size() - 1)];
}

// The frame times as counters: median and 99th percentile in microseconds and as a share of the
// 16.7 ms frame, with the wall-clock figures beside.
inline void ReportFrames(benchmark::State& state, const std::vector<double>& micros,
                         const std::vector<double>& wallMicros) {
  constexpr double kFrameMicros = 1e6 / 60;
  const double median = Percentile(micros, 0.5), p99 = Percentile(micros, 0.99);
  state.counters["median_us"] = median;
  state.counters["p99_us"] = p99;
  state.counters["median_pct"] = 100 * median / kFrameMicros;
  state.counters["p99_pct"] = 100 * p99 / kFrameMicros;
  state.counters["wall_median_us"] = Percentile(wallMicros, 0.5);
  state.counters["wall_p99_us"] = Percentile(wallMicros, 0.99);
}

}  // namespace bench_demo
