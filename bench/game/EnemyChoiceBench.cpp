// Enemy action choice: a troop of 8 enemies, each choosing among 100 rated skill entries, against
// a party of 4 actors that know 100 skills each, 10,000 choices in all (1,250 rounds of the
// whole troop). Printed: the processor time of the 10,000 choices, in milliseconds (the wall
// clock also counts what else the machine runs).
#include <benchmark/benchmark.h>

#include <ctime>

#include "data/DataBaseObj.h"
#include "game/LGD_Monster.h"
#include "game/LGD_PartyInfo.h"
#include "game/LGD_Player.h"
#include "game/LGD_System.h"
#include "game/SaveData.h"

namespace {

constexpr int32_t kSkills = 400;
constexpr int32_t kEntries = 100;
constexpr int32_t kEnemies = 8;
constexpr int kChoices = 10000;

void BM_EnemyChoice(benchmark::State& state) {
  TLcfDataBase db;
  TLcfgSaveData save;
  LcfgSystem->SceneId = lsBattle;
  // Skills of every scope; the actors' hundred each are part of the database the choice reads.
  for (int32_t i = 1; i <= 20; ++i) LcfStatus->GetOrCreateItem(i);
  for (int32_t id = 1; id <= kSkills; ++id) {
    TLcfSkillItem& s = LcfSkill->GetOrCreateItem(id);
    s.Scope = static_cast<uint8_t>(id % 5);
    s.SPCost = id % 7;
    s.AffectHP = id % 3 != 0;
    s.SetStatusCount(20);
    s.StatusSet[static_cast<size_t>(id % 20)] = 1;
  }
  TLcfMonsterItem& enemy = LcfMonster->GetItem(1);
  enemy.MaxSP = 999;
  enemy.Actions.Clear();
  for (int32_t i = 0; i < kEntries; ++i) {
    TLcfMonsterActItem& a = enemy.Actions.AddNewItem();
    a.ActionKind = kActSkill;
    a.SkillID = 1 + (i * 37) % kSkills;
    a.ConditionKind = static_cast<uint8_t>(i % 8);
    a.ConditionLow = 0;
    a.ConditionHigh = 100;
    a.Rating = 1 + i % 10;
  }
  // Four living actors at level 1: max HP 100, max SP 50, the other parameters 50.
  for (int32_t id = 1; id <= 4; ++id) {
    TLcfPlayerItem& a = LcfPlayer->GetOrCreateItem(id);
    a.InitialLevel = 1;
    a.MaxLevel = 50;
    for (int32_t p = 0; p < 6; ++p) a.SetParameter(p, 1, p == 0 ? 100 : 50);
  }
  LcfgPlayer->Reset();
  for (int32_t id = 1; id <= 4; ++id) LcfgPartyInfo->AddMember(id);
  TLcfgMonster& troop = *LcfgMonster;
  for (int32_t i = 0; i < kEnemies; ++i) {
    TLcfgMonsterItem& e = troop.AddNewItem();
    e.Setup(1);
  }
  double ms = 0;
  for (auto _ : state) {
    std::clock_t start = std::clock();
    for (int n = 0; n < kChoices; ++n) troop.ItemAt(n % kEnemies)->ChooseAction();
    ms = 1000.0 * double(std::clock() - start) / CLOCKS_PER_SEC;
    benchmark::DoNotOptimize(troop.ItemAt(0)->Action.SkillID);
  }
  state.counters["ms_per_10000"] = ms;
}

BENCHMARK(BM_EnemyChoice)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
