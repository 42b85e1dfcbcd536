#pragma once
// The live state of the map the party is on, laid over the map file: the view's scroll position,
// the encounter rate, the tile set, tile substitutions, the parallax settings events changed, and
// the live events. It answers the movement code's questions: which characters stand on the map,
// whether a tile can be entered from a side, how coordinates wrap on looping maps.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "data/Catalog.h"
#include "data/LD_ChipSet.h"
#include "data/LD_Map.h"
#include "data/LD_MapTree.h"
#include "data/TileIds.h"
#include "game/LGD_Character.h"
#include "game/LGD_ScriptData.h"
#include "media/SysUtils.h"

// The program's map file and map tree objects. The program creates both at start and sets these;
// tests set them to objects of their own.
extern TLcfMap* LcfMap;
extern TLcfMapTree* LcfMapTree;

// The live events, in list order. The list's class decides the class of the events it makes, for
// a load and for entering a map: plain characters here; the program's live map is made with the
// live map events' list (TLcfgLiveEventList of the event unit).
class TLcfgEventList : public TCatalog {
 public:
  std::unique_ptr<TCatalogItem> NewItem(int32_t id) const override;
  TLcfgCharacter* ItemAt(int64_t index) const {
    return static_cast<TLcfgCharacter*>(TCatalog::ItemAt(index));
  }
  TLcfgCharacter* FindItem(int32_t id) const {
    return static_cast<TLcfgCharacter*>(TCatalog::FindItem(id));
  }
};

// A character that stands outside the map it is on. The text says who stands where; FileName is
// the map's file, which a caller that knows the file that placed the character there replaces.
class ECharacterOutsideMap : public Exception {
 public:
  ECharacterOutsideMap(std::string who, int32_t mapId, int32_t x, int32_t y, int32_t width,
                       int32_t height);
  // "the party", "the boat", ...
  std::string Who;
  int32_t MapId, X, Y, Width, Height;
  // "outside the map of W x H tiles".
  std::string Outside() const;
};

// Which way the view moved, for what scrolls with it.
enum class TMapScroll { Down, Left, Right, Up };

// The live records the map and its characters read: the party, the vehicles and the foreground
// interpreter's frames. The save data sets them when it creates the live state; each stays null
// until then (no party, no running script).
struct TLcfgMapLinks {
  // The party and vehicles 1..3.
  TLcfgCharacter* Party = nullptr;
  std::array<TLcfgCharacter*, 3> Vehicles{};
  // The foreground interpreter's frames: an event script runs while it holds one.
  const TLcfgScriptDataList* ForegroundFrames = nullptr;
};

class TLcfgMap : public TCatalogBaseItem {
 public:
  static constexpr int32_t kViewWidth = 5120;  // 320 pixels in 1/16 pixel
  static constexpr int32_t kViewHeight = 3840;
  static constexpr int32_t kTileUnits = 256;
  // Where the party stands in the view, in 1/16 pixel.
  static constexpr int32_t kPartyViewX = 2304;
  static constexpr int32_t kPartyViewY = 1792;
  static constexpr int32_t kSubstitutions = kLowerTiles;  // and as many upper tiles

  // A live map whose events that list makes (plain characters by default).
  explicit TLcfgMap(std::unique_ptr<TLcfgEventList> events = std::make_unique<TLcfgEventList>());
  TLcfgMap(const TLcfgMap&) = delete;
  TLcfgMap& operator=(const TLcfgMap&) = delete;
  KESTREL_RECORD_SCHEMA

  int32_t ViewX = 0;
  int32_t ViewY = 0;
  int32_t EncounterRate = -1;
  int32_t ChipSetID = 0;

 private:
  // Owns the live events' list (before Events, which names it).
  std::unique_ptr<TLcfgEventList> EventStore;

 public:
  TLcfgEventList& Events;
  std::array<uint8_t, kSubstitutions> LowerSubstitution{};
  std::array<uint8_t, kSubstitutions> UpperSubstitution{};
  std::string ParallaxName;
  uint8_t ParallaxScrollH = 0;
  uint8_t ParallaxScrollV = 0;
  uint8_t ParallaxAutoH = 0;
  int32_t ParallaxSpeedH = 0;
  uint8_t ParallaxAutoV = 0;
  int32_t ParallaxSpeedV = 0;

  // The tile set in use (owned by the database), or null.
  TLcfChipSetItem* ChipSet = nullptr;
  TLcfgMapLinks Links;
  // Whether a load may read what was saved of the current map's play: its live events and the
  // interpreters' running scripts. The save data clears it before each chunk it reads while the
  // map file was edited since the save: the load then passes over the live events' chunk and makes
  // them anew from the map file, and the scripts start over. True outside a load of a save file.
  static inline bool SavedStateMayLoad = true;
  // The fields to their reset; the substitutions to identity.
  void Reset() override;
  // The live events' chunk is passed over when the events may not be loaded.
  void GetVarData(int32_t id, TCatalogVarData& v, bool loading) override;
  // The live events made anew from the map file when their chunk was passed over, and the tile
  // set of the effective id bound again (the loader configures the parallax background from
  // the loaded settings).
  void AfterLoad() override;

