// The tester's page: group pages over the database's switches and variables, switches toggled,
// the signed eight-cell editor, and what is kept from one visit to the next.
#include <gtest/gtest.h>

#include "MenuFixture.h"
#include "data/LD_Switch.h"
#include "data/LD_Variable.h"
#include "scenes/LS_Debug.h"

namespace {

using scenes_test::MenuWorld;

class DebugScene : public MenuWorld {
 protected:
  DebugScene() {
    for (int32_t id = 1; id <= 25; ++id) LcfSwitch->GetOrCreateItem(id).Name = "Sw";
    for (int32_t id = 1; id <= 130; ++id) LcfVariable->GetOrCreateItem(id).Name = "Var";
    LcfgSystem->SceneId = lsDebug;
    Idle(Scene);
  }
  // Into the value editor of a variable, from the left window.
  void EditVariable(int32_t id) {
    Press(Scene, KeyCode::Right);  // to the variables' first page
    ASSERT_EQ(Scene.Mode, TLcfDebugScene::kVariables);
    Scene.LeftWindow.SetCursor((id - 1) / 10 % 10);
    Idle(Scene);
    Press(Scene, KeyCode::Return);
    Scene.RightWindow.SetCursor((id - 1) % 10);
    Press(Scene, KeyCode::Return);
    ASSERT_TRUE(Scene.ValueWindow.IsVisible());
  }
  void Step(int cell, int key, int times = 1) {
    Scene.ValueWindow.SetCursor(cell);
    for (int i = 0; i < times; ++i) Press(Scene, key);
  }

