/*
 * Holds the changeable state of the map being played, laid over the loaded map data in LcfMap:
 * where an override is unset, the getters fall back to the map or its tree entry. Entering a map
 * runs LoadPartyMap first and SetupTilesAndEvents after it, since binding tiles and making events
 * both read the map just loaded. While UpdateCharacters runs, an index of events by tile answers
 * the position queries; at other times the same queries scan the event list. RefreshPages keeps a
 * second, separate index of the switches and variables that event pages depend on, so that it
 * re-chooses pages only where an input may have changed.
 */
#include "game/LGD_Map.h"

#include <algorithm>
#include <utility>

#include "data/DataBaseObj.h"
#include "data/LD_Event.h"
#include "data/TileIds.h"
#include "game/LGD_System.h"
#include "media/RuntimeData.h"
#include "media/SysUtils.h"

TLcfMap* LcfMap = nullptr;
TLcfMapTree* LcfMapTree = nullptr;
TLcfgMap* LcfgMap = nullptr;

namespace {

constexpr int32_t kMapMissingMessage = 65286;

// Lower-tile shapes (id mod 50) that an edge-shape tile lets characters cross.
constexpr bool IsOpenShape(int32_t shape) {
  switch (shape) {
    case 20:
    case 21:
    case 22:
    case 23:
    case 33:
    case 34:
    case 35:
    case 36:
    case 37:
    case 42:
    case 43:
    case 45:
    case 46:
      return true;
    default:
      return false;
  }
}

// A tile of the range that begins at Base replaced through its table; other tiles unchanged.
int32_t Substituted(int32_t tile, TTileRange range, int32_t base,
                    const std::array<uint8_t, TLcfgMap::kSubstitutions>& table) {
  // The table holds positions within the range, not whole tile ids: a tile at index 5 with 9 in
  // table[5] becomes base + 9. An id outside the range, such as the -1 of a missing cell, comes
  // back as it is.
  const TTileClass c = ClassifyTileId(tile);
  if (c.Range != range || c.Index >= TLcfgMap::kSubstitutions) return tile;
  return base + table[static_cast<size_t>(c.Index)];
}

}  // namespace

std::unique_ptr<TCatalogItem> TLcfgEventList::NewItem(int32_t id) const {
  return std::make_unique<TLcfgPlainCharacter>(id);
}

namespace {
// Events is a reference to the list EventStore owns, and C++ has no pointer to a reference member,
// so the schema reaches the list through this function.
TLcfgEventList& EventsOf(TLcfgMap& map) {
  return map.Events;
}
}  // namespace

// Fields left at their defaults here mean "no override" to the getters: -1 for EncounterRate, 0
// for ChipSetID, an empty ParallaxName. The number 11 of the event list is also tested in
// GetVarData, so the two have to change together.
const TRecordSchema& TLcfgMap::Schema() {
  using R = TLcfgMap;
  static const TRecordSchema s{
      chunk::Int<&R::ViewX>(1, "ViewX", 0, 0),
      chunk::Int<&R::ViewY>(2, "ViewY", 0, 0),
      chunk::Int<&R::EncounterRate>(3, "EncounterRate", -1, -1),
      chunk::Int<&R::ChipSetID>(5, "ChipSetID", 0, 0),
      chunk::List<&EventsOf>(11, "Events"),
      chunk::Raw<&R::LowerSubstitution>(21, "LowerSubstitution"),
      chunk::Raw<&R::UpperSubstitution>(22, "UpperSubstitution"),
      chunk::String<&R::ParallaxName>(32, "ParallaxName", chunk::kOmitIfEmpty),
      chunk::Flag<&R::ParallaxScrollH>(33, "ParallaxScrollH", 0, 0),
      chunk::Flag<&R::ParallaxScrollV>(34, "ParallaxScrollV", 0, 0),
      chunk::Flag<&R::ParallaxAutoH>(35, "ParallaxAutoH", 0, 0),
      chunk::Int<&R::ParallaxSpeedH>(36, "ParallaxSpeedH", 0, 0),
      chunk::Flag<&R::ParallaxAutoV>(37, "ParallaxAutoV", 0, 0),
      chunk::Int<&R::ParallaxSpeedV>(38, "ParallaxSpeedV", 0, 0),
  };
  return s;
}

