#pragma once
// Map files: the map record with its size, tile set, scrolling and parallax settings, the random
// dungeon generator's settings, two tile layers and the map's events; the file name of a map and
// its working copy in the temporary folder.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "data/Catalog.h"
#include "data/GR_CharSet.h"
#include "data/GR_ChipSet.h"
#include "data/LD_Event.h"

class TLcfMap;
class TLcfChipSetItem;

// The largest map the loaders accept. Files hold width and height as any 32-bit numbers; a map
// outside these bounds is refused before anything is allocated for its layers.
constexpr int32_t kMaxMapSide = 16384;
constexpr int64_t kMaxMapCells = int64_t{1} << 22;

// True for a width and height the loaders accept (1..kMaxMapSide each, at most kMaxMapCells).
bool IsValidMapSize(int64_t width, int64_t height);

// A position on a map, in tiles.
struct TDungeonPoint {
  int32_t X = 0;
  int32_t Y = 0;
};

// The start positions of vehicles 1..3 that start on a given map.
using TVehicleStarts = std::array<std::optional<TDungeonPoint>, 3>;

// What one call of the dungeon generator works from.
struct TDungeonRequest {
  int32_t LayerKind = 0;  // 0 the lower layer, 1 the upper layer
  int32_t Mode = 0;       // 0 passages, 1 rooms, 2 maze, 3 open field
  // Tiles T0..T17; those a call does not receive are 0.
  std::array<uint16_t, 18> Tiles{};
  // The positions of the map's events, in list order.
  std::vector<TDungeonPoint> Events;
  // The start positions of vehicles 1..3 when they start on this map.
  TVehicleStarts Vehicles;
  // The party's position, or -1 when the call has none.
  int32_t PartyX = -1;
  int32_t PartyY = -1;
  // The map's generator settings.
  int32_t Widen = 0;
  int32_t RoomWidth = 4;
  int32_t RoomHeight = 2;
  bool ClearBorder = true;
  bool TallWalls = true;
  bool FloorB = true;
  bool FloorC = true;
  bool ObjectsB = true;
  bool ObjectsC = true;
};

// The smallest layer the generator builds a dungeon on.
constexpr int32_t kMinDungeonWidth = 3;
constexpr int32_t kMinDungeonHeight = 4;

// A tile layer: Width x Height signed 16-bit tile ids, row-major.
class TLcfMapLayer {
 public:
  TLcfMapLayer(TLcfMap* map, int16_t defaultTile);

  int32_t Width = 0;
  int32_t Height = 0;
  uint8_t WrapX = 0;
  uint8_t WrapY = 0;
  std::vector<int16_t> Tiles;
  int16_t DefaultTile;
  int16_t CurrentTile = 0;
  TLcfMap* Map;

  // The tile id at (x, y), the coordinates brought into range on the axes that wrap; -1 for a
  // point that is still outside.
  int32_t GetTile(int32_t x, int32_t y) const {
    if (static_cast<uint32_t>(x) >= static_cast<uint32_t>(Width)) {
      if (!WrapX || Width <= 0) return -1;
      x = FloorMod(x, Width);
    }
    if (static_cast<uint32_t>(y) >= static_cast<uint32_t>(Height)) {
      if (!WrapY || Height <= 0) return -1;
      y = FloorMod(y, Height);
    }
    return Tiles[static_cast<size_t>(y) * static_cast<size_t>(Width) + static_cast<size_t>(x)];
  }
  // Stores the id at (x, y); nothing outside the layer (no wrap).
  void SetTile(int32_t x, int32_t y, int32_t tileId);
  // New cells get DefaultTile; the overlap of old and new keeps its tiles. Negative sizes count
  // as 0; a size beyond the map bounds raises Exception.
  void Resize(int32_t newWidth, int32_t newHeight);
  // 20 x 15 cells of DefaultTile.
  void ClearLayer();

