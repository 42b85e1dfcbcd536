// Arbitrary plain script text through the interpreter. The first line is the parameter string,
// the rest the script. The run must end (the line budget stops loops) without a crash.
#include <cstdint>
#include <string>
#include <vector>

#include "FuzzHooks.h"
#include "ScriptFuzzSeeds.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  PrepareFuzzEngine();
  RunPlainScriptInput(data, size);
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
