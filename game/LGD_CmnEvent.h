#pragma once
// The live side of the database's common events: one item per common event, owning the parallel
// interpreter that runs the event while its trigger is the parallel process and its switch is on.
// Auto-start common events are started by the foreground interpreter.
#include "data/Catalog.h"
#include "data/LD_CmnEvent.h"
#include "game/LGD_Scripter.h"

class TLcfgCommonEventItem : public TCatalogItem {
 public:
  explicit TLcfgCommonEventItem(int32_t id);
  KESTREL_RECORD_SCHEMA

  TLcfgRegularScripter Scripter;

  // The database common event with this id, or null.
  const TLcfCommonEventItem* DataBaseEvent() const;
  // Its switch condition holds, its trigger is auto-start and its list holds more than the end
  // line.
  bool IsAutoStartReady() const;
  // Once a frame: a parallel common event whose switch holds runs its script (started again from
  // its first line whenever its interpreter is idle).
  void RunParallel();
  // The database list, copied once and shared by every frame that runs it.
  TSharedScript Script();

 private:
  // Holds when there is no switch condition or its switch is on.
  bool SwitchHolds(const TLcfCommonEventItem& event) const;
  TSharedScript SharedScript;
};

class TLcfgCommonEventList : public TCatalogTable<TLcfgCommonEventItem, 65280> {};

// The live common events as one live-state record, whose stream form is the list's (a count and
// the items), not a run of chunks.
class TLcfgCommonEvent : public TCatalogBaseItem {
 public:
  TLcfgCommonEvent() { Reset(); }
  KESTREL_RECORD_SCHEMA

  TLcfgCommonEventList Items;

  // Empties the list, then creates the items 1..N, N the highest id of the database's common
  // events.
  void Reset() override;
  // Whether the next load reads the saved states. The loader clears it when the save was made
  // with the database as it was before an edit (the save counts differ); every load sets it again.
  bool SavedStatesMayLoad = true;
  // Reads the list only when the saved states may load; in any case the items 1..N exist
  // afterwards.
  void LoadFromStream(TReader& r) override;
  void SaveToStream(TWriter& w) override { Items.SaveToStream(w); }
  // Each item's parallel step, in list order.
  void RunParallel();

 private:
  void CreateMissingItems();
};

// The live common events; the save-data object creates them.
extern TLcfgCommonEvent* LcfgCommonEvent;

// The list of a database common event, shared between the frames that run it; string 65280
// when there is none.
TSharedScript CommonEventScript(int32_t commonEventId);
// Pushes a frame running a common event on an interpreter; a missing one raises string 65280.
void PushCommonEvent(TLcfgBaseScripter& scripter, int32_t commonEventId);
// The foreground interpreter's start of a waiting script when its stack is empty: the first
// auto-start common event that is ready.
void StartAutoStartCommonEvent(TLcfgBaseScripter& scripter);
