// The shop scene on a headless display of its own: buying at most what the gold and the room in
// the inventory allow, selling at half the price rounded down, the three kinds of shop, the
// outcome the event reads, and the windows and party preview as they appear on the board.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "SceneFixture.h"
#include "SkinFixture.h"
#include "data/LD_Item.h"
#include "data/LD_Player.h"
#include "data/LD_System.h"
#include "data/LD_Vocabulary.h"
#include "game/LGD_PartyInfo.h"
#include "game/LGD_Player.h"
#include "game/LGD_System.h"
#include "media/PlayLog.h"
#include "scenes/GR_System.h"
#include "scenes/LS_Shop.h"

namespace {

using scenes_test::kTextColorBase;

class ShopSceneTest : public ::testing::Test {
 protected:
  void SetUp() override {
    scenes_test::MakeSkin(SystemGraphic().Skin);
    LcfPlayer->GetOrCreateItem(1).Name = "Hero";
    LcfPlayer->GetOrCreateItem(2).Name = "Mage";
    LcfgPlayer->Reset();
    LcfgPartyInfo->Members = {1};
    LcfgSystem->SceneId = lsShop;
    LcfSystem->BuzzerSound.Name = "Buzzer";
    TLcfVocabularyShop& terms = LcfVocabulary->Shops[0];
    terms.ShopTerm1 = "Welcome!";
    terms.ShopTerm2 = "Anything else?";
    terms.ShopTerm3 = "Buy";
    terms.ShopTerm4 = "Sell";
    terms.ShopTerm5 = "Leave";
    LcfVocabulary->Currency = "G";
    SetPlayLogSink([this](const std::string& event) { Log.push_back(event); });
  }
  void TearDown() override { SetPlayLogSink(nullptr); }

  TLcfItemItem& Item(int32_t id, uint8_t type, int32_t price) {
    for (int32_t i = 1; i <= id; ++i) LcfItem->GetOrCreateItem(i);
    TLcfItemItem& item = LcfItem->GetOrCreateItem(id);
    item.ItemType = type;
    item.Price = price;
    item.Name = "Item" + std::to_string(id);
    item.Description = "About item " + std::to_string(id);
    return item;
  }
  // A shop of a kind selling these items, entered; its outcomes collected.
  void Open(int32_t kind, std::vector<int32_t> items) {
    Scene.Reset();
    Scene.SetUp(kind, 0, std::move(items), [this](uint8_t value) { Results.push_back(value); });
    Frames(1);
  }
  void Press(int key, int times = 1) { F.Press(Scene, key, times); }
  void Frames(int count) { F.Frames(Scene, count); }
  bool Logged(const std::string& event) const {
    return std::find(Log.begin(), Log.end(), event) != Log.end();
  }
  // Whether the board shows a skin palette index somewhere in a rectangle.
  bool BoardShows(int index, int left, int top, int right, int bottom) {
    const uint16_t want = SystemGraphic().Skin.Colors[static_cast<size_t>(index)];
    for (int y = top; y < bottom; ++y)
      for (int x = left; x < right; ++x)
        if (F.Board().ScanLine(y)[x] == want) return true;
    return false;
  }

