// The name entry scene on a headless display of its own: moving over the grid (wrapping, and
// skipping empty cells), typing, the 12-byte limit, cancel, the page switch and done.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "SceneFixture.h"
#include "SkinFixture.h"
#include "data/LD_Player.h"
#include "data/LD_System.h"
#include "game/LGD_Player.h"
#include "game/LGD_System.h"
#include "media/PlayLog.h"
#include "scenes/GR_System.h"
#include "scenes/LS_Name.h"

namespace {

using scenes_test::kTextColorBase;

class NameSceneTest : public ::testing::Test {
 protected:
  void SetUp() override {
    scenes_test::MakeSkin(SystemGraphic().Skin);
    LcfPlayer->GetOrCreateItem(1).Name = "Alex";
    LcfgPlayer->Reset();
    LcfgSystem->SceneId = lsName;
    LcfSystem->BuzzerSound.Name = "Buzzer";
    SetPlayLogSink([this](const std::string& event) { Log.push_back(event); });
  }
  void TearDown() override { SetPlayLogSink(nullptr); }

  void Open(int32_t page = 0, bool showCurrent = false) {
    Scene.Reset();
    Scene.SetUp(1, page, showCurrent);
    Frames(1);
  }
  void Press(int key, int times = 1) { F.Press(Scene, key, times); }
  void Frames(int count) { F.Frames(Scene, count); }
  std::pair<int, int> Cell() const { return {Scene.Input.CursorRow, Scene.Input.CursorColumn}; }
  bool Logged(const std::string& event) const {
    return std::find(Log.begin(), Log.end(), event) != Log.end();
  }
  std::string ActorName() const { return LcfgPlayer->FindItem(1)->GetName(); }

