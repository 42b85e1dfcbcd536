/*
 * Runs event scripts as a stack of frames, each stepping through its own command list. RunFrame,
 * called on the regular or the battle interpreter, counts down waits, holds back for messages and
 * then calls ExecuteCommand repeatedly; that settles pending waits, checks the message window,
 * moves the line index on and calls the handler from the command table. Handlers steer the run by
 * pushing frames, moving LineIndex or setting wait flags that later steps test. The wait flags
 * belong to the interpreter and not to a frame, so ending a frame clears them for the whole stack.
 */
#include "game/LGD_Scripter.h"

#include "data/DataBaseObj.h"
#include "data/EventCommands.h"
#include "game/EventCommand.h"
#include "game/LGD_Map.h"
#include "game/LGD_Monster.h"
#include "game/LGD_PartyInfo.h"
#include "game/LGD_System.h"
#include "game/ScriptSeams.h"
#include "media/MultiInput.h"
#include "resources/ResourceStrings.h"

TLcfgScripter* LcfgScripter = nullptr;
TLcfgBattleScripter* LcfgBattleScripter = nullptr;

bool ForegroundRuns() {
  return LcfgScripter && LcfgScripter->IsRunning();
}

// ---------------------------------------------------------------------------------------------
// The record

const TRecordSchema& TLcfgBaseScripter::Schema() {
  using R = TLcfgBaseScripter;
  // FrameCounter and InnOffer have no chunk, so neither survives a save. The key variable is
  // recorded as raw bytes, which AfterLoad and BeforeSave translate.
  static const TRecordSchema s{
      chunk::List<&R::Stack>(1, "Stack"),
      chunk::Flag<&R::WaitingForMessage>(4, "WaitingForMessage", 0, 0),
      chunk::Flag<&R::EndOnEscape>(11, "EndOnEscape", 0, 0),
      chunk::Flag<&R::WaitingForMoveRoutes>(13, "WaitingForMoveRoutes", 0, 0),
      chunk::Flag<&R::WaitingForKey>(21, "WaitingForKey", 0, 0),
      chunk::Buffer<&R::KeyVariableBytes>(22, "KeyVariableID"),
      chunk::Flag<&R::AcceptDirections>(23, "AcceptDirections", 0, 0),
      chunk::Flag<&R::AcceptDecision>(24, "AcceptDecision", 0, 0),
      chunk::Flag<&R::AcceptCancel>(25, "AcceptCancel", 0, 0),
      chunk::Flag<&R::AcceptDigits>(26, "AcceptDigits", 0, 0),
      chunk::Flag<&R::AcceptOperators>(27, "AcceptOperators", 0, 0),
      chunk::Flag<&R::AcceptShift>(28, "AcceptShift", 0, 0),
      chunk::Int<&R::WaitCounter>(31, "WaitCounter", 0, 0),
      chunk::Int<&R::TimeVariableID>(32, "TimeVariableID", 0, 0),
      chunk::Flag<&R::AcceptDown>(35, "AcceptDown", 0, 0),
      chunk::Flag<&R::AcceptLeft>(36, "AcceptLeft", 0, 0),
      chunk::Flag<&R::AcceptRight>(37, "AcceptRight", 0, 0),
      chunk::Flag<&R::AcceptUp>(38, "AcceptUp", 0, 0),
      chunk::Flag<&R::TimingOn>(41, "TimingOn", 0, 0),
      chunk::Flag<&R::WaitingForDecision>(42, "WaitingForDecision", 0, 0),
  };
  return s;
}

TLcfgBaseScripter::TLcfgBaseScripter() {
  Reset();
}

// ResetFields covers what the record lists; the members without a chunk are cleared by hand. The
// single zero byte agrees with KeyVariableID 0.
void TLcfgBaseScripter::Reset() {
  ResetFields();
  KeyVariableID = 0;
  KeyVariableBytes = {0};
  FrameCounter = 0;
  InnOffer = TInnOffer{};
}

void TLcfgBaseScripter::GetVarData(int32_t id, TCatalogVarData& v, bool loading) {
  // A save made while the current map was edited since resumes without the running script.
  if (loading && !TLcfgMap::SavedStateMayLoad) return;
  TCatalogBaseItem::GetVarData(id, v, loading);
}

namespace {

// The key variable that the bytes of its chunk name: one byte as it stands, a longer chunk as a
// compressed integer, an empty one 0.
int32_t KeyVariableOf(const std::vector<uint8_t>& bytes) {
  // A lone byte is not read as a compressed integer, because there its top bit would announce
  // another byte: 200 must come out as 200.
  if (bytes.size() == 1) return bytes[0];
  if (bytes.empty()) return 0;
  TReader r(bytes);
  return ReadBerInteger(r);
}

}  // namespace

