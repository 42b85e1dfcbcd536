#pragma once
// The save-data object: it owns the live-state records that together are a running game, each
// held in its own global, resets them all for a new game, and writes and reads save files.
//
// A save file is the header string "LcfSaveData", then for each chunk id 100..114 the id, the
// byte length of the record saved under it and the record; the file ends after chunk 114. Each
// chunk holds one record of the live state; the file's chunks and their globals' names come from
// the one live-state table in SaveData.cpp.
//
// Nothing is lost: a save goes to a temporary file in the same folder that is flushed and renamed
// over the old one, so the slot holds the old save or the new one whatever happens. A load reads
// the whole file and checks its header and the bounds of every chunk before it changes anything;
// if a record still fails to read, the game as it was before the load is put back.
//
// Only one may exist at a time; a test makes a fresh one per case.
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "data/Catalog.h"
#include "data/ChunkFileKinds.h"
#include "game/SaveIdCheck.h"

// A live-state record created on its own, outside the live-state set (the tools read and write
// save files with these, so that no record reaches for the running game).
struct TDetachedRecord {
  int32_t ChunkId = 0;
  const char* Name = "";
  std::unique_ptr<TCatalogBaseItem> Record;
  std::unique_ptr<TCatalog> List;
};

class TLcfgSaveData {
 public:
  static constexpr const char* kHeader = "LcfSaveData";
  static constexpr int32_t kFirstChunk = 100;
  static constexpr int32_t kLastChunk = 114;
  static constexpr int32_t kPictureChunk = 103;
  static constexpr int32_t kPartyInfoChunk = 109;
  static constexpr int32_t kMapChunk = 111;
  static constexpr int32_t kCommonEventChunk = 114;
  static constexpr int32_t kSlotCount = 15;

  // One live-state record: its save chunk id (0 for the records that are not saved), the name of
  // its global and the record itself.
  struct TEntry {
    int32_t ChunkId = 0;
    const char* Name = "";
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
  const std::vector<TEntry>& Entries() const { return EntryList; }
  // The record saved under a chunk id, or null.
  TCatalogBaseItem* FindRecord(int32_t chunkId) const;
  // The entry saved under a chunk id, or null.
  const TEntry* FindEntry(int32_t chunkId) const;

  // The saved records created on their own, in chunk order (for the tools).
  static std::vector<TDetachedRecord> CreateDetached();
  // The name of the global saved under a chunk id ("Chunk<id>" for a chunk without one).
  static std::string ChunkName(int32_t chunkId);

  // ---- Where save files go ----
  // The game folder's own name and whether the program file is read-only (the program sets
  // them at start); the folder itself is GameFolder.
  std::string GameFolderName;
  bool ProgramReadOnly = false;
  // Whether saves go to the documents folder: the program is read-only or the game folder
  // cannot be written.
  bool SavesGoToDocuments() const;
  // The folder of the save files, with a trailing delimiter: the game folder, or, while saves go
  // to the documents folder, the game folder's name below the user's documents folder. Created
  // when missing. Raises when saves go to the documents folder and the user's folders are not
  // known (no HOME): a save never goes to the folder the program was started from.
  std::string GetSaveFolder() const;
  // "Save%.2d.lsd" in the save folder: where a slot is saved. Raises as GetSaveFolder.
  std::string GetSlotFileName(int32_t slot) const;
  // The file a slot is read from. While saves go to the documents folder, a slot may have a file
  // there and one in the game folder (saved before the game folder could no longer be written):
  // the one whose header is the newer. A file that is there but does not read as a save counts
  // only where no file reads. "" when no file stands for the slot.
  std::string FindSlotFile(int32_t slot) const;
  // What a slot holds, as the slot lists show it.
  enum class TSlotKind {
    kEmpty,    // no file
    kGame,     // a save file whose header reads and tells when it was saved
    kDamaged,  // a file that is not that (cut short, not a save file, a folder, ...)
  };
  // The slot's kind; for a game its header is in LcfgSaveHeader (reset first in every case).
  // Nothing else of the live state is touched.
  TSlotKind ScanSlot(int32_t slot);

  // ---- Saving ----
  // The whole file: the header refreshed from the party, then every chunk.
  std::vector<uint8_t> WriteToBytes();
  // Writes the file through a temporary file; raises EWriteError (the old file left whole).
  void SaveToFile(const std::string& fileName);
  void SaveSlot(int32_t slot);

  // ---- Loading ----
  // Checks that bytes are one whole save file (the header string, every chunk inside the file,
  // every chunk 100..114 present) without reading any record; raises EReadError.
  static void CheckFile(const std::vector<uint8_t>& bytes);
  // Reads a whole save file into the live state. Raises EReadError for a file that is not a
  // whole save file (resource string 65295 for a wrong header) with the live state as it was.
  void ReadFromBytes(const std::vector<uint8_t>& bytes);
  void LoadFromFile(const std::string& fileName);
  // Loads the slot's file (FindSlotFile). False, with nothing changed, when there is none;
  // raises as ReadFromBytes (the caller says that the load failed). The log and stderr are told
  // what was dropped, and the log that the slot was loaded.
  bool LoadSlot(int32_t slot);
  // Reads the header of a slot's file into LcfgSaveHeader (reset first) and nothing else; true
  // when the slot holds a game (ScanSlot).
  bool LoadSlotHeader(int32_t slot);
  // Set while a header is scanned.
  bool HeaderOnly = false;
  // What the last load dropped because the game cannot hold it (DropWhatTheGameLacks).
  TDroppedIds Dropped;

  // ---- New game ----
  // Every record reset, then the party placed at the map tree's start position through the map
  // scene; raises the start-position error when the tree has none.
  void StartNewGame();

 private:
  template <class T, class... A>
  void Create(T*& global, int32_t chunkId, const char* name, A... args);
  void FreeAll();
  // Every saved chunk's payload as it stands, written without refreshing anything.
  std::vector<uint8_t> Snapshot();
  void LoadChunks(const std::vector<uint8_t>& bytes);
  std::string GameSaveFolder() const;
  std::string DocumentsSaveFolder() const;

  std::vector<TEntry> EntryList;
};

// The one save-data object, or null.
extern TLcfgSaveData* LcfgSaveData;

// Whether save slot 1..15 holds a game: its header reads and has a time stamp (false without the
// save-data object).
bool SaveSlotHoldsGame(int slot);
// Whether anything stands for save slot 1..15: a game or a damaged file.
bool SaveSlotHoldsFile(int slot);

// The JSON of a saved record or list as the tools and the state dump show it; a record whose
// stream form is a list (the common events) shows as its list.
TJson SavedRecordToJson(TCatalogBaseItem* record, TCatalog* list);
void SavedRecordFromJson(TCatalogBaseItem* record, TCatalog* list, const TJson& json);

// The chunk-file kind of save files, for the tools: the JSON holds "header" and one key per
// saved global, in chunk order.
std::span<const TChunkFileKind> SaveFileKinds();
