// Evaluating lines full of @-function calls over values of 1 KB.
//
// BM_FunctionLine: one assignment line holding 200 calls, ten chains of twenty nested calls one
// after the other, each chain starting from a 1 KB variable; reported in lines per second.
//
// BM_SequentialCalls/N and BM_SequentialReferences/N: a line of N calls (or N variable
// references) of 1 KB each and as much plain text again, for growing N; the fitted complexity
// printed after them shows how the cost of a line grows with the number of substitutions in it
// (it must stay linear).
#include <benchmark/benchmark.h>

#include <string>

#include "ScriptLineRun.h"
#include "script/ScriptEngine.h"
#include "script/ScriptRun.h"
#include "script/Variables.h"

namespace {

const std::string kValue = [] {
  std::string value;
  for (int i = 0; value.size() < 1024; ++i) value += "  Value " + std::to_string(i) + " of text ";
  value.resize(1024);
  return value;
}();

// Twenty nested calls around %A: case, trimming, cutting, inserting and searching, so that each
// level hands a value of about 1 KB to the next.
std::string Chain() {
  static const char* const kWrappers[][2] = {
      {"@UPPER(", ")"},       {"@LOWER(", ")"},       {"@TRIM(", ")"},
      {"@SUBSTR(", ",1,-1)"}, {"@STRINS(", ",3,ab)"}, {"@STRDEL(", ",2,3)"},
  };
  std::string text = "%A";
  for (int level = 0; level < 19; ++level) {
    const auto& w = kWrappers[level % 6];
    text = w[0] + text + w[1];
  }
  return "@UPPER(" + text + ")";  // the twentieth call
}

void StartRun() {
  Engine.MessageBoxHandler = [](const std::string&, const std::string&, int) { return 1; };
  StartScript("host", 2);
  AssignVariable("%A", kValue);
}

void BM_FunctionLine(benchmark::State& state) {
  StartRun();
  std::string line = "%B = ";
  for (int chain = 0; chain < 10; ++chain) line += (chain ? "|" : "") + Chain();
  for (auto _ : state)
    if (!RunLine(line)) state.SkipWithError("the line failed");
  state.counters["lines/s"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["result_bytes"] = static_cast<double>(VariableValue(11).size());  // %B
  EndScript();
}
BENCHMARK(BM_FunctionLine)->Unit(benchmark::kMicrosecond);

void Sequential(benchmark::State& state, const std::string& item) {
  StartRun();
  std::string line = "%B = ";
  for (int64_t i = 0; i < state.range(0); ++i) line += item;
  // Plain text after the references, as long again as they are: text that a reader editing the
  // line in place would move once for every reference before it.
  line += "," + std::string(static_cast<size_t>(state.range(0)) * item.size(), 'x');
  for (auto _ : state)
    if (!RunLine(line)) state.SkipWithError("the line failed");
  state.SetComplexityN(state.range(0));
  state.SetBytesProcessed(state.iterations() * state.range(0) * 1024);
  EndScript();
}

void BM_SequentialCalls(benchmark::State& state) {
  Sequential(state, "@UPPER(%A)");
}
BENCHMARK(BM_SequentialCalls)->RangeMultiplier(4)->Range(16, 4096)->Complexity();

void BM_SequentialReferences(benchmark::State& state) {
  Sequential(state, "%A");
}
BENCHMARK(BM_SequentialReferences)->RangeMultiplier(4)->Range(16, 4096)->Complexity();

}  // namespace
