/*
 * Gives the three vehicles their start place, speed, graphic, passability and drawing on top of
 * the shared map character. Constructor, Reset and AfterLoad all take Kind from FixedKind, and the
 * lookups by kind rely on it being 1 to 3. The graphic getters choose between override and
 * database, and RefreshGraphic carries their answer into the character's own fields. In play,
 * CanPass judges the target tile, Board ties the vehicle to the party's movement, and Draw derives
 * both shadow and height of a flying airship from its two counters.
 */
#include "game/LGD_Ship.h"

#include <algorithm>

#include "data/DataBaseObj.h"
#include "data/LD_MapTree.h"
#include "data/TileIds.h"
#include "game/LGD_Map.h"
#include "game/ScriptSeams.h"

TLcfgShip* LcfgShip1 = nullptr;
TLcfgShip* LcfgShip2 = nullptr;
TLcfgShip* LcfgShip3 = nullptr;

namespace {

// Indexed by Kind - 1, so the airship (kind 3) reads entry 2 and gets 5.
constexpr int32_t kShipSpeeds[] = {4, 4, 5};

// The vehicle animates a frame on after this many frames while it moves, or while it stands.
constexpr int32_t kMovingTicks = 12;
constexpr int32_t kStandingTicks = 16;

const TLcfGroundItem* Terrain(int32_t terrainId) {
  return LcfGround ? LcfGround->FindItem(terrainId) : nullptr;
}

}  // namespace

TLcfgShip* VehicleOfKind(int32_t kind) {
  switch (kind) {
    case kBoat:
      return LcfgShip1;
    case kShip:
      return LcfgShip2;
    case kAirship:
      return LcfgShip3;
    default:
      return nullptr;
  }
}

// Stores the pointers as they stand now, so it has to run after the vehicles are created and again
// when they are replaced.
void LinkVehiclesToMap(TLcfgMap& map) {
  map.Links.Vehicles = {LcfgShip1, LcfgShip2, LcfgShip3};
}

const TRecordSchema& TLcfgShip::Schema() {
  using R = TLcfgShip;
  // Built once, on the first call. Kind is among the fields, but AfterLoad overwrites what the
  // file gave for it.
  static const TRecordSchema s = [] {
    std::vector<TFieldDef> f = TLcfgCharacter::CharacterFields();
    f.push_back(chunk::Int<&R::Kind>(101, "Kind", 0, kBoat));
    f.push_back(chunk::Int<&R::RisingCounter>(106, "RisingCounter", 0, 0));
    f.push_back(chunk::Int<&R::LandingCounter>(107, "LandingCounter", 0, 0));
    f.push_back(
        chunk::String<&R::GraphicOverrideName>(111, "GraphicOverrideName", chunk::kOmitIfEmpty));
    f.push_back(chunk::Int<&R::GraphicOverrideIndex>(112, "GraphicOverrideIndex", 0, 0));
    return TRecordSchema(std::move(f));
  }();
  return s;
}

// FixedKind is set before the body because Reset reads it. The fallback to the boat also keeps the
// speed index within 0 to 2.
TLcfgShip::TLcfgShip(int32_t kind)
    : TLcfgCharacter(0), FixedKind(kind >= kBoat && kind <= kAirship ? kind : kBoat) {
  Reset();
}

void TLcfgShip::Reset() {
  TLcfgCharacter::Reset();
  Kind = FixedKind;
  // Without a map tree the place stays as the character's Reset left it.
  if (LcfMapTree) {
    const TLcfMapStartPosition& start = LcfMapTree->StartPosition;
    MapID = start.GetMapID(Kind);
    X = start.GetX(Kind);
    Y = start.GetY(Kind);
  }
  SetSpeed(kShipSpeeds[Kind - 1]);
  SetDirection(kDirLeft);
  SetFacing(kDirLeft);
  RefreshGraphic();
}

