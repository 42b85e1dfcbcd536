// The list windows drawn with a skin of the test's own: the help line, the item list in two
// columns with its colours and scrolling, the empty list, and the skill list's subset filter.
#include <gtest/gtest.h>

#include "SceneFixture.h"
#include "SkinFixture.h"
#include "data/LD_Battle.h"
#include "data/LD_Item.h"
#include "data/LD_Player.h"
#include "data/LD_Skill.h"
#include "game/LGD_PartyInfo.h"
#include "game/LGD_Player.h"
#include "game/LGD_System.h"
#include "scenes/GR_System.h"
#include "scenes/GameListWindows.h"

namespace {

using scenes_test::kTextColorBase;

// Each test starts with the test skin, one actor called Hero and the menu as the current scene.
// Tests of the battle lists overwrite the scene id before they set up a window.
class ListWindows : public ::testing::Test {
 protected:
  ListWindows() {
    scenes_test::MakeSkin(SystemGraphic().Skin);
    LcfPlayer->GetOrCreateItem(1).Name = "Hero";
    LcfgPlayer->Reset();
    LcfgSystem->SceneId = lsMenu;
  }

  // Makes each id from 1 up to the one asked for, so a test may ask for a high id first without
  // leaving gaps below it. Asking again for the same id reuses its record, and fields not set here
  // keep their values.
  TLcfItemItem& Item(int32_t id, uint8_t type) {
    for (int32_t i = 1; i <= id; ++i) LcfItem->GetOrCreateItem(i);
    TLcfItemItem& item = LcfItem->GetOrCreateItem(id);
    item.ItemType = type;
    item.Name = "Item" + std::to_string(id);
    item.Description = "About item " + std::to_string(id);
    return item;
  }
  // Whether the window's image holds text of a colour inside a rectangle.
  static bool HasText(const TLcfWindow& w, int color, int left, int top, int right, int bottom) {
    // Right and bottom are exclusive, and the image size cuts them off, so a rectangle may reach
    // past the image. Left and top are not checked and must not be negative.
    for (int y = top; y < bottom && y < w.Image.Height(); ++y)
      for (int x = left; x < right && x < w.Image.Width(); ++x)
        if (w.Image.ScanLine(y)[x] == kTextColorBase + color) return true;
    return false;
  }

