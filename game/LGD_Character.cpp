/*
 * Moves, animates and draws the characters of the map, and runs their move routes. Move and Jump
 * put X and Y on the target tile at once and fill StepRemaining; Update then runs it down frame by
 * frame, and the screen position is worked back from what remains. At rest StopCounter grows
 * instead, and ExecuteMoveRoute carries out the next command once it reaches WaitThreshold. Route
 * codes find their action in one table, shared by plain moves, turns and jumps. Apart from
 * SetPosition, whatever needs the map takes LcfgMap as present.
 */
#include "game/LGD_Character.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <iterator>

#include "data/DataBaseObj.h"
#include "data/LD_Event.h"
#include "data/TileIds.h"
#include "game/LGD_Map.h"
#include "game/LGD_System.h"
#include "media/Random.h"

namespace {

// In the order of the direction codes, which index it: up, right, down, left, then the diagonals
// clockwise from up-right. Y grows downward.
constexpr std::array<TDirectionStep, 8> kSteps{{
    {0, -1},
    {1, 0},
    {0, 1},
    {-1, 0},
    {1, -1},
    {1, 1},
    {-1, 1},
    {-1, -1},
}};

using T = TCharacterTables;

int32_t ClampSpeed(int32_t speed) {
  return std::clamp(speed, T::kMinSpeed, T::kMaxSpeed);
}
// Clamped again at use, so the speed tables are indexed within bounds whatever Speed holds.
size_t SpeedIndex(int32_t speed) {
  return static_cast<size_t>(ClampSpeed(speed));
}

TLcfgMap& Map() {
  return *LcfgMap;
}

}  // namespace

int32_t TCharacterTables::WaitFrames(int32_t frequency) {
  return kWaitFrames[static_cast<size_t>(std::clamp(frequency, kMinFrequency, kMaxFrequency))];
}

TDirectionStep DirectionStep(int32_t direction) {
  // An unknown direction is a step to nowhere, not a read past the table.
  if (direction < 0 || direction > 7) return {0, 0};
  return kSteps[static_cast<size_t>(direction)];
}

// Record --------------------------------------------------------------------------------------

std::vector<TFieldDef> TLcfgCharacter::CharacterFields() {
  using R = TLcfgCharacter;
  // The rows carry no ranges; AfterLoad brings loaded values into theirs. The jump's origin is
  // among them because a jump in progress cannot find its screen position without it.
  return {
      chunk::Flag<&R::Active>(1, "Active", 1, 1),
      chunk::IntAlways<&R::MapID>(11, "MapID", 0),
      chunk::IntAlways<&R::X>(12, "X", 0),
      chunk::IntAlways<&R::Y>(13, "Y", 0),
      chunk::Raw<&R::MoveDirection>(21, "MoveDirection", kDirDown),
      chunk::Raw<&R::Facing>(22, "Facing", kDirDown),
      chunk::Int<&R::AnimFrame>(23, "AnimFrame", 1, 1),
      chunk::Int<&R::Transparency>(24, "Transparency", 0, 0),
      chunk::Int<&R::StepRemaining>(31, "StepRemaining", 0, 0),
      chunk::Int<&R::Frequency>(32, "Frequency", 2, 2),
      chunk::Raw<&R::Layer>(33, "Layer", kLayerParty),
      chunk::Flag<&R::BlocksEvents>(34, "BlocksEvents", 0, 0),
      chunk::Raw<&R::AnimKind>(35, "AnimKind", kAnimWalk),
      chunk::Flag<&R::FacingFixed>(36, "FacingFixed", 0, 0),
      chunk::IntAlways<&R::Speed>(37, "Speed", 3),
      chunk::Record<&R::MoveRoute>(41, "MoveRoute"),
      chunk::Flag<&R::ForcedRoute>(42, "ForcedRoute", 0, 0),
      chunk::Int<&R::RouteIndex>(43, "RouteIndex", 0, 0),
      chunk::Flag<&R::RouteDone>(44, "RouteDone", 0, 0),
      chunk::Flag<&R::Hidden>(46, "Hidden", 0, 0),
      chunk::Flag<&R::RouteThrough>(47, "RouteThrough", 0, 0),
      chunk::Flag<&R::AnimStopped>(48, "AnimStopped", 0, 0),
      chunk::Flag<&R::Through>(51, "Through", 0, 0),
      chunk::Int<&R::StopCounter>(52, "StopCounter", 0, 0),
      chunk::Int<&R::AnimCounter>(53, "AnimCounter", 0, 0),
      chunk::Int<&R::WaitThreshold>(54, "WaitThreshold", 0, 0),
      chunk::Flag<&R::Jumping>(61, "Jumping", 0, 0),
      chunk::Int<&R::JumpOriginX>(62, "JumpOriginX", 0, 0),
      chunk::Int<&R::JumpOriginY>(63, "JumpOriginY", 0, 0),
      chunk::Flag<&R::RunningOwnScript>(71, "RunningOwnScript", 0, 0),
      chunk::Flag<&R::Aloft>(72, "Aloft", 0, 0),
      chunk::String<&R::SheetName>(73, "SheetName", chunk::kOmitIfEmpty),
      chunk::Int<&R::CharIndex>(74, "CharIndex", 0, 0),
      chunk::Flag<&R::Updated>(75, "Updated", 0, 0),
      chunk::Int<&R::FlashRed>(81, "FlashRed", 100, 100),
      chunk::Int<&R::FlashGreen>(82, "FlashGreen", 100, 100),
      chunk::Int<&R::FlashBlue>(83, "FlashBlue", 100, 100),
      chunk::Double<&R::FlashLevel>(84, "FlashLevel", 0.0, 0.0),
      chunk::Int<&R::FlashFrames>(85, "FlashFrames", 0, 0),
  };
}

