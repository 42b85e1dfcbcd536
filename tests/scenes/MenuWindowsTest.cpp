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
  TLcfMenuStatusWindow1 w;
  w.SetupParty();
  EXPECT_EQ(w.X, 88);
  EXPECT_EQ(w.Width, 232);
  EXPECT_EQ(w.Height, 240);
  EXPECT_EQ(w.ItemCount, 3);
  // Row 1 begins at 58: the name at y 66, the labels and numbers at 82 and 98.
  EXPECT_TRUE(HasText(w, 0, 64, 58 + 8, 150, 58 + 24));
  EXPECT_TRUE(HasText(w, 0, 152, 58 + 8, 232, 58 + 24));   // title
  EXPECT_TRUE(HasText(w, 1, 64, 58 + 24, 76, 58 + 40));    // level word
  EXPECT_TRUE(HasText(w, 1, 158, 58 + 24, 170, 58 + 40));  // HP word
  EXPECT_TRUE(HasText(w, 4, 170, 58 + 24, 194, 58 + 40));  // HP in its colour
  EXPECT_FALSE(HasText(w, 4, 170, 24, 194, 40));           // row 0 at full HP
  EXPECT_TRUE(HasText(w, 0, 194, 58 + 24, 224, 58 + 40));  // max HP
  const TRect cursor = w.GetCursorRect(1);
  EXPECT_EQ(cursor.Left, 64);
  EXPECT_EQ(cursor.Top, 66);
  EXPECT_EQ(cursor.Right - cursor.Left, 160);
  EXPECT_EQ(cursor.Bottom - cursor.Top, 48);
  // Drawn: the frame at the window's corner, the board outside untouched.
  F.Board().Clear();
  w.Draw();
  EXPECT_NE(F.Board().ScanLine(0)[88], 0);
  EXPECT_NE(F.Board().ScanLine(239)[319], 0);
  EXPECT_EQ(F.Board().ScanLine(0)[87], 0);
}

TEST_F(MenuWindows, MaximumLevelShowsDashesInsteadOfTheExpPair) {
  Actor(1).Exp = 5;
  char pair[32];
  std::snprintf(pair, sizeof pair, "      5/%7d", Actor(1).GetNextLevelExp());
  EXPECT_EQ(MenuExpText(Actor(1)), pair);
  Actor(1).Level = 50;
  EXPECT_EQ(MenuExpText(Actor(1)), "-------/-------");
}

TEST_F(MenuWindows, TargetWindowCursorFollowsTheScope) {
  Skill(1, 2);
  Skill(2, 3);
  Skill(3, 4);
  TLcfMenuStatusWindow2 w;
  struct TCase {
    int32_t Skill;
    int Top, Height, Items;
  } cases[] = {{1, 2 * 58 + 8, 48, 1}, {2, 8, 48, 3}, {3, 8, 3 * 58 - 10, 1}};
  for (const TCase& c : cases) {
    w.SetupForSkill(c.Skill, 2);
    const TRect r = w.GetCursorRect(w.Cursor);
    EXPECT_EQ(w.X, 136);
    EXPECT_EQ(r.Left, 64);
    EXPECT_EQ(r.Right - r.Left, 112);
    EXPECT_EQ(r.Top, c.Top) << c.Skill;
    EXPECT_EQ(r.Bottom - r.Top, c.Height) << c.Skill;
    EXPECT_EQ(w.ItemCount, c.Items) << c.Skill;
  }
  TLcfItemItem& potion = Item(1, kItemMedicine);
  potion.WholeParty = 1;
  LcfgPartyInfo->AddItems(1, 7);
  w.SetupForItem(1);
  EXPECT_EQ(w.GetCursorRect(0).Bottom - w.GetCursorRect(0).Top, 3 * 58 - 10);
  // The header: the item's name, the possessed word in colour 1 and the count at x 116.
  EXPECT_EQ(w.NameWindow.Width, 136);
  EXPECT_EQ(w.CountWindow.Y, 32);
  EXPECT_TRUE(HasText(w.NameWindow, 0, 8, 8, 60, 24));
  EXPECT_TRUE(HasText(w.CountWindow, 1, 8, 8, 40, 24));
  EXPECT_TRUE(HasText(w.CountWindow, 0, 116, 8, 130, 24));
}

