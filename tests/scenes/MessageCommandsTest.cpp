// The message, choice and number-input commands run by the interpreter into the program's
// message window.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "SceneFixture.h"
#include "SkinFixture.h"
#include "data/DataBaseObj.h"
#include "data/EventCommands.h"
#include "data/LD_Monster.h"
#include "data/LD_Player.h"
#include "data/LD_Vocabulary.h"
#include "game/LGD_Monster.h"
#include "game/LGD_PartyInfo.h"
#include "game/LGD_Player.h"
#include "game/LGD_Scripter.h"
#include "game/LGD_System.h"
#include "game/MapInterpreter.h"
#include "game/ScriptSeams.h"
#include "scenes/GR_System.h"
#include "scenes/GameMessageWindow.h"

namespace {

using scenes_test::TSceneFixture;

struct TRow {
  int32_t Code, Indent;
  std::vector<int32_t> Params;
  std::string Text;
};

TSharedScript Script(const std::vector<TRow>& rows) {
  TLcfEventScriptList list;
  for (const TRow& r : rows) list.AddLine(TLcfEventScriptLine{r.Code, r.Indent, r.Text, r.Params});
  list.AddLine(TLcfEventScriptLine{});
  return std::make_shared<const TScriptList>(list);
}

TRow SetVariable(int32_t indent, int32_t id, int32_t value) {
  return {kCmdVariables, indent, {0, id, id, 0, 0, value, 0}, ""};
}

class MessageCommandsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    scenes_test::MakeSkin(SystemGraphic().Skin);
    LcfgSystem->MessageAvoidsHero = 0;
    Seam = MakeMessageSeam(Window, Pool);
    GameSeams.Message = Seam.get();
  }
  void TearDown() override { ResetGameSeams(); }

  void Frames(int count) {
    for (int i = 0; i < count; ++i) {
      F.Input.Update();
      Window.Update();
      RunMapInterpreter(*LcfgScripter);
    }
  }
  void Press(int key) {
    F.Devices.KeyDown(key);
    Frames(1);
    F.Devices.KeyUp(key);
    Frames(1);
  }

  TSceneFixture F;
  TLcfMessageWindow Window;
  TLcfMessagePool Pool;
  std::unique_ptr<TMessageSeam> Seam;
};

// Two lines, then a choice of two: one window; the second choice sets variable 1 to 2.
std::vector<TRow> TwoLinesAndAChoice(int lineCount) {
  std::vector<TRow> rows = {{kCmdShowMessage, 0, {}, "Which way?"}};
  for (int i = 1; i < lineCount; ++i) rows.push_back({kCmdMessageLine, 0, {}, "..."});
  const std::vector<TRow> choice = {
      {kCmdShowChoices, 0, {0}, ""}, {kCmdChoiceCase, 0, {0}, "North"},
      SetVariable(1, 1, 1),          {kCmdChoiceCase, 0, {1}, "South"},
      SetVariable(1, 1, 2),          {kCmdChoiceEnd, 0, {}, ""}};
  rows.insert(rows.end(), choice.begin(), choice.end());
  return rows;
}

TEST_F(MessageCommandsTest, AChoiceThatFitsJoinsTheMessage) {
  LcfgScripter->Start(0, Script(TwoLinesAndAChoice(2)));
  Frames(1);
  EXPECT_EQ(Window.LineCount(), 4);
  EXPECT_EQ(Window.ItemCount, 2);
  EXPECT_EQ(LcfgSystem->FaceShown, 1);
  Frames(30);
  ASSERT_TRUE(Window.Active);
  Press(KeyCode::Down);
  Press(KeyCode::Return);
  Frames(10);
  EXPECT_EQ(LcfgSystem->GetVariable(1), 2);
  EXPECT_FALSE(LcfgScripter->IsRunning());
}

TEST_F(MessageCommandsTest, AChoiceThatDoesNotFitOpensItsOwnWindowAfterTheMessage) {
  LcfgScripter->Start(0, Script(TwoLinesAndAChoice(3)));
  Frames(1);
  EXPECT_EQ(Window.LineCount(), 3);
  EXPECT_EQ(Window.ItemCount, 0);
  Frames(30);
  Press(KeyCode::Return);  // the message closes
  Frames(10);
  EXPECT_EQ(Window.LineCount(), 2);  // the choice's own window
  EXPECT_EQ(Window.ItemCount, 2);
  Frames(30);
  Press(KeyCode::Return);
  Frames(10);
  EXPECT_EQ(LcfgSystem->GetVariable(1), 1);
}

TEST_F(MessageCommandsTest, ANumberInputJoinsAMessageOfFewerThanFourLines) {
  LcfgScripter->Start(
      0, Script({{kCmdShowMessage, 0, {}, "How many?"}, {kCmdNumberInput, 0, {2, 3}, ""}}));
  Frames(1);
  EXPECT_EQ(Window.Digits, 2);
  Frames(30);
  ASSERT_TRUE(Window.Active);
  Press(KeyCode::Right);
  Press(KeyCode::Up);
  Press(KeyCode::Return);
  Frames(10);
  EXPECT_EQ(LcfgSystem->GetVariable(3), 1);
}

TEST_F(MessageCommandsTest, OptionsAndAnEmptyFace) {
  LcfgScripter->Start(
      0, Script({{kCmdMessageOptions, 0, {1, 0, 0, 1}, ""}, {kCmdMessageFace, 0, {3, 1, 1}, ""}}));
  Frames(1);
  EXPECT_EQ(LcfgSystem->MessageStyle, 1);
  EXPECT_EQ(LcfgSystem->MessagePosition, 0);
  EXPECT_EQ(LcfgSystem->MessageAvoidsHero, 0);
  EXPECT_EQ(LcfgSystem->EventsRunDuringMessages, 1);
  EXPECT_TRUE(LcfgSystem->FaceName.empty());
  EXPECT_FALSE(LcfgSystem->IsFaceShown());
}

