// The cost of showing one frame: the board uploaded and drawn by the display, beside a plain copy
// of the board's pixels.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "media/CirrelBoard.h"
#include "media/CirrelDraw.h"
#include "platform/Clock.h"

namespace {

void Fill(TCirrelBoard& board) {
  for (int y = 0; y < board.Height(); y++)
    for (int x = 0; x < board.Width(); x++) board.ScanLine(y)[x] = uint16_t(x * 31 + y * 7);
}

void BM_CopyBoard(benchmark::State& state) {
  std::vector<uint16_t> from(320 * 240, 0x1234), to(320 * 240);
  for (auto _ : state) {
    std::memcpy(to.data(), from.data(), from.size() * 2);
    benchmark::DoNotOptimize(to.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(from.size() * 2));
}
BENCHMARK(BM_CopyBoard);

void BM_FlipHeadless(benchmark::State& state) {
  TCirrelDraw draw(true);
  draw.Initialize();
  Fill(*draw.Board());
  for (auto _ : state) draw.Flip();
}
BENCHMARK(BM_FlipHeadless);

// A window on the video driver of the environment (the dummy one in scripts/bench) drawn by SDL's
// software renderer, at zoom 1 (320x240) and 2 (640x480).
void BM_FlipSoftwareRenderer(benchmark::State& state) {
  setenv("SDL_RENDER_DRIVER", "software", 1);
  TCirrelDraw draw(false, std::make_shared<TVirtualClock>());
  draw.SetScreenMode(smWindow);
  draw.SetScreenZoom(state.range(0) == 2);
  try {
    draw.Initialize();
  } catch (const std::exception& e) {
    state.SkipWithError(e.what());
    return;
  }
  Fill(*draw.Board());
  for (auto _ : state) draw.Flip();
}
BENCHMARK(BM_FlipSoftwareRenderer)->Arg(1)->Arg(2);

}  // namespace
