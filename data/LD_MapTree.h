#pragma once
// The map tree: every map of the game with its settings (name, parent, music, battle backdrop,
// teleport, escape and save rules, random encounters), the areas inside maps, and the start
// positions of the party and the three vehicles. Settings marked "inherit" come from the nearest
// ancestor that sets them.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "data/Catalog.h"
#include "data/LD_Map.h"
#include "data/LD_System.h"

// A troop met at random on a map or in an area.
class TLcfEncountItem : public TCatalogItem {
 public:
  explicit TLcfEncountItem(int32_t id) : TCatalogItem(id) { Reset(); }
  KESTREL_RECORD_SCHEMA

  int32_t TroopID = 1;
};

class TLcfEncount : public TCatalogOf<TLcfEncountItem> {};

// Map types.
enum : uint8_t {
  kMapTypeArea = 2,  // a rectangle of its parent map with encounters of its own
};

// Music types.
enum : uint8_t {
  kMusicInherit = 0,
  kMusicKeep = 1,  // the music that plays goes on
  kMusicPlay = 2,  // the entry's Music is played
};

// Backdrop types.
enum : uint8_t {
  kBackdropInherit = 0,
  kBackdropImage = 2,  // the entry's BackdropName
};

class TLcfMapTreeItem : public TCatalogItem {
 public:
  explicit TLcfMapTreeItem(int32_t id) : TCatalogItem(id) { Reset(); }
  KESTREL_RECORD_SCHEMA

  std::string Name;
  int32_t ParentID{};
  int32_t Chunk3{};  // the tree depth, kept for the editor
  uint8_t MapType{};
  int32_t Chunk5{};  // the editor's scroll position
  int32_t Chunk6{};
  uint8_t Chunk7{};  // the editor's expanded flag
  uint8_t MusicType{};
  TLcfMusic Music;
  uint8_t BackdropType{};
  std::string BackdropName;
  uint8_t TeleportFlag{};  // 0 inherit, 1 allowed, other values forbidden; so are the next two
  uint8_t EscapeFlag{};
  uint8_t SaveFlag{};
  TLcfEncount Encounters;
  int32_t EncounterSteps{};
  // Left, top, right, bottom in tiles; right and bottom are outside the area.
  std::array<int32_t, 4> AreaRect{};

  uint8_t Modified = 0;

  bool IsArea() const { return MapType == kMapTypeArea; }
  bool AreaContains(int32_t x, int32_t y) const {
    return x >= AreaRect[0] && y >= AreaRect[1] && x < AreaRect[2] && y < AreaRect[3];
  }
};

// The start positions. Kind 0 is the party, kinds 1 to 3 the vehicles; a map ID of 0 means none.
class TLcfMapStartPosition : public TCatalogBaseItem {
 public:
  TLcfMapStartPosition() { Reset(); }
  KESTREL_RECORD_SCHEMA

  // Per kind: the map ID, X and Y.
  std::array<std::array<int32_t, 3>, 4> Starts{};

  // 0 for a kind other than 0..3.
  int32_t GetMapID(int32_t kind) const { return Get(kind, 0); }
  int32_t GetX(int32_t kind) const { return Get(kind, 1); }
  int32_t GetY(int32_t kind) const { return Get(kind, 2); }

 private:
  int32_t Get(int32_t kind, size_t what) const {
    return kind >= 0 && kind < 4 ? Starts[static_cast<size_t>(kind)][what] : 0;
  }
};

class TLcfMapTree : public TCatalogTable<TLcfMapTreeItem, 65286> {
 public:
  // The entries' IDs in the order the file lists them (the display order).
  std::vector<int32_t> TreeOrder;
  int32_t SelectedID = 0;
  TLcfMapStartPosition StartPosition;

  static constexpr const char* kHeader = "LcfMapTree";
  static constexpr const char* kFileName = "Kestrel.lmt";

  // Loads the map tree of a game folder (a path ending with a separator).
  void Load(const std::string& gameFolder);
  // Deletes the working copies of the maps loaded before, then reads the file. A missing file
  // raises EFOpenError; start positions that CheckStartPositions refuses raise EReadError.
  void LoadFromFile(const std::string& fileName);
  // Each start position that names a map names one of the tree, at a place no farther than the
  // largest map reaches (whether it lies inside its own map is seen when that map is entered).
  void CheckStartPositions() const;
  // The header ("LcfMapTree", else EReadError with string 65295), the entries, the tree order
  // (a map without an entry raises Exception with string 65286), the selected ID and the start
  // positions.
  void LoadFileFromStream(TReader& r);
  // What follows the header.
  void LoadBody(TReader& r);
  void SaveFileToStream(TWriter& w);

  // The inherited permissions of a map: walking up from the map through ParentID while the ID is
  // above 0, the first entry whose flag is not 0 decides: true for 1, false for any other value.
  // Nothing when every entry of the chain holds 0 (the permission in force stays).
  std::optional<bool> InheritedTeleport(int32_t mapId) const;
  std::optional<bool> InheritedEscape(int32_t mapId) const;
  std::optional<bool> InheritedSave(int32_t mapId) const;
  // The battle backdrop by the same walk over BackdropType: the entry's BackdropName when its
  // type is 2, "" for another type (the backdrop is cleared), nothing when every entry holds 0.
  std::optional<std::string> InheritedBackdrop(int32_t mapId) const;
  // The entry whose music plays on a map: walking up from the map while MusicType is 0 (or a
  // type other than 1 and 2), the parent examined even when its ID is 0 (the root entry); null
  // when none of them says.
  const TLcfMapTreeItem* InheritedMusic(int32_t mapId) const;

  // The troops that may be met at (x, y) of a map, before the terrain decides: those of the map's
  // entry and of every area of the map that contains the position, in list order.
  std::vector<int32_t> EncounterTroops(int32_t mapId, int32_t x, int32_t y) const;

  // The start positions of the vehicles that start on a map.
  TVehicleStarts VehicleStartsOn(int32_t mapId) const;

 private:
  const TLcfMapTreeItem* FindDeciding(int32_t mapId, uint8_t TLcfMapTreeItem::*field) const;
  std::optional<bool> Permission(int32_t mapId, uint8_t TLcfMapTreeItem::*field) const;
};
