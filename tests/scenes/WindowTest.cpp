/*
 * Drives windows frame by frame with simulated keys and checks cursor movement, row scrolling and
 * the opening and closing animation. A key reaches a window in two steps: the fixture's input
 * reads the devices, then the window's Update acts on what was read, so the tests call them in
 * that order. Animations advance by a step per Update, so their length is counted in calls to it.
 */
#include <gtest/gtest.h>

#include "SceneFixture.h"
#include "SkinFixture.h"
#include "scenes/GR_System.h"
#include "scenes/GameWindows.h"

namespace {

using scenes_test::TSceneFixture;

class WindowTest : public ::testing::Test {
 protected:
  void SetUp() override { scenes_test::MakeSkin(SystemGraphic().Skin); }

  // One frame with a key pressed (a key-repeat pulse), then one with it released.
  void Press(TLcfWindow& window, int key) {
    F.Devices.KeyDown(key);
    F.Input.Update();
    window.Update();
    F.Devices.KeyUp(key);
    F.Input.Update();
    window.Update();
  }
  // A window laid out open and active, with a number of items.
  static void Open(TLcfWindow& window, int height, int items, int columns = 1) {
    window.Columns = columns;
    // With false the window skips the opening animation and stands open without the seven updates
    // that true needs.
    window.Setup(0, 0, 160, height, false);
    window.ItemCount = items;
    window.Refresh();
    window.SetActive(true);
  }

  TSceneFixture F;
};

TEST_F(WindowTest, ASingleColumnWhoseItemsAllFitWraps) {
  TLcfWindow window;
  Open(window, 64, 3);  // three visible rows
  // The border takes 16 of the 64 pixels; the other 48 hold three rows of 16.
  EXPECT_EQ(window.VisibleRows, 3);
  window.SetCursor(2);
  Press(window, KeyCode::Down);
  EXPECT_EQ(window.Cursor, 0);
  Press(window, KeyCode::Up);
  EXPECT_EQ(window.Cursor, 2);
}

TEST_F(WindowTest, ALongerListStopsAtItsEndsAndSlidesOneRowInFourFrames) {
  TLcfWindow window;
  Open(window, 64, 5);
  Press(window, KeyCode::Up);
  EXPECT_EQ(window.Cursor, 0);
  window.SetCursor(2);
  F.Devices.KeyDown(KeyCode::Down);
  F.Input.Update();
  window.Update();
  EXPECT_EQ(window.Cursor, 3);
  // Rows 0 to 2 were in view, so item 3 moves the top to row 1. The picture starts 16 pixels off
  // and makes up 4 in each update.
  EXPECT_EQ(window.TopRow, 1);
  EXPECT_EQ(window.ScrollOffset, -16);
  // While the row slides, cursor input is ignored.
  for (int frame = 0; frame < 4; ++frame) {
    F.Input.Update();
    window.Update();
    EXPECT_EQ(window.Cursor, 3);
  }
  EXPECT_EQ(window.ScrollOffset, 0);
  F.Devices.KeyUp(KeyCode::Down);
  window.SetCursor(4);
  Press(window, KeyCode::Down);
  EXPECT_EQ(window.Cursor, 4);
}

TEST_F(WindowTest, ThreeColumnsOfSevenItemsGoDownToTheLast) {
  TLcfWindow window;
  Open(window, 80, 7, 3);
  window.SetCursor(5);
  Press(window, KeyCode::Down);
  // One row down from item 5 would be item 8, past the end, so the cursor goes to 6, alone in the
  // last row.
  EXPECT_EQ(window.Cursor, 6);
  Press(window, KeyCode::Right);
  EXPECT_EQ(window.Cursor, 6);
  Press(window, KeyCode::Up);
  EXPECT_EQ(window.Cursor, 3);
}

TEST_F(WindowTest, AnEmptyListKeepsItsCursorAtZero) {
  TLcfWindow window;
  Open(window, 64, 0);
  Press(window, KeyCode::Down);
  Press(window, KeyCode::Up);
  window.SetCursor(3);
  EXPECT_EQ(window.Cursor, 0);
}

TEST_F(WindowTest, OpensInSevenFramesAndClosesInSevenMore) {
  TLcfWindow window;
  EXPECT_FALSE(window.Close());  // not visible: nothing happens
  EXPECT_EQ(window.CloseStep, 0);
  window.Setup(0, 0, 100, 48, true);
  // The open step starts at 1 and gains one an update: six bring it to 7, the seventh to 8, fully
  // open.
  for (int frame = 0; frame < 6; ++frame) window.Update();
  EXPECT_FALSE(window.IsOpen());
  window.Update();
  EXPECT_TRUE(window.IsOpen());
  window.Close();
  for (int frame = 0; frame < 6; ++frame) window.Update();
  EXPECT_TRUE(window.IsVisible());
  window.Update();
  EXPECT_FALSE(window.IsVisible());
}

TEST_F(WindowTest, AHalfOpenWindowIsDrawnShrunkAboutItsMiddle) {
  TLcfWindow window;
  window.Setup(0, 0, 64, 64, true);
  for (int frame = 0; frame < 3; ++frame) window.Update();  // open step 4
  F.Board().Clear();
  window.Draw();
  // f = (1 - 3/7) / 2: trunc(64 * f) = 18 rows left out at the top and at the bottom.
  EXPECT_EQ(F.Board().ScanLine(17)[20], 0);
  // Rows 18 to 45 remain, 28 of 64; on the cleared board a pixel other than 0 must come from the
  // window.
  EXPECT_NE(F.Board().ScanLine(18)[20], 0);
  EXPECT_NE(F.Board().ScanLine(45)[20], 0);
  EXPECT_EQ(F.Board().ScanLine(46)[20], 0);
}

TEST_F(WindowTest, TheGoldWindowShowsNothingUntilItIsOpen) {
  TLcfGoldWindow gold;
  gold.SetupAndRefresh(232, 0, 88, 32, true);
  // Reads the window's own image, not the board, so text drawn too early is found even while the
  // window is still opening.
  auto textPixels = [&] {
    int n = 0;
    for (int y = 0; y < gold.Image.Height(); ++y)
      for (int x = 0; x < gold.Image.Width(); ++x)
        n += gold.Image.ScanLine(y)[x] >= scenes_test::kTextColorBase;
    return n;
  };
  EXPECT_EQ(textPixels(), 0);
  for (int frame = 0; frame < 6; ++frame) gold.Update();
  EXPECT_EQ(textPixels(), 0);
  gold.Update();
  EXPECT_GT(textPixels(), 0);  // the gold, "     0"
}

}  // namespace
