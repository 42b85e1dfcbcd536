#pragma once
// Optional functions a fuzz target may define, besides LLVMFuzzerTestOneInput.
#include <cstdint>
#include <string>
#include <vector>

// Inputs the target makes itself with the project's writers: the stand-in driver's smoke run
// starts from them, and scripts/fuzz seeds the corpus with them.
extern "C" __attribute__((weak)) void KestrelFuzzSeeds(std::vector<std::vector<uint8_t>>* seeds);

// Inputs derived from one of the project's own files (the demo game, saves the demo's routes
// wrote, the script test cases): the target adds what it can take from the file, if anything.
__attribute__((weak)) void KestrelFuzzSeedsFromFile(const std::string& path,
                                                    const std::vector<uint8_t>& bytes,
                                                    std::vector<std::vector<uint8_t>>* seeds);

// Runs once before the first input; may end the process when the target cannot run safely.
extern "C" __attribute__((weak)) void KestrelFuzzSetUp(int* argc, char*** argv);

// True when Path ends in Extension (".png"; letter case aside).
inline bool HasExtension(const std::string& path, const std::string& extension) {
  if (path.size() < extension.size()) return false;
  for (size_t i = 0; i < extension.size(); ++i) {
    const char c = path[path.size() - extension.size() + i];
    if ((c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c) != extension[i]) return false;
  }
  return true;
}

// The file as a seed, after Prefix (the byte that picks a reader, say), when its name ends in
// Extension. True when it was taken.
inline bool AddSeedWithExtension(const std::string& path, const std::string& extension,
                                 const std::vector<uint8_t>& bytes,
                                 std::vector<std::vector<uint8_t>>* seeds,
                                 std::vector<uint8_t> prefix = {}) {
  if (!HasExtension(path, extension)) return false;
  prefix.insert(prefix.end(), bytes.begin(), bytes.end());
  seeds->push_back(std::move(prefix));
  return true;
}
