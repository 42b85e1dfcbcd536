/*
 * Moves the player's character over the map and ties it to events, vehicles, random encounters,
 * the view and the change of maps. In each frame's own movement, a rising or landing airship comes
 * first, then a forced route, running scripts, a pending encounter, a requested menu and at last
 * the direction and decision keys. A step that starts applies terrain effects and may mark an
 * encounter, which a later call turns into a battle request. VehicleKind, Aboard, Boarding and
 * Leaving together hold the state of a ride, and WalkingSpeed keeps the speed to return to. The
 * view trails the party through an offset that scripts can move toward a target.
 */
#include "game/LGD_Party.h"

#include <algorithm>
#include <cstdlib>

#include "data/DataBaseObj.h"
#include "data/LD_MapTree.h"
#include "data/LD_Skill.h"
#include "game/EffectMath.h"
#include "game/LGD_CmnEvent.h"
#include "game/LGD_Effects.h"
#include "game/LGD_Event.h"
#include "game/LGD_Map.h"
#include "game/LGD_PartyInfo.h"
#include "game/LGD_Player.h"
#include "game/LGD_Screen.h"
#include "game/LGD_Scripter.h"
#include "game/LGD_System.h"
#include "game/LGD_Teleport.h"
#include "game/ScriptSeams.h"
#include "media/MultiInput.h"
#include "media/Random.h"

TLcfgParty* LcfgParty = nullptr;

namespace {

// Tested against tile flags: the first on the upper tile lets the decision key reach one tile
// further, the second must match at least one bit on both layers for the airship to land.
constexpr int32_t kCounterFlag = 0x40;
constexpr int32_t kSideFlags = 0x0F;
constexpr int32_t kFullAltitude = TLcfgShip::kFullAltitude;

bool TestPlayCtrlHeld() {
  return GameSeams.Program->IsTestPlay() && HasButton(InputState(), ibCtrl);
}

// A step of the party: the step counter, then each member's state effects.
void CountStep() {
  if (!LcfgPartyInfo) return;
  // Raised before the loop, so that the members' state effects see the count including this step.
  LcfgPartyInfo->IncStepCount();
  for (int32_t i = 0; i < LcfgPartyInfo->MemberCount(); ++i)
    if (TLcfgPlayerItem* actor = PartyActor(i)) actor->ApplyStateEffects(LcfgPartyInfo->StepCount);
}

// Each member without armour against terrain damage loses the HP, never below 1, without the
// battle's popups; the dead stay as they are. The number of members that lost HP.
int32_t DamageOnTerrain(int32_t hp) {
  int32_t hurt = 0;
  for (int32_t i = 0; i < PartySize(); ++i) {
    TLcfgUnitItem* member = PartyMember(i);
    if (!member || member->HP <= 0 || member->HasTerrainGuardArmor()) continue;
    // HP 5 with damage 10 gives -5, raised to 1, and counts as hurt. A member already at 1 stays
    // there and does not count, so it causes no flash. The difference is taken in 64 bits so that
    // it cannot overflow.
    int32_t left = Clamp64(int64_t{member->HP} - hp, 1, member->HP);
    if (left < member->HP) ++hurt;
    member->HP = left;
  }
  return hurt;
}

// Each living member recovers the HP.
void HealOnTerrain(int32_t hp) {
  for (int32_t i = 0; i < PartySize(); ++i) {
    TLcfgUnitItem* member = PartyMember(i);
    // The dead are not revived. The inner maximum keeps the upper bound of the clamp from falling
    // below the lower one.
    if (member && member->HP > 0)
      member->HP = Clamp64(int64_t{member->HP} + hp, 1, std::max(1, member->GetMaxHP()));
  }
}

const TLcfGroundItem* Terrain(int32_t terrainId) {
  return LcfGround ? LcfGround->FindItem(terrainId) : nullptr;
}

int32_t UpperFlagsAt(int32_t x, int32_t y) {
  // Without a map or chip set no flag is set, so no tile counts as a counter and the airship finds
  // no place to land.
  if (!LcfgMap || !LcfgMap->ChipSet) return 0;
  return LcfgMap->ChipSet->GetTileUpperFlags(LcfgMap->GetUpperTile(x, y));
}

int32_t LowerFlagsAt(int32_t x, int32_t y) {
  if (!LcfgMap || !LcfgMap->ChipSet) return 0;
  return LcfgMap->ChipSet->GetTileLowerFlags(LcfgMap->GetLowerTile(x, y));
}

// Plays a piece of music from its start, without fading in.
void PlayWithoutFade(const TLcfMusic& music) {
  if (!LcfgSystem) return;
  // The fade is cleared on a copy, so the music record handed in keeps its own fade-in.
  TLcfMusic copy;
  copy.Assign(const_cast<TLcfMusic&>(music));
  copy.FadeIn = 0;
  LcfgSystem->PlayMusic(copy);
}

const TLcfMusic* VehicleMusic(int32_t kind) {
  if (!LcfgSystem) return nullptr;
  switch (kind) {
    case kBoat:
      return &LcfgSystem->GetVehicle1Music();
    case kShip:
      return &LcfgSystem->GetVehicle2Music();
    case kAirship:
      return &LcfgSystem->GetVehicle3Music();
    default:
      return nullptr;
  }
}

// Keeps the music of the map while the party rides, and plays the vehicle's.
void StartRideMusic(int32_t kind) {
  if (!LcfgSystem) return;
  // Taken before the vehicle's music starts; afterwards the current music would no longer be the
  // map's, which EndRideMusic has to bring back.
  LcfgSystem->RideMapMusic.Assign(LcfgSystem->CurrentMusic);
  if (const TLcfMusic* music = VehicleMusic(kind)) LcfgSystem->PlayMusic(*music);
}

void EndRideMusic() {
  if (LcfgSystem) PlayWithoutFade(LcfgSystem->RideMapMusic);
}

// A difference of positions on a looping axis brought into -size/2 .. size/2 - 1 tiles.
int32_t NearestOnLoop(int64_t delta, bool loops, int32_t tiles) {
  if (loops && tiles > 0) {
    int64_t span = int64_t{tiles} * 256;
    int64_t half = int64_t{tiles} * 128;
    // On a loop of 20 tiles the span is 5120 and half of it 2560. A delta of 4864 (19 tiles right)
    // becomes 7424, then 2304, then -256: one tile left. The span is added between the two
    // remainders because % keeps the sign of a negative number.
    delta = ((delta + half) % span + span) % span - half;
  }
  return static_cast<int32_t>(std::clamp<int64_t>(delta, INT32_MIN, INT32_MAX));
}

}  // namespace

