/*
 * Drives the engine in-process through the global Engine. Whole scripts run with a handler that
 * records their boxes, while single commands and expressions rely on StartLine to set the line
 * state first. The handler a helper installs stays in place after it returns.
 */
#include "ScriptTestSupport.h"

#include <gtest/gtest.h>

#include "script/Parameters.h"
#include "script/ScriptEngine.h"
#include "script/ScriptRun.h"

std::vector<TShownBox> ShownBoxes;

namespace {

int RecordBox(const std::string& caption, const std::string& text, int type) {
  ShownBoxes.push_back({caption, text, type});
  return 1;
}

}  // namespace

std::vector<TShownBox> RunLines(const std::vector<std::string>& lines, const char* params) {
  ShownBoxes.clear();
  Engine.MessageBoxHandler = RecordBox;
  RunPlainScript(params, lines);
  return ShownBoxes;
}

std::vector<std::string> BoxTexts(const std::vector<TShownBox>& boxes) {
  std::vector<std::string> texts;
  for (const TShownBox& box : boxes) texts.push_back(box.Text);
  return texts;
}

void StartLine(const std::string& text, size_t wordEnd) {
  // The engine only views the line: the text is kept here while the test works on it.
  static std::string line;
  // Engine.Line points into this copy, so each call replaces the text the previous line viewed.
  line = text;
  Engine.ErrorCode = 0;
  Engine.Line = line;
  Engine.Pos = wordEnd;
  Engine.ArgsRead = 0;
}

void RunCommandLine(void (*handler)(), const std::string& line) {
  StartLine(line, line.find(' '));
  handler();
}

void StartFunctionRun() {
  Engine.MessageBoxHandler = [](const std::string&, const std::string&, int) { return 1; };
  StartScript("host", 2);
}

std::string Evaluate(const std::string& expression) {
  // Index 4 is the blank after INFO, so reading starts at the expression.
  StartLine("INFO " + expression, 4);
  return NextParameter();
}