  // Parallax: the override while its name is set, else the map file's.
  bool ParallaxEnabled() const;
  std::string GetParallaxName() const;
  bool GetParallaxScrollH() const;
  bool GetParallaxScrollV() const;
  bool GetParallaxAutoH() const;
  bool GetParallaxAutoV() const;
  int32_t GetParallaxSpeedH() const;
  int32_t GetParallaxSpeedV() const;
  // Stores the name as the override; whether the background's image is to be loaded again (the
  // name changed, or the background was off). The caller configures the background.
  bool SetParallaxImage(const std::string& name);

  int32_t GetEncounterRate() const;
  void SetEncounterRate(int32_t rate) { EncounterRate = rate; }
  int32_t GetChipSetId() const;
  // Stores the id and binds its tile set (Exception with the tile sets' string when it is
  // missing).
  void SetChipSet(int32_t id);

  TLcfChipSetGraphic* GetChipSetGraphic() const {
    return LcfMap ? &LcfMap->ChipSetGraphic : nullptr;
  }
  TLcfCharSetGraphic* GetCharSetGraphic() const {
    return LcfMap ? &LcfMap->CharSetGraphic : nullptr;
  }
  bool LoopsHorizontally() const { return LcfMap && LcfMap->LoopsHorizontally(); }
  bool LoopsVertically() const { return LcfMap && LcfMap->LoopsVertically(); }
  int32_t GetWidth() const { return LcfMap ? LcfMap->Width : 0; }
  int32_t GetHeight() const { return LcfMap ? LcfMap->Height : 0; }

  // The tile ids after substitution; -1 outside the map.
  int32_t GetLowerTile(int32_t x, int32_t y) const;
  int32_t GetUpperTile(int32_t x, int32_t y) const;
  // Layer 0: every lower entry equal to Old becomes New; layer 1 the same for the upper tiles.
  // A number outside 0..143 (old or new) changes nothing.
  void SubstituteTile(int32_t layer, int32_t oldTile, int32_t newTile);
  // The tiles the map view draws: the map's layers and these substitutions.
  TMapViewTiles ViewTiles() const;

  bool IsInside(int32_t x, int32_t y) const;
  // The party and the vehicles that stand on map MapId, the map file just loaded, stand inside it;
  // raises ECharacterOutsideMap otherwise.
  void CheckCharactersInside(int32_t mapId) const;
  int32_t WrapX(int32_t x) const;
  int32_t WrapY(int32_t y) const;
  // Clamps the view to the map, or wraps it on a looping axis; the number of wraps.
  int32_t SetViewX(int32_t value);
  int32_t SetViewY(int32_t value);
  // Moves the view by an amount in 1/16 pixel; whether it moved (what follows the view is the
  // caller's: ScrollMapView of the effects).
  bool ScrollDown(int32_t amount);
  bool ScrollLeft(int32_t amount);
  bool ScrollRight(int32_t amount);
  bool ScrollUp(int32_t amount);

  // The id of the last live event in list order standing at (x, y); 0 when none.
  int32_t GetEventIdAt(int32_t x, int32_t y) const;
  // The tile (10000 + index) of the last active live event at (x, y) that shows a tile below the
  // party's layer and is not through, other than the ignored event; 0 when none.
  int32_t GetEventTileAt(int32_t x, int32_t y, int32_t ignoredEventId) const;
  // Whether the tile at (x, y) may be crossed on a side (0..3), on any side (4).
  bool IsPassable(int32_t x, int32_t y, int32_t ignoredEventId, int32_t side) const;

  // The characters of the map: the live events in list order, the party, then each vehicle on
  // the party's map.
  int32_t GetCharacterCount() const;
  TLcfgCharacter* GetCharacter(int32_t index) const;
  template <class F>
  void ForEachCharacter(F&& visit) const {
    for (int32_t i = 0, n = Events.Count(); i < n; ++i) visit(*Events.ItemAt(i));
    if (!Links.Party) return;
    visit(*Links.Party);
    for (TLcfgCharacter* vehicle : Links.Vehicles)
      if (vehicle && vehicle->MapID == Links.Party->MapID) visit(*vehicle);
  }
  // The map the party is on (the map file's while there is no party).
  int32_t PartyMapID() const;
  // The characters standing on (x, y) with a step or not, in the order of the map's character
  // list, each first given `before` (which may move it away): `visit` sees those still there and
  // ends the walk by returning true.
  template <class Before, class Visit>
  void ForEachCharacterAt(int32_t x, int32_t y, Before&& before, Visit&& visit);

