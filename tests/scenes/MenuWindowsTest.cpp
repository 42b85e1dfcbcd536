// The menu's windows against their layouts: places and sizes on the board, where each text goes
// and in which colour, the cursor rows of the party and target windows, the SP cost with its
// percent sign, the order window's cancel and confirm, the end question centred, and the
// equipment screen's lock, preview and change.
#include <gtest/gtest.h>

#include <cstdio>

#include "MenuFixture.h"
#include "game/LGD_Teleport.h"
#include "scenes/MenuEquipWindows.h"
#include "scenes/MenuWindows.h"

namespace {

using scenes_test::MenuWorld;

class MenuWindows : public MenuWorld {
 protected:
  MenuWindows() { LcfgSystem->SceneId = lsMenu; }
};

TEST_F(MenuWindows, PartyWindowRowsFollowTheLayout) {
  Actor(2).HP = 20;  // a quarter of 100 or less: colour 4
  TLcfMenuStatusWindow1 W;
  W.SetupParty();
  EXPECT_EQ(W.X, 88);
  EXPECT_EQ(W.Width, 232);
  EXPECT_EQ(W.Height, 240);
  EXPECT_EQ(W.ItemCount, 3);
  // Row 1 begins at 58: the name at y 66, the labels and numbers at 82 and 98.
  EXPECT_TRUE(HasText(W, 0, 64, 58 + 8, 150, 58 + 24));
  EXPECT_TRUE(HasText(W, 0, 152, 58 + 8, 232, 58 + 24));   // title
  EXPECT_TRUE(HasText(W, 1, 64, 58 + 24, 76, 58 + 40));    // level word
  EXPECT_TRUE(HasText(W, 1, 158, 58 + 24, 170, 58 + 40));  // HP word
  EXPECT_TRUE(HasText(W, 4, 170, 58 + 24, 194, 58 + 40));  // HP in its colour
  EXPECT_FALSE(HasText(W, 4, 170, 24, 194, 40));           // row 0 at full HP
  EXPECT_TRUE(HasText(W, 0, 194, 58 + 24, 224, 58 + 40));  // max HP
  const TRect Cursor = W.GetCursorRect(1);
  EXPECT_EQ(Cursor.Left, 64);
  EXPECT_EQ(Cursor.Top, 66);
  EXPECT_EQ(Cursor.Right - Cursor.Left, 160);
  EXPECT_EQ(Cursor.Bottom - Cursor.Top, 48);
  // Drawn: the frame at the window's corner, the board outside untouched.
  F.Board().Clear();
  W.Draw();
  EXPECT_NE(F.Board().ScanLine(0)[88], 0);
  EXPECT_NE(F.Board().ScanLine(239)[319], 0);
  EXPECT_EQ(F.Board().ScanLine(0)[87], 0);
}

TEST_F(MenuWindows, MaximumLevelShowsDashesInsteadOfTheExpPair) {
  Actor(1).Exp = 5;
  char Pair[32];
  std::snprintf(Pair, sizeof Pair, "      5/%7d", Actor(1).GetNextLevelExp());
  EXPECT_EQ(MenuExpText(Actor(1)), Pair);
  Actor(1).Level = 50;
  EXPECT_EQ(MenuExpText(Actor(1)), "-------/-------");
}

TEST_F(MenuWindows, TargetWindowCursorFollowsTheScope) {
  Skill(1, 2);
  Skill(2, 3);
  Skill(3, 4);
  TLcfMenuStatusWindow2 W;
  struct Case {
    int32_t Skill;
    int Top, Height, Items;
  } Cases[] = {{1, 2 * 58 + 8, 48, 1}, {2, 8, 48, 3}, {3, 8, 3 * 58 - 10, 1}};
  for (const Case& C : Cases) {
    W.SetupForSkill(C.Skill, 2);
    const TRect R = W.GetCursorRect(W.Cursor);
    EXPECT_EQ(W.X, 136);
    EXPECT_EQ(R.Left, 64);
    EXPECT_EQ(R.Right - R.Left, 112);
    EXPECT_EQ(R.Top, C.Top) << C.Skill;
    EXPECT_EQ(R.Bottom - R.Top, C.Height) << C.Skill;
    EXPECT_EQ(W.ItemCount, C.Items) << C.Skill;
  }
  TLcfItemItem& Potion = Item(1, kItemMedicine);
  Potion.WholeParty = 1;
  LcfgPartyInfo->AddItems(1, 7);
  W.SetupForItem(1);
  EXPECT_EQ(W.GetCursorRect(0).Bottom - W.GetCursorRect(0).Top, 3 * 58 - 10);
  // The header: the item's name, the possessed word in colour 1 and the count at x 116.
  EXPECT_EQ(W.NameWindow.Width, 136);
  EXPECT_EQ(W.CountWindow.Y, 32);
  EXPECT_TRUE(HasText(W.NameWindow, 0, 8, 8, 60, 24));
  EXPECT_TRUE(HasText(W.CountWindow, 1, 8, 8, 40, 24));
  EXPECT_TRUE(HasText(W.CountWindow, 0, 116, 8, 130, 24));
}

TEST_F(MenuWindows, SkillCostShowsAPercentSignAfterAShare) {
  TLcfSkillItem& S = Skill(1, 3);
  struct Case {
    int32_t Percent, Fixed;
    bool Half;
    std::string Text;
    int X;
  } Cases[] = {
      {0, 7, false, "  7", 110}, {0, 7, true, "  4", 110},     {20, 0, false, "10%", 110},
      {20, 0, true, " 5%", 110}, {100, 0, false, " 50%", 104}, {150, 0, true, " 37%", 104},
  };
  for (const Case& C : Cases) {
    S.SPCostPercent = C.Percent > 0;
    S.SPPercent = C.Percent;
    S.SPCost = C.Fixed;
    TLcfItemItem& Ring = Item(9, kItemAccessory);
    Ring.HalfSPCost = 1;
    Actor(1).Equipment[4] = C.Half ? 9 : 0;
    int X = 0;
    EXPECT_EQ(MenuSkillCostText(Actor(1), S, X), C.Text) << C.Percent << " " << C.Half;
    EXPECT_EQ(X, C.X);
  }
}

TEST_F(MenuWindows, OrderWindowCancelPutsTheLastPlacedBackFirst) {
  TLcfSortWindow W;
  W.SetupOrder();
  EXPECT_EQ(W.X, 68);
  EXPECT_EQ(W.NewOrderWindow.X, 164);
  // Actor3 first, then Actor1.
  W.SetCursor(2);
  Press(W, KeyCode::Return);
  W.SetCursor(0);
  Press(W, KeyCode::Return);
  EXPECT_EQ(W.Placed, 2);
  EXPECT_EQ(W.NewOrder[0], 3);
  EXPECT_EQ(W.NewOrder[1], 1);
  // A taken place buzzes.
  Press(W, KeyCode::Return);
  EXPECT_EQ(Count("se Buzzer"), 1);
  Press(W, KeyCode::Escape);
  EXPECT_EQ(W.Placed, 1);
  EXPECT_EQ(W.OldOrder[0], 1);
  EXPECT_EQ(W.OldOrder[2], 0);
  Press(W, KeyCode::Escape);
  EXPECT_EQ(W.Placed, 0);
  EXPECT_EQ(W.OldOrder[2], 3);
  EXPECT_FALSE(W.IsDone());
  Press(W, KeyCode::Escape);
  EXPECT_TRUE(W.IsDone());
  EXPECT_EQ(LcfgPartyInfo->GetMemberID(0), 1);
}

TEST_F(MenuWindows, OrderWindowConfirmsOrStartsOver) {
  TLcfSortWindow W;
  W.SetupOrder();
  auto PlaceAll = [&] {
    for (int C : {1, 2, 0}) {
      W.SetCursor(C);
      Press(W, KeyCode::Return);
    }
  };
  PlaceAll();
  ASSERT_TRUE(W.ConfirmWindow.IsVisible());
  EXPECT_EQ(W.ConfirmWindow.X, 120);
  EXPECT_EQ(W.ConfirmWindow.Y, 144);
  EXPECT_FALSE(W.Active);
  // Start over: everybody back in the old order.
  W.ConfirmWindow.SetCursor(1);
  Press(W, KeyCode::Return);
  EXPECT_FALSE(W.ConfirmWindow.IsVisible());
  EXPECT_EQ(W.Placed, 0);
  EXPECT_EQ(W.OldOrder[0], 1);
  EXPECT_EQ(W.OldOrder[1], 2);
  EXPECT_EQ(W.OldOrder[2], 3);
  PlaceAll();
  Press(W, KeyCode::Return);
  EXPECT_TRUE(W.IsDone());
  EXPECT_EQ(LcfgPartyInfo->GetMemberID(0), 2);
  EXPECT_EQ(LcfgPartyInfo->GetMemberID(1), 3);
  EXPECT_EQ(LcfgPartyInfo->GetMemberID(2), 1);
}

TEST_F(MenuWindows, EndWindowsAreCentredOnTheirTexts) {
  LcfVocabulary->EndGameQuestion = "Quit the game?";
  LcfVocabulary->EndGameYes = "Yes";
  LcfVocabulary->EndGameNo = "Not yet";
  TLcfEndWindow W;
  W.SetupQuestion();
  EXPECT_EQ(W.QuestionWindow.Width, 6 * 14 + 16);
  EXPECT_EQ(W.QuestionWindow.X, 160 - (6 * 14 + 16) / 2);
  EXPECT_EQ(W.QuestionWindow.Y, 72);
  EXPECT_EQ(W.QuestionWindow.Height, 32);
  EXPECT_EQ(W.Width, 6 * 7 + 16);
  EXPECT_EQ(W.X, 160 - (6 * 7 + 16) / 2);
  EXPECT_EQ(W.Y, 120);
  EXPECT_EQ(W.Height, 48);
  EXPECT_TRUE(W.Active);
  EXPECT_TRUE(HasText(W, 0, 8, 24, W.Width, 40));
}

TEST_F(MenuWindows, TeleportListLeavesOutTheEscapePoint) {
  for (int32_t Map : {2, 3, 4}) LcfgTeleport->AddTarget(Map, 1, 1, false, 0);
  TLcfTeleportWindow W;
  W.SetupList();
  EXPECT_EQ(W.ItemCount, 3);
  EXPECT_EQ(W.Columns, 2);
  EXPECT_EQ(W.Y, 160);
  EXPECT_EQ(W.Height, 80);
}

TEST_F(MenuWindows, LockedEquipmentShowsNoCandidatesAndBuzzes) {
  Item(1, kItemWeapon);
  LcfgPartyInfo->AddItems(1, 2);
  Actor(1).EquipmentLocked = 1;
  TLcfEquipWindow W;
  W.SetupActor(1);
  EXPECT_EQ(W.ItemCount, 0);
  EXPECT_EQ(W.Help.Y, 0);
  EXPECT_EQ(W.Parameters.Width, 124);
  EXPECT_EQ(W.Slots.X, 124);
  EXPECT_EQ(W.Y, 128);
  Press(W, KeyCode::Return);
  EXPECT_EQ(Count("se Buzzer"), 1);
  EXPECT_TRUE(W.Slots.Active);
}

TEST_F(MenuWindows, EquipmentPreviewsThenChangesThroughTheInventory) {
  TLcfItemItem& Sword = Item(1, kItemWeapon);
  Sword.AttackBonus = 30;
  Sword.Description = "A sword";
  LcfgPartyInfo->AddItems(1, 2);
  TLcfEquipWindow W;
  W.SetupActor(1);
  // The candidates: the sword and the empty entry.
  EXPECT_EQ(W.ItemCount, 2);
  const int32_t Attack = Actor(1).GetAttack();
  Press(W, KeyCode::Return);
  ASSERT_TRUE(W.Active);
  Idle(W);
  // Previewed in the slot, without the inventory: the new attack in colour 2.
  EXPECT_EQ(Actor(1).GetEquipment(0), 1);
  EXPECT_EQ(LcfgPartyInfo->GetItemCount(1), 2);
  EXPECT_EQ(W.Parameters.Preview[0], Attack + 30);
  EXPECT_TRUE(HasText(W.Parameters, 2, 92, 24, 124, 40));
  EXPECT_EQ(W.Help.Text(),
            "A\x01"
            "sword");
  // Cancel restores.
  Press(W, KeyCode::Escape);
  EXPECT_EQ(Actor(1).GetEquipment(0), 0);
  EXPECT_TRUE(W.Slots.Active);
  // Now for real.
  Press(W, KeyCode::Return);
  Idle(W);
  Press(W, KeyCode::Return);
  EXPECT_EQ(Actor(1).GetEquipment(0), 1);
  EXPECT_EQ(LcfgPartyInfo->GetItemCount(1), 1);
  EXPECT_EQ(Actor(1).GetAttack(), Attack + 30);
  EXPECT_TRUE(W.Slots.Active);
  // Cancel in the slot window closes the screen.
  Press(W, KeyCode::Escape);
  EXPECT_FALSE(W.IsVisible());
}

TEST_F(MenuWindows, StatusWindowAndCompanionsFollowTheLayout) {
  TLcfStatusViewWindow W;
  W.SetupActor(2);
  EXPECT_EQ(W.Width, 124);
  EXPECT_EQ(W.Height, 208);
  EXPECT_EQ(W.HpWindow.X, 124);
  EXPECT_EQ(W.AbilityWindow.Y, 64);
  EXPECT_EQ(W.EquipWindow.Y, 144);
  EXPECT_TRUE(HasText(W, 0, 92, 8, 124, 24));   // the row
  EXPECT_TRUE(HasText(W, 1, 8, 56, 44, 72));    // the name label
  EXPECT_TRUE(HasText(W, 0, 44, 72, 124, 88));  // the name
  EXPECT_FALSE(HasText(W, 1, 8, 88, 44, 104));  // no class, no class label
  EXPECT_TRUE(HasText(W.HpWindow, 0, 56, 40, 146, 56));
  EXPECT_TRUE(HasText(W.AbilityWindow, 0, 74, 8, 98, 24));
  // One member: left and right do nothing.
  LcfgPartyInfo->RemoveMember(2);
  LcfgPartyInfo->RemoveMember(3);
  W.SetupActor(1);
  Press(W, KeyCode::Right);
  EXPECT_EQ(W.ActorId, 1);
  EXPECT_EQ(Count("se Cursor"), 0);
}

}  // namespace