  scenes_test::TSceneFixture F;
  TLcfShopScene Scene;
  std::vector<uint8_t> Results;
  std::vector<std::string> Log;
};

struct TBuyCase {
  int32_t Gold, Price, Held, Expected;
};

TEST_F(ShopSceneTest, BuyingIsHeldToTheGoldAndTheRoomLeft) {
  const TBuyCase cases[] = {
      {150, 40, 0, 3},    // 150 div 40
      {9999, 40, 97, 2},  // 99 - 97
      {150, 0, 10, 89},   // a free item: only the room counts
      {40, 40, 0, 1},     // exactly one
      {9999, 1, 0, 99},
  };
  for (const TBuyCase& c : cases) {
    SCOPED_TRACE("gold " + std::to_string(c.Gold) + " price " + std::to_string(c.Price) + " held " +
                 std::to_string(c.Held));
    LcfItem->Clear();
    Item(1, kItemMedicine, c.Price);
    LcfgPartyInfo->RemoveItems(1, 99);
    LcfgPartyInfo->AddItems(1, c.Held);
    LcfgPartyInfo->Gold = c.Gold;
    Open(1, {1});
    ASSERT_EQ(Scene.State, TLcfShopScene::kBuyList);
    Press(KeyCode::Return);
    ASSERT_EQ(Scene.State, TLcfShopScene::kBuyQuantity);
    EXPECT_EQ(Scene.NumberWindow.Quantity, 1);
    // Ten up at a time and one more to the right, far past any limit.
    for (int i = 0; i < 12; ++i) Press(KeyCode::Up);
    Press(KeyCode::Right);
    EXPECT_EQ(Scene.NumberWindow.Quantity, c.Expected);
    Press(KeyCode::Return);
    EXPECT_EQ(Scene.State, TLcfShopScene::kBought);
    EXPECT_EQ(LcfgPartyInfo->GetItemCount(1), c.Held + c.Expected);
    EXPECT_EQ(LcfgPartyInfo->Gold, c.Gold - c.Price * c.Expected);
    EXPECT_TRUE(Logged("shop buy item=1 count=" + std::to_string(c.Expected) +
                       " gold=" + std::to_string(c.Gold - c.Price * c.Expected)));
  }
}

TEST_F(ShopSceneTest, TheQuantityNeverFallsBelowOne) {
  Item(1, kItemMedicine, 10);
  LcfgPartyInfo->Gold = 1000;
  Open(1, {1});
  Press(KeyCode::Return);
  Press(KeyCode::Down);
  Press(KeyCode::Left);
  EXPECT_EQ(Scene.NumberWindow.Quantity, 1);
  Press(KeyCode::Up);
  Press(KeyCode::Left);
  EXPECT_EQ(Scene.NumberWindow.Quantity, 10);
  // Cancel goes back to the list without buying.
  Press(KeyCode::Escape);
  EXPECT_EQ(Scene.State, TLcfShopScene::kBuyList);
  EXPECT_EQ(LcfgPartyInfo->Gold, 1000);
  EXPECT_EQ(LcfgPartyInfo->GetItemCount(1), 0);
}

TEST_F(ShopSceneTest, WhatCannotBeBoughtBuzzes) {
  Item(1, kItemMedicine, 50);
  Item(2, kItemMedicine, 5);
  LcfgPartyInfo->Gold = 40;
  LcfgPartyInfo->AddItems(2, 99);
  Open(1, {1, 2});
  Log.clear();
  Press(KeyCode::Return);  // too dear
  EXPECT_EQ(Scene.State, TLcfShopScene::kBuyList);
  EXPECT_TRUE(Logged("se Buzzer"));
  Press(KeyCode::Down);
  Log.clear();
  Press(KeyCode::Return);  // no room left
  EXPECT_EQ(Scene.State, TLcfShopScene::kBuyList);
  EXPECT_TRUE(Logged("se Buzzer"));
}

struct TSellCase {
  int32_t Price, Held, Sold, Gold;
};

TEST_F(ShopSceneTest, SellingPaysHalfThePriceRoundedDown) {
  const TSellCase cases[] = {
      {25, 5, 3, 36},  // 12 each
      {15, 1, 1, 7},
      {1, 4, 4, 0},  // half of 1 is nothing
      {200, 99, 99, 9900},
  };
  for (const TSellCase& c : cases) {
    SCOPED_TRACE("price " + std::to_string(c.Price) + " sold " + std::to_string(c.Sold));
    LcfItem->Clear();
    Item(1, kItemMedicine, c.Price);
    LcfgPartyInfo->RemoveItems(1, 99);
    LcfgPartyInfo->AddItems(1, c.Held);
    LcfgPartyInfo->Gold = 0;
    Open(2, {});
    ASSERT_EQ(Scene.State, TLcfShopScene::kSellList);
    Press(KeyCode::Return);
    ASSERT_EQ(Scene.State, TLcfShopScene::kSellQuantity);
    for (int i = 1; i < c.Sold; ++i) Press(KeyCode::Right);
    // Never more than is held.
    if (c.Sold == c.Held) Press(KeyCode::Right);
    EXPECT_EQ(Scene.NumberWindow.Quantity, c.Sold);
    Press(KeyCode::Return);
    EXPECT_EQ(LcfgPartyInfo->Gold, c.Gold);
    EXPECT_EQ(LcfgPartyInfo->GetItemCount(1), c.Held - c.Sold);
    EXPECT_EQ(Scene.State, TLcfShopScene::kSold);
    // The sold message stays 30 frames, then the list is back.
    Frames(29);
    EXPECT_EQ(Scene.State, TLcfShopScene::kSold);
    Frames(1);
    EXPECT_EQ(Scene.State, TLcfShopScene::kSellList);
  }
}

TEST_F(ShopSceneTest, AFreeItemCannotBeSold) {
  Item(1, kItemMedicine, 0);
  LcfgPartyInfo->AddItems(1, 3);
  Open(2, {});
  Log.clear();
  Press(KeyCode::Return);
  EXPECT_EQ(Scene.State, TLcfShopScene::kSellList);
  EXPECT_TRUE(Logged("se Buzzer"));
  EXPECT_EQ(LcfgPartyInfo->GetItemCount(1), 3);
}

TEST_F(ShopSceneTest, TheEventReadsOneWithoutATransactionAndZeroAfterOne) {
  Item(1, kItemMedicine, 10);
  LcfgPartyInfo->Gold = 100;
  Open(1, {1});
  EXPECT_EQ(Results, std::vector<uint8_t>{1});
  // A buy-only shop is left from its list straight to the map.
  Press(KeyCode::Escape);
  EXPECT_EQ(LcfgSystem->SceneId, lsField);
  EXPECT_FALSE(Scene.Initialised);

  Results.clear();
  LcfgSystem->SceneId = lsShop;
  Open(1, {1});
  Press(KeyCode::Return);
  Press(KeyCode::Return);
  EXPECT_EQ(Results, (std::vector<uint8_t>{1, 0}));
}

TEST_F(ShopSceneTest, TheMainMenuLeadsToBothListsAndBack) {
  Item(1, kItemMedicine, 10);
  LcfgPartyInfo->AddItems(1, 1);
  Open(0, {1});
  EXPECT_EQ(Scene.State, TLcfShopScene::kMainMenu);
  EXPECT_EQ(Scene.MessageWindow.ItemCount, 3);
  Press(KeyCode::Return);
  EXPECT_EQ(Scene.State, TLcfShopScene::kBuyList);
  EXPECT_EQ(Scene.HelpWindow.Text(),
            "About\x01item\x01"
            "1");
  Press(KeyCode::Escape);
  EXPECT_EQ(Scene.State, TLcfShopScene::kMainMenu);
  Press(KeyCode::Down);
  Press(KeyCode::Return);
  EXPECT_EQ(Scene.State, TLcfShopScene::kSellList);
  Press(KeyCode::Escape);
  EXPECT_EQ(Scene.State, TLcfShopScene::kMainMenu);
  Press(KeyCode::Down);
  Press(KeyCode::Down);
  Press(KeyCode::Return);
  EXPECT_EQ(LcfgSystem->SceneId, lsField);
}

TEST_F(ShopSceneTest, TheBuyScreenAsAPersonSeesIt) {
  Item(1, kItemMedicine, 10);
  Item(2, kItemMedicine, 500);
  LcfgPartyInfo->Gold = 100;
  Open(1, {1, 2});
  Scene.Draw();
  // The help line on top, the list on the left, possession, party and gold on the right, the
  // prompt at the bottom: every window's frame corner where the window begins.
  const int corner = scenes_test::PieceIndex(scenes_test::kFrameBase, 0, 0);
  for (auto [X, Y] : {std::pair{0, 0}, {0, 32}, {184, 32}, {184, 80}, {184, 128}, {0, 160}})
    EXPECT_TRUE(BoardShows(corner, X, Y, X + 1, Y + 1)) << X << "," << Y;
  // The affordable item in colour 0, the one that costs too much in colour 3, each with its
  // price at the right of the list.
  EXPECT_TRUE(BoardShows(kTextColorBase + 0, 8, 40, 60, 56));
  EXPECT_TRUE(BoardShows(kTextColorBase + 3, 8, 56, 60, 72));
  EXPECT_TRUE(BoardShows(kTextColorBase + 0, 140, 40, 180, 56));
  EXPECT_TRUE(BoardShows(kTextColorBase + 3, 140, 56, 180, 72));
  // The gold in its window.
  EXPECT_TRUE(BoardShows(kTextColorBase + 0, 190, 136, 316, 152));
}

TEST_F(ShopSceneTest, TheQuantityWindowShowsTheTotalBeforeTheMoneyWord) {
  Item(1, kItemMedicine, 30);
  LcfgPartyInfo->Gold = 1000;
  Open(1, {1});
  Press(KeyCode::Return);
  Press(KeyCode::Right);
  Scene.Draw();
  EXPECT_EQ(Scene.State, TLcfShopScene::kBuyQuantity);
  // "G" at 176 - 6 in colour 1, the total 60 just before it in colour 0.
  EXPECT_TRUE(BoardShows(kTextColorBase + 1, 170, 104, 176, 120));
  EXPECT_TRUE(BoardShows(kTextColorBase + 0, 158, 104, 170, 120));
  EXPECT_FALSE(BoardShows(kTextColorBase + 0, 176, 104, 184, 120));
}

struct TMarginCase {
  bool Face, FaceRight;
  int TextLeft, TextRight;
};

TEST_F(ShopSceneTest, TermsMakeRoomForTheMessageFace) {
  const TMarginCase cases[] = {
      {false, false, 8, 8 + 50 * 6},
      {true, false, 80, 80 + 38 * 6},
      {true, true, 8, 8 + 38 * 6},
  };
  LcfVocabulary->Shops[0].ShopTerm1 = std::string(60, 'W');
  for (const TMarginCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.Face) + std::to_string(c.FaceRight));
    LcfgSystem->FaceName = c.Face ? "Face" : "";
    LcfgSystem->FaceShown = 1;
    LcfgSystem->FaceRight = c.FaceRight ? 1 : 0;
    Open(0, {});
    EXPECT_EQ(Scene.TextMargin, c.TextLeft);
    F.Board().Clear();
    Scene.Draw();
    const int text = kTextColorBase + 0;
    EXPECT_TRUE(BoardShows(text, c.TextLeft, 168, c.TextLeft + 6, 184));
    EXPECT_FALSE(BoardShows(text, 0, 168, c.TextLeft, 184));
    EXPECT_TRUE(BoardShows(text, c.TextRight - 6, 168, c.TextRight, 184));
    EXPECT_FALSE(BoardShows(text, c.TextRight + 1, 168, 320, 184));
  }
}

