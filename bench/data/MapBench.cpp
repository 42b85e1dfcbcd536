// Loading a large map file, and the automatic tile setter over a whole layer.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <random>

#include "../BigMap.h"
#include "TempFolder.h"
#include "data/LD_Map.h"

namespace {

// A 500 x 500 map with 1,000 events of 2 pages, each page with 100 command lines, written to a
// file once.
const std::string& BigMapFile() {
  static const test_support::TTempFolder folder("bench-map");
  static const std::string path = [] {
    TLcfMap map(1);
    bench_maps::FillBigMap(map, "People");
    std::string file = folder / "Map0001.Imu";
    map.SaveToFile(file);
    return file;
  }();
  return path;
}

// The file read and parsed into a new map object (the previous one is freed outside the time).
void BM_LoadMap500x500With1000Events(benchmark::State& state) {
  const std::string& file = BigMapFile();
  for (auto _ : state) {
    state.PauseTiming();
    auto map = std::make_unique<TLcfMap>();
    state.ResumeTiming();
    map->TLcfBaseMapUnit::LoadFromFile(file);
    benchmark::DoNotOptimize(map->Events.Count());
    state.PauseTiming();
    map.reset();
    state.ResumeTiming();
  }
  state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(file));
}
BENCHMARK(BM_LoadMap500x500With1000Events)->Unit(benchmark::kMillisecond);

// The same load into the one map object that the live map keeps: the map loaded before is freed
// on the way.
void BM_ReloadMap500x500With1000Events(benchmark::State& state) {
  const std::string& file = BigMapFile();
  TLcfMap map;
  for (auto _ : state) {
    map.TLcfBaseMapUnit::LoadFromFile(file);
    benchmark::DoNotOptimize(map.Events.Count());
  }
}
BENCHMARK(BM_ReloadMap500x500With1000Events)->Unit(benchmark::kMillisecond);

// A 500 x 500 lower layer of water, autotiles and plain chips in patches, as maps have them.
std::vector<int16_t> MixedLayer() {
  std::mt19937 rng(5);
  static constexpr int16_t kTiles[] = {0, 1000, 2000, 3000, 4000, 4050, 4100, 5000, 5001};
  std::vector<int16_t> tiles(500 * 500);
  for (size_t y = 0; y < 500; ++y)
    for (size_t x = 0; x < 500; ++x)
      tiles[y * 500 + x] = kTiles[((x / 7) * 31 + (y / 5) * 17 + rng() % 2) % 9];
  return tiles;
}

// The generator's pass: one tile placed on every cell of a full layer (deep water, whose corners
// at the edges need the most work, and an autotile).
void BM_AutoTilePassOverALayer(benchmark::State& state) {
  TLcfMap map;
  map.Resize(500, 500);
  TLcfMapLayer& layer = map.LowerLayer;
  const std::vector<int16_t> start = MixedLayer();
  layer.CurrentTile = static_cast<int16_t>(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    layer.Tiles = start;
    state.ResumeTiming();
    layer.PlaceTileOnEveryCell();
    benchmark::DoNotOptimize(layer.Tiles.data());
  }
}
BENCHMARK(BM_AutoTilePassOverALayer)->Arg(2000)->Arg(4050)->Unit(benchmark::kMillisecond);

// PlaceTile cell by cell over a full layer, each cell with a tile of its own (the tiles of the
// mixed layer placed back onto it).
void BM_PlaceTileOnEachCellOfALayer(benchmark::State& state) {
  TLcfMap map;
  map.Resize(500, 500);
  TLcfMapLayer& layer = map.LowerLayer;
  const std::vector<int16_t> start = MixedLayer();
  for (auto _ : state) {
    state.PauseTiming();
    layer.Tiles = start;
    state.ResumeTiming();
    for (int32_t y = 0; y < 500; ++y)
      for (int32_t x = 0; x < 500; ++x) {
        layer.CurrentTile = start[static_cast<size_t>(y) * 500 + static_cast<size_t>(x)];
        layer.PlaceTile(x, y);
      }
    benchmark::DoNotOptimize(layer.Tiles.data());
  }
}
BENCHMARK(BM_PlaceTileOnEachCellOfALayer)->Unit(benchmark::kMillisecond);

}  // namespace
