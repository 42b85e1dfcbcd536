#include "game/EC_Message.h"

#include "data/EventCommands.h"
#include "game/LGD_Scripter.h"
#include "game/LGD_System.h"
#include "game/ScriptSeams.h"

namespace {

constexpr int kWindowLines = 4;
// The choice case index of the cancel case; choices themselves are 0..3.
constexpr int32_t kCancelCase = 4;
// The cancel mode that selects the cancel case.
constexpr int32_t kCancelToCaseMode = 5;

TMessageSeam& Window() {
  return *GameSeams.Message;
}

// The message comes from an event: its face is shown.
void SetEventMessageFlag() {
  if (LcfgSystem) LcfgSystem->FaceShown = 1;
}

// A new window unless one is open and not closing (the command then adds to it).
void BeginUnlessOpen() {
  if (!Window().IsVisible() || Window().IsClosing()) {
    SetEventMessageFlag();
    Window().BeginMessage();
  }
}

const TLcfEventScriptLine* LineAt(const TLcfgScriptData& frame, int32_t index) {
  if (index < 0 || index >= frame.LineCount()) return nullptr;
  return &frame.Script->GetLine(index);
}

// The choice case lines of a choice at `at`: the lines at its indent after it, up to the first
// line at that indent that is not a case line.
int32_t CountCases(const TLcfgScriptData& frame, int32_t at, int32_t indent) {
  int32_t count = 0;
  for (int32_t i = at + 1; const TLcfEventScriptLine* l = LineAt(frame, i); ++i) {
    if (l->Indent != indent) continue;
    if (l->Code != kCmdChoiceCase) break;
    ++count;
  }
  return count;
}

}  // namespace

void CmdShowMessage(TLcfgBaseScripter& s, TLcfgScriptData& frame, const TLcfEventScriptLine& line) {
  SetEventMessageFlag();
  Window().BeginMessage();
  Window().AddLine(std::string(line.Text));
  while (const TLcfEventScriptLine* next = LineAt(frame, frame.LineIndex)) {
    if (next->Code != kCmdMessageLine) break;
    Window().AddLine(std::string(next->Text));
    ++frame.LineIndex;
  }
  s.WaitingForMessage = 1;
  // A choice or a number input right after the message joins it when it fits below its lines.
  const TLcfEventScriptLine* after = LineAt(frame, frame.LineIndex);
  if (!after) return;
  if (after->Code == kCmdShowChoices) {
    int32_t cases = CountCases(frame, frame.LineIndex, after->Indent);
    if (after->GetParam(0) == kCancelToCaseMode) --cases;
    if (cases + Window().LineCount() <= kWindowLines) {
      ++frame.LineIndex;
      CmdShowChoices(s, frame, *after);
    }
  } else if (after->Code == kCmdNumberInput && Window().LineCount() < kWindowLines) {
    ++frame.LineIndex;
    CmdNumberInput(s, frame, *after);
  }
}

void CmdMessageOptions(TLcfgBaseScripter&, TLcfgScriptData&, const TLcfEventScriptLine& line) {
  if (!LcfgSystem) return;
  LcfgSystem->MessageStyle = line.GetParam(0);
  LcfgSystem->MessagePosition = line.GetParam(1);
  LcfgSystem->MessageAvoidsHero = line.GetParam(2) != 0;
  LcfgSystem->EventsRunDuringMessages = line.GetParam(3) != 0;
}

void CmdMessageFace(TLcfgBaseScripter&, TLcfgScriptData&, const TLcfEventScriptLine& line) {
  if (!LcfgSystem) return;
  LcfgSystem->FaceName = line.Text;
  LcfgSystem->FaceIndex = line.GetParam(0);
  LcfgSystem->FaceRight = line.GetParam(1);
  LcfgSystem->FaceMirrored = line.GetParam(2) != 0;
  LcfgSystem->UpdateFaceSheet();
}

void CmdShowChoices(TLcfgBaseScripter& s, TLcfgScriptData& frame, const TLcfEventScriptLine& line) {
  BeginUnlessOpen();
  Window().SetChoiceCancel(line.GetParam(0));
  for (int32_t i = frame.LineIndex; const TLcfEventScriptLine* l = LineAt(frame, i); ++i) {
    if (l->Indent != line.Indent) continue;
    // The cancel case (and anything that is not a case) ends the choice texts.
    if (l->Code != kCmdChoiceCase || l->GetParam(0) >= kCancelCase) break;
    Window().AddChoice(std::string(l->Text));
  }
  s.WaitingForMessage = 1;
  // The case lines at this indent read the chosen index from the frame's branch byte; the frame
  // is named by a handle, so a frame that has ended meanwhile is never written.
  frame.SetBranch(line.Indent, kBranchUnset);
  const TBranchHandle handle = s.HandleFor(frame, line.Indent);
  Window().SetChoiceResult([&s, handle](uint8_t index) { s.SetBranchResult(handle, index); });
}

void CmdNumberInput(TLcfgBaseScripter& s, TLcfgScriptData&, const TLcfEventScriptLine& line) {
  BeginUnlessOpen();
  Window().SetNumberInput(line.GetParam(0), line.GetParam(1));
  s.WaitingForMessage = 1;
}
