/*
 * Reads, checks and writes the table of maps, and answers from it what holds on a given map.
 * Loading removes the old maps' working copies, reads entries, display order, selected ID and
 * start positions in that fixed sequence, then checks the start positions against the entries. The
 * lookups change nothing: permissions, backdrop and music climb from a map through ParentID to an
 * entry that decides, while encounters scan the whole list.
 */
#include "data/LD_MapTree.h"

#include <filesystem>

#include "media/ErrorReport.h"

const TRecordSchema& TLcfEncountItem::Schema() {
  static const TRecordSchema s{chunk::Int<&TLcfEncountItem::TroopID>(1, "TroopID", 0, 1)};
  return s;
}

const TRecordSchema& TLcfMapTreeItem::Schema() {
  using R = TLcfMapTreeItem;
  static const TRecordSchema s{
      chunk::String<&R::Name>(1, "Name", chunk::kOmitIfEmpty),
      chunk::Int<&R::ParentID>(2, "ParentID", 0, 0),
      chunk::Int<&R::Chunk3>(3, "Chunk3", 0, 0),
      chunk::Raw<&R::MapType>(4, "MapType", 0),
      chunk::Int<&R::Chunk5>(5, "Chunk5", 0, 0),
      chunk::Int<&R::Chunk6>(6, "Chunk6", 0, 0),
      chunk::Flag<&R::Chunk7>(7, "Chunk7", 0, 0),
      chunk::Raw<&R::MusicType>(11, "MusicType", 0),
      chunk::Record<&R::Music>(12, "Music"),
      chunk::Raw<&R::BackdropType>(21, "BackdropType", 0),
      chunk::String<&R::BackdropName>(22, "BackdropName", chunk::kOmitIfEmpty),
      chunk::Raw<&R::TeleportFlag>(31, "TeleportFlag", 0),
      chunk::Raw<&R::EscapeFlag>(32, "EscapeFlag", 0),
      chunk::Raw<&R::SaveFlag>(33, "SaveFlag", 0),
      chunk::List<&R::Encounters>(41, "Encounters"),
      chunk::Int<&R::EncounterSteps>(44, "EncounterSteps", 25, 25),
      chunk::Raw<&R::AreaRect>(51, "AreaRect"),
  };
  return s;
}

namespace {

// Gives the schema a compile-time accessor to one cell of Starts, as a plain member pointer cannot
// name an array element. The chunk number is Kind * 10 + What + 1, so Start<2, 1>, the X of
// vehicle 2, is chunk 22.
template <size_t Kind, size_t What>
int32_t& Start(TLcfMapStartPosition& s) {
  return s.Starts[Kind][What];
}

}  // namespace

// Chunks 1-3 the party's map, X and Y; 11-13, 21-23, 31-33 the three vehicles'.
const TRecordSchema& TLcfMapStartPosition::Schema() {
  static const TRecordSchema s{
      chunk::Int<&Start<0, 0>>(1, "Chunk1", 0, 0),   chunk::Int<&Start<0, 1>>(2, "Chunk2", 0, 0),
      chunk::Int<&Start<0, 2>>(3, "Chunk3", 0, 0),   chunk::Int<&Start<1, 0>>(11, "Chunk11", 0, 0),
      chunk::Int<&Start<1, 1>>(12, "Chunk12", 0, 0), chunk::Int<&Start<1, 2>>(13, "Chunk13", 0, 0),
      chunk::Int<&Start<2, 0>>(21, "Chunk21", 0, 0), chunk::Int<&Start<2, 1>>(22, "Chunk22", 0, 0),
      chunk::Int<&Start<2, 2>>(23, "Chunk23", 0, 0), chunk::Int<&Start<3, 0>>(31, "Chunk31", 0, 0),
      chunk::Int<&Start<3, 1>>(32, "Chunk32", 0, 0), chunk::Int<&Start<3, 2>>(33, "Chunk33", 0, 0),
  };
  return s;
}