// The record is the list of the character's fields followed by the party's own, put together once
// on the first call and shared from then on.
const TRecordSchema& TLcfgParty::Schema() {
  using R = TLcfgParty;
  static const TRecordSchema s = [] {
    std::vector<TFieldDef> f = TLcfgCharacter::CharacterFields();
    f.push_back(chunk::Flag<&R::Boarding>(101, "Boarding", 0, 0));
    f.push_back(chunk::Flag<&R::Aboard>(102, "Aboard", 0, 0));
    f.push_back(chunk::Int<&R::VehicleKind>(103, "VehicleKind", 0, 0));
    f.push_back(chunk::Flag<&R::Leaving>(104, "Leaving", 0, 0));
    f.push_back(chunk::Int<&R::WalkingSpeed>(105, "WalkingSpeed", 4, 4));
    f.push_back(chunk::Flag<&R::MenuRequested>(108, "MenuRequested", 0, 0));
    f.push_back(chunk::Flag<&R::ViewFollows>(111, "ViewFollows", 1, 1));
    f.push_back(chunk::Int<&R::ViewOffsetX>(112, "ViewOffsetX", kViewOffsetX, kViewOffsetX));
    f.push_back(chunk::Int<&R::ViewOffsetY>(113, "ViewOffsetY", kViewOffsetY, kViewOffsetY));
    f.push_back(chunk::Int<&R::ViewTargetX>(114, "ViewTargetX", kViewOffsetX, kViewOffsetX));
    f.push_back(chunk::Int<&R::ViewTargetY>(115, "ViewTargetY", kViewOffsetY, kViewOffsetY));
    f.push_back(chunk::Int<&R::ScrollSpeed>(121, "ScrollSpeed", 16, 16));
    f.push_back(chunk::Int<&R::EncounterTotal>(124, "EncounterTotal", 0, 0));
    f.push_back(chunk::Flag<&R::EncounterPending>(125, "EncounterPending", 0, 0));
    f.push_back(chunk::Int<&R::MapSaveCount>(131, "MapSaveCount", 0, 0));
    f.push_back(chunk::Int<&R::DataBaseSaveCount>(132, "DataBaseSaveCount", 0, 0));
    return TRecordSchema(std::move(f));
  }();
  return s;
}

TLcfgParty::TLcfgParty() : TLcfgCharacter(0) {
  Reset();
}

void TLcfgParty::Reset() {
  TLcfgCharacter::Reset();
  SetSpeed(4);
}

void TLcfgParty::AfterLoad() {
  TLcfgCharacter::AfterLoad();
  // This speed goes to SetSpeed when the party gets off, so a value from the file is brought into
  // range here.
  WalkingSpeed = std::clamp(WalkingSpeed, TCharacterTables::kMinSpeed, TCharacterTables::kMaxSpeed);
  // A scroll speed of 0 would never bring the view to its target (and divides the frames).
  if (ScrollSpeed <= 0) ScrollSpeed = kScrollSpeeds[1];
  // An unknown kind falls back to walking, since the kind is used to look up the vehicle and to
  // choose its rules.
  if (VehicleKind < kOnFoot || VehicleKind > kAirship) VehicleKind = kOnFoot;
  // Runs last, when the fields are corrected. The false keeps this apart from a transfer, which
  // enters the map with true.
  if (LcfgMap && MapID != 0) EnterPartyMap(false);
}

// Writes down which versions of the map and the database the save belongs to; ScriptStateMayLoad
// and SavedDataBaseMatches compare these counts after loading.
void TLcfgParty::BeforeSave() {
  // Without a map or a database (the tools write save files from the records alone) the counts
  // stay as they were read.
  if (LcfMap) MapSaveCount = LcfMap->SaveCount;
  if (LcfSystem) DataBaseSaveCount = LcfSystem->SaveCount;
}

TLcfgShip* TLcfgParty::Vehicle(int32_t kind) const {
  return VehicleOfKind(kind);
}

bool TLcfgParty::AirshipMoving() const {
  TLcfgShip* airship = Vehicle(kAirship);
  return airship && airship->IsRisingOrLanding();
}

// The airship never stands in the party's way. The party must be able to walk onto its tile,
// because BoardOrLeaveVehicle boards it only from the same tile.
bool TLcfgParty::CollidesWith(const TLcfgCharacter& other, bool heroLayerToo) const {
  if (&other == Vehicle(kAirship)) return false;
  return TLcfgCharacter::CollidesWith(other, heroLayerToo);
}

