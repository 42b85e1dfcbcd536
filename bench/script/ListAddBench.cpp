// The time of one LIST ADD line in a list that already holds 1,000, 10,000 or 100,000 lines: a
// script list, and the LIST of a dialog on the screen. The line runs as the interpreter runs it,
// with the window system's messages processed after it as the interpreter loop does before its
// next line (so the list box's own work for the new line is counted). The line added is taken
// out again outside the timing, so every add meets the same list.
//
// One line must cost the same whatever the list holds: the figure at 100,000 lines stays within
// twice the figure at 1,000 (the fitted complexity printed after each group says O(1)).
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "ScriptLineRun.h"
#include "script/ScriptEngine.h"
#include "script/ScriptLists.h"
#include "script/ScriptRun.h"
#include "script/ScriptUtils.h"

namespace {

std::vector<std::string> Lines(int64_t count) {
  std::vector<std::string> lines;
  lines.reserve(static_cast<size_t>(count));
  for (int64_t i = 0; i < count; ++i) lines.push_back("Line " + std::to_string(i) + "\tof text");
  return lines;
}

// Adds one line to the list NAME (made by the set-up lines and filled with N lines) per
// iteration.
void AddToList(benchmark::State& state, const std::vector<std::string>& setUp,
               const std::string& name) {
  Engine.MessageBoxHandler = [](const std::string&, const std::string&, int) { return 1; };
  StartScript("host", 2);
  for (const std::string& line : setUp)
    if (!RunLine(line)) state.SkipWithError(("the set-up failed at: " + line).c_str());
  auto list = ResolveListRef(name);
  if (!list) {
    state.SkipWithError("no list to add to");
    EndScript();
    return;
  }
  list->SetItems(Lines(state.range(0)));
  ProcessMessages();
  const std::string add = "LIST ADD," + name + ",One more line\tof text";
  for (auto _ : state) {
    if (!RunLine(add)) state.SkipWithError("LIST ADD failed");
    ProcessMessages();
    state.PauseTiming();
    list->Delete(static_cast<int>(list->Count()) - 1);
    ProcessMessages();
    state.ResumeTiming();
  }
  if (list->Count() != static_cast<size_t>(state.range(0)))
    state.SkipWithError("the list did not keep its size");
  state.SetComplexityN(state.range(0));
  EndScript();
}

void BM_ScriptListAdd(benchmark::State& state) {
  AddToList(state, {"LIST CREATE,1"}, "1");
}
BENCHMARK(BM_ScriptListAdd)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMicrosecond)
    ->Complexity(benchmark::o1);

void BM_DialogListAdd(benchmark::State& state) {
  AddToList(state,
            {"DIALOG CREATE,Lines,10,10,320,300", "DIALOG ADD,LIST,L,10,10,300,250", "DIALOG SHOW"},
            "L");
}
BENCHMARK(BM_DialogListAdd)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMicrosecond)
    ->Complexity(benchmark::o1);

}  // namespace
