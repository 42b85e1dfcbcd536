// A full 320x240 sheet onto the 320x240 board with each blitter, in nanoseconds per board pixel
// ("ns_per_px"), beside the floor: a plain loop that copies the same pixels through the colour
// table. Also the colour recompute and the picture decoders.
#include <benchmark/benchmark.h>

#include <chrono>
#include <sstream>
#include <string>
#include <vector>

#include "media/CirrelBoard.h"
#include "media/CirrelPng.h"
#include "media/CirrelXyz.h"

namespace {

// Generates an indexed picture with Fill, then draws it onto a board, recomputes its colours or
// decodes it from memory, over and over. Blitter holds the setup shared by most of the drawing
// benchmarks and takes the call to measure as a lambda. TPerPixel adds up the time of the passes
// handed to it and publishes its counter when it is destroyed, so it has to be a local that
// outlives the benchmark loop.
constexpr int kW = 320, kH = 240;
constexpr double kPixels = kW * kH;

// A sheet of the board's size with a varied picture; about one pixel in five is index 0.
void Fill(TCirrelSheet& sheet, int width = kW, int height = kH) {
  sheet.SetSize(width, height);
  // A fixed seed gives the same picture on each run, so timings of transparent drawing stay
  // comparable.
  uint32_t seed = 12345;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      seed = seed * 1103515245 + 12345;
      // The top byte is taken because the low bits of such a generator repeat after short periods.
      uint8_t v = static_cast<uint8_t>(seed >> 24);
      // 51 of the 256 byte values become 0, about 20%; the others stay as they are, so indexes 1
      // to 50 do not occur.
      sheet.ScanLine(y)[x] = v < 51 ? 0 : v;
    }
  // The green value wraps at 256: entry 100 gets 300 - 256 = 44.
  for (int i = 0; i < 256; ++i)
    sheet.SetPaletteColor(i, static_cast<uint8_t>(i), static_cast<uint8_t>(i * 3),
                          static_cast<uint8_t>(255 - i));
  // Comes last, once the palette is complete: the floor benchmark reads Colors directly.
  sheet.UpdateColors();
}

// Times each pass itself, so that the figure printed is plain nanoseconds per board pixel.
class TPerPixel {
 public:
  // The divisor defaults to the board's pixels, not the sheet's, so a small sheet stretched over
  // the board is still measured per pixel of the board.
  explicit TPerPixel(benchmark::State& state, double pixels = kPixels)
      : State(state), PixelData(pixels) {}
  ~TPerPixel() {
    // Without this test a loop that never ran would divide by zero. As an example, 1,000 passes of
    // 76,800 ns each over 76,800 pixels give 1.0.
    if (State.iterations() > 0)
      State.counters["ns_per_px"] =
          Nanoseconds / (static_cast<double>(State.iterations()) * PixelData);
  }
  // Only the pass lies between the two clock readings; what the caller does around this call stays
  // out of the counter, though not out of the library's own time columns.
  template <class F>
  void Time(F&& pass) {
    auto start = std::chrono::steady_clock::now();
    pass();
    Nanoseconds +=
        std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count();
  }

 private:
  benchmark::State& State;
  double PixelData;
  double Nanoseconds = 0;
};

