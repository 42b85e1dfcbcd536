#include "game/SaveData.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <set>

#include "data/CatalogJson.h"
#include "data/LD_MapTree.h"
#include "game/LGD_CmnEvent.h"
#include "game/LGD_Effects.h"
#include "game/LGD_Event.h"
#include "game/LGD_Map.h"
#include "game/LGD_Monster.h"
#include "game/LGD_Panorama.h"
#include "game/LGD_Party.h"
#include "game/LGD_PartyInfo.h"
#include "game/LGD_Picture.h"
#include "game/LGD_Player.h"
#include "game/LGD_Screen.h"
#include "game/LGD_Scripter.h"
#include "game/LGD_Ship.h"
#include "game/LGD_System.h"
#include "game/LGD_Teleport.h"
#include "game/SaveHeader.h"
#include "game/SaveIdCheck.h"
#include "game/ScriptSeams.h"
#include "media/CirrelSheet.h"
#include "media/ErrorReport.h"
#include "media/HelperUtils.h"
#include "media/PlayLog.h"
#include "media/RuntimeData.h"
#include "media/SysUtils.h"

TLcfgSaveData* LcfgSaveData = nullptr;

bool SaveSlotHoldsGame(int slot) {
  return LcfgSaveData && LcfgSaveData->LoadSlotHeader(slot);
}

bool SaveSlotHoldsFile(int slot) {
  return LcfgSaveData && LcfgSaveData->ScanSlot(slot) != TLcfgSaveData::TSlotKind::kEmpty;
}

