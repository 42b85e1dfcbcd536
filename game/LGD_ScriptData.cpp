/*
 * Keeps the frames of the interpreter's call stack and the command lists they run, and converts a
 * frame between its running form and its saved record. A running frame works from Script and
 * LineIndex, while the record holds the list as bytes, so BeforeSave must turn Script into
 * ScriptData before the record is written and AfterLoad must build Script again after it is read.
 * The list caches its jump targets at the first search, which holds only as long as its lines
 * never change.
 */
#include "game/LGD_ScriptData.h"

#include <atomic>

#include "data/EventCommands.h"

namespace {

// Counting starts at 1, so a handle whose serial is 0 names no frame.
std::atomic<uint64_t> nextSerial{1};

TSharedScript MakeEmptyScript() {
  auto list = std::make_shared<TScriptList>();
  list->AddLine(TLcfEventScriptLine{});
  return list;
}

}  // namespace

int32_t TScriptList::FindLabel(int32_t label) const {
  if (!LabelsFound) {
    for (int32_t i = Count() - 1; i >= 0; --i)
      if (Lines()[static_cast<size_t>(i)].Code == kCmdLabel)
        Labels[Lines()[static_cast<size_t>(i)].GetParam(0)] = i;
    LabelsFound = true;
  }
  auto found = Labels.find(label);
  return found == Labels.end() ? -1 : found->second;
}

int32_t TScriptList::FindLoopHead(int32_t loopEnd) const {
  if (loopEnd < 0 || loopEnd >= Count()) return -1;
  if (LoopHeads.empty()) LoopHeads.assign(static_cast<size_t>(Count()), kUnknown);
  int32_t& head = LoopHeads[static_cast<size_t>(loopEnd)];
  if (head == kUnknown) {
    // Storing -1 before the search means that a loop end without a head is remembered too and not
    // searched for again.
    head = -1;
    int32_t indent = Lines()[static_cast<size_t>(loopEnd)].Indent;
    for (int32_t i = loopEnd - 1; i >= 0; --i) {
      const TLcfEventScriptLine& line = Lines()[static_cast<size_t>(i)];
      if (line.Code == kCmdLoop && line.Indent == indent) {
        head = i;
        break;
      }
    }
  }
  return head;
}

const TSharedScript& EmptyScript() {
  static const TSharedScript empty = MakeEmptyScript();
  return empty;
}

const TRecordSchema& TLcfgScriptData::Schema() {
  using R = TLcfgScriptData;
  static const TRecordSchema s{
      chunk::Int<&R::ScriptSize>(1, "ScriptSize", 0, 0),
      chunk::Buffer<&R::ScriptData, &R::ScriptSize>(2, "ScriptData"),
      chunk::Int<&R::LineIndex>(11, "LineIndex", 0, 0),
      chunk::Int<&R::OwnerEventID>(12, "OwnerEventID", 0, 0),
      chunk::Flag<&R::StartedByDecision>(13, "StartedByDecision", 0, 0),
      chunk::Int<&R::BranchCount>(21, "BranchCount", 0, 0),
      chunk::Buffer<&R::Branches, &R::BranchCount>(22, "Branches"),
  };
  return s;
}

TLcfgScriptData::TLcfgScriptData(int32_t id) : TCatalogItem(id), Script(EmptyScript()) {
  Serial = nextSerial.fetch_add(1);
  Reset();
}

// Serial is left alone, so handles to this frame stay valid across a reset.
void TLcfgScriptData::Reset() {
  ResetFields();
  Script = EmptyScript();
}

void TLcfgScriptData::AfterLoad() {
  auto list = std::make_shared<TScriptList>();
  // The stored size is held between 0 and the bytes really present: a size of 50 with 30 bytes
  // reads 30, a negative one reads none.
  size_t n = std::min(static_cast<size_t>(std::max(ScriptSize, 0)), ScriptData.size());
  TReader r(ScriptData.data(), n);
  list->LoadFromStream(r);
  Script = std::move(list);
}

void TLcfgScriptData::BeforeSave() {
  TWriter w;
  Script->SaveToStream(w);
  ScriptData = std::move(w.Bytes());
  ScriptSize = static_cast<int32_t>(ScriptData.size());
  BranchCount = static_cast<int32_t>(Branches.size());
}

const TLcfEventScriptLine* TLcfgScriptData::CurrentLine() const {
  if (LineIndex < 0 || LineIndex >= Script->Count()) return nullptr;
  return &Script->Lines()[static_cast<size_t>(LineIndex)];
}

uint8_t TLcfgScriptData::GetBranch(int32_t indent) const {
  // A load leaves the count and the array agreeing (the record drops bytes past the count).
  if (indent < 0 || static_cast<size_t>(indent) >= Branches.size()) return kBranchUnset;
  return Branches[static_cast<size_t>(indent)];
}

void TLcfgScriptData::SetBranch(int32_t indent, uint8_t value) {
  if (indent < 0 || indent > kMaxBranchIndent) return;
  // Writing indent 3 into an empty array makes four bytes, of which 0 to 2 stay kBranchUnset.
  size_t need = static_cast<size_t>(indent) + 1;
  if (Branches.size() < need) Branches.resize(need, kBranchUnset);
  BranchCount = static_cast<int32_t>(Branches.size());
  Branches[static_cast<size_t>(indent)] = value;
}

TLcfgScriptData& TLcfgScriptDataList::GetItemAt(int64_t index) const {
  TLcfgScriptData* frame = ItemAt(index);
  if (!frame) RaiseMissing(65281);
  return *frame;
}
