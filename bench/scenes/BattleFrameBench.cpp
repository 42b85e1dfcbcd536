// A frame of the battle scene, headless: four actors against eight enemies on the demo game, with
// the decision key pressed on every other frame so that commands are taken and attacks, skills
// and their battle animations keep playing. The actors draw what a battle draws at its fullest:
// the arena's bow with its arrows in flight, the burning blade that is a battle animation, the
// mage's staff and her sparkling cast, and the damage numbers over the hit enemies. The scene's
// update, its draw and the flip, from one frame wait to the next, 600 frames, as the median and
// the 99th percentile of the frame's 16.7 ms, on the thread's processor clock (the wall-clock
// figures stand beside).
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
#include "data/LD_Item.h"
#include "data/LD_MonGroup.h"
#include "data/LD_Monster.h"
#include "data/LD_Player.h"
#include "data/LD_Skill.h"
#include "data/LD_System.h"
#include "game/LGD_Monster.h"
#include "game/LGD_System.h"
#include "media/CirrelDraw.h"
#include "media/RuntimeData.h"
#include "platform/AudioOut.h"
#include "platform/InputDevices.h"
#include "scenes/FrameLoop.h"
#include "scenes/GameGlobals.h"
#include "scenes/GameMain.h"

namespace {

using TSteadyClock = std::chrono::steady_clock;
constexpr int kFrames = 600;

using bench_demo::Percentile;
using bench_demo::TDemo;
using bench_demo::ThreadMicros;

int32_t ItemNamed(const std::string& name) {
  for (int32_t id = 1; id <= LcfItem->Count(); id++)
    if (LcfItem->GetItem(id).Name == name) return id;
  return 0;
}

// The look of an actor's weapons and skills in battle, given to its copy: each animation setting
// of the actor's, and the weapons it may wear.
template <typename TTable>
void CopyLooks(TTable& table, int32_t from, int32_t to) {
  for (int32_t id = 1; id <= table.Count(); id++) {
    auto& record = table.GetItem(id);
    if (auto* setting = record.Animations.FindItem(from))
      record.Animations.GetOrCreateItem(to).Assign(*setting);
  }
}

// The demo's database grown to the benchmark's battle: four actors in the test party (copies of
// the demo's two heroes, with their looks) and its first troop grown to eight enemies too tough
// to fall in 600 frames and too weak to fell the party. The heroes hold the arena's bow, the mages
// their staffs, the hero's copy the burning blade. Whether the demo has those arms.
bool GrowBattle() {
  for (int32_t id = 3; id <= 4; id++) {
    TLcfPlayerItem& copy = LcfPlayer->GetOrCreateItem(id);
    copy.Assign(LcfPlayer->GetItem(id - 2));
    copy.BattleY = LcfPlayer->GetItem(id - 2).BattleY + 20;
    CopyLooks(*LcfItem, id - 2, id);
    CopyLooks(*LcfSkill, id - 2, id);
  }
  for (int32_t id = 1; id <= LcfItem->Count(); id++) {
    TLcfItemItem& item = LcfItem->GetItem(id);
    item.ActorSet.resize(4);
    for (size_t a = 2; a < 4; a++) item.ActorSet[a] = item.ActorSet[a - 2];
    item.ActorSetCount = 4;
  }
  while (LcfSystem->TestParty.Count() < 4) {
    TLcfTestPlayerItem& entry = LcfSystem->TestParty.AddNewItem();
    entry.ActorID = LcfSystem->TestParty.Count();
    entry.Level = 10;
  }
  const int32_t weapons[] = {ItemNamed("Hunting Bow"), ItemNamed("Oak Staff"),
                             ItemNamed("Flame Blade"), ItemNamed("Oak Staff")};
  for (int32_t i = 0; i < 4; i++) LcfSystem->TestParty.ItemAt(i)->Equipment[0] = weapons[i];
  if (std::count(std::begin(weapons), std::end(weapons), 0) > 0) return false;
  // The enemies take blows for the whole run, strike without felling anybody (the demo's strongest
  // would end the battle at once) and are slow, so that the heroes' gauges fill quickly.
  for (int32_t i = 1; i <= LcfMonster->Count(); i++) {
    TLcfMonsterItem& enemy = LcfMonster->GetItem(i);
    enemy.MaxHP = 99999;
    enemy.Attack = 1;
    enemy.Spirit = 1;
    enemy.Agility = 1;
  }
  TLcfMonGroupItem& troop = LcfMonGroup->GetItem(1);
  troop.Members.Clear();
  troop.RandomAppearance = 0;
  for (int32_t i = 0; i < 8; i++) {
    TLcfMonGroupMonsterItem& m = troop.Members.AddNewItem();
    m.MonsterID = 1 + i % LcfMonster->Count();
    m.X = 40 + 40 * (i % 4);
    m.Y = 90 + 50 * (i / 4);
  }
  return true;
}

// The grown battle written into the game folder's database, where the program reads it as it
// starts: the test party and the troop are then the program's own from its first reset on. What
// went wrong, or nothing.
std::string WriteGrownBattle(const std::string& gameFolder) {
  try {
    TLcfDataBase dataBase;
    dataBase.Load(gameFolder + "/");
    if (!GrowBattle()) return "the demo has no arena arms";
    dataBase.SaveToFile(gameFolder + "/" + TLcfDataBase::kFileName);
  } catch (const std::exception& e) {
    return e.what();
  }
  return "";
}

void BM_BattleFrame(benchmark::State& state) {
  static TDemo d("battle");
  if (!d.Ok) return state.SkipWithError("gamedata gen-demo failed");
  static const std::string grown = WriteGrownBattle(d.Game());
  if (!grown.empty()) return state.SkipWithError(grown.c_str());
  GameFolder = d.Game() + "/";
  OverrideRuntimePackagePath(d.Package());
  TAudioOut::UseNullSink();
  std::vector<double> micros, wallMicros;
  for (auto _ : state) {
    TProgramOptions options;
    options.Headless = true;
    // The demo's first troop, grown to eight enemies, in layout 1; the party has the initiative
    // (condition 1), so that its gauges are full from the first frame.
    options.Words = {"BattleTest", "HideTitle", "Window", "1", "1", "1", "0"};
    TFormLcfGameMain form(options);
    try {
      form.FormCreate();
      form.FormShow();
      form.ResetGame();
    } catch (const std::exception& e) {
      return state.SkipWithError(e.what());
    }
    TInputDevices& devices = form.Devices();
    TSteadyClock::time_point start;
    double cpuStart = 0;
    int frame = 0;
    GameDraw->OnWaitFrame = [&] {
      micros.push_back(ThreadMicros() - cpuStart);
      wallMicros.push_back(
          std::chrono::duration<double, std::micro>(TSteadyClock::now() - start).count());
      if (++frame % 2 == 0)
        devices.KeyDown(KeyCode::Return);
      else
        devices.KeyUp(KeyCode::Return);
      start = TSteadyClock::now();
      cpuStart = ThreadMicros();
    };
    micros.clear();
    wallMicros.clear();
    start = TSteadyClock::now();
    cpuStart = ThreadMicros();
    while (frame < kFrames && LcfgSystem->SceneId == lsBattle) RunFramePass();
    GameDraw->OnWaitFrame = nullptr;
    devices.KeyUp(KeyCode::Return);
    if (frame < kFrames) return state.SkipWithError("the battle ended before its frames");
    // Frames in which nobody strikes would time an idle battle.
    bool struck = false;
    for (int32_t i = 0; i < LcfgMonster->Count(); i++)
      if (LcfgMonster->ItemAt(i)->HP < LcfgMonster->ItemAt(i)->GetMaxHP()) struck = true;
    if (!struck) return state.SkipWithError("the heroes struck no enemy in the battle's frames");
  }
  bench_demo::ReportFrames(state, micros, wallMicros);
  state.SetLabel("aim: p99_pct <= 2");
}
BENCHMARK(BM_BattleFrame)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