namespace {

// The live-state table, in its order: one line per record, with its global, its save chunk (0
// for the records a save file does not hold), the name of the global and the record's constructor
// arguments. The save-data object
// creates the records into their globals from it, and the tools create the saved ones on their
// own.
template <class V>
void ForEachLiveRecord(V&& v) {
  v(LcfgSaveHeader, 100, "LcfgSaveHeader");
  v(LcfgSystem, 101, "LcfgSystem");
  v(LcfgScreen, 102, "LcfgScreen");
  v(LcfgPicture, 103, "LcfgPicture");
  v(LcfgParty, 104, "LcfgParty");
  v(LcfgShip1, 105, "LcfgShip1", kBoat);
  v(LcfgShip2, 106, "LcfgShip2", kShip);
  v(LcfgShip3, 107, "LcfgShip3", kAirship);
  v(LcfgPlayer, 108, "LcfgPlayer");
  v(LcfgPartyInfo, 109, "LcfgPartyInfo");
  v(LcfgTeleport, 110, "LcfgTeleport");
  v(LcfgMap, 111, "LcfgMap");
  v(LcfgPanorama, 112, "LcfgPanorama");
  v(LcfgScripter, 113, "LcfgScripter");
  v(LcfgCommonEvent, 114, "LcfgCommonEvent");
  v(LcfgMonster, 0, "LcfgMonster");
  v(LcfgBattleScripter, 0, "LcfgBattleScripter");
}

// Where one chunk's payload lies in a file.
struct TChunkSpan {
  int32_t Id = 0;
  size_t Offset = 0;
  size_t Size = 0;
};

// The chunks of a save file, checked: the header string, every length inside the file, and
// every chunk 100..114 present. Raises EReadError.
std::vector<TChunkSpan> ScanChunks(const std::vector<uint8_t>& bytes) {
  TReader r(bytes);
  ReadFileHeader(r, TLcfgSaveData::kHeader);
  std::vector<TChunkSpan> spans;
  bool seen[TLcfgSaveData::kLastChunk - TLcfgSaveData::kFirstChunk + 1] = {};
  while (!r.AtEnd()) {
    TChunkSpan span;
    span.Id = ReadBerInteger(r);
    span.Size = ReadBerCount(r);
    span.Offset = r.Position();
    r.Skip(span.Size);
    if (span.Id >= TLcfgSaveData::kFirstChunk && span.Id <= TLcfgSaveData::kLastChunk)
      seen[span.Id - TLcfgSaveData::kFirstChunk] = true;
    spans.push_back(span);
  }
  for (int32_t id = TLcfgSaveData::kFirstChunk; id <= TLcfgSaveData::kLastChunk; ++id)
    if (!seen[id - TLcfgSaveData::kFirstChunk])
      throw EReadError("the save file ends before chunk " + std::to_string(id));
  return spans;
}

TReader ChunkReader(const std::vector<uint8_t>& bytes, const TChunkSpan& span) {
  return TReader(bytes.data() + span.Offset, span.Size);
}

// Saves a record or a list into its chunk's payload; a chunk without an owner saves as empty.
template <class Entry>
std::vector<uint8_t> SavePayload(const Entry* entry) {
  TWriter w;
  if (entry && entry->Record)
    entry->Record->SaveToStream(w);
  else if (entry && entry->List)
    entry->List->SaveToStream(w);
  else
    w.WriteByte(0);
  return std::move(w.Bytes());
}

template <class Entry>
void LoadPayload(const Entry& entry, TReader r) {
  if (entry.Record)
    entry.Record->LoadFromStream(r);
  else if (entry.List)
    entry.List->LoadFromStream(r);
}

void WriteChunk(TWriter& w, int32_t id, const std::vector<uint8_t>& payload) {
  WriteBerInteger(w, id);
  WriteBerInteger(w, static_cast<int32_t>(payload.size()));
  w.WriteBytes(payload.data(), payload.size());
}

std::string FolderOwnName(const std::string& folder) {
  std::string path = folder;
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The header of a save file read on its own, or nothing for a file that is not a whole save file
// (or no regular file).
bool ReadHeaderOf(const std::string& fileName, TLcfgSaveHeader& header) {
  try {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(fileName, ec)) return false;
    std::vector<uint8_t> bytes = ReadWholeFile(fileName);
    for (const TChunkSpan& span : ScanChunks(bytes))
      if (span.Id == TLcfgSaveData::kFirstChunk) {
        TReader r = ChunkReader(bytes, span);
        header.LoadFromStream(r);
        return true;
      }
  } catch (const std::exception&) {
  }
  return false;
}

// Whether anything stands under a name: a file, a folder, a link, whatever it names.
bool SomethingAt(const std::string& fileName) {
  std::error_code ec;
  return std::filesystem::exists(std::filesystem::symlink_status(fileName, ec));
}

// Every character set the loaded game shows must be readable: the game ends on one it cannot
// show, so a save that names one (a damaged save, or one from a release with other pictures) is
// refused like any save that does not read. The files are read afresh, not through the map's
// cache, which keeps a name whose picture failed.
void CheckCharacterSheets() {
  if (!LcfgMap) return;
  std::set<std::string> names;
  LcfgMap->ForEachCharacter([&](TLcfgCharacter& c) {
    names.insert(c.SheetName);
    names.insert(c.GetSprite().SheetName);
  });
  for (const std::string& name : names) {
    if (name.empty()) continue;
    TCirrelSheet sheet;
    sheet.LoadFromFile(FindAssetFile(name, "CharSet", ImageExtensions), true);
  }
}

std::string SlotName(int32_t slot) {
  char name[32];
  std::snprintf(name, sizeof name, "Save%.2d.lsd", slot);
  return name;
}

}  // namespace

namespace {

// A new live-state record; the live map is made with the live map events' list, so that its
// events, loaded or made from the map file, are live map events.
template <class T, class... A>
std::unique_ptr<T> NewLiveRecord(A... args) {
  if constexpr (std::is_same_v<T, TLcfgMap>)
    return std::make_unique<TLcfgMap>(std::make_unique<TLcfgLiveEventList>());
  else
    return std::make_unique<T>(args...);
}

}  // namespace

template <class T, class... A>
void TLcfgSaveData::Create(T*& global, int32_t chunkId, const char* name, A... args) {
  auto record = NewLiveRecord<T>(args...);
  global = record.get();
  TEntry entry;
  entry.ChunkId = chunkId;
  entry.Name = name;
  entry.ClearGlobal = [&global] { global = nullptr; };
  entry.ResetRecord = [p = record.get()] { p->Reset(); };
  if constexpr (std::is_base_of_v<TCatalogBaseItem, T>)
    entry.Record = std::move(record);
  else
    entry.List = std::move(record);
  EntryList.push_back(std::move(entry));
}

