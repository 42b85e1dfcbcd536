#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SceneFixture.h"
#include "SkinFixture.h"
#include "data/DataBaseObj.h"
#include "data/LD_Player.h"
#include "game/LGD_Player.h"
#include "game/LGD_System.h"
#include "game/SaveData.h"
#include "scenes/GR_System.h"
#include "scenes/GameMessageWindow.h"

namespace {

using scenes_test::TSceneFixture;

class MessageWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    scenes_test::MakeSkin(SystemGraphic().Skin);
    LcfgSystem->MessageAvoidsHero = 0;
    LcfPlayer->GetOrCreateItem(1).Name = "Alex";
    LcfPlayer->GetOrCreateItem(2).Name = "Mira";
    LcfgPlayer->Reset();  // the live actors of these database actors
  }

  // A message of lines (and choices), laid out and opened.
  void Show(const std::vector<std::string>& lines, const std::vector<std::string>& choices = {}) {
    Window.BeginMessage();
    for (const std::string& line : lines) Window.AddLine(line);
    for (const std::string& choice : choices) Window.AddChoice(choice);
    Frames(7);  // the open animation
    ASSERT_TRUE(Window.IsOpen());
  }
  void Frames(int count) {
    for (int i = 0; i < count; ++i) {
      F.Input.Update();
      Window.Update();
    }
  }
  void Press(int key) {
    F.Devices.KeyDown(key);
    Frames(1);
    F.Devices.KeyUp(key);
    Frames(1);
  }
  // Frames until everything is typed and the closing wait has passed.
  void TypeAll() { Frames(40); }

  TSceneFixture F;
  TLcfMessageWindow Window;
};

TEST(MessageCodes, BracketNumbers) {
  struct TCase {
    std::string Text;
    int32_t Value;
    size_t End;
  };
  const std::vector<TCase> cases = {{"[12]x", 12, 4}, {"[12a]", 12, 5}, {"[-3]", -3, 4},
                                    {"x", -1, 0},     {"[]", -1, 2},    {"[5", 5, 2},
                                    {"[a5]", -1, 4}};
  for (const TCase& c : cases) {
    size_t pos = 0;
    EXPECT_EQ(ReadBracketNumber(c.Text, pos), c.Value) << c.Text;
    EXPECT_EQ(pos, c.End) << c.Text;
  }
}

TEST_F(MessageWindowTest, ExpansionOfValuesAndNames) {
  LcfgSystem->SetVariable(1, 42);
  LcfgSystem->SetVariable(2, 2);
  struct TCase {
    std::string Text, Expanded;
  };
  const std::vector<TCase> cases = {
      {"a\\V[1]b", "a42b"},     {"\\v[1]", "42"},     {"\\V[9]", "0"},
      {"\\\\V[1]", "\\\\V[1]"}, {"x\\_y", "x\x01y"},  {"\\N[1]!", "Alex!"},
      {"\\n[\\V[2]]", "Mira"},  {"\\C[2]", "\\C[2]"}, {"\x93\\V[1]", "\x93\\V[1]"},
  };
  for (const TCase& c : cases) EXPECT_EQ(ExpandMessageCodes(c.Text), c.Expanded) << c.Text;
}

TEST_F(MessageWindowTest, ControlCodes) {
  struct TCase {
    std::string Text;
    int Color, Speed;
  };
  const std::vector<TCase> cases = {
      {"\\C[3]AB", 3, 1}, {"\\C[25]AB", 0, 1}, {"\\c[19]A", 19, 1}, {"\\S[0]A", 0, 1},
      {"\\S[x]A", 0, 1},  {"\\S[99]A", 0, 20}, {"\\s[5]A", 0, 5},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Text);
    Show({c.Text});
    TypeAll();
    EXPECT_EQ(Window.TextColor, c.Color);
    EXPECT_EQ(Window.Speed, c.Speed);
    Window.Release();
  }
}

TEST_F(MessageWindowTest, SpeedOneTypesTwoHalfWidthCharactersAFrame) {
  Show({"ABCDE"});  // typing starts in the frame the window has opened
  EXPECT_EQ(Window.CharPos, 2);
  Frames(1);
  EXPECT_EQ(Window.CharPos, 4);
  Frames(1);
  EXPECT_EQ(Window.CurrentLine, 1);
}

TEST_F(MessageWindowTest, WaitsAreSkippedInInstantMode) {
  Show({"A\\.B"});
  Frames(1);  // "A" came with the opening frame; now the code and its wait of 15
  EXPECT_EQ(Window.WaitCounter, 15);
  Window.Release();
  Show({"\\>A\\.B\\|CD"});
  Frames(1);
  EXPECT_EQ(Window.CurrentLine, 1);  // the whole line at once
}

TEST_F(MessageWindowTest, KeyWaitAndClose) {
  Show({"A\\!B"});
  TypeAll();
  EXPECT_TRUE(Window.KeyWait);
  EXPECT_EQ(Window.CurrentLine, 0);
  Press(KeyCode::Return);
  TypeAll();
  EXPECT_EQ(Window.CurrentLine, 1);
  EXPECT_TRUE(Window.IsOpen());
  Press(KeyCode::Return);
  EXPECT_EQ(Window.CloseStep, 2);
  Frames(7);
  EXPECT_FALSE(Window.IsVisible());
}

