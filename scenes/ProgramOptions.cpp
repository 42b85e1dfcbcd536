/*
 * Splits the command line into "--" options, applied through a table of functions, and plain
 * words, kept in order for ReadStartWords. A value may follow "=" or be the next argument, so
 * "--seed=5" and "--seed 5" mean the same. A bad option raises EProgramOptions and no options are
 * returned. The check on headless runs comes last because it depends on several options that may
 * appear in any order.
 */
#include "scenes/ProgramOptions.h"

#include <cerrno>
#include <cstdlib>
#include <limits>

namespace {

// Apply is called only with a value that is not empty, or with an empty one when TakesValue is
// false.
struct TOptionRow {
  const char* Name;
  bool TakesValue;
  void (*Apply)(TProgramOptions& options, const std::string& value);
};

int64_t ReadNumber(const std::string& option, const std::string& text, int64_t low, int64_t high) {
  char* end = nullptr;
  errno = 0;
  long long v = std::strtoll(text.c_str(), &end, 10);
  // Empty text needs its own test: strtoll reads it as 0 and leaves end on the terminator, as
  // after a good number.
  if (text.empty() || *end != '\0' || errno != 0 || v < low || v > high)
    throw EProgramOptions(option + ": \"" + text + "\" is not a number from " +
                          std::to_string(low) + " to " + std::to_string(high));
  return v;
}

void ReadSnap(TProgramOptions& options, const std::string& value) {
  // Splits at the first colon, so the file part may hold more of them: "120:C:/a.png" is frame 120
  // and file "C:/a.png". With nothing before the colon, ReadNumber refuses the empty frame.
  size_t colon = value.find(':');
  if (colon == std::string::npos || colon + 1 == value.size())
    throw EProgramOptions("--snap: \"" + value + "\" is not FRAME:FILE.png");
  TSnapRequest snap;
  snap.Frame = ReadNumber("--snap", value.substr(0, colon), 0, std::numeric_limits<int32_t>::max());
  snap.File = value.substr(colon + 1);
  options.Snaps.push_back(snap);
}

// Sorted by name.
const TOptionRow kOptions[] = {
    {"--dump-state", true, [](TProgramOptions& o, const std::string& v) { o.DumpState = v; }},
    {"--frames", true,
     [](TProgramOptions& o, const std::string& v) {
       o.Frames = ReadNumber("--frames", v, 0, std::numeric_limits<int32_t>::max());
     }},
    {"--game-dir", true, [](TProgramOptions& o, const std::string& v) { o.GameDir = v; }},
    {"--headless", false, [](TProgramOptions& o, const std::string&) { o.Headless = true; }},
    {"--input", true, [](TProgramOptions& o, const std::string& v) { o.Input = v; }},
    {"--log", true, [](TProgramOptions& o, const std::string& v) { o.Log = v; }},
    {"--package-dir", true, [](TProgramOptions& o, const std::string& v) { o.PackageDir = v; }},
    {"--seed", true,
     [](TProgramOptions& o, const std::string& v) {
       o.Seed =
           static_cast<uint32_t>(ReadNumber("--seed", v, 0, std::numeric_limits<uint32_t>::max()));
     }},
    {"--snap", true, ReadSnap},
};

const TOptionRow* FindOption(const std::string& name) {
  for (const TOptionRow& row : kOptions)
    if (name == row.Name) return &row;
  return nullptr;
}

}  // namespace

// Counts from 1; word 0 also gives the empty word, which is static because a reference is
// returned.
const std::string& TProgramOptions::Word(size_t n) const {
  static const std::string kNone;
  return n >= 1 && n <= Words.size() ? Words[n - 1] : kNone;
}

TProgramOptions ParseProgramOptions(std::span<const std::string> args) {
  TProgramOptions options;
  for (size_t i = 0; i < args.size(); i++) {
    const std::string& arg = args[i];
    if (arg.size() < 2 || arg.compare(0, 2, "--") != 0) {
      options.Words.push_back(arg);
      continue;
    }
    size_t equals = arg.find('=');
    // Without "=" the position is npos and substr takes the whole argument.
    std::string name = arg.substr(0, equals);
    const TOptionRow* row = FindOption(name);
    if (!row) throw EProgramOptions("unknown option \"" + name + "\"");
    std::string value;
    if (equals != std::string::npos) {
      if (!row->TakesValue) throw EProgramOptions(name + " takes no value");
      value = arg.substr(equals + 1);
    } else if (row->TakesValue) {
      if (i + 1 >= args.size()) throw EProgramOptions(name + " needs a value");
      // Steps over the next argument so the loop does not read it again. It is taken as the value
      // even if it begins with "--".
      value = args[++i];
    }
    // An empty value would stand for no option at all (--game-dir "" would play the program's
    // own folder, --log "" write no log): it is refused as a missing one is.
    if (row->TakesValue && value.empty()) throw EProgramOptions(name + ": the value is empty");
    row->Apply(options, value);
  }
  // Without a window nothing but the frame count or the end of a play script ends a headless run.
  if (options.Headless && !options.Frames && options.Input.empty())
    throw EProgramOptions(
        "--headless needs --frames N or --input FILE: without a window nothing else ends the run");
  return options;
}

// Missing words compare as empty, so with no words at all the title is shown and the other three
// flags stay false.
TStartWords ReadStartWords(const TProgramOptions& options) {
  TStartWords w;
  w.IsBattleTest = options.Word(1) == "BattleTest";
  w.IsTestPlay = w.IsBattleTest || options.Word(1) == "TestPlay";
  w.ShowTitle = options.Word(2) != "HideTitle";
  w.Window = options.Word(3) == "Window";
  return w;
}