  // The automatic tile setter: stores at (x, y) (wrapped as GetTile wraps) the shape of tileId's
  // kind that fits its neighbours; only the neighbours whose bits `mask` names are looked at
  // again, the others keep the bits of the cell's current shape.
  void SetAutoTile(int32_t x, int32_t y, int32_t mask, int32_t tileId);
  // Sets CurrentTile at (x, y) and gives the eight neighbours the shapes that fit it.
  void PlaceTile(int32_t x, int32_t y);
  // PlaceTile on every cell, row by row: the whole layer becomes CurrentTile's kind with its
  // shapes.
  void PlaceTileOnEveryCell();

  // Fills the layer with a random dungeon; the points it joined (the events, the party, the
  // vehicles and the random ones, where they ended up). Raises Exception for a layer smaller than
  // kMinDungeonWidth x kMinDungeonHeight.
  std::vector<TDungeonPoint> GenerateDungeon(const TDungeonRequest& request);

  static int32_t FloorMod(int32_t v, int32_t n) {
    int32_t m = v % n;
    return m < 0 ? m + n : m;
  }

 private:
  const TAutoTilePartners& Partners() const;
};

// A map unit: a record loaded from and saved to a file of its own.
class TLcfBaseMapUnit : public TCatalogItem {
 public:
  explicit TLcfBaseMapUnit(int32_t id) : TCatalogItem(id) {}

  uint8_t Modified = 0;

  // Reset, then the header "LcfMapUnit" (a read error with string 65295 when it differs) and the
  // chunks. A missing file raises EFOpenError.
  virtual void LoadFromFile(const std::string& fileName);
  // The header and the chunks, written through a temporary file; clears Modified.
  virtual void SaveToFile(const std::string& fileName);
  // LoadFromFile of the map's file in a game folder (a path ending with a separator), then SetID.
  void LoadByID(const std::string& gameFolder, int32_t mapId);
  // Deletes the map's working copy in the temporary folder (nothing when there is none), then
  // SetID.
  void DeleteTempCopy(int32_t mapId);

  // The header check and the chunks, from bytes that begin with the header.
  void LoadFileFromStream(TReader& r);
  void SaveFileToStream(TWriter& w);
};

// The header of map files.
inline constexpr const char* kMapUnitHeader = "LcfMapUnit";

// "Map%.4d.Imu" of a map ID.
std::string MapFileName(int32_t mapId);
// The folder of the working copies: the platform's temporary folder + "Plover_TEMP/".
std::string MapTempFolder();
// The working copy of a map: MapTempFolder() + MapFileName(mapId).
std::string MapTempCopyPath(int32_t mapId);

// Map scroll types.
enum : uint8_t {
  kScrollNone = 0,
  kScrollVertical = 1,
  kScrollHorizontal = 2,
  kScrollBoth = 3,
};

// Dungeon generator modes.
enum : int32_t {
  kDungeonPassages = 0,
  kDungeonRooms = 1,
  kDungeonMaze = 2,
  kDungeonOpenField = 3,
};

class TLcfMap : public TLcfBaseMapUnit {
 public:
  explicit TLcfMap(int32_t id = 0);
  KESTREL_RECORD_SCHEMA

  int32_t ChipSetID{};
  int32_t Width{};
  int32_t Height{};
  uint8_t ScrollType{};
  uint8_t PanoramaOn{};
  std::string PanoramaName;
  uint8_t PanoramaScrollH{};
  uint8_t PanoramaScrollV{};
  uint8_t PanoramaAutoH{};
  int32_t PanoramaSpeedH{};
  uint8_t PanoramaAutoV{};
  int32_t PanoramaSpeedV{};
  uint8_t GeneratorOn{};
  int32_t GeneratorMode{};
  uint8_t Chunk42{};  // kept for the editor; not used by the runtime
  int32_t Chunk43{};
  int32_t Chunk44{};
  int32_t Chunk45{};
  int32_t Chunk46{};
  int32_t Chunk47{};
  int32_t GeneratorWiden{};
  int32_t RoomWidth{};
  int32_t RoomHeight{};
  uint8_t GeneratorClearBorder{};
  uint8_t GeneratorTallWalls{};
  uint8_t GeneratorFloorB{};
  uint8_t GeneratorFloorC{};
  uint8_t GeneratorObjectsB{};
  uint8_t GeneratorObjectsC{};
  std::array<uint8_t, 36> Chunk60{};
  std::array<uint8_t, 36> Chunk61{};
  std::array<uint16_t, 18> GeneratorTiles{};
  TLcfMapLayer LowerLayer;
  TLcfMapLayer UpperLayer;
  TLcfEvent Events;
  int32_t SaveCount{};

