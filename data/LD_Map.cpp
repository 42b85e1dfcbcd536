/*
 * Holds a map's two tile layers, shapes auto-tiles as they are placed, and loads, saves and
 * resizes the map around them. A load resets the map, reads the chunks, fits both layers to the
 * stored size, and then checks the events, attaches the tile set and fetches the character sheets.
 * The layers point back to their map for the table of auto-tile partners and keep their own copies
 * of the size and wrap flags, so size, scroll type and tile set must be changed through the map's
 * methods to stay in step. Dungeon generation hands each layer a request built from the map's
 * settings.
 */
#include "data/LD_Map.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "data/AutoTile.h"
#include "data/DataBaseObj.h"
#include "data/DungeonGenerator.h"
#include "data/LD_ChipSet.h"
#include "data/TileIds.h"
#include "media/ErrorReport.h"
#include "media/FileUtils.h"

bool IsValidMapSize(int64_t width, int64_t height) {
  // The sides are bounded before they are multiplied, so the 64-bit product is only formed from
  // small numbers. A side of 0 is not a valid map, though a layer may be 0 x 0.
  return width >= 1 && height >= 1 && width <= kMaxMapSide && height <= kMaxMapSide &&
         width * height <= kMaxMapCells;
}

namespace {

// The chip kind of every 16-bit tile id, by the id's bits.
const std::array<int16_t, 65536> kKindOfTile = [] {
  std::array<int16_t, 65536> t{};
  // The cast to unsigned turns a negative id into an index in the upper half of the table: -1
  // becomes 65535. KindOf uses the same cast, so the two must change together.
  for (int32_t id = -32768; id < 32768; ++id)
    t[static_cast<uint16_t>(id)] = static_cast<int16_t>(TileIdToChipIndex(id));
  return t;
}();

inline int32_t KindOf(int16_t tile) {
  return kKindOfTile[static_cast<uint16_t>(tile)];
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Layer

TLcfMapLayer::TLcfMapLayer(TLcfMap* map, int16_t defaultTile)
    : DefaultTile(defaultTile), Map(map) {}

// Stores the id as given: no wrapping at the borders and no shaping of this tile or its
// neighbours, unlike SetAutoTile.
void TLcfMapLayer::SetTile(int32_t x, int32_t y, int32_t tileId) {
  if (x < 0 || y < 0 || x >= Width || y >= Height) return;
  Tiles[static_cast<size_t>(y) * static_cast<size_t>(Width) + static_cast<size_t>(x)] =
      static_cast<int16_t>(tileId);
}

void TLcfMapLayer::Resize(int32_t newWidth, int32_t newHeight) {
  newWidth = std::max(newWidth, 0);
  newHeight = std::max(newHeight, 0);
  if (newWidth == Width && newHeight == Height) return;
  // 0 x 0 skips the limits. The check and the allocation below come before any member changes, so
  // an exception leaves the layer as it was.
  if ((newWidth != 0 || newHeight != 0) && (newWidth > kMaxMapSide || newHeight > kMaxMapSide ||
                                            int64_t{newWidth} * newHeight > kMaxMapCells))
    throw Exception("Map size out of range: " + std::to_string(newWidth) + "x" +
                    std::to_string(newHeight));
  std::vector<int16_t> tiles(static_cast<size_t>(newWidth) * static_cast<size_t>(newHeight),
                             DefaultTile);
  // Only the overlap is kept, anchored at the top left. Going from 20 x 15 to 25 x 10 copies 20
  // tiles of each of the first 10 rows; columns 20 to 24 hold DefaultTile and the last 5 rows are
  // lost.
  int32_t w = std::min(Width, newWidth);
  int32_t h = std::min(Height, newHeight);
  for (int32_t y = 0; y < h; ++y)
    std::copy_n(Tiles.begin() + static_cast<std::ptrdiff_t>(y) * Width, w,
                tiles.begin() + static_cast<std::ptrdiff_t>(y) * newWidth);
  Tiles = std::move(tiles);
  Width = newWidth;
  Height = newHeight;
}

void TLcfMapLayer::ClearLayer() {
  Resize(20, 15);
  // Resize keeps the old tiles where the sizes overlap, and does nothing at all if the layer is 20
  // x 15 already, so the fill is needed to clear it.
  std::fill(Tiles.begin(), Tiles.end(), DefaultTile);
}

const TAutoTilePartners& TLcfMapLayer::Partners() const {
  return Map ? Map->AutoTilePartners : DefaultAutoTilePartners();
}

// Puts a tile at (x, y) in the shape its neighbours call for. Only the sides whose bits are in
// mask are looked at afresh; the others keep what the given tile's own shape says. The neighbours
// themselves are not changed, which is why PlaceTile calls this again for each of them.
void TLcfMapLayer::SetAutoTile(int32_t x, int32_t y, int32_t mask, int32_t tileId) {
  // The unsigned comparison also catches negative coordinates, since -1 becomes a huge number. On
  // a wrapping layer 20 wide, x = -1 turns into 19 and x = 20 into 0; without wrapping the call
  // does nothing.
  if (static_cast<uint32_t>(x) >= static_cast<uint32_t>(Width)) {
    if (!WrapX || Width <= 0) return;
    x = FloorMod(x, Width);
  }
  if (static_cast<uint32_t>(y) >= static_cast<uint32_t>(Height)) {
    if (!WrapY || Height <= 0) return;
    y = FloorMod(y, Height);
  }
  // A negative id is no tile: it stands for "outside", and setting it changes nothing.
  if (tileId < 0) return;
  // Shape 49 is folded into shape 0 of the same kind before its mask is looked up.
  if (tileId < kLowerTileFirst && tileId % kTileShapes == 49) tileId -= 49;
  const int32_t k = TileIdToChipIndex(tileId);
  const int32_t oldMask =
      tileId < kLowerTileFirst ? VariantMask[static_cast<size_t>(tileId % kTileShapes)] : 0;

  // The kinds of the eight neighbours, -1 outside (and for a negative id).
  int32_t kinds[8];
  const size_t w = static_cast<size_t>(Width);
  // A cell off the border has all eight neighbours in the array, so they are read directly. Border
  // cells go through GetTile, one by one. Both branches must fill kinds in the same order: below,
  // right, above, left, below left, below right, above right, above left.
  if (x > 0 && y > 0 && x < Width - 1 && y < Height - 1) {
    const int16_t* p = &Tiles[static_cast<size_t>(y) * w + static_cast<size_t>(x)];
    const ptrdiff_t row = static_cast<ptrdiff_t>(w);
    kinds[0] = KindOf(p[row]);
    kinds[1] = KindOf(p[1]);
    kinds[2] = KindOf(p[-row]);
    kinds[3] = KindOf(p[-1]);
    kinds[4] = KindOf(p[row - 1]);
    kinds[5] = KindOf(p[row + 1]);
    kinds[6] = KindOf(p[-row + 1]);
    kinds[7] = KindOf(p[-row - 1]);
  } else {
    for (int i = 0; i < 8; ++i)
      kinds[i] = TileIdToChipIndex(GetTile(x + kNeighbours[i].Dx, y + kNeighbours[i].Dy));
  }

  // An edge towards a neighbour of another kind, unless it is outside, its partner is this kind,
  // or both are water or animated tiles. Without branches: neighbour kinds differ from cell to
  // cell and would keep the branch predictor guessing.
  const int32_t* partners = Partners().data();
  const uint32_t firstSix = k < 6;
  auto edge = [&](int32_t n) -> uint32_t {
    const uint32_t un = static_cast<uint32_t>(n);
    // The & does not short-circuit, so the partner table is read for every n. The min keeps that
    // read within entries 0 to 17, and un < 18 then discards the result for larger kinds and for
    // -1.
    const uint32_t isPartner = (un < 18) & (partners[std::min<uint32_t>(un, 17)] == k);
    // The ~ sets all the higher bits too; the final & 1u strips them, leaving 0 or 1 to be shifted
    // into place.
    return (n != k) & (n != -1) & ~isPartner & ~(firstSix & (un < 6)) & 1u;
  };
  // Bit 7 - i for neighbour i: below, right, above, left, then the four corners.
  const int32_t edges = static_cast<int32_t>(
      edge(kinds[0]) << 7 | edge(kinds[1]) << 6 | edge(kinds[2]) << 5 | edge(kinds[3]) << 4 |
      edge(kinds[4]) << 3 | edge(kinds[5]) << 2 | edge(kinds[6]) << 1 | edge(kinds[7]));
  // Fresh bits where mask is set, old bits elsewhere. With mask 140 (0x8C), edges 0x80 and oldMask
  // 0x11, the result is 0x80 | 0x11 = 0x91: the edge below is new, and those to the left and above
  // left are kept.
  const int32_t c = ((mask & edges) | (~mask & oldMask)) & 0xFF;

  int32_t tile = ChipIndexToTileId(k);
  if (tile < kLowerTileFirst) tile += MaskVariant[static_cast<size_t>(c)];
  if (k < 3) {
    // Water: the corner code says which corners face other water (or deep water) on all three
    // sides.
    bool counts[8];
    // For kind 2 a neighbour counts if its kind is 0 or 1, or if it is outside, as -1 is below 2
    // as well. For kinds 0 and 1 a side counts only if it is kind 2, and a corner counts if the
    // merged code c shows no edge there.
    if (k == 2) {
      for (int i = 0; i < 8; ++i) counts[i] = kinds[i] < 2;
    } else {
      for (int i = 0; i < 4; ++i) counts[i] = kinds[i] == 2;
      for (int i = 4; i < 8; ++i) counts[i] = (c & kNeighbours[i].Bit) == 0;
    }
    const bool below = counts[0], right = counts[1], above = counts[2], left = counts[3];
    int32_t corners = 0;
    // A corner needs its diagonal and both adjoining sides. In a layer full of kind 2 that does
    // not wrap, cell (0, 0) has outside above, left and above left, so corners is 1 and the id
    // grows by 50; the next cell along the top has kind 2 to its left and gets 0.
    if (counts[7] && above && left) corners += 1;
    if (counts[6] && above && right) corners += 2;
    if (counts[4] && below && left) corners += 4;
    if (counts[5] && below && right) corners += 8;
    tile += 50 * corners;
  }
  int16_t& cell = Tiles[static_cast<size_t>(y) * w + static_cast<size_t>(x)];
  if (cell != tile) cell = static_cast<int16_t>(tile);
}

// Puts CurrentTile at (x, y) and reshapes the eight cells around it. The middle goes first because
// the neighbours read its new kind. Each mask holds the bits that face the middle: the cell above
// has 140 = 128 + 8 + 4, for below, below left and below right.
void TLcfMapLayer::PlaceTile(int32_t x, int32_t y) {
  // Each neighbour looks again only at the sides that face (x, y).
  static constexpr struct {
    int32_t Dx, Dy, Mask;
  } kAround[8] = {
      {-1, -1, 4}, {0, -1, 140}, {1, -1, 8}, {-1, 0, 70},
      {1, 0, 25},  {-1, 1, 2},   {0, 1, 35}, {1, 1, 1},
  };
  SetAutoTile(x, y, 255, CurrentTile);
  for (const auto& n : kAround) {
    const int32_t nx = x + n.Dx, ny = y + n.Dy;
    // Outside a layer that does not wrap, GetTile gives a negative id and SetAutoTile does
    // nothing, so borders need no test here.
    SetAutoTile(nx, ny, n.Mask, GetTile(nx, ny));
  }
}

void TLcfMapLayer::PlaceTileOnEveryCell() {
  // Once every cell holds the same kind, no cell has an edge inside the layer, whatever the
  // layer held before: each side and corner that an earlier placement saw towards a cell not yet
  // placed is looked at again when that cell is placed. What remains is the kind's first tile,
  // and for deep water the corners that face the outside. A negative tile sets nothing but
  // reshapes the neighbours, so it goes the long way.
  int32_t tile = CurrentTile;
  if (tile < 0 || Tiles.empty()) {
    for (int32_t y = 0; y < Height; ++y)
      for (int32_t x = 0; x < Width; ++x) PlaceTile(x, y);
    return;
  }
  if (tile < kLowerTileFirst && tile % kTileShapes == 49) tile -= 49;
  const int32_t kind = TileIdToChipIndex(tile);
  const int16_t first = static_cast<int16_t>(ChipIndexToTileId(kind));
  std::fill(Tiles.begin(), Tiles.end(), first);
  if (kind != 2) return;
  for (int32_t y = 0; y < Height; ++y) {
    // Only cells on the outline can have outside neighbours, and an axis that wraps has no
    // outline. The order of the calls does not matter, as the corners depend on the neighbours'
    // kinds and not on their shapes.
    const bool edgeRow = !WrapY && (y == 0 || y == Height - 1);
    for (int32_t x = 0; x < Width; ++x)
      if (edgeRow || (!WrapX && (x == 0 || x == Width - 1))) SetAutoTile(x, y, 255, first);
  }
}

std::vector<TDungeonPoint> TLcfMapLayer::GenerateDungeon(const TDungeonRequest& request) {
  // Checked before BuildDungeon is called, so a layer that is too small is refused with its tiles
  // unchanged.
  if (Width < kMinDungeonWidth || Height < kMinDungeonHeight)
    throw Exception("A random dungeon needs a map of at least " + std::to_string(kMinDungeonWidth) +
                    "x" + std::to_string(kMinDungeonHeight) + " tiles; this one is " +
                    std::to_string(Width) + "x" + std::to_string(Height) + ".");
  return BuildDungeon(*this, request);
}

// ---------------------------------------------------------------------------------------------
// Map units

void TLcfBaseMapUnit::LoadFileFromStream(TReader& r) {
  // The reset comes before the header is read, so a stream with a wrong header leaves an empty
  // unit and not the former contents.
  Reset();
  ReadFileHeader(r, kMapUnitHeader);
  LoadFromStreamAfterReset(r);
}

void TLcfBaseMapUnit::SaveFileToStream(TWriter& w) {
  WriteBerString(w, kMapUnitHeader);
  SaveToStream(w);
}

void TLcfBaseMapUnit::LoadFromFile(const std::string& fileName) {
  // Stands outside NamingFile and before the read: if the file can't be read, the former contents
  // are already gone.
  Reset();
  NamingFile(fileName, [&] {
    std::vector<uint8_t> bytes = ReadWholeFile(fileName);
    TReader r(bytes);
    ReadFileHeader(r, kMapUnitHeader);
    LoadFromStreamAfterReset(r);
  });
}

void TLcfBaseMapUnit::SaveToFile(const std::string& fileName) {
  TWriter w;
  // The whole unit is written to memory before the file is touched, and Modified is cleared last,
  // so an exception on the way leaves it as it was.
  SaveFileToStream(w);
  WriteWholeFile(fileName, w.Bytes());
  Modified = 0;
}

void TLcfBaseMapUnit::LoadByID(const std::string& gameFolder, int32_t mapId) {
  // The names are joined without a separator, so gameFolder must end with one. The ID comes from
  // the argument and is set only if the load succeeds.
  LoadFromFile(gameFolder + MapFileName(mapId));
  SetID(mapId);
}

void TLcfBaseMapUnit::DeleteTempCopy(int32_t mapId) {
  std::error_code ignored;
  // With the error code overload a failed removal does not throw, and a copy that does not exist
  // is no error. The ID is set either way.
  std::filesystem::remove(MapTempCopyPath(mapId), ignored);
  SetID(mapId);
}

std::string MapFileName(int32_t mapId) {
  char name[32];
  // Pads to at least four digits: 7 gives Map0007.Imu, while 12345 keeps all five.
  std::snprintf(name, sizeof name, "Map%.4d.Imu", mapId);
  return name;
}

std::string MapTempFolder() {
  return GetTempFolder() + "Plover_TEMP/";
}

std::string MapTempCopyPath(int32_t mapId) {
  return MapTempFolder() + MapFileName(mapId);
}

// ---------------------------------------------------------------------------------------------
// Map

namespace {

// These accessors let the schema bind chunks 71 and 72 to vectors that live inside the layers and
// not in the map itself.
std::vector<int16_t>& LowerTiles(TLcfMap& map) {
  return map.LowerLayer.Tiles;
}
std::vector<int16_t>& UpperTiles(TLcfMap& map) {
  return map.UpperLayer.Tiles;
}

}  // namespace

TLcfMap::TLcfMap(int32_t id)
    : TLcfBaseMapUnit(id), LowerLayer(this, kWaterTileFirst), UpperLayer(this, kUpperTileFirst) {
  // The layers are built empty; this brings them to 20 x 15 and sets their wrap flags.
  Reset();
}

const TRecordSchema& TLcfMap::Schema() {
  using R = TLcfMap;
  static const TRecordSchema s{
      chunk::Int<&R::ChipSetID>(1, "ChipSetID", 1, 1),
      chunk::Int<&R::Width>(2, "Width", 20, 20),
      chunk::Int<&R::Height>(3, "Height", 15, 15),
      chunk::Raw<&R::ScrollType>(11, "ScrollType", 0),
      chunk::Flag<&R::PanoramaOn>(31, "PanoramaOn", 0, 0),
      chunk::String<&R::PanoramaName>(32, "PanoramaName", chunk::kOmitIfEmpty),
      chunk::Flag<&R::PanoramaScrollH>(33, "PanoramaScrollH", 0, 0),
      chunk::Flag<&R::PanoramaScrollV>(34, "PanoramaScrollV", 0, 0),
      chunk::Flag<&R::PanoramaAutoH>(35, "PanoramaAutoH", 0, 0),
      chunk::Int<&R::PanoramaSpeedH>(36, "PanoramaSpeedH", 0, 0),
      chunk::Flag<&R::PanoramaAutoV>(37, "PanoramaAutoV", 0, 0),
      chunk::Int<&R::PanoramaSpeedV>(38, "PanoramaSpeedV", 0, 0),
      chunk::Flag<&R::GeneratorOn>(40, "GeneratorOn", 0, 0),
      chunk::Int<&R::GeneratorMode>(41, "GeneratorMode", 0, 0),
      chunk::Flag<&R::Chunk42>(42, "Chunk42", 0, 0),
      chunk::Int<&R::Chunk43>(43, "Chunk43", 0, 0),
      chunk::Int<&R::Chunk44>(44, "Chunk44", 0, 0),
      chunk::Int<&R::Chunk45>(45, "Chunk45", 0, 0),
      chunk::Int<&R::Chunk46>(46, "Chunk46", 0, 0),
      chunk::Int<&R::Chunk47>(47, "Chunk47", 0, 0),
      chunk::Int<&R::GeneratorWiden>(48, "GeneratorWiden", 0, 0),
      chunk::Int<&R::RoomWidth>(49, "RoomWidth", 4, 4),
      chunk::Int<&R::RoomHeight>(50, "RoomHeight", 1, 2),
      chunk::Flag<&R::GeneratorClearBorder>(51, "GeneratorClearBorder", 1, 1),
      chunk::Flag<&R::GeneratorTallWalls>(52, "GeneratorTallWalls", 1, 1),
      chunk::Flag<&R::GeneratorFloorB>(53, "GeneratorFloorB", 1, 1),
      chunk::Flag<&R::GeneratorFloorC>(54, "GeneratorFloorC", 1, 1),
      chunk::Flag<&R::GeneratorObjectsB>(55, "GeneratorObjectsB", 1, 1),
      chunk::Flag<&R::GeneratorObjectsC>(56, "GeneratorObjectsC", 1, 1),
      chunk::Raw<&R::Chunk60>(60, "Chunk60"),
      chunk::Raw<&R::Chunk61>(61, "Chunk61"),
      chunk::Raw<&R::GeneratorTiles>(62, "GeneratorTiles"),
      chunk::Buffer<&LowerTiles>(71, "LowerLayer"),
      chunk::Buffer<&UpperTiles>(72, "UpperLayer"),
      chunk::List<&R::Events>(81, "Events"),
      chunk::Int<&R::SaveCount>(91, "SaveCount", 0, 0),
  };
  return s;
}

void TLcfMap::Reset() {
  // The editor's generator blocks survive a reset: a map loaded over another keeps them when
  // its file has none.
  auto keep60 = Chunk60;
  auto keep61 = Chunk61;
  auto keepTiles = GeneratorTiles;
  ResetFields();
  Chunk60 = keep60;
  Chunk61 = keep61;
  GeneratorTiles = keepTiles;
  // ResetFields emptied the tile vectors; the layers start again at 20 x 15 of their defaults.
  for (TLcfMapLayer* layer : {&LowerLayer, &UpperLayer}) {
    // The sides must be zeroed to match the emptied vectors. A layer still marked 20 x 15 would
    // return early from Resize and be left with no tiles.
    layer->Width = layer->Height = 0;
    layer->ClearLayer();
  }
  SetScrollType(ScrollType);
}

void TLcfMap::GetVarData(int32_t id, TCatalogVarData& v, bool loading) {
  TLcfBaseMapUnit::GetVarData(id, v, loading);
  if (loading && (id == 71 || id == 72)) {
    // The layer takes the map's size first; a chunk of any other length than Width x Height
    // tiles is skipped and leaves the default tiles.
    if (!IsValidMapSize(Width, Height)) TReader::Fail("map size out of range");
    TLcfMapLayer& layer = id == 71 ? LowerLayer : UpperLayer;
    layer.Resize(Width, Height);
    // Two bytes a tile: a 20 x 15 map expects exactly 600 bytes for each layer.
    v.Size = int64_t{Width} * Height * 2;
    v.ExactSize = true;
  }
}

void TLcfMap::FitLayers() {
  if (!IsValidMapSize(Width, Height)) TReader::Fail("map size out of range");
  Resize(Width, Height);
}

// The size is read back from the layer because Resize there raises negative sides to 0. An
// impossible size throws at the lower layer, before anything has changed.
void TLcfMap::Resize(int32_t width, int32_t height) {
  LowerLayer.Resize(width, height);
  UpperLayer.Resize(width, height);
  Width = LowerLayer.Width;
  Height = LowerLayer.Height;
}

void TLcfMap::AfterLoad() {
  // A file without layer chunks, or with the size after them, still gives layers of the map's
  // size.
  FitLayers();
  SetScrollType(ScrollType);
}

void TLcfMap::LoadFromFile(const std::string& fileName) {
  TLcfBaseMapUnit::LoadFromFile(fileName);
  // The scroll type is set by the load itself (AfterLoad). Without a database there is no tile
  // set of any ID. A tile set or an event the map cannot have is a fault of this map's file.
  NamingFile(fileName, [&] {
    // Runs after the base load, when size and scroll type are final. If it throws, the map keeps
    // the tile set it had before, next to the newly loaded tiles and events.
    CheckEventPositions();
    TLcfChipSetItem* chipSet = LcfChipSet ? LcfChipSet->FindItem(ChipSetID) : nullptr;
    if (!chipSet)
      RaiseMissing(65311,
                   "the map's tile set " + std::to_string(ChipSetID) + " is not in the database");
    SetChipSet(chipSet);
  });
  // Outside NamingFile, so a failure over a character sheet is not reported as a fault of the
  // map's file.
  PreloadCharSets();
}

void TLcfMap::CheckEventPositions() const {
  for (int32_t i = 0; i < Events.Count(); ++i) {
    const TLcfEventItem& event = *Events.ItemAt(i);
    // An axis that loops accepts any coordinate. Otherwise the upper bound is exclusive: on a map
    // 20 wide, X = 19 passes and X = 20 is refused.
    const bool insideX = LoopsHorizontally() || (event.X >= 0 && event.X < Width);
    const bool insideY = LoopsVertically() || (event.Y >= 0 && event.Y < Height);
    if (insideX && insideY) continue;
    throw EReadError("event " + std::to_string(event.ID) + " stands at (" +
                     std::to_string(event.X) + ", " + std::to_string(event.Y) +
                     "), outside the map of " + std::to_string(Width) + " x " +
                     std::to_string(Height) + " tiles");
  }
}

void TLcfMap::SaveToFile(const std::string& fileName) {
  // Raised before writing so that the file holds the new count. A failed write does not take it
  // back.
  ++SaveCount;
  TLcfBaseMapUnit::SaveToFile(fileName);
}

// Assigning ScrollType directly would leave the layers wrapping by the old type, so Reset and
// AfterLoad pass the field back through here.
void TLcfMap::SetScrollType(uint8_t value) {
  ScrollType = value;
  for (TLcfMapLayer* layer : {&LowerLayer, &UpperLayer}) {
    layer->WrapX = LoopsHorizontally();
    layer->WrapY = LoopsVertically();
  }
}

int32_t TLcfMap::GetGeneratorTile(int32_t index) const {
  return index >= 0 && index < 18 ? GeneratorTiles[static_cast<size_t>(index)] : 0;
}

void TLcfMap::SetChipSet(TLcfChipSetItem* chipSet) {
  ChipSet = chipSet;
  try {
    ChipSetGraphic.SetChipSet(chipSet);
  } catch (...) {
    // The partner table is copied on failure too, so that auto-tiling follows whatever the graphic
    // now holds. ChipSet already points to the new set by then.
    AutoTilePartners = ChipSetGraphic.AutoTilePartners();
    throw;
  }
  AutoTilePartners = ChipSetGraphic.AutoTilePartners();
}

void TLcfMap::PreloadCharSets() {
  // Marks are cleared, the sheets this map uses are acquired, and those left unused are released.
  // Releasing last lets a sheet that the previous map also used stay loaded.
  CharSetGraphic.ClearUseMarks();
  try {
    for (const std::string& name : UsedCharSetNames()) CharSetGraphic.AcquireSheet(name);
  } catch (...) {
    CharSetGraphic.ReleaseUnused();
    throw;
  }
  CharSetGraphic.ReleaseUnused();
}

// Collects the names from every page of every event, in order of first appearance, without empty
// names or repeats.
std::vector<std::string> TLcfMap::UsedCharSetNames() const {
  std::vector<std::string> names;
  for (int32_t i = 0; i < Events.Count(); ++i) {
    const TLcfEventItem& event = *Events.ItemAt(i);
    for (int32_t j = 0; j < event.Pages.Count(); ++j) {
      const std::string& name = event.Pages.ItemAt(j)->CharSetName;
      if (!name.empty() && std::find(names.begin(), names.end(), name) == names.end())
        names.push_back(name);
    }
  }
  return names;
}

TDungeonRequest TLcfMap::DungeonRequest(int32_t layerKind, const TVehicleStarts& vehicles,
                                        int32_t partyX, int32_t partyY) const {
  TDungeonRequest r;
  r.LayerKind = layerKind;
  r.Mode = GeneratorMode;
  // Kind 1 is the upper layer. It takes tiles 0, 2 and 6 to 17 and no party position (-1, -1); the
  // lower layer takes tiles 0 to 5 and the real position. Entries not copied keep the request's
  // own defaults.
  if (layerKind == 1) {
    for (int32_t i : {0, 2})
      r.Tiles[static_cast<size_t>(i)] = GeneratorTiles[static_cast<size_t>(i)];
    for (size_t i = 6; i < 18; ++i) r.Tiles[i] = GeneratorTiles[i];
    r.PartyX = r.PartyY = -1;
  } else {
    for (size_t i = 0; i < 6; ++i) r.Tiles[i] = GeneratorTiles[i];
    r.PartyX = partyX;
    r.PartyY = partyY;
  }
  r.Events.reserve(static_cast<size_t>(Events.Count()));
  for (int32_t i = 0; i < Events.Count(); ++i) {
    const TLcfEventItem& event = *Events.ItemAt(i);
    r.Events.push_back({event.X, event.Y});
  }
  r.Vehicles = vehicles;
  r.Widen = GeneratorWiden;
  r.RoomWidth = RoomWidth;
  r.RoomHeight = RoomHeight;
  r.ClearBorder = GeneratorClearBorder != 0;
  r.TallWalls = GeneratorTallWalls != 0;
  r.FloorB = GeneratorFloorB != 0;
  r.FloorC = GeneratorFloorC != 0;
  r.ObjectsB = GeneratorObjectsB != 0;
  r.ObjectsC = GeneratorObjectsC != 0;
  return r;
}

std::vector<TDungeonPoint> TLcfMap::GenerateDungeon(const TVehicleStarts& vehicles, int32_t partyX,
                                                    int32_t partyY) {
  // The points returned for the upper layer are dropped; the caller gets those of the lower layer.
  // Both layers have the map's size, so a map that is too small throws here, before either is
  // changed.
  UpperLayer.GenerateDungeon(DungeonRequest(1, vehicles, partyX, partyY));
  return LowerLayer.GenerateDungeon(DungeonRequest(0, vehicles, partyX, partyY));
}
