#include "game/SaveData.h"

#include "game/LGD_CmnEvent.h"
#include "game/LGD_Event.h"
#include "game/LGD_Map.h"
#include "game/LGD_Monster.h"
#include "game/LGD_Party.h"
#include "game/LGD_PartyInfo.h"
#include "game/LGD_Player.h"
#include "game/LGD_Scripter.h"
#include "game/LGD_System.h"
#include "media/SysUtils.h"

TLcfgSaveData* LcfgSaveData = nullptr;

template <class T, class... A>
void TLcfgSaveData::Create(T*& global, int32_t chunkId, A... args) {
  auto record = std::make_unique<T>(args...);
  global = record.get();
  TEntry entry;
  entry.ChunkId = chunkId;
  entry.ClearGlobal = [&global] { global = nullptr; };
  entry.ResetRecord = [p = record.get()] { p->Reset(); };
  if constexpr (std::is_base_of_v<TCatalogBaseItem, T>)
    entry.Record = std::move(record);
  else
    entry.List = std::move(record);
  entries_.push_back(std::move(entry));
}

TLcfgSaveData::TLcfgSaveData() {
  if (LcfgSaveData) throw Exception("Only one save-data object may exist at a time");
  LcfgSaveData = this;
  try {
    // The live-state table, in its order; each unit adds its record here.
    Create(LcfgSystem, 101);
    Create(LcfgParty, 104);
    Create(LcfgPlayer, 108);
    Create(LcfgPartyInfo, 109);
    Create(LcfgMap, 111);
    Create(LcfgScripter, 113);
    Create(LcfgCommonEvent, 114);
    Create(LcfgMonster, 0);
    Create(LcfgBattleScripter, 0);
    LinkPartyToMap(*LcfgMap, *LcfgParty);
    LinkEventsToMap(*LcfgMap);
  } catch (...) {
    FreeAll();
    throw;
  }
}

TLcfgSaveData::~TLcfgSaveData() {
  FreeAll();
}

void TLcfgSaveData::FreeAll() {
  for (TEntry& entry : entries_) {
    entry.Record.reset();
    entry.List.reset();
    entry.ClearGlobal();
  }
  entries_.clear();
  LcfgSaveData = nullptr;
}

void TLcfgSaveData::ResetAll() {
  for (TEntry& entry : entries_) entry.ResetRecord();
}

TCatalogBaseItem* TLcfgSaveData::FindRecord(int32_t chunkId) const {
  for (const TEntry& entry : entries_)
    if (chunkId != 0 && entry.ChunkId == chunkId) return entry.Record.get();
  return nullptr;
}
