#pragma once
// The call stack of the event interpreter: one frame per running command list, each with its own
// list, the index of its next line, the map event it runs for and one branch-result byte per
// indent level.
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "data/Catalog.h"
#include "data/LD_Event.h"

// A command list as frames run it: a copy of the source list (never modified), shared by every
// frame that runs the same list, with the places that jumps look for found once per list: the
// first line of each label, and the loop head each loop end returns to.
class TScriptList : public TLcfEventScriptList {
 public:
  TScriptList() = default;
  explicit TScriptList(const TLcfEventScriptList& source) : TLcfEventScriptList(source) {}

  // The index of the first label line with that number, or -1.
  int32_t FindLabel(int32_t label) const;
  // The index of the nearest loop head before the loop end at an index with the loop end's
  // indent, or -1.
  int32_t FindLoopHead(int32_t loopEnd) const;

 private:
  mutable bool LabelsFound = false;
  mutable std::unordered_map<int32_t, int32_t> Labels;
  // Per line: the loop head of a loop end once asked (-1 none), kUnknown before.
  static constexpr int32_t kUnknown = -2;
  mutable std::vector<int32_t> LoopHeads;
};

using TSharedScript = std::shared_ptr<const TScriptList>;

// A list that holds only the end line, for frames that have nothing to run.
const TSharedScript& EmptyScript();

// The branch-result byte that no block head has written yet: it matches no case line.
constexpr uint8_t kBranchUnset = 255;
// Indent levels beyond this keep no branch byte (a head there writes nothing and its case lines
// read kBranchUnset), so a line with an absurd indent cannot make a frame allocate gigabytes.
constexpr int32_t kMaxBranchIndent = 4095;

class TLcfgScriptData : public TCatalogItem {
 public:
  explicit TLcfgScriptData(int32_t id);
  KESTREL_RECORD_SCHEMA

  int32_t ScriptSize = 0;
  std::vector<uint8_t> ScriptData;
  int32_t LineIndex = 0;
  int32_t OwnerEventID = 0;
  uint8_t StartedByDecision = 0;
  int32_t BranchCount = 0;
  std::vector<uint8_t> Branches;

  // The list the frame runs; never null.
  TSharedScript Script;
  // Identifies this frame for as long as it lives (not saved): a scene that reports a result to
  // the frame names it by this number, so a frame that ended meanwhile is never written.
  uint64_t Serial = 0;

  void Reset() override;
  void AfterLoad() override;
  void BeforeSave() override;

  int32_t LineCount() const { return Script->Count(); }
  // The line at the line index, or null when the index lies outside the list.
  const TLcfEventScriptLine* CurrentLine() const;
  // The branch byte of an indent level; kBranchUnset when it was never written.
  uint8_t GetBranch(int32_t indent) const;
  // Grows the branch array to indent + 1 bytes (new bytes kBranchUnset) and stores the byte.
  void SetBranch(int32_t indent, uint8_t value);
};

class TLcfgScriptDataList : public TCatalogOf<TLcfgScriptData> {
 public:
  // The frame at a position; a missing one raises Exception with string 65281.
  TLcfgScriptData& GetItemAt(int64_t index) const;
};
