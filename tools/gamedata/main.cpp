// gamedata: reads, writes and checks the game's data files.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <string>
#include <vector>

#include "Command.h"
#include "game/SaveData.h"
#include "media/ErrorReport.h"

namespace {

// Runs the command named by the first argument: main looks it up in kCommands, passes the
// remaining words to its Run function and returns that function's result as the exit code. The
// usage text is printed from the same table, so a command and its help stay in one row. Wrong
// usage ends with code 2, any other standard exception with code 1. ParseNumber reports a bad
// value by throwing TUsageError, which main turns into a message with that command's usage line.
struct TGamedataCommand {
  const char* Name;
  const char* Usage;
  const char* Summary;
  int (*Run)(const TGamedataArgs& args);
  // The word naming the file the command reads, for failures that name no file; -1 for none.
  int InputWord = -1;
};

// Sorted by name, as the usage lists them.
constexpr TGamedataCommand kCommands[] = {
    {"build", "build JSON OUT", "write the data file a JSON dump describes", RunBuild, 0},
    {"decode-int", "decode-int HEX", "read a compressed integer from hex", RunDecodeInt},
    {"dump", "dump FILE", "print a data or save file as JSON", RunDump, 0},
    {"encode-int", "encode-int N", "print N as a compressed integer (hex)", RunEncodeInt},
    {"gen-demo", "gen-demo DIR",
     "write the demo game into DIR/Game and its package into DIR/Package", RunGenDemo},
    {"gen-dungeon", "gen-dungeon --mode M --seed S --size WxH [--check]",
     "print a random dungeon; --check verifies it", RunGenDungeon},
    {"image", "image FILE", "print a picture's size and the CRC-32 of its palette and indices",
     RunImage, 0},
    {"render-map", "render-map GAMEDIR MAPID OUT.png [--frame N] [--package-dir DIR]",
     "draw a map's tiles and events into a PNG at frame counter N", RunRenderMap},
};

const TGamedataCommand* FindCommand(const char* name) {
  for (const TGamedataCommand& cmd : kCommands)
    if (std::strcmp(cmd.Name, name) == 0) return &cmd;
  return nullptr;
}

void PrintUsage(FILE* out) {
  std::fprintf(out, "usage: gamedata COMMAND [ARGS...]\n\ncommands:\n");
  for (const TGamedataCommand& cmd : kCommands)
    std::fprintf(out, "  %-48s %s\n", cmd.Usage, cmd.Summary);
}

}  // namespace

// Data kinds come first, then save kinds. The list is static because the returned span only points
// into it.
std::span<const TChunkFileKind> GamedataFileKinds() {
  static const std::vector<TChunkFileKind> kinds = [] {
    // Begin and end come from separate calls, so both calls must return views of the same storage.
    std::vector<TChunkFileKind> all(DataFileKinds().begin(), DataFileKinds().end());
    all.insert(all.end(), SaveFileKinds().begin(), SaveFileKinds().end());
    return all;
  }();
  return kinds;
}

// Both bounds are inclusive and must themselves fit 32 bits, since the result is narrowed after
// the check.
int32_t ParseNumber(const std::string& text, const char* what, int64_t lo, int64_t hi) {
  char* end = nullptr;
  // strtoll sets errno on overflow but never clears it, so an old error would reject a good
  // number.
  errno = 0;
  long long v = std::strtoll(text.c_str(), &end, 10);
  // Empty text needs its own test: strtoll would return 0 with end at the terminator. For "12x"
  // end stops at the x.
  if (text.empty() || *end != '\0' || errno != 0 || v < lo || v > hi)
    throw TUsageError{std::string(what) + " \"" + text + "\" is not a number from " +
                      std::to_string(lo) + " to " + std::to_string(hi)};
  return static_cast<int32_t>(v);
}

int main(int argc, char** argv) {
  if (argc < 2 || std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "help") == 0) {
    // Help that was asked for goes to stdout with code 0; a missing command is an error.
    PrintUsage(argc < 2 ? stderr : stdout);
    return argc < 2 ? 2 : 0;
  }
  const TGamedataCommand* cmd = FindCommand(argv[1]);
  if (!cmd) {
    std::fprintf(stderr, "gamedata: unknown command \"%s\"\n", argv[1]);
    PrintUsage(stderr);
    return 2;
  }
  // Word 0 here is argv[2], which is how InputWord counts.
  std::vector<std::string> args(argv + 2, argv + argc);
  try {
    return cmd->Run(args);
  } catch (const TUsageError& e) {
    std::fprintf(stderr, "gamedata %s: %s\nusage: gamedata %s\n", argv[1], e.Message.c_str(),
                 cmd->Usage);
    return 2;
  } catch (const std::exception& e) {
    const size_t input = static_cast<size_t>(cmd->InputWord);
    // The sign test must come first, as -1 has turned into a huge index. A missing word also
    // leaves the name empty.
    const std::string file = cmd->InputWord >= 0 && input < args.size() ? args[input] : "";
    std::fprintf(stderr, "gamedata %s: %s\n", argv[1], DescribeError(e, file).c_str());
    return 1;
  }
}
