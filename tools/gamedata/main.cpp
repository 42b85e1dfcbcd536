// gamedata: reads, writes and checks the game's data files.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <map>
#include <string>
#include <vector>

#include "Command.h"

namespace {

std::map<std::string, const GamedataCommand*>& Commands() {
  static std::map<std::string, const GamedataCommand*> commands;
  return commands;
}

std::map<std::string, const GamedataFileKind*>& FileKinds() {
  static std::map<std::string, const GamedataFileKind*> kinds;
  return kinds;
}

void PrintUsage(FILE* out) {
  std::fprintf(out, "usage: gamedata COMMAND [ARGS...]\n\ncommands:\n");
  for (const auto& [name, cmd] : Commands())
    std::fprintf(out, "  %-48s %s\n", cmd->Usage, cmd->Summary);
}

}  // namespace

GamedataCommand::GamedataCommand(const char* name, const char* usage, const char* summary,
                                 GamedataRun run)
    : Name(name), Usage(usage), Summary(summary), Run(run) {
  Commands()[name] = this;
}

GamedataFileKind::GamedataFileKind(const char* header, TJson (*dump)(TReader&),
                                   void (*build)(const TJson&, TWriter&))
    : Header(header), Dump(dump), Build(build) {
  FileKinds()[header] = this;
}

int32_t ParseNumber(const std::string& text, const char* what, int64_t lo, int64_t hi) {
  char* end = nullptr;
  errno = 0;
  long long v = std::strtoll(text.c_str(), &end, 10);
  if (text.empty() || *end != '\0' || errno != 0 || v < lo || v > hi)
    throw UsageError{std::string(what) + " \"" + text + "\" is not a number from " +
                     std::to_string(lo) + " to " + std::to_string(hi)};
  return static_cast<int32_t>(v);
}

const GamedataFileKind* FindFileKind(const std::string& header) {
  auto it = FileKinds().find(header);
  return it == FileKinds().end() ? nullptr : it->second;
}

int main(int argc, char** argv) {
  if (argc < 2 || std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "help") == 0) {
    PrintUsage(argc < 2 ? stderr : stdout);
    return argc < 2 ? 2 : 0;
  }
  auto it = Commands().find(argv[1]);
  if (it == Commands().end()) {
    std::fprintf(stderr, "gamedata: unknown command \"%s\"\n", argv[1]);
    PrintUsage(stderr);
    return 2;
  }
  std::vector<std::string> args(argv + 2, argv + argc);
  try {
    return it->second->Run(args);
  } catch (const UsageError& e) {
    std::fprintf(stderr, "gamedata %s: %s\nusage: gamedata %s\n", argv[1], e.Message.c_str(),
                 it->second->Usage);
    return 2;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "gamedata %s: %s\n", argv[1], e.what());
    return 1;
  }
}