// ---- The party preview ----

class ShopPreviewTest : public ShopSceneTest {
 protected:
  void SetUp() override {
    ShopSceneTest::SetUp();
    Item(1, kItemWeapon, 10).AttackBonus = 10;
    Item(2, kItemWeapon, 10).AttackBonus = 1;
    Item(3, kItemShield, 10).DefenseBonus = 3;
    Item(4, kItemMedicine, 10);
    Item(5, kItemHelmet, 10).DefenseBonus = 0;
    TLcfItemItem& notForMage = Item(6, kItemArmor, 10);
    notForMage.DefenseBonus = 5;
    notForMage.ActorSetCount = 2;
    notForMage.ActorSet = {1, 0};
  }
  TLcfgPlayerItem& Actor(int32_t id) { return *LcfgPlayer->FindItem(id); }
};

TEST_F(ShopPreviewTest, TheIndicatorTellsWhetherEquippingMakesStronger) {
  TLcfgPlayerItem& hero = Actor(1);
  hero.SetEquipmentSlot(0, 2);
  const auto before = hero.Equipment;
  EXPECT_EQ(EquipIndicator(hero, *ItemRecord(1)), kEquipStronger);
  EXPECT_EQ(EquipIndicator(hero, *ItemRecord(2)), kEquipWorn);
  EXPECT_EQ(EquipIndicator(hero, *ItemRecord(5)), kEquipSame);
  hero.SetEquipmentSlot(0, 1);
  EXPECT_EQ(EquipIndicator(hero, *ItemRecord(2)), kEquipWeaker);
  // The trial leaves the equipment as it was.
  hero.SetEquipmentSlot(0, 2);
  EXPECT_EQ(hero.Equipment, before);
  // A second hand that is still free makes a worn weapon worth buying again.
  hero.TwoWeapons = 1;
  EXPECT_EQ(EquipIndicator(hero, *ItemRecord(2)), kEquipStronger);
}

