// The commands of the map and its characters: transfers and the owner events of the script,
// stored places, vehicles and events placed, tiles read, the screen erased, shown and panned,
// move routes, the map's settings and the teleport list.
#include <gtest/gtest.h>

#include <vector>

#include "BlankPicture.h"
#include "EventWorld.h"
#include "GameWorld.h"
#include "data/DataBaseObj.h"
#include "game/LGD_Ship.h"
#include "game/LGD_Teleport.h"
#include "game/MapInterpreter.h"

namespace {

// A map scene that carries transfers out on the party's record alone (no map file is loaded) and
// keeps the screen transitions asked of it.
class TTransferField : public TFakeField {
 public:
  bool Pending = false;
  int32_t MapId = 0, X = 0, Y = 0, Facing = 0;
  int Performed = 0;
  std::vector<int32_t> Erases, Shows;

  void RequestTeleport(int32_t mapId, int32_t x, int32_t y, int32_t facing) override {
    Pending = true;
    MapId = mapId;
    X = x;
    Y = y;
    Facing = facing;
  }
  void PerformTeleport() override {
    if (!Pending) return;
    Pending = false;
    ++Performed;
    LcfgParty->TLcfgCharacter::SetPosition(MapId, X, Y);
  }
  void EraseScreenForEvent(int32_t transition) override { Erases.push_back(transition); }
  void ShowScreenForEvent(int32_t transition) override { Shows.push_back(transition); }
};

class MapCommands : public EventWorld {
 protected:
  MapCommands() { GameSeams.Field = &Transfers; }
  ~MapCommands() override { ResetGameSeams(); }

  // Runs the lines in the foreground interpreter, in a frame owned by an event, called from
  // another frame owned by another event.
  void RunOwned(std::initializer_list<TLineRow> rows, int frames = 1) {
    LcfgScripter->PushFrame(MakeScript({{kCmdWait, 0, {1}}}), 2);
    LcfgScripter->PushFrame(MakeScript(rows), 3);
    for (int i = 0; i < frames; ++i) RunMapInterpreter(*LcfgScripter);
  }
  // The interpreter with nothing to run and no wait.
  void Idle() {
    LcfgScripter->Stack.Clear();
    LcfgScripter->WaitCounter = 0;
  }
  std::vector<int32_t> Owners() const {
    std::vector<int32_t> owners;
    for (int64_t i = 0; i < LcfgScripter->Stack.Count(); ++i)
      owners.push_back(LcfgScripter->Stack.ItemAt(i)->OwnerEventID);
    return owners;
  }
  TLineRow Line(int32_t code, std::vector<int32_t> params, std::string text = "") {
    return {code, 0, std::move(params), std::move(text)};
  }

