// The ini reader and writer on arbitrary text. The input is a section, a key and a value, each on
// a line of its own, then the ini text. After an accepted update the key reads back as the value
// (as the reader gives values: trimmed, one pair of quotes removed), and every other key of the
// text reads as before.
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "FuzzHooks.h"
#include "script/IniFile.h"
#include "script/ScriptUtils.h"

namespace {

std::string_view NextLine(std::string_view& text) {
  const size_t lf = text.find('\n');
  const std::string_view line = text.substr(0, lf);
  text.remove_prefix(lf == std::string_view::npos ? text.size() : lf + 1);
  return line;
}

std::string AsRead(std::string_view value) {
  while (!value.empty() && (value.front() == ' ' || value.front() == '\t')) value.remove_prefix(1);
  while (!value.empty() && (value.back() == ' ' || value.back() == '\t')) value.remove_suffix(1);
  if (value.size() > 1 && (value.front() == '"' || value.front() == '\'') &&
      value.back() == value.front())
    value = value.substr(1, value.size() - 2);
  return std::string(value);
}

// Section and key names of the text's own lines, to probe that they keep their values.
std::vector<std::pair<std::string, std::string>> Probes(std::string_view text) {
  std::vector<std::pair<std::string, std::string>> out;
  std::string section;
  while (!text.empty() && out.size() < 64) {
    std::string line = TrimText(NextLine(text));
    if (!line.empty() && line[0] == '[') {
      section = line.substr(
          1, line.find(']') == std::string::npos ? std::string::npos : line.find(']') - 1);
    } else if (!line.empty()) {
      out.emplace_back(section, line.substr(0, line.find('=')));
    }
  }
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  const std::string section(NextLine(text)), key(NextLine(text)), value(NextLine(text));
  const auto probes = Probes(text);
  std::vector<std::optional<std::string>> before;
  for (const auto& [s, k] : probes) before.push_back(IniLookup(text, s, k));
  const auto updated = IniUpdate(text, section, key, value);
  if (!updated) return 0;
  if (IniLookup(*updated, section, key) != AsRead(value)) std::abort();
  for (size_t i = 0; i < probes.size(); ++i) {
    const auto& [s, k] = probes[i];
    if (SameText(TrimText(s), TrimText(section)) && SameText(TrimText(k), TrimText(key))) continue;
    if (IniLookup(*updated, s, k) != before[i]) std::abort();
  }
  return 0;
}

extern "C" void KestrelFuzzSeeds(std::vector<std::vector<uint8_t>>* seeds) {
  const char* samples[] = {
      "Main\nName\n new \n; c\r\n[main]\r\nname = old\r\n\r\n[Other]\r\nx=\"q\"\r\n",
      "S\nk\n'v'\n[A]\nk=1\n[S]\n",
      "New\nkey\nvalue\n[A]\nx=1",
      " s \n K \nv\n[S]\nk\n[S]\nk=2\n",
      "A\nk\nv\n[A\nk=1\n",
  };
  for (const char* s : samples) seeds->emplace_back(s, s + std::string_view(s).size());
}

// The demo game's settings file, with a section, key and value to write into it.
void KestrelFuzzSeedsFromFile(const std::string& path, const std::vector<uint8_t>& bytes,
                              std::vector<std::vector<uint8_t>>* seeds) {
  const std::string update = "Kestrel\nGameTitle\nchanged\n";
  AddSeedWithExtension(path, ".ini", bytes, seeds, {update.begin(), update.end()});
}