// Events binds to what EventStore points at, so EventStore must be declared before Events in the
// class: members are initialised in order of declaration, whatever the order written here.
TLcfgMap::TLcfgMap(std::unique_ptr<TLcfgEventList> events)
    : EventStore(std::move(events)), Events(*EventStore) {
  Reset();
}

void TLcfgMap::Reset() {
  ResetFields();
  EventsPassedOver = false;
  // Each entry starts as its own index, which makes Substituted return every tile unchanged until
  // SubstituteTile alters an entry.
  for (int32_t i = 0; i < kSubstitutions; ++i) {
    LowerSubstitution[static_cast<size_t>(i)] = static_cast<uint8_t>(i);
    UpperSubstitution[static_cast<size_t>(i)] = static_cast<uint8_t>(i);
  }
}

// Saved events are passed over when SavedStateMayLoad is off. The flag set here tells AfterLoad to
// make them from the map instead, as the list would otherwise lack them.
void TLcfgMap::GetVarData(int32_t id, TCatalogVarData& v, bool loading) {
  if (loading && id == 11 && !SavedStateMayLoad) {
    EventsPassedOver = true;
    return;
  }
  TCatalogBaseItem::GetVarData(id, v, loading);
}

// Replacement events come from LcfMap as it stands, so the party's map has to be loaded before
// this runs. The flag is cleared even when there is no map, so that it cannot carry over into a
// later load.
void TLcfgMap::AfterLoad() {
  if (EventsPassedOver && LcfMap) MakeEvents(PartyMapID());
  EventsPassedOver = false;
  // A tile set that is gone from the database leaves the one bound.
  if (LcfChipSet && LcfChipSet->FindItem(GetChipSetId())) BindChipSet();
}

// Parallax --------------------------------------------------------------------------------------

bool TLcfgMap::ParallaxEnabled() const {
  return !ParallaxName.empty() || (LcfMap && LcfMap->PanoramaOn);
}
std::string TLcfgMap::GetParallaxName() const {
  // The name alone decides where all parallax settings come from. While it is empty and a map is
  // loaded, the scroll, auto and speed getters answer from the map too, whatever this object's own
  // fields hold. The map's name is given even with its panorama off; ParallaxEnabled tells the two
  // cases apart.
  if (!ParallaxName.empty() || !LcfMap) return ParallaxName;
  return LcfMap->PanoramaName;
}
bool TLcfgMap::GetParallaxScrollH() const {
  return ParallaxName.empty() && LcfMap ? LcfMap->PanoramaScrollH : ParallaxScrollH;
}
bool TLcfgMap::GetParallaxScrollV() const {
  return ParallaxName.empty() && LcfMap ? LcfMap->PanoramaScrollV : ParallaxScrollV;
}
bool TLcfgMap::GetParallaxAutoH() const {
  return ParallaxName.empty() && LcfMap ? LcfMap->PanoramaAutoH : ParallaxAutoH;
}
bool TLcfgMap::GetParallaxAutoV() const {
  return ParallaxName.empty() && LcfMap ? LcfMap->PanoramaAutoV : ParallaxAutoV;
}
int32_t TLcfgMap::GetParallaxSpeedH() const {
  return ParallaxName.empty() && LcfMap ? LcfMap->PanoramaSpeedH : ParallaxSpeedH;
}
int32_t TLcfgMap::GetParallaxSpeedV() const {
  return ParallaxName.empty() && LcfMap ? LcfMap->PanoramaSpeedV : ParallaxSpeedV;
}

bool TLcfgMap::SetParallaxImage(const std::string& name) {
  // A background that was off has no image loaded: naming any image, the map's own included,
  // loads it.
  const bool changed = !ParallaxEnabled() || name != GetParallaxName();
  // Assigned only after the comparison, because ParallaxEnabled and GetParallaxName both read it.
  // An empty name hands the background back to the map.
  ParallaxName = name;
  return changed;
}

// Encounters and tile set -----------------------------------------------------------------------

int32_t TLcfgMap::PartyMapID() const {
  if (Links.Party) return Links.Party->MapID;
  return LcfMap ? LcfMap->ID : 0;
}

int32_t TLcfgMap::GetEncounterRate() const {
  // Only -1 falls through to the tree entry of the party's map; a rate of 0 is a value of its own
  // and is returned as such.
  if (EncounterRate != -1) return EncounterRate;
  const TLcfMapTreeItem* entry = LcfMapTree ? LcfMapTree->FindItem(PartyMapID()) : nullptr;
  return entry ? entry->EncounterSteps : 0;
}

