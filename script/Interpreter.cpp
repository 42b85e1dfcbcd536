#include "script/Interpreter.h"

#include <new>

#include "script/Commands.h"
#include "script/Extensions.h"
#include "script/Keywords.h"
#include "script/Parameters.h"
#include "script/ScriptEngine.h"
#include "script/ScriptUtils.h"
#include "script/Variables.h"

namespace {

int LineCount() {
  return static_cast<int>(Engine.Lines.size());
}

void LoadCurrentLine() {
  if (Engine.CurrentLine >= 0 && Engine.CurrentLine < LineCount())
    Engine.Line = Engine.Lines[Engine.CurrentLine];
  else
    Engine.Line = {};
  Engine.Pos = Engine.Line.size();
}

// The line begins with Prefix (upper case), ignoring case.
bool LineStarts(const std::string& line, std::string_view prefix) {
  if (line.size() < prefix.size()) return false;
  return SameText(std::string_view(line).substr(0, prefix.size()), prefix);
}

// Scans forward from the line after the current one for the line that closes the current block:
// a line beginning with Open adds a level, one beginning with Close removes one, and at level 0
// execution continues after that line. When the script ends first: error Missing.
void SkipToClosingLine(std::string_view open, std::string_view close, int missing) {
  int depth = 1;
  for (int i = Engine.CurrentLine + 1; i < LineCount(); ++i) {
    const std::string& line = Engine.Lines[i];
    if (LineStarts(line, open)) {
      ++depth;
    } else if (LineStarts(line, close) && --depth == 0) {
      Engine.CurrentLine = i;
      LoadCurrentLine();
      return;
    }
  }
  ScriptError(missing);
}

// A condition is true when the parameter, trimmed of blanks and control characters, is not empty.
bool NextCondition() {
  return !TrimText(NextParameter()).empty();
}

void Assignment(const std::string& name) {
  const std::string_view s = Engine.Line;
  size_t& p = Engine.Pos;
  bool equals = false;
  while (p < s.size() && (s[p] == ' ' || s[p] == '=')) equals |= s[p++] == '=';
  if (!equals) {
    ScriptError(6);
    return;
  }
  // An error raised while the value was read ends the run only when the loop regains control:
  // the variable still receives what was read (seen when an error trap continues the run).
  AssignVariable(name, NextParameter());
}

}  // namespace

void BuildLabelIndex() {
  Engine.Labels.clear();
  for (int i = 0; i < LineCount(); ++i) {
    const std::string& line = Engine.Lines[i];
    if (line.size() > 1 && line[0] == ':') Engine.Labels.emplace(UpperCase(line), i);
  }
  Engine.LineCodes.assign(Engine.Lines.size(), TLineCode());
}

TLineCode* CurrentLineCode() {
  const int i = Engine.CurrentLine;
  if (i < 0 || i >= static_cast<int>(Engine.LineCodes.size()) || i >= LineCount()) return nullptr;
  const std::string& line = Engine.Lines[i];
  if (Engine.Line.data() != line.data() || Engine.Line.size() != line.size()) return nullptr;
  return &Engine.LineCodes[i];
}

namespace {

// Works out what the line is: nothing to run, an assignment, a command of the table, or a word
// that must be looked up each time.
void ResolveLine(std::string_view s, TLineCode& code) {
  code.Kind = TLineCode::kNothing;
  if (s.empty()) return;
  const char first = s[0];
  if (first == ':' || first == ' ' || first == '\t' || first == '\r') return;
  size_t end = s.find_first_of(" \t");
  if (end == std::string_view::npos) end = s.size();
  code.WordEnd = static_cast<uint32_t>(end);
  std::string word = UpperCase(s.substr(0, end));
  if (word[0] == '%') {
    code.Kind = TLineCode::kAssignment;
    code.Target = std::move(word);
  } else if (const TCommandEntry* command = FindCommand(word); command && command->Proc) {
    code.Kind = TLineCode::kCommand;
    code.Command = command;
  } else {
    code.Kind = TLineCode::kOther;
  }
}

void RunCommand(const TCommandEntry& command) {
  if (Engine.Sandboxed && (command.Flags & kExternalEffect) &&
      !(Engine.ExternalAllowed && Engine.ExternalAllowed(command.Name))) {
    Engine.OkFlag = false;
    return;
  }
  command.Proc();
}

// A word that is no command of the table: an extension's command, or error 1.
void RunOtherWord(size_t end) {
  const std::string word = UpperCase(Engine.Line.substr(0, end));
  Engine.ErrorCode = 1;
  if (TExtension* extension = FindExtension(word)) {
    Engine.ErrorCode = 0;
    CallExtensionCommand(*extension);
  }
}

void RunLineCode(const TLineCode& code) {
  switch (code.Kind) {
    case TLineCode::kAssignment:
      Assignment(code.Target);
      break;
    case TLineCode::kCommand:
      RunCommand(*code.Command);
      break;
    default:
      RunOtherWord(code.WordEnd);
      break;
  }
}

}  // namespace

void ExecuteLine() {
  TLineCode* code = CurrentLineCode();
  if (!code) {
    // Text that is no line of the script (a harness running one line) is worked out each time.
    TLineCode scratch;
    ResolveLine(Engine.Line, scratch);
    if (scratch.Kind == TLineCode::kNothing) return;
    Engine.Pos = scratch.WordEnd;
    RunLineCode(scratch);
    return;
  }
  if (code->Kind == TLineCode::kUnresolved) ResolveLine(Engine.Line, *code);
  if (code->Kind == TLineCode::kNothing) return;
  Engine.Pos = code->WordEnd;
  RunLineCode(*code);
}

