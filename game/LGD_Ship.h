#pragma once
// The three vehicles of the game: kind 1 (boat), kind 2 (ship) and kind 3 (airship, which flies).
// Each is a map character with its own start place, speed, graphic and passability: the terrain
// under a vehicle decides where it may go. The party character boards and leaves them; event
// commands place them and change their graphics. They count among the characters of the map only
// while they stand on the party's map.
#include <cstdint>
#include <string>

#include "game/LGD_Character.h"

// Vehicle kinds, and 0 for the party on foot.
enum : int32_t {
  kOnFoot = 0,
  kBoat = 1,
  kShip = 2,
  kAirship = 3,
};

class TLcfgShip : public TLcfgCharacter {
 public:
  // The airship's lift-off and landing counters start here and count down to 0.
  static constexpr int32_t kFullAltitude = 256;

  // Kind 1, 2 or 3 (any other value is taken as 1).
  explicit TLcfgShip(int32_t kind);
  KESTREL_RECORD_SCHEMA

  // Fixed by the constructor; a save file cannot change it.
  int32_t Kind = kBoat;
  int32_t RisingCounter = 0;
  int32_t LandingCounter = 0;
  // Empty: the database's graphic for the kind.
  std::string GraphicOverrideName;
  int32_t GraphicOverrideIndex = 0;

  // Character defaults, then the kind's start place from the map tree, its speed, facing left,
  // no override.
  void Reset() override;
  // The counters held to 0..256 and the graphic taken anew.
  void AfterLoad() override;

  // The override when one is set, else the database's graphic of the kind.
  std::string GetGraphicName() const;
  int32_t GetGraphicIndex() const;
  // Stores the override; one equal to the database's graphic clears it again, so that a later
  // change of the database shows.
  void SetGraphicOverride(const std::string& name, int32_t index);
  // The character's graphic from the two getters.
  void RefreshGraphic();
  // The vehicle moves with the party aboard: its map, tile, direction, facing and step.
  void Board(const TLcfgCharacter& party);
  // The airship is lifting off or landing.
  bool IsRisingOrLanding() const { return RisingCounter > 0 || LandingCounter > 0; }

  // Only on the party's map.
  bool IsOnScreen() const override;
  // Never against the party.
  bool CollidesWith(const TLcfgCharacter& other, bool heroLayerToo) const override;
  // By the terrain of the target: its boat, ship or airship flag; the two ships also need a free
  // upper layer and no character in the way.
  bool CanPass(int32_t fromX, int32_t fromY, int32_t toX, int32_t toY) override;
  void UpdateAnimation() override;
  // A vehicle never moves by itself: only a forced route moves it.
  void UpdateSelfMovement() override { UpdateForcedRoute(); }
  // Aloft: the shadow on the ground and the sprite raised above it.
  void Draw(TCirrelBoard& board, const TScreenLook& look) override;

  // How far the sprite is raised and how dark the shadow is while aloft (0..16 pixels, 0..256).
  int32_t AloftRaise() const;
  int32_t ShadowStrength() const;

 private:
  bool UpperLayerFree(int32_t x, int32_t y) const;
  int32_t FixedKind;
};

// The vehicles; the save-data object creates them.
extern TLcfgShip* LcfgShip1;
extern TLcfgShip* LcfgShip2;
extern TLcfgShip* LcfgShip3;

// The vehicle of a kind 1..3, or null.
TLcfgShip* VehicleOfKind(int32_t kind);

class TLcfgMap;
// Makes the three vehicles characters of the live map.
void LinkVehiclesToMap(TLcfgMap& map);
