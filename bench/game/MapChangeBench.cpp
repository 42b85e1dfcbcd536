// Entering a map as the game does on a teleport: the live map loads the party's map file into the
// program's one map object, over the map loaded before, and makes its live events anew. Beside it
// the same entry as a fresh load: a new map object and no live events to drop (what the fresh
// load leaves behind is freed outside the time). The map is 500 x 500 with 1,000 events of 2
// pages of 100 command lines each.
//
// The two are timed in turns within one run, so that the load of the machine falls on both
// alike. Printed: the median of each in milliseconds, and the map change's time over the fresh
// load's beside the aim (at most 1.00).
#include <benchmark/benchmark.h>

#include <unistd.h>
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "../BigMap.h"
#include "TempFolder.h"
#include "data/DataBaseObj.h"
#include "data/LD_Map.h"
#include "game/LGD_Map.h"
#include "game/LGD_Party.h"
#include "game/SaveData.h"
#include "media/RuntimeData.h"

namespace {

constexpr double kAim = 1.00;

// A game folder holding Map0001.Imu and Map0002.Imu; removed with the object.
class TMapFolder {
 public:
  TMapFolder() : Dir("bench-mapchange") {
    TLcfMap map(1);
    map.ChipSetID = 1;
    // No character sheet: the pictures the map shows are not what is measured.
    bench_maps::FillBigMap(map, "");
    // Two maps alike, so that each entry is one into another map.
    map.SaveToFile(Dir / MapFileName(1));
    map.SaveToFile(Dir / MapFileName(2));
  }
  std::string Path() const { return Dir.Folder(); }

 private:
  test_support::TTempFolder Dir;
};

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

void BM_MapChangeAgainstFreshLoad(benchmark::State& state) {
  const TMapFolder folder;
  const std::string oldFolder = GameFolder;
  GameFolder = folder.Path();
  TLcfDataBase db;
  TLcfgSaveData save;
  TLcfgMap& live = *LcfgMap;
  TLcfMap program;
  LcfMap = &program;
  TLcfgParty& party = *LcfgParty;
  // The party entering another map: the game's path of a teleport.
  auto enter = [&party](int32_t mapId) { party.SetPosition(mapId, 250, 250); };
  enter(1);

  using TClock = std::chrono::steady_clock;
  auto millis = [](TClock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
  };
  std::vector<double> fresh, change;
  for (auto _ : state) {
    for (int round = 0; round < 15; ++round) {
      const int32_t target = party.MapID == 1 ? 2 : 1;
      const int32_t other = 3 - target;
      // The fresh load: a new map object, no live events.
      {
        auto file = std::make_unique<TLcfMap>();
        live.Events.Clear();
        LcfMap = file.get();
        const auto start = TClock::now();
        enter(target);
        fresh.push_back(millis(TClock::now() - start));
        live.Events.Clear();
        LcfMap = &program;
      }
      // The map change: the program's map object holding the other map and its live events.
      enter(other);
      const auto start = TClock::now();
      enter(target);
      change.push_back(millis(TClock::now() - start));
      benchmark::DoNotOptimize(live.Events.Count());
    }
  }
  const double freshMs = Median(fresh);
  const double changeMs = Median(change);
  state.counters["fresh_ms"] = freshMs;
  state.counters["change_ms"] = changeMs;
  state.counters["ratio"] = changeMs / freshMs;
  state.counters["aim"] = kAim;
  LcfMap = nullptr;
  GameFolder = oldFolder;
}
BENCHMARK(BM_MapChangeAgainstFreshLoad)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
