#pragma once
// The subcommands of gamedata. Each lives in a file of its own and registers itself with a
// static GamedataCommand object:
//
//   static GamedataCommand cmd("encode-int", "encode-int N", "print N as a compressed integer",
//                              [](const std::vector<std::string>& args) { ... return 0; });
//
// The function gets the words after the subcommand's name and returns the exit status; an
// exception it lets pass is printed on stderr and gives status 1.
#include <cstdint>
#include <string>
#include <vector>

#include "data/CatalogJson.h"
#include "data/StreamUtils.h"

using GamedataRun = int (*)(const std::vector<std::string>& args);

struct GamedataCommand {
  GamedataCommand(const char* name, const char* usage, const char* summary, GamedataRun run);
  const char* Name;
  const char* Usage;
  const char* Summary;
  GamedataRun Run;
};

// A kind of chunk file that `dump` and `build` know, told by the header string at its start.
// Dump gets the reader just after the header and returns the JSON of the rest (without "header");
// Build gets the JSON (with "header") and writes the whole file, header included.
struct GamedataFileKind {
  GamedataFileKind(const char* header, TJson (*dump)(TReader& r),
                   void (*build)(const TJson& json, TWriter& w));
  const char* Header;
  TJson (*Dump)(TReader& r);
  void (*Build)(const TJson& json, TWriter& w);
};

const GamedataFileKind* FindFileKind(const std::string& header);

// A usage error: printed with the command's usage line, status 2.
struct UsageError {
  std::string Message;
};

// A whole decimal number from lo to hi; anything else is a usage error that names `what`.
int32_t ParseNumber(const std::string& text, const char* what, int64_t lo, int64_t hi);
