// Whole runs in-process: the loop, flow commands, error codes and their lines, the error trap,
// start-up parameters, and the runtime's use of the application object.
#include <gtest/gtest.h>

#include <QCoreApplication>

#include <stdexcept>
#include <string>
#include <vector>

#include "ScriptTestSupport.h"
#include "script/ScriptEngine.h"
#include "script/ScriptRun.h"
#include "script/Variables.h"

namespace {

using TLines = std::vector<std::string>;

std::string ErrorBox(int code, int line) {
  return RunTimeErrorText(code, line);
}

TEST(Interpreter, ScriptWithoutWindowsNeedsNoApplication) {
  ASSERT_EQ(QCoreApplication::instance(), nullptr);
  Engine.MessageBoxHandler = nullptr;
  RunPlainScript("host a", {"%A = %1", "IF %A", "REPEAT", "UNTIL x", "END", "STOP"});
  EXPECT_EQ(QCoreApplication::instance(), nullptr);
  EXPECT_EQ(Engine.ErrorCode, 0);
}

TEST(Interpreter, ErrorBoxShowsCodeAndLine) {
  const auto boxes = RunLines({"REM one", "%A = x", "GOTO nowhere", "INFO not shown"});
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0], (TShownBox{"Ravelin", "Run time error  12\rat line   3", 48}));
}

TEST(Interpreter, TitleIsTheCaptionOfEveryBox) {
  const auto boxes = RunLines({"INFO first", "TITLE My Script", "WARN second", "FOO"});
  ASSERT_EQ(boxes.size(), 3u);
  EXPECT_EQ(boxes[0], (TShownBox{"Ravelin", "first", 64}));
  EXPECT_EQ(boxes[1], (TShownBox{"My Script", "second", 48}));
  EXPECT_EQ(boxes[2], (TShownBox{"My Script", ErrorBox(1, 4), 48}));
  // The next run starts from "Ravelin" again.
  EXPECT_EQ(RunLines({"INFO x"})[0].Caption, "Ravelin");
}

// A fault that escapes a command (here a box that throws) is that command's error 14: the run
// reports it with the command's line, or its error trap takes it.
TEST(Interpreter, AnExceptionInsideACommandIsThatCommandsError) {
  auto run = [](const TLines& lines) {
    ShownBoxes.clear();
    Engine.MessageBoxHandler = [](const std::string& caption, const std::string& text, int type) {
      if (text == "boom") throw std::runtime_error("no box");
      ShownBoxes.push_back({caption, text, type});
      return 1;
    };
    RunPlainScript("host", lines);
    return BoxTexts(ShownBoxes);
  };
  EXPECT_EQ(run({"REM one", "INFO boom", "INFO not shown"}), TLines{ErrorBox(14, 2)});
  EXPECT_EQ(run({"OPTION ERRORTRAP,T", "INFO boom", "STOP", ":T", "INFO trapped @ERROR(EN)"}),
            TLines{"trapped 14|1"});
}

TEST(Interpreter, ParametersOfTheRun) {
  EXPECT_EQ(BoxTexts(RunLines({"INFO [%1][%2][%3]"}, "a b c")), TLines{"[b][c][]"});
  EXPECT_EQ(BoxTexts(RunLines({"INFO [%1]"}, nullptr)), TLines{"[]"});
  EXPECT_EQ(BoxTexts(RunLines({"INFO [%1][%9]"}, "x 1 2 3 4 5 6 7 8 \"9 9\" 10")),
            TLines{"[1][9 9]"});
  EXPECT_EQ(BoxTexts(RunLines({"SHIFT", "INFO [%1][%8][%9]"}, "x 1 2 3 4 5 6 7 8 9")),
            TLines{"[2][9][]"});
}

TEST(Interpreter, ErrorCodesAndLines) {
  struct TCase {
    TLines Script;
    int Code;
    int Line;
  };
  const TCase cases[] = {
      {{"REM", "FROBNICATE"}, 1, 2},
      {{"F"}, 1, 1},  // found in the keyword string, but where no command begins
      {{"GOTO"}, 2, 1},
      {{"INFO"}, 2, 1},
      {{"GOSUB"}, 2, 1},
      {{"PARSE"}, 2, 1},
      {{"OPTION"}, 2, 1},
      {{"%0 = x"}, 5, 1},
      {{"PARSE \"%A;%0\", a|b"}, 5, 1},
      {{"%\xC3\x80 = x"}, 5, 1},
      {{"%A 5"}, 6, 1},
      {{"%A=5"}, 6, 1},  // the word runs to the blank: no "=" follows it
      {{"INFO @NOSUCH(1)"}, 7, 1},
      {{"INFO a@b"}, 8, 1},
      {{"IF", "INFO x"}, 9, 1},
      {{"IF x", "ELSE", "INFO x"}, 9, 2},
      {{"IF", "ELSIF x", "ELSE"}, 9, 3},
      {{"GOTO nowhere"}, 12, 1},
      {{"GOSUB nowhere"}, 12, 1},
      {{"RANDOM -32767"}, 14, 1},
      {{"RANDOM abc"}, 14, 1},
      {{"OPTION BOGUS"}, 14, 1},
      {{"OPTION CENTURYWINDOW,100"}, 14, 1},
      {{"OPTION COLORDLG,PURPLE"}, 14, 1},
      {{"OPTION FONTDLG,FORCE"}, 14, 1},
      {{"OPTION FONTDLG,FORCE,LIMIT,1,x,9"}, 14, 1},
      {{"UNTIL x"}, 15, 1},
      {{"WHILE", "INFO x"}, 34, 1},
      {{"WHILE", "WHILE x", "WEND"}, 34, 1},
      {{"WEND"}, 35, 1},
  };
  for (const TCase& c : cases) {
    const auto boxes = RunLines(c.Script);
    ASSERT_EQ(boxes.size(), 1u) << c.Script.front();
    EXPECT_EQ(boxes.back().Text, ErrorBox(c.Code, c.Line)) << c.Script.front();
  }
}

