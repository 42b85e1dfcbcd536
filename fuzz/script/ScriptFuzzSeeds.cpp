/*
 * Prepares the global script engine for unattended runs, turns raw input into a script run, and
 * supplies the scripts from which targets build their seeds. RunPlainScriptInput does not prepare
 * the engine itself, so a target calls PrepareFuzzEngine first. The seed table holds plain lines;
 * each target joins or encodes them into its own input form.
 */
#include "ScriptFuzzSeeds.h"

#include "script/ScriptEngine.h"
#include "script/ScriptLoader.h"
#include "script/ScriptRun.h"

void PrepareFuzzEngine() {
  // Some seeds loop by design, such as the one ending in "GOTO x", and depend on this limit to
  // finish.
  Engine.LineBudget = 4000;
  // This is 1,048,576. A line budget alone does not bound text that quadruples per round: one
  // character reaches this length after ten rounds, since 4 to the power of 10 is the same number.
  Engine.ByteBudget = size_t(1) << 20;
  Engine.Sandboxed = true;
  // Answers every box with 1 at once, so a run never waits for a user.
  Engine.MessageBoxHandler = [](const std::string&, const std::string&, int) { return 1; };
}

void RunPlainScriptInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  // c_str ends the text at its first zero byte, so input behind such a byte is not run.
  std::vector<std::string> lines = SplitScriptText(text.c_str());
  std::string params;
  // Guards front and erase, which are undefined on an empty vector; the parameters then stay
  // empty. The first line is copied before it is erased. For the lines "a b", "IF x", "END",
  // params becomes "a b" and two lines remain as the script.
  if (!lines.empty()) {
    params = lines.front();
    lines.erase(lines.begin());
  }
  RunPlainScript(params.c_str(), std::move(lines));
}

