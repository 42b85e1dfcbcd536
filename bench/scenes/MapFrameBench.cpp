// A frame of the map scene on the demo's village while the party walks, headless (and the same
// under fog with fifty turning pictures): the scene's
// update, its draw and the flip, from one frame wait to the next, 600 frames, as the median and
// the 99th percentile of the frame's 16.7 ms. Frames are timed on the thread's processor clock,
// which other programs on a busy machine do not stretch; the wall-clock figures stand beside.
// (The upload to a window is bench_display's.) Beside it,
// kestrel itself: the time from its start to the first drawn map frame, and the peak resident
// memory of a 600-frame headless walk.
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "BenchDemo.h"
#include "game/LGD_Map.h"
#include "game/LGD_Picture.h"
#include "game/LGD_Screen.h"
#include "game/LGD_System.h"
#include "media/CirrelDraw.h"
#include "media/PlayLog.h"
#include "media/RuntimeData.h"
#include "platform/AudioOut.h"
#include "platform/InputDevices.h"
#include "scenes/FrameLoop.h"
#include "scenes/GameGlobals.h"
#include "scenes/GameMain.h"

extern char** environ;

namespace {

using TSteadyClock = std::chrono::steady_clock;
constexpr int kFrames = 600;

using bench_demo::Percentile;
using bench_demo::TDemo;
using bench_demo::ThreadMicros;

TDemo& TheDemo() {
  static TDemo d("bench");
  return d;
}

// The party's walk: two tiles each way round a square, again and again.
int WalkKey(int frame) {
  static const int kKeys[] = {KeyCode::Right, KeyCode::Down, KeyCode::Left, KeyCode::Up};
  return kKeys[(frame / 32) % 4];
}

// The map frames of the walk, after Setup has changed the game that reached the map.
void RunMapFrames(benchmark::State& state, const std::function<void()>& setup) {
  TDemo& d = TheDemo();
  if (!d.Ok) return state.SkipWithError("gamedata gen-demo failed");
  GameFolder = d.Game() + "/";
  OverrideRuntimePackagePath(d.Package());
  TProgramOptions options;
  options.Words = {"TestPlay", "HideTitle", "Window"};
  options.Headless = true;
  TAudioOut::UseNullSink();
  std::vector<double> micros, wallMicros;
  for (auto _ : state) {
    TFormLcfGameMain form(options);
    try {
      form.FormCreate();
      form.FormShow();
    } catch (const std::exception& e) {
      return state.SkipWithError(e.what());
    }
    TInputDevices& devices = form.Devices();
    form.ResetGame();
    // The title's new game, chosen by the decision key on every other frame, then the map.
    for (int i = 0; i < 600 && RunningSceneId != lsField; i++) {
      if (i % 2 == 0)
        devices.KeyDown(KeyCode::Return);
      else
        devices.KeyUp(KeyCode::Return);
      RunFramePass();
    }
    devices.KeyUp(KeyCode::Return);
    for (int i = 0; i < 30; i++) RunFramePass();
    if (LcfgSystem->SceneId != lsField || !LcfgMap->Links.Party)
      return state.SkipWithError("the game did not reach the map with a party");
    setup();
    TSteadyClock::time_point start;
    double cpuStart = 0;
    int frame = 0;
    int held = 0;
    // From one frame wait to the next: a pass of the loop, or a step of a modal effect.
    GameDraw->OnWaitFrame = [&] {
      micros.push_back(ThreadMicros() - cpuStart);
      wallMicros.push_back(
          std::chrono::duration<double, std::micro>(TSteadyClock::now() - start).count());
      int key = WalkKey(++frame);
      if (key != held) {
        if (held) devices.KeyUp(held);
        devices.KeyDown(key);
        held = key;
      }
      start = TSteadyClock::now();
      cpuStart = ThreadMicros();
    };
    micros.clear();
    wallMicros.clear();
    start = TSteadyClock::now();
    cpuStart = ThreadMicros();
    while (frame < kFrames) RunFramePass();
    if (held) devices.KeyUp(held);
    GameDraw->OnWaitFrame = nullptr;
  }
  bench_demo::ReportFrames(state, micros, wallMicros);
}

void BM_MapFrame(benchmark::State& state) {
  RunMapFrames(state, [] {});
}
BENCHMARK(BM_MapFrame)->Iterations(1)->Unit(benchmark::kMillisecond);

// The same walk under the heaviest screen effects: fog at its strongest and all fifty pictures
// turning, spread over the screen (aim: p99 at most 3% of the frame); and each of the two alone.
void StrongFog() {
  LcfgScreen->SetWeather(TLcfgScreen::kFog, 2);
}
void FiftyTurningPictures() {
  for (int32_t number = 1; number <= TLcfgPicture::kCount; number++) {
    int32_t i = number - 1;
    LcfgPicture->GetItem(number)->Show("Emblem", 16 + (i % 10) * 32, 24 + (i / 10) * 48, false, 100,
                                       0, 0, true, 100, 100, 100, 100, TLcfgPictureItem::kRotation,
                                       2 + i % 7);
  }
}

void BM_MapFrameFogAndPictures(benchmark::State& state) {
  RunMapFrames(state, [] {
    StrongFog();
    FiftyTurningPictures();
  });
}
BENCHMARK(BM_MapFrameFogAndPictures)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_MapFrameFog(benchmark::State& state) {
  RunMapFrames(state, StrongFog);
}
BENCHMARK(BM_MapFrameFog)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_MapFramePictures(benchmark::State& state) {
  RunMapFrames(state, FiftyTurningPictures);
}
BENCHMARK(BM_MapFramePictures)->Iterations(1)->Unit(benchmark::kMillisecond);

struct TRunResult {
  double Seconds = 0;
  long MaxRssKb = 0;
  int Status = -1;
};

// kestrel headless on the demo, with the extra arguments.
TRunResult RunKestrel(const std::vector<std::string>& extra) {
  TDemo& d = TheDemo();
  std::vector<std::string> args = {KESTREL_EXE,  "TestPlay", "HideTitle",     "--headless",
                                   "--game-dir", d.Game(),   "--package-dir", d.Package()};
  args.insert(args.end(), extra.begin(), extra.end());
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  TRunResult r;
  auto t0 = TSteadyClock::now();
  pid_t pid;
  if (posix_spawn(&pid, KESTREL_EXE, nullptr, nullptr, argv.data(), environ) != 0) return r;
  int waitStatus = 0;
  struct rusage usage {};
  wait4(pid, &waitStatus, 0, &usage);
  r.Seconds = std::chrono::duration<double>(TSteadyClock::now() - t0).count();
  r.MaxRssKb = usage.ru_maxrss;
  r.Status = WIFEXITED(waitStatus) ? WEXITSTATUS(waitStatus) : -1;
  return r;
}

// A play script that starts a new game at the title and then waits.
std::string StartScript() {
  std::string start = TheDemo().Dir / "start.play";
  std::ofstream(start) << "until scene title\npress decision until scene field\nwait 600\n";
  return start;
}

// The frame in which the party first stands on the map: the map is drawn in it.
int FirstMapFrame() {
  std::string log = TheDemo().Dir / "first.log";
  RunKestrel({"--frames", "300", "--log", log, "--input", StartScript()});
  std::ifstream in(log);
  std::string line;
  while (std::getline(in, line))
    if (line.find(" transfer ") != std::string::npos) return std::atoi(line.c_str() + 1);
  return -1;
}

void BM_StartToFirstMapFrame(benchmark::State& state) {
  if (!TheDemo().Ok) return state.SkipWithError("gamedata gen-demo failed");
  int frame = FirstMapFrame();
  if (frame < 0) return state.SkipWithError("the party never reached the map");
  std::vector<double> seconds;
  for (auto _ : state) {
    TRunResult r = RunKestrel({"--frames", std::to_string(frame + 1), "--input", StartScript()});
    if (r.Status != 0) return state.SkipWithError("kestrel failed");
    seconds.push_back(r.Seconds);
  }
  state.counters["first_map_frame"] = frame;
  state.counters["start_ms"] = 1000 * Percentile(seconds, 0.5);
}
BENCHMARK(BM_StartToFirstMapFrame)->Iterations(5)->Unit(benchmark::kMillisecond);

void BM_PeakMemoryOfAWalk(benchmark::State& state) {
  if (!TheDemo().Ok) return state.SkipWithError("gamedata gen-demo failed");
  std::string walk = TheDemo().Dir / "walk.play";
  std::ofstream(walk) << "until scene title\npress decision until scene field\nhold right 32\nhold "
                         "down 32\nhold left 32\n"
                         "hold up 32\nwait 600\n";
  long kb = 0;
  for (auto _ : state) {
    TRunResult r = RunKestrel({"--frames", "600", "--input", walk});
    if (r.Status != 0) return state.SkipWithError("kestrel failed");
    kb = std::max(kb, r.MaxRssKb);
  }
  state.counters["peak_rss_mb"] = static_cast<double>(kb) / 1024;
}
BENCHMARK(BM_PeakMemoryOfAWalk)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