const TRecordSchema& TLcfgCharacter::Schema() {
  static const TRecordSchema s(CharacterFields());
  return s;
}

TLcfgCharacter::TLcfgCharacter(int32_t id) : TCatalogItem(id) {
  // A plain call: the subclasses reset what they add in their own constructors.
  TLcfgCharacter::Reset();
}

// Loaded numbers can lie outside their ranges, so they pass through the setters, which clamp them,
// before other code uses them as table indices.
void TLcfgCharacter::AfterLoad() {
  SetSpeed(Speed);
  SetFrequency(Frequency);
  // SavedFrequency is not a saved field; without this, a forced route that was loaded would end by
  // restoring an unrelated frequency.
  SavedFrequency = Frequency;
  SetDirection(MoveDirection);
  SetFacing(Facing);
  SetTransparency(Transparency);
  SetAnimKind(AnimKind);
  SetLayer(Layer);
  AnimFrame = std::clamp(AnimFrame, 0, 3);
  StepRemaining = std::clamp(StepRemaining, 0, T::kTileSteps);
  RouteIndex = std::max(RouteIndex, 0);
  // Clamping does not remove a NaN, and DrawSprite rounds the level to an integer, so a level that
  // is not finite becomes 0 first.
  if (!std::isfinite(FlashLevel)) FlashLevel = 0.0;
  FlashLevel = std::clamp(FlashLevel, 0.0, 32.0);
}

void TLcfgCharacter::SetSpeed(int32_t speed) {
  Speed = ClampSpeed(speed);
}
void TLcfgCharacter::SetFrequency(int32_t frequency) {
  Frequency = std::clamp(frequency, T::kMinFrequency, T::kMaxFrequency);
}
void TLcfgCharacter::SetDirection(int32_t direction) {
  MoveDirection = static_cast<uint8_t>(std::clamp(direction, 0, 7));
}
void TLcfgCharacter::SetFacing(int32_t facing) {
  Facing = static_cast<uint8_t>(std::clamp(facing, 0, 3));
}
void TLcfgCharacter::SetTransparency(int32_t level) {
  Transparency = std::clamp(level, 0, T::kMaxTransparency);
}
void TLcfgCharacter::SetAnimKind(int32_t kind) {
  AnimKind = static_cast<uint8_t>(std::clamp<int32_t>(kind, 0, kAnimSpin));
}
void TLcfgCharacter::SetLayer(int32_t layer) {
  Layer = static_cast<uint8_t>(std::clamp<int32_t>(layer, 0, kLayerAbove));
}

// Places the character without testing passability or wrapping the coordinates, and drops any step
// left, so it stands on the tile at once. The map is told last, when the new position is complete.
void TLcfgCharacter::SetPosition(int32_t mapId, int32_t x, int32_t y) {
  MapID = mapId;
  X = x;
  Y = y;
  StepRemaining = 0;
  if (LcfgMap) LcfgMap->CharacterMoved(*this);
}

void TLcfgCharacter::SetupFrom(TLcfEventItem& source, int32_t mapId) {
  SetPosition(mapId, source.X, source.Y);
}

void TLcfgCharacter::SetFlash(int32_t red, int32_t green, int32_t blue, double level,
                              int32_t frames) {
  FlashRed = red;
  FlashGreen = green;
  FlashBlue = blue;
  FlashLevel = level;
  FlashFrames = std::max(frames, 0);
}

// Hiding and showing both put Through back to what the route's through commands last set.
void TLcfgCharacter::SetHidden(bool hidden) {
  Hidden = hidden;
  Through = RouteThrough;
}

void TLcfgCharacter::SetGraphic(const std::string& sheetName, int32_t index) {
  // An empty name means a map tile as the graphic, with the index choosing the tile, so there is
  // no sheet to fetch. Fetching comes before the assignments, so a failure leaves the old graphic
  // in place.
  if (!sheetName.empty()) {
    // A character set that cannot be read raises here, naming its file, as it does when a map
    // brings it in: the game does not go on with characters it cannot show.
    if (TLcfCharSetGraphic* cache = Map().GetCharSetGraphic()) cache->AcquireSheet(sheetName);
  }
  SheetName = sheetName;
  CharIndex = index;
}

// Geometry ------------------------------------------------------------------------------------

namespace {

// A coordinate brought into [lo, lo + span + 15] by whole map extents, as the screen position of
// a character on a looping axis is.
int32_t IntoLoopRange(int32_t v, int32_t lo, int32_t hi, int32_t extent) {
  // The number of extents is rounded up, so one step is enough at any distance: with extent 320
  // and lo -8, -30 becomes 290 and -400 becomes 240.
  if (extent <= 0) return v;
  if (v < lo) v += ((lo - v + extent - 1) / extent) * extent;
  if (v > hi) v -= ((v - hi + extent - 1) / extent) * extent;
  return v;
}

// Where a tile coordinate lands on the screen against the view, in pixels. A coordinate far off
// the map (an event's transfer, a damaged save) stays far off the screen instead of overflowing.
int32_t OnScreen(int64_t pixels) {
  constexpr int64_t kFar = int64_t{1} << 24;
  return static_cast<int32_t>(std::clamp(pixels, -kFar, kFar));
}
// The view is held in sixteenths of a pixel: tile 5 with view 256 and offset 8 lands on 80 - 16 +
// 8 = 72.
int32_t ScreenPixels(int32_t tile, int32_t view, int32_t offset) {
  return OnScreen(int64_t{tile} * 16 - view / 16 + offset);
}

}  // namespace