void TLcfgShip::AfterLoad() {
  TLcfgCharacter::AfterLoad();
  Kind = FixedKind;
  // ShadowStrength subtracts RisingCounter from 256, so a loaded 300 would otherwise give a
  // strength of -44.
  RisingCounter = std::clamp(RisingCounter, 0, kFullAltitude);
  LandingCounter = std::clamp(LandingCounter, 0, kFullAltitude);
  // Without a database (a tool reading a save) the graphic the file holds stands, so that it is
  // written back as it was read.
  if (LcfSystem) RefreshGraphic();
}

// ---------------------------------------------------------------------------------------------
// Graphic

namespace {

std::string DataBaseGraphicName(int32_t kind) {
  if (!LcfSystem) return {};
  switch (kind) {
    case kBoat:
      return LcfSystem->BoatGraphic;
    case kShip:
      return LcfSystem->ShipGraphic;
    default:
      return LcfSystem->AirshipGraphic;
  }
}

int32_t DataBaseGraphicIndex(int32_t kind) {
  if (!LcfSystem) return 0;
  switch (kind) {
    case kBoat:
      return LcfSystem->BoatIndex;
    case kShip:
      return LcfSystem->ShipIndex;
    default:
      return LcfSystem->AirshipIndex;
  }
}

}  // namespace

std::string TLcfgShip::GetGraphicName() const {
  return GraphicOverrideName.empty() ? DataBaseGraphicName(Kind) : GraphicOverrideName;
}

// The name decides here too: an index of 0 is a valid choice and could not mark a missing
// override.
int32_t TLcfgShip::GetGraphicIndex() const {
  return GraphicOverrideName.empty() ? DataBaseGraphicIndex(Kind) : GraphicOverrideIndex;
}

void TLcfgShip::SetGraphicOverride(const std::string& name, int32_t index) {
  GraphicOverrideName = name;
  GraphicOverrideIndex = index;
  // Both parts must match. The database's sheet with another index stays an override. The new
  // choice reaches the sprite at the next RefreshGraphic.
  if (name == DataBaseGraphicName(Kind) && index == DataBaseGraphicIndex(Kind)) {
    GraphicOverrideName.clear();
    GraphicOverrideIndex = 0;
  }
}

void TLcfgShip::RefreshGraphic() {
  // The sheet goes into the map's character-sheet cache when a map is loaded.
  if (LcfgMap && LcfMap)
    SetGraphic(GetGraphicName(), GetGraphicIndex());
  else {
    SheetName = GetGraphicName();
    CharIndex = GetGraphicIndex();
  }
}

// ---------------------------------------------------------------------------------------------
// With the party aboard

void TLcfgShip::Board(const TLcfgCharacter& party) {
  MapID = party.MapID;
  X = party.X;
  Y = party.Y;
  MoveDirection = party.MoveDirection;
  Facing = party.Facing;
  // The unfinished part of the step is copied along with the tile, so vehicle and party stand at
  // the same point between two tiles.
  StepRemaining = party.StepRemaining;
  Jumping = party.Jumping;
  JumpOriginX = party.JumpOriginX;
  JumpOriginY = party.JumpOriginY;
  // Has to be copied before UpdateAnimation, which picks the standing or the moving tick limit by
  // it.
  StopCounter = party.StopCounter;
  Updated = 1;
  UpdateAnimation();
  EndMoveRoute();
}

// ---------------------------------------------------------------------------------------------
// On the map

bool TLcfgShip::IsOnScreen() const {
  // The map is compared first, since the tile of a vehicle left on another map means nothing on
  // this one.
  return LcfgMap && MapID == LcfgMap->PartyMapID() && TLcfgCharacter::IsOnScreen();
}

// Board puts the vehicle on the party's own tile, so without this exception the rider would count
// as an obstacle.
bool TLcfgShip::CollidesWith(const TLcfgCharacter& other, bool heroLayerToo) const {
  if (LcfgMap && &other == LcfgMap->Links.Party) return false;
  return TLcfgCharacter::CollidesWith(other, heroLayerToo);
}