int32_t TLcfgMap::GetChipSetId() const {
  if (ChipSetID != 0 || !LcfMap) return ChipSetID;
  return LcfMap->ChipSetID;
}

void TLcfgMap::SetChipSet(int32_t id) {
  // Stored first because GetChipSetId reads it: with an id of 0 the lookups below go to the map's
  // own tile set.
  ChipSetID = id;
  if (!LcfChipSet) return;
  LcfChipSet->GetItem(GetChipSetId());
  BindChipSet();
}

// ChipSet becomes null when the id is not in the database, and IsPassable then refuses every cell.
// LcfMap is left alone in that case, and also when it already has this tile set, so repeated calls
// do not set it again.
void TLcfgMap::BindChipSet() {
  ChipSet = LcfChipSet ? LcfChipSet->FindItem(GetChipSetId()) : nullptr;
  if (ChipSet && LcfMap && LcfMap->ChipSet != ChipSet) LcfMap->SetChipSet(ChipSet);
}

// Tiles -----------------------------------------------------------------------------------------

int32_t TLcfgMap::GetLowerTile(int32_t x, int32_t y) const {
  if (!LcfMap) return -1;
  return Substituted(LcfMap->LowerLayer.GetTile(x, y), TTileRange::Lower, kLowerTileFirst,
                     LowerSubstitution);
}

int32_t TLcfgMap::GetUpperTile(int32_t x, int32_t y) const {
  if (!LcfMap) return -1;
  return Substituted(LcfMap->UpperLayer.GetTile(x, y), TTileRange::Upper, kUpperTileFirst,
                     UpperSubstitution);
}

void TLcfgMap::SubstituteTile(int32_t layer, int32_t oldTile, int32_t newTile) {
  std::array<uint8_t, kSubstitutions>* table = layer == 0   ? &LowerSubstitution
                                               : layer == 1 ? &UpperSubstitution
                                                            : nullptr;
  // Entries name the 144 tiles of a layer; another number names no tile, and a byte would wrap
  // it to one the map never asked for.
  auto names = [](int32_t tile) { return tile >= 0 && tile < kSubstitutions; };
  if (!table || !names(oldTile) || !names(newTile)) return;
  // Entries are matched by what they show now, not by their original tile. From a fresh table,
  // replacing 5 by 9 and then 9 by 12 leaves both entry 5 and entry 9 at 12.
  for (uint8_t& entry : *table)
    if (entry == oldTile) entry = static_cast<uint8_t>(newTile);
}

// The result points into LcfMap and into this object's tables and copies nothing: later
// substitutions show through it, and it must not outlive either of them. Without a map the layers
// are not set here.
TMapViewTiles TLcfgMap::ViewTiles() const {
  TMapViewTiles tiles;
  if (LcfMap) {
    tiles.Lower = &LcfMap->LowerLayer;
    tiles.Upper = &LcfMap->UpperLayer;
  }
  tiles.LowerSubstitution = LowerSubstitution.data();
  tiles.UpperSubstitution = UpperSubstitution.data();
  return tiles;
}

// Geometry --------------------------------------------------------------------------------------

bool TLcfgMap::IsInside(int32_t x, int32_t y) const {
  // On a looping axis any coordinate counts as inside, even a negative one. TileNumber is stricter
  // and takes only coordinates within the map's extent.
  return (LoopsHorizontally() || (x >= 0 && x < GetWidth())) &&
         (LoopsVertically() || (y >= 0 && y < GetHeight()));
}

int32_t TLcfgMap::WrapX(int32_t x) const {
  int32_t w = GetWidth();
  return LoopsHorizontally() && w > 0 ? TLcfMapLayer::FloorMod(x, w) : x;
}

int32_t TLcfgMap::WrapY(int32_t y) const {
  int32_t h = GetHeight();
  return LoopsVertically() && h > 0 ? TLcfMapLayer::FloorMod(y, h) : y;
}