int32_t TLcfgCharacter::GetScreenX() const {
  const TLcfgMap& map = Map();
  const int32_t s = StepRemaining;
  int32_t x;
  if (s > 0 && Jumping) {
    // A straight blend from origin to target by the steps left out of 256: from tile 5 to tile 7
    // with 128 left, the sum over 16 is 96, the place of tile 6.
    x = OnScreen((int64_t{256 - s} * X + int64_t{s} * JumpOriginX) / 16 - map.ViewX / 16 + 8);
  } else {
    x = ScreenPixels(X, map.ViewX, 8);
    if (s > 0) {
      // X already names the target tile, so the character is set back by the distance still to go.
      // Both roundings go toward the left: with 200 left, a step right is set back 13 pixels and a
      // step left 12.
      if (MoveDirection == kDirRight || MoveDirection == kDirUpRight ||
          MoveDirection == kDirDownRight)
        x -= (s + 15) / 16;
      else if (MoveDirection == kDirLeft || MoveDirection == kDirDownLeft ||
               MoveDirection == kDirUpLeft)
        x += s >> 4;
    }
  }
  // The range is 16 pixels wider than the map, so a character half over either edge keeps its
  // place there.
  if (map.LoopsHorizontally()) {
    int32_t extent = map.GetWidth() * 16;
    x = IntoLoopRange(x, -8, extent + 7, extent);
  }
  return x;
}

// Works as GetScreenX does, but the offset of 16 gives the bottom edge of the tile, where the X
// offset of 8 gives its middle.
int32_t TLcfgCharacter::GetScreenY() const {
  const TLcfgMap& map = Map();
  const int32_t s = StepRemaining;
  int32_t y;
  if (s > 0 && Jumping) {
    y = OnScreen((int64_t{256 - s} * Y + int64_t{s} * JumpOriginY) / 16 - map.ViewY / 16 + 16);
  } else {
    y = ScreenPixels(Y, map.ViewY, 16);
    if (s > 0) {
      if (MoveDirection == kDirUp || MoveDirection == kDirUpRight || MoveDirection == kDirUpLeft)
        y += s >> 4;
      else if (MoveDirection == kDirDown || MoveDirection == kDirDownRight ||
               MoveDirection == kDirDownLeft)
        y -= (s + 15) / 16;
    }
  }
  if (map.LoopsVertically()) {
    int32_t extent = map.GetHeight() * 16;
    y = IntoLoopRange(y, 0, extent - 1, extent);
  }
  return y;
}

// A 320 by 240 screen with a margin of 32 pixels on each side.
bool TLcfgCharacter::IsOnScreen() const {
  int32_t x = GetScreenX(), y = GetScreenY();
  return x >= -32 && x <= 352 && y >= -32 && y <= 272;
}

// A parabola over the step: height 0 with 256 or 0 left, 12 with 192 or 64 left, and 16 at the
// middle.
int32_t TLcfgCharacter::GetJumpHeight() const {
  if (!Jumping) return 0;
  int32_t d = std::abs(std::clamp(StepRemaining, 0, T::kTileSteps) - 128);
  return 16 - d * d / 1024;
}

int32_t TLcfgCharacter::GetTerrainID() const {
  const TLcfgMap& map = Map();
  int32_t tile = map.GetLowerTile(X, Y);
  // Without a chip set or a valid tile the terrain is 0.
  return map.ChipSet && tile >= 0 ? map.ChipSet->GetTileTerrain(tile) : 0;
}

int32_t TLcfgCharacter::GetBushDepth() const {
  // Only a character on the party's layer with its feet on the ground sinks into the terrain.
  if (Jumping || Aloft || Layer != kLayerParty || !LcfGround) return 0;
  const TLcfGroundItem* ground = LcfGround->FindItem(GetTerrainID());
  return ground ? ground->BushDepth : 0;
}

bool TLcfgCharacter::IsOnSameTileAs(const TLcfgCharacter& other) const {
  // Both must be at rest, since X and Y name the target tile from the first frame of a step and
  // would match too early.
  return X == other.X && Y == other.Y && StepRemaining == 0 && other.StepRemaining == 0;
}

// Names the side by which a straight step leaves its tile. On a looping map a step over the edge
// is brought back to one tile: from 19 to 0 at width 20, dx goes from -19 to 1, a step right. A
// diagonal or no step at all gives kEdgeNone.
int32_t TLcfgCharacter::DirectionTo(int32_t fromX, int32_t fromY, int32_t toX, int32_t toY) {
  const TLcfgMap& map = Map();
  int64_t dx = int64_t{toX} - fromX, dy = int64_t{toY} - fromY;
  if (map.LoopsHorizontally()) {
    if (dx < -1) dx += map.GetWidth();
    if (dx > 1) dx -= map.GetWidth();
  }
  if (map.LoopsVertically()) {
    if (dy < -1) dy += map.GetHeight();
    if (dy > 1) dy -= map.GetHeight();
  }
  if (dx != 0 && dy != 0) return kEdgeNone;
  if (dy > 0) return kEdgeDown;
  if (dy < 0) return kEdgeUp;
  if (dx > 0) return kEdgeRight;
  if (dx < 0) return kEdgeLeft;
  return kEdgeNone;
}

// Facing --------------------------------------------------------------------------------------