// The caller must have checked LcfgMap. An event's tile stands in for the map's upper tile unless
// it has the above flag itself; the tile that remains must carry that flag, or the way is blocked.
bool TLcfgShip::UpperLayerFree(int32_t x, int32_t y) const {
  const TLcfgMap& map = *LcfgMap;
  if (!map.ChipSet) return false;
  int32_t tile = map.GetUpperTile(x, y);
  if (int32_t eventTile = map.GetEventTileAt(x, y, 0); eventTile > 0) {
    if (!(map.ChipSet->GetTileUpperFlags(eventTile) & kChipAbove)) tile = eventTile;
  }
  if (tile < kUpperTileFirst) return false;
  return (map.ChipSet->GetTileUpperFlags(tile) & kChipAbove) != 0;
}

bool TLcfgShip::CanPass(int32_t /*fromX*/, int32_t /*fromY*/, int32_t toX, int32_t toY) {
  if (!LcfgMap) return false;
  TLcfgMap& map = *LcfgMap;
  if (!map.IsInside(toX, toY)) return false;
  // Through skips characters, terrain and upper layer, but not the map bounds tested before it.
  if (Through) return true;
  const int32_t x = map.WrapX(toX), y = map.WrapY(toY);
  // An airship ignores characters in its way. For the other two, the first callback brings a
  // character up to date and the second tests it.
  if (Kind != kAirship) {
    bool blocked = false;
    map.ForEachCharacterAt(
        x, y, [](TLcfgCharacter& other) { other.Update(); },
        [&](TLcfgCharacter& other) { return blocked = CollidesWith(other, false); });
    if (blocked) return false;
  }
  const int32_t lower = map.GetLowerTile(x, y);
  const TLcfGroundItem* terrain =
      map.ChipSet && lower >= 0 ? Terrain(map.ChipSet->GetTileTerrain(lower)) : nullptr;
  // A tile without known terrain stops all three kinds, the airship included.
  if (!terrain) return false;
  const uint8_t allowed = Kind == kBoat   ? terrain->BoatPass
                          : Kind == kShip ? terrain->ShipPass
                                          : terrain->AirshipPass;
  if (!allowed) return false;
  return Kind == kAirship || UpperLayerFree(x, y);
}

void TLcfgShip::UpdateAnimation() {
  // An airship on the ground holds frame 1 and leaves AnimCounter untouched.
  if (Kind == kAirship && !Aloft) {
    AnimFrame = 1;
    return;
  }
  ++AnimCounter;
  // The counter is raised before the test, so a moving vehicle changes frame on the 12th call and
  // a standing one on the 16th. The mask then runs the frames 0, 1, 2, 3 and back to 0.
  if (AnimCounter >= (StopCounter > 0 ? kStandingTicks : kMovingTicks)) {
    AnimFrame = (AnimFrame + 1) & 3;
    AnimCounter = 0;
  }
  if (AnimStopped) {
    AnimFrame = 1;
    AnimCounter = 0;
  }
}

// A landing counts down from 256, so its counter is the strength itself; a lift-off needs the
// complement. RisingCounter 64 gives 192, LandingCounter 64 gives 64, and level flight with both
// at 0 gives 256.
int32_t TLcfgShip::ShadowStrength() const {
  return LandingCounter > 0 ? LandingCounter : kFullAltitude - RisingCounter;
}

// Follows the shadow: strength 192 raises the sprite by 12 pixels, full strength by 16.
int32_t TLcfgShip::AloftRaise() const {
  return ShadowStrength() / 16;
}

void TLcfgShip::Draw(TCirrelBoard& board, const TScreenLook& look) {
  if (!Active) return;
  if (!Aloft) {
    TLcfgCharacter::Draw(board, look);
    return;
  }
  TMapSprite sprite = GetSprite();
  if (LcfgMap) {
    // Drawn before AloftRaise is added to JumpHeight, so the shadow stays at ground level and lies
    // beneath the sprite.
    GameSeams.Field->DrawAirshipShadow(board, sprite.ScreenX - 8 + look.Shake.X,
                                       sprite.ScreenY - 16 - sprite.JumpHeight + look.Shake.Y,
                                       ShadowStrength());
  }
  // Lifted off its tile.
  sprite.JumpHeight += AloftRaise();
  DrawSprite(board, sprite, look);
}
