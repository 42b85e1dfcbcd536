/*
 * Runs the frame loop one pass at a time and counts what each pass does. Scenes put into the table
 * count their updates and draws, while the fixture counts the waits. A pass takes its scene from
 * LcfgSystem->SceneId, so a test sets that id, calls RunFramePass and then reads the counters. The
 * last test checks the table of ids and names without running a pass.
 */
#include "scenes/FrameLoop.h"

#include <gtest/gtest.h>

#include "SceneFixture.h"
#include "scenes/SceneTable.h"

namespace {

using scenes_test::TFlatScene;
using scenes_test::TSceneFixture;
using scenes_test::TSlowClock;

// A scene that hands over to another one in its update.
class TSwitchingScene : public TFlatScene {
 public:
  TSwitchingScene(uint32_t color, uint8_t theTarget) : TFlatScene(color), Target(theTarget) {}
  void Update() override {
    TFlatScene::Update();
    LcfgSystem->SceneId = Target;
  }
  uint8_t Target;
};

// A map scene that asks to be drawn even while the loop lags.
class TEagerScene : public TFlatScene {
 public:
  using TFlatScene::TFlatScene;
  bool DrawAlways() const override { return true; }
};

struct TLoopFixture : TSceneFixture {
  using TSceneFixture::TSceneFixture;
  // The scenes are locals declared after the fixture, so they are already gone when this runs.
  // Emptying each slot keeps their pointers from reaching the next test.
  ~TLoopFixture() {
    for (int i = 0; i < kSceneCount; i++) SetSceneObject(i, nullptr);
  }
};

TEST(FrameLoop, ASceneChangeSkipsDrawAndWaitAndTheNewSceneRunsAtOnce) {
  TLoopFixture f;
  TSwitchingScene title(0, lsField);
  TFlatScene field(0);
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
  TLoopFixture f;
  LcfgSystem->SceneId = 9;
  RunFramePass();
  EXPECT_EQ(f.Waits, 1);
}

TEST(FrameLoop, DrawingStopsWhileLaggingExceptForTheMapAskingForIt) {
  auto clock = std::make_shared<TSlowClock>();
  TLoopFixture f(clock);
  TFlatScene menu(0);
  TEagerScene field(0);
  SetSceneObject(lsMenu, &menu);
  SetSceneObject(lsField, &field);
  LcfgSystem->SceneId = lsMenu;
  RunFramePass();
  EXPECT_EQ(menu.Draws, 1);
  clock->Jump(250);  // 15 frames behind from now on
  // The lag has to outlast the rest of the test: 5 + 5 + 3 = 13 passes follow the jump, fewer than
  // the 15 frames behind. Updates go on, 1 + 5 = 6, while the draw count stays at 1.
  for (int i = 0; i < 5; i++) RunFramePass();
  EXPECT_EQ(menu.Updates, 6);
  EXPECT_EQ(menu.Draws, 1);
  LcfgSystem->SceneId = lsField;
  for (int i = 0; i < 5; i++) RunFramePass();
  EXPECT_EQ(field.Updates, 5);
  EXPECT_EQ(field.Draws, 5);
  // The same flag on any scene but the map does not count.
  TEagerScene shop(0);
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
  // Names match by exact case, and an id past the table still gets a name, built from its number.
  EXPECT_FALSE(SceneIdByName("Field"));
  EXPECT_EQ(SceneName(12), "scene12");
}

}  // namespace
