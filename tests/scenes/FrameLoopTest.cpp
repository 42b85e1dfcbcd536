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
  SwitchingScene(uint32_t Color, uint8_t TheTarget) : FlatScene(Color), Target(TheTarget) {}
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
    for (int I = 0; I < kSceneCount; I++) SetSceneObject(I, nullptr);
  }
};

TEST(FrameLoop, ASceneChangeSkipsDrawAndWaitAndTheNewSceneRunsAtOnce) {
  LoopFixture F;
  SwitchingScene Title(0, lsField);
  FlatScene Field(0);
  SetSceneObject(lsTitle, &Title);
  SetSceneObject(lsField, &Field);
  LcfgSystem->SceneId = lsTitle;
  RunFramePass();
  EXPECT_EQ(Title.Updates, 1);
  EXPECT_EQ(Title.Draws, 0);
  EXPECT_EQ(F.Waits, 0);
  RunFramePass();
  EXPECT_EQ(Field.Updates, 1);
  EXPECT_EQ(Field.Draws, 1);
  EXPECT_EQ(F.Waits, 1);
}

TEST(FrameLoop, AnIdAboveEightRunsNoSceneButStillWaits) {
  LoopFixture F;
  LcfgSystem->SceneId = 9;
  RunFramePass();
  EXPECT_EQ(F.Waits, 1);
}

TEST(FrameLoop, DrawingStopsWhileLaggingExceptForTheMapAskingForIt) {
  auto Clock = std::make_shared<SlowClock>();
  LoopFixture F(Clock);
  FlatScene Menu(0);
  EagerScene Field(0);
  SetSceneObject(lsMenu, &Menu);
  SetSceneObject(lsField, &Field);
  LcfgSystem->SceneId = lsMenu;
  RunFramePass();
  EXPECT_EQ(Menu.Draws, 1);
  Clock->Jump(250);  // 15 frames behind from now on
  for (int I = 0; I < 5; I++) RunFramePass();
  EXPECT_EQ(Menu.Updates, 6);
  EXPECT_EQ(Menu.Draws, 1);
  LcfgSystem->SceneId = lsField;
  for (int I = 0; I < 5; I++) RunFramePass();
  EXPECT_EQ(Field.Updates, 5);
  EXPECT_EQ(Field.Draws, 5);
  // The same flag on any scene but the map does not count.
  EagerScene Shop(0);
  SetSceneObject(lsShop, &Shop);
  LcfgSystem->SceneId = lsShop;
  for (int I = 0; I < 3; I++) RunFramePass();
  EXPECT_EQ(Shop.Draws, 0);
}

TEST(SceneTable, RowsAreInIdOrderWithThePlayScriptNames) {
  const char* kNames[] = {"field", "menu",  "battle",   "shop", "name",
                          "save",  "title", "gameover", "debug"};
  auto Rows = SceneTable();
  ASSERT_EQ(Rows.size(), 9u);
  for (int I = 0; I < 9; I++) {
    EXPECT_EQ(Rows[I].Id, I);
    EXPECT_STREQ(Rows[I].Name, kNames[I]);
    EXPECT_EQ(SceneIdByName(kNames[I]), Rows[I].Id);
    EXPECT_EQ(SceneName(I), kNames[I]);
  }
  EXPECT_FALSE(SceneIdByName("Field"));
  EXPECT_EQ(SceneName(12), "scene12");
}

}  // namespace
