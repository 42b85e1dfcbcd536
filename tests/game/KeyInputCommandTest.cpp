// The key-input command in each of its parameter layouts, without and with its wait.
#include <gtest/gtest.h>

#include "ScriptFixture.h"
#include "game/MapInterpreter.h"

namespace {

class KeyInputCommand : public ScriptTest {};

// The accepted classes as one string: directions, decision, cancel, digits, operators, shift,
// down, left, right, up, timing.
std::string Accepted(const TLcfgBaseScripter& s) {
  std::string a;
  for (uint8_t f :
       {s.AcceptDirections, s.AcceptDecision, s.AcceptCancel, s.AcceptDigits, s.AcceptOperators,
        s.AcceptShift, s.AcceptDown, s.AcceptLeft, s.AcceptRight, s.AcceptUp, s.TimingOn})
    a += f ? '1' : '0';
  return a;
}

TEST_F(KeyInputCommand, EachParameterLayoutAcceptsItsClasses) {
  struct TCase {
    const char* Name;
    std::vector<int32_t> Params;
    std::string Accepted;
  };
  const TCase cases[] = {
      {"five parameters", {1, 1, 1, 1, 1}, "11100000000"},
      {"digits, operators and timing", {1, 1, 0, 1, 0, 1, 1, 2, 1}, "01011000001"},
      {"ten: single directions, no digits", {1, 1, 1, 0, 0, 1, 1, 0, 0, 1}, "00000110010"},
      {"ten: all four singles are the directions", {1, 1, 0, 0, 0, 0, 1, 1, 1, 1}, "10000000000"},
      {"fourteen: everything", {1, 1, 0, 1, 1, 1, 1, 2, 1, 1, 0, 1, 0, 0}, "01111101001"},
      {"fourteen: four singles", {1, 1, 0, 0, 0, 0, 0, 2, 0, 0, 1, 1, 1, 1}, "10000000000"},
  };
  // Each line waits for a key, so the classes stay set while it waits.
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    LcfgScripter->Reset();
    RunForeground(MakeScript({{kCmdKeyInput, 0, c.Params}}));
    EXPECT_EQ(Accepted(*LcfgScripter), c.Accepted);
  }
}

TEST_F(KeyInputCommand, WithoutAWaitTheHeldKeyIsStoredAtOnce) {
  Input.Held = ButtonBit(ibCancel);
  RunForeground(MakeScript({{kCmdKeyInput, 0, {3, 0, 1, 1, 1}}}));
  EXPECT_EQ(Var(3), 6);
  EXPECT_EQ(LcfgScripter->WaitingForKey, 0);
}

TEST_F(KeyInputCommand, WithAWaitTheVariableReads0UntilAnAcceptedKeyIsPressed) {
  LcfgScripter->PushFrame(
      MakeScript({{kCmdKeyInput, 0, {3, 1, 0, 1, 0, 0, 0, 4, 1}}, SetVariable(0, 5, 1)}), 0);
  // The input is latched anew as the command starts: a press of this frame does not answer it.
  Input.Press(ibDecision);
  RunMapInterpreter(*LcfgScripter);
  EXPECT_EQ(Var(3), 0);
  Input.Clear();
  Input.Press(ibCancel);  // not accepted
  for (int i = 0; i < 11; ++i) {
    RunMapInterpreter(*LcfgScripter);
    EXPECT_EQ(Var(3), 0);
  }
  EXPECT_EQ(Var(5), 0);
  Input.Clear();
  Input.Press(ibDecision);
  RunMapInterpreter(*LcfgScripter);
  EXPECT_EQ(Var(3), 5);
  EXPECT_EQ(Var(5), 1);
  // The time waited, in tenths of a second: 12 frames counted.
  EXPECT_EQ(Var(4), 2);
}

}  // namespace