// Texts made while no message shows wait in the queue: the interpreter feeds them into the window
// up to an empty text or four lines, and the next lot opens in the same window as it starts to
// close. A level-up reaches the queue through the seam.
TEST_F(MessageCommandsTest, QueuedTextsReachTheWindowInLots) {
  LcfPlayer->GetOrCreateItem(1).Name = "Hero";
  LcfVocabulary->Level = "Lv";
  LcfVocabulary->LevelUp = "up!";
  LcfgPlayer->Reset();
  LcfgPartyInfo->Members = {1};
  LcfgScripter->Start(0, Script({{kCmdChangeLevel, 0, {1, 1, 0, 0, 2, 1}, ""}}));
  Frames(1);
  ASSERT_EQ(Window.LineCount(), 1);
  EXPECT_EQ(Window.Lines[0],
            "Hero  Lv\x01"
            "3\x01up!");
  EXPECT_EQ(Pool.Count(), 0) << "the empty text after it ended the lot";
  EXPECT_EQ(LcfgSystem->FaceShown, 0);
  Frames(30);
  Press(KeyCode::Return);
  Frames(10);
  EXPECT_FALSE(Window.IsVisible());

  for (const char* text : {"one", "two", "", "three"}) Pool.Add(text);
  Frames(1);
  EXPECT_EQ(Window.Lines, (std::vector<std::string>{"one", "two"}));
  Frames(30);
  Press(KeyCode::Return);
  EXPECT_EQ(Window.Lines, (std::vector<std::string>{"three"}));
  EXPECT_TRUE(Window.IsVisible());
  EXPECT_EQ(Window.CloseStep, 0) << "the closing window opened again at once";
  EXPECT_EQ(Pool.Count(), 0);
}

// In battle the queued texts go into a strip at the top, one line at a time, shown at once.
TEST_F(MessageCommandsTest, InBattleQueuedTextsOpenTheTopStripOneLineAtATime) {
  LcfMonster->GetOrCreateItem(1).MaxHP = 10;
  LcfgMonster->AddNewItem().Setup(1);
  ASSERT_GT(LcfgMonster->CountAlive(), 0);
  LcfgSystem->SceneId = lsBattle;
  LcfgBattleScripter->PushFrame(Script({SetVariable(0, 1, 1)}), 0);
  Pool.Add("one");
  Pool.Add("two");
  LcfgBattleScripter->RunFrame();
  EXPECT_EQ(Window.Lines, (std::vector<std::string>{"one"}));
  EXPECT_EQ(Window.Y, 0);
  EXPECT_EQ(Window.Height, 32);
  EXPECT_TRUE(Window.IsOpen());
  EXPECT_EQ(LcfgSystem->GetVariable(1), 0);
  Window.Close();  // in battle the window goes at once
  LcfgBattleScripter->RunFrame();
  EXPECT_EQ(Window.Lines, (std::vector<std::string>{"two"}));
  Window.Close();
  LcfgBattleScripter->RunFrame();
  EXPECT_EQ(LcfgSystem->GetVariable(1), 1);
}

// The shop, name-entry, erase- and show-screen commands put the window away through the seam:
// at once, with its gold window, and the next message opens with its animation again.
TEST_F(MessageCommandsTest, TheSeamReleasesTheWindowAtOnce) {
  LcfgScripter->Start(0, Script({{kCmdShowMessage, 0, {}, "\\$Your purse"}}));
  Frames(12);
  ASSERT_TRUE(Window.IsOpen());
  ASSERT_TRUE(Window.Gold.IsVisible());
  ASSERT_TRUE(Window.ShownBefore);
  Seam->Release();
  EXPECT_FALSE(Window.IsVisible());
  EXPECT_FALSE(Window.Gold.IsVisible());
  EXPECT_EQ(Window.LineCount(), 0);
  EXPECT_FALSE(Window.ShownBefore);
}

// The inn's stay is refused with the buzzer while the party's gold is short of the price: the
// offer stays open and nothing is paid; with the gold the stay is taken and paid for.
TEST_F(MessageCommandsTest, AnInnStayNeedsThePriceInGold) {
  const TSharedScript inn = Script({{kCmdInn, 0, {0, 100}, ""},
                                    {kCmdInnStayed, 0, {}, ""},
                                    SetVariable(1, 1, 1),
                                    {kCmdInnDeclined, 0, {}, ""},
                                    SetVariable(1, 1, 2),
                                    {kCmdInnEnd, 0, {}, ""}});
  LcfgPartyInfo->Gold = 99;
  LcfgScripter->Start(0, inn);
  Frames(40);
  ASSERT_TRUE(Window.Active);
  Press(KeyCode::Return);
  Frames(5);
  EXPECT_TRUE(Window.IsOpen());
  EXPECT_TRUE(Window.Active);
  EXPECT_EQ(Window.Cursor, 0);
  Press(KeyCode::Down);
  Press(KeyCode::Return);
  Frames(15);
  EXPECT_EQ(LcfgSystem->GetVariable(1), 2);
  EXPECT_EQ(LcfgPartyInfo->Gold, 99);

  LcfgPartyInfo->Gold = 100;
  LcfgScripter->Start(0, inn);
  Frames(40);
  Press(KeyCode::Return);
  Frames(15);
  EXPECT_EQ(LcfgSystem->GetVariable(1), 1);
  EXPECT_EQ(LcfgPartyInfo->Gold, 0);
}

}  // namespace
