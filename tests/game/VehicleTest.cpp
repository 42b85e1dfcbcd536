// The vehicles: where the terrain lets each kind go, their start places and graphics, their
// animation and aloft drawing, and the party boarding a boat, sailing and landing again.
#include <gtest/gtest.h>

#include "BlankPicture.h"
#include "EventWorld.h"
#include "data/DataBaseObj.h"
#include "game/LGD_Screen.h"
#include "game/LGD_Ship.h"

namespace {

// Terrain 1 (every plain tile) is land: no ship floats on it, the airship flies and lands over
// it. Tiles of the lower tile kSeaTile have terrain kSea.
constexpr int32_t kSeaTile = 5001;
constexpr int32_t kSea = 2;
// An upper chip that is not drawn above characters (a wall, a tree).
constexpr int32_t kRockChip = 3;

class Vehicles : public EventWorld {
 protected:
  Vehicles() {
    Chips().Terrains[static_cast<size_t>(TLcfChipSetItem::TileToChipIndex(kSeaTile))] = kSea;
    TLcfGroundItem& sea = LcfGround->GetOrCreateItem(kSea);
    sea.BoatPass = 1;
    sea.ShipPass = 1;
    sea.AirshipPass = 1;
    sea.AirshipLand = 0;
    LcfGround->GetOrCreateItem(1);
    Chips().UpperFlags[kRockChip] = 0x0F;
  }
  void Sea(int32_t x, int32_t y) { File.LowerLayer.SetTile(x, y, kSeaTile); }
  void Rock(int32_t x, int32_t y) { File.UpperLayer.SetTile(x, y, 10000 + kRockChip); }
  TLcfgShip& Ship(int32_t kind) { return *VehicleOfKind(kind); }
  TLcfGroundItem& SeaTerrain() { return LcfGround->GetItem(kSea); }
};

TEST_F(Vehicles, EachKindReadsItsOwnFlagOfTheTerrainAhead) {
  struct TCase {
    uint8_t Boat, Ship, Air;
    bool BoatPasses, ShipPasses, AirshipPasses;
  };
  const TCase cases[] = {
      {1, 1, 1, true, true, true},   {1, 0, 1, true, false, true}, {0, 1, 1, false, true, true},
      {0, 0, 1, false, false, true}, {1, 1, 0, true, true, false}, {0, 0, 0, false, false, false},
  };
  Sea(8, 8);
  for (const TCase& c : cases) {
    SeaTerrain().BoatPass = c.Boat;
    SeaTerrain().ShipPass = c.Ship;
    SeaTerrain().AirshipPass = c.Air;
    const bool expected[] = {c.BoatPasses, c.ShipPasses, c.AirshipPasses};
    for (int32_t kind : {kBoat, kShip, kAirship}) {
      Ship(kind).SetPosition(1, 7, 8);
      EXPECT_EQ(Ship(kind).CanPass(7, 8, 8, 8), expected[kind - 1])
          << "kind " << kind << " flags " << int(c.Boat) << int(c.Ship) << int(c.Air);
    }
  }
}

TEST_F(Vehicles, LandStopsTheShipsAndOutsideTheMapStopsEveryone) {
  for (int32_t kind : {kBoat, kShip, kAirship}) {
    Ship(kind).SetPosition(1, 0, 0);
    EXPECT_EQ(Ship(kind).CanPass(0, 0, 1, 0), kind == kAirship) << kind;
    EXPECT_FALSE(Ship(kind).CanPass(0, 0, -1, 0)) << kind;
    Ship(kind).Through = 1;
    EXPECT_TRUE(Ship(kind).CanPass(0, 0, 1, 0)) << kind;
    EXPECT_FALSE(Ship(kind).CanPass(0, 0, -1, 0)) << kind;
  }
}

TEST_F(Vehicles, TheShipsNeedAFreeUpperLayerTheAirshipDoesNot) {
  Sea(8, 8);
  Rock(8, 8);
  for (int32_t kind : {kBoat, kShip, kAirship}) {
    Ship(kind).SetPosition(1, 7, 8);
    EXPECT_EQ(Ship(kind).CanPass(7, 8, 8, 8), kind == kAirship) << kind;
  }
  // A tile above characters (a bridge) leaves the water open.
  Chips().UpperFlags[kRockChip] = 0x1F;
  EXPECT_TRUE(Ship(kBoat).CanPass(7, 8, 8, 8));
}

TEST_F(Vehicles, AnEventShowingATileDecidesInsteadOfTheUpperLayer) {
  Sea(8, 8);
  TLcfgEventItem& buoy = Live(AddEvent(1, 8, 8).ID);
  buoy.SetGraphic("", kRockChip);
  buoy.Layer = kLayerBelow;
  buoy.Through = 0;
  Ship(kBoat).SetPosition(1, 7, 8);
  EXPECT_FALSE(Ship(kBoat).CanPass(7, 8, 8, 8));
}

TEST_F(Vehicles, TheAirshipFliesOverEventsTheShipsDoNot) {
  Sea(8, 8);
  AddPage(AddEvent(1, 8, 8), kTriggerDecision, MakeList({}));
  Live(1);
  for (int32_t kind : {kBoat, kShip, kAirship}) {
    Ship(kind).SetPosition(1, 7, 8);
    EXPECT_EQ(Ship(kind).CanPass(7, 8, 8, 8), kind == kAirship) << kind;
  }
}

TEST_F(Vehicles, TheShipsNeverBumpIntoTheParty) {
  Sea(5, 5);
  Ship(kBoat).SetPosition(1, 4, 5);
  EXPECT_TRUE(Ship(kBoat).CanPass(4, 5, 5, 5));
}

TEST_F(Vehicles, ANewGamePlacesEachVehicleOnItsStartAndOnlyThoseOnThePartysMapCount) {
  TLcfMapStartPosition& start = Tree.StartPosition;
  start.Starts[kBoat] = {1, 3, 4};
  start.Starts[kShip] = {2, 5, 6};
  start.Starts[kAirship] = {1, 7, 8};
  for (int32_t kind : {kBoat, kShip, kAirship}) Ship(kind).Reset();
  EXPECT_EQ(Ship(kBoat).MapID, 1);
  EXPECT_EQ(Ship(kBoat).X, 3);
  EXPECT_EQ(Ship(kBoat).Y, 4);
  EXPECT_EQ(Ship(kShip).MapID, 2);
  EXPECT_EQ(Ship(kAirship).Speed, 5);
  EXPECT_EQ(Ship(kBoat).Speed, 4);
  EXPECT_EQ(Ship(kBoat).Facing, kDirLeft);
  const int32_t events = LcfgMap->Events.Count();
  ASSERT_EQ(LcfgMap->GetCharacterCount(), events + 3);
  EXPECT_EQ(LcfgMap->GetCharacter(events + 1), &Ship(kBoat));
  EXPECT_EQ(LcfgMap->GetCharacter(events + 2), &Ship(kAirship));
  EXPECT_FALSE(Ship(kShip).IsOnScreen());
}

TEST_F(Vehicles, AGraphicEqualToTheDatabasesClearsTheOverride) {
  TMapFolder folder({});
  for (const char* name : {"Boats", "Raft", "NewBoats"})
    test_support::WriteBlankPicture(GameFolder, "CharSet", name);
  LcfSystem->BoatGraphic = "Boats";
  LcfSystem->BoatIndex = 2;
  TLcfgShip& boat = Ship(kBoat);
  boat.SetGraphicOverride("Raft", 1);
  boat.RefreshGraphic();
  EXPECT_EQ(boat.SheetName, "Raft");
  EXPECT_EQ(boat.CharIndex, 1);
  boat.SetGraphicOverride("Boats", 2);
  EXPECT_TRUE(boat.GraphicOverrideName.empty());
  EXPECT_EQ(boat.GraphicOverrideIndex, 0);
  // The database's graphic shows again, and so does a later change of it.
  LcfSystem->BoatGraphic = "NewBoats";
  boat.RefreshGraphic();
  EXPECT_EQ(boat.SheetName, "NewBoats");
  EXPECT_EQ(boat.CharIndex, 2);
}

TEST_F(Vehicles, TheShipsAnimateStandingAndTheAirshipRestsOnTheGround) {
  TLcfgShip& boat = Ship(kBoat);
  boat.StopCounter = 1;
  boat.AnimFrame = 1;
  for (int i = 0; i < 15; ++i) boat.UpdateAnimation();
  EXPECT_EQ(boat.AnimFrame, 1);
  boat.UpdateAnimation();
  EXPECT_EQ(boat.AnimFrame, 2);
  // Moving: a frame on every 12 ticks.
  boat.StopCounter = 0;
  for (int i = 0; i < 12; ++i) boat.UpdateAnimation();
  EXPECT_EQ(boat.AnimFrame, 3);
  boat.AnimStopped = 1;
  boat.UpdateAnimation();
  EXPECT_EQ(boat.AnimFrame, 1);

  TLcfgShip& airship = Ship(kAirship);
  airship.AnimFrame = 3;
  for (int i = 0; i < 40; ++i) airship.UpdateAnimation();
  EXPECT_EQ(airship.AnimFrame, 1);
  airship.Aloft = 1;
  for (int i = 0; i < 12; ++i) airship.UpdateAnimation();
  EXPECT_EQ(airship.AnimFrame, 2);
}

TEST_F(Vehicles, AFullyRisenAirshipIsDrawn16PixelsUpOverAFullShadow) {
  struct TShadow {
    int32_t X, Y, Strength;
  };
  // The map scene draws the shadow from the system graphic; this one notes where and how strong.
  class TShadowField : public TFieldSceneStandIn {
   public:
    explicit TShadowField(std::vector<TShadow>& shadows) : Shadows(shadows) {}
    void DrawAirshipShadow(TCirrelBoard&, int32_t x, int32_t y, int32_t strength) override {
      Shadows.push_back({x, y, strength});
    }

   private:
    std::vector<TShadow>& Shadows;
  };
  std::vector<TShadow> shadows;
  TShadowField field(shadows);
  TFieldSceneSeam* const kept = GameSeams.Field;
  GameSeams.Field = &field;
  TLcfgShip& airship = Ship(kAirship);
  airship.SetPosition(1, 5, 5);
  airship.Aloft = 1;
  TCirrelBoard board(320, 240);
  airship.Draw(board, LcfgScreen->Look());
  GameSeams.Field = kept;
  ASSERT_EQ(shadows.size(), 1u);
  EXPECT_EQ(shadows[0].X, airship.GetScreenX() - 8);
  EXPECT_EQ(shadows[0].Y, airship.GetScreenY() - 16);
  EXPECT_EQ(shadows[0].Strength, 256);
  EXPECT_EQ(airship.AloftRaise(), 16);

  // Lifting off: no shadow yet and the sprite on its tile; landing halfway: half of both.
  airship.RisingCounter = 256;
  EXPECT_EQ(airship.ShadowStrength(), 0);
  EXPECT_EQ(airship.AloftRaise(), 0);
  airship.RisingCounter = 0;
  airship.LandingCounter = 128;
  EXPECT_EQ(airship.ShadowStrength(), 128);
  EXPECT_EQ(airship.AloftRaise(), 8);

  // On the ground: no shadow.
  airship.Aloft = 0;
  airship.Draw(board, LcfgScreen->Look());
  EXPECT_EQ(shadows.size(), 1u);
}

TEST_F(Vehicles, ThePartyBoardsTheBoatSailsAndLandsAgain) {
  // Land at x 0..5, sea from x 6 on; the boat waits at the shore.
  for (int32_t y = 0; y < 15; ++y)
    for (int32_t x = 6; x < 20; ++x) Sea(x, y);
  Ship(kBoat).SetPosition(1, 6, 5);
  Hero.SetPosition(1, 5, 5);
  Hero.SetDirection(kDirRight);
  Hero.SetFacing(kDirRight);
  const int32_t walking = Hero.Speed;

  ASSERT_TRUE(Hero.BoardOrLeaveVehicle());
  EXPECT_EQ(Hero.Boarding, 1);
  for (int i = 0; i < 64 && !Hero.Aboard; ++i) Frame();
  ASSERT_EQ(Hero.Aboard, 1);
  EXPECT_EQ(Hero.VehicleKind, kBoat);
  EXPECT_EQ(Hero.X, 6);
  EXPECT_EQ(Hero.Speed, Ship(kBoat).Speed);

  // On foot the party cannot step onto the sea; aboard, the boat's rules decide.
  Hero.Move(kDirRight);
  EXPECT_EQ(Hero.X, 7);
  for (int i = 0; i < 64 && Hero.StepRemaining > 0; ++i) Frame();
  EXPECT_EQ(Ship(kBoat).X, 7);
  EXPECT_EQ(Ship(kBoat).MapID, 1);
  // Back to the shore: sailing onto land is refused, leaving onto it is not.
  Hero.Move(kDirLeft);
  for (int i = 0; i < 64 && Hero.StepRemaining > 0; ++i) Frame();
  EXPECT_EQ(Hero.X, 6);
  Hero.Move(kDirLeft);
  EXPECT_EQ(Hero.X, 6);
  ASSERT_TRUE(Hero.BoardOrLeaveVehicle());
  for (int i = 0; i < 64 && Hero.Leaving; ++i) Frame();
  EXPECT_EQ(Hero.Aboard, 0);
  EXPECT_EQ(Hero.VehicleKind, kOnFoot);
  EXPECT_EQ(Hero.X, 5);
  EXPECT_EQ(Hero.Speed, walking);
  EXPECT_EQ(Ship(kBoat).X, 6);
}

TEST_F(Vehicles, TheAirshipRisesFliesAndLandsOnlyWhereItMay) {
  TLcfgShip& airship = Ship(kAirship);
  airship.SetPosition(1, 5, 5);
  ASSERT_TRUE(Hero.BoardOrLeaveVehicle());
  EXPECT_EQ(airship.RisingCounter, 256);
  EXPECT_EQ(Hero.Aloft, 1);
  EXPECT_EQ(airship.Aloft, 1);
  for (int i = 0; i < 32; ++i) Frame();
  EXPECT_EQ(airship.RisingCounter, 0);
  // Over the sea, where it may not land, it rises again.
  Sea(6, 5);
  Hero.Move(kDirRight);
  for (int i = 0; i < 64 && Hero.StepRemaining > 0; ++i) Frame();
  ASSERT_EQ(airship.X, 6);
  ASSERT_TRUE(Hero.BoardOrLeaveVehicle());
  for (int i = 0; i < 32; ++i) Frame();
  EXPECT_EQ(Hero.Aboard, 1);
  EXPECT_EQ(airship.RisingCounter, 256);
  for (int i = 0; i < 32; ++i) Frame();
  Hero.Move(kDirRight);
  for (int i = 0; i < 64 && Hero.StepRemaining > 0; ++i) Frame();
  ASSERT_TRUE(Hero.BoardOrLeaveVehicle());
  for (int i = 0; i < 32; ++i) Frame();
  EXPECT_EQ(Hero.Aboard, 0);
  EXPECT_EQ(Hero.Aloft, 0);
  EXPECT_EQ(airship.Aloft, 0);
  EXPECT_EQ(airship.X, 7);
}

}  // namespace
