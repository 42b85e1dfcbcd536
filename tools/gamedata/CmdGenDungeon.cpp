// gen-dungeon: builds a random dungeon on an empty map as the live map would, prints it as text,
// and with --check verifies it.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "Command.h"
#include "DungeonCheck.h"
#include "media/Random.h"

// Takes the options in any order, then works in a fixed sequence: set up map 1, seed, generate,
// print, check. The points GenerateDungeon returns are kept because CheckDungeon needs them along
// with the finished map. Bad or missing options throw TUsageError before the map exists. Faults go
// to stderr and give status 1, by which time the map text has already gone to stdout.
int RunGenDungeon(const std::vector<std::string>& args) {
  int32_t mode = -1;
  uint32_t seed = 0;
  bool haveSeed = false;
  int32_t width = 0, height = 0;
  bool check = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Steps i onto the option's value, so the loop's own increment then skips it.
    auto value = [&]() -> const std::string& {
      if (i + 1 >= args.size()) throw TUsageError{a + " needs a value"};
      return args[++i];
    };
    if (a == "--mode") {
      mode = ParseNumber(value(), "mode", 0, 3);
    } else if (a == "--seed") {
      // ParseNumber returns int32_t, so the cast makes a seed above INT32_MAX unsigned again:
      // 4294967295 passes through as -1.
      seed = static_cast<uint32_t>(ParseNumber(value(), "seed", 0, UINT32_MAX));
      haveSeed = true;
    } else if (a == "--size") {
      const std::string& size = value();
      size_t x = size.find('x');
      if (x == std::string::npos) throw TUsageError{"size \"" + size + "\" is not WxH"};
      width = ParseNumber(size.substr(0, x), "width", 1, kMaxMapSide);
      height = ParseNumber(size.substr(x + 1), "height", 1, kMaxMapSide);
    } else if (a == "--check") {
      check = true;
    } else {
      throw TUsageError{"unknown argument \"" + a + "\""};
    }
  }
  // Width 0 means that --size was not given, since a parsed width starts at 1.
  if (mode < 0 || !haveSeed || width == 0)
    throw TUsageError{"--mode, --seed and --size are needed"};
  if (!IsValidMapSize(width, height))
    throw TUsageError{"a map of " + std::to_string(width) + "x" + std::to_string(height) +
                      " is larger than a map may be"};

  TLcfMap map(1);
  PrepareSampleDungeon(map, width, height, mode);
  RandomSeed(seed);
  const std::vector<TDungeonPoint> points = map.GenerateDungeon({}, -1, -1);
  std::fputs(DungeonToText(map, map.GeneratorTiles).c_str(), stdout);
  if (!check) return 0;
  std::vector<std::string> faults = CheckDungeon(map, map.GeneratorTiles, points);
  for (const std::string& f : faults) std::fprintf(stderr, "check: %s\n", f.c_str());
  if (!faults.empty()) return 1;
  std::printf("check: ok\n");
  return 0;
}