// Aboard, the vehicle's own rules decide where the party can go; if the vehicle does not exist,
// every step is refused.
bool TLcfgParty::CanPass(int32_t fromX, int32_t fromY, int32_t toX, int32_t toY) {
  if (Aboard) {
    TLcfgCharacter* vehicle = Vehicle(VehicleKind);
    return vehicle && vehicle->CanPass(fromX, fromY, toX, toY);
  }
  return TLcfgCharacter::CanPass(fromX, fromY, toX, toY);
}

// Aboard, a change of picture goes to the vehicle. UpdateGraphicFromLeader therefore calls the
// base method directly, or the leader's picture would end up on the ship.
void TLcfgParty::SetGraphic(const std::string& sheetName, int32_t index) {
  if (Aboard) {
    if (TLcfgCharacter* vehicle = Vehicle(VehicleKind)) vehicle->SetGraphic(sheetName, index);
    return;
  }
  TLcfgCharacter::SetGraphic(sheetName, index);
}

void TLcfgParty::ResetPattern() {
  AnimFrame = 1;
  AnimCounter = 0;
}

void TLcfgParty::UpdateGraphicFromLeader() {
  const TLcfgPlayerItem* leader = PartyActor(0);
  // An empty party keeps no old picture: the sheet name is cleared and index and transparency go
  // to 0.
  if (!leader) {
    SheetName.clear();
    CharIndex = 0;
    Transparency = 0;
    return;
  }
  // Acquired in the map's character-sheet cache, which keeps a blank sheet for a picture that
  // cannot be read.
  TLcfgCharacter::SetGraphic(leader->GetCharSetName(), leader->GetCharSetIndex());
  SetTransparency(leader->GetCharSetTransparency());
}

// ---------------------------------------------------------------------------------------------
// Events started by the party

bool TLcfgParty::StartEventsAt(int32_t x, int32_t y, bool partyLayer, int32_t trigger,
                               bool byDecision) {
  if (!LcfgMap) return false;
  bool started = false;
  for (int32_t i = 0; i < LcfgMap->Events.Count(); ++i) {
    auto* event = dynamic_cast<TLcfgEventItem*>(LcfgMap->Events.ItemAt(i));
    if (!event || !event->Active || !event->ActivePage()) continue;
    if (event->X != x || event->Y != y) continue;
    // With partyLayer false, events on every layer except the party's qualify. The loop does not
    // stop at the first match, so several events on one tile can start together.
    if ((event->Layer == kLayerParty) != partyLayer || event->GetTrigger() != trigger) continue;
    // A matching event takes precedence over a random encounter marked by the same step. The mark
    // is dropped even if the event then does not take the request.
    EncounterPending = 0;
    event->RequestStart();
    // The request may be turned down; only an event that really shows StartRequested is marked and
    // reported to the caller.
    if (!event->StartRequested) continue;
    event->StartedByDecision = byDecision ? 1 : 0;
    started = true;
  }
  return started;
}

// In the airship the party passes over events without starting them. Otherwise this covers the
// events on its own tile that are not on its layer.
bool TLcfgParty::TriggerHere(int32_t trigger, bool byDecision) {
  if (VehicleKind == kAirship) return false;
  return StartEventsAt(X, Y, false, trigger, byDecision);
}

bool TLcfgParty::TriggerAhead(int32_t trigger, bool byDecision) {
  if (VehicleKind == kAirship || !LcfgMap) return false;
  // Only events on the party's layer are looked for. With the decision trigger, up to three
  // counter tiles in a row are crossed, so the fourth tile ahead is the furthest reached. Other
  // triggers stop after the first tile. Each step is wrapped, so the reach continues over the edge
  // of a looping map.
  TDirectionStep step = DirectionStep(MoveDirection);
  int32_t x = X, y = Y;
  for (int i = 0; i < 4; ++i) {
    x = LcfgMap->WrapX(x + step.X);
    y = LcfgMap->WrapY(y + step.Y);
    if (StartEventsAt(x, y, true, trigger, byDecision)) return true;
    // Only the decision key reaches across counters.
    if (trigger != kTriggerDecision || !(UpperFlagsAt(x, y) & kCounterFlag)) return false;
  }
  return false;
}

// ---------------------------------------------------------------------------------------------
// Per frame