TEST_F(MenuWindows, SkillCostShowsAPercentSignAfterAShare) {
  TLcfSkillItem& s = Skill(1, 3);
  struct TCase {
    int32_t Percent, Fixed;
    bool Half;
    std::string Text;
    int X;
  } cases[] = {
      {0, 7, false, "  7", 110}, {0, 7, true, "  4", 110},     {20, 0, false, "10%", 110},
      {20, 0, true, " 5%", 110}, {100, 0, false, " 50%", 104}, {150, 0, true, " 37%", 104},
  };
  for (const TCase& c : cases) {
    s.SPCostPercent = c.Percent > 0;
    s.SPPercent = c.Percent;
    s.SPCost = c.Fixed;
    TLcfItemItem& ring = Item(9, kItemAccessory);
    ring.HalfSPCost = 1;
    Actor(1).Equipment[4] = c.Half ? 9 : 0;
    int x = 0;
    EXPECT_EQ(MenuSkillCostText(Actor(1), s, x), c.Text) << c.Percent << " " << c.Half;
    EXPECT_EQ(x, c.X);
  }
}

TEST_F(MenuWindows, OrderWindowCancelPutsTheLastPlacedBackFirst) {
  TLcfSortWindow w;
  w.SetupOrder();
  EXPECT_EQ(w.X, 68);
  EXPECT_EQ(w.NewOrderWindow.X, 164);
  // Actor3 first, then Actor1.
  w.SetCursor(2);
  Press(w, KeyCode::Return);
  w.SetCursor(0);
  Press(w, KeyCode::Return);
  EXPECT_EQ(w.Placed, 2);
  EXPECT_EQ(w.NewOrder[0], 3);
  EXPECT_EQ(w.NewOrder[1], 1);
  // A taken place buzzes.
  Press(w, KeyCode::Return);
  EXPECT_EQ(Count("se Buzzer"), 1);
  Press(w, KeyCode::Escape);
  EXPECT_EQ(w.Placed, 1);
  EXPECT_EQ(w.OldOrder[0], 1);
  EXPECT_EQ(w.OldOrder[2], 0);
  Press(w, KeyCode::Escape);
  EXPECT_EQ(w.Placed, 0);
  EXPECT_EQ(w.OldOrder[2], 3);
  EXPECT_FALSE(w.IsDone());
  Press(w, KeyCode::Escape);
  EXPECT_TRUE(w.IsDone());
  EXPECT_EQ(LcfgPartyInfo->GetMemberID(0), 1);
}

TEST_F(MenuWindows, OrderWindowConfirmsOrStartsOver) {
  TLcfSortWindow w;
  w.SetupOrder();
  auto placeAll = [&] {
    for (int c : {1, 2, 0}) {
      w.SetCursor(c);
      Press(w, KeyCode::Return);
    }
  };
  placeAll();
  ASSERT_TRUE(w.ConfirmWindow.IsVisible());
  EXPECT_EQ(w.ConfirmWindow.X, 120);
  EXPECT_EQ(w.ConfirmWindow.Y, 144);
  EXPECT_FALSE(w.Active);
  // Start over: everybody back in the old order.
  w.ConfirmWindow.SetCursor(1);
  Press(w, KeyCode::Return);
  EXPECT_FALSE(w.ConfirmWindow.IsVisible());
  EXPECT_EQ(w.Placed, 0);
  EXPECT_EQ(w.OldOrder[0], 1);
  EXPECT_EQ(w.OldOrder[1], 2);
  EXPECT_EQ(w.OldOrder[2], 3);
  placeAll();
  Press(w, KeyCode::Return);
  EXPECT_TRUE(w.IsDone());
  EXPECT_EQ(LcfgPartyInfo->GetMemberID(0), 2);
  EXPECT_EQ(LcfgPartyInfo->GetMemberID(1), 3);
  EXPECT_EQ(LcfgPartyInfo->GetMemberID(2), 1);
}

TEST_F(MenuWindows, EndWindowsAreCentredOnTheirTexts) {
  LcfVocabulary->EndGameQuestion = "Quit the game?";
  LcfVocabulary->EndGameYes = "Yes";
  LcfVocabulary->EndGameNo = "Not yet";
  TLcfEndWindow w;
  w.SetupQuestion();
  EXPECT_EQ(w.QuestionWindow.Width, 6 * 14 + 16);
  EXPECT_EQ(w.QuestionWindow.X, 160 - (6 * 14 + 16) / 2);
  EXPECT_EQ(w.QuestionWindow.Y, 72);
  EXPECT_EQ(w.QuestionWindow.Height, 32);
  EXPECT_EQ(w.Width, 6 * 7 + 16);
  EXPECT_EQ(w.X, 160 - (6 * 7 + 16) / 2);
  EXPECT_EQ(w.Y, 120);
  EXPECT_EQ(w.Height, 48);
  EXPECT_TRUE(w.Active);
  EXPECT_TRUE(HasText(w, 0, 8, 24, w.Width, 40));
}