namespace {

// The view on one axis: wrapped modulo the map's extent, or clamped to it; the number of wraps.
int32_t PlaceView(int32_t& view, int64_t value, bool loops, int32_t tiles, int32_t viewExtent) {
  int64_t extent = int64_t{tiles} * TLcfgMap::kTileUnits;
  if (loops && extent > 0) {
    // Division rounds toward zero, so negative values are rounded away from it by hand. With an
    // extent of 100, a value of 250 gives 2 wraps and a view of 50, -30 gives -1 and 70, and -100
    // gives -1 and 0.
    int64_t wraps = value >= 0 ? value / extent : -((-value + extent - 1) / extent);
    view = static_cast<int32_t>(value - wraps * extent);
    return static_cast<int32_t>(wraps);
  }
  // With an extent of 100 and a view of 40, a value of 90 stops at 60. On a map smaller than the
  // view the upper limit is negative, and the outer max then holds the view at 0.
  view = static_cast<int32_t>(std::max<int64_t>(0, std::min(value, extent - viewExtent)));
  return 0;
}

}  // namespace

int32_t TLcfgMap::SetViewX(int32_t value) {
  return PlaceView(ViewX, value, LoopsHorizontally(), GetWidth(), kViewWidth);
}

int32_t TLcfgMap::SetViewY(int32_t value) {
  return PlaceView(ViewY, value, LoopsVertically(), GetHeight(), kViewHeight);
}

bool TLcfgMap::Scroll(bool horizontal, int32_t target) {
  int32_t& view = horizontal ? ViewX : ViewY;
  int32_t old = view;
  int32_t wraps = horizontal ? SetViewX(target) : SetViewY(target);
  // The view is a reference and has its new value by now. The wraps are tested as well because
  // scrolling a looping map by exactly its extent ends at the same position and still counts as
  // movement.
  return view != old || wraps != 0;
}

namespace {
// The scroll sums are made in 64 bits and cut to the 32-bit range here, so a huge amount stops at
// the limit instead of overflowing.
int32_t Saturated(int64_t v) {
  return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
}
}  // namespace

bool TLcfgMap::ScrollDown(int32_t amount) {
  return Scroll(false, Saturated(int64_t{ViewY} + amount));
}
bool TLcfgMap::ScrollLeft(int32_t amount) {
  return Scroll(true, Saturated(int64_t{ViewX} - amount));
}
bool TLcfgMap::ScrollRight(int32_t amount) {
  return Scroll(true, Saturated(int64_t{ViewX} + amount));
}
bool TLcfgMap::ScrollUp(int32_t amount) {
  return Scroll(false, Saturated(int64_t{ViewY} - amount));
}

// Characters and passability --------------------------------------------------------------------

int32_t TLcfgMap::GetEventIdAt(int32_t x, int32_t y) const {
  // Both ways give the event latest in the list. The index serves only during UpdateCharacters and
  // for cells within the map; otherwise the scan from the end decides. Erased events are found
  // too, since Active is not tested.
  if (int32_t tile = IndexedTile(x, y); tile >= 0) {
    int32_t slot = LastSlotAt(tile, INT32_MAX);
    return slot >= 0 ? Events.ItemAt(slot)->ID : 0;
  }
  for (int32_t i = Events.Count() - 1; i >= 0; --i) {
    const TLcfgCharacter& e = *Events.ItemAt(i);
    if (e.X == x && e.Y == y) return e.ID;
  }
  return 0;
}

int32_t TLcfgMap::GetEventTileAt(int32_t x, int32_t y, int32_t ignoredEventId) const {
  // An erased event shows nothing, so it blocks nothing either.
  auto showsTile = [&](const TLcfgCharacter& e) {
    return e.Active && !e.Through && e.X == x && e.Y == y && e.Layer == kLayerBelow &&
           e.SheetName.empty() && e.ID != ignoredEventId;
  };
  if (int32_t tile = IndexedTile(x, y); tile >= 0) {
    // Passing the last slot back as the bound steps down through the events on this tile from the
    // latest to the earliest. The chain itself cannot be relied on for that order, because
    // CharacterMoved puts arrivals at its head.
    for (int32_t slot = LastSlotAt(tile, INT32_MAX); slot >= 0; slot = LastSlotAt(tile, slot))
      if (const TLcfgCharacter& e = *Events.ItemAt(slot); showsTile(e))
        return kUpperTileFirst + e.CharIndex;
    return 0;
  }
  for (int32_t i = Events.Count() - 1; i >= 0; --i)
    if (const TLcfgCharacter& e = *Events.ItemAt(i); showsTile(e))
      return kUpperTileFirst + e.CharIndex;
  return 0;
}

// The occupancy index ---------------------------------------------------------------------------

