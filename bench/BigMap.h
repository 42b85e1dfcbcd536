// The large map both map benchmarks load: 500 x 500 with 1,000 events of 2 pages, each page with
// 100 command lines, from a fixed seed so every run builds the same map.
#pragma once

#include <cstdint>
#include <random>
#include <string>
#include <utility>

#include "data/LD_Map.h"

namespace bench_maps {

// Fills `map` (sized and filled anew); pages show `charSetName`, empty for none.
inline void FillBigMap(TLcfMap& map, const std::string& charSetName) {
  std::mt19937 rng(11);
  map.Resize(500, 500);
  for (int16_t& t : map.LowerLayer.Tiles) t = static_cast<int16_t>(4000 + rng() % 600);
  for (int16_t& t : map.UpperLayer.Tiles) t = static_cast<int16_t>(10000 + rng() % 144);
  for (int e = 0; e < 1000; ++e) {
    auto& event = map.Events.AddNewItem();
    event.Name = "Event " + std::to_string(e);
    event.X = static_cast<int32_t>(rng() % 500);
    event.Y = static_cast<int32_t>(rng() % 500);
    for (int32_t p = 1; p <= 2; ++p) {
      auto& page = event.Pages.GetOrCreateItem(p);
      if (!charSetName.empty()) page.CharSetName = charSetName;
      page.Script.Clear();
      for (int i = 0; i < 100; ++i) {
        TEventLineValue line;
        line.Code = i % 5 == 0 ? 10110 : 10000 + static_cast<int32_t>(rng() % 2000);
        line.Indent = static_cast<int32_t>(rng() % 3);
        if (i % 5 == 0) line.Text = "Welcome to the village of the north.";
        for (int k = 0, n = static_cast<int>(rng() % 6); k < n; ++k)
          line.Params.push_back(k == 0 ? -1 : static_cast<int32_t>(rng() % 5000));
        page.Script.AddLine(std::move(line));
      }
    }
  }
}

}  // namespace bench_maps
