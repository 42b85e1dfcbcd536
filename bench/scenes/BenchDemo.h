#pragma once
// What the scene benchmarks share: the demo game written once into a folder of their own, the
// thread's processor clock, and percentiles of the frame times.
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

}  // namespace bench_demo