  // The first half of a frame of the characters, as the map scene runs it: every updated mark
  // cleared.
  void ClearUpdatedMarks();
  // The second half: each character updated once, the live events in list order, the party, the
  // vehicles. While it runs, an index of the live events by tile answers who stands where; in
  // that time positions change only through a character's SetPosition, Move and Jump, which
  // keep the index, and the list of live events changes only by entering a map
  // (SetupTilesAndEvents), which drops the index for the rest of the pass.
  void UpdateCharacters();
  // Called by a character whose tile changed.
  void CharacterMoved(TLcfgCharacter& character);

  // Entering the party's map takes three steps of the map, with the party's graphic and the
  // parallax background between them (EnterPartyMap of the party does it all): the map file
  // loaded (and generated), the live map state reset first with Reset;
  void LoadPartyMap(bool reset);
  // then the view put on the party;
  void CentreViewOnParty();
  // then the tile set bound and the live events made anew from the map file's.
  void SetupTilesAndEvents();

 private:
  // The live events by tile while UpdateCharacters runs: per tile the head of a chain of list
  // positions, per list position the next in its chain and the tile it is filed under (-1 for
  // none: outside the map).
  struct TOccupancy {
    bool Active = false;
    std::vector<int32_t> Head;
    std::vector<int32_t> Next;
    std::vector<int32_t> Tile;
  };
  // The tile number of (x, y) inside the map, or -1.
  int32_t TileNumber(int32_t x, int32_t y) const;
  // Whether the index stands for the list as it is.
  bool IndexInUse() const;
  // The tile number of (x, y) while the index is in use, else -1.
  int32_t IndexedTile(int32_t x, int32_t y) const;
  // The list position of an event that the index holds, or -1.
  int32_t IndexedSlot(const TLcfgCharacter& character) const;
  void File(int32_t slot, int32_t tile);
  void Unfile(int32_t slot);
  // The highest list position below `below` filed at the tile, or -1.
  int32_t LastSlotAt(int32_t tile, int32_t below) const;

  void BindChipSet();
  // The live events made anew from the map file's, each set up from its event.
  void MakeEvents(int32_t mapId);
  bool Scroll(bool horizontal, int32_t target);

  TOccupancy Occupancy;
  // A load passed over the live events' chunk.
  bool EventsPassedOver = false;
};

template <class Before, class Visit>
void TLcfgMap::ForEachCharacterAt(int32_t x, int32_t y, Before&& before, Visit&& visit) {
  const int32_t tile = IndexedTile(x, y);
  if (tile >= 0) {
    // In list order, as the plain walk below: the lowest position above the last one seen, asked
    // again each time, since a character's update may move others onto or off the tile.
    for (int32_t last = -1;;) {
      int32_t slot = -1;
      for (int32_t i = Occupancy.Head[static_cast<size_t>(tile)]; i >= 0;
           i = Occupancy.Next[static_cast<size_t>(i)])
        if (i > last && (slot < 0 || i < slot)) slot = i;
      if (slot < 0) break;
      last = slot;
      TLcfgCharacter& c = *Events.ItemAt(slot);
      before(c);
      // The update entered another map: what is left is asked of the new list.
      if (!IndexInUse()) return ForEachCharacterAt(x, y, before, visit);
      if (c.X == x && c.Y == y && visit(c)) return;
    }
    if (!Links.Party) return;
    for (TLcfgCharacter* c :
         {Links.Party, Links.Vehicles[0], Links.Vehicles[1], Links.Vehicles[2]}) {
      if (!c || (c != Links.Party && c->MapID != Links.Party->MapID)) continue;
      if (c->X != x || c->Y != y) continue;
      before(*c);
      if (c->X == x && c->Y == y && visit(*c)) return;
    }
    return;
  }
  bool done = false;
  ForEachCharacter([&](TLcfgCharacter& c) {
    if (done || c.X != x || c.Y != y) return;
    before(c);
    if (c.X == x && c.Y == y && visit(c)) done = true;
  });
}

// The live map; the save-data object creates it.
extern TLcfgMap* LcfgMap;

// Some character on the live map still runs a forced move route that has not yet run through once.
bool AnyForcedRouteUnfinished();
// The live map event exists and is active; a missing one counts as inactive.
bool MapEventIsActive(int32_t eventId);
// A map event's script ended in its outermost frame: the event takes its facing back and no
// longer counts as running; the message face is cleared.
void OwnerScriptEnded(int32_t eventId);

// Every event of the live map chooses its page again, in list order: the events whose conditions
// read nothing that changed since they last chose keep their page without being asked again.
void RefreshPages();
// The next refresh asks every event (the events or their pages were made anew).
void InvalidatePageRefresh();
