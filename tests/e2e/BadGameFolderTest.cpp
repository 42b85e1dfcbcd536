// A game folder that cannot be played ends the program with status 1 and a message that says
// why, never with a crash.
#include <gtest/gtest.h>

#include <filesystem>

#include "E2eSupport.h"

namespace {

using e2e::Demo;
using e2e::Kestrel;
using e2e::TempDir;
using e2e::WriteFile;

struct BadFolder {
  const char* What;
  // Makes the game folder in Dir from a copy of the demo; returns its path.
  void (*Make)(const std::string& Game);
  const char* Message;
};

void CopyDemo(const std::string& Game) {
  std::filesystem::copy(Demo::Get().Game(), Game, std::filesystem::copy_options::recursive);
}

TEST(BadGameFolder, EndsWithStatusOneAndTheReason) {
  const BadFolder kCases[] = {
      {"an empty folder", [](const std::string& G) { std::filesystem::create_directory(G); },
       "Kestrel.lmt"},
      {"no database",
       [](const std::string& G) {
         CopyDemo(G);
         std::filesystem::remove(G + "/Kestrel.ldb");
       },
       "Kestrel.ldb"},
      {"a database of another kind",
       [](const std::string& G) {
         CopyDemo(G);
         WriteFile(G + "/Kestrel.ldb", "\x0bLcfMapTree\x00");
       },
       "n'existe pas"},
      {"a truncated map tree",
       [](const std::string& G) {
         CopyDemo(G);
         WriteFile(G + "/Kestrel.lmt", "\x0aLcfMapTree\x05");
       },
       ""},
  };
  for (const BadFolder& C : kCases) {
    TempDir Dir;
    std::string Game = Dir / "Game";
    C.Make(Game);
    CommandResult R = Kestrel("x x --headless --frames 1 --game-dir " + Game + " --package-dir " +
                              Demo::Get().Package());
    EXPECT_EQ(R.Status, 1) << C.What << ": " << R.Output;
    EXPECT_NE(R.Output.find("kestrel: "), std::string::npos) << C.What << ": " << R.Output;
    EXPECT_NE(R.Output.find(C.Message), std::string::npos) << C.What << ": " << R.Output;
  }
}

TEST(BadGameFolder, AMissingFolderIsNamed) {
  CommandResult R = Kestrel("x x --headless --game-dir /nonexistent --frames 1");
  EXPECT_EQ(R.Status, 1);
  EXPECT_NE(R.Output.find("\"/nonexistent/\" does not exist"), std::string::npos) << R.Output;
}

TEST(BadGameFolder, NoRuntimePackageGivesTheStartUpMessage) {
  // Settings of its own: no setting names a package folder, and none stands beside the program.
  TempDir Dir;
  CommandResult R = RunCommand("XDG_CONFIG_HOME=" + Dir.Path() + " " + KESTREL_EXE +
                               " --headless --frames 1 --game-dir " + Demo::Get().Game() + " 2>&1");
  EXPECT_EQ(R.Status, 1);
  EXPECT_NE(R.Output.find("n'est pas installé ou enregistré"), std::string::npos) << R.Output;
}

TEST(BadGameFolder, BadOptionsAndBadPlayScriptsAreErrors) {
  TempDir Dir;
  e2e::WriteFile(Dir / "bad.txt", "wait 3\nhold sideways 2\n");
  struct {
    std::string Args;
    const char* Message;
  } const kCases[] = {
      {"--frames", "--frames needs a value"},
      {"--bogus", "unknown option \"--bogus\""},
      {"--input " + (Dir / "bad.txt"), "play script line 2: unknown button \"sideways\""},
      {"--input " + (Dir / "missing.txt"), "cannot open the play script"},
  };
  for (const auto& C : kCases) {
    CommandResult R = e2e::PlayDemo(C.Args);
    EXPECT_EQ(R.Status, 1) << C.Args;
    EXPECT_NE(R.Output.find(C.Message), std::string::npos) << C.Args << ": " << R.Output;
  }
}

}  // namespace
