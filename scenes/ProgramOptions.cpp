#include "scenes/ProgramOptions.h"

#include <cerrno>
#include <cstdlib>
#include <limits>

namespace {

struct TOptionRow {
  const char* Name;
  bool TakesValue;
  void (*Apply)(TProgramOptions& Options, const std::string& Value);
};

int64_t ReadNumber(const std::string& Option, const std::string& Text, int64_t Low, int64_t High) {
  char* End = nullptr;
  errno = 0;
  long long V = std::strtoll(Text.c_str(), &End, 10);
  if (Text.empty() || *End != '\0' || errno != 0 || V < Low || V > High)
    throw EProgramOptions(Option + ": \"" + Text + "\" is not a number from " +
                          std::to_string(Low) + " to " + std::to_string(High));
  return V;
}

void ReadSnap(TProgramOptions& Options, const std::string& Value) {
  size_t Colon = Value.find(':');
  if (Colon == std::string::npos || Colon + 1 == Value.size())
    throw EProgramOptions("--snap: \"" + Value + "\" is not FRAME:FILE.png");
  TSnapRequest Snap;
  Snap.Frame = ReadNumber("--snap", Value.substr(0, Colon), 0, std::numeric_limits<int32_t>::max());
  Snap.File = Value.substr(Colon + 1);
  Options.Snaps.push_back(Snap);
}

// Sorted by name.
const TOptionRow kOptions[] = {
    {"--dump-state", true, [](TProgramOptions& O, const std::string& V) { O.DumpState = V; }},
    {"--frames", true,
     [](TProgramOptions& O, const std::string& V) {
       O.Frames = ReadNumber("--frames", V, 0, std::numeric_limits<int32_t>::max());
     }},
    {"--game-dir", true, [](TProgramOptions& O, const std::string& V) { O.GameDir = V; }},
    {"--headless", false, [](TProgramOptions& O, const std::string&) { O.Headless = true; }},
    {"--input", true, [](TProgramOptions& O, const std::string& V) { O.Input = V; }},
    {"--log", true, [](TProgramOptions& O, const std::string& V) { O.Log = V; }},
    {"--package-dir", true, [](TProgramOptions& O, const std::string& V) { O.PackageDir = V; }},
    {"--seed", true,
     [](TProgramOptions& O, const std::string& V) {
       O.Seed =
           static_cast<uint32_t>(ReadNumber("--seed", V, 0, std::numeric_limits<uint32_t>::max()));
     }},
    {"--snap", true, ReadSnap},
};

const TOptionRow* FindOption(const std::string& Name) {
  for (const TOptionRow& Row : kOptions)
    if (Name == Row.Name) return &Row;
  return nullptr;
}

}  // namespace

const std::string& TProgramOptions::Word(size_t N) const {
  static const std::string kNone;
  return N >= 1 && N <= Words.size() ? Words[N - 1] : kNone;
}

TProgramOptions ParseProgramOptions(std::span<const std::string> Args) {
  TProgramOptions Options;
  for (size_t I = 0; I < Args.size(); I++) {
    const std::string& Arg = Args[I];
    if (Arg.size() < 2 || Arg.compare(0, 2, "--") != 0) {
      Options.Words.push_back(Arg);
      continue;
    }
    size_t Equals = Arg.find('=');
    std::string Name = Arg.substr(0, Equals);
    const TOptionRow* Row = FindOption(Name);
    if (!Row) throw EProgramOptions("unknown option \"" + Name + "\"");
    std::string Value;
    if (Equals != std::string::npos) {
      if (!Row->TakesValue) throw EProgramOptions(Name + " takes no value");
      Value = Arg.substr(Equals + 1);
    } else if (Row->TakesValue) {
      if (I + 1 >= Args.size()) throw EProgramOptions(Name + " needs a value");
      Value = Args[++I];
    }
    Row->Apply(Options, Value);
  }
  return Options;
}

TStartWords ReadStartWords(const TProgramOptions& Options) {
  TStartWords W;
  W.IsBattleTest = Options.Word(1) == "BattleTest";
  W.IsTestPlay = W.IsBattleTest || Options.Word(1) == "TestPlay";
  W.ShowTitle = Options.Word(2) != "HideTitle";
  W.Window = Options.Word(3) == "Window";
  return W;
}