void TLcfgBaseScripter::AfterLoad() {
  KeyVariableID = KeyVariableOf(KeyVariableBytes);
}

void TLcfgBaseScripter::BeforeSave() {
  // The bytes as they were read go back while they still name the variable, so that a file
  // written back unchanged keeps its own form of the chunk (an empty one included).
  if (KeyVariableOf(KeyVariableBytes) == KeyVariableID) return;
  KeyVariableBytes.clear();
  // Ids up to 255 fit the one-byte form. Larger ones, such as 300, take at least two bytes as
  // compressed integers, so the chunk's length tells the reader which form it has.
  if (KeyVariableID >= 0 && KeyVariableID <= 255) {
    KeyVariableBytes.push_back(static_cast<uint8_t>(KeyVariableID));
  } else {
    TWriter w;
    WriteBerInteger(w, KeyVariableID);
    KeyVariableBytes = std::move(w.Bytes());
  }
}

// ---------------------------------------------------------------------------------------------
// Frames

void TLcfgBaseScripter::Start(int32_t ownerEventId, TSharedScript script) {
  // The reset comes first so that a wait left by the previous script cannot hold back the new one.
  Reset();
  PushFrame(std::move(script), ownerEventId);
}

TLcfgScriptData& TLcfgBaseScripter::PushFrame(TSharedScript script, int32_t ownerEventId) {
  // The depth is tested before anything is added, so a list that keeps calling itself ends in an
  // exception with string 65294 and the stack stays as it was.
  if (Stack.Count() > kMaxCallDepth) RaiseMissing(65294);
  // Ids follow the depth. Since EndTopFrame removes only the top frame, the id Count + 1 is free
  // and the new frame becomes the top.
  TLcfgScriptData& frame = Stack.GetOrCreateItem(Stack.Count() + 1);
  frame.Script = script ? std::move(script) : EmptyScript();
  frame.OwnerEventID = ownerEventId;
  return frame;
}

// The stack must not be empty: the index would be -1 and GetItemAt raises.
TLcfgScriptData& TLcfgBaseScripter::GetTopFrame() const {
  return Stack.GetItemAt(Stack.Count() - 1);
}

TLcfgScriptData* TLcfgBaseScripter::FindFrame(const TBranchHandle& handle) const {
  for (int32_t i = Stack.Count() - 1; i >= 0; --i) {
    TLcfgScriptData* frame = Stack.ItemAt(i);
    if (frame->Serial == handle.FrameSerial) return frame;
  }
  return nullptr;
}

bool TLcfgBaseScripter::SetBranchResult(const TBranchHandle& handle, uint8_t value) {
  TLcfgScriptData* frame = FindFrame(handle);
  if (!frame) return false;
  frame->SetBranch(handle.Indent, value);
  return true;
}

// No value means that the frame has ended, while kBranchUnset means that it lives but nothing was
// written at that indent.
std::optional<uint8_t> TLcfgBaseScripter::GetBranchResult(const TBranchHandle& handle) const {
  TLcfgScriptData* frame = FindFrame(handle);
  if (!frame) return std::nullopt;
  return frame->GetBranch(handle.Indent);
}

void TLcfgBaseScripter::SkipToIndent(TLcfgScriptData& frame,
                                     const TLcfEventScriptLine& line) const {
  const auto& lines = frame.Script->Lines();
  int32_t count = frame.LineCount();
  int32_t i = std::max(frame.LineIndex, 0);
  while (i < count && lines[static_cast<size_t>(i)].Indent != line.Indent) ++i;
  frame.LineIndex = i;
}

void TLcfgBaseScripter::EndTopFrame() {
  if (Stack.Count() == 0) return;
  TLcfgScriptData& top = GetTopFrame();
  // Only the outermost frame hands the event back; a called list that ends leaves its caller's
  // event running.
  if (Stack.Count() == 1 && top.OwnerEventID != 0) OwnerScriptEnded(top.OwnerEventID);
  Stack.DeleteItem(top.ID);
  WaitingForMessage = 0;
  WaitingForMoveRoutes = 0;
  WaitingForKey = 0;
  WaitingForDecision = 0;
  TimingOn = 0;
  FrameCounter = 0;
  WaitCounter = 0;
}

void TLcfgBaseScripter::EndFrame() {
  EndTopFrame();
}

// ---------------------------------------------------------------------------------------------
// Keys