void TLcfgCharacter::FaceToward(int32_t x, int32_t y) {
  const TLcfgMap& map = Map();
  int64_t tx = x, ty = y;
  // On a looping map the target is also looked for one map further on each side. At width 20, a
  // character at 1 facing 18 finds -2 nearer, 3 tiles away and not 17, and turns left. A tie keeps
  // the coordinate as given.
  auto nearer = [](int64_t own, int64_t a, int64_t b) {
    return std::llabs(own - b) < std::llabs(own - a);
  };
  if (map.LoopsHorizontally()) {
    int64_t w = map.GetWidth();
    if (nearer(X, tx, tx + w)) tx += w;
    if (nearer(X, tx, tx - w)) tx -= w;
  }
  if (map.LoopsVertically()) {
    int64_t h = map.GetHeight();
    if (nearer(Y, ty, ty + h)) ty += h;
    if (nearer(Y, ty, ty - h)) ty -= h;
  }
  int64_t adx = std::llabs(X - tx), ady = std::llabs(Y - ty);
  // Equal distances choose the vertical, and a target on the character's own tile gives down. Only
  // the heading changes; Facing is left to the callers.
  if (ady < adx)
    MoveDirection = tx < X ? kDirLeft : kDirRight;
  else
    MoveDirection = ty < Y ? kDirUp : kDirDown;
}

void TLcfgCharacter::TurnLeft() {
  static constexpr uint8_t kLeftOf[4] = {kDirLeft, kDirUp, kDirRight, kDirDown};
  // The mask keeps the index within the table for diagonals too, by counting up-right as up,
  // down-right as right and so on. The other two turns do the same.
  MoveDirection = kLeftOf[MoveDirection & 3];
}
void TLcfgCharacter::TurnRight() {
  static constexpr uint8_t kRightOf[4] = {kDirRight, kDirDown, kDirLeft, kDirUp};
  MoveDirection = kRightOf[MoveDirection & 3];
}
void TLcfgCharacter::TurnAround() {
  static constexpr uint8_t kBehind[4] = {kDirDown, kDirLeft, kDirUp, kDirRight};
  MoveDirection = kBehind[MoveDirection & 3];
}
void TLcfgCharacter::TurnRandom90() {
  if (RandomInt(2) != 0)
    TurnRight();
  else
    TurnLeft();
}
void TLcfgCharacter::FaceRandom() {
  // The draw does not follow the direction codes: 2 gives left and 3 down. Reordering the table
  // would change where the same draws lead.
  static constexpr uint8_t kDraw[4] = {kDirUp, kDirRight, kDirLeft, kDirDown};
  MoveDirection = kDraw[RandomInt(4)];
}
void TLcfgCharacter::FaceHero() {
  if (const TLcfgCharacter* party = Map().Links.Party) FaceToward(party->X, party->Y);
}
void TLcfgCharacter::FaceAwayFromHero() {
  // Without a party to face, this turns the character around from its present heading.
  FaceHero();
  TurnAround();
}

void TLcfgCharacter::UpdateFacing() {
  if (FacingFixed || MoveDirection > 7) return;
  if (MoveDirection < 4) {
    Facing = MoveDirection;
    return;
  }
  // A diagonal keeps a facing that is one of its two parts, and mirrors the others onto them.
  struct TDiagonal {
    uint8_t Vertical, Horizontal;
  };
  static constexpr TDiagonal kParts[4] = {
      {kDirUp, kDirRight}, {kDirDown, kDirRight}, {kDirDown, kDirLeft}, {kDirUp, kDirLeft}};
  const TDiagonal& d = kParts[MoveDirection - 4];
  if (Facing == d.Vertical || Facing == d.Horizontal) return;
  // The facing stays on its own axis: one facing down that heads up-right turns to face up, one
  // facing left turns to face right.
  Facing = (Facing == kDirUp || Facing == kDirDown) ? d.Vertical : d.Horizontal;
}

// Moving --------------------------------------------------------------------------------------

bool TLcfgCharacter::CollidesWith(const TLcfgCharacter& other, bool heroLayerToo) const {
  // Inactive, aloft and passing-through characters block nobody and are not blocked, whichever of
  // the two has the property.
  if (!Active || !other.Active || Aloft || other.Aloft || Through || other.Through) return false;
  // For two characters with positive IDs, the flag on either one is enough, even across layers.
  if (ID > 0 && other.ID > 0 && (BlocksEvents || other.BlocksEvents)) return true;
  return Layer == other.Layer || (heroLayerToo && other.Layer == kLayerParty);
}

bool TLcfgCharacter::CanPass(int32_t fromX, int32_t fromY, int32_t toX, int32_t toY) {
  TLcfgMap& map = Map();
  // The map's bounds come before Through, so even a character that passes through everything
  // cannot leave the map.
  if (!map.IsInside(toX, toY)) return false;
  if (Through) return true;
  bool heroLayerToo = false;
  // INT_MAX as the starting column marks a jump: no side is tested for leaving the old tile, and
  // the landing tile is asked with kEdgeNone.
  const bool jump = fromX == INT_MAX;
  if (!jump) {
    const int32_t fx = map.WrapX(fromX), fy = map.WrapY(fromY);
    const int32_t side = DirectionTo(fromX, fromY, toX, toY);
    // A character shown as a tile below the party also collides with the party's layer when its
    // tile lacks the bit of the side it leaves by.
    if (Layer == kLayerBelow && SheetName.empty() && map.ChipSet &&
        !(map.ChipSet->GetTileUpperFlags(kUpperTileFirst + CharIndex) & (1 << side)))
      heroLayerToo = true;
    if (!map.IsPassable(fx, fy, ID, side)) return false;
  }
  const int32_t tx = map.WrapX(toX), ty = map.WrapY(toY);
  bool blocked = false;
  // The characters on the target tile take their turn of this frame first, so one about to walk
  // off does not block. Their Updated flag keeps that turn from being taken twice. Since blocked
  // holds the latest test, the walk has to end at the first collision.
  map.ForEachCharacterAt(
      tx, ty, [](TLcfgCharacter& other) { other.Update(); },
      [&](TLcfgCharacter& other) { return blocked = CollidesWith(other, heroLayerToo); });
  if (blocked) return false;
  // The side the step enters by, from the step as taken: on a map two tiles wide or high the
  // wrapped tiles alone would name the other side.
  const int32_t back = jump ? kEdgeNone : DirectionTo(toX, toY, fromX, fromY);
  return map.IsPassable(tx, ty, ID, back);
}