TEST_F(MenuWindows, TeleportListLeavesOutTheEscapePoint) {
  for (int32_t map : {2, 3, 4}) LcfgTeleport->AddTarget(map, 1, 1, false, 0);
  TLcfTeleportWindow w;
  w.SetupList();
  EXPECT_EQ(w.ItemCount, 3);
  EXPECT_EQ(w.Columns, 2);
  EXPECT_EQ(w.Y, 160);
  EXPECT_EQ(w.Height, 80);
}

TEST_F(MenuWindows, LockedEquipmentShowsNoCandidatesAndBuzzes) {
  Item(1, kItemWeapon);
  LcfgPartyInfo->AddItems(1, 2);
  Actor(1).EquipmentLocked = 1;
  TLcfEquipWindow w;
  w.SetupActor(1);
  EXPECT_EQ(w.ItemCount, 0);
  EXPECT_EQ(w.Help.Y, 0);
  EXPECT_EQ(w.Parameters.Width, 124);
  EXPECT_EQ(w.Slots.X, 124);
  EXPECT_EQ(w.Y, 128);
  Press(w, KeyCode::Return);
  EXPECT_EQ(Count("se Buzzer"), 1);
  EXPECT_TRUE(w.Slots.Active);
}

TEST_F(MenuWindows, EquipmentPreviewsThenChangesThroughTheInventory) {
  TLcfItemItem& sword = Item(1, kItemWeapon);
  sword.AttackBonus = 30;
  sword.Description = "A sword";
  LcfgPartyInfo->AddItems(1, 2);
  TLcfEquipWindow w;
  w.SetupActor(1);
  // The candidates: the sword and the empty entry.
  EXPECT_EQ(w.ItemCount, 2);
  const int32_t attack = Actor(1).GetAttack();
  Press(w, KeyCode::Return);
  ASSERT_TRUE(w.Active);
  Idle(w);
  // Previewed in the slot, without the inventory: the new attack in colour 2.
  EXPECT_EQ(Actor(1).GetEquipment(0), 1);
  EXPECT_EQ(LcfgPartyInfo->GetItemCount(1), 2);
  EXPECT_EQ(w.Parameters.Preview[0], attack + 30);
  EXPECT_TRUE(HasText(w.Parameters, 2, 92, 24, 124, 40));
  EXPECT_EQ(w.Help.Text(),
            "A\x01"
            "sword");
  // Cancel restores.
  Press(w, KeyCode::Escape);
  EXPECT_EQ(Actor(1).GetEquipment(0), 0);
  EXPECT_TRUE(w.Slots.Active);
  // Now for real.
  Press(w, KeyCode::Return);
  Idle(w);
  Press(w, KeyCode::Return);
  EXPECT_EQ(Actor(1).GetEquipment(0), 1);
  EXPECT_EQ(LcfgPartyInfo->GetItemCount(1), 1);
  EXPECT_EQ(Actor(1).GetAttack(), attack + 30);
  EXPECT_TRUE(w.Slots.Active);
  // Cancel in the slot window closes the screen.
  Press(w, KeyCode::Escape);
  EXPECT_FALSE(w.IsVisible());
}

TEST_F(MenuWindows, StatusWindowAndCompanionsFollowTheLayout) {
  TLcfStatusViewWindow w;
  w.SetupActor(2);
  EXPECT_EQ(w.Width, 124);
  EXPECT_EQ(w.Height, 208);
  EXPECT_EQ(w.HpWindow.X, 124);
  EXPECT_EQ(w.AbilityWindow.Y, 64);
  EXPECT_EQ(w.EquipWindow.Y, 144);
  EXPECT_TRUE(HasText(w, 0, 92, 8, 124, 24));   // the row
  EXPECT_TRUE(HasText(w, 1, 8, 56, 44, 72));    // the name label
  EXPECT_TRUE(HasText(w, 0, 44, 72, 124, 88));  // the name
  EXPECT_FALSE(HasText(w, 1, 8, 88, 44, 104));  // no class, no class label
  EXPECT_TRUE(HasText(w.HpWindow, 0, 56, 40, 146, 56));
  EXPECT_TRUE(HasText(w.AbilityWindow, 0, 74, 8, 98, 24));
  // One member: left and right do nothing.
  LcfgPartyInfo->RemoveMember(2);
  LcfgPartyInfo->RemoveMember(3);
  w.SetupActor(1);
  Press(w, KeyCode::Right);
  EXPECT_EQ(w.ActorId, 1);
  EXPECT_EQ(Count("se Cursor"), 0);
}

}  // namespace
