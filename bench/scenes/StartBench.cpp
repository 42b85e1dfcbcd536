// kestrel's start as a whole process, headless on the demo game, beside the smallest SDL2 program
// that opens a window (minimal_sdl: video, audio, timer and game controller, a 320x240 window
// with the software renderer, one frame presented).
//   BM_StartSideBySide: both run to the end of their first frame and exit, one after the other,
//     pair after pair (each pair in the other order than the last), so that the machine's load
//     falls on both alike; medians of the wall times and their ratio.
//   BM_FirstMapFrame: a new game played from the title to the map; the time from the start of
//     the process until a play script's snapshot of the first map frame is being written (the
//     picture drawn and made into a PNG file; its temporary file appears, before the disk's
//     flush, which is no part of drawing), and until the process has ended; beside it the
//     processor time of kestrel's main thread by the first map frame, which a loaded machine
//     lengthens less than the wall time.
// The load average of the machine is reported beside: the figures mean most when it is low.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/inotify.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "BenchDemo.h"
#include "media/FileUtils.h"

extern char** environ;

namespace {

using TClockTime = std::chrono::steady_clock::time_point;

constexpr int kPairs = 11;

const bench_demo::TDemo& Demo() {
  static const bench_demo::TDemo demo("bench-start");
  return demo;
}

// Both programs run headless: SDL's dummy drivers, no display, no sound card.
void Headless() {
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
}

std::vector<std::string> KestrelWords(std::vector<std::string> more) {
  std::vector<std::string> words = {KESTREL_EXE,   "TestPlay",      "HideTitle",
                                    "Window",      "--headless",    "--game-dir",
                                    Demo().Game(), "--package-dir", Demo().Package()};
  words.insert(words.end(), more.begin(), more.end());
  return words;
}

// The program started with its output to /dev/null; its process id, or -1.
pid_t Start(std::vector<std::string> words) {
  std::vector<char*> argv;
  for (std::string& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = -1;
  if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  return pid;
}

bool Finished(pid_t pid) {
  int status = 0;
  return pid > 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status) &&
         WEXITSTATUS(status) == 0;
}

double MillisSince(TClockTime start) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
      .count();
}

// Wall milliseconds from the start of the program to its end; negative when it failed.
double WholeRun(const std::vector<std::string>& words) {
  const TClockTime start = std::chrono::steady_clock::now();
  if (!Finished(Start(words))) return -1;
  return MillisSince(start);
}

double Median(std::vector<double> values) {
  return bench_demo::Percentile(std::move(values), 0.5);
}

double LoadAverage() {
  double load[1] = {0};
  return getloadavg(load, 1) == 1 ? load[0] : -1;
}

void BM_StartSideBySide(benchmark::State& state) {
  Headless();
  if (!Demo().Ok) return state.SkipWithError("gamedata gen-demo failed");
  const std::vector<std::string> kestrel = KestrelWords({"--frames", "1"});
  const std::vector<std::string> sdl = {MINIMAL_SDL_EXE};
  // Once each first, so that both start from a warm page cache.
  if (WholeRun(kestrel) < 0 || WholeRun(sdl) < 0) return state.SkipWithError("a run failed");
  std::vector<double> kestrelMs, sdlMs, pairRatios;
  const double loadBefore = LoadAverage();
  for (auto _ : state) {
    const bool kestrelFirst = kestrelMs.size() % 2 == 0;
    double k = 0, s = 0;
    if (kestrelFirst) k = WholeRun(kestrel);
    s = WholeRun(sdl);
    if (!kestrelFirst) k = WholeRun(kestrel);
    if (k < 0 || s < 0) return state.SkipWithError("a run failed");
    kestrelMs.push_back(k);
    sdlMs.push_back(s);
    pairRatios.push_back(k / s);
  }
  const double k = Median(kestrelMs), s = Median(sdlMs);
  state.counters["kestrel_ms"] = k;
  state.counters["sdl_ms"] = s;
  state.counters["ratio"] = k / s;
  state.counters["pair_ratio"] = Median(pairRatios);
  state.counters["load"] = (loadBefore + LoadAverage()) / 2;
  state.SetLabel("aim: ratio <= 2");
}
BENCHMARK(BM_StartSideBySide)->Unit(benchmark::kMillisecond)->Iterations(kPairs)->UseRealTime();

