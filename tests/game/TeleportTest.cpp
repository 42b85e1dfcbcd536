// Teleport targets and the escape point: one target per map, the escape point always first, and
// the transfer of the party to an entry.
#include <gtest/gtest.h>

#include "EventWorld.h"
#include "game/LGD_Teleport.h"
#include "game/WorldHooks.h"

namespace {

class Teleports : public EventWorld {
 protected:
  TLcfgTeleport& list = *LcfgTeleport;
};

TEST_F(Teleports, AResetListHoldsAnEscapePointThatIsNotSet) {
  list.AddTarget(4, 1, 2, false, 0);
  list.GetEscapePoint().MapID = 3;
  list.Reset();
  ASSERT_EQ(list.Count(), 1);
  EXPECT_EQ(list.ItemAt(0)->ID, 0);
  EXPECT_EQ(list.GetEscapePoint().MapID, 0);
  EXPECT_FALSE(list.HasEscapePoint());
  EXPECT_FALSE(WorldHooks().EscapePointStored());
  EXPECT_EQ(WorldHooks().TeleportTargetCount(), 1);
}

TEST_F(Teleports, ASecondTargetForAMapReplacesTheFirst) {
  list.AddTarget(7, 1, 2, false, 0);
  list.AddTarget(3, 4, 4, false, 0);
  list.AddTarget(7, 9, 8, true, 12);
  ASSERT_EQ(list.Count(), 3);
  EXPECT_EQ(list.ItemAt(0)->ID, 0);
  EXPECT_EQ(list.ItemAt(1)->ID, 3);
  const TLcfgTeleportItem& seven = *list.ItemAt(2);
  EXPECT_EQ(seven.ID, 7);
  EXPECT_EQ(seven.MapID, 7);
  EXPECT_EQ(seven.X, 9);
  EXPECT_EQ(seven.Y, 8);
  EXPECT_EQ(seven.SwitchOn, 1);
  EXPECT_EQ(seven.SwitchID, 12);
  EXPECT_EQ(list.TargetCount(), 2);
}

TEST_F(Teleports, RemovingATargetLeavesTheOthersAndTheirIds) {
  list.AddTarget(3, 1, 1, false, 0);
  list.AddTarget(7, 1, 1, false, 0);
  list.RemoveTarget(3);
  list.RemoveTarget(5);
  // The escape point is no target.
  list.RemoveTarget(0);
  ASSERT_EQ(list.Count(), 2);
  EXPECT_EQ(list.ItemAt(0)->ID, 0);
  EXPECT_EQ(list.ItemAt(1)->ID, 7);
}

TEST_F(Teleports, AListReadWithoutAnEscapePointGetsOne) {
  list.AddTarget(3, 1, 1, false, 0);
  TLcfgTeleport other;
  other.Clear();
  other.AddTarget(5, 2, 2, false, 0);
  std::vector<uint8_t> bytes;
  {
    TWriter w;
    other.SaveToStream(w);
    bytes = w.Bytes();
  }
  TReader r(bytes);
  list.LoadFromStream(r);
  ASSERT_EQ(list.Count(), 2);
  EXPECT_EQ(list.ItemAt(0)->ID, 0);
  EXPECT_EQ(list.ItemAt(1)->ID, 5);
}

class TeleportTransfer : public Teleports {
 protected:
  TeleportTransfer() {
    tree.GetOrCreateItem(1);
    tree.GetOrCreateItem(2);
    // Map 3 is an area of map 2 and has no file of its own.
    TLcfMapTreeItem& area = tree.GetOrCreateItem(3);
    area.ParentID = 2;
    area.MapType = kMapTypeArea;
  }
  TMapFolder maps{1, 2};
};

TEST_F(TeleportTransfer, ADestinationInAnAreaLandsOnItsParentMapFacingDown) {
  list.AddTarget(3, 6, 7, true, 9);
  party.SetDirection(kDirLeft);
  party.SetFacing(kDirLeft);
  list.GetOrCreateItem(3).TransferParty();
  EXPECT_EQ(party.MapID, 2);
  EXPECT_EQ(file.ID, 2);
  EXPECT_EQ(party.X, 6);
  EXPECT_EQ(party.Y, 7);
  EXPECT_EQ(party.MoveDirection, kDirDown);
  EXPECT_EQ(party.Facing, kDirDown);
  EXPECT_EQ(LcfgSystem->GetSwitch(9), 1);
}

TEST_F(TeleportTransfer, ThePartyLeavesItsVehicleFirst) {
  VehicleOfKind(kBoat)->SetPosition(1, 5, 5);
  party.Aboard = 1;
  party.VehicleKind = kBoat;
  list.GetEscapePoint().MapID = 2;
  list.GetEscapePoint().X = 1;
  list.GetEscapePoint().Y = 1;
  list.GetEscapePoint().TransferParty();
  EXPECT_EQ(party.Aboard, 0);
  EXPECT_EQ(party.VehicleKind, kOnFoot);
  EXPECT_EQ(party.MapID, 2);
  EXPECT_EQ(VehicleOfKind(kBoat)->MapID, 1);
  EXPECT_EQ(LcfgSystem->GetSwitch(0), 0);
}

}  // namespace
