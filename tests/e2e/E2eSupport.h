#pragma once
// The demo game, written once per test program, and kestrel run on it headless.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "RunCommand.h"
#include "TempFolder.h"

namespace e2e {

// A fresh folder below $TMPDIR, removed at the end.
using TTempDir = test_support::TTempFolder;

inline std::string ReadFile(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

inline void WriteFile(const std::string& name, const std::string& text) {
  std::ofstream out(name, std::ios::binary | std::ios::trunc);
  out << text;
}

// The demo game of this test program: Game() and Package() folders.
class TDemo {
 public:
  static const TDemo& Get() {
    static TDemo theDemo;
    return theDemo;
  }
  std::string Game() const { return Dir / "Game"; }
  std::string Package() const { return Dir / "Package"; }

 private:
  TDemo() {
    TCommandResult r = RunCommand(std::string(GAMEDATA_EXE) + " gen-demo " + Dir.Path());
    if (r.Status != 0) ADD_FAILURE() << "gamedata gen-demo failed";
  }
  TTempDir Dir;
};

// kestrel with the arguments, stderr joined to the output.
inline TCommandResult Kestrel(const std::string& args) {
  return RunCommand(std::string(KESTREL_EXE) + " " + args + " 2>&1");
}

// kestrel headless on a game folder (a copy of the demo's) with the demo's package, in test play
// without the title.
inline TCommandResult PlayGame(const std::string& game, const std::string& args) {
  return Kestrel("TestPlay HideTitle Window --headless --game-dir " + game + " --package-dir " +
                 TDemo::Get().Package() + " " + args);
}

// kestrel headless on the demo, in test play without the title.
inline TCommandResult PlayDemo(const std::string& args) {
  return PlayGame(TDemo::Get().Game(), args);
}

// A route of tests/e2e/routes copied into `dir`, its snapshots written into `dir` too; the
// copy's path.
inline std::string RouteIn(const std::string& name, const TTempDir& dir) {
  std::string route = ReadFile(std::string(KESTREL_SOURCE_DIR) + "/tests/e2e/routes/" + name);
  for (size_t at = route.find("\nsnap "); at != std::string::npos;
       at = route.find("\nsnap ", at + 1))
    route.insert(at + 6, dir.Path() + "/");
  WriteFile(dir / name, route);
  return dir / name;
}

// A route of tests/e2e/routes played on the demo (seed 1) from a copy in `dir`, its log written
// to dir/run.log and the live state at the end to dir/state.json.
inline TCommandResult PlayRoute(const std::string& name, const TTempDir& dir) {
  return PlayDemo("--seed 1 --input " + RouteIn(name, dir) + " --log " + (dir / "run.log") +
                  " --dump-state " + (dir / "state.json"));
}

// A data file of a game changed through its JSON form, as gamedata dumps and builds it.
inline void EditDataFile(const std::string& file,
                         const std::function<void(nlohmann::ordered_json&)>& edit) {
  TCommandResult r = RunCommand(std::string(GAMEDATA_EXE) + " dump " + file);
  ASSERT_EQ(r.Status, 0) << file;
  nlohmann::ordered_json json = nlohmann::ordered_json::parse(r.Output);
  edit(json);
  WriteFile(file + ".json", json.dump());
  r = RunCommand(std::string(GAMEDATA_EXE) + " build " + file + ".json " + file + " 2>&1");
  ASSERT_EQ(r.Status, 0) << r.Output;
  std::filesystem::remove(file + ".json");
}

// The lines of a play log without their frame stamps.
inline std::vector<std::string> Events(const std::string& log) {
  std::vector<std::string> out;
  std::istringstream in(log);
  std::string line;
  while (std::getline(in, line)) out.push_back(line.substr(line.find(' ') + 1));
  return out;
}

// Every line of `wanted` is among the log's events, in this order (others may come between).
inline void ExpectInOrder(const std::string& log, const std::vector<std::string>& wanted) {
  const std::vector<std::string> events = Events(log);
  auto at = events.begin();
  for (const std::string& w : wanted) {
    at = std::find(at, events.end(), w);
    ASSERT_NE(at, events.end()) << "missing, or out of order: " << w << "\n" << log;
    ++at;
  }
}

}  // namespace e2e