// Milliseconds the main thread of process `pid` has run on a processor so far (the machine's load
// does not lengthen them as it lengthens the wall time); negative when unknown.
double MainThreadCpuMs(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/task/" + std::to_string(pid) +
                     "/schedstat");
  double ns = -1;
  return stat >> ns ? ns / 1e6 : -1;
}

struct TRunUntilFile {
  double SeenMs = -1;   // until the writing of the file began
  double CpuMs = -1;    // the main thread's processor time by then
  double EndedMs = -1;  // until the program ended
};

// A run until the writing of `file` (of folder `dir`) begins, and on until the program has ended;
// negative times where either did not happen. The program writes every file through a temporary
// file beside it, whose name begins with TemporaryFilePrefix.
TRunUntilFile RunUntilFile(const std::vector<std::string>& words, const std::string& dir,
                           const std::string& file) {
  unlink((dir + "/" + file).c_str());
  const std::string temporary = TemporaryFilePrefix(dir + "/" + file);
  const int watch = inotify_init1(IN_CLOEXEC);
  if (watch < 0 || inotify_add_watch(watch, dir.c_str(), IN_CREATE) < 0) {
    if (watch >= 0) close(watch);
    return {};
  }
  const TClockTime start = std::chrono::steady_clock::now();
  const pid_t pid = Start(words);
  const int exited = pid > 0 ? static_cast<int>(syscall(SYS_pidfd_open, pid, 0)) : -1;
  TRunUntilFile run;
  double& seen = run.SeenMs;
  while (seen < 0 && exited >= 0) {
    pollfd fds[2] = {{watch, POLLIN, 0}, {exited, POLLIN, 0}};
    if (poll(fds, 2, 10000) <= 0) break;
    if (fds[0].revents & POLLIN) {
      alignas(inotify_event) char buffer[4096];
      const ssize_t n = read(watch, buffer, sizeof buffer);
      for (ssize_t at = 0; at < n;) {
        const auto* e = reinterpret_cast<const inotify_event*>(buffer + at);
        if (e->len > 0 && std::string(e->name).rfind(temporary, 0) == 0) {
          seen = MillisSince(start);
          run.CpuMs = MainThreadCpuMs(pid);
        }
        at += static_cast<ssize_t>(sizeof(inotify_event) + e->len);
      }
    } else if (fds[1].revents & POLLIN) {
      break;  // ended without the picture
    }
  }
  const bool ok = Finished(pid);
  const double ended = MillisSince(start);
  if (exited >= 0) close(exited);
  close(watch);
  if (ok) run.EndedMs = ended;
  return run;
}

void BM_FirstMapFrame(benchmark::State& state) {
  Headless();
  if (!Demo().Ok) return state.SkipWithError("gamedata gen-demo failed");
  const std::string dir = Demo().Dir.Path();
  const std::string script = dir + "/first-map.play";
  std::ofstream(script) << "until scene title\n"
                           "press decision until scene field\n"
                           "snap "
                        << dir << "/first-map.png\n";
  const std::vector<std::string> kestrel = KestrelWords({"--input", script});
  if (RunUntilFile(kestrel, dir, "first-map.png").EndedMs < 0)
    return state.SkipWithError("the run to the map failed");
  std::vector<double> firstMapMs, cpuMs, endMs;
  const double loadBefore = LoadAverage();
  for (auto _ : state) {
    const TRunUntilFile run = RunUntilFile(kestrel, dir, "first-map.png");
    if (run.SeenMs < 0 || run.EndedMs < 0) return state.SkipWithError("the run to the map failed");
    firstMapMs.push_back(run.SeenMs);
    cpuMs.push_back(run.CpuMs);
    endMs.push_back(run.EndedMs);
  }
  state.counters["first_map_ms"] = Median(firstMapMs);
  state.counters["first_map_cpu_ms"] = Median(cpuMs);
  state.counters["exit_ms"] = Median(endMs);
  state.counters["load"] = (loadBefore + LoadAverage()) / 2;
  state.SetLabel("aim: first_map_ms <= 60");
}
BENCHMARK(BM_FirstMapFrame)->Unit(benchmark::kMillisecond)->Iterations(kPairs)->UseRealTime();

}  // namespace