void BM_Floor_ColourTableCopy(benchmark::State& state) {
  TCirrelSheet sheet;
  Fill(sheet);
  TCirrelBoard board(kW, kH);
  TPerPixel timer(state);
  for (auto _ : state) {
    timer.Time([&] {
      const uint16_t* colors = sheet.Colors.data();
      for (int y = 0; y < kH; ++y) {
        const uint8_t* src = sheet.ScanLine(y);
        uint16_t* dest = board.ScanLine(y);
        // One table lookup and one store per pixel, with no test for transparency, blending or
        // clipping.
        for (int x = 0; x < kW; ++x) dest[x] = colors[src[x]];
      }
    });
    benchmark::DoNotOptimize(board.GetBits());
    // Makes the compiler treat the board's pixels as read, so that it cannot drop the stores of a
    // pass.
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_Floor_ColourTableCopy);

// The draw call is a template parameter, so the lambda can be inlined and adds no indirect call to
// the time.
template <class Blit>
void Blitter(benchmark::State& state, bool transparent, int opacity, Blit draw, int width = kW,
             int height = kH) {
  TCirrelSheet sheet;
  Fill(sheet, width, height);
  // The four BM_Draw benchmarks with a sheet make the same Draw call; these two fields are what
  // sets them apart.
  sheet.Transparent = transparent;
  sheet.Opacity = opacity;
  TCirrelBoard board(kW, kH);
  TPerPixel timer(state);
  for (auto _ : state) {
    timer.Time([&] { draw(board, sheet); });
    benchmark::DoNotOptimize(board.GetBits());
    benchmark::ClobberMemory();
  }
}

void BM_Draw_Opaque(benchmark::State& s) {
  Blitter(s, false, 255,
          [](TCirrelBoard& b, TCirrelSheet& sh) { b.Draw(0, 0, sh, sh.GetBoundsRect()); });
}
void BM_Draw_Transparent(benchmark::State& s) {
  Blitter(s, true, 255,
          [](TCirrelBoard& b, TCirrelSheet& sh) { b.Draw(0, 0, sh, sh.GetBoundsRect()); });
}
void BM_Draw_Blended(benchmark::State& s) {
  Blitter(s, false, 128,
          [](TCirrelBoard& b, TCirrelSheet& sh) { b.Draw(0, 0, sh, sh.GetBoundsRect()); });
}
void BM_Draw_TransparentBlended(benchmark::State& s) {
  Blitter(s, true, 128,
          [](TCirrelBoard& b, TCirrelSheet& sh) { b.Draw(0, 0, sh, sh.GetBoundsRect()); });
}
// A 160x120 sheet stretched over the whole board.
void BM_StretchDraw_Double(benchmark::State& s) {
  // Each sheet pixel covers four board pixels, and the time is divided by the 76,800 of the board,
  // not the 19,200 of the sheet.
  Blitter(
      s, true, 255,
      [](TCirrelBoard& b, TCirrelSheet& sh) {
        b.StretchDraw(Rect(0, 0, kW, kH), sh, sh.GetBoundsRect());
      },
      kW / 2, kH / 2);
}
void BM_ZoomDraw_Double(benchmark::State& s) {
  // (80, 60) is the middle of the 160x120 sheet and (160, 120) that of the board; at zoom 2.0 the
  // sheet covers the board exactly.
  Blitter(
      s, true, 255,
      [](TCirrelBoard& b, TCirrelSheet& sh) {
        b.ZoomDraw(kW / 2, kH / 2, sh, sh.GetBoundsRect(), kW / 4, kH / 4, 2.0);
      },
      kW / 2, kH / 2);
}
// The full sheet turned by 37/256 of a turn about the board's centre.
void BM_RotateDraw(benchmark::State& s) {
  // About 52 degrees: the sheet's corners fall outside the board and the board's corners stay
  // uncovered, yet the time is still divided by the whole board.
  Blitter(s, true, 255, [](TCirrelBoard& b, TCirrelSheet& sh) {
    b.RotateDraw(kW / 2, kH / 2, sh, sh.GetBoundsRect(), kW / 2, kH / 2, 37, 1.0);
  });
}
// Fifty 64x64 pictures turned about their centres, ten across and five down over the board as
// the map frame shows them, each at its own angle; "us_per_frame" is one pass over all fifty.
void BM_RotateDraw_FiftyPictures(benchmark::State& state) {
  TCirrelSheet sheet;
  Fill(sheet, 64, 64);
  sheet.Transparent = true;
  TCirrelBoard board(kW, kH);
  double nanoseconds = 0;
  int frame = 0;
  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    // Picture 23 is centred at (112, 120). Its angle starts at 253 and grows by 4 a frame, so on
    // frame 1 it is 257, which the cast wraps to 1, just past a full turn. The centres are 32
    // pixels apart across and 48 down, so the 64x64 pictures overlap and the outer ones hang over
    // the edges.
    for (int i = 0; i < 50; ++i)
      board.RotateDraw(16 + (i % 10) * 32, 24 + (i / 10) * 48, sheet, sheet.GetBoundsRect(), 32, 32,
                       static_cast<uint8_t>(frame * (2 + i % 7) + i * 11), 1.0);
    nanoseconds +=
        std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count();
    // Advanced outside the timed stretch, so that the next pass draws at new angles.
    ++frame;
    benchmark::DoNotOptimize(board.GetBits());
    benchmark::ClobberMemory();
  }
  state.counters["us_per_frame"] = nanoseconds / 1000 / static_cast<double>(state.iterations());
}
void BM_WaveDraw(benchmark::State& s) {
  Blitter(s, true, 255, [](TCirrelBoard& b, TCirrelSheet& sh) {
    b.WaveDraw(kW / 2, kH / 2, sh, sh.GetBoundsRect(), kW / 2, kH / 2, 8, 32, 5, 1.0);
  });
}
void BM_DrawBoard(benchmark::State& state) {
  TCirrelBoard source(kW, kH), board(kW, kH);
  TPerPixel timer(state);
  for (auto _ : state) {
    timer.Time([&] { board.DrawBoard(0, 0, source, Rect(0, 0, kW, kH)); });
    benchmark::DoNotOptimize(board.GetBits());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_Draw_Opaque);
BENCHMARK(BM_Draw_Transparent);
BENCHMARK(BM_Draw_Blended);
BENCHMARK(BM_Draw_TransparentBlended);
BENCHMARK(BM_StretchDraw_Double);
BENCHMARK(BM_ZoomDraw_Double);
BENCHMARK(BM_RotateDraw);
BENCHMARK(BM_RotateDraw_FiftyPictures);
BENCHMARK(BM_WaveDraw);
BENCHMARK(BM_DrawBoard);

void BM_UpdateColors(benchmark::State& state) {
  TCirrelSheet sheet;
  Fill(sheet, 16, 16);
  // Set after Fill has done its own UpdateColors, so the calls in the loop are the first to work
  // with these values.
  sheet.OwnColor.SetAll(120, 90, 100, 60, 31, 0, 0, 10);
  for (auto _ : state) {
    sheet.UpdateColors();
    benchmark::DoNotOptimize(sheet.Colors.data());
  }
}
BENCHMARK(BM_UpdateColors);

template <bool Xyz>
void Decode(benchmark::State& state) {
  TCirrelSheet sheet;
  Fill(sheet);
  TBitmap bitmap;
  bitmap.SetFormat(TPixelFormat::pf8bit, kW, kH);
  for (int y = 0; y < kH; ++y) std::copy_n(sheet.ScanLine(y), kW, bitmap.ScanLine(y));
  // Encoded once into memory before the loop, so neither the encoder nor the disk enters the time.
  std::ostringstream out;
  if (Xyz)
    WriteXyzImage(bitmap, out);
  else
    WritePngImage(bitmap, out);
  const std::string file = out.str();
  TPerPixel timer(state);
  for (auto _ : state) {
    // The stream and the bitmap are made anew in each pass, so their construction and release
    // count as part of decoding.
    timer.Time([&] {
      std::istringstream in(file);
      TBitmap decoded;
      if (Xyz)
        ReadXyzImage(decoded, in);
      else
        ReadPngImage(decoded, in);
      // Must stand inside the lambda, since the decoded bitmap is gone when the pass returns.
      benchmark::DoNotOptimize(decoded.ScanLine(0));
    });
  }
}
void BM_DecodePng(benchmark::State& s) {
  Decode<false>(s);
}
void BM_DecodeXyz(benchmark::State& s) {
  Decode<true>(s);
}
BENCHMARK(BM_DecodePng);
BENCHMARK(BM_DecodeXyz);

}  // namespace
