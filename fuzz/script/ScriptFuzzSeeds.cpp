#include "ScriptFuzzSeeds.h"

#include "script/ScriptEngine.h"

void PrepareFuzzEngine() {
  Engine.LineBudget = 4000;
  Engine.Sandboxed = true;
  Engine.MessageBoxHandler = [](const std::string&, const std::string&, int) { return 1; };
}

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
  };
  return seeds;
}