TEST_F(ShopPreviewTest, WhoMayTakeTheItem) {
  TLcfgPlayerItem& hero = Actor(1);
  TLcfgPlayerItem& mage = Actor(2);
  EXPECT_TRUE(MemberMayTake(hero, *ItemRecord(6)));
  EXPECT_FALSE(MemberMayTake(mage, *ItemRecord(6)));
  EXPECT_TRUE(MemberMayTake(mage, *ItemRecord(4)));
  EXPECT_TRUE(MemberMayTake(hero, *ItemRecord(3)));
  hero.TwoWeapons = 1;
  EXPECT_FALSE(MemberMayTake(hero, *ItemRecord(3)));
}

TEST_F(ShopPreviewTest, IndicatorsAppearOverTheMembersWhoMayEquip) {
  LcfgPartyInfo->Members = {1, 2};
  LcfgPartyInfo->Gold = 100;
  Open(1, {6, 4});
  Scene.Draw();
  // The armour: the hero may wear it and would be stronger; the mage may not.
  const int stronger = scenes_test::kSmallCellBase + kEquipStronger * 4;
  EXPECT_TRUE(BoardShows(stronger, 208, 88, 216, 96));
  for (int frame = 0; frame < 4; ++frame)
    EXPECT_FALSE(
        BoardShows(scenes_test::kSmallCellBase + kEquipStronger * 4 + frame, 240, 88, 248, 96));
  // Medicine shows no indicator at all.
  Press(KeyCode::Down);
  Scene.Draw();
  for (int cell = 0; cell < 16; ++cell)
    EXPECT_FALSE(BoardShows(scenes_test::kSmallCellBase + cell, 184, 80, 320, 128));
}

}  // namespace