// ---------------------------------------------------------------------------------------------
// Loading

void TLcfMapTree::Load(const std::string& gameFolder) {
  LoadFromFile(gameFolder + kFileName);
}

// The clean-up must come before the read, because it needs the IDs of the entries that the read
// replaces. A copy that cannot be deleted does not stop the load, as the error code overload
// reports instead of throwing.
void TLcfMapTree::LoadFromFile(const std::string& fileName) {
  // The working copies of the maps of the tree loaded before are out of date.
  for (int32_t i = 0; i < Count(); ++i) {
    TLcfMapTreeItem& entry = *ItemAt(i);
    std::error_code ignored;
    std::filesystem::remove(MapTempCopyPath(entry.ID), ignored);
    entry.Modified = 0;
  }
  NamingFile(fileName, [&] {
    std::vector<uint8_t> bytes = ReadWholeFile(fileName);
    TReader r(bytes);
    LoadFileFromStream(r);
    CheckStartPositions();
  });
}

// The smallest map that holds (X, Y) measures X + 1 by Y + 1, so that size is tested: X = 16383, Y
// = 0 passes as 16384 x 1, X = 16384 fails, and X = -1 fails as width 0. Widening to 64 bits
// before adding 1 keeps the largest 32-bit coordinate from overflowing.
void TLcfMapTree::CheckStartPositions() const {
  static const char* const kKindNames[] = {"the party", "the boat", "the ship", "the airship"};
  for (int32_t kind = 0; kind < 4; ++kind) {
    const int32_t mapId = StartPosition.GetMapID(kind);
    if (mapId == 0) continue;
    const std::string where = "the start position of " + std::string(kKindNames[kind]) + " (" +
                              MapFileName(mapId) + " at " +
                              std::to_string(StartPosition.GetX(kind)) + ", " +
                              std::to_string(StartPosition.GetY(kind)) + ")";
    if (mapId < 0 || !FindItem(mapId))
      throw EReadError(where + " names a map that the map tree does not have");
    // Whether it lies inside its map is known once the map is loaded; no map is larger than this.
    if (!IsValidMapSize(int64_t{StartPosition.GetX(kind)} + 1,
                        int64_t{StartPosition.GetY(kind)} + 1))
      throw EReadError(where + " lies outside every map a game can have");
  }
}

void TLcfMapTree::LoadFileFromStream(TReader& r) {
  ReadFileHeader(r, kHeader);
  LoadBody(r);
}

// The entries must be read first, since GetItem looks up each ID of the order among them and
// raises for one that has no entry. The reads match the writes of SaveFileToStream step for step;
// change both together.
void TLcfMapTree::LoadBody(TReader& r) {
  TCatalog::LoadFromStream(r);
  TreeOrder.clear();
  // Every ID takes at least one byte.
  size_t n = ReadBerCount(r, 1);
  TreeOrder.reserve(n);
  for (size_t i = 0; i < n; ++i) TreeOrder.push_back(GetItem(ReadBerInteger(r)).ID);
  SelectedID = ReadBerInteger(r);
  StartPosition.LoadFromStream(r);  // starts with its reset
}

void TLcfMapTree::SaveFileToStream(TWriter& w) {
  WriteBerString(w, kHeader);
  TCatalog::SaveToStream(w);
  WriteBerInteger(w, static_cast<int32_t>(TreeOrder.size()));
  // Each ID written here needs an entry in the table, or LoadBody refuses the file.
  for (int32_t id : TreeOrder) WriteBerInteger(w, id);
  WriteBerInteger(w, SelectedID);
  StartPosition.SaveToStream(w);
}

// ---------------------------------------------------------------------------------------------
// Inherited settings