TEST(Interpreter, StacksHoldSevenEntries) {
  // GOSUB seven deep returns; the eighth is error 10 on its line.
  TLines gosub = {"GOSUB s1", "INFO back", "STOP"};
  for (int i = 1; i <= 8; ++i) {
    gosub.push_back(":s" + std::to_string(i));
    gosub.push_back(i < 7 ? "GOSUB s" + std::to_string(i + 1) : "INFO depth 7");
    gosub.push_back("EXIT");
  }
  EXPECT_EQ(BoxTexts(RunLines(gosub)), (TLines{"depth 7", "back"}));
  gosub[gosub.size() - 5] = "GOSUB s8";
  EXPECT_EQ(BoxTexts(RunLines(gosub)), (TLines{ErrorBox(10, static_cast<int>(gosub.size()) - 4)}));

  for (const char* head : {"REPEAT", "WHILE x"}) {
    TLines loops(7, head);
    loops.push_back("INFO seven");
    loops.push_back("STOP");
    EXPECT_EQ(BoxTexts(RunLines(loops)), TLines{"seven"});
    loops.insert(loops.begin(), head);
    EXPECT_EQ(BoxTexts(RunLines(loops)), TLines{ErrorBox(10, 8)});
  }
  // A GOTO out of a loop leaves its entry on the stack.
  EXPECT_EQ(BoxTexts(RunLines({":top", "REPEAT", "GOTO top"})), TLines{ErrorBox(10, 2)});
}

TEST(Interpreter, ExitRestoresTheLoopDepth) {
  EXPECT_EQ(BoxTexts(RunLines({"GOSUB sub", "WEND", "STOP", ":sub", "REPEAT", "EXIT"})),
            TLines{ErrorBox(35, 2)});
  // EXIT outside a subroutine ends the run quietly.
  EXPECT_EQ(BoxTexts(RunLines({"INFO a", "EXIT", "INFO b"})), TLines{"a"});
}

TEST(Interpreter, ErrorTrap) {
  EXPECT_EQ(BoxTexts(RunLines({"OPTION ERRORTRAP,Trap", "INFO before", "GOTO nowhere", "INFO no",
                               ":trap", "INFO trapped"})),
            (TLines{"before", "trapped"}));
  EXPECT_EQ(Engine.SavedErrorCode, 12);
  EXPECT_EQ(Engine.SavedErrorLine, 2);  // 0-based index of the failing line
  // A trap whose label is missing reports the first error, on its own line.
  EXPECT_EQ(BoxTexts(RunLines({"OPTION ERRORTRAP,missing", "%A 1", "INFO no"})),
            TLines{ErrorBox(6, 2)});
  // An empty label switches trapping off again.
  EXPECT_EQ(BoxTexts(RunLines({"OPTION ERRORTRAP,t", "OPTION ERRORTRAP", "FOO", ":t", "INFO no"})),
            TLines{ErrorBox(1, 3)});
}

TEST(Interpreter, LinesRunAgainBehaveAsTheFirstTime) {
  // Each pass runs the same lines: a command found by its leading part, an assignment, a function
  // call beside an unknown one (error 7 every time, taken by the trap), and a plain condition.
  EXPECT_EQ(
      BoxTexts(RunLines({"OPTION ERRORTRAP,Trap", "%N = 0", ":again", "%N = @SUCC(%N)",
                         "%B = @NOSUCH(1)", ":next", "INF %N @GREATER(%N,1)", "IF @GREATER(3,%N)",
                         "GOTO again", "END", "STOP", ":trap", "INF trap %N", "GOTO next"})),
      (TLines{"trap 1", "1 ", "trap 2", "2 1", "trap 3", "3 1"}));
}

