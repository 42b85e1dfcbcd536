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

void Fill(TCirrelBoard& Board) {
  for (int Y = 0; Y < Board.Height(); Y++)
    for (int X = 0; X < Board.Width(); X++) Board.ScanLine(Y)[X] = uint16_t(X * 31 + Y * 7);
}

void BM_CopyBoard(benchmark::State& State) {
  std::vector<uint16_t> From(320 * 240, 0x1234), To(320 * 240);
  for (auto _ : State) {
    std::memcpy(To.data(), From.data(), From.size() * 2);
    benchmark::DoNotOptimize(To.data());
    benchmark::ClobberMemory();
  }
  State.SetBytesProcessed(int64_t(State.iterations()) * int64_t(From.size() * 2));
}
BENCHMARK(BM_CopyBoard);

void BM_FlipHeadless(benchmark::State& State) {
  TCirrelDraw Draw(true);
  Draw.Initialize();
  Fill(*Draw.Board());
  for (auto _ : State) Draw.Flip();
}
BENCHMARK(BM_FlipHeadless);

// A window on the video driver of the environment (the dummy one in scripts/bench) drawn by SDL's
// software renderer, at zoom 1 (320x240) and 2 (640x480).
void BM_FlipSoftwareRenderer(benchmark::State& State) {
  setenv("SDL_RENDER_DRIVER", "software", 1);
  TCirrelDraw Draw(false, std::make_shared<TVirtualClock>());
  Draw.SetScreenMode(smWindow);
  Draw.SetScreenZoom(State.range(0) == 2);
  try {
    Draw.Initialize();
  } catch (const std::exception& E) {
    State.SkipWithError(E.what());
    return;
  }
  Fill(*Draw.Board());
  for (auto _ : State) Draw.Flip();
}
BENCHMARK(BM_FlipSoftwareRenderer)->Arg(1)->Arg(2);

}  // namespace
