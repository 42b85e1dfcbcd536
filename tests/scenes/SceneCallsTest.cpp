// The scene side of the scene-call seam reaches the scene objects of the table.
#include <gtest/gtest.h>

#include <vector>

#include "SceneFixture.h"
#include "game/LGD_System.h"
#include "scenes/GameGlobals.h"
#include "scenes/LS_Name.h"
#include "scenes/LS_SaveFile.h"
#include "scenes/LS_Shop.h"
#include "scenes/SceneCalls.h"

namespace {

// Puts scene objects of its own into the scene table, so that a test can make a call through
// KestrelSceneCalls and read the result straight from the scene's fields.
class SceneCallsTest : public ::testing::Test {
 protected:
  SceneCallsTest() {
    SetSceneObject(lsShop, &Shop);
    SetSceneObject(lsName, &Name);
    SetSceneObject(lsSaveFile, &Save);
  }
  // The table holds plain pointers to members of this fixture; they are cleared before the members
  // die, or a later test would reach destroyed scenes.
  ~SceneCallsTest() override {
    for (int id : {lsShop, lsName, lsSaveFile}) SetSceneObject(id, nullptr);
  }

  // Declared first, so it is built before the scenes and destroyed after them.
  scenes_test::TSceneFixture F;
  TLcfShopScene Shop;
  TLcfNameScene Name;
  TLcfSaveFileScene Save;
};

TEST_F(SceneCallsTest, EachSetUpReachesItsScene) {
  std::vector<uint8_t> results;
  TShopCall call;
  call.Kind = 2;
  call.MessageSet = 1;
  call.Items = {3, 4};
  // Captures a local by reference, so the copy kept in Shop may only be called while this test
  // body runs.
  call.Result = [&results](uint8_t value) { results.push_back(value); };
  KestrelSceneCalls().SetUpShop(call);
  EXPECT_EQ(Shop.ShopKind, 2);
  EXPECT_EQ(Shop.MessageSet, 1);
  EXPECT_EQ(Shop.Items, (std::vector<int32_t>{3, 4}));
  ASSERT_TRUE(Shop.Result);
  Shop.Result(0);
  EXPECT_EQ(results, std::vector<uint8_t>{0});

  KestrelSceneCalls().SetUpNameEntry(TNameEntryCall{5, 1, true});
  EXPECT_EQ(Name.ActorID, 5);
  EXPECT_EQ(Name.Page, 1);
  EXPECT_TRUE(Name.ShowCurrentName);

  // Set beforehand so that the check for false below proves the call resets it.
  Save.ReturnToMenu = true;
  KestrelSceneCalls().SetUpSaveScene();
  EXPECT_TRUE(Save.SaveMode);
  EXPECT_FALSE(Save.ReturnToMenu);
}

TEST_F(SceneCallsTest, WithoutTheScenesNothingHappens) {
  for (int id : {lsShop, lsName, lsSaveFile}) SetSceneObject(id, nullptr);
  KestrelSceneCalls().SetUpShop(TShopCall{});
  KestrelSceneCalls().SetUpNameEntry(TNameEntryCall{});
  KestrelSceneCalls().SetUpSaveScene();
  EXPECT_EQ(Shop.Items.size(), 0u);
}

}  // namespace