int32_t TLcfgBaseScripter::ReadKeyCode(bool newlyPressed) const {
  uint32_t keys = newlyPressed ? InputTrigger() : InputState();
  auto held = [keys](TMultiInputButton b) { return HasButton(keys, b); };
  int32_t code = kKeyNone;
  if (AcceptDirections) {
    if (newlyPressed) {
      if (held(ibUp))
        code = kKeyUp;
      else if (held(ibRight))
        code = kKeyRight;
      else if (held(ibLeft))
        code = kKeyLeft;
      else if (held(ibDown))
        code = kKeyDown;
    } else {
      code = InputDirection() / 2;
    }
  }
  if (AcceptDecision && held(ibDecision)) code = kKeyDecision;
  if (AcceptCancel && held(ibCancel)) code = kKeyCancel;
  if (AcceptDigits) {
    for (int d = 9; d >= 0; --d) {
      if (held(static_cast<TMultiInputButton>(ibNum0 + d))) {
        code = kKeyDigit0 + d;
        break;
      }
    }
  }
  if (AcceptOperators) {
    static constexpr std::pair<TMultiInputButton, int32_t> kOperators[] = {
        {ibDecimal, kKeyDecimal},   {ibDivide, kKeyDivide}, {ibMultiply, kKeyMultiply},
        {ibSubtract, kKeySubtract}, {ibAdd, kKeyAdd},
    };
    for (auto [button, value] : kOperators) {
      if (held(button)) {
        code = value;
        break;
      }
    }
  }
  if (AcceptShift && held(ibShift)) code = kKeyShift;
  if (AcceptDown && held(ibDown)) code = kKeyDown;
  if (AcceptLeft && held(ibLeft)) code = kKeyLeft;
  if (AcceptRight && held(ibRight)) code = kKeyRight;
  if (AcceptUp && held(ibUp)) return kKeyUp;
  return code;
}

// ---------------------------------------------------------------------------------------------
// One step

bool TLcfgBaseScripter::PendingWaitsAllow() {
  TMessageSeam& window = *GameSeams.Message;
  if (EndOnEscape) {
    EndOnEscape = 0;
    // If the frame that awaited the battle result has ended, there is no value, the comparison
    // fails and no frame is ended.
    if (GetBranchResult(BattleResult) == std::optional<uint8_t>(1)) {
      EndFrame();
      return false;
    }
  }
  if (InnOffer.Pending) {
    if (window.IsVisible()) return false;
    TInnOffer offer = InnOffer;
    // The offer is copied and cleared before it is acted on, so the price is taken only once.
    // Nothing is charged unless the answer is 0.
    InnOffer = TInnOffer{};
    if (GetBranchResult(offer.Answer) == std::optional<uint8_t>(0)) {
      if (LcfgPartyInfo) LcfgPartyInfo->SubtractGold(offer.Price);
      GameSeams.Field->StayAtInn();
    }
  }
  if (WaitingForMoveRoutes) {
    if (AnyForcedRouteUnfinished()) return false;
    WaitingForMoveRoutes = 0;
  }
  if (WaitingForKey) {
    if (window.IsVisible()) return false;
    // The variable is written at every check, so it reads 0 until a key arrives; the event pages
    // are chosen again because their conditions may depend on it.
    SetGameVariable(KeyVariableID, ReadKeyCode(true));
    RefreshPages();
    if (GetGameVariable(KeyVariableID) == 0) return false;
    WaitingForKey = 0;
    // The count is divided by 6 with the remainder dropped: 65 counted passes store 10.
    if (TimingOn) SetGameVariable(TimeVariableID, FrameCounter / 6);
  }
  if (WaitingForDecision) {
    if (window.IsVisible()) return false;
    if (HasButton(InputTrigger(), ibDecision) || ReadKeyCode(true) != 0)
      WaitingForDecision = 0;
    else
      return false;
  }
  return true;
}

bool TLcfgBaseScripter::MustWaitForMessage(int32_t code) const {
  const TEventCommand* row = FindEventCommand(code);
  if (!row || row->Flags == kRunsAnyTime) return false;
  const TMessageSeam& window = *GameSeams.Message;
  if (!window.IsVisible()) return false;
  if (row->Flags == kStartsWhileMessageCloses)
    return !(window.IsClosing() && window.WasShownBefore());
  return true;
}