void TLcfgParty::UpdateSelfMovement() {
  // While the airship rises or lands nothing else happens in this call: no route, no keys, no
  // encounter.
  if (TLcfgShip* airship = Vehicle(kAirship)) {
    if (airship->RisingCounter > 0) {
      airship->RisingCounter = std::max(0, airship->RisingCounter - kAltitudeStep);
      return;
    }
    if (airship->LandingCounter > 0) {
      airship->LandingCounter = std::max(0, airship->LandingCounter - kAltitudeStep);
      // LandAirship may refuse the place and start the rise again; the next call then finds
      // RisingCounter set and carries the ship back up.
      if (airship->LandingCounter == 0) LandAirship();
      return;
    }
  }
  UpdateForcedRoute();
  if (ForegroundRuns()) {
    // A menu request made before the script began is dropped, so that the menu does not open by
    // itself when the script ends.
    MenuRequested = 0;
    return;
  }
  if (RunningOwnScript || ForcedRoute || GameSeams.Message->IsVisible()) return;
  // The encounter comes before the menu and cancels its request. If StartEncounter finds no
  // fitting troop the scene does not change to battle, and the call goes on to the keys.
  if (EncounterPending) {
    MenuRequested = 0;
    StartEncounter();
    if (LcfgSystem && LcfgSystem->SceneId == lsBattle) return;
  }
  if (MenuRequested) {
    MenuRequested = 0;
    if (LcfgSystem) {
      LcfgSystem->SceneId = lsMenu;
      LcfgSystem->PlaySound(LcfgSystem->GetDecisionSound());
    }
    ResetPattern();
    return;
  }
  TriggerHere(kTriggerEventTouch, false);
  // A common event ready to start by itself, or a map event just requested, takes the frame.
  // Without these returns the party could take another step before the event runs.
  if (LcfgCommonEvent) {
    for (int32_t i = 0; i < LcfgCommonEvent->Items.Count(); ++i)
      if (LcfgCommonEvent->Items.ItemAt(i)->IsAutoStartReady()) return;
  }
  if (LcfgMap) {
    for (int32_t i = 0; i < LcfgMap->Events.Count(); ++i) {
      auto* event = dynamic_cast<TLcfgEventItem*>(LcfgMap->Events.ItemAt(i));
      if (event && event->StartRequested) return;
    }
  }

  int32_t held = InputDirection();
  // Holding Ctrl in a test play lets the party through obstacles for this one move. Through is put
  // back to the route's setting right after the switch, so the key leaves nothing behind.
  Through = RouteThrough || TestPlayCtrlHeld();
  switch (held) {
    case 2:
      Move(kDirDown);
      break;
    case 4:
      Move(kDirLeft);
      break;
    case 6:
      Move(kDirRight);
      break;
    case 8:
      Move(kDirUp);
      break;
    default:
      break;
  }
  Through = RouteThrough;
  // A step has begun, so touch events ahead and the decision key are left alone. Below this point
  // the party stood still or was blocked, and only then does a held direction touch the event in
  // front of it.
  if (StepRemaining > 0) {
    CountStep();
    CheckEncounter();
    return;
  }
  if (held != 0) {
    TriggerAhead(kTriggerPartyTouch, false);
    TriggerAhead(kTriggerEventTouch, false);
  }
  // A vehicle has the first claim on the decision key; events are tried only when
  // BoardOrLeaveVehicle returns false. The touch triggers ahead answer to the key as well,
  // followed by decision events on the party's tile and then those ahead.
  if (HasButton(InputTrigger(), ibDecision) && !BoardOrLeaveVehicle()) {
    TriggerAhead(kTriggerPartyTouch, true);
    TriggerAhead(kTriggerEventTouch, true);
    TriggerHere(kTriggerDecision, true);
    TriggerAhead(kTriggerDecision, true);
  }
}

void TLcfgParty::Move(int32_t direction) {
  if (StepRemaining > 0) return;
  TLcfgCharacter::Move(direction);
  // Terrain acts only if the base move really started a step, and not in the airship, whose kind
  // is the highest. Code that calls the base Move directly, as boarding and leaving do, skips
  // these effects.
  if (StepRemaining > 0 && VehicleKind < kAirship) TerrainEffectsOfStep();
}

void TLcfgParty::TerrainEffectsOfStep() {
  const TLcfGroundItem* terrain = Terrain(GetTerrainID());
  if (!terrain) return;
  if (terrain->Damage > 0) {
    int32_t hurt = DamageOnTerrain(terrain->Damage);
    // One flash is requested for each member that lost HP, so a party fully protected by armour
    // sees none.
    for (int32_t i = 0; i < hurt && LcfgScreen; ++i)
      LcfgScreen->Flash(31, 10, 10, 20, 6, TLcfgScreen::kFlashOnce);
  } else if (terrain->Damage < 0) {
    // The magnitude of the most negative damage does not fit 32 bits.
    HealOnTerrain(static_cast<int32_t>(std::min<int64_t>(-int64_t{terrain->Damage}, INT32_MAX)));
  }
  if (terrain->Sound.Name != "(OFF)" && LcfgSystem) LcfgSystem->PlaySound(terrain->Sound);
}

void TLcfgParty::FollowStep(int32_t amount, int32_t dirX, int32_t dirY) {
  if (!LcfgMap) return;
  // The distance from the place the view reserves for the party to the place it is at. The view
  // scrolls only when this distance points the way of the step. With ViewX 0 and an offset of
  // 2304, a party at tile 5 walking right gives -1024 and the view waits; at tile 10 it gives 256
  // and the view moves. This holds the view still while the party walks back from a map edge.
  int32_t dx = NearestOnLoop(int64_t{X} * 256 - LcfgMap->ViewX - ViewOffsetX,
                             LcfgMap->LoopsHorizontally(), LcfgMap->GetWidth());
  int32_t dy = NearestOnLoop(int64_t{Y} * 256 - LcfgMap->ViewY - ViewOffsetY,
                             LcfgMap->LoopsVertically(), LcfgMap->GetHeight());
  if (dirX > 0 && dx > 0) ScrollMapView(TMapScroll::Right, amount);
  if (dirX < 0 && dx < 0) ScrollMapView(TMapScroll::Left, amount);
  if (dirY > 0 && dy > 0) ScrollMapView(TMapScroll::Down, amount);
  if (dirY < 0 && dy < 0) ScrollMapView(TMapScroll::Up, amount);
}

