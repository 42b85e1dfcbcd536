#pragma once
// The call stack of the event interpreter: one frame per running command list, each with its own
// list, the index of its next line, the map event it runs for and one branch-result byte per
// indent level.
#include <cstdint>
#include <memory>
#include <vector>

#include "data/Catalog.h"
#include "data/LD_Event.h"

// A command list shared by the frames that run it. The source list is never modified; a frame
// that runs a list copies it once, and frames started from the same database list later share the
// copy (see TScriptListCache).
using TSharedScript = std::shared_ptr<const TLcfEventScriptList>;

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
