// Teleport targets and the escape point: one target per map, the escape point always first, and
// the transfer of the party to an entry.
#include <gtest/gtest.h>

#include "EventWorld.h"
#include "game/LGD_Party.h"
#include "game/LGD_Teleport.h"

namespace {

// Exercises the live teleport list and the move of the party to one of its entries. The escape
// point is the entry with ID 0 and stands first; the other entries carry their map's number as ID.
// The list tests use only List, while TeleportTransfer below adds a map tree and map files so that
// SendPartyTo has somewhere to go.
class Teleports : public EventWorld {
 protected:
  TLcfgTeleport& List = *LcfgTeleport;
};

TEST_F(Teleports, AResetListHoldsAnEscapePointThatIsNotSet) {
  List.AddTarget(4, 1, 2, false, 0);
  List.GetEscapePoint().MapID = 3;
  List.Reset();
  ASSERT_EQ(List.Count(), 1);
  EXPECT_EQ(List.ItemAt(0)->ID, 0);
  // The entry itself stays after a reset; map 0 is what makes it count as not set.
  EXPECT_EQ(List.GetEscapePoint().MapID, 0);
  EXPECT_FALSE(List.HasEscapePoint());
  EXPECT_EQ(List.TargetCount(), 0);
}

TEST_F(Teleports, ASecondTargetForAMapReplacesTheFirst) {
  List.AddTarget(7, 1, 2, false, 0);
  List.AddTarget(3, 4, 4, false, 0);
  List.AddTarget(7, 9, 8, true, 12);
  // Count includes the escape point, so two targets give 3 here and a TargetCount of 2.
  ASSERT_EQ(List.Count(), 3);
  EXPECT_EQ(List.ItemAt(0)->ID, 0);
  EXPECT_EQ(List.ItemAt(1)->ID, 3);
  const TLcfgTeleportItem& seven = *List.ItemAt(2);
  EXPECT_EQ(seven.ID, 7);
  EXPECT_EQ(seven.MapID, 7);
  EXPECT_EQ(seven.X, 9);
  EXPECT_EQ(seven.Y, 8);
  EXPECT_EQ(seven.SwitchOn, 1);
  EXPECT_EQ(seven.SwitchID, 12);
  EXPECT_EQ(List.TargetCount(), 2);
}

TEST_F(Teleports, RemovingATargetLeavesTheOthersAndTheirIds) {
  List.AddTarget(3, 1, 1, false, 0);
  List.AddTarget(7, 1, 1, false, 0);
  List.RemoveTarget(3);
  // Map 5 has no target, so this changes nothing.
  List.RemoveTarget(5);
  // The escape point is no target.
  List.RemoveTarget(0);
  ASSERT_EQ(List.Count(), 2);
  EXPECT_EQ(List.ItemAt(0)->ID, 0);
  EXPECT_EQ(List.ItemAt(1)->ID, 7);
}

TEST_F(Teleports, AListReadWithoutAnEscapePointGetsOne) {
  List.AddTarget(3, 1, 1, false, 0);
  TLcfgTeleport other;
  // Unlike Reset, Clear drops the escape point as well, so the stream carries target 5 alone.
  other.Clear();
  other.AddTarget(5, 2, 2, false, 0);
  std::vector<uint8_t> bytes;
  {
    TWriter w;
    other.SaveToStream(w);
    bytes = w.Bytes();
  }
  TReader r(bytes);
  List.LoadFromStream(r);
  // Loading discards the earlier target 3 and puts the escape point in front of the one that was
  // read.
  ASSERT_EQ(List.Count(), 2);
  EXPECT_EQ(List.ItemAt(0)->ID, 0);
  EXPECT_EQ(List.ItemAt(1)->ID, 5);
}

class TeleportTransfer : public Teleports {
 protected:
  TeleportTransfer() {
    Tree.GetOrCreateItem(1);
    Tree.GetOrCreateItem(2);
    // Map 3 is an area of map 2 and has no file of its own.
    TLcfMapTreeItem& area = Tree.GetOrCreateItem(3);
    area.ParentID = 2;
    area.MapType = kMapTypeArea;
  }
  TMapFolder Maps{1, 2};
};

TEST_F(TeleportTransfer, ADestinationInAnAreaLandsOnItsParentMapFacingDown) {
  List.AddTarget(3, 6, 7, true, 9);
  // Starts the hero facing left, so that facing down afterwards must come from the transfer.
  Hero.SetDirection(kDirLeft);
  Hero.SetFacing(kDirLeft);
  // The entry names map 3, an area, so the party lands on its parent 2 with x 6 and y 7 unchanged,
  // and the entry's switch 9 goes on.
  SendPartyTo(List.GetOrCreateItem(3));
  EXPECT_EQ(Hero.MapID, 2);
  EXPECT_EQ(File.ID, 2);
  EXPECT_EQ(Hero.X, 6);
  EXPECT_EQ(Hero.Y, 7);
  EXPECT_EQ(Hero.MoveDirection, kDirDown);
  EXPECT_EQ(Hero.Facing, kDirDown);
  EXPECT_EQ(LcfgSystem->GetSwitch(9), 1);
}

TEST_F(TeleportTransfer, ThePartyLeavesItsVehicleFirst) {
  VehicleOfKind(kBoat)->SetPosition(1, 5, 5);
  Hero.Aboard = 1;
  Hero.VehicleKind = kBoat;
  List.GetEscapePoint().MapID = 2;
  List.GetEscapePoint().X = 1;
  List.GetEscapePoint().Y = 1;
  SendPartyTo(List.GetEscapePoint());
  EXPECT_EQ(Hero.Aboard, 0);
  EXPECT_EQ(Hero.VehicleKind, kOnFoot);
  EXPECT_EQ(Hero.MapID, 2);
  // The boat stays where it was left on map 1 and does not travel with the party.
  EXPECT_EQ(VehicleOfKind(kBoat)->MapID, 1);
  EXPECT_EQ(LcfgSystem->GetSwitch(0), 0);
}

}  // namespace
