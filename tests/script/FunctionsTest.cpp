// Every @-function: its results and its errors, from a table of calls. System values that differ
// between machines are compared with what Linux reports, or by their form.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "ScriptTestSupport.h"
#include "script/Keywords.h"
#include "script/ScriptEngine.h"

namespace {

// A row of two strings expects an exact result and no error, through the defaults of the last two
// fields.
struct TCase {
  std::string Expression;
  std::string Result;  // exact, or an ECMAScript pattern when Pattern is set
  int Error = 0;
  bool Pattern = false;
};

// A case that must end with an error; its result is not compared.
TCase Fails(std::string expression, int error) {
  // The result stays empty because EveryCase stops at the error code for such a row.
  return {std::move(expression), "", error};
}
// A case whose result must match a pattern.
TCase Matches(std::string expression, std::string pattern) {
  // A pattern row also requires that the call ends without an error, hence the 0.
  return {std::move(expression), std::move(pattern), 0, true};
}

// A keystroke is two bytes, 0x7F and its code. Function keys start from 111, so F1 is 0x7F
// followed by 112. The cast keeps the bits of codes above 127, such as 0xF8, where char is signed.
std::string Esc(int code) {
  return std::string{'\x7F', static_cast<char>(code)};
}

// Asks the system itself, so that the expected value does not come from the function under test.
// If getcwd fails the result is empty.
std::string CurrentFolder() {
  char buffer[4096];
  return getcwd(buffer, sizeof buffer) ? buffer : "";
}

std::string TempFolder() {
  const char* tmp = std::getenv("TMPDIR");
  // An empty TMPDIR counts as unset, which also keeps back() below from being called on an empty
  // string.
  std::string folder = tmp && *tmp ? tmp : "/tmp";
  // @WINDIR(T) is expected to end in exactly one added slash: /tmp becomes /tmp/, and a folder
  // that already ends in one is left alone.
  return folder.back() == '/' ? folder : folder + "/";
}

// Depth calls of @UPPER nested around "x".
std::string Nested(int depth) {
  std::string text = "x";
  // Wraps from the inside out: a depth of 2 gives @UPPER(@UPPER(x)).
  for (int i = 0; i < depth; ++i) text = "@UPPER(" + text + ")";
  return text;
}

// In the arithmetic rows, error 25 means an argument that cannot be read as a number, as in
// @SUM(a,1), and 26 a result that cannot be given, as in @DIV(7,0). Overflow is judged at each
// step and not on the total: @SUM(1,2147483647,-1) fails, though the sum would fit. Division cuts
// toward zero, so -7 by 2 is -3 and the remainder of -7 by 3 is -1.
const std::vector<TCase>& Cases() {
  // Built on the first call and shared by the tests that use it. The rows for the current and the
  // temporary folder keep the values read at that moment, so neither may change while the tests
  // run. Dates are day counts from 12/30/1899: 36526.75 is 2000-01-01 with three quarters of a
  // day, 18:00, and 1/2/05 is read as 1905, which gives 1829.
  static const std::vector<TCase> cases = {
      // Integer arithmetic.
      {"@SUM(1,2,3,4)", "10"},
      {"@SUM(1,2)", "3"},
      {"@SUM(1,2,,3)", "6"},
      {"@SUM(@PROD(2,3),@DIFF(10,4))", "12"},
      Fails("@SUM(a,1)", 25),
      Fails("@SUM(1,2,x)", 25),
      Fails("@SUM(E5,1)", 25),
      Fails("@SUM(-32767,0)", 25),
      Fails("@SUM(2147483647,1)", 26),
      Fails("@SUM(2147483647,-1,1,1)", 26),
      {"@DIFF(10,3)", "7"},
      Fails("@DIFF(-2147483647,2)", 26),
      {"@PROD(6,-7)", "-42"},
      Fails("@PROD(65536,65536)", 26),
      {"@DIV(7,2)", "3"},
      {"@DIV(-7,2)", "-3"},
      Fails("@DIV(7,0)", 26),
      Fails("@DIV(-2147483648,-1)", 26),
      Fails("@DIV(7,x)", 25),
      {"@MOD(7,3)", "1"},
      {"@MOD(-7,3)", "-1"},
      Fails("@MOD(7,0)", 26),
      Fails("@MOD(-2147483648,-1)", 26),
      {"@SUCC(41)", "42"},
      {"@SUCC(1,2)", "22)"},  // an argument not read stays in the line
      Fails("@SUCC(2147483647)", 26),
      Fails("@SUCC(x)", 25),
      {"@PRED(0)", "-1"},
      Fails("@PRED(-2147483648)", 26),
      // Random numbers with an empty range.
      {"@RANDOM(0)", "0"},
      {"@RANDOM(-3)", "0"},
      {"@RANDOM(1)", "0"},
      {"@RANDOM(5,5)", "5"},
      {"@RANDOM(5,3)", "5"},
      {"@RANDOM(7,8)", "7"},
      {"@RANDOM(4,x)", "[0-3]", 0, true},
      Fails("@RANDOM(x)", 11),
      Fails("@RANDOM(x,5)", 11),
      // Floating point.
      {"@FADD(1.5,2.25)", "3.75"},
      {"@FADD(\" 2 \",.5)", "2.5"},
      {"@FADD(1,2e3)", "2001"},
      {"@FSUB(1,0.5)", "0.5"},
      {"@FMUL(3,0.5)", "1.5"},
      {"@FMUL(1e10,1e10)", "1e+20"},
      {"@FDIV(1,3)", "0.333333"},
      {"@FDIV(-1,8)", "-0.125"},
      {"@FDIV(1,100000)", "1e-05"},
      {"@FMUL(-0.5,0)", "-0"},
      {"@FADD(123456.7,0)", "123457"},
      Fails("@FDIV(1,0)", 26),
      Fails("@FDIV(0,0)", 26),
      Fails("@FADD(x,1)", 25),
      Fails("@FADD(1,)", 25),
      Fails("@FADD(1e999,1)", 25),
      Fails("@FADD(1,1e)", 25),
      Fails("@FADD(1,0x10)", 25),
      Fails("@FADD(1,inf)", 25),
      Fails("@FADD(1e308,1e308)", 26),
      Fails("@FMUL(1e200,1e200)", 26),
      {"@FLN(1)", "0"},
      Fails("@FLN(0)", 26),
      Fails("@FLN(-1)", 26),
      {"@FEXP(1)", "2.71828"},
      Fails("@FEXP(1000)", 26),
      {"@FSQT(16)", "4"},
      Fails("@FSQT(-1)", 26),
      {"@FSIN(0)", "0"},
      {"@FCOS(0)", "1"},
      {"@FATN(1)", "0.785398"},
      Fails("@FATN(pi)", 25),
      {"@FORMAT(3.14159,5.2)", "3.14"},
      {"@FORMAT(2.5,.0)", "2"},
      {"@FORMAT(1,)", "1.000000"},
      {"@FORMAT(1,12)", "1.000000"},
      {"@FORMAT(1,.)", "1"},
      {"@FORMAT(-0.004,.2)", "-0.00"},
      {"@FORMAT(1e20,.1)", "100000000000000000000.0"},
      Fails("@FORMAT(1,\"%n\")", 25),
      Fails("@FORMAT(1,\".2%s\")", 25),
      Fails("@FORMAT(1,5.2.1)", 25),
      Fails("@FORMAT(1,-5)", 25),
      Fails("@FORMAT(1,.99999)", 25),
      Fails("@FORMAT(x,2)", 25),
      // Comparison.
      {"@EQUAL(1.0,1)", "1"},
      {"@EQUAL(1e1,10)", "1"},
      {"@EQUAL(abc,ABC)", "1"},
      {"@EQUAL(abc,ABC,EXACT)", ""},
      {"@EQUAL(abc,abc,exact)", "1"},
      {"@EQUAL(E1,e1)", "1"},
      {"@EQUAL(,)", "1"},
      {"@EQUAL(a,)", ""},
      {"@GREATER(10,9)", "1"},
      {"@GREATER(2,10)", ""},
      {"@GREATER(x2,x10)", "1"},
      {"@GREATER(b,A)", "1"},
      {"@GREATER(B,a)", "1"},
      {"@GREATER(B,a,EXACT)", ""},
      {"@GREATER(abc,ABC)", ""},
      {"@NUMERIC(5)", "1"},
      {"@NUMERIC(-1.5e3)", "1"},
      {"@NUMERIC(E5)", ""},
      {"@NUMERIC(abc)", ""},
      {"@NUMERIC()", ""},
      // Texts.
      {"@ASC(A)", "65"},
      {"@ASC(\xE9)", "233"},
      Fails("@ASC()", 11),
      {"@CHR(65)", "A"},
      {"@CHR(322)", "B"},
      {"[@CR()@TAB()@ESC()]", "[\r\t\x1B]"},
      {"@LEN(hello)", "5"},
      {"@LEN(\"a,b\")", "3"},
      {"@LEN()", "0"},
      {"@UPPER(\"a,b\")", "A,B"},
      {"@UPPER(\xE9t\xE9 \x9C\xFF)", "\xC9T\xC9 \x8C\x9F"},
      {"@LOWER(ABC\xC0)", "abc\xE0"},
      {"[@TRIM(\"  a b  \")]", "[a b]"},
      {"[@TRIM(\"\ta \")]", "[\ta]"},
      {"@POS(CD,abcdef)", "3"},
      {"@POS(x,abc)", "0"},
      {"@POS(,abc)", "0"},
      {"@SUBSTR(abcdef,2,-1)", "bcde"},
      {"@SUBSTR(abcdef,3)", "c"},
      {"@SUBSTR(abcdef,2,4)", "bcd"},
      {"@SUBSTR(abcdef,2,x)", "b"},
      {"@SUBSTR(abcdef,5,99)", "ef"},
      {"[@SUBSTR(abcdef,4,2)]", "[]"},
      {"[@SUBSTR(abcdef,9)]", "[]"},
      {"@SUBSTR(abcdef,0,3)", "abcdef"},
      {"@SUBSTR(abcdef,x,3)", "abcdef"},
      {"@STRDEL(abcdef,2,3)", "adef"},
      {"@STRDEL(abcdef,1,-1)", "f"},
      {"@STRDEL(abc,0,2)", "abc"},
      {"@STRINS(abc,2,XY)", "aXYbc"},
      {"@STRINS(abc,4,Z)", "abcZ"},
      {"@STRINS(abc,9,Z)", "abcZ"},
      {"@STRINS(abc,0,Z)", "abc"},
      {"@BOTH(a,b)", "1"},
      {"@BOTH(a,)", ""},
      {"@NOT()", "1"},
      {"@NOT(x)", ""},
      {"@NULL()", "1"},
      {"@NULL(\" \")", ""},
      {"@ZERO(0)", "1"},
      {"@ZERO()", "1"},
      {"@ZERO(1)", ""},
      {"@ZERO(x)", ""},
      {"@OK()", "1"},
      {"@HEX(255)", "00FF"},
      {"@HEX(255,1)", "FF"},
      {"@HEX(-1)", "FFFFFFFF"},
      {"@HEX(0,0)", "0"},
      {"@HEX(10,6)", "00000A"},
      Fails("@HEX(1,300)", 13),
      {"[@EVENT()]", "[]"},
      {"@ERROR()", "0"},
      {"@ERROR(NE)", "0|0"},
      // Keystroke codes.
      {"@KEY(F1)", Esc(112)},
      {"@KEY(f12)", Esc(123)},
      {"@KEY(F0)", Esc(111)},
      {"@KEY(HOME)", Esc(232)},
      {"@KEY(right)", Esc(237)},
      {"@KEY(DEL)", Esc(241)},
      {"@KEY(XYZ)", Esc(232)},
      {"@KEY(F)", Esc(236)},  // found inside LEFT
      Fails("@KEY(F200)", 13),
      Fails("@KEY(F-111)", 13),
      Fails("@KEY(FOO)", 13),
      {"@SHIFT(a)", Esc(0xF8) + "a" + Esc(0xF9)},
      {"@CTRL(c)", Esc(0xFA) + "c" + Esc(0xFB)},
      {"@ALT(@KEY(F4))", Esc(0xFC) + Esc(115) + Esc(0xFD)},
      // File names.
      {"@PATH(/a/b/c.txt)", "/a/b/"},
      {"[@PATH(c.txt)]", "[]"},
      {"@PATH(C:\\dir\\f.txt)", "C:\\dir\\"},
      {"@NAME(/a/b/c.tar.gz)", "c.tar"},
      {"@NAME(/a.b/c)", "c"},
      {"@EXT(/a/b/c.TXT)", "TXT"},
      {"[@EXT(/a.b/c)]", "[]"},
      // Dates and times.
      {"@DATETIME(,1.5)", "1.5"},
      {"@DATETIME(yyyy-mm-dd hh:nn,36526.75)", "2000-01-01 18:00"},
      {"@DATETIME(,1/2/05)", "1829"},
      {"@DATETIME(dddd d mmmm yyyy,2/29/2000)", "Tuesday 29 February 2000"},
      {"@DATETIME(c,0)", "12/30/99"},
      {"@DATETIME(,-1.25)", "-1.25"},
      Matches("@DATETIME(yyyy)", "^\\d{4}$"),
      Fails("@DATETIME(,12/30/1899)", 13),
      Fails("@DATETIME(,2/30/2000)", 13),
      Fails("@DATETIME(,abc)", 13),
      {"@TIMER(1)", ""},
      {"@TIMER(1,STI)", "0|ALARM|12/30/99 0:00:00"},
      Fails("@TIMER(0)", 13),
      Fails("@TIMER(10,S)", 13),
      Fails("@TIMER(x)", 13),
      // The system.
      {"@CURDIR()", CurrentFolder()},
      {"@CURDIR(D)", CurrentFolder()},
      {"@ENV(KESTREL_FUNCTION_TEST)",
       "a value longer than the old buffer: " + std::string(300, 'x')},
      {"[@ENV(NO_SUCH_VARIABLE_IN_THE_TESTS)]", "[]"},
      {"@WINDIR(S)", "/usr/lib"},
      {"@WINDIR(T)", TempFolder()},
      {"@WINDIR()", "/usr"},
      Matches("@SYSINFO(WINVER)", "^\\d+\\.\\d+$"),
      Matches("@SYSINFO(screenwidth)x@SYSINFO(SCREENHEIGHT)", "^[1-9]\\d*x[1-9]\\d*$"),
      {"@SYSINFO(WIN32)", "1"},
      Matches("@SYSINFO(PIXPERIN)", "^[1-9]\\d*$"),
      Matches("@SYSINFO(FREEMEM)", "^[1-9]\\d*$"),
      {"@SYSINFO(RVVER)", "4.50"},
      Matches("@SYSINFO(WINBOOT)", "^\\d+:\\d+:\\d\\d:\\d\\d$"),
      Fails("@SYSINFO(WINDOWS)", 13),
      Matches("@VOLINFO(/,FSTYZ)",
              "^\\d+\\|[1-9]\\d*\\|(Fixed|Removable|Network|CD-ROM|RAM)\\|[^|]+\\|[0-9A-F]{8}$"),
      Matches("@VOLINFO(/proc,T)", "^(Fixed|RAM)$"),
      {"[@VOLINFO(/no/such/folder,N)]@OK()", "[]"},
      {"@SHORTNAME(/)", "/"},
      {"[@SHORTNAME(/no/such/file)]", "[]"},
      {"@VERINFO(/no/such/file)", "**"},
      {"@VERINFO(/, T)", "**"},
      Fails("@VERINFO()", 11),
      Matches("@MOUSEPOS()", "^-?\\d+\\|-?\\d+$"),
      Matches("@MOUSEPOS(Y)", "^-?\\d+$"),
      {"[@MOUSEDOWN(LMR)]", "[]"},
      {"@MCI(play x)[@OK()]", "The media control interface is not available on this system.[]"},
      Fails("@MCI()", 11),
      Matches("@STRBUF()", "^[1-9]\\d*$"),
      // Boxes (every box answers 1, OK).
      {"@MSGBOX(hello)", "1"},
      {"[@ASK(sure?)]", "[]"},
      {"@QUERY(go?)", "1"},
      Fails("@INPUT()", 11),
      // Without a dialog.
      Fails("@COLORDLG(RED)", 22),
      Fails("@FONTDLG()", 22),
      Fails("@DIRDLG()", 22),
      Fails("@FILEDLG()", 22),
      Fails("@DDEITEM(x)", 22),
      Fails("@DLGTEXT(x)", 22),
      Fails("@DLGPOS(,T)", 22),
      {"[@FOCUS()]", "[]"},
      {"@CLICK()", "-1|-1"},
      {"[@CLICK(BR,0,0,10,10)]", "[|]"},
      // Functions whose back end is a command's, before that back end exists.
      Fails("@COUNT(1)", 4),
      Fails("@INDEX(1)", 4),
      Fails("@ITEM(1,0)", 4),
      Fails("@MATCH(1,x)", 4),
      Fails("@NEXT(1)", 4),
      Fails("@TEXT(1)", 4),
      Fails("@BINFILE(EOF,1)", 13),
      {"@RETCODE()", "0"},
      {"[@FILE(/no/such/*)]@OK()", "[]"},
      Fails("@INIREAD(s)", 11),
      {"[@REGREAD(DEFAULT,k,v)]@OK()", "[]"},
      {"[@WINEXISTS(x)][@WINTEXT(x)][@WINCLASS(x)][@WINACTIVE()]", "[][][][]"},
      {"[@WINPOS(x,LT)]@OK()", "[]"},
      Fails("@WINPOS(x,Q)", 13),
      {"@WINDOW(x,CHILD)", "%0"},
      Fails("@WINDOW(x,UP)", 13),
      {"@WINATPOINT(1,2)", "%0"},
      Fails("@WINATPOINT(1,x)", 13),
      {"@SENDMSG(x,16,0,0)", "0"},
      // The call itself.
      Fails("@NOSUCH(1)", 7),
      Fails("@UPPER x", 8),
      Fails("@SC(1)", 7),  // found, but where no name begins
      Fails("@(1)", 2),    // an empty name, as an empty keyword
      {"@SU(1,2)", "3"},   // the leading part of a name finds it
      {"@sum(1,2)", "3"},
      {"@UPPER(a,b)", "Ab)"},     // an argument not read stays in the line
      {"@UPPER(@LOWER(X)", "X"},  // the line's end closes the outer call
      {"[@UPPER()]", "[]"},
      {"@LEN(@CHR())", "1"},
      {Nested(200), "X"},
      Fails(Nested(300), 13),  // deeper than the reader nests calls
      // Values at the ends of the integer range.
      Fails("@KEY(F2147483647)", 13),
      Fails("@SUM(1,2147483647,-1)", 26),
      {"@SUM(-2147483648,2147483647)", "-1"},
      {"@RANDOM(2147483647,-2147483648)", "2147483647"},
      Matches("@RANDOM(-2147483648,2147483647)", "^-?\\d+$"),
      {"@HEX(-2147483648,8)", "80000000"},
      {"[@SUBSTR(abc,2147483647,-2147483648)]", "[]"},
      {"@STRINS(abc,2147483647,x)", "abcx"},
      {"@FEXP(709)", "8.21841e+307"},
      Fails("@FEXP(710)", 26),
      {"@DATETIME(,99999999999)", "1e+11"},
      {"@DATETIME(yyyy/m/d h:nn,99999999999)", "0000/0/0 0:00"},
      Fails("@DATETIME(,1/2/05 10:00)", 13),
  };
  // Positions in the text rows start at 1 and the end is included: @SUBSTR(abcdef,2,4) is bcd. A
  // negative end counts back from the last character, so 2,-1 gives bcde, and an end beyond the
  // text is cut to it. An argument that a function does not read stays behind as text: @SUCC(1,2)
  // yields 2 and leaves "2)", together "22)". The limit on nested calls lies between the 200 that
  // work and the 300 that fail.
  return cases;
}

class FunctionTable : public ::testing::Test {
 protected:
  void SetUp() override {
    // Must be the same text as in the @ENV row, 36 characters and 300 more, so that a value cut
    // short would show up. The final 1 replaces a value already in the environment.
    setenv("KESTREL_FUNCTION_TEST",
           ("a value longer than the old buffer: " + std::string(300, 'x')).c_str(), 1);
    StartFunctionRun();
  }
};

TEST_F(FunctionTable, EveryCase) {
  for (const TCase& c : Cases()) {
    SCOPED_TRACE(c.Expression);
    // A new run for each row keeps one row from deciding the next. @ERROR() expects 0 although
    // failing rows come before it, and @TIMER(1,STI) expects an elapsed time of 0 although
    // @TIMER(1) was called just before.
    StartFunctionRun();
    const std::string result = Evaluate(c.Expression);
    // Read after Evaluate, which leaves the code there, and checked for every row, so a row with
    // the right text but an unexpected error still fails.
    EXPECT_EQ(Engine.ErrorCode, c.Error);
    if (c.Error != 0) continue;
    // regex_search accepts a match anywhere in the text, which is why patterns that must fit the
    // whole result carry ^ and $.
    if (c.Pattern)
      EXPECT_TRUE(std::regex_search(result, std::regex(c.Result))) << result;
    else
      EXPECT_EQ(result, c.Result);
  }
}

// Numbers are read and written with the run's decimal separator (OPTION DECIMALSEP); a
// format's width and precision keep their point.
TEST_F(FunctionTable, DecimalSeparatorOfTheRun) {
  // Hides the TCase above within this test. It has no Pattern field, so results are compared
  // exactly.
  struct TCase {
    std::string Expression, Result;
    int Error = 0;
  };
  // A number with a decimal comma has to be quoted, or the comma would split it into two
  // arguments. The point is no longer accepted in numbers: @FADD(1.5,1) fails with 25 and
  // @NUMERIC(2.5) is empty. In a format it is the other way round: 5.2 works and "5,2" is refused.
  const std::vector<TCase> cases = {
      {"@FADD(\"1,5\",\"2,25\")", "3,75"},
      {"@FORMAT(\"3,14159\",5.2)", "3,14"},
      {"@EQUAL(\"1,0\",1)", "1"},
      {"@NUMERIC(\"-2,5\")", "1"},
      {"@NUMERIC(2.5)", ""},
      {"@DATETIME(,\"1,5\")", "1,5"},
      {"@FADD(1.5,1)", "", 25},
      {"@FORMAT(1,\"5,2\")", "", 25},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Expression);
    StartFunctionRun();
    // Has to follow StartFunctionRun, which sets the run's settings up anew, and come before
    // Evaluate, which reads and writes the numbers.
    Engine.Settings.DecimalSeparator = ',';
    const std::string result = Evaluate(c.Expression);
    EXPECT_EQ(Engine.ErrorCode, c.Error);
    if (c.Error == 0) {
      EXPECT_EQ(result, c.Result);
    }
  }
}

TEST_F(FunctionTable, EveryFunctionHasCases) {
  // A set, so a name that stands in more than one group is counted and checked once.
  std::set<std::string> names;
  for (const auto& group : FunctionGroups)
    for (size_t i = 0; i < group.Count; ++i) names.insert(group.Entries[i].Name);
  // Adding or removing a function means changing this number as well as the table, so that a
  // function lost from the groups does not go unnoticed.
  EXPECT_EQ(names.size(), 95u);
  for (const std::string& name : names) {
    bool found = false;
    // The search includes the @ and the opening bracket, so @FSIN( would not count for a function
    // named SIN. It respects case, so @sum(1,2) does not count for SUM, but a nested call does
    // count, as KEY inside @ALT(@KEY(F4)). Rows of the decimal separator test are not searched.
    for (const TCase& c : Cases())
      found |= c.Expression.find("@" + name + "(") != std::string::npos;
    // Does not stop the loop, so one run names all the functions that lack a row.
    EXPECT_TRUE(found) << "no case calls @" << name;
  }
}

}  // namespace