  TLcfDebugScene Scene;
};

TEST_F(DebugScene, LaysOutTheGroupsAndTheIdsOfAGroup) {
  EXPECT_EQ(Scene.LeftWindow.X, 0);
  EXPECT_EQ(Scene.LeftWindow.Y, 32);
  EXPECT_EQ(Scene.LeftWindow.Width, 96);
  EXPECT_EQ(Scene.RightWindow.X, 96);
  EXPECT_EQ(Scene.RightWindow.Width, 224);
  EXPECT_TRUE(Scene.LeftWindow.Active);
  // Group 3 (ids 21-30): the rows of 21-25 drawn, 26-30 blank.
  Scene.LeftWindow.SetCursor(2);
  Idle(Scene);
  EXPECT_EQ(Scene.SwitchGroup, 2);
  EXPECT_TRUE(HasText(Scene.RightWindow, 0, 8, 4 * 16 + 8, 224, 5 * 16 + 8));
  EXPECT_FALSE(HasText(Scene.RightWindow, 0, 0, 5 * 16 + 8, 224, 168));
}

TEST_F(DebugScene, TheBoardShowsBothWindowsBetweenBandsOfTheScreenColour) {
  F.Board().Clear();
  Scene.Draw();
  auto pixel = [&](int x, int y) { return F.Board().ScanLine(y)[x]; };
  const auto screen = pixel(160, 10);
  EXPECT_EQ(pixel(10, 31), screen);
  EXPECT_EQ(pixel(300, 208), screen);
  EXPECT_NE(pixel(0, 32), screen);
  EXPECT_NE(pixel(95, 207), screen);
  EXPECT_NE(pixel(96, 32), screen);
  EXPECT_NE(pixel(319, 207), screen);
}

TEST_F(DebugScene, SwitchesToggleOnlyWhereTheDatabaseHasThem) {
  Scene.LeftWindow.SetCursor(2);
  Idle(Scene);
  Press(Scene, KeyCode::Return);
  ASSERT_TRUE(Scene.RightWindow.Active);
  Scene.RightWindow.SetCursor(4);  // id 25
  Press(Scene, KeyCode::Return);
  EXPECT_EQ(LcfgSystem->GetSwitch(25), 1);
  Press(Scene, KeyCode::Return);
  EXPECT_EQ(LcfgSystem->GetSwitch(25), 0);
  Scene.RightWindow.SetCursor(5);  // id 26 does not exist
  Press(Scene, KeyCode::Return);
  EXPECT_EQ(LcfgSystem->GetSwitch(26), 0);
  Press(Scene, KeyCode::Escape);
  EXPECT_TRUE(Scene.LeftWindow.Active);
  EXPECT_FALSE(Scene.RightWindow.CursorVisible);
}

TEST_F(DebugScene, PagesRunOnIntoTheOtherKindAndBack) {
  // 25 switches: one page; right goes to the variables' first page, in the same row.
  Scene.LeftWindow.SetCursor(3);
  Idle(Scene);
  Press(Scene, KeyCode::Right);
  EXPECT_EQ(Scene.Mode, TLcfDebugScene::kVariables);
  EXPECT_EQ(Scene.VariableGroup, 3);
  // 130 variables: two pages.
  Press(Scene, KeyCode::Right);
  EXPECT_EQ(Scene.VariableGroup, 13);
  Press(Scene, KeyCode::Right);
  EXPECT_EQ(Scene.Mode, TLcfDebugScene::kSwitches);
  EXPECT_EQ(Scene.SwitchGroup, 3);
  // Left from the first switch page: the last variable page.
  Press(Scene, KeyCode::Left);
  EXPECT_EQ(Scene.Mode, TLcfDebugScene::kVariables);
  EXPECT_EQ(Scene.VariableGroup, 13);
  Press(Scene, KeyCode::Left);
  EXPECT_EQ(Scene.VariableGroup, 3);
}

TEST_F(DebugScene, TheSignedEditorStoresWhatItShows) {
  LcfgSystem->SetVariable(12, 7);
  EditVariable(12);
  EXPECT_EQ(Scene.ValueWindow.Text(), "+0000007");
  EXPECT_EQ(Scene.ValueWindow.Cursor, 7);
  EXPECT_EQ(Scene.ValueWindow.X, 120);
  EXPECT_EQ(Scene.ValueWindow.Y, 104);
  // 7 -> 2 counting down five times, 0 -> 4 in the tens, then the sign.
  Step(7, KeyCode::Down, 5);
  Step(6, KeyCode::Up, 4);
  Step(0, KeyCode::Up);
  EXPECT_EQ(Scene.ValueWindow.Text(), "-0000042");
  EXPECT_EQ(Scene.ValueWindow.Value, -42);
  Press(Scene, KeyCode::Return);
  EXPECT_EQ(LcfgSystem->GetVariable(12), -42);
  EXPECT_FALSE(Scene.ValueWindow.IsVisible());
  EXPECT_TRUE(Scene.RightWindow.Active);
  // The largest magnitude: every digit counted down from 0 to 9.
  Press(Scene, KeyCode::Return);
  Step(0, KeyCode::Down);
  EXPECT_EQ(Scene.ValueWindow.Text(), "+0000042");
  for (int cell = 1; cell <= 7; ++cell) {
    Scene.ValueWindow.SetCursor(cell);
    while (Scene.ValueWindow.Text()[static_cast<size_t>(cell)] != '9') Press(Scene, KeyCode::Down);
  }
  Press(Scene, KeyCode::Return);
  EXPECT_EQ(LcfgSystem->GetVariable(12), 9999999);
}

// A value beyond seven digits shows as the largest, and a decision without an edit keeps it.
TEST_F(DebugScene, ADecisionWithoutAnEditKeepsALargerValue) {
  LcfgSystem->SetVariable(5, 123456789);
  LcfgSystem->SetVariable(6, -20000000);
  EditVariable(5);
  EXPECT_EQ(Scene.ValueWindow.Text(), "+9999999");
  Press(Scene, KeyCode::Return);
  EXPECT_EQ(LcfgSystem->GetVariable(5), 123456789);
  Scene.RightWindow.SetCursor(5);
  Press(Scene, KeyCode::Return);
  EXPECT_EQ(Scene.ValueWindow.Text(), "-9999999");
  // An edit stores what the editor shows.
  Step(7, KeyCode::Up);
  Press(Scene, KeyCode::Return);
  EXPECT_EQ(LcfgSystem->GetVariable(6), -9999990);
}

TEST_F(DebugScene, CancelWhileEditingLeavesTheVariable) {
  LcfgSystem->SetVariable(3, -5);
  EditVariable(3);
  EXPECT_EQ(Scene.ValueWindow.Text(), "-0000005");
  Step(7, KeyCode::Up);
  Press(Scene, KeyCode::Escape);
  EXPECT_EQ(LcfgSystem->GetVariable(3), -5);
  EXPECT_TRUE(Scene.RightWindow.Active);
}

TEST_F(DebugScene, AVisitLaterShowsTheSameModeGroupAndCursor) {
  EditVariable(24);
  Press(Scene, KeyCode::Escape);  // out of the editor
  Press(Scene, KeyCode::Escape);  // to the left window
  Press(Scene, KeyCode::Escape);  // back to the map
  EXPECT_EQ(LcfgSystem->SceneId, lsField);
  EXPECT_FALSE(Scene.LeftWindow.IsVisible());
  LcfgSystem->SceneId = lsDebug;
  Idle(Scene);
  EXPECT_EQ(Scene.Mode, TLcfDebugScene::kVariables);
  EXPECT_EQ(Scene.LeftWindow.Cursor, 2);
  EXPECT_EQ(Scene.RightWindow.Cursor, 3);
  EXPECT_EQ(Scene.RightWindow.Group, 2);
}

}  // namespace