void TLcfgParty::AdvanceStep(int32_t amount) {
  // The jump's state, its origin and the direction are read before the base call, which advances
  // the movement and may change them.
  bool jumping = Jumping != 0;
  int32_t originX = JumpOriginX, originY = JumpOriginY;
  TDirectionStep step = DirectionStep(MoveDirection);
  TLcfgCharacter::AdvanceStep(amount);
  if (ViewFollows && LcfgMap) {
    if (jumping) {
      int32_t distX = X - originX, distY = Y - originY;
      int32_t sx = (distX > 0) - (distX < 0), sy = (distY > 0) - (distY < 0);
      // The amount is multiplied by the tiles jumped on each axis, so both finish together: with
      // amount 32, a jump of 3 right and 2 up moves the view by 96 and 64.
      int64_t ax = int64_t{amount} * std::abs(distX), ay = int64_t{amount} * std::abs(distY);
      if (sx != 0) FollowStep(static_cast<int32_t>(std::min<int64_t>(ax, INT32_MAX)), sx, 0);
      if (sy != 0) FollowStep(static_cast<int32_t>(std::min<int64_t>(ay, INT32_MAX)), 0, sy);
      if (StepRemaining == 0) {
        // Brings the view to the nearest whole tile after the jump: 1000 becomes 1128 / 256 = 4
        // tiles, so 1024.
        LcfgMap->SetViewX((LcfgMap->ViewX + 128) / 256 * 256);
        LcfgMap->SetViewY((LcfgMap->ViewY + 128) / 256 * 256);
      }
    } else {
      FollowStep(amount, step.X, step.Y);
    }
  }
  // Touch events on the tile reached start when the step is complete, but not during a forced
  // route.
  if (!ForcedRoute && StepRemaining == 0) {
    TriggerHere(kTriggerPartyTouch, false);
    TriggerHere(kTriggerEventTouch, false);
  }
}

void TLcfgParty::MoveViewTowardTarget() {
  if (!LcfgMap) return;
  int32_t speed = std::max(ScrollSpeed, 1);
  if (ViewOffsetX != ViewTargetX) {
    // The last move is cut to what is left: from 2304 to a target of 2000 at speed 256 the offset
    // goes to 2048 and then exactly to 2000.
    int32_t d = std::min(std::abs(ViewTargetX - ViewOffsetX), speed);
    // The party moves right in the view when the view moves left.
    bool moved = ScrollMapView(ViewOffsetX < ViewTargetX ? TMapScroll::Left : TMapScroll::Right, d);
    // The offset changes only if the map view really scrolled. Were it changed regardless, it
    // would no longer match the party's place on the screen when the view is stopped.
    if (moved) ViewOffsetX += ViewOffsetX < ViewTargetX ? d : -d;
  }
  if (ViewOffsetY != ViewTargetY) {
    int32_t d = std::min(std::abs(ViewTargetY - ViewOffsetY), speed);
    bool moved = ScrollMapView(ViewOffsetY < ViewTargetY ? TMapScroll::Up : TMapScroll::Down, d);
    if (moved) ViewOffsetY += ViewOffsetY < ViewTargetY ? d : -d;
  }
}

void TLcfgParty::Update() {
  TLcfgCharacter::Update();
  // The second half of boarding a boat or ship. BoardOrLeaveVehicle started the step onto it; only
  // when that step ends does the party count as aboard and take the vehicle's speed.
  if (Boarding && StepRemaining == 0) {
    Boarding = 0;
    Aboard = 1;
    SetFacing(kDirLeft);
    if (TLcfgCharacter* ship = Vehicle(VehicleKind)) SetSpeed(ship->Speed);
  }
  if (Leaving && StepRemaining == 0) Leaving = 0;
  // Comes after the block above, so the vehicle receives the party in the same update in which
  // boarding ends.
  if (Aboard) {
    if (TLcfgShip* vehicle = Vehicle(VehicleKind)) vehicle->Board(*this);
  }
  MoveViewTowardTarget();
  // The key only leaves a request here. UpdateSelfMovement opens the menu later, once no script
  // holds the foreground and no encounter comes first.
  if (HasButton(InputTrigger(), ibCancel) && LcfgSystem && LcfgSystem->MenuAllowed &&
      !GameSeams.Message->IsVisible() && !ForegroundRuns())
    MenuRequested = 1;
}

void TLcfgParty::Draw(TCirrelBoard& board, const TScreenLook& look) {
  // During the steps onto and off a ship Aboard is 0, so the party is still drawn then.
  if (Aboard || Hidden) return;
  TLcfgCharacter::Draw(board, look);
}

// ---------------------------------------------------------------------------------------------
// The view

void TLcfgParty::ScrollView(int32_t direction, int32_t tiles, int32_t speed) {
  // The target is the party's place within the view, so it moves against the view: direction 0
  // scrolls the view up, and 2 tiles add 512 to ViewTargetY. Only the target changes here;
  // MoveViewTowardTarget does the scrolling. A direction outside 0 to 3 leaves the targets alone
  // but still sets the speed.
  int64_t amount = int64_t{tiles} * 256;
  auto moved = [amount](int32_t v, int sign) {
    return static_cast<int32_t>(std::clamp<int64_t>(v + sign * amount, INT32_MIN, INT32_MAX));
  };
  switch (direction) {
    case 0:
      ViewTargetY = moved(ViewTargetY, 1);
      break;
    case 1:
      ViewTargetX = moved(ViewTargetX, -1);
      break;
    case 2:
      ViewTargetY = moved(ViewTargetY, -1);
      break;
    case 3:
      ViewTargetX = moved(ViewTargetX, 1);
      break;
    default:
      break;
  }
  ScrollSpeed = kScrollSpeeds[static_cast<size_t>(std::clamp(speed, 1, 6))];
}

void TLcfgParty::ReturnView(int32_t speed) {
  ViewTargetX = kViewOffsetX;
  ViewTargetY = kViewOffsetY;
  ScrollSpeed = kScrollSpeeds[static_cast<size_t>(std::clamp(speed, 1, 6))];
}

int32_t TLcfgParty::GetScrollFrames() const {
  int64_t speed = std::max(ScrollSpeed, 1);
  // Division rounded up, as the last partial move takes a frame too: a gap of 300 at speed 16
  // gives 315 / 16 = 19 frames. Both axes move at once, so the longer one decides.
  int64_t fx = (std::abs(int64_t{ViewTargetX} - ViewOffsetX) + speed - 1) / speed;
  int64_t fy = (std::abs(int64_t{ViewTargetY} - ViewOffsetY) + speed - 1) / speed;
  return static_cast<int32_t>(std::min<int64_t>(std::max(fx, fy), INT32_MAX));
}