  TTransferField Transfers;
};

TEST_F(MapCommands, ATeleportOnTheSameMapKeepsTheOwnerEventsOfTheScript) {
  RunOwned({Line(kCmdTeleport, {1, 7, 8}), Line(kCmdWait, {10})});
  EXPECT_EQ(Transfers.Performed, 1);
  EXPECT_EQ(Hero.X, 7);
  EXPECT_EQ(Hero.Y, 8);
  EXPECT_EQ(Owners(), (std::vector<int32_t>{2, 3}));
}

TEST_F(MapCommands, ATeleportToAnotherMapClearsTheOwnerEventsOfEveryFrame) {
  RunOwned({Line(kCmdTeleport, {4, 7, 8, 2}), Line(kCmdWait, {10})});
  EXPECT_EQ(Hero.MapID, 4);
  EXPECT_EQ(Transfers.Facing, 2);
  EXPECT_EQ(Owners(), (std::vector<int32_t>{0, 0}));
}

TEST_F(MapCommands, AParallelScriptOnlyAsksForTheTeleport) {
  TLcfgRegularScripter parallel;
  parallel.PushFrame(MakeScript({Line(kCmdTeleport, {4, 7, 8})}), 3);
  parallel.RunFrame();
  EXPECT_TRUE(Transfers.Pending);
  EXPECT_EQ(Transfers.Performed, 0);
  EXPECT_EQ(Hero.MapID, 1);
}

TEST_F(MapCommands, TheStoredPlaceIsWhereTheReturnGoes) {
  Hero.TLcfgCharacter::SetPosition(1, 4, 9);
  RunForeground(MakeScript({Line(kCmdStorePlace, {11, 12, 13})}));
  EXPECT_EQ(Var(11), 1);
  EXPECT_EQ(Var(12), 4);
  EXPECT_EQ(Var(13), 9);
  Hero.TLcfgCharacter::SetPosition(1, 0, 0);
  RunForeground(MakeScript({Line(kCmdReturnToPlace, {11, 12, 13, 0})}));
  EXPECT_EQ(Hero.X, 4);
  EXPECT_EQ(Hero.Y, 9);
}

TEST_F(MapCommands, AVehicleIsPlacedByConstantsOrVariablesAndTheRiddenOneMovesTheParty) {
  RunForeground(MakeScript({Line(kCmdPlaceVehicle, {1, 0, 1, 3, 4, 1})}));
  TLcfgShip& ship = *VehicleOfKind(kShip);
  EXPECT_EQ(ship.MapID, 1);
  EXPECT_EQ(ship.X, 3);
  EXPECT_EQ(ship.Y, 4);
  EXPECT_EQ(ship.MoveDirection, kDirUp);
  EXPECT_EQ(ship.Facing, kDirUp);
  // By variables the direction is not read.
  LcfgSystem->SetVariable(1, 1);
  LcfgSystem->SetVariable(2, 6);
  LcfgSystem->SetVariable(3, 2);
  RunForeground(MakeScript({Line(kCmdPlaceVehicle, {1, 1, 1, 2, 3, 4})}));
  EXPECT_EQ(ship.X, 6);
  EXPECT_EQ(ship.Y, 2);
  EXPECT_EQ(ship.Facing, kDirUp);
  // Other vehicle numbers do nothing.
  RunForeground(MakeScript({Line(kCmdPlaceVehicle, {3, 0, 1, 9, 9})}));
  // Riding the boat, the party itself is placed and the boat comes along.
  Hero.Aboard = 1;
  Hero.VehicleKind = kBoat;
  RunForeground(MakeScript({Line(kCmdPlaceVehicle, {0, 0, 1, 12, 13, 4})}));
  EXPECT_EQ(Hero.X, 12);
  EXPECT_EQ(Hero.Y, 13);
  EXPECT_EQ(Hero.Facing, kDirLeft);
  EXPECT_EQ(VehicleOfKind(kBoat)->X, 12);
}

TEST_F(MapCommands, EventsArePlacedAndSwappedAndAMissingOneIsLeftAlone) {
  AddPage(AddEvent(1, 2, 2), kTriggerDecision, MakeList({}));
  AddPage(AddEvent(2, 9, 9), kTriggerDecision, MakeList({}));
  Live(1);
  Live(2);
  RunOwned({Line(kCmdPlaceEvent, {10005, 0, 4, 5, 3}), Line(kCmdPlaceEvent, {1, 0, 6, 6})});
  EXPECT_EQ(Live(1).X, 6);
  EXPECT_EQ(Live(1).Y, 6);
  Idle();
  RunForeground(MakeScript({Line(kCmdSwapEvents, {1, 2}), Line(kCmdSwapEvents, {1, 77})}));
  EXPECT_EQ(Live(1).X, 9);
  EXPECT_EQ(Live(1).Y, 9);
  EXPECT_EQ(Live(2).X, 6);
  EXPECT_EQ(Live(2).Y, 6);
  RunForeground(MakeScript({Line(kCmdPlaceEvent, {2, 0, 1, 1, 2})}));
  EXPECT_EQ(Live(2).X, 1);
  EXPECT_EQ(Live(2).Facing, kDirRight);
  // The party is no event.
  RunForeground(
      MakeScript({Line(kCmdPlaceEvent, {10001, 0, 0, 0}), Line(kCmdSwapEvents, {1, 10001})}));
  EXPECT_EQ(Hero.X, 5);
  EXPECT_EQ(Hero.Y, 5);
  EXPECT_EQ(Live(1).X, 9);
}

TEST_F(MapCommands, TheTerrainAndTheEventOfATileAreRead) {
  File.LowerLayer.SetTile(3, 3, 5001);
  Chips().Terrains[static_cast<size_t>(TLcfChipSetItem::TileToChipIndex(5001))] = 7;
  AddPage(AddEvent(4, 3, 3), kTriggerDecision, MakeList({}));
  Live(4);
  LcfgSystem->SetVariable(1, 3);
  RunForeground(
      MakeScript({Line(kCmdReadTerrain, {1, 1, 1, 20}), Line(kCmdReadTerrain, {0, 0, 0, 21}),
                  Line(kCmdReadTerrain, {0, -5, 0, 22}), Line(kCmdReadEventAt, {0, 3, 3, 23}),
                  Line(kCmdReadEventAt, {0, 4, 3, 24})}));
  EXPECT_EQ(Var(20), 7);
  EXPECT_EQ(Var(21), 1);
  EXPECT_EQ(Var(22), 0);
  EXPECT_EQ(Var(23), 4);
  EXPECT_EQ(Var(24), 0);
}

TEST_F(MapCommands, EraseAndShowTakeTheTeleportTransitionsForANegativeKind) {
  LcfgSystem->Transitions[0] = 5;
  LcfgSystem->Transitions[1] = 6;
  // A window that was shown and has closed: each command puts it away for good.
  Message.Visible = false;
  Message.ShownBefore = true;
  RunForeground(MakeScript({Line(kCmdEraseScreen, {-1}), Line(kCmdShowScreen, {-1}),
                            Line(kCmdEraseScreen, {3}), Line(kCmdShowScreen, {2})}));
  EXPECT_EQ(Transfers.Erases, (std::vector<int32_t>{5, 3}));
  EXPECT_EQ(Transfers.Shows, (std::vector<int32_t>{6, 2}));
  EXPECT_FALSE(Message.ShownBefore);
}

TEST_F(MapCommands, PanningLocksMovesAndReturnsTheViewAndWaitsItsFrames) {
  RunForeground(MakeScript({Line(kCmdPanScreen, {0, 0, 0, 0, 0})}));
  EXPECT_EQ(Hero.ViewFollows, 0);
  RunForeground(MakeScript({Line(kCmdPanScreen, {1, 0, 0, 0, 0})}));
  EXPECT_EQ(Hero.ViewFollows, 1);
  // Three tiles right at speed 4 (32 a frame): 768 / 32 = 24 frames.
  LcfgScripter->PushFrame(MakeScript({Line(kCmdPanScreen, {2, 1, 3, 4, 1})}), 0);
  LcfgScripter->ExecuteCommand();
  EXPECT_EQ(Hero.ViewTargetX, TLcfgParty::kViewOffsetX - 768);
  EXPECT_EQ(LcfgScripter->WaitCounter, 24);
  Idle();
  RunForeground(MakeScript({Line(kCmdPanScreen, {3, 0, 0, 5, 0})}));
  EXPECT_EQ(Hero.ViewTargetX, TLcfgParty::kViewOffsetX);
  EXPECT_EQ(LcfgScripter->WaitCounter, 0);
}

TEST_F(MapCommands, ThePartyIsHiddenAndShown) {
  RunForeground(MakeScript({Line(kCmdCharacterTransparency, {0})}));
  EXPECT_EQ(Hero.Hidden, 1);
  RunForeground(MakeScript({Line(kCmdCharacterTransparency, {1})}));
  EXPECT_EQ(Hero.Hidden, 0);
}

TEST_F(MapCommands, ARouteForTheRiddenVehicleGoesToThePartyAndTheScriptWaitsForIt) {
  Hero.Aboard = 1;
  Hero.VehicleKind = kShip;
  VehicleOfKind(kShip)->TLcfgCharacter::SetPosition(1, 5, 5);
  RunForeground(MakeScript({Line(kCmdSetMoveRoute, {10003, 8, 0, 0, kFaceUp, kTurnRight}),
                            Line(kCmdWaitForMoveRoutes, {}), SetVariable(0, 1, 1)}),
                1);
  EXPECT_EQ(Hero.ForcedRoute, 1);
  EXPECT_EQ(VehicleOfKind(kShip)->ForcedRoute, 0);
  EXPECT_EQ(Hero.MoveRoute.CommandCount(), 2);
  EXPECT_EQ(Hero.Frequency, 8);
  EXPECT_EQ(LcfgScripter->WaitingForMoveRoutes, 1);
  EXPECT_EQ(Var(1), 0);
  for (int i = 0; i < 10; ++i) {
    Frame();
    RunMapInterpreter(*LcfgScripter);
  }
  EXPECT_EQ(Hero.Facing, kDirRight);
  EXPECT_EQ(Var(1), 1);
}

TEST_F(MapCommands, StoppingAllMovementEndsEveryForcedRoute) {
  AddPage(AddEvent(1, 2, 2), kTriggerDecision, MakeList({}));
  StartRoute(Live(1), {kDirRight, kDirRight}, 3, true, false);
  StartRoute(Hero, {kDirLeft}, 3, true, false);
  // A route that names no command ends at once, and a bad line of fewer than four parameters
  // starts none.
  RunForeground(MakeScript({Line(kCmdSetMoveRoute, {10001}), Line(kCmdStopMoveRoutes, {})}));
  EXPECT_EQ(Live(1).ForcedRoute, 0);
  EXPECT_EQ(Hero.ForcedRoute, 0);
}

TEST_F(MapCommands, TheMapsSettingsChange) {
  LcfChipSet->GetOrCreateItem(2);
  RunForeground(
      MakeScript({Line(kCmdChangeTileSet, {2}), Line(kCmdChangeEncounterRate, {17}),
                  Line(kCmdSubstituteTiles, {0, 12, 40}), Line(kCmdSubstituteTiles, {1, 3, 4})}));
  EXPECT_EQ(LcfgMap->GetChipSetId(), 2);
  EXPECT_EQ(LcfgMap->ChipSet, &LcfChipSet->GetItem(2));
  EXPECT_EQ(LcfgMap->GetEncounterRate(), 17);
  EXPECT_EQ(LcfgMap->LowerSubstitution[12], 40);
  EXPECT_EQ(LcfgMap->UpperSubstitution[3], 4);
}

TEST_F(MapCommands, TeleportTargetsTheEscapePointAndTheirPermissions) {
  RunForeground(
      MakeScript({Line(kCmdSetTeleportTarget, {0, 5, 1, 2, 1, 9}),
                  Line(kCmdSetTeleportTarget, {0, 6, 3, 4, 0, 0}),
                  Line(kCmdSetTeleportTarget, {1, 5}), Line(kCmdSetEscapeTarget, {3, 7, 8, 1, 4}),
                  Line(kCmdAllowTeleport, {0}), Line(kCmdAllowEscape, {0})}));
  ASSERT_EQ(LcfgTeleport->Count(), 2);
  EXPECT_EQ(LcfgTeleport->ItemAt(1)->ID, 6);
  EXPECT_EQ(LcfgTeleport->ItemAt(1)->X, 3);
  const TLcfgTeleportItem& escape = LcfgTeleport->GetEscapePoint();
  EXPECT_EQ(escape.MapID, 3);
  EXPECT_EQ(escape.X, 7);
  EXPECT_EQ(escape.Y, 8);
  EXPECT_EQ(escape.SwitchOn, 1);
  EXPECT_EQ(escape.SwitchID, 4);
  EXPECT_EQ(LcfgSystem->TeleportAllowed, 0);
  EXPECT_EQ(LcfgSystem->EscapeAllowed, 0);
  RunForeground(MakeScript({Line(kCmdAllowTeleport, {1}), Line(kCmdAllowEscape, {1})}));
  EXPECT_EQ(LcfgSystem->TeleportAllowed, 1);
  EXPECT_EQ(LcfgSystem->EscapeAllowed, 1);
}

TEST_F(MapCommands, AVehicleGraphicEqualToTheDatabasesIsNoOverride) {
  TMapFolder folder({});
  for (const char* name : {"Sky", "Balloon", "Nothing"})
    test_support::WriteBlankPicture(GameFolder, "CharSet", name);
  LcfSystem->AirshipGraphic = "Sky";
  LcfSystem->AirshipIndex = 1;
  RunForeground(MakeScript({Line(kCmdChangeVehicleGraphic, {2, 3}, "Balloon")}));
  TLcfgShip& airship = *VehicleOfKind(kAirship);
  EXPECT_EQ(airship.SheetName, "Balloon");
  EXPECT_EQ(airship.CharIndex, 3);
  RunForeground(MakeScript({Line(kCmdChangeVehicleGraphic, {2, 1}, "Sky"),
                            Line(kCmdChangeVehicleGraphic, {5, 1}, "Nothing")}));
  EXPECT_TRUE(airship.GraphicOverrideName.empty());
  EXPECT_EQ(airship.SheetName, "Sky");
}

TEST_F(MapCommands, TheBoardCommandBoardsTheBoatAhead) {
  VehicleOfKind(kBoat)->TLcfgCharacter::SetPosition(1, 6, 5);
  Hero.SetDirection(kDirRight);
  RunForeground(MakeScript({Line(kCmdBoardVehicle, {})}));
  EXPECT_EQ(Hero.Boarding, 1);
  EXPECT_EQ(Hero.VehicleKind, kBoat);
}

}  // namespace

