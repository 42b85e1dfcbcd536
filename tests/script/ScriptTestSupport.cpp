#include "ScriptTestSupport.h"

#include "script/ScriptEngine.h"
#include "script/ScriptRun.h"

std::vector<TShownBox> ShownBoxes;

namespace {

int RecordBox(const std::string& Caption, const std::string& Text, int Type) {
  ShownBoxes.push_back({Caption, Text, Type});
  return 1;
}

}  // namespace

std::vector<TShownBox> RunLines(const std::vector<std::string>& Lines, const char* Params) {
  ShownBoxes.clear();
  Engine.MessageBoxHandler = RecordBox;
  RunPlainScript(Params, Lines);
  return ShownBoxes;
}

void StartLine(const std::string& Text, size_t WordEnd) {
  Engine.ErrorCode = 0;
  Engine.Line = Text;
  Engine.Pos = WordEnd;
  Engine.ArgsRead = 0;
}