// False means that the interpreter must stop for this frame; true lets the run loop go on.
bool TLcfgBaseScripter::ExecuteCommand() {
  if (!PendingWaitsAllow()) return false;
  if (Stack.Count() == 0) return true;
  TLcfgScriptData& frame = GetTopFrame();
  // Keeps the list alive while its line is dispatched, even when the handler ends the frame.
  TSharedScript script = frame.Script;
  const TLcfEventScriptLine* line = frame.CurrentLine();
  if (!line) {
    // A loaded index past the list, or a list without its end line: the frame ends.
    EndFrame();
    return true;
  }
  // A line that must wait is left before the index moves, so the same line is tried again at the
  // next call.
  if (MustWaitForMessage(line->Code)) return false;
  // The index moves before the handler runs, so a jump can overwrite it and a called list returns
  // to the following line.
  ++frame.LineIndex;
  const TEventCommand* row = FindEventCommand(line->Code);
  if (row && row->Handler) row->Handler(*this, frame, *line);
  return true;
}

// ---------------------------------------------------------------------------------------------
// Run loops

void TLcfgBaseScripter::FeedQueuedMessages(bool battle) {
  TMessageSeam& window = *GameSeams.Message;
  ClearEventMessageFlag();
  if (battle)
    window.BeginBattleMessage();
  else
    window.BeginMessage();
  int32_t maxLines = battle ? 1 : 4;
  // Empty texts separate messages: leading ones are dropped, and one after a line ends the
  // message. On the map the queue "", "A", "", "B" shows A alone and leaves B for the next call.
  while (window.QueuedCount() > 0 && window.LineCount() < maxLines) {
    std::string text = window.TakeQueued();
    if (!text.empty()) {
      window.AddLine(text);
    } else if (window.LineCount() > 0) {
      break;
    }
  }
  if (window.LineCount() == 0)
    window.Close();
  else
    WaitingForMessage = 1;
}

// The outermost frame is rewound to its first line and not removed, so the script starts over;
// only called lists leave the stack.
void TLcfgRegularScripter::EndFrame() {
  if (Stack.Count() < 2) {
    if (Stack.Count() == 1) GetTopFrame().LineIndex = 0;
    return;
  }
  EndTopFrame();
}

void TLcfgRegularScripter::RunFrame() {
  TMessageSeam& window = *GameSeams.Message;
  // The limit returns control to the game even when a script loops without a wait.
  for (int32_t n = 0; n < kLinesPerFrame; ++n) {
    if (!IsRunning()) return;
    // A counter of 3 holds the script for three calls, and the fourth runs the next command.
    if (WaitCounter > 0) {
      --WaitCounter;
      return;
    }
    if (WaitingForMessage && window.IsVisible()) return;
    WaitingForMessage = 0;
    if (TimingOn) ++FrameCounter;
    if (!ExecuteCommand()) return;
    // The command may have emptied the stack, and GetTopFrame below needs a frame.
    if (!IsRunning()) return;
    int32_t owner = GetTopFrame().OwnerEventID;
    if (owner != 0 && !MapEventIsActive(owner)) return;
    if (!SceneIsField()) return;
    // The outermost list has just been rewound. Stopping here keeps it to one pass per frame.
    if (Stack.Count() == 1 && GetTopFrame().LineIndex == 0) return;
  }
}

void TLcfgBattleScripter::Reset() {
  TLcfgBaseScripter::Reset();
  ClearPageFlags();
}

void TLcfgBattleScripter::EndFrame() {
  TLcfgBaseScripter::EndFrame();
  // Drops the key presses still pending, so that they do not carry over from the ended frame.
  InputFlush();
}

void TLcfgBattleScripter::RunFrame() {
  TMessageSeam& window = *GameSeams.Message;
  for (int32_t n = 0; n < kLinesPerFrame && IsRunning(); ++n) {
    if (WaitCounter > 0) {
      --WaitCounter;
      return;
    }
    if (window.QueuedCount() > 0) {
      // Queued battle messages come before script lines. They wait while the window is showing,
      // except at its first closing step, where the next text can take over.
      if (window.IsVisible() && !window.IsAtFirstCloseStep()) return;
      FeedQueuedMessages(true);
      return;
    }
    if (WaitingForMessage && window.IsVisible()) return;
    WaitingForMessage = 0;
    if (TimingOn) ++FrameCounter;
    // Without a living enemy no command is executed, so the page keeps its place.
    if (LcfgMonster && LcfgMonster->CountAlive() > 0 && !ExecuteCommand()) return;
  }
}

int32_t TLcfgBaseScripter::EventIdOf(int32_t code, const TLcfgScriptData& frame) {
  constexpr int32_t kThisEvent = 10005;
  return code == kThisEvent ? frame.OwnerEventID : code;
}
