// Arbitrary bytes as the compiled script given to RunScript: header, line formats and
// descrambling, then whatever the lines decode to runs under the line budget.
#include <cstdint>
#include <string>
#include <vector>

#include "FuzzHooks.h"
#include "ScriptFuzzSeeds.h"
#include "ravelin-compile/RavelinEncoder.h"
#include "script/ScriptRun.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  PrepareFuzzEngine();
  const std::string text(reinterpret_cast<const char*>(data), size);
  RunScript(size % 3 == 0 ? nullptr : "host a b", text.c_str());
  return 0;
}

extern "C" void KestrelFuzzSeeds(std::vector<std::vector<uint8_t>>* seeds) {
  for (const auto& script : SeedScripts()) {
    for (bool legacy : {false, true}) {
      std::string text;
      try {
        text = EncodeScript(script, legacy);
      } catch (const EEncodeError&) {
        continue;
      }
      seeds->emplace_back(text.begin(), text.end());
    }
  }
}

// The script test cases, compiled in both formats.
void KestrelFuzzSeedsFromFile(const std::string& path, const std::vector<uint8_t>& bytes,
                              std::vector<std::vector<uint8_t>>* seeds) {
  AddSeedWithExtension(path, ".rvs", bytes, seeds);
}