int32_t TLcfgMap::TileNumber(int32_t x, int32_t y) const {
  const int32_t w = GetWidth(), h = GetHeight();
  if (x < 0 || y < 0 || x >= w || y >= h) return -1;
  // Row by row: on a map 20 wide, (3, 2) is 43. The occupancy heads are sized to match these
  // numbers.
  return y * w + x;
}

bool TLcfgMap::IndexInUse() const {
  // The size test puts the index out of use as soon as the list has grown or shrunk since it was
  // built, when slots might no longer match.
  return Occupancy.Active && static_cast<int32_t>(Occupancy.Tile.size()) == Events.Count();
}

int32_t TLcfgMap::IndexedSlot(const TLcfgCharacter& character) const {
  const int32_t slot = character.OccupancySlot;
  // OccupancySlot can be left over from an earlier list, and the party and vehicles are not in the
  // list at all, so the slot counts only if the list holds this very character there.
  if (!IndexInUse() || slot < 0 || slot >= Events.Count() || Events.ItemAt(slot) != &character)
    return -1;
  return slot;
}

// Events on one tile form a linked list: Head has its first slot, Next the following one, -1 ends
// it. A character outside the map gets tile -1 and is linked nowhere.
void TLcfgMap::File(int32_t slot, int32_t tile) {
  Occupancy.Tile[static_cast<size_t>(slot)] = tile;
  if (tile < 0) return;
  Occupancy.Next[static_cast<size_t>(slot)] = Occupancy.Head[static_cast<size_t>(tile)];
  Occupancy.Head[static_cast<size_t>(tile)] = slot;
}

void TLcfgMap::Unfile(int32_t slot) {
  const int32_t tile = Occupancy.Tile[static_cast<size_t>(slot)];
  if (tile < 0) return;
  // Walking the address of each link lets the head and a middle entry be removed in the same way.
  for (int32_t* link = &Occupancy.Head[static_cast<size_t>(tile)]; *link >= 0;
       link = &Occupancy.Next[static_cast<size_t>(*link)])
    if (*link == slot) {
      *link = Occupancy.Next[static_cast<size_t>(slot)];
      break;
    }
  Occupancy.Tile[static_cast<size_t>(slot)] = -1;
}

int32_t TLcfgMap::IndexedTile(int32_t x, int32_t y) const {
  return IndexInUse() ? TileNumber(x, y) : -1;
}

int32_t TLcfgMap::LastSlotAt(int32_t tile, int32_t below) const {
  int32_t best = -1;
  for (int32_t i = Occupancy.Head[static_cast<size_t>(tile)]; i >= 0;
       i = Occupancy.Next[static_cast<size_t>(i)])
    if (i < below && i > best) best = i;
  return best;
}

// To be called after X and Y have changed: Unfile goes by the tile recorded at the last filing,
// File by the new position. It does nothing while the index is not in use.
void TLcfgMap::CharacterMoved(TLcfgCharacter& character) {
  const int32_t slot = IndexedSlot(character);
  if (slot < 0) return;
  Unfile(slot);
  File(slot, TileNumber(character.X, character.Y));
}

void TLcfgMap::ClearUpdatedMarks() {
  ForEachCharacter([](TLcfgCharacter& c) { c.Updated = 0; });
}

void TLcfgMap::UpdateCharacters() {
  const int32_t count = Events.Count();
  Occupancy.Head.assign(
      static_cast<size_t>(std::max(GetWidth(), 0)) * static_cast<size_t>(std::max(GetHeight(), 0)),
      -1);
  Occupancy.Next.assign(static_cast<size_t>(count), -1);
  Occupancy.Tile.assign(static_cast<size_t>(count), -1);
  // From here on the characters' own updates may query the index. If one of them enters another
  // map, LoadPartyMap or MakeEvents switches it off and the remaining queries scan the list.
  Occupancy.Active = true;
  for (int32_t i = count - 1; i >= 0; --i) {
    TLcfgCharacter& e = *Events.ItemAt(i);
    e.OccupancySlot = i;
    File(i, TileNumber(e.X, e.Y));
  }
  try {
    // By position: a character's update may enter another map, which makes the list anew.
    for (int32_t i = 0; i < GetCharacterCount(); ++i)
      if (TLcfgCharacter* c = GetCharacter(i)) c->Update();
  } catch (...) {
    // An exception must not leave the index switched on, or lookups after this loop would go on
    // using it.
    Occupancy.Active = false;
    throw;
  }
  Occupancy.Active = false;
}

