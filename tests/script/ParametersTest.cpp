// The parameter reader, substitution, assignment and field splitting, and the keyword tables.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "ScriptTestSupport.h"
#include "script/Extensions.h"
#include "script/Interpreter.h"
#include "script/Keywords.h"
#include "script/Parameters.h"
#include "script/ScriptEngine.h"
#include "script/ScriptUtils.h"
#include "script/Variables.h"

namespace {

void ClearVariables() {
  for (auto& v : Engine.Variables) v.clear();
  Engine.HostFileName = "/opt/host/prog.exe";
  Engine.Extensions.clear();
  Engine.Dialogs.reset();
  Engine.ErrorCode = 0;
}

std::vector<std::string> AllParameters(const std::string& line, size_t wordEnd) {
  StartLine(line, wordEnd);
  std::vector<std::string> out;
  while (Engine.Pos < Engine.Line.size()) out.push_back(NextParameter());
  return out;
}

TEST(Parameters, ReadsExpandsAndSplits) {
  ClearVariables();
  Engine.Variables[10] = "%B";     // %A
  Engine.Variables[11] = "1";      // %B
  Engine.Variables[12] = "a,b";    // %C
  Engine.Variables[36] = "coded";  // one-byte name 0x80
  Engine.Variables[100] = "two";   // 0xC0 0x80
  Engine.Variables[291] = "last";  // 0xC2 0xBF
  struct TCase {
    std::string Line;
    std::vector<std::string> Parameters;
  };
  using V = std::vector<std::string>;
  const TCase cases[] = {
      {"INFO \"a,b\"", V{"a,b"}},
      {"INFO a,b", V{"a", "b"}},
      {"INFO %A", V{"%B"}},      // a value is never expanded again
      {"INFO \"%A\"", V{"%A"}},  // quotes suppress expansion
      {"INFO 50%", V{"50%"}},
      {"INFO 100%%B", V{"100%1"}},       // "%%" is a plain "%" and then a reference
      {"INFO %a%B", V{"%B1"}},           // lower case names the same variable
      {"INFO %C,%B", V{"a,b", "1"}},     // a comma inside a value does not split
      {"INFO    x ,y ", V{"x ", "y "}},  // leading blanks go, trailing blanks stay
      {"INFO \"abc,def", V{"abc,def"}},  // an open quote runs to the line's end
      {"INFO a\"b,c\"d,e", V{"ab,cd", "e"}},
      {"INFO %0", V{"/opt/host/prog.exe"}},
      {"INFO %\x80|%\xC0\x80|%\xC2\xBF", V{"coded|two|last"}},
      {"INFO [%\xC3\x80]", V{"[]"}},  // lead byte past the store: nothing
      {"INFO end%\xC1", V{"end"}},    // lead byte at the line's end: nothing
      {"INFO %\xDF", V{"%\xDF"}},     // not a name: stays
      {"INFO %", V{"%"}},
      {"INFO \t%B", V{"\t1"}},  // a TAB is not skipped like a blank
  };
  for (const TCase& c : cases) EXPECT_EQ(AllParameters(c.Line, 4), c.Parameters) << c.Line;
  EXPECT_EQ(Engine.ErrorCode, 0);
}

TEST(Parameters, EmptyAndRequired) {
  ClearVariables();
  StartLine("GOTO", 4);
  EXPECT_EQ(NextParameter(), "");
  EXPECT_EQ(ParameterOrDefault("dflt"), "dflt");
  EXPECT_EQ(Engine.ErrorCode, 0);
  EXPECT_EQ(RequiredParameter(), "");
  EXPECT_EQ(Engine.ErrorCode, 2);
  // A single blank at the line's end is the parameter: only blanks before the last character
  // are skipped.
  EXPECT_EQ(AllParameters("INFO ", 4), std::vector<std::string>{" "});
}

TEST(Parameters, FunctionCallErrors) {
  ClearVariables();
  StartLine("INFO a@NOSUCH(1)", 4);
  EXPECT_EQ(NextParameter(), "a@NOSUCH(1)");
  EXPECT_EQ(Engine.ErrorCode, 7);
  StartLine("INFO mail@host", 4);
  EXPECT_EQ(NextParameter(), "mail@host");
  EXPECT_EQ(Engine.ErrorCode, 8);
  // Built-in names that have no handler in this build answer like unknown ones.
  for (const auto& group : FunctionGroups)
    for (size_t i = 0; i < group.Count; ++i)
      if (!group.Entries[i].Proc) {
        StartLine(std::string("X @") + group.Entries[i].Name + "(1)", 1);
        NextParameter();
        EXPECT_EQ(Engine.ErrorCode, 7) << group.Entries[i].Name;
      }
}

TEST(Parameters, ArgumentsStopAtParenthesis) {
  ClearVariables();
  StartLine("(a, b)x,y", 1);
  EXPECT_EQ(NextArgument(), "a");
  EXPECT_EQ(NextArgument(), "b");
  EXPECT_EQ(Engine.ArgStop, 5u);
  EXPECT_EQ(NextArgument(), "");  // asked for after the last one
  EXPECT_EQ(Engine.Pos, 5u);
  EXPECT_EQ(ArgumentOrDefault("d"), "d");
}

// An extension function shows the mechanics of a call: the text from "@" through the character
// where the last argument read stopped is replaced, and arguments not read stay in the line.
std::string EchoCalls;
const char* Echo(char* buffer) {
  static std::string result;
  result.clear();
  for (const char* p = buffer; *p; p += std::strlen(p) + 1) result += std::string("<") + p + ">";
  EchoCalls += result;
  return result.c_str();
}
int StatusValue = 0;
int Status() {
  return StatusValue;
}
int CommandResult = 0;
std::string CommandSeen;
int Command(char* buffer) {
  CommandSeen.clear();
  for (const char* p = buffer; *p; p += std::strlen(p) + 1) CommandSeen += std::string(p) + ";";
  return CommandResult;
}

void AddEcho(int maxArgs) {
  auto e = std::make_unique<TExtension>();
  e->Name = "Echo";
  e->FuncProc = Echo;
  e->StatProc = Status;
  e->CommandProc = Command;
  Engine.Extensions.push_back(std::move(e));
  Engine.ExtensionMaxArgs = maxArgs;
  Engine.ExtensionBufferSize = 64;
}

TEST(Parameters, CallReplacesThroughLastArgumentRead) {
  ClearVariables();
  Engine.Variables[10] = "v";
  AddEcho(1);
  StartLine("X @echo(a,b)tail,next", 1);
  EXPECT_EQ(NextParameter(), "<a>b)tail");
  EXPECT_EQ(NextParameter(), "next");
  EXPECT_EQ(Engine.ErrorCode, 0);
  Engine.ExtensionMaxArgs = 3;
  StartLine("X [@ECHO(%A,\"x,y\")]", 1);
  EXPECT_EQ(NextParameter(), "[<v><x,y>]");
  StartLine("X @ECHO()z", 1);  // "()" is consumed even when nothing is read
  Engine.ExtensionMaxArgs = 0;
  EXPECT_EQ(NextParameter(), "z");
  Engine.ExtensionMaxArgs = 2;
  StartLine("X @ECHO(@ECHO(in),2)", 1);  // nested calls
  EXPECT_EQ(NextParameter(), "<<in>><2>");
  StatusValue = -1;
  Engine.OkFlag = true;
  StartLine("X @ECHO(q)", 1);
  NextParameter();
  EXPECT_FALSE(Engine.OkFlag);
  StatusValue = 26;
  StartLine("X @ECHO(q)", 1);
  NextParameter();
  EXPECT_EQ(Engine.ErrorCode, 26);
  StatusValue = 0;
}

TEST(Parameters, ExtensionCommandGetsPackedParameters) {
  ClearVariables();
  Engine.Variables[10] = "v";
  AddEcho(2);
  CommandResult = 0;
  StartLine("ECHO %A,two,three");
  ExecuteLine();
  EXPECT_EQ(Engine.ErrorCode, 0);
  EXPECT_EQ(CommandSeen, "v;two;");
  CommandResult = 5;  // a positive result becomes the error code
  StartLine("echo x");
  ExecuteLine();
  EXPECT_EQ(Engine.ErrorCode, 5);
  Engine.Extensions.clear();
  StartLine("ECHO x");
  ExecuteLine();
  EXPECT_EQ(Engine.ErrorCode, 1);
}

TEST(Extensions, EventsFromOtherThreadsWaitForTheScriptThread) {
  SetScriptThread();
  Engine.PendingEvent.clear();
  ExtensionEventCallback("Here");
  EXPECT_EQ(Engine.PendingEvent, "Here");
  EXPECT_EQ(Engine.PendingEventDialog, 0);
  Engine.PendingEvent.clear();
  std::thread other([] {
    ExtensionEventCallback("Later");
    ExtensionEventCallback("Last");
  });
  other.join();
  EXPECT_EQ(Engine.PendingEvent, "");  // nothing changes under the script's feet
  ProcessMessages();
  EXPECT_EQ(Engine.PendingEvent, "Last");  // the newest event replaces the older one
  EXPECT_TRUE(Engine.ForeignEvents.empty());
  ExtensionEventCallback(nullptr);
  EXPECT_EQ(Engine.PendingEvent, "");
}

TEST(Variables, AssignByName) {
  struct TCase {
    std::string Name;
    int Index;  // 0: error 5
  };
  const TCase cases[] = {
      {"%1", 1},     {"%9", 9},          {"%A", 10},         {"%Z", 35},       {"%\x80", 36},
      {"%\xBF", 99}, {"%\xC0\x80", 100}, {"%\xC2\xBF", 291}, {"%\xC2\xC0", 0}, {"%\xC3\x80", 0},
      {"%\xC0", 0},  {"%0", 0},          {"%AB", 10},        {"%:", 10},  // the second character
                                                                          // alone, by its code
  };
  for (const TCase& c : cases) {
    ClearVariables();
    AssignVariable(c.Name, "value");
    if (c.Index == 0) {
      EXPECT_EQ(Engine.ErrorCode, 5) << c.Name;
    } else {
      EXPECT_EQ(Engine.ErrorCode, 0) << c.Name;
      EXPECT_EQ(VariableValue(c.Index), "value") << c.Name;
    }
  }
  ClearVariables();
  AssignVariable("ELEMENT", "x");  // no dialog: nothing happens
  EXPECT_EQ(Engine.ErrorCode, 0);
}

TEST(Variables, SplitFields) {
  struct TCase {
    std::string Text;
    std::string Names;
    char Separator;
    std::vector<std::pair<int, std::string>> Expected;
  };
  const TCase cases[] = {
      {"x|y", "%A;%B;%C", '|', {{10, "x"}, {11, "y"}, {12, ""}}},
      {"1|2|3", "%A;;%B", '|', {{10, "1"}, {11, "3"}}},
      {"  a  |  b ", "%a;%b", '|', {{10, "a"}, {11, "b"}}},
      {"\"p|q\"|r", "%A;%B", '|', {{10, "p|q"}, {11, "r"}}},
      {"\"p|q\" z|r", "%A;%B", '|', {{10, "p|q z"}, {11, "r"}}},
      {"\"", "%A", '|', {{10, "\""}}},  // a lone quote is a one-character field
      {"a;b", "%A;%B", ';', {{10, "a"}, {11, "b"}}},
      {"host a  \"b c\" d", ";%1;%2;%3;%4", ' ', {{1, "a"}, {2, "b c"}, {3, "d"}, {4, ""}}},
  };
  for (const TCase& c : cases) {
    ClearVariables();
    for (auto& v : Engine.Variables) v = "old";
    SplitFields(c.Text, c.Names, c.Separator);
    EXPECT_EQ(Engine.ErrorCode, 0);
    for (const auto& [index, value] : c.Expected)
      EXPECT_EQ(VariableValue(index), value) << c.Text << " -> " << index;
  }
  ClearVariables();
  SplitFields("x", "%0", '|');
  EXPECT_EQ(Engine.ErrorCode, 5);
}

TEST(Keywords, TablesMatchTheirKeywordStrings) {
  size_t commands = 0, functions = 0;
  for (const auto& group : CommandGroups) {
    for (size_t i = 0; i < group.Count; ++i) {
      const TCommandEntry& e = group.Entries[i];
      EXPECT_EQ(FindKeyword(e.Name, group.Keywords), e.Position) << e.Name;
      EXPECT_EQ(&CommandGroupOf(e.Name), &group) << e.Name;
      EXPECT_EQ(FindCommand(e.Name), &e) << e.Name;
    }
    commands += group.Count;
  }
  for (const auto& group : FunctionGroups) {
    for (size_t i = 0; i < group.Count; ++i) {
      const TFunctionEntry& e = group.Entries[i];
      EXPECT_EQ(FindKeyword(e.Name, group.Keywords), e.Position) << e.Name;
      EXPECT_EQ(FindFunction(e.Name), &e) << e.Name;
    }
    functions += group.Count;
  }
  EXPECT_EQ(commands, 45u);
  EXPECT_EQ(functions, 95u);
}

TEST(Keywords, LeadingPartsAndMisses) {
  struct TCase {
    const char* Word;
    const char* Command;  // null: selects none
  };
  const TCase cases[] = {
      {"ini", "INIFILE"},   {"E", "ELSE"},   {"EX", "EXIT"},      {"EXITW", "EXITWIN"},
      {"DIR", "DIRECTORY"}, {"W", "WAIT"},   {"WINH", "WINHELP"}, {"T", "TITLE"},
      {"F", nullptr},       {"FI", nullptr}, {"LSE", nullptr},    {"XYZ", nullptr},
      {"INFOX", nullptr},
  };
  for (const TCase& c : cases) {
    const TCommandEntry* e = FindCommand(c.Word);
    if (c.Command) {
      ASSERT_NE(e, nullptr) << c.Word;
      EXPECT_STREQ(e->Name, c.Command);
    } else {
      EXPECT_EQ(e, nullptr) << c.Word;
    }
  }
  Engine.ErrorCode = 0;
  EXPECT_EQ(FindKeyword("", "ABC"), -1);
  EXPECT_EQ(Engine.ErrorCode, 2);
}

// A sub-command table over an overlapping keyword string: "SEEK" shares its "SE" with "CLOSE",
// and "EOF" first occurs inside "SIZEOF".
struct TSampleRow {
  const char* Word;
  int Value;
};
constexpr TSampleRow kSampleRows[] = {{"CLOSE", 1}, {"SEEK", 2}, {"SIZEOF", 3}, {"EOF", 4}};
constexpr auto kSampleTable = KeywordTable("CLOSEEKSIZEOFEOF", kSampleRows);

TEST(Keywords, SubCommandRowsAreSelectedWhereTheWordFirstOccurs) {
  struct TCase {
    const char* Word;
    int Value;  // 0: selects none
  };
  const TCase cases[] = {
      {"close", 1}, {"CL", 1}, {"SEEK", 2}, {"SE", 2},   {"SIZE", 3}, {"SIZEOF", 3},
      {"EOF", 4},   {"E", 0},  {"OSEE", 0}, {"EOFX", 0}, {"XYZ", 0},  {"OF", 0},
  };
  for (const TCase& c : cases) {
    Engine.ErrorCode = 0;
    const TSampleRow* row = kSampleTable.Find(c.Word);
    EXPECT_EQ(row ? row->Value : 0, c.Value) << c.Word;
    EXPECT_EQ(Engine.ErrorCode, 0) << c.Word;
  }
  Engine.ErrorCode = 0;
  EXPECT_EQ(kSampleTable.Find(""), nullptr);
  EXPECT_EQ(Engine.ErrorCode, 2);
  Engine.ErrorCode = 0;
}

TEST(Keywords, ReadSubCommandRaisesFourteenForAWordThatSelectsNone) {
  struct TCase {
    const char* Line;
    int Value;
    int Error;
  };
  const TCase cases[] = {{"X SEEK", 2, 0}, {"X EOF", 4, 0}, {"X OSE", 0, 14}, {"X ,", 0, 2}};
  for (const TCase& c : cases) {
    StartLine(c.Line, 1);
    const TSampleRow* row = ReadSubCommand(kSampleTable);
    EXPECT_EQ(row ? row->Value : 0, c.Value) << c.Line;
    EXPECT_EQ(Engine.ErrorCode, c.Error) << c.Line;
  }
  Engine.ErrorCode = 0;
}

}  // namespace
