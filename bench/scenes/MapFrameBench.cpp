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

using Clock = std::chrono::steady_clock;
constexpr int kFrames = 600;

using bench_demo::Demo;
using bench_demo::Percentile;
using bench_demo::ThreadMicros;

Demo& TheDemo() {
  static Demo D("kestrel-bench-");
  return D;
}

// The party's walk: two tiles each way round a square, again and again.
int WalkKey(int Frame) {
  static const int kKeys[] = {KeyCode::Right, KeyCode::Down, KeyCode::Left, KeyCode::Up};
  return kKeys[(Frame / 32) % 4];
}

// The map frames of the walk, after Setup has changed the game that reached the map.
void RunMapFrames(benchmark::State& State, const std::function<void()>& Setup) {
  Demo& D = TheDemo();
  if (!D.Ok) return State.SkipWithError("gamedata gen-demo failed");
  GameFolder = D.Game() + "/";
  OverrideRuntimePackagePath(D.Package());
  TProgramOptions Options;
  Options.Words = {"TestPlay", "HideTitle", "Window"};
  Options.Headless = true;
  TAudioOut::UseNullSink();
  std::vector<double> Micros, WallMicros;
  for (auto _ : State) {
    TFormLcfGameMain Form(Options);
    try {
      Form.FormCreate();
      Form.FormShow();
    } catch (const std::exception& E) {
      return State.SkipWithError(E.what());
    }
    TInputDevices& Devices = Form.Devices();
    Form.ResetGame();
    // The title's new game, chosen by the decision key on every other frame, then the map.
    for (int I = 0; I < 600 && RunningSceneId != lsField; I++) {
      if (I % 2 == 0)
        Devices.KeyDown(KeyCode::Return);
      else
        Devices.KeyUp(KeyCode::Return);
      RunFramePass();
    }
    Devices.KeyUp(KeyCode::Return);
    for (int I = 0; I < 30; I++) RunFramePass();
    if (LcfgSystem->SceneId != lsField || !LcfgMap->Links.Party)
      return State.SkipWithError("the game did not reach the map with a party");
    Setup();
    Clock::time_point Start;
    double CpuStart = 0;
    int Frame = 0;
    int Held = 0;
    // From one frame wait to the next: a pass of the loop, or a step of a modal effect.
    GameDraw->OnWaitFrame = [&] {
      Micros.push_back(ThreadMicros() - CpuStart);
      WallMicros.push_back(std::chrono::duration<double, std::micro>(Clock::now() - Start).count());
      int Key = WalkKey(++Frame);
      if (Key != Held) {
        if (Held) Devices.KeyUp(Held);
        Devices.KeyDown(Key);
        Held = Key;
      }
      Start = Clock::now();
      CpuStart = ThreadMicros();
    };
    Micros.clear();
    WallMicros.clear();
    Start = Clock::now();
    CpuStart = ThreadMicros();
    while (Frame < kFrames) RunFramePass();
    if (Held) Devices.KeyUp(Held);
    GameDraw->OnWaitFrame = nullptr;
  }
  bench_demo::ReportFrames(State, Micros, WallMicros);
}

void BM_MapFrame(benchmark::State& State) {
  RunMapFrames(State, [] {});
}
BENCHMARK(BM_MapFrame)->Iterations(1)->Unit(benchmark::kMillisecond);

// The same walk under the heaviest screen effects: fog at its strongest and all fifty pictures
// turning, spread over the screen (aim: p99 at most 3% of the frame); and each of the two alone.
void StrongFog() {
  LcfgScreen->SetWeather(TLcfgScreen::kFog, 2);
}
void FiftyTurningPictures() {
  for (int32_t Number = 1; Number <= TLcfgPicture::kCount; Number++) {
    int32_t I = Number - 1;
    LcfgPicture->GetItem(Number)->Show("Emblem", 16 + (I % 10) * 32, 24 + (I / 10) * 48, false, 100,
                                       0, 0, true, 100, 100, 100, 100, TLcfgPictureItem::kRotation,
                                       2 + I % 7);
  }
}

