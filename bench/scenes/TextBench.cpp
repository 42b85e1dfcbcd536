// Game text on a window's sheet: a line of 50 half-width characters, the same in Shift-JIS
// (25 double-byte characters), in microseconds a line ("us_per_line"); and a full refresh of the
// message window: laid out anew, four lines of 50 characters typed in, composed onto the board
// ("ms_per_refresh").
#include <benchmark/benchmark.h>

#include <string>

#include "media/CirrelDraw.h"
#include "scenes/GR_System.h"
#include "scenes/GameGlobals.h"
#include "scenes/GameMessageWindow.h"

namespace {

void MakeSkin(TLcfSystemGraphic& graphic) {
  TCirrelSheet& skin = graphic.Skin;
  for (int i = 0; i < 256; ++i) skin.SetPaletteColor(i, static_cast<uint8_t>(i), 0, 0);
  for (int y = 0; y < 80; ++y)
    for (int x = 0; x < 160; ++x) skin.ScanLine(y)[x] = static_cast<uint8_t>(1 + (x + y) % 200);
  skin.UpdateColors();
}

void Line(benchmark::State& state, const std::string& text) {
  TLcfSystemGraphic graphic;
  MakeSkin(graphic);
  TCirrelSheet sheet;
  sheet.SetSize(320, 80);
  for (auto _ : state) {
    graphic.DrawText(sheet, 8, 8, text, 0);
    benchmark::DoNotOptimize(sheet.Pixels());
  }
  state.counters["us_per_line"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * 1e-6,
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_TextLineHalfWidth(benchmark::State& state) {
  std::string text;
  for (int i = 0; i < 50; ++i) text += static_cast<char>('A' + i % 26);
  Line(state, text);
}
BENCHMARK(BM_TextLineHalfWidth);

void BM_TextLineDoubleByte(benchmark::State& state) {
  std::string text;
  for (int i = 0; i < 25; ++i) text += "\x93\xFA";
  Line(state, text);
}
BENCHMARK(BM_TextLineDoubleByte);

void BM_MessageWindowRefresh(benchmark::State& state) {
  TCirrelDraw draw(true);
  draw.Initialize();
  GameDraw = &draw;
  MakeSkin(SystemGraphic());
  std::string line;
  for (int i = 0; i < 50; ++i) line += static_cast<char>('a' + i % 26);
  TLcfMessageWindow window;
  for (auto _ : state) {
    window.Setup(0, 160, 320, 80, false);
    for (int row = 0; row < 4; ++row) window.DrawText(8, 8 + 16 * row, line, row, true);
    window.Draw();
    benchmark::DoNotOptimize(draw.Board()->GetBits());
  }
  GameDraw = nullptr;
  state.counters["ms_per_refresh"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * 1e-3,
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_MessageWindowRefresh);

}  // namespace