TLcfgSaveData::TLcfgSaveData() {
  if (LcfgSaveData) throw Exception("Only one save-data object may exist at a time");
  LcfgSaveData = this;
  try {
    auto creator = [this](auto*& global, int32_t chunkId, const char* name, auto... args) {
      Create(global, chunkId, name, args...);
    };
    ForEachLiveRecord(creator);
    LinkPartyToMap(*LcfgMap, *LcfgParty);
    LinkVehiclesToMap(*LcfgMap);
    LcfgMap->Links.ForegroundFrames = &LcfgScripter->Stack;
  } catch (...) {
    FreeAll();
    throw;
  }
}

TLcfgSaveData::~TLcfgSaveData() {
  FreeAll();
}

void TLcfgSaveData::FreeAll() {
  for (TEntry& entry : EntryList) {
    entry.Record.reset();
    entry.List.reset();
    entry.ClearGlobal();
  }
  EntryList.clear();
  LcfgSaveData = nullptr;
}

void TLcfgSaveData::ResetAll() {
  for (TEntry& entry : EntryList) entry.ResetRecord();
}

const TLcfgSaveData::TEntry* TLcfgSaveData::FindEntry(int32_t chunkId) const {
  for (const TEntry& entry : EntryList)
    if (chunkId != 0 && entry.ChunkId == chunkId) return &entry;
  return nullptr;
}

TCatalogBaseItem* TLcfgSaveData::FindRecord(int32_t chunkId) const {
  const TEntry* entry = FindEntry(chunkId);
  return entry ? entry->Record.get() : nullptr;
}

std::vector<TDetachedRecord> TLcfgSaveData::CreateDetached() {
  std::vector<TDetachedRecord> out;
  auto creator = [&out](auto*& global, int32_t chunkId, const char* name, auto... args) {
    using T = std::remove_reference_t<decltype(*global)>;
    if (chunkId == 0) return;
    TDetachedRecord d;
    d.ChunkId = chunkId;
    d.Name = name;
    if constexpr (std::is_base_of_v<TCatalogBaseItem, T>)
      d.Record = NewLiveRecord<T>(args...);
    else
      d.List = NewLiveRecord<T>(args...);
    out.push_back(std::move(d));
  };
  ForEachLiveRecord(creator);
  return out;
}

std::string TLcfgSaveData::ChunkName(int32_t chunkId) {
  std::string name;
  ForEachLiveRecord([&](auto& /*global*/, int32_t id, const char* globalName, auto&&... /*args*/) {
    if (id != 0 && id == chunkId) name = globalName;
  });
  return name.empty() ? "Chunk" + std::to_string(chunkId) : name;
}

TJson SavedRecordToJson(TCatalogBaseItem* record, TCatalog* list) {
  if (auto* events = dynamic_cast<TLcfgCommonEvent*>(record)) list = &events->Items;
  return list ? ListToJson(*list) : RecordToJson(*record);
}

void SavedRecordFromJson(TCatalogBaseItem* record, TCatalog* list, const TJson& json) {
  if (auto* events = dynamic_cast<TLcfgCommonEvent*>(record)) list = &events->Items;
  if (list)
    ListFromJson(*list, json);
  else
    RecordFromJson(*record, json);
}

// ---------------------------------------------------------------------------------------------
// Where save files go

bool TLcfgSaveData::SavesGoToDocuments() const {
  return ProgramReadOnly || access(GameSaveFolder().c_str(), W_OK) != 0;
}

std::string TLcfgSaveData::GameSaveFolder() const {
  return AppendPathDelimiter(GameFolder.empty() ? std::string(".") : GameFolder);
}

std::string TLcfgSaveData::DocumentsSaveFolder() const {
  // Raises when the user's folders are not known (no HOME): saves never go to the folder the
  // program was started from.
  const std::string name =
      GameFolderName.empty() ? FolderOwnName(GameSaveFolder()) : GameFolderName;
  return AppendPathDelimiter(GetPersonalFolder()) + name + "/";
}

