// A game folder that cannot be played ends the program with status 1 and a message that says
// why, never with a crash.
#include <gtest/gtest.h>

#include <filesystem>

#include "E2eSupport.h"

namespace {

using e2e::Kestrel;
using e2e::TDemo;
using e2e::TTempDir;
using e2e::WriteFile;

struct TBadFolder {
  const char* What;
  // Makes the game folder in Dir from a copy of the demo; returns its path.
  void (*Make)(const std::string& game);
  const char* Message;
  // The file of the game folder the terminal line names, before the English phrase; the message
  // box keeps the runtime's own text.
  const char* File = "";
  const char* Phrase = "";
};

void CopyDemo(const std::string& game) {
  std::filesystem::copy(TDemo::Get().Game(), game, std::filesystem::copy_options::recursive);
}

TEST(BadGameFolder, EndsWithStatusOneAndTheReason) {
  const TBadFolder kCases[] = {
      {"an empty folder", [](const std::string& g) { std::filesystem::create_directory(g); },
       "Kestrel.lmt", "Kestrel.lmt", "it does not exist"},
      {"no database",
       [](const std::string& g) {
         CopyDemo(g);
         std::filesystem::remove(g + "/Kestrel.ldb");
       },
       "Kestrel.ldb", "Kestrel.ldb", "it does not exist"},
      {"a database of another kind",
       [](const std::string& g) {
         CopyDemo(g);
         WriteFile(g + "/Kestrel.ldb", "\x0bLcfMapTree\x00");
       },
       "n'existe pas", "Kestrel.ldb", "data file with a wrong header"},
      {"a truncated map tree",
       [](const std::string& g) {
         CopyDemo(g);
         WriteFile(g + "/Kestrel.lmt", "\x0aLcfMapTree\x05");
       },
       "", "Kestrel.lmt", "Stream read error"},
      {"a folder in place of the database",
       [](const std::string& g) {
         CopyDemo(g);
         std::filesystem::remove(g + "/Kestrel.ldb");
         std::filesystem::create_directory(g + "/Kestrel.ldb");
       },
       "", "Kestrel.ldb", "it is a folder"},
  };
  for (const TBadFolder& c : kCases) {
    TTempDir dir;
    std::string game = dir / "Game";
    c.Make(game);
    TCommandResult r = Kestrel("x x --headless --frames 1 --game-dir " + game + " --package-dir " +
                               TDemo::Get().Package());
    EXPECT_EQ(r.Status, 1) << c.What << ": " << r.Output;
    EXPECT_NE(r.Output.find("kestrel: "), std::string::npos) << c.What << ": " << r.Output;
    EXPECT_NE(r.Output.find(c.Message), std::string::npos) << c.What << ": " << r.Output;
    const size_t file = r.Output.find(game + "/" + c.File);
    const size_t phrase = r.Output.find(c.Phrase);
    EXPECT_NE(file, std::string::npos) << c.What << ": " << r.Output;
    EXPECT_NE(phrase, std::string::npos) << c.What << ": " << r.Output;
    EXPECT_LT(file, phrase) << c.What << ": " << r.Output;
  }
}

TEST(BadGameFolder, AMissingFolderIsNamed) {
  TCommandResult r = Kestrel("x x --headless --game-dir /nonexistent --frames 1");
  EXPECT_EQ(r.Status, 1);
  EXPECT_NE(r.Output.find("\"/nonexistent/\" does not exist"), std::string::npos) << r.Output;
}

TEST(BadGameFolder, NoRuntimePackageGivesTheStartUpMessage) {
  // Settings of its own: no setting names a package folder, and none stands beside the program.
  TTempDir dir;
  TCommandResult r =
      RunCommand("XDG_CONFIG_HOME=" + dir.Path() + " " + KESTREL_EXE +
                 " --headless --frames 1 --game-dir " + TDemo::Get().Game() + " 2>&1");
  EXPECT_EQ(r.Status, 1);
  EXPECT_NE(r.Output.find("n'est pas installé ou enregistré"), std::string::npos) << r.Output;
}

TEST(BadGameFolder, BadOptionsAndBadPlayScriptsAreErrors) {
  TTempDir dir;
  e2e::WriteFile(dir / "bad.txt", "wait 3\nhold sideways 2\n");
  struct {
    std::string Args;
    const char* Message;
  } const kCases[] = {
      {"--frames", "--frames needs a value"},
      {"--bogus", "unknown option \"--bogus\""},
      {"--input " + (dir / "bad.txt"), "play script line 2: unknown button \"sideways\""},
      {"--input " + (dir / "missing.txt"), "cannot open the play script"},
  };
  for (const auto& c : kCases) {
    TCommandResult r = e2e::PlayDemo(c.Args);
    EXPECT_EQ(r.Status, 1) << c.Args;
    EXPECT_NE(r.Output.find(c.Message), std::string::npos) << c.Args << ": " << r.Output;
  }
}

}  // namespace
