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

namespace bench_demo {

struct Demo {
  explicit Demo(const std::string& Prefix) {
    Dir = std::filesystem::temp_directory_path() / (Prefix + std::to_string(getpid()));
    std::string Command = std::string(GAMEDATA_EXE) + " gen-demo " + Dir.string() + " >/dev/null";
    Ok = std::system(Command.c_str()) == 0;
  }
  ~Demo() {
    std::error_code Ec;
    std::filesystem::remove_all(Dir, Ec);
  }
  std::string Game() const { return (Dir / "Game").string(); }
  std::string Package() const { return (Dir / "Package").string(); }
  std::filesystem::path Dir;
  bool Ok = false;
};

inline double ThreadMicros() {
  timespec T{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &T);
  return static_cast<double>(T.tv_sec) * 1e6 + static_cast<double>(T.tv_nsec) / 1e3;
}

inline double Percentile(std::vector<double> Values, double P) {
  std::sort(Values.begin(), Values.end());
  size_t I = static_cast<size_t>(P * static_cast<double>(Values.size() - 1) + 0.5);
  return Values[std::min(I, Values.size() - 1)];
}

// The frame times as counters: median and 99th percentile in microseconds and as a share of the
// 16.7 ms frame, with the wall-clock figures beside.
inline void ReportFrames(benchmark::State& State, const std::vector<double>& Micros,
                         const std::vector<double>& WallMicros) {
  constexpr double kFrameMicros = 1e6 / 60;
  const double Median = Percentile(Micros, 0.5), P99 = Percentile(Micros, 0.99);
  State.counters["median_us"] = Median;
  State.counters["p99_us"] = P99;
  State.counters["median_pct"] = 100 * Median / kFrameMicros;
  State.counters["p99_pct"] = 100 * P99 / kFrameMicros;
  State.counters["wall_median_us"] = Percentile(WallMicros, 0.5);
  State.counters["wall_p99_us"] = Percentile(WallMicros, 0.99);
}

}  // namespace bench_demo