bool TLcfgMap::IsPassable(int32_t x, int32_t y, int32_t ignoredEventId, int32_t side) const {
  if (side < 0 || side > 7 || !ChipSet) return false;
  int32_t lowerTile = GetLowerTile(x, y);
  int32_t upperTile = GetUpperTile(x, y);
  // A cell outside the map (-1) has no flags: nothing crosses it.
  const bool noLower = ClassifyTileId(lowerTile).Range == TTileRange::None;
  const bool noUpper = ClassifyTileId(upperTile).Range == TTileRange::None;
  int32_t lower = noLower ? 0 : ChipSet->GetTileLowerFlags(lowerTile);
  int32_t upper = noUpper ? 0 : ChipSet->GetTileUpperFlags(upperTile);
  if (int32_t eventTile = GetEventTileAt(x, y, ignoredEventId); eventTile > 0) {
    int32_t flags = ChipSet->GetTileUpperFlags(eventTile);
    // An event's tile takes the place of the map's upper tile only when it is not drawn above
    // characters; otherwise the map's own flags stay.
    if (!(flags & kChipAbove)) upper = flags;
  }
  // A given side tests one bit, so side 2 tests 0x04; kEdgeNone is satisfied by any of the four
  // lowest bits.
  const int32_t sides = side == kEdgeNone ? 0x0F : 1 << side;
  if (!(upper & sides)) return false;
  // An upper tile that is not above characters settles the matter alone. One that is above leaves
  // it to the lower tile, which passes by its own side bits or, with the edge-shape flag, by its
  // shape: a remainder of 20 is open, 24 is not.
  if (!(upper & kChipAbove)) return true;
  if (lower & sides) return true;
  // The tile above characters leaves it to the lower tile's shape.
  return (lower & kChipEdgeShape) && IsOpenShape(lowerTile % kTileShapes);
}

int32_t TLcfgMap::GetCharacterCount() const {
  int32_t n = Events.Count();
  // Vehicles count only when they are on the party's map, so without a party there are none. The
  // order of events, party, vehicles has to agree with GetCharacter.
  if (!Links.Party) return n;
  ++n;
  for (TLcfgCharacter* vehicle : Links.Vehicles)
    if (vehicle && vehicle->MapID == Links.Party->MapID) ++n;
  return n;
}

TLcfgCharacter* TLcfgMap::GetCharacter(int32_t index) const {
  const int32_t events = Events.Count();
  if (index < 0) return nullptr;
  if (index < events) return Events.ItemAt(index);
  if (!Links.Party) return nullptr;
  if (index == events) return Links.Party;
  // Vehicles elsewhere take no index, as the counter advances only for those on the party's map.
  // With 10 events and only the second and third vehicles here, the party is 10 and they are 11
  // and 12.
  int32_t i = events + 1;
  for (TLcfgCharacter* vehicle : Links.Vehicles)
    if (vehicle && vehicle->MapID == Links.Party->MapID && i++ == index) return vehicle;
  return nullptr;
}

// Entering a map --------------------------------------------------------------------------------

void TLcfgMap::LoadPartyMap(bool reset) {
  // The index of events by tile describes the list about to be replaced.
  Occupancy.Active = false;
  if (reset) Reset();
  const int32_t mapId = Links.Party ? Links.Party->MapID : 0;
  // A missing party counts as map 0 and takes the same way out as a missing map. The lines below
  // use both without testing them again.
  if (mapId == 0 || !LcfMap) RaiseMissing(kMapMissingMessage);
  LcfMap->LoadByID(GameFolder, mapId);
  // Needs the size of the new map and so follows the load; when it throws, LcfMap already holds
  // that map. It also comes before the dungeon generator, which is given the party's position.
  CheckCharactersInside(mapId);
  if (LcfMap->GeneratorOn) {
    TVehicleStarts vehicles = LcfMapTree ? LcfMapTree->VehicleStartsOn(mapId) : TVehicleStarts{};
    LcfMap->GenerateDungeon(vehicles, Links.Party->X, Links.Party->Y);
  }
  LcfMap->CharSetGraphic.ColorKey = true;
  LcfMap->ChipSetGraphic.SetColorKey(true);
}