void BM_MapFrameFogAndPictures(benchmark::State& State) {
  RunMapFrames(State, [] {
    StrongFog();
    FiftyTurningPictures();
  });
}
BENCHMARK(BM_MapFrameFogAndPictures)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_MapFrameFog(benchmark::State& State) {
  RunMapFrames(State, StrongFog);
}
BENCHMARK(BM_MapFrameFog)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_MapFramePictures(benchmark::State& State) {
  RunMapFrames(State, FiftyTurningPictures);
}
BENCHMARK(BM_MapFramePictures)->Iterations(1)->Unit(benchmark::kMillisecond);

struct RunResult {
  double Seconds = 0;
  long MaxRssKb = 0;
  int Status = -1;
};

// kestrel headless on the demo, with the extra arguments.
RunResult RunKestrel(const std::vector<std::string>& Extra) {
  Demo& D = TheDemo();
  std::vector<std::string> Args = {KESTREL_EXE,  "TestPlay", "HideTitle",     "--headless",
                                   "--game-dir", D.Game(),   "--package-dir", D.Package()};
  Args.insert(Args.end(), Extra.begin(), Extra.end());
  std::vector<char*> Argv;
  for (std::string& A : Args) Argv.push_back(A.data());
  Argv.push_back(nullptr);
  RunResult R;
  auto T0 = Clock::now();
  pid_t Pid;
  if (posix_spawn(&Pid, KESTREL_EXE, nullptr, nullptr, Argv.data(), environ) != 0) return R;
  int WaitStatus = 0;
  struct rusage Usage {};
  wait4(Pid, &WaitStatus, 0, &Usage);
  R.Seconds = std::chrono::duration<double>(Clock::now() - T0).count();
  R.MaxRssKb = Usage.ru_maxrss;
  R.Status = WIFEXITED(WaitStatus) ? WEXITSTATUS(WaitStatus) : -1;
  return R;
}

// A play script that starts a new game at the title and then waits.
std::string StartScript() {
  std::string Start = (TheDemo().Dir / "start.play").string();
  std::ofstream(Start) << "until scene title\npress decision until scene field\nwait 600\n";
  return Start;
}

// The frame in which the party first stands on the map: the map is drawn in it.
int FirstMapFrame() {
  std::string Log = (TheDemo().Dir / "first.log").string();
  RunKestrel({"--frames", "300", "--log", Log, "--input", StartScript()});
  std::ifstream In(Log);
  std::string Line;
  while (std::getline(In, Line))
    if (Line.find(" transfer ") != std::string::npos) return std::atoi(Line.c_str() + 1);
  return -1;
}

void BM_StartToFirstMapFrame(benchmark::State& State) {
  if (!TheDemo().Ok) return State.SkipWithError("gamedata gen-demo failed");
  int Frame = FirstMapFrame();
  if (Frame < 0) return State.SkipWithError("the party never reached the map");
  std::vector<double> Seconds;
  for (auto _ : State) {
    RunResult R = RunKestrel({"--frames", std::to_string(Frame + 1), "--input", StartScript()});
    if (R.Status != 0) return State.SkipWithError("kestrel failed");
    Seconds.push_back(R.Seconds);
  }
  State.counters["first_map_frame"] = Frame;
  State.counters["start_ms"] = 1000 * Percentile(Seconds, 0.5);
}
BENCHMARK(BM_StartToFirstMapFrame)->Iterations(5)->Unit(benchmark::kMillisecond);

void BM_PeakMemoryOfAWalk(benchmark::State& State) {
  if (!TheDemo().Ok) return State.SkipWithError("gamedata gen-demo failed");
  std::string Walk = (TheDemo().Dir / "walk.play").string();
  std::ofstream(Walk) << "until scene title\npress decision until scene field\nhold right 32\nhold "
                         "down 32\nhold left 32\n"
                         "hold up 32\nwait 600\n";
  long Kb = 0;
  for (auto _ : State) {
    RunResult R = RunKestrel({"--frames", "600", "--input", Walk});
    if (R.Status != 0) return State.SkipWithError("kestrel failed");
    Kb = std::max(Kb, R.MaxRssKb);
  }
  State.counters["peak_rss_mb"] = static_cast<double>(Kb) / 1024;
}
BENCHMARK(BM_PeakMemoryOfAWalk)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
