// The registry files' text form on arbitrary bytes: whatever the reader takes, the writer writes
// in a form the reader reads back to the same entries (after the first writing has merged the
// sections that a text repeats).
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "script/ScriptRegistry.h"

namespace {

bool Same(const std::vector<TRegistryEntry>& a, const std::vector<TRegistryEntry>& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (a[i].Key != b[i].Key || a[i].Name != b[i].Name || a[i].Value != b[i].Value) return false;
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const std::string first = FormatRegistryText(ParseRegistryText(text));
  const auto entries = ParseRegistryText(first);
  if (FormatRegistryText(entries) != first || !Same(entries, ParseRegistryText(first)))
    std::abort();
  return 0;
}

extern "C" void KestrelFuzzSeeds(std::vector<std::vector<uint8_t>>* seeds) {
  const char* samples[] = {
      "REGEDIT4\n\n[A\\B]\n\"n\"=\"v\\\"q\"\n@=dword:0000002a\n\"b\"=hex:00,ff\n",
      "[K]\r\n\"x\"=hex(7):41,00,00\r\n\"y\"=\"\\r\\n\"\r\n[K]\n\"x\"=dword:00000001\n",
      "[Z]\n\"a\"=hex:\n\"b\"=\"\"\n",
  };
  for (const char* s : samples) seeds->emplace_back(s, s + std::string_view(s).size());
}