namespace {

// The bytes the variables and script lists hold.
size_t StoredBytes() {
  size_t total = 0;
  for (const std::string& value : Engine.Variables) total += value.size();
  for (const auto& list : Engine.Lists)
    if (list)
      for (const std::string& item : list->Items) total += item.size();
  return total;
}

}  // namespace

void InterpretScript() {
  long executed = 0;
  while (true) {
    try {
      ProcessMessages();
      LoadCurrentLine();
      ExecuteLine();
    } catch (...) {
      // A fault inside a command (memory running out included) is that command's error: the
      // run reports it in its error box, or its error trap takes it, instead of ending unseen.
      ScriptError(14);
    }
    if (Engine.ErrorCode > 0 && !Engine.ErrorTrapLabel.empty()) {
      Engine.SavedErrorCode = Engine.ErrorCode;
      Engine.SavedErrorLine = Engine.CurrentLine;
      Engine.ErrorCode = 0;
      if (!JumpToLabel(Engine.ErrorTrapLabel)) Engine.ErrorCode = Engine.SavedErrorCode;
    }
    ++Engine.CurrentLine;
    if (Engine.StopFlag || Engine.CurrentLine >= LineCount() || Engine.ErrorCode >= 1) break;
    if (Engine.LineBudget > 0 && ++executed >= Engine.LineBudget) break;
    if (Engine.ByteBudget > 0 && StoredBytes() > Engine.ByteBudget) break;
  }
  if (DialogExists()) Engine.Dialogs->ResetCursor();
}

bool JumpToLabel(const std::string& name) {
  if (Engine.ErrorCode != 0) return false;
  const auto found = Engine.Labels.find(UpperCase(":" + name));
  if (found == Engine.Labels.end()) {
    ScriptError(12);
    return false;
  }
  Engine.CurrentLine = found->second;
  LoadCurrentLine();
  return true;
}

void SkipToElse() {
  int depth = 1;
  for (int i = Engine.CurrentLine + 1; i < LineCount(); ++i) {
    const std::string& line = Engine.Lines[i];
    if (LineStarts(line, "IF")) {
      ++depth;
    } else if (LineStarts(line, "EN")) {
      if (--depth == 0) {
        Engine.CurrentLine = i;  // continue after the END
        LoadCurrentLine();
        return;
      }
    } else if (depth == 1 && LineStarts(line, "EL")) {
      if (LineStarts(line, "ELSIF")) {
        // The ELSIF line itself runs next and tests its condition.
        Engine.ElsifFlag = true;
        Engine.CurrentLine = i - 1;
      } else {
        Engine.CurrentLine = i;  // continue after the ELSE
      }
      LoadCurrentLine();
      return;
    }
  }
  ScriptError(9);
}

void SkipToEnd() {
  SkipToClosingLine("IF", "EN", 9);
}

void SkipToWend() {
  SkipToClosingLine("WHIL", "WEND", 34);
}

// The flow commands.

void CmdGoto() {
  const std::string label = RequiredParameter();
  JumpToLabel(label);
}

void CmdGosub() {
  const std::string label = RequiredParameter();
  if (Engine.GosubDepth >= kGosubStackSize) {
    ScriptError(10);
    return;
  }
  Engine.GosubStack[Engine.GosubDepth++] = {Engine.CurrentLine, Engine.LoopDepth};
  JumpToLabel(label);
}

void CmdExit() {
  if (Engine.GosubDepth == 0) {
    Engine.StopFlag = true;
    return;
  }
  const auto& entry = Engine.GosubStack[--Engine.GosubDepth];
  Engine.CurrentLine = entry.ReturnLine;  // the line after the GOSUB runs next
  Engine.LoopDepth = entry.LoopDepth;
}

void CmdStop() {
  Engine.StopFlag = true;
}

void CmdIf() {
  if (!NextCondition() && Engine.ErrorCode == 0) SkipToElse();
}

void CmdElsif() {
  if (!Engine.ElsifFlag) {
    SkipToEnd();
    return;
  }
  Engine.ElsifFlag = false;
  CmdIf();
}

void CmdElse() {
  SkipToEnd();
}

void CmdEnd() {}

void CmdRem() {}

void CmdRepeat() {
  if (Engine.LoopDepth >= kLoopStackSize) {
    ScriptError(10);
    return;
  }
  Engine.LoopStack[Engine.LoopDepth++] = Engine.CurrentLine;
}

void CmdUntil() {
  const bool done = NextCondition();
  if (Engine.LoopDepth == 0) {
    ScriptError(15);
    return;
  }
  if (Engine.ErrorCode != 0) return;
  if (done)
    --Engine.LoopDepth;
  else
    Engine.CurrentLine = Engine.LoopStack[Engine.LoopDepth - 1];  // continue after the REPEAT
}

void CmdWhile() {
  const bool go = NextCondition();
  if (Engine.ErrorCode != 0) return;
  if (!go) {
    SkipToWend();
  } else if (Engine.LoopDepth >= kLoopStackSize) {
    ScriptError(10);
  } else {
    Engine.LoopStack[Engine.LoopDepth++] = Engine.CurrentLine;
  }
}

void CmdWend() {
  if (Engine.LoopDepth == 0) {
    ScriptError(35);
    return;
  }
  // The WHILE line runs again and tests its condition.
  Engine.CurrentLine = Engine.LoopStack[--Engine.LoopDepth] - 1;
}
