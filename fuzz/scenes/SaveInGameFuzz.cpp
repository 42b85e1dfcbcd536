// Arbitrary bytes as save slot 1 of the demo game, loaded into the running game the way a player
// does it: kestrel itself runs headless, the title's continue opens the save scene, the slot is
// chosen, and whatever the load gives is played a while (the map and its events, then the menu's
// party screens). A file that does not load must leave the player in the save scene; one that
// loads must play. Nothing may crash, hang or read out of bounds, whatever the file holds.
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "FuzzHooks.h"
#include "scenes/GameMain.h"

namespace {

namespace fs = std::filesystem;

void Require(bool ok) {
  if (!ok) std::abort();
}

// The demo game written once per process into a folder of its own.
struct TDemoWorld {
  fs::path Root;
  std::string Game() const { return (Root / "Game").string(); }
  std::string Package() const { return (Root / "Package").string(); }
  std::string Slot() const { return Game() + "/Save01.lsd"; }
  std::string Script(const char* name) const { return (Root / name).string(); }

  TDemoWorld() {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/kestrel-fuzz-save-XXXXXX";
    Require(mkdtemp(pattern.data()) != nullptr);
    Root = pattern;
    const std::string command =
        std::string(GAMEDATA_EXE) + " gen-demo " + Root.string() + " >/dev/null 2>&1";
    if (std::system(command.c_str()) != 0) {
      std::fprintf(stderr, "fuzz_save_in_game: gamedata gen-demo failed\n");
      std::exit(1);
    }
    // Continue, the slot loaded, the map a while, the menu and its party screens. Only waits and
    // presses: no line can fail, so every run plays to its end.
    Write("load.play",
          "wait 40\npress down\nwait 2\npress decision\nwait 40\npress decision\nwait 160\n"
          "hold left 12\nhold up 12\npress decision\nwait 30\npress decision\nwait 30\n"
          "press cancel\nwait 30\npress down\npress decision\nwait 20\npress decision\nwait 20\n"
          "press cancel\nwait 10\npress cancel\nwait 10\npress cancel\nwait 20\n");
  }
  ~TDemoWorld() {
    std::error_code ec;
    fs::remove_all(Root, ec);
  }
  void Write(const char* name, const std::string& text) const {
    std::ofstream out(Root / name, std::ios::binary | std::ios::trunc);
    out << text;
  }
  // kestrel on the demo with a play script; its exit status.
  int Play(const std::string& script) const {
    std::vector<std::string> args = {"kestrel", "TestPlay", "HideTitle",  "Window", "--headless",
                                     "--seed",  "1",        "--game-dir", Game(),   "--package-dir",
                                     Package(), "--input",  script};
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    return KestrelMain(static_cast<int>(args.size()), argv.data());
  }
};

const TDemoWorld& World() {
  static TDemoWorld world;
  return world;
}

// Stderr sent nowhere while it lives: the game's own messages (a damaged slot, dropped ids) are
// not what is looked for here.
class TQuietStderr {
 public:
  TQuietStderr() {
    std::fflush(stderr);
    Saved = dup(2);
    const int null = open("/dev/null", O_WRONLY);
    if (null >= 0) {
      dup2(null, 2);
      close(null);
    }
  }
  ~TQuietStderr() {
    std::fflush(stderr);
    if (Saved >= 0) {
      dup2(Saved, 2);
      close(Saved);
    }
  }
  TQuietStderr(const TQuietStderr&) = delete;
  TQuietStderr& operator=(const TQuietStderr&) = delete;

 private:
  int Saved = -1;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const TDemoWorld& world = World();
  {
    std::ofstream out(world.Slot(), std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  int status = 0;
  {
    TQuietStderr quiet;
    status = world.Play(world.Script("load.play"));
  }
  // 0: played to its end. 1: a save that names a picture every character is drawn from and
  // that the game lacks ends the game, naming the file, as the game itself would.
  Require(status == 0 || status == 1);
  return 0;
}

// A save of the demo as the game writes it: the guard by the inn writes the journey into slot 1.
extern "C" void KestrelFuzzSeeds(std::vector<std::vector<uint8_t>>* seeds) {
  const TDemoWorld& world = World();
  std::error_code ec;
  fs::remove(world.Slot(), ec);
  {
    TQuietStderr quiet;
    world.Play(std::string(KESTREL_SOURCE_DIR) + "/tests/e2e/routes/save.play");
  }
  std::ifstream in(world.Slot(), std::ios::binary);
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                             std::istreambuf_iterator<char>());
  if (!bytes.empty()) seeds->push_back(std::move(bytes));
}

// Saves the demo's routes wrote.
void KestrelFuzzSeedsFromFile(const std::string& path, const std::vector<uint8_t>& bytes,
                              std::vector<std::vector<uint8_t>>* seeds) {
  AddSeedWithExtension(path, ".lsd", bytes, seeds);
}