void TLcfgCharacter::Move(int32_t direction) {
  // A step in progress is not interrupted. Otherwise the character turns even when the way proves
  // blocked, as direction and facing are set before the test.
  if (StepRemaining > 0 || direction < 0 || direction > 7) return;
  MoveDirection = static_cast<uint8_t>(direction);
  UpdateFacing();
  const TDirectionStep d = DirectionStep(direction);
  bool ok;
  if (d.X == 0 || d.Y == 0) {
    ok = CanPass(X, Y, X + d.X, Y + d.Y);
  } else {
    // A diagonal needs one of its two corner paths open, both halves of it: vertical then
    // horizontal, or the reverse. A single blocked corner therefore does not stop it.
    ok = (CanPass(X, Y, X, Y + d.Y) && CanPass(X, Y + d.Y, X + d.X, Y + d.Y)) ||
         (CanPass(X, Y, X + d.X, Y) && CanPass(X + d.X, Y, X + d.X, Y + d.Y));
  }
  if (!ok) return;
  const TLcfgMap& map = Map();
  // The new tile is taken at the start of the step, so others already collide with the character
  // there while it is still gliding in.
  X = map.WrapX(X + d.X);
  Y = map.WrapY(Y + d.Y);
  StepRemaining = T::kTileSteps;
  Map().CharacterMoved(*this);
}

void TLcfgCharacter::Jump(int32_t x, int32_t y) {
  FaceToward(x, y);
  // A jump on the spot needs no passability test and keeps the facing.
  if (x != X || y != Y) {
    if (!FacingFixed) Facing = MoveDirection;
    if (!CanPass(INT_MAX, 0, x, y)) return;
  }
  const TLcfgMap& map = Map();
  const int32_t wx = map.WrapX(x), wy = map.WrapY(y);
  // The origin is shifted by as much as the target was wrapped, so the glide keeps its length: at
  // width 20, a jump from 19 to 21 lands on 1 and starts from -1. The unwrapped X would slide it
  // back across the whole map.
  JumpOriginX = static_cast<int32_t>(int64_t{wx} + X - x);
  JumpOriginY = static_cast<int32_t>(int64_t{wy} + Y - y);
  Jumping = 1;
  StepRemaining = T::kTileSteps;
  X = wx;
  Y = wy;
  Map().CharacterMoved(*this);
}

void TLcfgCharacter::AdvanceStep(int32_t amount) {
  StepRemaining -= amount;
  // A step that overshoots ends exactly on the tile, which also ends a jump.
  if (StepRemaining <= 0) {
    StepRemaining = 0;
    Jumping = 0;
    // When the last command was a move, its route ends here as the step does, without waiting for
    // the next look at the route.
    if (ForcedRoute && RouteIndex >= MoveRoute.CommandCount()) {
      RouteDone = 1;
      RouteIndex = 0;
      if (!MoveRoute.Repeat) EndMoveRoute();
    }
  }
  // A StopCounter of 0 marks a character that moved in this frame; UpdateAnimation reads it that
  // way, and waits count from here.
  StopCounter = 0;
}

void TLcfgCharacter::Update() {
  if (!Active || Updated) return;
  // Set before anything else, because moving can call Update on the characters ahead, and these
  // may look back at this one.
  Updated = 1;
  if (StepRemaining <= 0) UpdateSelfMovement();
  if (FlashFrames > 0) {
    --FlashFrames;
    // Fades evenly to 0 over the frames left: level 20 with 4 frames goes 15, 10, 5, 0.
    FlashLevel -= FlashLevel / (FlashFrames + 1);
  }
  // Tested anew after the self-movement, so a step begun in this frame also advances in it.
  if (StepRemaining > 0) {
    const size_t speed = SpeedIndex(Speed);
    AdvanceStep(Jumping ? T::kJumpSteps[speed] : T::kWalkSteps[speed]);
  } else {
    const TLcfgScriptDataList* frames = Map().Links.ForegroundFrames;
    const bool eventRunning = frames && frames->Count() > 0;
    // Only a free character's wait goes on. A forced route is always free; otherwise the
    // character's own script holds it, and so does a running foreground event unless the system
    // lets events go on.
    const bool free =
        ForcedRoute || (!RunningOwnScript &&
                        (!eventRunning || (LcfgSystem && LcfgSystem->EventsRunDuringMessages)));
    if (free) {
      if (StopCounter < INT32_MAX) ++StopCounter;
    } else if (StopCounter == 0) {
      // A held character still has to count as standing, and 0 would mean moving.
      StopCounter = 1;
    }
  }
  UpdateAnimation();
}