TEST(Interpreter, Options) {
  EXPECT_EQ(BoxTexts(RunLines({"OPTION FIELDSEP,;", "PARSE \"%A;%B\", x;y|z", "INFO %A/%B",
                               "OPTION fieldsep", "PARSE \"%A;%B\", x;y|z", "INFO %A/%B"})),
            (TLines{"x/y|z", "x;y/z"}));
  RunLines({"OPTION SCALE", "OPTION REGBUF,-5", "OPTION FONTDLG,EXTENDED",
            "OPTION FONTDLG,FORCE,LIMIT,1,6,24", "OPTION COLORDLG,HEXONLY", "OPTION SLEEPTIME,20",
            "OPTION REGKEY,Acme\\Tools", "OPTION CENTURYWINDOW,30"});
  const TScriptSettings& s = Engine.Settings;
  EXPECT_EQ(Engine.ErrorCode, 0);
  EXPECT_EQ(s.Scale, 96);
  EXPECT_EQ(s.RegistryBuffer, 1);
  EXPECT_EQ(s.FontDialogFlags, (1u << 2) | (1u << 13));
  EXPECT_EQ(s.FontDialogMinSize, 6);
  EXPECT_EQ(s.FontDialogMaxSize, 24);
  EXPECT_EQ(s.ColorDialogDisplay, "HEXONLY");
  EXPECT_EQ(s.SleepTime, 20);
  EXPECT_EQ(s.RegistryKey, "Software\\Acme\\Tools\\");
  EXPECT_EQ(s.CenturyWindow, 30);
  RunLines({"OPTION FONTDLG,FORCE,TRUET,1", "OPTION FONTDLG,FORCE,DEFAU"});
  EXPECT_EQ(Engine.Settings.FontDialogFlags, 0u);
}

TEST(Interpreter, StartUpDefaults) {
  RunLines({"REM"});
  const TScriptSettings& s = Engine.Settings;
  const std::string host = Engine.HostFileName;
  const std::string base = host.substr(host.rfind('/') + 1);
  EXPECT_EQ(s.FieldSeparator, '|');
  EXPECT_EQ(s.DefaultIniFile, Engine.HostFolder + "RV16.INI");
  EXPECT_EQ(s.IniSectionPrefix, "Program\\" + base.substr(0, base.find('.')));
  EXPECT_EQ(s.RegistryKey, "Software\\Gorvath\\Pell\\4.0\\UserScripts\\" + base + "\\");
  EXPECT_EQ(BoxTexts(RunLines({"INFO %0"})), TLines{host});
}

TEST(Interpreter, RandomSetsTheSharedSeed) {
  RunLines({"RANDOM 5"});
  EXPECT_EQ(Engine.Random.Seed, 5u);
  RunLines({"RANDOM -32766"});
  EXPECT_EQ(Engine.Random.Seed, static_cast<uint32_t>(-32766));
}

TEST(Interpreter, LineBudgetEndsALoopingScript) {
  Engine.LineBudget = 1000;
  EXPECT_TRUE(RunLines({":a", "GOTO a"}).empty());
  Engine.LineBudget = 0;
}

TEST(Interpreter, ByteBudgetEndsAScriptThatGrowsItsValues) {
  Engine.ByteBudget = 1 << 20;
  const auto boxes = RunLines({"%A = x", ":a", "%A = %A%A", "GOTO a", "INFO never"});
  Engine.ByteBudget = 0;
  EXPECT_TRUE(boxes.empty());
  EXPECT_EQ(Engine.ErrorCode, 0);
  EXPECT_GT(Engine.Variables[10].size(), size_t(1) << 20);  // %A, one doubling past the budget
  EXPECT_LE(Engine.Variables[10].size(), size_t(2) << 20);
}

TEST(Interpreter, TextThatGrowsWithoutBoundIsError14) {
  // A variable that grows fourfold each pass stops at the line limit.
  const auto boxes = RunLines({"%A = x", ":l", "%A = %A%A%A%A", "GOTO l"});
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].Text, ErrorBox(14, 3));
  // Large values in many variables stop at the limit of the whole store.
  TLines fill = {"%A = x"};
  for (int i = 0; i < 22; ++i) fill.push_back("%A = %A%A");  // 4 MiB
  for (char v = 'B'; v <= 'Z'; ++v) fill.push_back(std::string("%") + v + " = %A");
  const auto full = RunLines(fill);
  ASSERT_EQ(full.size(), 1u);
  EXPECT_EQ(full[0].Text, ErrorBox(14, 23 + 16));  // the 16th copy would pass 64 MiB
}

TEST(Interpreter, ListsThatGrowWithoutBoundAreError14) {
  TLines fill = {"%A = x"};
  for (int i = 0; i < 22; ++i) fill.push_back("%A = %A%A");  // 4 MiB
  for (const char* line : {"LIST CREATE,1", ":l", "LIST ADD,1,%A", "GOTO l"}) fill.push_back(line);
  const auto full = RunLines(fill);
  ASSERT_EQ(full.size(), 1u);
  EXPECT_EQ(full[0].Text, ErrorBox(14, 26));  // the 16th item would pass 64 MiB
}

TEST(Interpreter, LabelsAreWholeLinesIgnoringCase) {
  EXPECT_EQ(BoxTexts(RunLines({"GOTO Two", ":two ", "INFO wrong", ":TWO", "INFO right"})),
            TLines{"right"});
  // The first of two equal labels wins.
  EXPECT_EQ(BoxTexts(RunLines({"GOTO x", ":x", "INFO first", "STOP", ":X", "INFO second"})),
            TLines{"first"});
}

}  // namespace