std::string TLcfgSaveData::GetSaveFolder() const {
  const std::string folder = SavesGoToDocuments() ? DocumentsSaveFolder() : GameSaveFolder();
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  return folder;
}

std::string TLcfgSaveData::GetSlotFileName(int32_t slot) const {
  return GetSaveFolder() + SlotName(slot);
}

std::string TLcfgSaveData::FindSlotFile(int32_t slot) const {
  std::vector<std::string> candidates{GameSaveFolder() + SlotName(slot)};
  if (SavesGoToDocuments()) {
    try {
      candidates.insert(candidates.begin(), DocumentsSaveFolder() + SlotName(slot));
    } catch (const std::exception&) {
      // No documents folder: the game folder's saves are all there are.
    }
  }
  std::string newest, present;
  double newestStamp = 0;
  for (const std::string& file : candidates) {
    TLcfgSaveHeader header;
    if (ReadHeaderOf(file, header) && (newest.empty() || header.TimeStamp > newestStamp)) {
      newest = file;
      newestStamp = header.TimeStamp;
    }
    if (present.empty() && SomethingAt(file)) present = file;
  }
  return newest.empty() ? present : newest;
}

TLcfgSaveData::TSlotKind TLcfgSaveData::ScanSlot(int32_t slot) {
  if (LcfgSaveHeader) LcfgSaveHeader->Reset();
  const std::string file = FindSlotFile(slot);
  if (file.empty()) return TSlotKind::kEmpty;
  TLcfgSaveHeader header;
  if (!ReadHeaderOf(file, header)) return TSlotKind::kDamaged;
  if (LcfgSaveHeader) LcfgSaveHeader->Assign(header);
  // A header without a time of saving is no game that can be shown or loaded.
  return header.TimeStamp > 0 ? TSlotKind::kGame : TSlotKind::kDamaged;
}

// ---------------------------------------------------------------------------------------------
// Saving

std::vector<uint8_t> TLcfgSaveData::WriteToBytes() {
  if (LcfgSaveHeader) LcfgSaveHeader->Refresh();
  return Snapshot();
}

std::vector<uint8_t> TLcfgSaveData::Snapshot() {
  TWriter w;
  WriteBerString(w, kHeader);
  for (int32_t id = kFirstChunk; id <= kLastChunk; ++id)
    WriteChunk(w, id, SavePayload(FindEntry(id)));
  return std::move(w.Bytes());
}

void TLcfgSaveData::SaveToFile(const std::string& fileName) {
  WriteWholeFile(fileName, WriteToBytes(), TMissingFolder::kMake);
}

void TLcfgSaveData::SaveSlot(int32_t slot) {
  try {
    SaveToFile(GetSlotFileName(slot));
  } catch (const std::exception& e) {
    if (PlayLogOpen()) PlayLog("save failed slot=" + std::to_string(slot) + ": " + e.what());
    throw;
  }
  if (PlayLogOpen()) PlayLog("save slot=" + std::to_string(slot));
}

// ---------------------------------------------------------------------------------------------
// Loading

void TLcfgSaveData::CheckFile(const std::vector<uint8_t>& bytes) {
  ScanChunks(bytes);
}