TEST_F(MessageWindowTest, AutoCloseNeedsNoKey) {
  Show({"Hi\\^"});
  TypeAll();
  EXPECT_FALSE(Window.IsVisible());
}

TEST_F(MessageWindowTest, AFifthLineIsIgnored) {
  Window.BeginMessage();
  for (int i = 0; i < 5; ++i) Window.AddLine("line " + std::to_string(i));
  EXPECT_EQ(Window.LineCount(), 4);
}

TEST_F(MessageWindowTest, AChoiceIsAnsweredAndCancelFollowsItsMode) {
  int answer = -1;
  Show({"Which one?"}, {"Left", "Right"});
  Window.Result = [&](uint8_t index) { answer = index; };
  TypeAll();
  ASSERT_TRUE(Window.Active);
  EXPECT_EQ(Window.TopMargin, 24);
  Press(KeyCode::Escape);  // cancelling is not allowed
  EXPECT_TRUE(Window.IsOpen());
  Press(KeyCode::Down);
  Press(KeyCode::Return);
  EXPECT_EQ(answer, 1);
  EXPECT_FALSE(Window.IsOpen());
  Frames(8);

  Show({"Again?"}, {"Yes", "No"});
  Window.CancelChoice = 5;  // cancel selects the cancel case, index 4
  Window.Result = [&](uint8_t index) { answer = index; };
  TypeAll();
  Press(KeyCode::Escape);
  EXPECT_EQ(answer, 4);
}

TEST_F(MessageWindowTest, NumberInputOfNineDigits) {
  Show({"How many?"});
  Window.SetNumberInput(12, 5);  // more digits than 32 bits hold: held to 9
  EXPECT_EQ(Window.Digits, 9);
  TypeAll();
  ASSERT_TRUE(Window.Active);
  Press(KeyCode::Up);
  EXPECT_EQ(Window.NumberValue, 100000000);
  for (int i = 0; i < 8; ++i) Press(KeyCode::Right);
  EXPECT_EQ(Window.Cursor, 8);
  Press(KeyCode::Down);
  EXPECT_EQ(Window.NumberValue, 100000009);
  F.Board().Clear();
  Window.Draw();
  Press(KeyCode::Return);
  EXPECT_EQ(LcfgSystem->GetVariable(5), 100000009);
}

TEST_F(MessageWindowTest, ThreeDigitsStartingAtSeven) {
  Show({"?"});
  Window.SetNumberInput(3, 1);
  Window.NumberValue = 7;
  TypeAll();
  for (int i = 0; i < 2; ++i) Press(KeyCode::Right);
  Press(KeyCode::Down);
  EXPECT_EQ(Window.NumberValue, 6);
  Press(KeyCode::Left);
  Press(KeyCode::Left);
  Press(KeyCode::Down);
  EXPECT_EQ(Window.NumberValue, 906);
}

TEST_F(MessageWindowTest, ASecondMessageOpensWithoutTheAnimation) {
  Show({"One"});
  Window.BeginMessage();
  EXPECT_EQ(Window.OpenStep, 8);
}

TEST_F(MessageWindowTest, TheTextAppearsOnTheBoard) {
  Show({"Hello"});
  TypeAll();
  F.Board().Clear();
  Window.Draw();
  // Text colour 0 is skin index 200; some board pixels of the first line carry it.
  const uint16_t ink = SystemGraphic().Skin.Colors[scenes_test::kTextColorBase];
  int inked = 0;
  for (int y = 160 + 10; y < 160 + 22; ++y)
    for (int x = 8; x < 40; ++x) inked += F.Board().ScanLine(y)[x] == ink;
  EXPECT_GT(inked, 20);
}

// A long line stops at 226 pixels with a face on either side, and runs on to 298 without one;
// a face on the left moves the text 72 pixels right.
TEST_F(MessageWindowTest, ALongLineStopsShortOfTheFace) {
  const uint16_t ink = SystemGraphic().Skin.Colors[scenes_test::kTextColorBase];
  // Ink of the first line between two board columns.
  auto inked = [&](int fromX, int toX) {
    int n = 0;
    for (int y = 160 + 10; y < 160 + 22; ++y)
      for (int x = fromX; x < toX; ++x) n += F.Board().ScanLine(y)[x] == ink;
    return n;
  };
  struct TCase {
    const char* Face;
    int32_t Right;
    int LastInkedFrom, NoInkFrom;
  } cases[] = {
      {"", 0, 300, 314},      // no face: the last step at x 298 + 8
      {"Hero", 1, 228, 242},  // face on the right: the last step at x 226 + 8
      {"Hero", 0, 300, 314},  // face on the left: x 226 + 80
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(std::string(c.Face) + (c.Right ? " right" : " left"));
    LcfgSystem->FaceName = c.Face;
    LcfgSystem->FaceShown = 1;
    LcfgSystem->FaceRight = c.Right;
    Show({std::string(60, 'H')});
    TypeAll();
    F.Board().Clear();
    Window.Draw();
    EXPECT_GT(inked(c.LastInkedFrom, c.NoInkFrom), 0);
    EXPECT_EQ(inked(c.NoInkFrom, 320), 0);
    Window.Release();
  }
}

}  // namespace