void TLcfgParty::SetViewOffsetX(int32_t value) {
  // Offset and target are set together; otherwise MoveViewTowardTarget would start to scroll back
  // to the old target.
  ViewOffsetX = ViewTargetX = value;
}
void TLcfgParty::SetViewOffsetY(int32_t value) {
  ViewOffsetY = ViewTargetY = value;
}

// ---------------------------------------------------------------------------------------------
// Encounters

void TLcfgParty::CheckEncounter() {
  if (TestPlayCtrlHeld() || Aloft || !LcfgMap) return;
  int32_t steps = LcfgMap->GetEncounterRate();
  // No steps (or a nonsensical negative count) means no encounters.
  if (steps <= 0) return;
  const TLcfGroundItem* terrain = Terrain(GetTerrainID());
  int32_t rate = terrain ? terrain->EncounterRate : 0;
  // The terrain's rate adds up step by step, and the total, measured against the map's step count,
  // chooses the factor m. The total starts again at 0 after a hit or a transfer.
  EncounterTotal = static_cast<int32_t>(
      std::clamp<int64_t>(int64_t{EncounterTotal} + rate, INT32_MIN, INT32_MAX));
  int64_t n = steps, t = EncounterTotal;
  double m = t < 20 * n    ? 1.0 / 16
             : t < 40 * n  ? 1.0 / 8
             : t < 60 * n  ? 1.0 / 4
             : t < 100 * n ? 1.0 / 2
             : t < 140 * n ? 2.0
             : t < 160 * n ? 4.0
             : t < 180 * n ? 8.0
                           : 16.0;
  // With 25 steps and a terrain rate of 100, the first step has total 100, m = 1/16 and a chance
  // of 163.84 in 65536, about 1 in 400. From total 2500 on m is 2 and the chance 8 percent. A rate
  // of 0 gives chance 0, which never exceeds the random number.
  double chance = rate * (m / static_cast<double>(n)) / 100.0 * 65536.0;
  if (chance > RandomInt(65536)) {
    EncounterTotal = 0;
    EncounterPending = 1;
  }
}

void TLcfgParty::StartEncounter() {
  // Cleared before anything can fail, so a place without a fitting troop does not try again every
  // frame.
  EncounterPending = 0;
  if (!LcfMapTree) return;
  int32_t terrainId = GetTerrainID();
  std::vector<int32_t> troops;
  for (int32_t troop : LcfMapTree->EncounterTroops(MapID, X, Y)) {
    // A troop stays in the draw only if the database has it and it appears on the terrain
    // underfoot; those left are equally likely.
    const TLcfMonGroupItem* group = LcfMonGroup ? LcfMonGroup->FindItem(troop) : nullptr;
    if (group && group->AppearsOnTerrain(terrainId)) troops.push_back(troop);
  }
  if (troops.empty()) return;
  TBattleRequest request;
  request.TroopID = troops[static_cast<size_t>(RandomInt(static_cast<int32_t>(troops.size())))];
  // A backdrop set for the area overrides the terrain's own, and the terrain number handed to the
  // battle comes from the same source.
  if (LcfgSystem && !LcfgSystem->AreaBackdrop.empty()) {
    request.BackdropName = LcfgSystem->AreaBackdrop;
    request.TerrainID = LcfgSystem->AreaTerrainID;
  } else {
    const TLcfGroundItem* terrain = Terrain(terrainId);
    request.BackdropName = terrain ? terrain->BackgroundName : "";
    request.TerrainID = terrainId;
  }
  request.EscapeAllowed = true;
  request.DefeatContinues = false;
  // One battle in 32 on average begins with a first strike.
  request.FirstStrike = RandomInt(32) == 0;
  request.StartedByEvent = false;
  GameSeams.Field->StartBattle(request);
}

// ---------------------------------------------------------------------------------------------
// Vehicles

bool TLcfgParty::EventBlocksTile(int32_t x, int32_t y) const {
  if (!LcfgMap) return false;
  for (int32_t i = 0; i < LcfgMap->Events.Count(); ++i) {
    auto* event = dynamic_cast<TLcfgEventItem*>(LcfgMap->Events.ItemAt(i));
    // Only an active event with a page on the party's own layer blocks; events on other layers
    // leave the tile free for getting off.
    if (event && event->Active && event->ActivePage() && event->X == x && event->Y == y &&
        event->Layer == kLayerParty)
      return true;
  }
  return false;
}

