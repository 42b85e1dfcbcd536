// What every fuzz target shares before its first input, under libFuzzer and under the stand-in
// driver alike:
//   - KESTREL_FUZZ_SEEDS_OUT=DIR writes the target's seeds into DIR as files and ends the
//     process. They are the seeds the target makes itself (KestrelFuzzSeeds) plus those it
//     derives from the project's own files under KESTREL_FUZZ_SEEDS_FROM
//     (KestrelFuzzSeedsFromFile), so that scripts/fuzz starts each corpus from them.
//   - otherwise a target's own set-up (KestrelFuzzSetUp) runs, if it has one.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <vector>

#include "FuzzHooks.h"

namespace {

std::vector<uint8_t> ReadAll(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

int WriteSeeds(const char* outFolder) {
  std::vector<std::vector<uint8_t>> seeds;
  if (KestrelFuzzSeeds) KestrelFuzzSeeds(&seeds);
  const char* from = std::getenv("KESTREL_FUZZ_SEEDS_FROM");
  if (from && *from && KestrelFuzzSeedsFromFile) {
    std::error_code error;
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(from, error))
      if (entry.is_regular_file()) files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    for (const auto& file : files) KestrelFuzzSeedsFromFile(file.string(), ReadAll(file), &seeds);
  }
  std::filesystem::create_directories(outFolder);
  int written = 0;
  for (const auto& seed : seeds) {
    char name[32];
    std::snprintf(name, sizeof name, "seed-%05d", written++);
    std::ofstream out(std::filesystem::path(outFolder) / name, std::ios::binary);
    out.write(reinterpret_cast<const char*>(seed.data()),
              static_cast<std::streamsize>(seed.size()));
    if (!out) {
      std::fprintf(stderr, "cannot write the seed %s in %s\n", name, outFolder);
      return 1;
    }
  }
  std::printf("%d seeds written to %s\n", written, outFolder);
  return 0;
}

}  // namespace

// Memory that system libraries keep for the process on purpose (fontconfig's caches, filled the
// first time text is measured) is no leak of ours.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libfontconfig.so\n";
}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  if (const char* out = std::getenv("KESTREL_FUZZ_SEEDS_OUT"); out && *out)
    std::exit(WriteSeeds(out));
  if (KestrelFuzzSetUp) KestrelFuzzSetUp(argc, argv);
  return 0;
}
