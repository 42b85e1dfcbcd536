// Arbitrary plain script text through the interpreter. The first line is the parameter string,
// the rest the script. The run must end (the line budget stops loops) without a crash.
#include <cstdint>
#include <string>
#include <vector>

#include "FuzzHooks.h"
#include "ScriptFuzzSeeds.h"
#include "script/ScriptLoader.h"
#include "script/ScriptRun.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  PrepareFuzzEngine();
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::vector<std::string> lines = SplitScriptText(text.c_str());
  std::string params;
  if (!lines.empty()) {
    params = lines.front();
    lines.erase(lines.begin());
  }
  RunPlainScript(params.c_str(), std::move(lines));
  return 0;
}

extern "C" void KestrelFuzzSeeds(std::vector<std::vector<uint8_t>>* seeds) {
  for (const auto& script : SeedScripts()) {
    std::string text = "host one \"two three\" four\n";
    for (const std::string& line : script) text += line + "\n";
    seeds->emplace_back(text.begin(), text.end());
  }
}

// The script test cases as plain text, after a parameter line.
void KestrelFuzzSeedsFromFile(const std::string& path, const std::vector<uint8_t>& bytes,
                              std::vector<std::vector<uint8_t>>* seeds) {
  const std::string params = "host one \"two three\" four\n";
  AddSeedWithExtension(path, ".rav", bytes, seeds, {params.begin(), params.end()});
}
