// A 100,000-iteration counter loop in Ravelin and the same loop in bash, side by side. The
// combined benchmark reports both times and their ratio (bash time / Ravelin time: above 1 means
// the script runtime is faster).
#include <benchmark/benchmark.h>

#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

#include "ravelin-compile/RavelinEncoder.h"
#include "script/ScriptEngine.h"
#include "script/ScriptRun.h"
#include "script/Variables.h"

// Times the same count to kIterations in the script engine, inside this process, and in a bash
// child process. Each runner returns true only when its counter ended exactly at the limit, so a
// loop that stopped early is reported as an error instead of a fast time. Two benchmarks time one
// runner each; the third runs both in every iteration and keeps its own clock totals.
extern char** environ;

namespace {

constexpr int kIterations = 100000;

std::vector<std::string> WhileLoop() {
  return {"%I = 0", "WHILE @GREATER(" + std::to_string(kIterations) + ",%I)", "%I = @SUCC(%I)",
          "WEND"};
}

// Encoded on the first call and kept, so later runs measure running alone.
const std::string& CompiledLoop() {
  static const std::string text = EncodeScript(WhileLoop(), false);
  return text;
}

bool RunRavelin() {
  RunScript("host", CompiledLoop().c_str());
  if (Engine.ErrorCode != 0) return false;
  return VariableValue(18) == std::to_string(kIterations);  // %I
}

bool RunBash() {
  // The closing test sets bash's exit status, which is how the count gets back to this process.
  const std::string loop = "i=0; while [ \"$i\" -lt " + std::to_string(kIterations) +
                           " ]; do i=$((i+1)); done; [ \"$i\" -eq " + std::to_string(kIterations) +
                           " ]";
  char bash[] = "bash", dashC[] = "-c";
  std::vector<char> script(loop.begin(), loop.end());
  script.push_back('\0');
  char* argv[] = {bash, dashC, script.data(), nullptr};
  pid_t pid;
  // The measured time includes starting bash, found through PATH, and waiting for its end.
  if (posix_spawnp(&pid, "bash", nullptr, nullptr, argv, environ) != 0) return false;
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

double Seconds(bool (*run)(), benchmark::State& state) {
  const auto start = std::chrono::steady_clock::now();
  if (!run()) state.SkipWithError("the loop did not count to its end");
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_RavelinCounterLoop(benchmark::State& state) {
  Engine.MessageBoxHandler = [](const std::string&, const std::string&, int) { return 1; };
  for (auto _ : state)
    if (!RunRavelin()) state.SkipWithError("the loop did not count to its end");
  state.SetLabel("WHILE @GREATER/@SUCC");
}
BENCHMARK(BM_RavelinCounterLoop)->Unit(benchmark::kMillisecond);

void BM_BashCounterLoop(benchmark::State& state) {
  for (auto _ : state)
    if (!RunBash()) state.SkipWithError("bash did not count to its end");
}
BENCHMARK(BM_BashCounterLoop)->Unit(benchmark::kMillisecond);

void BM_CounterLoopRavelinVsBash(benchmark::State& state) {
  Engine.MessageBoxHandler = [](const std::string&, const std::string&, int) { return 1; };
  double ravelin = 0, bash = 0;
  for (auto _ : state) {
    ravelin += Seconds(RunRavelin, state);
    bash += Seconds(RunBash, state);
  }
  const double n = static_cast<double>(state.iterations());
  // Totals are in seconds: 0.5 s over 5 iterations gives 100 ms.
  state.counters["ravelin_ms"] = ravelin / n * 1000;
  state.counters["bash_ms"] = bash / n * 1000;
  state.counters["bash/ravelin"] = ravelin > 0 ? bash / ravelin : 0;
  state.SetLabel("WHILE @GREATER/@SUCC");
}
BENCHMARK(BM_CounterLoopRavelinVsBash)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