void TLcfgMap::CentreViewOnParty() {
  if (!Links.Party) return;
  // SetViewX and SetViewY bring the target into range: near the left edge a negative one becomes
  // 0, or wraps to the far end on a looping map.
  SetViewX(Saturated(int64_t{Links.Party->X} * kTileUnits - kPartyViewX));
  SetViewY(Saturated(int64_t{Links.Party->Y} * kTileUnits - kPartyViewY));
}

void TLcfgMap::SetupTilesAndEvents() {
  BindChipSet();
  MakeEvents(PartyMapID());
}

void TLcfgMap::CheckCharactersInside(int32_t mapId) const {
  // Start positions, transfers and saves all bring the party here; none may leave it off the map.
  static const char* const kWho[] = {"the party", "the boat", "the ship", "the airship"};
  // Must keep the order of kWho, since one index serves both arrays.
  const TLcfgCharacter* who[] = {Links.Party, Links.Vehicles[0], Links.Vehicles[1],
                                 Links.Vehicles[2]};
  for (size_t i = 0; i < 4; ++i) {
    const TLcfgCharacter* c = who[i];
    if (!c || c->MapID != mapId || IsInside(c->X, c->Y)) continue;
    throw ECharacterOutsideMap(kWho[i], mapId, c->X, c->Y, GetWidth(), GetHeight());
  }
}

namespace {

std::string OutsideMapOf(int32_t width, int32_t height) {
  return "outside the map of " + std::to_string(width) + " x " + std::to_string(height) + " tiles";
}

}  // namespace

// The base class is initialised before the members, so the message is built from who before it is
// moved into Who.
ECharacterOutsideMap::ECharacterOutsideMap(std::string who, int32_t mapId, int32_t x, int32_t y,
                                           int32_t width, int32_t height)
    : Exception(who + " stands at (" + std::to_string(x) + ", " + std::to_string(y) + "), " +
                OutsideMapOf(width, height)),
      Who(std::move(who)),
      MapId(mapId),
      X(x),
      Y(y),
      Width(width),
      Height(height) {
  FileName = GameFolder + MapFileName(mapId);
}

std::string ECharacterOutsideMap::Outside() const {
  return OutsideMapOf(Width, Height);
}

void TLcfgMap::MakeEvents(int32_t mapId) {
  Occupancy.Active = false;
  Events.Clear();
  for (int32_t i = 0; i < LcfMap->Events.Count(); ++i) {
    TLcfEventItem& source = *LcfMap->Events.ItemAt(i);
    auto& event = static_cast<TLcfgCharacter&>(Events.GetOrCreateItem(source.ID));
    event.SetupFrom(source, mapId);
  }
}

// The events' pages ----------------------------------------------------------------------------

namespace {

// What the page choice of the map's events reads, so that a refresh re-chooses only the events
// whose inputs changed. An event's choice depends on the switches and variables its pages name
// and, for pages with an item, actor or timer condition, on the party-wide state. The index keeps
// the value of each named switch and variable as it stood when its events last chose; a refresh
// compares them with the state now and re-chooses, in list order, the events of the ids that
// changed and every event of the second kind. That gives the pages a refresh of every event
// would give, whoever changed the state since.
struct TPageRefreshIndex {
  bool Valid = false;
  const TLcfgMap* Map = nullptr;
  int32_t Count = 0;
  // Seen is the value at the last choice, and Positions are the list positions of the events
  // naming this id, rising and without repeats.
  struct TInput {
    int32_t Id;
    int32_t Seen;
    std::vector<int32_t> Positions;
  };
  std::vector<TInput> Switches, Variables;
  std::vector<int32_t> Volatile;
  // Mark has one byte per event, set while its position waits in Marked, so that an event is
  // queued once per refresh.
  std::vector<uint8_t> Mark;
  std::vector<int32_t> Marked;
  // The live events by list position; valid while the index is, since making or loading events
  // invalidates it.
  std::vector<TLcfgCharacter*> Events;
};

TPageRefreshIndex pageIndex;

void AddInput(std::vector<TPageRefreshIndex::TInput>& inputs, int32_t id, int32_t position) {
  for (auto& input : inputs) {
    if (input.Id == id) {
      // Comparing with the last position is enough because events are indexed in rising order:
      // event 3 naming a switch on two pages adds 3 once.
      if (input.Positions.empty() || input.Positions.back() != position)
        input.Positions.push_back(position);
      return;
    }
  }
  inputs.push_back({id, 0, {position}});
}

void BuildIndexAndRefreshAll(TLcfgMap& map) {
  TPageRefreshIndex& x = pageIndex;
  x = TPageRefreshIndex{};
  x.Map = &map;
  x.Count = map.Events.Count();
  x.Mark.assign(static_cast<size_t>(x.Count), 0);
  x.Events.assign(static_cast<size_t>(x.Count), nullptr);
  for (int32_t i = 0; i < x.Count; ++i) {
    TLcfgCharacter* event = map.Events.ItemAt(i);
    x.Events[static_cast<size_t>(i)] = event;
    if (!event) continue;
    // A character without pages (a plain one) has nothing to choose and no map file's event.
    event->ChoosePageNow();
    const TLcfEventItem* source = event->DataBaseEvent();
    if (!source) continue;
    bool isVolatile = false;
    // Every page is read, not just the chosen one, because a change may make the condition of any
    // other page hold.
    for (int32_t p = 0; p < source->Pages.Count(); ++p) {
      const TLcfEventCondition& c = source->Pages.ItemAt(p)->Condition;
      if (c.Flags & kCondSwitchA) AddInput(x.Switches, c.SwitchA, i);
      if (c.Flags & kCondSwitchB) AddInput(x.Switches, c.SwitchB, i);
      if (c.Flags & kCondVariable) AddInput(x.Variables, c.VariableID, i);
      if (c.Flags & (kCondItem | kCondActor | kCondTimer | kCondTimer2)) isVolatile = true;
    }
    if (isVolatile) x.Volatile.push_back(i);
  }
  for (auto& input : x.Switches) input.Seen = GetGameSwitch(input.Id);
  for (auto& input : x.Variables) input.Seen = GetGameVariable(input.Id);
  x.Valid = true;
}

}  // namespace

