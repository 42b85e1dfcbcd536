/*
 * Steers a script by moving the frame's line index and by keeping an outcome byte for each indent.
 * When a handler runs, the index already stands after the command's own line, so a jump stores the
 * index of the next line to run. A block head writes its outcome first; the case lines at the same
 * indent then compare it with their own value in EnterCase and run or skip their bodies.
 */
#include "game/EC_Flow.h"

#include "data/EventCommands.h"
#include "game/LGD_Scripter.h"

namespace {

const std::vector<TLcfEventScriptLine>& Lines(const TLcfgScriptData& frame) {
  return frame.Script->Lines();
}

}  // namespace

void CmdEndFrame(TLcfgBaseScripter& s, TLcfgScriptData&, const TLcfEventScriptLine&) {
  s.EndFrame();
}

void CmdJumpToLabel(TLcfgBaseScripter&, TLcfgScriptData& frame, const TLcfEventScriptLine& line) {
  int32_t at = frame.Script->FindLabel(line.GetParam(0));
  // Execution goes on after the label line. A label that is not found leaves the index alone, and
  // the script continues with the next line.
  if (at >= 0) frame.LineIndex = at + 1;
}

void CmdLoopEnd(TLcfgBaseScripter&, TLcfgScriptData& frame, const TLcfEventScriptLine&) {
  // The loop end stands just before the line index.
  int32_t head = frame.Script->FindLoopHead(frame.LineIndex - 1);
  if (head >= 0) frame.LineIndex = head + 1;
}

void CmdBreakLoop(TLcfgBaseScripter&, TLcfgScriptData& frame, const TLcfEventScriptLine&) {
  const auto& lines = Lines(frame);
  int32_t count = frame.LineCount();
  int32_t i = frame.LineIndex;
  for (; i < count; ++i) {
    int32_t code = lines[static_cast<size_t>(i)].Code;
    if (code == kCmdLoopEnd) {
      // The index must end up past the loop end, since running that line would jump back to the
      // head.
      ++i;
      break;
    }
    // An end line stops the search and stays the next line to run, so the list still ends through
    // it. With neither line found the index becomes the line count.
    if (code == kCmdEnd) break;
  }
  frame.LineIndex = i;
}

void CmdComment(TLcfgBaseScripter&, TLcfgScriptData& frame, const TLcfEventScriptLine&) {
  const auto& lines = Lines(frame);
  int32_t count = frame.LineCount();
  while (frame.LineIndex < count &&
         lines[static_cast<size_t>(frame.LineIndex)].Code == kCmdCommentLine)
    ++frame.LineIndex;
}

void WriteBlockOutcome(TLcfgScriptData& frame, const TLcfEventScriptLine& line, uint8_t outcome) {
  frame.SetBranch(line.Indent, outcome);
}

void EnterCase(TLcfgBaseScripter& s, TLcfgScriptData& frame, const TLcfEventScriptLine& line,
               uint8_t value) {
  // With outcome 1, the case of value 0 is skipped, the case of value 1 runs, and clearing the
  // byte keeps a later case from running too.
  if (frame.GetBranch(line.Indent) == value) {
    // No later case of this block may match.
    frame.SetBranch(line.Indent, kBranchUnset);
  } else {
    s.SkipToIndent(frame, line);
  }
}

void CmdChoiceCase(TLcfgBaseScripter& s, TLcfgScriptData& frame, const TLcfEventScriptLine& line) {
  int32_t choice = line.GetParam(0);
  // A choice index that no byte can hold never matches.
  if (choice >= 0 && choice < kBranchUnset)
    EnterCase(s, frame, line, static_cast<uint8_t>(choice));
  else
    s.SkipToIndent(frame, line);
}

// The value of the branch byte that each case line with a fixed value matches.
constexpr std::pair<int32_t, uint8_t> kCaseValues[] = {
    {kCmdBattleVictory, 0},     {kCmdBattleEscape, 1},
    {kCmdBattleDefeat, 2},      {kCmdShopTransaction, 0},
    {kCmdShopNoTransaction, 1}, {kCmdInnStayed, 0},
    {kCmdInnDeclined, 1},       {kCmdElse, 1},
    {kCmdBattleBranchElse, 1},
};

void CmdCase(TLcfgBaseScripter& s, TLcfgScriptData& frame, const TLcfEventScriptLine& line) {
  // The line's code alone selects the value; a code that is not in the table changes neither the
  // byte nor the line index.
  for (auto [code, value] : kCaseValues) {
    if (code == line.Code) {
      EnterCase(s, frame, line, value);
      return;
    }
  }
}
