#pragma once
// The program's command line. Options that begin with "--" are taken out first; what remains are
// the command-line words of the game ("TestPlay", "HideTitle", "Window", the battle test's
// numbers), compared exactly.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "media/SysUtils.h"

// A bad option: the message says which and why.
class EProgramOptions : public Exception {
 public:
  explicit EProgramOptions(const std::string& message) : Exception(message) {}
};

struct TSnapRequest {
  int64_t Frame = 0;
  std::string File;
};

struct TProgramOptions {
  // The words left once the options are out; Word(1) is the first.
  std::vector<std::string> Words;
  std::string GameDir;              // --game-dir: the game folder in place of the program's own
  std::string PackageDir;           // --package-dir: the runtime package folder
  bool Headless = false;            // --headless: no window, no sound device, a virtual clock
  std::optional<uint32_t> Seed;     // --seed N: the random source's seed
  std::optional<int64_t> Frames;    // --frames N: stop after N frames
  std::string Input;                // --input FILE: a play script
  std::string Log;                  // --log FILE: the log of the run
  std::vector<TSnapRequest> Snaps;  // --snap N:FILE.png, repeatable
  std::string DumpState;            // --dump-state FILE: the live state as JSON at the end

  // Word N (from 1), or "" when there are fewer words.
  const std::string& Word(size_t n) const;
};

// Raises EProgramOptions for an unknown option, a missing value, a value out of range, and for
// --headless with neither --frames nor --input (a run that nothing could end).
TProgramOptions ParseProgramOptions(std::span<const std::string> args);

// What the words select.
struct TStartWords {
  bool IsBattleTest = false;  // word 1 is "BattleTest"
  bool IsTestPlay = false;    // a battle test, or word 1 is "TestPlay"
  bool ShowTitle = true;      // word 2 is not "HideTitle"
  bool Window = false;        // word 3 is "Window"; otherwise full screen
};
TStartWords ReadStartWords(const TProgramOptions& options);