void TLcfgSaveData::LoadChunks(const std::vector<uint8_t>& bytes) {
  std::vector<TChunkSpan> spans = ScanChunks(bytes);
  // Outside the load what was saved of the map's play may always be read.
  struct TStateMayLoadAgain {
    ~TStateMayLoadAgain() { TLcfgMap::SavedStateMayLoad = true; }
  } again;
  for (const TChunkSpan& span : spans) {
    // The saved live events and the interpreters' saved scripts (the map events', the
    // foreground's, the common events') are read only while the map file was not edited since the
    // save.
    TLcfgMap::SavedStateMayLoad = ScriptStateMayLoad();
    // The common events' saved states only while the database was not edited since the save.
    if (span.Id == kCommonEventChunk && LcfgCommonEvent)
      LcfgCommonEvent->SavedStatesMayLoad = SavedDataBaseMatches();
    if (const TEntry* entry = FindEntry(span.Id)) LoadPayload(*entry, ChunkReader(bytes, span));
    // The parallax background takes the loaded map's settings (its image is the panorama
    // chunk's to load).
    if (span.Id == kMapChunk) ConfigureParallax(false);
    // The screen effects' weather palette follows the pictures' chunk, the party's graphic its
    // leader read with the party-wide state.
    if (span.Id == kPictureChunk && LcfgScreen) LcfgScreen->SetWeatherPalette();
    if (span.Id == kPartyInfoChunk && LcfgParty) LcfgParty->UpdateGraphicFromLeader();
  }
  // At the end the map animation in progress finds its picture again (its target is looked up
  // as it is drawn), and the weather palette is made for the weather read, also in a file that
  // holds no pictures' chunk.
  if (LcfgScreen) {
    LcfgScreen->SetWeatherPalette();
    LcfgScreen->RestoreMapAnimation();
  }
}

void TLcfgSaveData::ReadFromBytes(const std::vector<uint8_t>& bytes) {
  // Nothing changes before the file's layout has been checked whole.
  Dropped = {};
  ScanChunks(bytes);
  HeaderOnly = false;
  std::vector<uint8_t> before = Snapshot();
  try {
    ResetAll();
    LoadChunks(bytes);
    Dropped = DropWhatTheGameLacks();
    CheckCharacterSheets();
  } catch (const std::exception& e) {
    // A record that does not read: the game goes on as it was.
    try {
      ResetAll();
      LoadChunks(before);
    } catch (const std::exception&) {
      ResetAll();
    }
    throw EReadError(e.what());
  }
}

void TLcfgSaveData::LoadFromFile(const std::string& fileName) {
  NamingFile(fileName, [&] { ReadFromBytes(ReadWholeFile(fileName)); });
}

bool TLcfgSaveData::LoadSlot(int32_t slot) {
  HeaderOnly = false;
  const std::string fileName = FindSlotFile(slot);
  if (fileName.empty()) return false;
  // A load that fails is reported by the caller, which also checks the file before.
  LoadFromFile(fileName);
  if (!Dropped.Empty()) {
    // The save is taken as far as the database goes; the player learns what was left out.
    const std::string what = Dropped.Describe();
    std::fprintf(stderr, "kestrel: load slot %d: %s: dropped what the game cannot hold: %s\n", slot,
                 fileName.c_str(), what.c_str());
    if (PlayLogOpen()) PlayLog("load dropped slot=" + std::to_string(slot) + ": " + what);
  }
  if (PlayLogOpen()) PlayLog("load slot=" + std::to_string(slot));
  return true;
}

bool TLcfgSaveData::LoadSlotHeader(int32_t slot) {
  HeaderOnly = true;
  const TSlotKind kind = ScanSlot(slot);
  HeaderOnly = false;
  return kind == TSlotKind::kGame;
}

// ---------------------------------------------------------------------------------------------
// New game

void TLcfgSaveData::StartNewGame() {
  ResetAll();
  // The start position is the map tree's: the message names that file.
  if (!LcfMapTree || LcfMapTree->StartPosition.GetMapID(0) == 0)
    NamingFile(GameFolder + TLcfMapTree::kFileName, [] { RaiseMissing(65308); });
  const TLcfMapStartPosition& start = LcfMapTree->StartPosition;
  GameSeams.Field->RequestTeleport(start.GetMapID(0), start.GetX(0), start.GetY(0), 0);
  try {
    GameSeams.Field->PerformTeleport();
  } catch (const ECharacterOutsideMap& e) {
    // The party and the vehicles on its map stand where the map tree's start positions put them:
    // the tree is the file at fault, as for a start position outside every map.
    EReadError error("the start position of " + e.Who + " (" + MapFileName(e.MapId) + " at " +
                     std::to_string(e.X) + ", " + std::to_string(e.Y) + ") lies " + e.Outside());
    error.FileName = GameFolder + TLcfMapTree::kFileName;
    throw error;
  }
}
