// A crowd on the map: 200, 500 and 1,000 events walking repeating routes of random moves at the
// fastest speed and frequency on a 100 x 100 map with one tile in ten blocked, looping or not,
// for 3,600 frames (a minute of play). Each frame is the live map's update of its characters, as
// the map scene runs it. Printed per run: the mean and the 99th percentile of the update time of
// one frame, in microseconds, and how many characters walk on average.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <random>
#include <vector>

#include "data/DataBaseObj.h"
#include "game/LGD_Character.h"
#include "game/LGD_Map.h"
#include "game/SaveData.h"
#include "media/Random.h"

namespace {

constexpr int32_t kSide = 100;
constexpr int kFrames = 3600;
constexpr int32_t kWallChip = 1;

void BM_Crowd(benchmark::State& state) {
  const bool looping = state.range(0) != 0;
  const int32_t events = static_cast<int32_t>(state.range(1));
  for (auto _ : state) {
    TLcfDataBase db;
    TLcfgSaveData save;
    TLcfMap file(1);
    file.Resize(kSide, kSide);
    file.SetScrollType(looping ? kScrollBoth : kScrollNone);
    for (int32_t y = 0; y < kSide; ++y)
      for (int32_t x = 0; x < kSide; ++x) file.LowerLayer.SetTile(x, y, 5000);
    LcfMap = &file;
    LcfChipSet->GetItem(1).UpperFlags[kWallChip] = 0;
    // Characters that follow their forced routes and nothing else: the cost measured is that of
    // moving and of the questions about tiles, not of event pages. A live map of plain
    // characters stands for the program's.
    TLcfgMap map;
    TLcfgMap* const programMap = LcfgMap;
    LcfgMap = &map;
    map.SetChipSet(0);

    // One tile in ten walled, the rest open; the party and the events on distinct open tiles.
    std::mt19937 rng(looping ? 11 : 7);
    std::vector<std::pair<int32_t, int32_t>> open;
    for (int32_t y = 0; y < kSide; ++y)
      for (int32_t x = 0; x < kSide; ++x) {
        if (rng() % 10 == 0)
          file.UpperLayer.SetTile(x, y, 10000 + kWallChip);
        else
          open.emplace_back(x, y);
      }
    std::shuffle(open.begin(), open.end(), rng);
    TLcfgPlainCharacter party(0);
    party.SetPosition(1, open[0].first, open[0].second);
    map.Links.Party = &party;

    TLcfMoveRoute route;
    for (int i = 0; i < 4; ++i) {
      TLcfMoveRouteItem item;
      item.Code = kMoveRandom;
      route.AddCommand(item);
    }
    route.EncodeCommands();
    for (int32_t id = 1; id <= events; ++id) {
      auto& e = static_cast<TLcfgCharacter&>(map.Events.GetOrCreateItem(id));
      const auto& tile = open[static_cast<size_t>(id)];
      e.SetPosition(1, tile.first, tile.second);
      e.SetSpeed(6);
      e.StartMoveRoute(route.Data.data(), route.Data.size(), 8, true, false);
    }
    RandomSeed(1234);

    std::vector<double> micros;
    int64_t moving = 0;
    micros.reserve(kFrames);
    for (int frame = 0; frame < kFrames; ++frame) {
      const auto start = std::chrono::steady_clock::now();
      map.ClearUpdatedMarks();
      map.UpdateCharacters();
      const auto end = std::chrono::steady_clock::now();
      micros.push_back(std::chrono::duration<double, std::micro>(end - start).count());
      map.ForEachCharacter([&moving](TLcfgCharacter& c) { moving += c.StepRemaining > 0; });
    }
    double sum = 0;
    for (double m : micros) sum += m;
    std::sort(micros.begin(), micros.end());
    state.counters["mean_us"] = sum / kFrames;
    state.counters["p99_us"] = micros[static_cast<size_t>(kFrames * 99 / 100)];
    // How many characters are between two tiles after a frame, on average: that the crowd walks.
    state.counters["walking"] = static_cast<double>(moving) / kFrames;
    benchmark::DoNotOptimize(map.GetEventIdAt(0, 0));
    LcfgMap = programMap;
    LcfMap = nullptr;
  }
}

BENCHMARK(BM_Crowd)
    ->ArgNames({"looping", "events"})
    ->ArgsProduct({{0, 1}, {200, 500, 1000}})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace
