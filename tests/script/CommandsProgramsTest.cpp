// Programs, waits and extension libraries in-process: command-line splitting, error codes, the
// limit of eight libraries and what an extension's failures become.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ScriptTestSupport.h"
#include "script/RunProgram.h"
#include "script/ScriptEngine.h"

namespace {

// The program ends at the first space outside quotes, and its quotes are dropped. Spaces before
// the parameters are skipped, but those between them stay, as both do in the first case.
TEST(CommandsPrograms, SplitCommandLine) {
  struct {
    const char* Line;
    const char* Program;
    const char* Parameters;
  } cases[] = {
      {"prog a  b", "prog", "a  b"},
      {"\"/x y/prog\" a", "/x y/prog", "a"},
      {"\"/x y/prog a", "/x y/prog a", ""},  // no closing quote: all of it
      {"pre\"fix x\"post arg", "prefix xpost", "arg"},
      {"prog   ", "prog", ""},
      {"", "", ""},
  };
  for (const auto& c : cases) {
    std::string program, parameters;
    SplitCommandLine(c.Line, program, parameters);
    EXPECT_EQ(program, c.Program) << c.Line;
    EXPECT_EQ(parameters, c.Parameters) << c.Line;
  }
}

// A result of -1 means that the program could not be started; otherwise it is the child's exit
// code, which the test child takes from its second parameter, here 4.
TEST(CommandsPrograms, StartFailures) {
  EXPECT_EQ(RunAndWait("open", "/no/such/program", "", 32, true, ""), -1);
  EXPECT_EQ(RunAndWait("print", RAVELIN_TEST_CHILD, "/dev/null 0", 32, true, ""), -1);
  EXPECT_EQ(RunAndWait("open", RAVELIN_TEST_CHILD, "/dev/null 4", 32, true, ""), 4);
  EXPECT_EQ(RunAndWait("", RAVELIN_TEST_CHILD, "/dev/null 4", 32, true, "/no/such/folder"), -1);
  RunLines({"RUN"});
  EXPECT_EQ(Engine.ErrorCode, 2);
  RunLines({"SHELL open"});
  EXPECT_EQ(Engine.ErrorCode, 2);
}

TEST(CommandsPrograms, Wait) {
  RunLines({"WAIT soon"});
  EXPECT_EQ(Engine.ErrorCode, 14);
  const std::string load = std::string("EXTERNAL ") + RAVELIN_TEST_EXTENSION;
  // Without EVENT a pending event stays as it is; with it, a wait that runs out posts TIMER.
  const auto boxes =
      RunLines({load, "TESTEXT POST,early", "WAIT 0.01", "INFO @EVENT()", "WAIT 0.01,EVENT",
                "INFO @EVENT()", "TESTEXT POST,x", "WAIT EVENT,600", "INFO @EVENT()"});
  ASSERT_EQ(boxes.size(), 3u);
  EXPECT_EQ(boxes[0].Text, "early");
  EXPECT_EQ(boxes[1].Text, "TIMER");
  // x was already pending when the wait began, so the wait ended on it instead of running out and
  // posting TIMER.
  EXPECT_EQ(boxes[2].Text, "x");
}

// A library that cannot be loaded gives 28, an exception thrown inside it 27, a status other than
// 0 becomes the error code itself, and a command name that was not loaded gives 1. In the last
// case eight loads fit and the ninth fails.
TEST(CommandsExternal, Failures) {
  const std::string lib = RAVELIN_TEST_EXTENSION;
  struct {
    std::vector<std::string> Lines;
    int Error;
  } cases[] = {
      {{"EXTERNAL /no/such/library.so"}, 28},
      {{"EXTERNAL"}, 28},
      {{"EXTERNAL libm.so.6"}, 28},  // no Init
      {{"EXTERNAL " + lib, "TESTEXT THROW"}, 27},
      {{"EXTERNAL " + lib, "TESTEXT STATUS,5"}, 5},
      {{"EXTERNAL " + lib, "OTHEREXT STATUS,5"}, 1},
      {{"EXTERNAL " + lib + ",E1", "EXTERNAL " + lib + ",E2", "EXTERNAL " + lib + ",E3",
        "EXTERNAL " + lib + ",E4", "EXTERNAL " + lib + ",E5", "EXTERNAL " + lib + ",E6",
        "EXTERNAL " + lib + ",E7", "EXTERNAL " + lib + ",E8", "E8 STATUS,0",
        "EXTERNAL " + lib + ",E9"},
       28},
  };
  for (const auto& c : cases) {
    RunLines(c.Lines);
    EXPECT_EQ(Engine.ErrorCode, c.Error) << c.Lines.back();
  }
  // Names are kept to eleven characters.
  RunLines({"EXTERNAL " + lib + ",ABCDEFGHIJKLMN", "ABCDEFGHIJK STATUS,6"});
  // This load follows a case that held eight libraries, so a run does not keep those of the run
  // before. Code 6 comes from the extension, reached under its shortened name.
  EXPECT_EQ(Engine.ErrorCode, 6);
}

}  // namespace
