#include "scenes/FrameLoop.h"

#include <gtest/gtest.h>

#include "SceneFixture.h"
#include "scenes/SceneTable.h"

namespace {

using scenes_test::FlatScene;
using scenes_test::SceneFixture;
using scenes_test::SlowClock;

// A scene that hands over to another one in its update.
class SwitchingScene : public FlatScene {
 public:
  SwitchingScene(uint32_t color, uint8_t theTarget) : FlatScene(color), Target(theTarget) {}
  void Update() override {
    FlatScene::Update();
    LcfgSystem->SceneId = Target;
  }
  uint8_t Target;
};

// A map scene that asks to be drawn even while the loop lags.
class EagerScene : public FlatScene {
 public:
  using FlatScene::FlatScene;
  bool DrawAlways() const override { return true; }
};

struct LoopFixture : SceneFixture {
  using SceneFixture::SceneFixture;
  ~LoopFixture() {
    for (int i = 0; i < kSceneCount; i++) SetSceneObject(i, nullptr);
  }
};

TEST(FrameLoop, ASceneChangeSkipsDrawAndWaitAndTheNewSceneRunsAtOnce) {
  LoopFixture f;
  SwitchingScene title(0, lsField);
  FlatScene field(0);
  SetSceneObject(lsTitle, &title);
  SetSceneObject(lsField, &field);
  LcfgSystem->SceneId = lsTitle;
  RunFramePass();
  EXPECT_EQ(title.Updates, 1);
  EXPECT_EQ(title.Draws, 0);
  EXPECT_EQ(f.Waits, 0);
  RunFramePass();
  EXPECT_EQ(field.Updates, 1);
  EXPECT_EQ(field.Draws, 1);
  EXPECT_EQ(f.Waits, 1);
}

TEST(FrameLoop, AnIdAboveEightRunsNoSceneButStillWaits) {
  LoopFixture f;
  LcfgSystem->SceneId = 9;
  RunFramePass();
  EXPECT_EQ(f.Waits, 1);
}

TEST(FrameLoop, DrawingStopsWhileLaggingExceptForTheMapAskingForIt) {
  auto clock = std::make_shared<SlowClock>();
  LoopFixture f(clock);
  FlatScene menu(0);
  EagerScene field(0);
  SetSceneObject(lsMenu, &menu);
  SetSceneObject(lsField, &field);
  LcfgSystem->SceneId = lsMenu;
  RunFramePass();
  EXPECT_EQ(menu.Draws, 1);
  clock->Jump(250);  // 15 frames behind from now on
  for (int i = 0; i < 5; i++) RunFramePass();
  EXPECT_EQ(menu.Updates, 6);
  EXPECT_EQ(menu.Draws, 1);
  LcfgSystem->SceneId = lsField;
  for (int i = 0; i < 5; i++) RunFramePass();
  EXPECT_EQ(field.Updates, 5);
  EXPECT_EQ(field.Draws, 5);
  // The same flag on any scene but the map does not count.
  EagerScene shop(0);
  SetSceneObject(lsShop, &shop);
  LcfgSystem->SceneId = lsShop;
  for (int i = 0; i < 3; i++) RunFramePass();
  EXPECT_EQ(shop.Draws, 0);
}

TEST(SceneTable, RowsAreInIdOrderWithThePlayScriptNames) {
  const char* kNames[] = {"field", "menu",  "battle",   "shop", "name",
                          "save",  "title", "gameover", "debug"};
  auto rows = SceneTable();
  ASSERT_EQ(rows.size(), 9u);
  for (int i = 0; i < 9; i++) {
    EXPECT_EQ(rows[i].Id, i);
    EXPECT_STREQ(rows[i].Name, kNames[i]);
    EXPECT_EQ(SceneIdByName(kNames[i]), rows[i].Id);
    EXPECT_EQ(SceneName(i), kNames[i]);
  }
  EXPECT_FALSE(SceneIdByName("Field"));
  EXPECT_EQ(SceneName(12), "scene12");
}

}  // namespace