  scenes_test::TSceneFixture F;
  TLcfNameScene Scene;
  std::vector<std::string> Log;
};

TEST_F(NameSceneTest, TheGridHoldsBothPages) {
  EXPECT_EQ(NameGridEntry(0, 0, 0), "A");
  EXPECT_EQ(NameGridEntry(0, 4, 9), "y");
  EXPECT_EQ(NameGridEntry(0, 5, 5), "z");
  EXPECT_EQ(NameGridEntry(0, 5, 6), " ");
  EXPECT_EQ(NameGridEntry(0, 6, 9), "9");
  EXPECT_EQ(NameGridEntry(0, 8, 6), "<Symbol>");
  EXPECT_EQ(NameGridEntry(0, 8, 7), "");
  EXPECT_EQ(NameGridEntry(0, 8, 8), "<Done>");
  EXPECT_EQ(NameGridEntry(0, 8, 9), "");
  EXPECT_EQ(NameGridEntry(1, 0, 5), "$F");
  EXPECT_EQ(NameGridEntry(1, 4, 2), "\"");
  EXPECT_EQ(NameGridEntry(1, 5, 3), "\\");
  EXPECT_EQ(NameGridEntry(1, 7, 3), "$z");
  EXPECT_EQ(NameGridEntry(1, 8, 6), "<Letter>");
  EXPECT_EQ(NameGridEntry(2, 0, 0), "");
}

struct TMoveCase {
  int Row, Column;
  int Key;
  int WantRow, WantColumn;
};

TEST_F(NameSceneTest, TheCursorWrapsAndSkipsEmptyCells) {
  const TMoveCase cases[] = {
      {0, 0, KeyCode::Up, 8, 0},     // up from the top row to the bottom
      {8, 0, KeyCode::Down, 0, 0},   // and back
      {0, 9, KeyCode::Right, 0, 0},  // columns wrap
      {0, 0, KeyCode::Left, 0, 9},
      {7, 7, KeyCode::Down, 8, 6},   // onto an empty cell: one column left, the page switch
      {7, 9, KeyCode::Down, 8, 8},   // (8, 9) is empty: done
      {8, 6, KeyCode::Right, 8, 8},  // right over the empty cell
      {8, 8, KeyCode::Right, 8, 0},  // right over the empty last cell, around to the first
      {8, 0, KeyCode::Left, 8, 8},   // left onto the empty last cell goes on to done
      {8, 8, KeyCode::Left, 8, 6},
  };
  Open();
  for (const TMoveCase& c : cases) {
    Scene.Input.MoveTo(c.Column, c.Row);
    Press(c.Key);
    EXPECT_EQ(Cell(), (std::pair{c.WantRow, c.WantColumn}))
        << "from " << c.Row << "," << c.Column << " key " << c.Key;
  }
  // The command cells take three cells' width.
  EXPECT_EQ(Scene.Input.ItemWidth, 36);
  Press(KeyCode::Up);
  EXPECT_EQ(Scene.Input.ItemWidth, 12);
}

TEST_F(NameSceneTest, TypingAndDoneRenameTheActor) {
  Open();
  // K (row 2, column 0), a (row 0, column 5), i (row 1, column 8).
  Press(KeyCode::Down, 2);
  Press(KeyCode::Return);
  Press(KeyCode::Up, 2);
  Press(KeyCode::Right, 5);
  Press(KeyCode::Return);
  Press(KeyCode::Down);
  Press(KeyCode::Right, 3);
  Press(KeyCode::Return);
  EXPECT_EQ(Scene.NameView.Name(), "Kai");
  EXPECT_EQ(Scene.NameView.LeftMargin, 48 + 16);
  // Down to done: row 8, column 8.
  Press(KeyCode::Down, 7);
  EXPECT_EQ(Cell(), (std::pair{8, 8}));
  Press(KeyCode::Return);
  EXPECT_EQ(ActorName(), "Kai");
  EXPECT_EQ(LcfgSystem->SceneId, lsField);
  EXPECT_FALSE(Scene.Prepared);
  EXPECT_TRUE(Logged("name actor=1 Kai"));
}

TEST_F(NameSceneTest, DoneWithAnEmptyNameBringsBackTheCurrentOne) {
  Open();
  Scene.Input.MoveTo(8, 8);
  Press(KeyCode::Return);
  EXPECT_EQ(LcfgSystem->SceneId, lsName);
  EXPECT_EQ(Scene.NameView.Name(), "Alex");
  Press(KeyCode::Return);
  EXPECT_EQ(ActorName(), "Alex");
  EXPECT_EQ(LcfgSystem->SceneId, lsField);
}

TEST_F(NameSceneTest, TheCurrentNameMayBeShownFirst) {
  Open(0, true);
  EXPECT_EQ(Scene.NameView.Name(), "Alex");
  EXPECT_EQ(Scene.NameView.LeftMargin, 48 + 2 * 16);
}

TEST_F(NameSceneTest, ALongerCurrentNameIsShownToTwelveBytesWithoutHalfACharacter) {
  // Eleven letters and a double-byte character: the character would end at byte 13.
  LcfgPlayer->FindItem(1)->SetName("ABCDEFGHIJK\x82\xa0");
  Open(0, true);
  EXPECT_EQ(Scene.NameView.Name(), "ABCDEFGHIJK");
  LcfgPlayer->FindItem(1)->SetName("ABCDEFGHIJ\x82\xa0Z");
  Open(0, true);
  EXPECT_EQ(Scene.NameView.Name(), "ABCDEFGHIJ\x82\xa0");
}

TEST_F(NameSceneTest, CancelTakesTwoBytesAway) {
  Open();
  Press(KeyCode::Escape);
  EXPECT_EQ(Scene.NameView.Name(), "");
  Press(KeyCode::Return);  // A
  Press(KeyCode::Escape);
  EXPECT_EQ(Scene.NameView.Name(), "A");
  Press(KeyCode::Return, 2);  // AAA
  Press(KeyCode::Escape);
  EXPECT_EQ(Scene.NameView.Name(), "A");
  Press(KeyCode::Return);
  Press(KeyCode::Escape);
  EXPECT_EQ(Scene.NameView.Name(), "");
  EXPECT_EQ(LcfgSystem->SceneId, lsName);
}

TEST_F(NameSceneTest, TwelveBytesOnlyThroughAGlyphAtTen) {
  Open();
  Press(KeyCode::Return, 11);
  EXPECT_EQ(Scene.NameView.Name(), std::string(11, 'A'));
  // At 11 bytes everything buzzes.
  Log.clear();
  Press(KeyCode::Return);
  EXPECT_EQ(Scene.NameView.Name().size(), 11u);
  EXPECT_TRUE(Logged("se Buzzer"));
  // Back to 9 (cancel takes two), one letter to 10, then a glyph of the symbol page.
  Press(KeyCode::Escape);
  Press(KeyCode::Return);
  Scene.Input.MoveTo(6, 8);
  Press(KeyCode::Return);
  EXPECT_EQ(Scene.Input.Page, 1);
  EXPECT_EQ(NameGridEntry(1, 8, 6), "<Letter>");
  Scene.Input.MoveTo(5, 0);
  Press(KeyCode::Return);
  EXPECT_EQ(Scene.NameView.Name(), std::string(10, 'A') + "$F");
  // The cursor jumped to done.
  EXPECT_EQ(Cell(), (std::pair{8, 8}));
  Press(KeyCode::Return);
  EXPECT_EQ(ActorName(), std::string(10, 'A') + "$F");
}

TEST_F(NameSceneTest, TheScreenAsAPersonSeesIt) {
  Open(1);
  Press(KeyCode::Return);  // "!"
  Scene.Draw();
  const TCirrelSheet& skin = SystemGraphic().Skin;
  auto shows = [&](int index, int left, int top, int right, int bottom) {
    for (int y = top; y < bottom; ++y)
      for (int x = left; x < right; ++x)
        if (F.Board().ScanLine(y)[x] == skin.Colors[static_cast<size_t>(index)]) return true;
    return false;
  };
  const int corner = scenes_test::PieceIndex(scenes_test::kFrameBase, 0, 0);
  // The face window, the name view and the grid where they belong, on the screen colour.
  EXPECT_TRUE(shows(corner, 32, 8, 33, 9));
  EXPECT_TRUE(shows(corner, 96, 40, 97, 41));
  EXPECT_TRUE(shows(corner, 32, 72, 33, 73));
  EXPECT_TRUE(shows(scenes_test::kScreenIndex, 0, 0, 30, 240));
  // The typed "!" in the name view's first cell, and the symbol page's first row.
  EXPECT_TRUE(shows(kTextColorBase, 96 + 48, 48, 96 + 60, 64));
  EXPECT_TRUE(shows(kTextColorBase, 32 + 8, 80, 32 + 20, 96));
  // The glyph "$F" of column 5 from the glyph font, in the text colour like any character.
  EXPECT_TRUE(shows(kTextColorBase, 32 + 134, 80, 32 + 146, 96));
}

}  // namespace
