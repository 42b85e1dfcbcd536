// A frame of the battle scene, headless: four actors against eight enemies on the demo game, with
// the decision key pressed on every other frame so that commands are taken and attacks, skills
// and their battle animations keep playing. The scene's update, its draw and the flip, from one
// frame wait to the next, 600 frames, as the median and the 99th percentile of the frame's
// 16.7 ms, on the thread's processor clock (the wall-clock figures stand beside).
#include <benchmark/benchmark.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "BenchDemo.h"
#include "data/DataBaseObj.h"
#include "data/LD_MonGroup.h"
#include "data/LD_Monster.h"
#include "data/LD_Player.h"
#include "data/LD_System.h"
#include "game/LGD_System.h"
#include "media/CirrelDraw.h"
#include "media/RuntimeData.h"
#include "platform/AudioOut.h"
#include "platform/InputDevices.h"
#include "scenes/FrameLoop.h"
#include "scenes/GameGlobals.h"
#include "scenes/GameMain.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kFrames = 600;

using bench_demo::Demo;
using bench_demo::Percentile;
using bench_demo::ThreadMicros;

// The demo's database grown to the benchmark's battle: four actors in the test party (copies of
// the demo's two heroes) and its first troop grown to eight enemies too tough to fall in 600
// frames.
void GrowBattle() {
  for (int32_t Id = 3; Id <= 4; Id++) {
    TLcfPlayerItem& Copy = LcfPlayer->GetOrCreateItem(Id);
    Copy.Assign(LcfPlayer->GetItem(Id - 2));
    Copy.BattleY = LcfPlayer->GetItem(Id - 2).BattleY + 20;
  }
  while (LcfSystem->TestParty.Count() < 4) {
    TLcfTestPlayerItem& Entry = LcfSystem->TestParty.AddNewItem();
    Entry.ActorID = LcfSystem->TestParty.Count();
    Entry.Level = 10;
  }
  for (int32_t I = 1; I <= LcfMonster->Count(); I++) LcfMonster->GetItem(I).MaxHP = 99999;
  TLcfMonGroupItem& Troop = LcfMonGroup->GetItem(1);
  Troop.Members.Clear();
  Troop.RandomAppearance = 0;
  for (int32_t I = 0; I < 8; I++) {
    TLcfMonGroupMonsterItem& M = Troop.Members.AddNewItem();
    M.MonsterID = 1 + I % LcfMonster->Count();
    M.X = 40 + 40 * (I % 4);
    M.Y = 90 + 50 * (I / 4);
  }
}

void BM_BattleFrame(benchmark::State& State) {
  static Demo D("kestrel-battle-");
  if (!D.Ok) return State.SkipWithError("gamedata gen-demo failed");
  GameFolder = D.Game() + "/";
  OverrideRuntimePackagePath(D.Package());
  TAudioOut::UseNullSink();
  std::vector<double> Micros, WallMicros;
  for (auto _ : State) {
    TProgramOptions Options;
    Options.Headless = true;
    // The demo's first troop, grown to eight enemies.
    Options.Words = {"BattleTest", "HideTitle", "Window", "1", "1", "0", "0"};
    TFormLcfGameMain Form(Options);
    try {
      Form.FormCreate();
      Form.FormShow();
      GrowBattle();
      Form.ResetGame();
    } catch (const std::exception& E) {
      return State.SkipWithError(E.what());
    }
    TInputDevices& Devices = Form.Devices();
    Clock::time_point Start;
    double CpuStart = 0;
    int Frame = 0;
    GameDraw->OnWaitFrame = [&] {
      Micros.push_back(ThreadMicros() - CpuStart);
      WallMicros.push_back(std::chrono::duration<double, std::micro>(Clock::now() - Start).count());
      if (++Frame % 2 == 0)
        Devices.KeyDown(KeyCode::Return);
      else
        Devices.KeyUp(KeyCode::Return);
      Start = Clock::now();
      CpuStart = ThreadMicros();
    };
    Micros.clear();
    WallMicros.clear();
    Start = Clock::now();
    CpuStart = ThreadMicros();
    while (Frame < kFrames && LcfgSystem->SceneId == lsBattle) RunFramePass();
    GameDraw->OnWaitFrame = nullptr;
    Devices.KeyUp(KeyCode::Return);
    if (Frame < kFrames) return State.SkipWithError("the battle ended before its frames");
  }
  bench_demo::ReportFrames(State, Micros, WallMicros);
}
BENCHMARK(BM_BattleFrame)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