// Returns true when the decision key is used up by a vehicle, and false when the caller should go
// on to events. The cases are tried in order: landing the airship, getting off a boat or ship,
// entering an airship on the same tile, boarding a ship or boat ahead.
bool TLcfgParty::BoardOrLeaveVehicle() {
  if (!LcfgMap) return false;
  int32_t direction = MoveDirection > kDirLeft ? Facing : MoveDirection;
  TDirectionStep step = DirectionStep(direction);
  int32_t aheadX = LcfgMap->WrapX(X + step.X), aheadY = LcfgMap->WrapY(Y + step.Y);

  if (Aboard && VehicleKind == kAirship) {
    // The key is swallowed while the airship is still moving, so a landing cannot begin halfway
    // through a rise.
    if (AirshipMoving()) return true;
    SetFacing(kDirLeft);
    // This only starts the descent. UpdateSelfMovement counts it down and calls LandAirship at 0;
    // until then the party remains aboard.
    if (TLcfgShip* airship = Vehicle(kAirship)) airship->LandingCounter = kFullAltitude;
    return true;
  }
  if (Aboard) {
    // The tile ahead must be passable from the side that faces the party. DirectionTo gets the
    // unwrapped position, so that the two tiles remain neighbours at the edge of a looping map.
    if (!LcfgMap->IsInside(aheadX, aheadY) ||
        !LcfgMap->IsPassable(aheadX, aheadY, 0, DirectionTo(X + step.X, Y + step.Y, X, Y)) ||
        EventBlocksTile(aheadX, aheadY))
      return false;
    Aboard = 0;
    Leaving = 1;
    SetSpeed(WalkingSpeed);
    // The party still stands on the vehicle's tile, where walking rules may refuse a step, so
    // Through is set for this one move. The base Move is called because the party's own would add
    // terrain effects.
    Through = 1;
    TLcfgCharacter::Move(direction);
    Through = RouteThrough;
    VehicleKind = kOnFoot;
    EndRideMusic();
    return true;
  }
  TLcfgShip* airship = Vehicle(kAirship);
  // The airship is entered without a step, so Aboard is set at once and there is no Boarding
  // phase.
  if (airship && airship->MapID == MapID && IsOnSameTileAs(*airship)) {
    VehicleKind = kAirship;
    Aboard = 1;
    SetFacing(kDirLeft);
    airship->RisingCounter = kFullAltitude;
    Aloft = 1;
    airship->Aloft = 1;
    // Must come before SetSpeed, which overwrites Speed; otherwise the airship's speed would be
    // restored on landing.
    WalkingSpeed = Speed;
    SetSpeed(airship->Speed);
    StartRideMusic(kAirship);
    return true;
  }
  // Only the way out of the party's own tile is tested. The tile ahead holds the vehicle and need
  // not be passable on foot, which is why Through is set for the step below.
  if (!LcfgMap->IsPassable(X, Y, 0, DirectionTo(X, Y, X + step.X, Y + step.Y))) return false;
  int32_t kind = kOnFoot;
  // The ship is looked for first, so it wins if both stand on the tile ahead.
  for (int32_t k : {kShip, kBoat}) {
    TLcfgCharacter* ship = Vehicle(k);
    if (ship && ship->MapID == MapID && ship->X == aheadX && ship->Y == aheadY) {
      kind = k;
      break;
    }
  }
  if (kind == kOnFoot) return false;
  Through = 1;
  TLcfgCharacter::Move(direction);
  Through = Hidden || RouteThrough;
  Boarding = 1;
  VehicleKind = kind;
  // Speed is still the walking speed here, since Update takes over the vehicle's only when the
  // step ends.
  WalkingSpeed = Speed;
  StartRideMusic(kind);
  return true;
}

void TLcfgParty::LandAirship() {
  TLcfgShip* airship = Vehicle(kAirship);
  const TLcfGroundItem* terrain = Terrain(GetTerrainID());
  // Landing needs all of this: a terrain that allows it, no active event on the tile whatever its
  // layer, no boat or ship there, and a side flag set on both the upper and the lower tile.
  bool canLand = terrain && terrain->AirshipLand && LcfgMap;
  if (canLand) {
    for (int32_t i = 0; i < LcfgMap->Events.Count() && canLand; ++i) {
      auto* event = dynamic_cast<TLcfgEventItem*>(LcfgMap->Events.ItemAt(i));
      if (event && event->Active && event->ActivePage() && event->X == X && event->Y == Y)
        canLand = false;
    }
    for (int32_t k : {kBoat, kShip}) {
      TLcfgCharacter* ship = Vehicle(k);
      if (ship && ship->MapID == MapID && ship->X == X && ship->Y == Y) canLand = false;
    }
    canLand = canLand && (UpperFlagsAt(X, Y) & kSideFlags) && (LowerFlagsAt(X, Y) & kSideFlags);
  }
  if (!canLand) {
    // Refused: the airship rises again with the party aboard, and speed and music stay those of
    // the flight.
    if (airship) airship->RisingCounter = kFullAltitude;
    return;
  }
  Aboard = 0;
  SetFacing(kDirDown);
  VehicleKind = kOnFoot;
  SetSpeed(WalkingSpeed);
  Aloft = 0;
  if (airship) airship->Aloft = 0;
  EndRideMusic();
}

void TLcfgParty::LeaveVehicleAtOnce() {
  // Ends a ride without a step or a check of the ground. The vehicle stays where it is;
  // SendPartyTo calls this before SetPosition, which would otherwise take the vehicle along.
  if (!Aboard) return;
  TLcfgShip* airship = Vehicle(kAirship);
  if (airship) airship->LandingCounter = 0;
  VehicleKind = kOnFoot;
  Aboard = 0;
  SetSpeed(WalkingSpeed);
  Aloft = 0;
  if (airship) airship->Aloft = 0;
  EndRideMusic();
}

// ---------------------------------------------------------------------------------------------
// The transfer

void TLcfgParty::SetPosition(int32_t mapId, int32_t x, int32_t y) {
  // The old map has to be read before the base method overwrites MapID, as the choice between
  // moving the view and entering a map depends on it.
  int32_t oldMap = MapID;
  TLcfgCharacter::SetPosition(mapId, x, y);
  EncounterTotal = 0;
  MenuRequested = 0;
  if (Aboard) {
    if (TLcfgCharacter* vehicle = Vehicle(VehicleKind)) vehicle->SetPosition(mapId, x, y);
  }
  if (!LcfgMap) return;
  // Within the loaded map only the view moves, with the offset it has now. Any other target goes
  // through EnterPartyMap, which sets the offset back, and then takes over the settings of the map
  // tree.
  if (mapId == oldMap && LcfMap && LcfMap->ID == mapId) {
    LcfgMap->SetViewX(static_cast<int32_t>(int64_t{x} * 256 - ViewOffsetX));
    LcfgMap->SetViewY(static_cast<int32_t>(int64_t{y} * 256 - ViewOffsetY));
    ParallaxFollowsView();
  } else {
    ResetPattern();
    EnterPartyMap(true);
    ApplyMapTreeSettings(mapId);
  }
  UpdateGraphicFromLeader();
}

