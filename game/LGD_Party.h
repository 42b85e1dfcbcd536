#pragma once
// The party's sprite on the map: the one character the player moves. Beyond a map character it
// reads the input, starts map events by the decision key and by touch, meets troops at random,
// takes terrain damage, boards and leaves the vehicles, moves to another place (with the map
// tree's settings for the map), and keeps the view on the party or scrolls it.
#include <array>
#include <cstdint>

#include "game/LGD_Character.h"
#include "game/LGD_ScriptData.h"
#include "game/LGD_Ship.h"

class TLcfgParty : public TLcfgCharacter {
 public:
  static constexpr int32_t kViewOffsetX = 2304;
  static constexpr int32_t kViewOffsetY = 1792;
  static constexpr std::array<int32_t, 7> kScrollSpeeds{0, 4, 8, 16, 32, 64, 128};
  // The airship's counters move by this much a frame.
  static constexpr int32_t kAltitudeStep = 8;

  TLcfgParty();
  KESTREL_RECORD_SCHEMA

  uint8_t Boarding = 0;
  uint8_t Aboard = 0;
  int32_t VehicleKind = kOnFoot;
  uint8_t Leaving = 0;
  int32_t WalkingSpeed = 4;
  uint8_t MenuRequested = 0;
  uint8_t ViewFollows = 1;
  int32_t ViewOffsetX = kViewOffsetX;
  int32_t ViewOffsetY = kViewOffsetY;
  int32_t ViewTargetX = kViewOffsetX;
  int32_t ViewTargetY = kViewOffsetY;
  int32_t ScrollSpeed = 16;
  int32_t EncounterTotal = 0;
  uint8_t EncounterPending = 0;
  int32_t MapSaveCount = 0;
  int32_t DataBaseSaveCount = 0;

  void Reset() override;
  // Values out of their range brought back; then the live map set up for the party's map.
  void AfterLoad() override;
  // The save counts of the current map and of the database, kept for the next load.
  void BeforeSave() override;

  bool CollidesWith(const TLcfgCharacter& other, bool heroLayerToo) const override;
  bool CanPass(int32_t fromX, int32_t fromY, int32_t toX, int32_t toY) override;
  void Move(int32_t direction) override;
  void AdvanceStep(int32_t amount) override;
  void UpdateSelfMovement() override;
  void SetGraphic(const std::string& sheetName, int32_t index) override;
  // The transfer: to a place of this map, or to another map with its settings.
  void SetPosition(int32_t mapId, int32_t x, int32_t y) override;
  void Update() override;
  void Draw(TCirrelBoard& board, const TScreenLook& look) override;

  void ResetPattern();
  void UpdateGraphicFromLeader();
  // Start the events on the party's tile (not on its layer), or ahead of it (on its layer, across
  // up to three counters for the decision key), whose trigger matches; whether one started.
  bool TriggerHere(int32_t trigger, bool byDecision);
  bool TriggerAhead(int32_t trigger, bool byDecision);
  // The decision key for a vehicle: whether it was used.
  bool BoardOrLeaveVehicle();
  void LeaveVehicleAtOnce();
  // Moves the view's target by tiles (0 up, 1 right, 2 down, 3 left) at a speed 1..6.
  void ScrollView(int32_t direction, int32_t tiles, int32_t speed);
  void ReturnView(int32_t speed);
  int32_t GetScrollFrames() const;
  void SetViewOffsetX(int32_t value);
  void SetViewOffsetY(int32_t value);
  // Adds a step's terrain to the encounter total and may make an encounter pending.
  void CheckEncounter();
  void StartEncounter();
  // The airship rises or lands.
  bool AirshipMoving() const;

 private:
  void TerrainEffectsOfStep();
  void FollowStep(int32_t amount, int32_t dirX, int32_t dirY);
  void MoveViewTowardTarget();
  void LandAirship();
  void ApplyMapTreeSettings(int32_t mapId);
  bool StartEventsAt(int32_t x, int32_t y, bool partyLayer, int32_t trigger, bool byDecision);
  TLcfgShip* Vehicle(int32_t kind) const;
  bool EventBlocksTile(int32_t x, int32_t y) const;
};

// The party; the save-data object creates it.
extern TLcfgParty* LcfgParty;

class TLcfgTeleportItem;
class TLcfSkillItem;

// The party leaves any vehicle and goes to an entry of the teleport list (to the parent map for
// an area of the map tree), facing down; the entry's switch is turned on when asked; every map
// event chooses its page again.
void SendPartyTo(const TLcfgTeleportItem& place);
// Whether the party may leave by a teleport or escape skill: the system allows it, the teleport
// list holds a place to go, and the party is not aboard a vehicle. True for any other skill.
bool PartyMayTravelBy(const TLcfSkillItem& skill);

// The party ends a forced move route.
void EndPartyMoveRoute();
// The party is boarding or leaving a vehicle, or the airship rises or lands.
bool PartyBusyWithVehicle();
// Whether the interpreter's saved state may be read: the map was not edited since the save.
bool ScriptStateMayLoad();
// Whether the common events' saved state may be read: the database was not edited since the save.
bool SavedDataBaseMatches();
// The map character that an event command's character code names for a script frame: 10001 the
// party, 10002..10004 the vehicles, otherwise the live map event that
// TLcfgBaseScripter::EventIdOf names. Null when there is none (an event erased from the map, or
// the owner of a script that left its map): the command then does nothing and a condition on it
// is false.
TLcfgCharacter* CommandCharacter(int32_t code, const TLcfgScriptData& frame);

class TLcfgMap;
// Makes the party the live map's party: the map asks it for the map to enter and counts it among
// its characters.
void LinkPartyToMap(TLcfgMap& map, TLcfgParty& party);
// Entering the party's map (a transfer to another map, a load): the map file loaded (the live map
// state reset first with Reset), the party's graphic taken from the leader and its view offsets
// put back, the view put on the party, the parallax background configured at the view, the tile
// set bound and the live events made anew.
void EnterPartyMap(bool reset);