  // Members are built before the constructor's body runs, so this fixture is fully set up by the
  // time the body fills in the actor and the scene id.
  scenes_test::TSceneFixture F;
};

TEST_F(ListWindows, HelpTextTurnsSpacesIntoHalfSpaces) {
  TLcfHelpWindow help;
  help.Setup(0, 0, 320, 32, false);
  help.SetText("Heals a little");
  // The literal is split because a hex escape takes in every hex digit after it: written in one
  // piece, the "a" would become part of the \x01. The digits of the item texts further down are
  // split off for the same reason.
  EXPECT_EQ(help.Text(),
            "Heals\x01"
            "a\x01little");
  EXPECT_TRUE(HasText(help, 0, 8, 8, 320, 24));
  help.Release();
  EXPECT_EQ(help.Text(), "");
}

TEST_F(ListWindows, InventoryInTwoColumnsWithUsableColours) {
  Item(1, kItemMedicine);
  Item(2, kItemWeapon);
  LcfgPartyInfo->AddItems(1, 3);
  LcfgPartyInfo->AddItems(2, 1);
  TLcfItemWindow list;
  list.SetupList(0);
  EXPECT_EQ(list.Columns, 2);
  // The menu's list starts right under the help line, which is 32 high, and 32 + 208 = 240 takes
  // it to the bottom of the screen.
  EXPECT_EQ(list.Y, 32);
  EXPECT_EQ(list.Height, 208);
  EXPECT_EQ(list.ItemCount, 2);
  EXPECT_EQ(list.Help.Text(),
            "About\x01item\x01"
            "1");
  // Row 0: the usable medicine on the left in colour 0, the weapon on the right in colour 3.
  EXPECT_TRUE(HasText(list, 0, 0, 8, 160, 24));
  EXPECT_FALSE(HasText(list, 3, 0, 8, 160, 24));
  EXPECT_TRUE(HasText(list, 3, 160, 8, 320, 24));
  EXPECT_FALSE(HasText(list, 0, 160, 8, 320, 24));
  list.Draw();
  // Board row 40 is row 8 of the list, which starts at 32, so a pixel set there shows that the
  // window reached the board.
  EXPECT_NE(F.Board().ScanLine(40)[20], 0);
}

TEST_F(ListWindows, LongListScrollsAndTheHelpFollows) {
  for (int32_t id = 1; id <= 40; ++id) {
    Item(id, kItemMedicine);
    LcfgPartyInfo->AddItems(id, 1);
  }
  TLcfItemWindow list;
  list.SetupList(0);
  EXPECT_EQ(list.ItemCount, 40);
  // The cursor counts from 0, so 39 is item 40, in the right column of the last of 20 rows. The
  // top row has to move for it to show.
  list.SetCursor(39);
  EXPECT_GT(list.TopRow, 0);
  for (int i = 0; i < 8; ++i) list.Update();
  EXPECT_EQ(list.GetItemId(), 40);
  EXPECT_EQ(list.Help.Text(),
            "About\x01item\x01"
            "40");
}

TEST_F(ListWindows, EmptyInventoryHasNoEntriesAndNoHelp) {
  TLcfItemWindow list;
  list.SetupList(0);
  EXPECT_EQ(list.ItemCount, 0);
  EXPECT_EQ(list.GetItemId(), 0);
  EXPECT_EQ(list.Help.Text(), "");
  // With no entry under the cursor, updating and drawing must still work and must not bring up a
  // help text.
  for (int i = 0; i < 10; ++i) list.Update();
  list.Draw();
  EXPECT_EQ(list.Help.Text(), "");
}

TEST_F(ListWindows, BattleItemListSitsByTheLayout) {
  LcfgSystem->SceneId = lsBattle;
  Item(1, kItemMedicine);
  LcfgPartyInfo->AddItems(1, 2);
  LcfgPlayer->GetItem(1).BuildBattleItemList();
  struct TCase {
    int32_t Layout, Small, Y, Height;
  };
  // Layout 0 keeps the list at the bottom of the screen in both sizes: 160 + 80 and 172 + 68 are
  // both 240. Layout 2 moves it up to 64 with the same height.
  for (const TCase& c : {TCase{0, 0, 160, 80}, TCase{2, 0, 64, 80}, TCase{0, 1, 172, 68}}) {
    LcfBattle->BattleLayout = c.Layout;
    LcfBattle->SmallWindows = c.Small;
    TLcfItemWindow list;
    list.SetupList(1);
    EXPECT_EQ(list.Y, c.Y);
    EXPECT_EQ(list.Height, c.Height);
    EXPECT_EQ(list.ItemCount, 1);
  }
}

TEST_F(ListWindows, SkillSubsetCommandListsOnlyItsType) {
  LcfgSystem->SceneId = lsBattle;
  LcfBattle->Commands.Clear();
  // Kind 2 marks a subset command. Its skill type is 4 plus the number of subset commands before
  // it, so command 1 stands for type 4 and command 2 for type 5. Of the skills below, type 5 picks
  // ids 2 and 4.
  for (int32_t kind : {0, 2, 2}) LcfBattle->Commands.AddNewItem().CommandKind = kind;
  for (int32_t id = 1; id <= 4; ++id) {
    TLcfSkillItem& s = LcfSkill->GetOrCreateItem(id);
    s.Name = "Skill" + std::to_string(id);
  }
  LcfSkill->GetItem(1).SkillType = 4;
  LcfSkill->GetItem(2).SkillType = 5;
  LcfSkill->GetItem(3).SkillType = 0;
  LcfSkill->GetItem(4).SkillType = 5;
  TLcfgPlayerItem& hero = LcfgPlayer->GetItem(1);
  for (int32_t id = 1; id <= 4; ++id) hero.LearnSkill(id);
  TLcfSkillWindow list;
  list.SetupList(1, 2);  // the second subset command: type 5
  EXPECT_TRUE(list.Filtered);
  EXPECT_EQ(list.ItemCount, 2);
  EXPECT_EQ(list.GetSkillIdAt(0), 2);
  EXPECT_EQ(list.GetSkillIdAt(1), 4);
  list.SetupList(1, 0);  // a plain command: every learned skill
  EXPECT_FALSE(list.Filtered);
  EXPECT_EQ(list.ItemCount, 4);
  // Skill 1 is the only one of type 4, so forgetting it empties the first subset list.
  hero.ForgetSkill(1);
  list.SetupList(1, 1);  // the first subset command (type 4): none left
  EXPECT_EQ(list.ItemCount, 0);
  EXPECT_EQ(list.Help.Text(), "");
}

TEST_F(ListWindows, SkillCostHalvedByArmour) {
  TLcfSkillItem& s = LcfSkill->GetOrCreateItem(1);
  s.Name = "Fire";
  s.SPCost = 5;
  TLcfItemItem& ring = Item(1, kItemAccessory);
  ring.HalfSPCost = 1;
  TLcfgPlayerItem& hero = LcfgPlayer->GetItem(1);
  hero.LearnSkill(1);
  // The cost column of the plain list and of the halved list differ; the halved one matches a
  // list whose skill costs 3 outright.
  auto costPixels = [&](TLcfSkillWindow& w) {
    std::vector<uint8_t> pixels;
    for (int y = 8; y < 24; ++y)
      for (int x = 8 + 120; x < 8 + 120 + 40; ++x) pixels.push_back(w.Image.ScanLine(y)[x]);
    return pixels;
  };
  TLcfSkillWindow plain;
  plain.SetupList(1, 0);
  hero.SetEquipmentSlot(4, 1);
  TLcfSkillWindow halved;
  halved.SetupList(1, 0);
  // The ring comes off before the third list is set up, or its cost of 3 would be halved again.
  // The first two windows keep the images made by their own SetupList, so they can still be
  // compared at the end. Half of 5 is rounded up to 3.
  hero.SetEquipmentSlot(4, 0);
  s.SPCost = 3;
  TLcfSkillWindow three;
  three.SetupList(1, 0);
  EXPECT_NE(costPixels(plain), costPixels(halved));
  EXPECT_EQ(costPixels(halved), costPixels(three));
}

}  // namespace
