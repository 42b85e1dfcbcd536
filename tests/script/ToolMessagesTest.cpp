// ravelin-compile's and ravelin-run's failures on bad input files: status 1 and one line on
// stderr that names the file and says in English what is wrong with it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "RunCommand.h"
#include "ScriptTestSupport.h"
#include "ToolLine.h"

namespace {

// One scratch folder supplies every bad input, and a table pairs each command line with the tool,
// file and phrase its error line must carry.
TEST(ToolMessages, RavelinToolsNameTheFileAndSayWhatIsWrong) {
  const test_support::TTempFolder scratch("tools");
  const std::filesystem::path dir = scratch.Path();
  const std::string folder = (dir / "folder.rav").string();
  std::filesystem::create_directories(folder);
  const std::string nul = (dir / "nul.rav").string();
  // The length 9 is spelled out because a plain literal would end at the NUL and leave only "INFO
  // a".
  std::ofstream(nul) << std::string("INFO a\0b\n", 9);
  const std::string plain = (dir / "plain.rav").string();
  std::ofstream(plain) << "INFO a\n";
  const std::string missing = (dir / "missing.rav").string();
  const std::string compiled = (dir / "out.ravc").string();
  const std::string compile = std::string(RAVELIN_COMPILE_EXE) + " ";
  const std::string run = std::string(RAVELIN_RUN_EXE) + " ";

  // File is the path to be blamed, not always the first one given: plain is a good script, so its
  // rows fail on the output or the --robot file.
  const struct {
    std::string Command;
    std::string Tool;
    std::string File;
    std::string Phrase;
  } cases[] = {
      {compile + missing + " -o " + compiled, "ravelin-compile", missing, "it does not exist"},
      {compile + folder + " -o " + compiled, "ravelin-compile", folder, "it is a folder"},
      {compile + nul + " -o " + compiled, "ravelin-compile", nul, "it holds a NUL byte"},
      {compile + plain + " -o " + folder, "ravelin-compile", folder,
       "cannot write the compiled script"},
      {run + missing, "ravelin-run", missing, "it does not exist"},
      {run + folder, "ravelin-run", folder, "it is a folder"},
      {run + "--robot " + missing + " " + plain, "ravelin-run", missing, "it does not exist"},
      {run + "--robot " + folder + " " + plain, "ravelin-run", folder, "it is a folder"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Command);
    // The order matters: stderr joins the pipe first, then stdout is dropped, so Output holds
    // stderr alone.
    const TCommandResult r = RunCommand(c.Command + " 2>&1 >/dev/null");
    // A tool killed by a signal gives -1 or the shell's 128 plus the signal number, never 1.
    EXPECT_EQ(r.Status, 1);
    EXPECT_TRUE(IsToolLine(r.Output, c.Tool, c.File, c.Phrase));
  }
  std::filesystem::remove_all(dir);
}

}  // namespace
