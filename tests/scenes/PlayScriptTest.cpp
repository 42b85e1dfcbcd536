/*
 * Runs short scripts through ParsePlayScript and checks the command list it returns or the
 * EPlayScript it throws. One script uses each kind of line once and is checked command by command,
 * a second test looks button names up directly, and a table of broken scripts checks the error
 * texts. Nothing is played here: only the parsed fields are compared.
 */
#include "scenes/PlayScript.h"

#include <gtest/gtest.h>

#include "media/MultiInput.h"
#include "platform/InputDevices.h"
#include "scenes/SceneTable.h"

namespace {

TEST(PlayScript, ReadsEveryCommandWithItsLine) {
  auto s = ParsePlayScript(
      "# a walk\n"
      "wait 30\n"
      "\n"
      "hold down 16   # to the door\n"
      "press decision\n"
      "press cancel until scene menu max 40\n"
      "until msg closed\n"
      "expect switch 3 on\n"
      "expect var 2 = -7\n"
      "until map 2\n"
      "until at 10 4 max 99\n"
      "key F12\n"
      "snap out.png\r\n"
      "quit\n");
  // Fourteen lines of text less one comment line and one blank line leave twelve commands. The
  // ASSERT ends the test here on a wrong count, before the indexing below could run past the end.
  ASSERT_EQ(s.size(), 12u);
  EXPECT_EQ(s[0].Kind, TPlayCommandKind::Wait);
  EXPECT_EQ(s[0].Frames, 30);
  EXPECT_EQ(s[0].Line, 2);
  EXPECT_EQ(s[1].Kind, TPlayCommandKind::Hold);
  EXPECT_EQ(s[1].Button, ibDown);
  EXPECT_EQ(s[1].Frames, 16);
  EXPECT_EQ(s[1].Line, 4);
  EXPECT_EQ(s[2].Kind, TPlayCommandKind::Press);
  EXPECT_EQ(s[2].Button, ibDecision);
  EXPECT_EQ(s[3].Kind, TPlayCommandKind::PressUntil);
  EXPECT_EQ(s[3].Button, ibCancel);
  EXPECT_EQ(s[3].Condition.Kind, TPlayCondKind::Scene);
  EXPECT_EQ(s[3].Condition.A, lsMenu);
  EXPECT_EQ(s[3].Frames, 40);
  EXPECT_EQ(s[4].Kind, TPlayCommandKind::Until);
  EXPECT_EQ(s[4].Condition.Kind, TPlayCondKind::MsgClosed);
  // Without a "max" the limit is the default; with one, as in s[3] and s[8], the given number
  // lands in Frames.
  EXPECT_EQ(s[4].Frames, kPlayDefaultMax);
  EXPECT_EQ(s[5].Condition.Kind, TPlayCondKind::Switch);
  EXPECT_EQ(s[5].Condition.A, 3);
  EXPECT_EQ(s[5].Condition.B, 1);
  EXPECT_EQ(s[6].Condition.Kind, TPlayCondKind::Variable);
  EXPECT_EQ(s[6].Condition.B, -7);
  EXPECT_EQ(s[7].Condition.Kind, TPlayCondKind::Map);
  EXPECT_EQ(s[8].Condition.Kind, TPlayCondKind::At);
  EXPECT_EQ(s[8].Condition.A, 10);
  EXPECT_EQ(s[8].Condition.B, 4);
  EXPECT_EQ(s[8].Frames, 99);
  EXPECT_EQ(s[9].Kind, TPlayCommandKind::Key);
  EXPECT_EQ(s[9].Key, KeyCode::F12);
  // This script line ends in "\r\n", so the match also shows that the carriage return stays out of
  // the file name.
  EXPECT_EQ(s[10].File, "out.png");
  EXPECT_EQ(s[11].Kind, TPlayCommandKind::Quit);
}

TEST(PlayScript, EveryButtonHasItsName) {
  const char* kNames[] = {"down",     "left",     "right",  "up",     "decision", "cancel",
                          "shift",    "ctrl",     "num0",   "num5",   "num9",     "add",
                          "subtract", "multiply", "divide", "decimal"};
  // Zero is a valid button, so only a negative result means an unknown name.
  for (const char* name : kNames) EXPECT_GE(PlayButtonByName(name), 0) << name;
  EXPECT_EQ(PlayButtonByName("num10"), -1);
  EXPECT_EQ(PlayButtonByName("Down"), -1);
}

TEST(PlayScript, BadLinesAreRefusedWithTheirNumber) {
  struct {
    const char* Text;
    const char* Message;
  } const kCases[] = {
      {"jump 3", "line 1: unknown command \"jump\""},
      {"wait\n", "line 1: missing frames"},
      {"wait -1", "line 1: frames \"-1\""},
      {"\nhold left", "line 2: missing frames"},
      {"hold left 0", "line 1: frames \"0\""},
      {"press sideways", "unknown button"},
      {"until scene town", "unknown scene \"town\""},
      {"until msg maybe", "expected \"open\" or \"closed\""},
      {"expect switch 1 yes", "expected \"on\" or \"off\""},
      {"expect var 1 2", "expected \"=\""},
      {"until map 1 max", "missing max"},
      {"until map 1 min 3", "expected \"max\""},
      {"until map 1 max 0", "max \"0\""},
      {"key F13", "unknown key \"F13\""},
      {"key escape", "unknown key"},
      {"quit now", "unexpected \"now\""},
      {"snap", "missing file"},
      {"expect weather", "unknown condition"},
  };
  for (const auto& c : kCases) {
    try {
      ParsePlayScript(c.Text);
      // Reached only when nothing was thrown; the failure is not fatal, so the remaining rows
      // still run.
      ADD_FAILURE() << c.Text << " accepted";
    } catch (const EPlayScript& e) {
      EXPECT_NE(std::string(e.what()).find(c.Message), std::string::npos)
          << c.Text << ": " << e.what();
    }
  }
}

}  // namespace
