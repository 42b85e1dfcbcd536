// A full map view as the map scene draws it every frame: the 22 x 17 cells that cover a 320x240
// view at a pixel offset, both layers, water, animated tiles and autotiles of every shape, upper
// tiles partly above the characters, and a dozen characters on the three layers, 1,000 frames at
// a rising frame counter. The time per iteration is the time per frame ("us_per_frame" as well).
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>

#include "TempFolder.h"
#include "data/DataBaseObj.h"
#include "data/MapView.h"
#include "media/CirrelPng.h"
#include "media/RuntimeData.h"

namespace {

// A picture of random indices over a palette of its own; where Holes says so, about one pixel in
// four is index 0.
TBitmap Picture(int width, int height, uint32_t seed, bool (*holes)(int x, int y)) {
  TBitmap b;
  b.SetFormat(TPixelFormat::pf8bit, width, height);
  for (int i = 0; i < 256; ++i)
    b.Palette[static_cast<size_t>(i)] = TPaletteEntry{
        static_cast<uint8_t>(i), static_cast<uint8_t>(i * 7), static_cast<uint8_t>(255 - i), 0};
  std::mt19937 rng(seed);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const uint8_t v = static_cast<uint8_t>(1 + rng() % 255);
      b.ScanLine(y)[x] = holes(x, y) && rng() % 4 == 0 ? 0 : v;
    }
  return b;
}

void WritePicture(const std::filesystem::path& folder, const char* name, const TBitmap& b) {
  std::filesystem::create_directories(folder);
  std::ofstream out(folder / (std::string(name) + ".png"), std::ios::binary);
  WritePngImage(b, out);
}

// The game folder, its database and a 40 x 30 map, made once.
struct TBenchGame {
  TBenchGame() {
    const std::filesystem::path folder = Scratch.Path();
    GameFolder = Scratch.Folder();
    OverrideRuntimePackagePath(GameFolder + "no-package/");
    // Upper tiles (x from 288, and the bottom half of x 192..287) have holes; the upper tile 0 is
    // blank.
    TBitmap chips =
        Picture(480, 256, 3, [](int x, int y) { return x >= 288 || (x >= 192 && y >= 128); });
    for (int y = 128; y < 144; ++y)
      for (int x = 288; x < 304; ++x) chips.ScanLine(y)[x] = 0;
    WritePicture(folder / "ChipSet", "World", chips);
    WritePicture(folder / "CharSet", "People", Picture(288, 256, 4, [](int, int) { return true; }));

    TLcfChipSetItem& chipSet = LcfChipSet->GetItem(1);
    chipSet.GraphicName = "World";
    for (int32_t u = 1; u < 144; u += 4) chipSet.UpperFlags[static_cast<size_t>(u)] |= kChipAbove;
    Map.Resize(40, 30);
    std::mt19937 rng(5);
    for (int y = 0; y < 30; ++y)
      for (int x = 0; x < 40; ++x) {
        const uint32_t kind = rng() % 20;
        int32_t lower;
        if (kind < 6)
          lower = static_cast<int32_t>((rng() % 3) * 1000 + (rng() % 20) * 50 + rng() % 50);
        else if (kind < 8)
          lower = static_cast<int32_t>(3000 + (rng() % 3) * 50);
        else if (kind < 14)
          lower = static_cast<int32_t>(4000 + (rng() % 12) * 50 + rng() % 50);
        else
          lower = static_cast<int32_t>(5000 + rng() % 144);
        Map.LowerLayer.SetTile(x, y, lower);
        Map.UpperLayer.SetTile(x, y,
                               rng() % 3 == 0 ? static_cast<int32_t>(10000 + rng() % 144) : 10000);
      }
    Map.SetChipSet(&chipSet);
    Map.ChipSetGraphic.SetColorKey(true);
    Map.CharSetGraphic.ColorKey = true;
    Map.CharSetGraphic.AcquireSheet("People");
    // Twelve characters over the view: sheet frames on the three layers, two shown as tiles, one
    // the party.
    for (int i = 0; i < 12; ++i) {
      TMapSprite s;
      s.ScreenX = 20 + 25 * i;
      s.ScreenY = 30 + 17 * i;
      s.Layer = i % 3;
      s.IsParty = i == 4;
      if (i % 6 != 5) s.SheetName = "People";
      s.Index = i % 8;
      s.Pattern = i % 4;
      s.Facing = i % 4;
      s.BushDepth = i % 7 == 0 ? 1 : 0;
      s.Transparency = i % 5 == 0 ? 2 : 0;
      Sprites.push_back(s);
    }
  }

  test_support::TTempFolder Scratch{"bench-map-view"};
  TLcfDataBase Db;
  TLcfMap Map{1};
  std::vector<TMapSprite> Sprites;
};

TBenchGame& Game() {
  static TBenchGame game;
  return game;
}

void DrawFrames(benchmark::State& state, bool withCharacters) {
  TBenchGame& game = Game();
  TCirrelBoard board(320, 240);
  TLcfMapView view;
  TMapViewSettings settings;
  // Half a tile into the map on both axes, so that the edge cells are drawn in part.
  settings.OriginX = 10 * 256 + 8 * 16;
  settings.OriginY = 7 * 256 + 8 * 16;
  const TMapViewTiles tiles{&game.Map.LowerLayer, &game.Map.UpperLayer};
  const std::span<const TMapSprite> sprites =
      withCharacters ? std::span<const TMapSprite>(game.Sprites) : std::span<const TMapSprite>();
  double seconds = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    board.Clear();
    view.Draw(board, tiles, game.Map.ChipSetGraphic, game.Map.CharSetGraphic, settings, sprites);
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    benchmark::DoNotOptimize(board.ScanLine(120)[160]);
    ++settings.Tick;
  }
  state.counters["us_per_frame"] = seconds * 1e6 / static_cast<double>(state.iterations());
}

void BM_MapView320x240BothLayersAndCharacters(benchmark::State& state) {
  DrawFrames(state, true);
}
BENCHMARK(BM_MapView320x240BothLayersAndCharacters)
    ->Iterations(1000)
    ->Unit(benchmark::kMicrosecond);

// The same view without the characters: the tiles' share of a frame.
void BM_MapView320x240TilesOnly(benchmark::State& state) {
  DrawFrames(state, false);
}
BENCHMARK(BM_MapView320x240TilesOnly)->Iterations(1000)->Unit(benchmark::kMicrosecond);

}  // namespace