void TLcfgCharacter::UpdateAnimation() {
  const size_t speed = SpeedIndex(Speed);
  const int32_t moving = T::kMovingPeriod[speed];
  const int32_t standing = T::kStandingPeriod[speed];
  switch (AnimKind) {
    case kAnimWalk:
    case kAnimWalkFixed:
      // A standing character on an odd frame stops counting one short of the moving period, so its
      // next step turns the frame at once.
      if (!Jumping && !(StopCounter != 0 && (AnimFrame & 1) && AnimCounter >= moving - 1))
        ++AnimCounter;
      break;
    case kAnimAlways:
    case kAnimAlwaysFixed:
      if (!Jumping) ++AnimCounter;
      break;
    case kAnimSpin:
      ++AnimCounter;
      break;
    default:
      break;
  }
  if (AnimKind <= kAnimAlwaysFixed) {
    if ((StopCounter == 0 && AnimCounter >= moving) ||
        (StopCounter > 0 && AnimCounter >= standing)) {
      AnimFrame = (AnimFrame + 1) & 3;
      AnimCounter = 0;
    }
    // A jump or a stopped animation holds frame 1 and restarts the count.
    if (Jumping || AnimStopped) {
      AnimFrame = 1;
      AnimCounter = 0;
    }
  } else if (AnimKind == kAnimSpin && AnimCounter >= T::kSpinPeriod[speed]) {
    Facing = static_cast<uint8_t>((Facing + 1) & 3);
    AnimCounter = 0;
  }
}

// Routes --------------------------------------------------------------------------------------

void TLcfgCharacter::StartMoveRoute(const uint8_t* commands, size_t size, int32_t frequency,
                                    bool repeat, bool skipIfBlocked) {
  // Kept only when no forced route is running: a second route started over the first would
  // otherwise save the first route's frequency as the character's own.
  if (!ForcedRoute) SavedFrequency = Frequency;
  RunningOwnScript = 0;
  RouteIndex = 0;
  RouteDone = 0;
  ForcedRoute = 1;
  // A high count, so the first command need not wait out the threshold.
  StopCounter = 65535;
  SetFrequency(frequency);
  if (Frequency != SavedFrequency) WaitThreshold = T::WaitFrames(Frequency);
  MoveRoute.Repeat = repeat;
  MoveRoute.SkipIfBlocked = skipIfBlocked;
  MoveRoute.SetCommandData(commands, size);
  // ExecuteMoveRoute leaves an empty route at once and would never end it, so it ends here and
  // gives the frequency back.
  if (MoveRoute.CommandCount() == 0) EndMoveRoute();
}

void TLcfgCharacter::EndMoveRoute() {
  // The test makes a second call harmless to the frequency.
  if (ForcedRoute) {
    SetFrequency(SavedFrequency);
    WaitThreshold = T::WaitFrames(Frequency);
  }
  ForcedRoute = 0;
  RouteDone = 0;
}

bool TLcfgCharacter::UpdateForcedRoute() {
  if (!ForcedRoute) return false;
  ExecuteMoveRoute(MoveRoute, RouteIndex, true);
  // True also when the route ended during this very call: it had charge of the character in this
  // frame.
  return true;
}

// Carries out commands until one starts a step or a wait, fails to advance, or the index comes
// round to where this call began. The index belongs to the caller and is kept between frames.
void TLcfgCharacter::ExecuteMoveRoute(TLcfMoveRoute& route, int32_t& index, bool forced) {
  if ((forced && !ForcedRoute) || route.CommandCount() == 0) return;
  if (index < 0) index = 0;
  const int32_t start = index;
  for (;;) {
    if (StepRemaining > 0 || StopCounter < WaitThreshold) return;
    if (index >= route.CommandCount()) {
      if (forced) RouteDone = 1;
      if (!route.Repeat) {
        if (forced) EndMoveRoute();
        return;
      }
      index = 0;
      // A call that began at 0 has now been through every command; going on could loop forever on
      // a repeating route without moves or waits.
      if (start == 0) return;
    }
    const uint8_t savedDirection = MoveDirection, savedFacing = Facing;
    const int32_t current = index;
    const TLcfMoveRouteItem& command = route.Commands[static_cast<size_t>(index)];
    const int32_t code = command.Code;
    if (code >= kDirUp && code <= kMoveForward) {
      const bool started = PerformMoveCommand(code);
      // Going forward may follow a heading that differs from the facing, so the facing from before
      // is put back.
      if (code == kMoveForward) Facing = savedFacing;
      // A blocked move that may not be skipped keeps its index and is tried again after the wait;
      // a skipped one gives direction and facing back below.
      if (started || route.SkipIfBlocked) ++index;
      if (!started && route.SkipIfBlocked) {
        MoveDirection = savedDirection;
        Facing = savedFacing;
      }
      WaitThreshold = T::WaitFrames(Frequency);
    } else if (code >= kFaceUp && code <= kFaceAwayFromHeroDir) {
      PerformTurnCommand(code);
      ++index;
      // A turn waits half as long as a move. It has no step to clear the counter, so that is done
      // here.
      WaitThreshold = T::WaitFrames(Frequency) / 2;
      StopCounter = 0;
    } else if (code == kMoveBeginJump) {
      if (!PerformJump(route, index)) return;
      // PerformJump tells only that the jump's end was found; whether it took off shows in
      // Jumping. A blocked jump is either skipped with its turns undone, or sent back to its first
      // command to try again.
      if (!Jumping) {
        if (route.SkipIfBlocked) {
          MoveDirection = savedDirection;
          Facing = savedFacing;
        } else {
          index = current;
        }
      }
    } else {
      ++index;
      // Copied: a page refresh may replace the route the command came from.
      const TLcfMoveRouteItem copy = command;
      PerformOtherCommand(copy);
      // The index was just raised above 0, so 0 here means that the page refresh set the route
      // back, and this run must not go on with it.
      if ((code == kMoveSwitchOn || code == kMoveSwitchOff) && index == 0) return;
    }
    if (index == current || index == start) return;
  }
}