  // The autotile partner of each chip kind, as the tile-set graphics give it; the automatic tile
  // setter reads it.
  TAutoTilePartners AutoTilePartners = DefaultAutoTilePartners();
  // The tile set that LoadFromFile looked up (owned by the database), or null.
  TLcfChipSetItem* ChipSet = nullptr;
  // The picture of the tile set and the character sheets of the map's events.
  TLcfChipSetGraphic ChipSetGraphic;
  TLcfCharSetGraphic CharSetGraphic;

  // Both layers at 20 x 15 of their default tiles; chunks 60-62 keep their values.
  void Reset() override;
  void GetVarData(int32_t id, TCatalogVarData& v, bool loading) override;
  // Fits both layers to Width x Height and sets their wrap flags from ScrollType.
  void AfterLoad() override;
  void BeforeSave() override { FitLayers(); }

  // The inherited load, the scroll type, then the tile set of LcfChipSet (Exception with string
  // 65311 when the database has none of that ID), handed to the tile graphics, and the character
  // sheets of the events loaded ahead. A tile-set or character picture that cannot be read
  // raises its loader's error. An event outside the map raises EReadError; both name the file.
  void LoadFromFile(const std::string& fileName) override;
  // Every event stands inside the map (on an axis that loops, anywhere along it); raises
  // EReadError naming the first that does not.
  void CheckEventPositions() const;
  // Counts the save, then the inherited save.
  void SaveToFile(const std::string& fileName) override;

  // Width and Height, and both layers resized to them (the overlap keeps its tiles). A size
  // beyond the map bounds raises Exception.
  void Resize(int32_t width, int32_t height);

  // Stores the scroll type and sets both layers' wrap flags from it.
  void SetScrollType(uint8_t value);
  bool LoopsHorizontally() const {
    return ScrollType == kScrollHorizontal || ScrollType == kScrollBoth;
  }
  bool LoopsVertically() const {
    return ScrollType == kScrollVertical || ScrollType == kScrollBoth;
  }

  // Tile id Index (0..17) of GeneratorTiles, unsigned; 0 for another index.
  int32_t GetGeneratorTile(int32_t index) const;

  // Binds a tile set to the map: the tile graphics load its picture, and the autotile partners
  // they find on it become the ones the tile setter uses.
  void SetChipSet(TLcfChipSetItem* chipSet);

  // The names of the character sheets that the pages of the map's events show (each once, in the
  // order met), for the character sheet cache to load ahead.
  std::vector<std::string> UsedCharSetNames() const;
  // Marks every cached character sheet unused, acquires the sheets the events show, then drops
  // the sheets left unused (also when a picture cannot be read and its error passes).
  void PreloadCharSets();

  // The request for one layer, from the map's settings and events: the upper layer (kind 1)
  // gets tiles 0, 2 and 6..17 and no party position, the lower layer (kind 0) tiles 0..5.
  TDungeonRequest DungeonRequest(int32_t layerKind, const TVehicleStarts& vehicles, int32_t partyX,
                                 int32_t partyY) const;
  // Generates both layers as the live map does when GeneratorOn is set: the upper layer first,
  // then the lower layer with the party's position. `vehicles` are the start positions on this
  // map (TLcfMapTree::VehicleStartsOn). The lower layer's points.
  std::vector<TDungeonPoint> GenerateDungeon(const TVehicleStarts& vehicles, int32_t partyX,
                                             int32_t partyY);

 private:
  void FitLayers();
};
