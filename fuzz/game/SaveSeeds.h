#pragma once
// Seeds of the save-state targets: the chunks of the saves the demo's routes wrote. A chunk's
// payload is what its record's reader takes; the saves are split here rather than loaded, since a
// load checks them against the demo's maps, which a fuzz target does not have.
#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "FuzzHooks.h"
#include "data/StreamUtils.h"
#include "game/SaveData.h"

// The payload of each chunk by its number (100 the header to 114), when Path is a save file
// whose chunk list reads; empty otherwise.
inline std::map<int32_t, std::vector<uint8_t>> SaveChunks(const std::string& path,
                                                          const std::vector<uint8_t>& bytes) {
  std::map<int32_t, std::vector<uint8_t>> chunks;
  if (!HasExtension(path, ".lsd")) return chunks;
  try {
    TReader r(bytes.data(), bytes.size());
    ReadFileHeader(r, TLcfgSaveData::kHeader);
    while (!r.AtEnd()) {
      const int32_t id = ReadBerInteger(r);
      const size_t size = ReadBerCount(r);
      const size_t at = r.Position();
      r.Skip(size);
      chunks[id].assign(bytes.begin() + static_cast<ptrdiff_t>(at),
                        bytes.begin() + static_cast<ptrdiff_t>(at + size));
    }
  } catch (const Exception& e) {
    std::fprintf(stderr, "no seeds from %s: %s\n", path.c_str(), e.what());
    chunks.clear();
  }
  return chunks;
}

// The chunks Numbers names (those the save holds) as seeds, each after Prefix.
inline void AddSaveChunks(const std::map<int32_t, std::vector<uint8_t>>& chunks,
                          std::initializer_list<int32_t> numbers,
                          std::vector<std::vector<uint8_t>>* seeds,
                          std::vector<uint8_t> prefix = {}) {
  for (int32_t number : numbers) {
    const auto found = chunks.find(number);
    if (found == chunks.end()) continue;
    std::vector<uint8_t> seed = prefix;
    seed.insert(seed.end(), found->second.begin(), found->second.end());
    seeds->push_back(std::move(seed));
  }
}