namespace {

// The route's switch commands: the switch set, and the map's event pages look again.
void SwitchFromRoute(TLcfgCharacter&, const TLcfMoveRouteItem& command) {
  if (LcfgSystem) LcfgSystem->SetSwitch(command.Value, command.Code == kMoveSwitchOn);
  RefreshPages();
}

void PlaySoundFromRoute(TLcfgCharacter&, const TLcfMoveRouteItem& command) {
  if (!LcfgSystem) return;
  TLcfSound sound;
  sound.Name = command.SoundName;
  sound.Volume = command.SoundVolume;
  sound.Tempo = command.SoundTempo;
  sound.Balance = command.SoundBalance;
  LcfgSystem->PlaySound(sound);
}

}  // namespace

// What each move-route code does, one row a code in code order: a move (0..11) or a turn
// (12..22) heads the character (sets its MoveDirection), any other command acts on it. The jump's
// two codes do nothing here (the route reads a jump as a whole); a code past the table does
// nothing.
struct TRouteCodeRow {
  // Either function may be null; HeadAs and PerformOtherCommand test for it and then do nothing.
  int32_t Code;
  void (*Head)(TLcfgCharacter& c, int32_t code);
  void (*Act)(TLcfgCharacter& c, const TLcfMoveRouteItem& command);
};

const TRouteCodeRow* TLcfgCharacter::FindRouteCode(int32_t code) {
  using C = TLcfgCharacter;
  using R = const TLcfMoveRouteItem&;
  // The eight directions head that way; the four face commands the way of code - 12.
  constexpr auto toward = [](C& c, int32_t code) { c.MoveDirection = static_cast<uint8_t>(code); };
  constexpr auto face = [](C& c, int32_t code) {
    c.MoveDirection = static_cast<uint8_t>(code - kFaceUp);
  };
  constexpr auto random = [](C& c, int32_t) { c.FaceRandom(); };
  constexpr auto hero = [](C& c, int32_t) { c.FaceHero(); };
  constexpr auto awayFromHero = [](C& c, int32_t) { c.FaceAwayFromHero(); };
  // Changes Through for now and RouteThrough as the value SetHidden returns to.
  constexpr auto through = [](C& c, R r) { c.RouteThrough = c.Through = r.Code == kMoveThroughOn; };
  static constexpr TRouteCodeRow kRows[] = {
      {kDirUp, toward, nullptr},
      {kDirRight, toward, nullptr},
      {kDirDown, toward, nullptr},
      {kDirLeft, toward, nullptr},
      {kDirUpRight, toward, nullptr},
      {kDirDownRight, toward, nullptr},
      {kDirDownLeft, toward, nullptr},
      {kDirUpLeft, toward, nullptr},
      {kMoveRandom, random, nullptr},
      {kMoveTowardHero, hero, nullptr},
      {kMoveAwayFromHero, awayFromHero, nullptr},
      {kMoveForward, [](C&, int32_t) {}, nullptr},
      {kFaceUp, face, nullptr},
      {kFaceUp + 1, face, nullptr},
      {kFaceUp + 2, face, nullptr},
      {kFaceLeft, face, nullptr},
      {kTurnRight, [](C& c, int32_t) { c.TurnRight(); }, nullptr},
      {kTurnLeft, [](C& c, int32_t) { c.TurnLeft(); }, nullptr},
      {kTurnAround, [](C& c, int32_t) { c.TurnAround(); }, nullptr},
      {kTurnRandom90, [](C& c, int32_t) { c.TurnRandom90(); }, nullptr},
      {kFaceRandomDir, random, nullptr},
      {kFaceHeroDir, hero, nullptr},
      {kFaceAwayFromHeroDir, awayFromHero, nullptr},
      {kMoveWait, nullptr,
       [](C& c, R) {
         // Half the frequency's wait plus 20 frames, counted from now.
         c.WaitThreshold = T::WaitFrames(c.Frequency) / 2 + 20;
         c.StopCounter = 0;
       }},
      {kMoveBeginJump, nullptr, nullptr},
      {kMoveEndJump, nullptr, nullptr},
      {kMoveFixFacing, nullptr, [](C& c, R) { c.FacingFixed = 1; }},
      {kMoveReleaseFacing, nullptr,
       [](C& c, R) {
         // The kinds with a fixed or no animation keep their facing fixed, so the release does
         // nothing for them.
         if (c.AnimKind != kAnimWalkFixed && c.AnimKind != kAnimAlwaysFixed &&
             c.AnimKind != kAnimNone)
           c.FacingFixed = 0;
       }},
      {kMoveSpeedUp, nullptr, [](C& c, R) { c.SetSpeed(c.Speed + 1); }},
      {kMoveSpeedDown, nullptr, [](C& c, R) { c.SetSpeed(c.Speed - 1); }},
      {kMoveFrequencyUp, nullptr, [](C& c, R) { c.SetFrequency(c.Frequency + 1); }},
      {kMoveFrequencyDown, nullptr, [](C& c, R) { c.SetFrequency(c.Frequency - 1); }},
      {kMoveSwitchOn, nullptr, SwitchFromRoute},
      {kMoveSwitchOff, nullptr, SwitchFromRoute},
      {kMoveChangeGraphic, nullptr, [](C& c, R r) { c.SetGraphic(r.Name, r.NameIndex); }},
      {kMovePlaySound, nullptr, PlaySoundFromRoute},
      {kMoveThroughOn, nullptr, through},
      {kMoveThroughOff, nullptr, through},
      {kMoveStopAnimation, nullptr, [](C& c, R) { c.AnimStopped = 1; }},
      {kMoveResumeAnimation, nullptr, [](C& c, R) { c.AnimStopped = 0; }},
      {kMoveTransparencyUp, nullptr, [](C& c, R) { c.SetTransparency(c.Transparency + 1); }},
      {kMoveTransparencyDown, nullptr, [](C& c, R) { c.SetTransparency(c.Transparency - 1); }},
  };
  // Makes the build fail when a row is out of place, since the lookup below uses the code directly
  // as the index.
  static_assert([] {
    for (size_t i = 0; i < std::size(kRows); ++i)
      if (kRows[i].Code != static_cast<int32_t>(i)) return false;
    return true;
  }());
  return code >= 0 && static_cast<size_t>(code) < std::size(kRows) ? &kRows[code] : nullptr;
}