void TLcfgParty::ApplyMapTreeSettings(int32_t mapId) {
  if (!LcfMapTree || !LcfgSystem) return;
  // Each lookup can come back empty; the current music or permission then stays as it is.
  if (const TLcfMapTreeItem* entry = LcfMapTree->InheritedMusic(mapId)) {
    if (entry->MusicType == kMusicPlay) {
      // During a ride the vehicle's music plays on, and the new map's music is stored as the one
      // to start when the ride ends.
      if (Aboard)
        LcfgSystem->RideMapMusic.Assign(const_cast<TLcfMusic&>(entry->Music));
      else
        LcfgSystem->PlayMusic(entry->Music);
    }
  }
  if (auto allowed = LcfMapTree->InheritedTeleport(mapId)) LcfgSystem->TeleportAllowed = *allowed;
  if (auto allowed = LcfMapTree->InheritedEscape(mapId)) LcfgSystem->EscapeAllowed = *allowed;
  if (auto allowed = LcfMapTree->InheritedSave(mapId)) LcfgSystem->SaveAllowed = *allowed;
  if (auto backdrop = LcfMapTree->InheritedBackdrop(mapId)) {
    LcfgSystem->AreaBackdrop = *backdrop;
    LcfgSystem->AreaTerrainID = 0;
  }
}

void LinkPartyToMap(TLcfgMap& map, TLcfgParty& party) {
  map.Links.Party = &party;
}

void EnterPartyMap(bool reset) {
  if (!LcfgMap) return;
  // The order matters: the map is loaded first, the view is centred with the default offset, the
  // parallax is placed from that view, and tiles and events are set up last.
  LcfgMap->LoadPartyMap(reset);
  if (LcfgParty) {
    LcfgParty->UpdateGraphicFromLeader();
    LcfgParty->SetViewOffsetX(TLcfgParty::kViewOffsetX);
    LcfgParty->SetViewOffsetY(TLcfgParty::kViewOffsetY);
  }
  LcfgMap->CentreViewOnParty();
  ConfigureParallax(true);
  ParallaxAtView();
  LcfgMap->SetupTilesAndEvents();
}

void SendPartyTo(const TLcfgTeleportItem& place) {
  if (!LcfgParty) return;
  LcfgParty->LeaveVehicleAtOnce();
  int32_t mapId = place.MapID;
  if (LcfMapTree) {
    const TLcfMapTreeItem* entry = LcfMapTree->FindItem(mapId);
    // An area is only a part of a map, so the party is sent to the parent entry that holds it.
    if (entry && entry->IsArea()) mapId = entry->ParentID;
  }
  LcfgParty->SetPosition(mapId, place.X, place.Y);
  LcfgParty->SetDirection(kDirDown);
  LcfgParty->SetFacing(kDirDown);
  if (place.SwitchOn && LcfgSystem) LcfgSystem->SetSwitch(place.SwitchID, 1);
  // Comes last, so that the events' pages are chosen with the switch already on and the party in
  // place.
  RefreshPages();
}

bool PartyMayTravelBy(const TLcfSkillItem& skill) {
  // Teleport and escape are both refused during a ride; skills of other types are not limited
  // here.
  const bool aboard = LcfgParty && LcfgParty->Aboard != 0;
  switch (skill.SkillType) {
    case kSkillTeleport:
      return LcfgSystem && LcfgSystem->TeleportAllowed && LcfgTeleport &&
             LcfgTeleport->Count() > 1 && !aboard;
    case kSkillEscape:
      return LcfgSystem && LcfgSystem->EscapeAllowed && LcfgTeleport &&
             LcfgTeleport->HasEscapePoint() && !aboard;
    default:
      return true;
  }
}

void EndPartyMoveRoute() {
  if (LcfgParty) LcfgParty->EndMoveRoute();
}

bool PartyBusyWithVehicle() {
  return LcfgParty && (LcfgParty->Boarding || LcfgParty->Leaving || LcfgParty->AirshipMoving());
}

bool ScriptStateMayLoad() {
  // The saved count equals the map's only if the map has not been saved again since; without a
  // party or a map there is nothing to compare and the answer is yes.
  return !LcfgParty || !LcfMap || LcfgParty->MapSaveCount == LcfMap->SaveCount;
}

bool SavedDataBaseMatches() {
  return !LcfgParty || LcfgParty->DataBaseSaveCount == DataBaseSystem().SaveCount;
}

TLcfgCharacter* CommandCharacter(int32_t code, const TLcfgScriptData& frame) {
  constexpr int32_t kParty = 10001, kFirstVehicle = 10002, kLastVehicle = 10004;
  if (code == kParty) return LcfgParty;
  // Codes 10002, 10003 and 10004 become vehicle kinds 1, 2 and 3. Every other code is resolved to
  // an event id with the help of the calling script's frame.
  if (code >= kFirstVehicle && code <= kLastVehicle) return VehicleOfKind(code - kFirstVehicle + 1);
  return FindLiveEvent(TLcfgBaseScripter::EventIdOf(code, frame));
}
