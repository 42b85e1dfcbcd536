// Decoding and encoding event command lists, beside a plain memcpy of the same bytes.
#include <benchmark/benchmark.h>

#include <cstring>
#include <random>

#include "data/LD_Event.h"

namespace {

// 100,000 lines shaped like real scripts: messages with text, commands with a handful of
// parameters (some negative, some large), indents of a few levels.
std::vector<uint8_t> MakeScript() {
  // The fixed seed makes each run build the same bytes, and since the calls below share one
  // generator, adding or dropping a single draw changes every line after it.
  std::mt19937 rng(7);
  TLcfEventScriptList list;
  for (int i = 0; i < 100000; ++i) {
    TEventLineValue line;
    line.Code = (i % 5 == 0) ? 10110 : 10000 + static_cast<int32_t>(rng() % 2000);
    line.Indent = static_cast<int32_t>(rng() % 4);
    if (i % 5 == 0) line.Text = "The chest holds a potion and some gold.";
    int n = static_cast<int>(rng() % 7);
    for (int k = 0; k < n; ++k) {
      // Of the four equally likely kinds, 0 gives -1, 1 gives a value up to 99,999, and 2 and 3
      // both give one below 100, so about half the parameters are small.
      int kind = static_cast<int>(rng() % 4);
      line.Params.push_back(kind == 0   ? -1
                            : kind == 1 ? static_cast<int32_t>(rng() % 100000)
                                        : static_cast<int32_t>(rng() % 100));
    }
    list.AddLine(std::move(line));
  }
  TWriter w;
  list.SaveToStream(w);
  return std::move(w.Bytes());
}

// Built on the first call and kept until exit; each benchmark calls this before its loop, so the
// building is not timed.
const std::vector<uint8_t>& Script() {
  static const std::vector<uint8_t> bytes = MakeScript();
  return bytes;
}

void BM_DecodeCommandLines(benchmark::State& state) {
  const auto& bytes = Script();
  TLcfEventScriptList list;
  for (auto _ : state) {
    // A new reader per pass starts again at the first byte, while the list is kept, so from the
    // second pass on it already holds lines.
    TReader r(bytes);
    list.LoadFromStream(r);
    benchmark::DoNotOptimize(list.Lines().data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * bytes.size());
  state.counters["lines"] = list.Count();
}

void BM_EncodeCommandLines(benchmark::State& state) {
  const auto& bytes = Script();
  TLcfEventScriptList list;
  TReader r(bytes);
  list.LoadFromStream(r);
  for (auto _ : state) {
    TWriter w;
    // The reservation is timed, but it spares the writer regrowing while the output is no longer
    // than the source bytes.
    w.Bytes().reserve(bytes.size());
    list.SaveToStream(w);
    benchmark::DoNotOptimize(w.Bytes().data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * bytes.size());
}

void BM_MemcpyReference(benchmark::State& state) {
  const auto& bytes = Script();
  std::vector<uint8_t> copy(bytes.size());
  for (auto _ : state) {
    std::memcpy(copy.data(), bytes.data(), bytes.size());
    benchmark::DoNotOptimize(copy.data());
    // Makes the compiler treat the copied bytes as read, so it can't drop the memcpy.
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * bytes.size());
}

BENCHMARK(BM_DecodeCommandLines)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EncodeCommandLines)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MemcpyReference)->Unit(benchmark::kMillisecond);

}  // namespace
