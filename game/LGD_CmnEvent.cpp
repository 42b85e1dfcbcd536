/*
 * Keeps a live counterpart for each database common event and runs its script. Switch and trigger
 * conditions are read from the database at every check, while the live item holds the interpreter
 * state and a shared script copy. Parallel events run on their own interpreter; auto-start and
 * called events are pushed onto the interpreter passed in.
 */
#include "game/LGD_CmnEvent.h"

#include "data/DataBaseObj.h"
#include "game/LGD_System.h"

TLcfgCommonEvent* LcfgCommonEvent = nullptr;

const TRecordSchema& TLcfgCommonEventItem::Schema() {
  using R = TLcfgCommonEventItem;
  static const TRecordSchema s{
      chunk::Record<&R::Scripter>(1, "Scripter"),
  };
  return s;
}

TLcfgCommonEventItem::TLcfgCommonEventItem(int32_t id) : TCatalogItem(id) {
  Reset();
}

const TLcfCommonEventItem* TLcfgCommonEventItem::DataBaseEvent() const {
  return LcfCommonEvent ? LcfCommonEvent->FindItem(ID) : nullptr;
}

bool TLcfgCommonEventItem::SwitchHolds(const TLcfCommonEventItem& event) const {
  return !event.SwitchFlag || GetGameSwitch(event.SwitchID);
}

bool TLcfgCommonEventItem::IsAutoStartReady() const {
  const TLcfCommonEventItem* event = DataBaseEvent();
  // A script of one command or none does not count as ready.
  return event && SwitchHolds(*event) && event->Trigger == kCommonEventAutoStart &&
         event->Script.Count() > 1;
}

TSharedScript TLcfgCommonEventItem::Script() {
  // Copied on first use, then shared by later runs; LcfCommonEvent must be set by then.
  if (!SharedScript) {
    const TLcfCommonEventItem& event = LcfCommonEvent->GetItem(ID);
    SharedScript = std::make_shared<const TScriptList>(event.Script);
  }
  return SharedScript;
}

void TLcfgCommonEventItem::RunParallel() {
  const TLcfCommonEventItem* event = DataBaseEvent();
  // If the switch goes off midway, the interpreter keeps its place and resumes once it holds
  // again.
  if (!event || !SwitchHolds(*event) || event->Trigger != kCommonEventParallel) return;
  if (!Scripter.IsRunning()) Scripter.Start(0, Script());
  Scripter.RunFrame();
}

const TRecordSchema& TLcfgCommonEvent::Schema() {
  static const TRecordSchema s{std::vector<TFieldDef>{}};
  return s;
}

void TLcfgCommonEvent::CreateMissingItems() {
  int32_t n = 0;
  if (LcfCommonEvent && LcfCommonEvent->Count() > 0)
    n = LcfCommonEvent->ItemAt(LcfCommonEvent->Count() - 1)->ID;
  // Fills gaps too: a last ID of 5 gives items 1 to 5. Items already loaded are kept.
  for (int32_t id = 1; id <= n; ++id) Items.GetOrCreateItem(id);
}

void TLcfgCommonEvent::Reset() {
  Items.Clear();
  CreateMissingItems();
}

void TLcfgCommonEvent::LoadFromStream(TReader& r) {
  Items.Clear();
  const bool mayLoad = SavedStatesMayLoad;
  // Set back before loading, so a false flag skips one load only.
  SavedStatesMayLoad = true;
  if (mayLoad) Items.LoadFromStream(r);
  CreateMissingItems();
}

void TLcfgCommonEvent::RunParallel() {
  for (int32_t i = 0; i < Items.Count(); ++i) Items.ItemAt(i)->RunParallel();
}

TSharedScript CommonEventScript(int32_t commonEventId) {
  TLcfgCommonEventItem* live =
      LcfgCommonEvent ? LcfgCommonEvent->Items.FindItem(commonEventId) : nullptr;
  if (live) return live->Script();
  if (!LcfCommonEvent) RaiseMissing(65280);
  return std::make_shared<const TScriptList>(LcfCommonEvent->GetItem(commonEventId).Script);
}

void PushCommonEvent(TLcfgBaseScripter& scripter, int32_t commonEventId) {
  // Looked up before anything is pushed, so a missing event leaves the stack as it was.
  TSharedScript script = CommonEventScript(commonEventId);
  scripter.PushFrame(std::move(script), 0);
}

void StartAutoStartCommonEvent(TLcfgBaseScripter& scripter) {
  if (!LcfgCommonEvent) return;
  // The first ready event in list order wins; later ones wait for another call.
  for (int32_t i = 0; i < LcfgCommonEvent->Items.Count(); ++i) {
    TLcfgCommonEventItem* item = LcfgCommonEvent->Items.ItemAt(i);
    if (!item->IsAutoStartReady()) continue;
    scripter.PushFrame(item->Script(), 0);
    ClearMessageFace();
    return;
  }
}
