// The title and game-over scenes on a headless display of their own.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "SceneFixture.h"
#include "SkinFixture.h"
#include "data/DataBaseObj.h"
#include "data/LD_System.h"
#include "data/LD_Vocabulary.h"
#include "game/LGD_System.h"
#include "media/PlayLog.h"
#include "scenes/GR_System.h"
#include "scenes/LS_GameOver.h"
#include "scenes/LS_Title.h"

namespace {

using scenes_test::TSceneFixture;

class TitleSceneTest : public ::testing::Test {
 protected:
  void SetUp() override {
    scenes_test::MakeSkin(SystemGraphic().Skin);
    LcfVocabulary->TitleNewGame = "New Game";
    LcfVocabulary->TitleContinue = "Continue";
    LcfVocabulary->TitleShutDown = "Shut Down";
    LcfSystem->TitleMusic.Name = "Theme";
    LcfSystem->BuzzerSound.Name = "Buzzer";
    LcfSystem->DecisionSound.Name = "Decision";
    SetPlayLogSink([this](const std::string& event) { Log.push_back(event); });
    Saved = {ShowSplash, ShowTitle};
  }
  void TearDown() override {
    SetPlayLogSink(nullptr);
    ShowSplash = Saved.first;
    ShowTitle = Saved.second;
  }
  bool Logged(const std::string& event) const {
    return std::find(Log.begin(), Log.end(), event) != Log.end();
  }
  // Pixels of the window's image in a text row that carry a text colour's texture.
  static int Inked(const TLcfWindow& window, int row, int color) {
    int n = 0;
    for (int y = row + 2; y < row + 14; ++y)
      for (int x = 0; x < window.Image.Width(); ++x)
        n += window.Image.ScanLine(y)[x] == scenes_test::kTextColorBase + color;
    return n;
  }
  // A title scene made and shown for its first frame, without the splash; the title picture
  // and its music as asked. `before` runs on the new scene before it starts.
  TLcfTitleScene& Open(bool showTitle = false,
                       const std::function<void(TLcfTitleScene&)>& before = nullptr) {
    ShowSplash = false;
    ShowTitle = showTitle;
    Title.emplace();
    if (before) before(*Title);
    Title->Reset();
    Title->Update();
    return *Title;
  }

  TSceneFixture F;
  std::optional<TLcfTitleScene> Title;
  std::vector<std::string> Log;
  std::pair<bool, bool> Saved;
};

TEST_F(TitleSceneTest, HideTitleShowsTheWindowHigherAtOnceWithoutMusic) {
  TLcfTitleScene& title = Open();
  EXPECT_EQ(title.CommandWindow.Y, 88);
  EXPECT_EQ(title.CommandWindow.OpenStep, 8);
  EXPECT_EQ(title.CommandWindow.Width, 6 * 9 + 16);
  EXPECT_EQ(title.CommandWindow.X, 160 - (6 * 9 + 16) / 2);
  EXPECT_FALSE(Logged("bgm Theme"));
}

TEST_F(TitleSceneTest, TheTitleOpensItsWindowWithTheMusic) {
  TLcfTitleScene& title = Open(true);
  EXPECT_EQ(title.CommandWindow.Y, 148);
  EXPECT_LT(title.CommandWindow.OpenStep, 8);  // opening with the animation
  EXPECT_TRUE(Logged("bgm Theme"));
}

TEST_F(TitleSceneTest, ContinueWithoutASaveIsGreyAndBuzzes) {
  TLcfTitleScene& title = Open();
  EXPECT_FALSE(title.SaveExists);
  EXPECT_GT(Inked(title.CommandWindow, 24, 3), 10);
  EXPECT_EQ(Inked(title.CommandWindow, 24, 0), 0);
  F.Press(title, KeyCode::Down);
  EXPECT_EQ(title.CommandWindow.Cursor, 1);
  F.Press(title, KeyCode::Return);
  EXPECT_TRUE(Logged("se Buzzer"));
  EXPECT_EQ(LcfgSystem->SceneId, lsField);  // nothing changed
}

TEST_F(TitleSceneTest, ASavedSlotMakesContinueAvailable) {
  std::vector<int> asked;
  TLcfTitleScene& title = Open(false, [&](TLcfTitleScene& t) {
    t.SlotHasSave = [&](int slot) {
      asked.push_back(slot);
      return slot == 3;
    };
  });
  EXPECT_TRUE(title.SaveExists);
  EXPECT_EQ(asked, (std::vector<int>{1, 2, 3}));  // the scan stops at the first save
  EXPECT_GT(Inked(title.CommandWindow, 24, 0), 10);
}

TEST_F(TitleSceneTest, HoldingDecisionCutsTheSplashShortOnlyAfterItsFirstFrames) {
  ShowTitle = false;
  auto waitsOfSplash = [&](bool hold) {
    ShowSplash = true;
    TLcfTitleScene title;
    title.Reset();
    if (hold) F.Devices.KeyDown(KeyCode::Return);
    const int before = F.Waits;
    title.Update();
    F.Devices.KeyUp(KeyCode::Return);
    EXPECT_FALSE(ShowSplash);
    return F.Waits - before;
  };
  const int full = waitsOfSplash(false);
  const int cut = waitsOfSplash(true);
  EXPECT_EQ(full - cut, 60);
}

TEST_F(TitleSceneTest, TheSplashIsShownOncePerRun) {
  ShowSplash = true;
  ShowTitle = false;
  TLcfTitleScene title;
  title.Reset();
  title.Update();
  title.Reset();
  const int before = F.Waits;
  title.Update();
  EXPECT_LT(F.Waits - before, 10);  // only the short fade of the window
}

TEST_F(TitleSceneTest, GameOverFadesInFlushesAndReturnsToTheTitle) {
  TLcfGameOverScene over;
  over.Reset();
  F.Board().Brightness = 0;            // as the map leaves it after its fade-out
  F.Devices.KeyDown(KeyCode::Return);  // held through the fade-in: flushed, no effect
  F.Input.Update();
  over.Update();
  EXPECT_GE(F.Waits, 100);
  EXPECT_TRUE(over.Prepared);
  F.Devices.KeyUp(KeyCode::Return);
  F.Input.Update();
  over.Update();
  EXPECT_TRUE(over.Prepared);
  F.Devices.KeyDown(KeyCode::Escape);
  F.Input.Update();
  EXPECT_THROW(over.Update(), ECirrelDrawReset);
  EXPECT_FALSE(over.Prepared);
}

}  // namespace
