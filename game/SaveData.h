#pragma once
// The save-data object: it owns the live-state records that together are a running game, each
// held in its own global, and resets them all for a new game. Only one may exist at a time; a
// test makes a fresh one per case.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "data/Catalog.h"

class TLcfgSaveData {
 public:
  // One live-state record: its save chunk id (0 for the records that are not saved) and the
  // record itself.
  struct TEntry {
    int32_t ChunkId = 0;
    std::unique_ptr<TCatalogBaseItem> Record;
    // A live-state object kept as a list (the troop) instead of a record.
    std::unique_ptr<TCatalog> List;
    std::function<void()> ClearGlobal;
    std::function<void()> ResetRecord;
  };

  // Creates every live-state record into its global, in the order of the live-state table.
  // Raises Exception while another save-data object exists.
  TLcfgSaveData();
  // Frees the records in creation order and sets their globals back to null.
  ~TLcfgSaveData();
  TLcfgSaveData(const TLcfgSaveData&) = delete;
  TLcfgSaveData& operator=(const TLcfgSaveData&) = delete;

  // Resets every record in creation order.
  void ResetAll();
  // The records in creation order.
  const std::vector<TEntry>& Entries() const { return entries_; }
  // The record saved under a chunk id, or null.
  TCatalogBaseItem* FindRecord(int32_t chunkId) const;

 private:
  // Creates one record (constructor arguments after the chunk id) into its global.
  template <class T, class... A>
  void Create(T*& global, int32_t chunkId, A... args);
  void FreeAll();

  std::vector<TEntry> entries_;
};

// The one save-data object, or null.
extern TLcfgSaveData* LcfgSaveData;