// Each inner vector is one script with one string per line. The table is built on the first call
// and lives until the process ends, so callers may keep the reference. Bytes such as \x80 and \xC0
// are deliberately not valid UTF-8 on their own, and reach variable names as well as text.
const std::vector<std::vector<std::string>>& SeedScripts() {
  static const std::vector<std::vector<std::string>> seeds = {
      {"PARSE \"%1;%2;%3\", \"a|b|c\"", "WHILE %1", "INFO while %1", "SHIFT", "WEND"},
      {"%A = x", "IF %B", "INFO no", "ELSIF %A", "INFO yes", "ELSE", "INFO no", "END"},
      {"REPEAT", "%C = y%C", "UNTIL %D", ":l", "GOSUB s", "GOTO l", ":s", "EXIT"},
      {"OPTION ERRORTRAP,t", "GOTO nowhere", ":t", "%\x80 = one", "%\xC0\x80 = %\x80%1",
       "INFO \"%\xC0\x80,%0\" 50% %\xC3\x80 @NOSUCH(1)"},
      {"OPTION FIELDSEP,;", "PARSE \"%A;;%B\", \"1;\"\"2;3\"\";4\"", "TITLE %A", "WARN %B",
       "RANDOM 77", "OPTION FONTDLG,FORCE,LIMIT,1,6,24"},
      {"WHILE x", "REPEAT", "WHILE x", "REPEAT", "WHILE x", "REPEAT", "WHILE x", "REPEAT"},
      {"%A = %A%A%A%A", "%A = a%A", ":x", "%A = %A%A%A%A", "GOTO x"},
      // Function calls: arithmetic at the ends of the range, floating point without a result,
      // format specifications that are not digits, texts, keys, dates, and calls that nest,
      // stop early or have no name.
      {"%A = @SUM(1,2,3,x)@DIFF(2147483647,-1)@PROD(65536,65536)@DIV(-2147483648,-1)"
       "@MOD(7,0)@SUCC(2147483647)@PRED(-2147483648)",
       "%B = @FADD(1e308,1e308)@FSUB(1,x)@FMUL(1e200,1e200)@FDIV(0,0)@FLN(-1)@FEXP(710)"
       "@FSQT(-1)@FSIN(1e308)@FCOS(0)@FATN(1)",
       "%C = @FORMAT(3.14159,5.2)@FORMAT(1,\"%n%s\")@FORMAT(1e308,.999)@RANDOM(0)"
       "@RANDOM(5,3)@RANDOM(-2147483648,2147483647)@RANDOM(x)",
       "%D = @SUBSTR(abcdef,2,-1)@STRDEL(abc,0,2)@STRINS(abc,9,Z)@POS(CD,abcdef)"
       "@UPPER(\"a,b\")@LOWER(ABC\xC0)@TRIM(\" x \")@LEN(%A)",
       "%E = @EQUAL(1.0,1)@GREATER(b,A,EXACT)@NUMERIC(E5)@NOT()@NULL(x)@ZERO(0)@BOTH(a,)"
       "@OK()@HEX(-1,9)@ASC(A)@CHR(322)",
       "%F = @KEY(F12)@KEY(F2147483647)@SHIFT(a)@CTRL(c)@ALT(@KEY(DEL))@CR()@TAB()@ESC()"
       "@PATH(/a/b.c)@NAME(/a/b.c)@EXT(/a/b.c)",
       "%G = @DATETIME(dddddd c tt am/pm 'q' \"z,1/2/05)@DATETIME(,-1.25)"
       "@DATETIME(yyyy hh:mm a/p,99999999999)@TIMER(1,VSTI)@ERROR(NE)@EVENT(D)",
       "%H = @SYSINFO(RVVER)@SYSINFO(X)@WINDIR(T)@ENV(HOME)@CLICK(XYBR,0,0,9,9)@FOCUS()"
       "@DLGTEXT(x)@DLGPOS(,TLWH)@COUNT(1)",
       "%I = @MSGBOX(a,b,4)@ASK(q)@QUERY(q)@INPUT(p,d)@UPPER(@LOWER(@TRIM(@SUBSTR(%D,1,-1))))"
       "@UPPER x @(1) @SU(1,2",
       "OPTION DECIMALSEP,\",\"", "OPTION CENTURYWINDOW,50",
       "INFO @FADD(1,5;2)@DATETIME(,1/2/75)@FORMAT(2,5.2)@EQUAL(1,1.0)"},
      // Every function by name.
      {"INFO "
       "@ASC(1,x)@CHR(1,x)@ASK(1,x)@CLICK(1,x)@COUNT(1,x)@CR(1,x)@CURDIR(1,x)@ALT(1,x)@CTRL(1,x)"
       "@BOTH(1,x)@COLORDLG(1,x)@BINFILE(1,x)@DIV(1,x)@DDEITEM(1,x)@DIFF(1,x)@DLGTEXT(1,x)"
       "@DATETIME(1,x)@DIRDLG(1,x)@DLGPOS(1,x)@EQUAL(1,x)@FILE(1,x)@ENV(1,x)@EVENT(1,x)@EXT(1,x)"
       "@GREATER(1,x)@FADD(1,x)@FSUB(1,x)@FMUL(1,x)@FDIV(1,x)@FLN(1,x)@FEXP(1,x)@FORMAT(1,x)"
       "@FILEDLG(1,x)@ESC(1,x)@ERROR(1,x)@FSQT(1,x)@FSIN(1,x)@FCOS(1,x)@FATN(1,x)@FONTDLG(1,x)"
       "@FOCUS(1,x)@INIREAD(1,x)@INPUT(1,x)@ITEM(1,x)@MATCH(1,x)@LEN(1,x)@MCI(1,x)@INDEX(1,x)"
       "@KEY(1,x)@HEX(1,x)@MOUSEPOS(1,x)@MSGBOX(1,x)@LOWER(1,x)@MOD(1,x)@MOUSEDOWN(1,x)@OK(1,x)"
       "@NAME(1,x)@NEXT(1,x)@NOT(1,x)@NULL(1,x)@NUMERIC(1,x)@PRED(1,x)@POS(1,x)@PROD(1,x)"
       "@QUERY(1,x)@REGREAD(1,x)@RETCODE(1,x)@PATH(1,x)@RANDOM(1,x)@SUM(1,x)@SUCC(1,x)"
       "@SUBSTR(1,x)@STRDEL(1,x)@STRINS(1,x)@SYSINFO(1,x)@SHIFT(1,x)@TAB(1,x)@TEXT(1,x)"
       "@TRIM(1,x)@SENDMSG(1,x)@STRBUF(1,x)@SHORTNAME(1,x)@TIMER(1,x)@ZERO(1,x)@UPPER(1,x)"
       "@WINEXISTS(1,x)@WINDIR(1,x)@WINPOS(1,x)@VOLINFO(1,x)@WINACTIVE(1,x)@VERINFO(1,x)"
       "@WINTEXT(1,x)@WINCLASS(1,x)@WINDOW(1,x)@WINATPOINT(1,x)"},
  };
  return seeds;
}