// A command, a condition or an operand naming a character that is not on the map (an event id
// the map lacks, or the owner event of a script that has none) leaves everything alone, as the
// place and route commands do: the flash does not happen (the script still waits its time),
// every facing test is false and every place reads 0. The event that is there, for contrast, is
// flashed, faces down and stands at x 2.
TEST_F(MapCommands, ACharacterThatIsNotThereIsLeftAloneAndTestsOnItAreFalse) {
  AddPage(AddEvent(1, 2, 2), kTriggerDecision, MakeList({}));
  Live(1).SetFacing(kDirDown);
  struct TCase {
    const char* Name;
    int32_t Code;
    bool There;
  };
  const TCase cases[] = {
      {"the event that is there", 1, true},
      {"an event the map lacks", 77, false},
      {"the owner of a script with none", 10005, false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    Idle();
    Live(1).FlashFrames = 0;
    LcfgSystem->SetVariable(1, 0);
    RunForeground(MakeScript(
        {Line(kCmdFlashCharacter, {c.Code, 31, 31, 31, 31, 20, 1}), SetVariable(0, 1, 1)}));
    EXPECT_EQ(Live(1).FlashFrames > 0, c.There);
    EXPECT_GT(LcfgScripter->WaitCounter, 0);
    EXPECT_EQ(Var(1), 0);
    for (int32_t direction = 0; direction < 4; ++direction) {
      Idle();
      LcfgSystem->SetVariable(2, 0);
      RunForeground(
          MakeScript({Line(kCmdConditionalBranch, {6, c.Code, direction}), SetVariable(1, 2, 1),
                      Line(kCmdElse, {}), SetVariable(1, 2, 2), Line(kBranchEnd, {})}));
      EXPECT_EQ(Var(2), c.There && direction == kDirDown ? 1 : 2) << "direction " << direction;
    }
    Idle();
    LcfgSystem->SetVariable(3, 5);
    RunForeground(MakeScript({Line(kCmdVariables, {0, 3, 3, 0, 6, c.Code, 1})}));
    EXPECT_EQ(Var(3), c.There ? 2 : 0);
  }
}