const TLcfMapTreeItem* TLcfMapTree::FindDeciding(int32_t mapId,
                                                 uint8_t TLcfMapTreeItem::*field) const {
  // A chain without a cycle has at most one entry per map; a ParentID cycle ends there too.
  int32_t id = mapId;
  // The map's own entry is examined first. The walk ends without an answer at a parent ID of 0 or
  // below, or at an ID that has no entry.
  for (int32_t steps = 0; id > 0 && steps < Count(); ++steps) {
    const TLcfMapTreeItem* entry = FindItem(id);
    if (!entry) return nullptr;
    if (entry->*field != 0) return entry;
    id = entry->ParentID;
  }
  return nullptr;
}

// Keeps "nobody decides" apart from "forbidden". If map 7 holds 0 and its parent 3 holds 2, entry
// 3 decides and the result is false; if both hold 0 and 3 has parent 0, the result is empty.
std::optional<bool> TLcfMapTree::Permission(int32_t mapId, uint8_t TLcfMapTreeItem::*field) const {
  const TLcfMapTreeItem* entry = FindDeciding(mapId, field);
  if (!entry) return std::nullopt;
  return entry->*field == 1;
}

std::optional<bool> TLcfMapTree::InheritedTeleport(int32_t mapId) const {
  return Permission(mapId, &TLcfMapTreeItem::TeleportFlag);
}

std::optional<bool> TLcfMapTree::InheritedEscape(int32_t mapId) const {
  return Permission(mapId, &TLcfMapTreeItem::EscapeFlag);
}

std::optional<bool> TLcfMapTree::InheritedSave(int32_t mapId) const {
  return Permission(mapId, &TLcfMapTreeItem::SaveFlag);
}

std::optional<std::string> TLcfMapTree::InheritedBackdrop(int32_t mapId) const {
  const TLcfMapTreeItem* entry = FindDeciding(mapId, &TLcfMapTreeItem::BackdropType);
  if (!entry) return std::nullopt;
  // A type such as 1 also ends the walk, so an image set further up is not used.
  return entry->BackdropType == kBackdropImage ? entry->BackdropName : std::string();
}

// FindDeciding does not fit here: it stops before ID 0 and accepts any nonzero type. If the root
// entry 0 is its own parent and decides nothing, the walk meets it again until the step limit ends
// it with null.
const TLcfMapTreeItem* TLcfMapTree::InheritedMusic(int32_t mapId) const {
  int32_t id = mapId;
  for (int32_t steps = 0; steps < Count(); ++steps) {
    const TLcfMapTreeItem* entry = FindItem(id);
    if (!entry) return nullptr;
    if (entry->MusicType == kMusicKeep || entry->MusicType == kMusicPlay) return entry;
    id = entry->ParentID;
  }
  return nullptr;
}

std::vector<int32_t> TLcfMapTree::EncounterTroops(int32_t mapId, int32_t x, int32_t y) const {
  std::vector<int32_t> troops;
  for (int32_t i = 0; i < Count(); ++i) {
    const TLcfMapTreeItem& entry = *ItemAt(i);
    // Right and bottom are exclusive: an area 2, 3, 5, 6 contains (4, 5) but not (5, 5). A troop
    // listed by both the map and an area is added twice.
    const bool here = entry.ID == mapId ||
                      (entry.IsArea() && entry.ParentID == mapId && entry.AreaContains(x, y));
    if (!here) continue;
    for (int32_t j = 0; j < entry.Encounters.Count(); ++j)
      troops.push_back(entry.Encounters.ItemAt(j)->TroopID);
  }
  return troops;
}

TVehicleStarts TLcfMapTree::VehicleStartsOn(int32_t mapId) const {
  TVehicleStarts starts;
  // GetMapID gives 0 for a vehicle without a start, so without the test for 0 a query for map 0
  // would match those vehicles. Kind 1 goes to slot 0.
  for (int32_t kind = 1; kind <= 3; ++kind)
    if (mapId != 0 && StartPosition.GetMapID(kind) == mapId)
      starts[static_cast<size_t>(kind - 1)] =
          TDungeonPoint{StartPosition.GetX(kind), StartPosition.GetY(kind)};
  return starts;
}
