#pragma once
// The subcommands of gamedata. Each lives in a file of its own; main.cpp lists them in one table.
// A command gets the words after its name and returns the exit status; an exception it lets pass
// is printed on stderr and gives status 1.
#include <cstdint>
#include <string>
#include <vector>

#include "data/ChunkFileKinds.h"

using TGamedataArgs = std::vector<std::string>;

int RunBuild(const TGamedataArgs& args);
int RunDecodeInt(const TGamedataArgs& args);
int RunDump(const TGamedataArgs& args);
int RunEncodeInt(const TGamedataArgs& args);
int RunGenDemo(const TGamedataArgs& args);
int RunGenDungeon(const TGamedataArgs& args);
int RunImage(const TGamedataArgs& args);
int RunRenderMap(const TGamedataArgs& args);

// The chunk files that dump and build know: the data library's kinds (the save file's kind joins
// them when the live-state library has one).
std::span<const TChunkFileKind> GamedataFileKinds();

// A usage error: printed with the command's usage line, status 2.
struct TUsageError {
  std::string Message;
};

// A whole decimal number from lo to hi; anything else is a usage error that names `what`.
int32_t ParseNumber(const std::string& text, const char* what, int64_t lo, int64_t hi);