void TLcfgCharacter::HeadAs(int32_t code) {
  if (const TRouteCodeRow* row = FindRouteCode(code); row && row->Head) row->Head(*this, code);
}

bool TLcfgCharacter::PerformMoveCommand(int32_t code) {
  HeadAs(code);
  Move(MoveDirection);
  // Move reports nothing, but the route calls this only at rest, so steps left mean that the move
  // began.
  return StepRemaining > 0;
}

void TLcfgCharacter::PerformTurnCommand(int32_t code) {
  // Turns start from the facing, not from the last heading, which may be a diagonal. The result
  // goes straight into Facing, without the FacingFixed test of UpdateFacing.
  MoveDirection = Facing;
  HeadAs(code);
  Facing = MoveDirection;
}

// Gathers the commands between the jump's two marks into one target: right, right, up leads to (X
// + 2, Y - 1) in a single jump. The tiles between are not tested, only the landing.
bool TLcfgCharacter::PerformJump(TLcfMoveRoute& route, int32_t& index) {
  ++index;
  int64_t tx = X, ty = Y;
  const int32_t count = route.CommandCount();
  for (; index < count; ++index) {
    const int32_t code = route.Commands[static_cast<size_t>(index)].Code;
    if (code == kMoveEndJump) break;
    // Moves head as they would; turns turn the direction the jump is heading. Every move, the
    // forward one included, carries the target one tile on.
    if ((code >= kDirUp && code <= kMoveAwayFromHero) ||
        (code >= kFaceUp && code <= kFaceAwayFromHeroDir))
      HeadAs(code);
    // Codes below the turns are moves and carry the target on; a turn only changes the heading
    // that a later forward move follows.
    if (code < kFaceUp) {
      const TDirectionStep d = DirectionStep(MoveDirection);
      tx += d.X;
      ty += d.Y;
    }
  }
  // Without an end mark there is no jump; the index stays past the last command, so the route
  // counts as finished at the next look.
  if (index >= count) return false;
  ++index;
  WaitThreshold = T::WaitFrames(Frequency);
  Jump(static_cast<int32_t>(std::clamp<int64_t>(tx, INT32_MIN + 1, INT32_MAX - 1)),
       static_cast<int32_t>(std::clamp<int64_t>(ty, INT32_MIN + 1, INT32_MAX - 1)));
  return true;
}

void TLcfgCharacter::PerformOtherCommand(const TLcfMoveRouteItem& command) {
  if (const TRouteCodeRow* row = FindRouteCode(command.Code); row && row->Act)
    row->Act(*this, command);
}

// Drawing -------------------------------------------------------------------------------------

TMapSprite TLcfgCharacter::GetSprite() const {
  // A copy of all that drawing needs, so DrawSprite can work from the sprite, taking only the
  // flash from the character itself.
  TMapSprite sprite;
  sprite.ScreenX = GetScreenX();
  sprite.ScreenY = GetScreenY();
  sprite.JumpHeight = GetJumpHeight();
  sprite.Layer = std::min<int32_t>(Layer, kLayerAbove);
  sprite.SheetName = SheetName;
  sprite.Index = CharIndex;
  sprite.Pattern = AnimFrame;
  sprite.Facing = Facing;
  sprite.BushDepth = GetBushDepth();
  sprite.Transparency = Transparency;
  return sprite;
}

void TLcfgCharacter::Draw(TCirrelBoard& board, const TScreenLook& look) {
  if (!Active) return;
  DrawSprite(board, GetSprite(), look);
}

void TLcfgCharacter::DrawSprite(TCirrelBoard& board, const TMapSprite& sprite,
                                const TScreenLook& look) {
  TLcfgMap& map = Map();
  TLcfChipSetGraphic* chips = map.GetChipSetGraphic();
  TLcfCharSetGraphic* chars = map.GetCharSetGraphic();
  if (!chips || !chars) return;
  // A tile graphic has no sheet, so flash and tone are not set for it here.
  if (!sprite.SheetName.empty()) {
    int index = chars->IndexOfSheet(sprite.SheetName);
    // A sheet not yet in the cache is brought in at the moment it is drawn.
    if (index < 0) index = chars->AcquireSheet(sprite.SheetName);
    TCirrelSheet& sheet = chars->GetSheet(index);
    // Characters with the same sheet name share the sheet, so flash and tone are set anew before
    // each draw; otherwise one character's flash would show on the next.
    sheet.OwnColor.SetFlash(FlashRed, FlashGreen, FlashBlue,
                            static_cast<int>(std::lround(FlashLevel)));
    look.ApplyTone(sheet);
  }
  const int32_t tick = LcfgSystem ? LcfgSystem->FrameCount : 0;
  TLcfMapView::DrawSprite(board, map.ViewTiles(), *chips, *chars, sprite, look.Shake.X,
                          look.Shake.Y, tick);
}