void InvalidatePageRefresh() {
  pageIndex.Valid = false;
}

void RefreshPages() {
  if (!LcfgMap) return;
  TPageRefreshIndex& x = pageIndex;
  // The rebuild makes every event choose its page, so nothing is left to do after it.
  if (!x.Valid || x.Map != LcfgMap || x.Count != LcfgMap->Events.Count()) {
    BuildIndexAndRefreshAll(*LcfgMap);
    return;
  }
  x.Marked.clear();
  auto mark = [&x](int32_t position) {
    if (x.Mark[static_cast<size_t>(position)]) return;
    x.Mark[static_cast<size_t>(position)] = 1;
    x.Marked.push_back(position);
  };
  auto markChanged = [&](std::vector<TPageRefreshIndex::TInput>& inputs, auto read) {
    for (auto& input : inputs) {
      int32_t now = read(input.Id);
      // Only the value at this moment counts: a switch turned on and off again since the last
      // refresh equals Seen and re-chooses nothing.
      if (now == input.Seen) continue;
      input.Seen = now;
      for (int32_t position : input.Positions) mark(position);
    }
  };
  markChanged(x.Switches, [](int32_t id) { return int32_t{GetGameSwitch(id)}; });
  markChanged(x.Variables, [](int32_t id) { return GetGameVariable(id); });
  for (int32_t position : x.Volatile) mark(position);
  // The marked events choose in list order.
  std::sort(x.Marked.begin(), x.Marked.end());
  for (int32_t i : x.Marked) {
    // Cleared as each event is taken, so the marks are all zero again for the next refresh.
    x.Mark[static_cast<size_t>(i)] = 0;
    if (TLcfgCharacter* event = x.Events[static_cast<size_t>(i)]) event->ChoosePageNow();
  }
}

bool AnyForcedRouteUnfinished() {
  if (!LcfgMap) return false;
  bool unfinished = false;
  LcfgMap->ForEachCharacter([&unfinished](const TLcfgCharacter& c) {
    if (c.ForcedRoute && !c.RouteDone) unfinished = true;
  });
  return unfinished;
}

bool MapEventIsActive(int32_t eventId) {
  const TLcfgCharacter* event = LcfgMap ? LcfgMap->Events.FindItem(eventId) : nullptr;
  return event && event->Active;
}

void OwnerScriptEnded(int32_t eventId) {
  // The owner may be gone (the map changed under the script): then only the face is cleared.
  if (TLcfgCharacter* event = LcfgMap ? LcfgMap->Events.FindItem(eventId) : nullptr) {
    event->UpdateFacing();
    event->RunningOwnScript = 0;
  }
  ClearMessageFace();
}
