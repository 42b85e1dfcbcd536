// The same 100,000-iteration counter loop run as a whole process by ravelin-run and by the line
// interpreters bash, tclsh and python3, and an empty script through ravelin-run beside an empty
// bash. Each benchmark spawns the program and waits for it; the side-by-side benchmark reports
// every time and the ratios "<other>/ravelin" (above 1: the script runtime is faster).
#include <benchmark/benchmark.h>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "TempFolder.h"
#include "ravelin-compile/RavelinEncoder.h"

extern char** environ;

namespace {

constexpr int kIterations = 100000;
const std::string kCount = std::to_string(kIterations);

// The scripts' folder, removed when the program ends.
const test_support::TTempFolder& Scratch() {
  static const test_support::TTempFolder folder("bench-shells");
  return folder;
}

// A compiled script in a file of its own, written once.
std::string ScriptFile(const char* name, const std::vector<std::string>& lines) {
  const std::string path = Scratch() / name;
  std::ofstream(path, std::ios::binary) << EncodeScript(lines, false);
  return path;
}

const std::string& LoopScript() {
  static const std::string path =
      ScriptFile("loop.rvs", {"%I = 0", "WHILE @GREATER(" + kCount + ",%I)", "%I = @SUCC(%I)",
                              "WEND", "IF @GREATER(" + kCount + ",%I)", "EXIT 1", "END"});
  return path;
}

const std::string& EmptyScript() {
  static const std::string path = ScriptFile("empty.rvs", {""});
  return path;
}

// Runs the program with its arguments; true when it ended with status 0.
bool Spawn(std::vector<std::string> words) {
  std::vector<char*> argv;
  for (std::string& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);
  pid_t pid;
  if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return false;
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// The system's own program when it has one: a wrapper found first on the path (a version
// manager's shim) would be measured with it.
std::string Program(const std::string& name) {
  const std::string system = "/usr/bin/" + name;
  return access(system.c_str(), X_OK) == 0 ? system : name;
}

struct TShell {
  const char* Name;
  std::vector<std::string> Words;
};

// tclsh reads its loop from a file, as a script is normally given to it.
std::string TclScript() {
  const std::string path = Scratch() / "loop.tcl";
  std::ofstream(path) << "set i 0\nwhile {$i < " << kCount
                      << "} {incr i}\nexit [expr {$i != " << kCount << "}]\n";
  return path;
}

const std::vector<TShell>& LoopShells() {
  static const std::vector<TShell> shells = {
      {"ravelin", {RAVELIN_RUN, LoopScript()}},
      {"bash",
       {Program("bash"), "-c",
        "i=0; while [ \"$i\" -lt " + kCount + " ]; do i=$((i+1)); done; [ \"$i\" -eq " + kCount +
            " ]"}},
      {"tclsh", {Program("tclsh"), TclScript()}},
      {"python3", {Program("python3"), "-c", "i = 0\nwhile i < " + kCount + ":\n    i += 1\n"}},
  };
  return shells;
}

double SecondsOf(const std::vector<std::string>& words, benchmark::State& state) {
  const auto start = std::chrono::steady_clock::now();
  if (!Spawn(words)) state.SkipWithError(("failed: " + words[0]).c_str());
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_CounterLoop(benchmark::State& state) {
  const TShell& shell = LoopShells()[static_cast<size_t>(state.range(0))];
  const std::vector<std::string>& words = shell.Words;
  for (auto _ : state)
    if (!Spawn(words)) state.SkipWithError(("failed: " + words[0]).c_str());
  state.SetLabel(shell.Name);
}
BENCHMARK(BM_CounterLoop)->DenseRange(0, 3)->Unit(benchmark::kMillisecond)->UseRealTime();

// Each round runs every program once, so that the machine's load falls on all of them alike.
void BM_CounterLoopSideBySide(benchmark::State& state) {
  std::vector<double> seconds(LoopShells().size());
  for (auto _ : state)
    for (size_t i = 0; i < seconds.size(); ++i)
      seconds[i] += SecondsOf(LoopShells()[i].Words, state);
  const double n = static_cast<double>(state.iterations());
  for (size_t i = 0; i < seconds.size(); ++i) {
    const std::string name = LoopShells()[i].Name;
    state.counters[name + "_ms"] = seconds[i] / n * 1000;
    if (i > 0 && seconds[0] > 0) state.counters[name + "/ravelin"] = seconds[i] / seconds[0];
  }
  state.SetLabel("aim: tclsh/ravelin >= 1");
}
BENCHMARK(BM_CounterLoopSideBySide)->Unit(benchmark::kMillisecond)->Iterations(10)->UseRealTime();

// Start-up: an empty script as a whole process, beside an empty bash.
void BM_EmptyScript(benchmark::State& state) {
  const std::vector<std::string> ravelin = {RAVELIN_RUN, EmptyScript()};
  const std::vector<std::string> bash = {Program("bash"), "-c", "true"};
  double ravelinSeconds = 0, bashSeconds = 0;
  for (auto _ : state) {
    ravelinSeconds += SecondsOf(ravelin, state);
    bashSeconds += SecondsOf(bash, state);
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["ravelin_ms"] = ravelinSeconds / n * 1000;
  state.counters["bash_ms"] = bashSeconds / n * 1000;
  state.SetLabel("aim: ravelin_ms <= 5");
}
BENCHMARK(BM_EmptyScript)->Unit(benchmark::kMillisecond)->Iterations(20)->UseRealTime();

}  // namespace
