// The interpreter's flow: blocks by indent, labels, loops and breaks, calls and returns, the call
// depth limit, the lines-per-frame limit, waits and the parallel interpreters.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "ScriptFixture.h"
#include "game/EventCommand.h"
#include "game/LGD_CmnEvent.h"
#include "game/LGD_Monster.h"
#include "game/LGD_PartyInfo.h"
#include "game/MapInterpreter.h"

namespace {

struct TFlowCase {
  const char* Name;
  // An initializer_list does not own its rows. Their array lives as long as the cases table it is
  // written in, so a TFlowCase must not be copied out to outlive that table.
  std::initializer_list<TLineRow> Rows;
  // Compared once the script has run. A variable that is not listed is not checked, so a case
  // names the value 0 where an assignment must have been skipped.
  std::vector<std::pair<int32_t, int32_t>> Expected;  // variable id, value
};

class ScripterFlow : public ScriptTest {};

TEST_F(ScripterFlow, BlocksLabelsAndLoops) {
  // In the label case the first jump passes over the 99 and label 1, so variables 1 and 2 stay 0;
  // variable 3 then counts 1, 2, 3, with the backward jump taken at 1 and 2 but not at 3. In the
  // nested loops the inner break comes after one addition per round, so both counters reach 3
  // together. In the choice case no head has written a result, so neither case line matches and
  // variable 1 stays 0.
  const TFlowCase cases[] = {
      {"branch taken, else skipped",
       {SetVariable(0, 1, 5),
        IfVariable(0, 1, 0, 5),
        SetVariable(1, 2, 1),
        {kCmdElse, 0, {}},
        SetVariable(1, 2, 2),
        {kBranchEnd, 0, {}},
        AddToVariable(0, 3, 1)},
       {{2, 1}, {3, 1}}},
      {"branch not taken runs the else",
       {IfVariable(0, 1, 3, 0),
        SetVariable(1, 2, 1),
        {kCmdElse, 0, {}},
        SetVariable(1, 2, 2),
        {kBranchEnd, 0, {}}},
       {{2, 2}}},
      {"nested branches",
       {SwitchOn(0, 1),
        SetVariable(0, 1, 7),
        IfSwitch(0, 1),
        IfVariable(1, 1, 4, 5),
        SetVariable(2, 2, 1),
        {kCmdElse, 1, {}},
        SetVariable(2, 2, 2),
        {kBranchEnd, 1, {}},
        AddToVariable(1, 3, 10),
        {kCmdElse, 0, {}},
        SetVariable(1, 2, 3),
        {kBranchEnd, 0, {}}},
       {{2, 2}, {3, 10}}},
      {"switch off condition",
       {IfSwitch(0, 4, false), SetVariable(1, 2, 9), {kBranchEnd, 0, {}}},
       {{2, 9}}},
      {"an else without a head is never entered",
       {{kCmdElse, 0, {}}, SetVariable(1, 2, 1), {kBranchEnd, 0, {}}, SetVariable(0, 3, 1)},
       {{2, 0}, {3, 1}}},
      {"loop and break",
       {{kCmdLoop, 0, {}},
        AddToVariable(1, 1, 1),
        IfVariable(1, 1, 1, 5),
        {kCmdBreakLoop, 2, {}},
        {kBranchEnd, 1, {}},
        {kCmdLoopEnd, 0, {}},
        SetVariable(0, 2, 1)},
       {{1, 5}, {2, 1}}},
      {"nested loops, break leaves the inner one",
       {{kCmdLoop, 0, {}},
        AddToVariable(1, 1, 1),
        {kCmdLoop, 1, {}},
        AddToVariable(2, 2, 1),
        {kCmdBreakLoop, 2, {}},
        {kCmdLoopEnd, 1, {}},
        IfVariable(1, 1, 1, 3),
        {kCmdBreakLoop, 2, {}},
        {kBranchEnd, 1, {}},
        {kCmdLoopEnd, 0, {}}},
       {{1, 3}, {2, 3}}},
      {"jump to a label forward and backward",
       {{kCmdJumpToLabel, 0, {2}},
        SetVariable(0, 1, 99),
        {kCmdLabel, 0, {1}},
        AddToVariable(0, 2, 1),
        {kCmdLabel, 0, {2}},
        AddToVariable(0, 3, 1),
        IfVariable(0, 3, 4, 3),
        {kCmdJumpToLabel, 1, {2}},
        {kBranchEnd, 0, {}}},
       {{1, 0}, {2, 0}, {3, 3}}},
      {"jump to a missing label goes on",
       {{kCmdJumpToLabel, 0, {7}}, SetVariable(0, 1, 1)},
       {{1, 1}}},
      {"break outside a loop ends the script",
       {{kCmdBreakLoop, 0, {}}, SetVariable(0, 1, 1), SetVariable(0, 2, 1)},
       {{1, 0}, {2, 0}}},
      {"end event processing",
       {SetVariable(0, 1, 1), {kCmdEndEventProcessing, 0, {}}, SetVariable(0, 2, 1)},
       {{1, 1}, {2, 0}}},
      {"comment lines are passed over",
       {{kCmdComment, 0, {}, "note"}, {kCmdCommentLine, 0, {}, "more"}, SetVariable(0, 1, 1)},
       {{1, 1}}},
      {"unknown codes are skipped",
       {{99999, 0, {1, 2}}, {-5, 0, {}}, SetVariable(0, 1, 1)},
       {{1, 1}}},
      {"a loop end without its head goes on",
       {{kCmdLoopEnd, 0, {}}, SetVariable(0, 1, 1)},
       {{1, 1}}},
      {"choice cases match the byte the window wrote",
       {{kCmdChoiceCase, 0, {0}},
        SetVariable(1, 1, 1),
        {kCmdChoiceCase, 0, {1}},
        SetVariable(1, 1, 2),
        {20141, 0, {}}},
       {{1, 0}}},
  };
  for (const TFlowCase& c : cases) {
    SCOPED_TRACE(c.Name);
    // Variables and switches must start from zero and off, or a value left by the case before
    // could pass for a result of this one. The switch off condition also relies on switch 4 being
    // off.
    Save.ResetAll();
    RunForeground(MakeScript(c.Rows));
    // A script that hangs in a loop or a wait shows up here even when its variables happen to be
    // right.
    EXPECT_FALSE(LcfgScripter->IsRunning());
    for (auto [id, value] : c.Expected) EXPECT_EQ(Var(id), value) << "variable " << id;
  }
}

TEST_F(ScripterFlow, ACaseLineMatchesAResultWrittenThroughAHandle) {
  TLcfgScriptData& frame = LcfgScripter->PushFrame(MakeScript({{kCmdChoiceCase, 0, {0}},
                                                               SetVariable(1, 1, 1),
                                                               {kCmdChoiceCase, 0, {1}},
                                                               SetVariable(1, 1, 2),
                                                               {20141, 0, {}}}),
                                                   0);
  // The 0 is the indent of the case lines. The branch byte kept for that indent is what they
  // compare their first parameter with.
  TBranchHandle handle = LcfgScripter->HandleFor(frame, 0);
  // Plays the part of the choice window. The result 1 passes over the first case line and matches
  // the second, so variable 1 becomes 2.
  EXPECT_TRUE(LcfgScripter->SetBranchResult(handle, 1));
  RunMapInterpreter(*LcfgScripter);
  EXPECT_EQ(Var(1), 2);
  // The frame has ended: the handle writes nowhere.
  EXPECT_FALSE(LcfgScripter->SetBranchResult(handle, 0));
  // Reading through the stale handle gives no value at all, which differs from a result of 0.
  EXPECT_EQ(LcfgScripter->GetBranchResult(handle), std::nullopt);
}

// Variable 1 collects one amount per level: event 2 calls event 1 (10), then adds its own 100, the
// outer script adds 1000, and the second call command runs event 1 again (10), which makes 1120. A
// return to the wrong line would lose an amount or add it twice.
TEST_F(ScripterFlow, CallsReturnToTheLineAfterTheCall) {
  AddCommonEvent(1, kCommonEventCallOnly, MakeList({AddToVariable(0, 1, 10)}));
  AddCommonEvent(2, kCommonEventCallOnly,
                 MakeList({{kCmdCallCommonEvent, 0, {1}}, AddToVariable(0, 1, 100)}));
  RunForeground(MakeScript({{kCmdCallCommonEvent, 0, {2}},
                            AddToVariable(0, 1, 1000),
                            {kCmdCallEvent, 0, {0, 1}},
                            SetVariable(0, 2, Var(1) + 1)}));
  EXPECT_EQ(Var(1), 1120);
  // Var(1) + 1 is worked out in C++ while the list is being built, when variable 1 is still 0, so
  // the script line assigns 1 and not 1121.
  EXPECT_EQ(Var(2), 1);
  EXPECT_FALSE(LcfgScripter->IsRunning());
}

TEST_F(ScripterFlow, RecursiveCallsStopAtTheDepthLimit) {
  // The event calls itself in its first line, so each line run adds one frame and none of them
  // ever returns.
  AddCommonEvent(1, kCommonEventCallOnly, MakeList({{kCmdCallCommonEvent, 0, {1}}}));
  PushCommonEvent(*LcfgScripter, 1);
  // One call is enough to reach the limit, as the thousand or so lines it takes stay below the
  // number allowed per frame.
  EXPECT_RAISES_STRING(RunMapInterpreter(*LcfgScripter), 65294);
  // The 1002nd frame was refused before anything was pushed.
  EXPECT_EQ(LcfgScripter->Stack.Count(), kMaxCallDepth + 1);
}

TEST_F(ScripterFlow, ACallToAMissingCommonEventPushesNothing) {
  LcfgScripter->PushFrame(MakeScript({{kCmdCallCommonEvent, 0, {42}}}), 0);
  EXPECT_RAISES_STRING(RunMapInterpreter(*LcfgScripter), 65280);
  // Just the calling frame is left: the missing event is noticed before a frame is made for it.
  EXPECT_EQ(LcfgScripter->Stack.Count(), 1);
}

TEST_F(ScripterFlow, TwentyThousandLinesTakeTwoFrames) {
  TLcfEventScriptList list;
  // The list is built by hand as 20000 equal additions, so that variable 1 tells exactly how many
  // lines have run.
  for (int i = 0; i < 20000; ++i) {
    TLineRow r = AddToVariable(0, 1, 1);
    list.AddLine(TLcfEventScriptLine{r.Code, r.Indent, "", r.Params});
  }
  // A default line serves as the end line of the list.
  list.AddLine(TLcfEventScriptLine{});
  LcfgScripter->PushFrame(std::make_shared<const TScriptList>(list), 0);
  RunMapInterpreter(*LcfgScripter);
  // The interpreter breaks off in the middle of the list when the limit is used up and keeps its
  // place for the next frame.
  EXPECT_EQ(Var(1), kLinesPerFrame);
  RunMapInterpreter(*LcfgScripter);
  EXPECT_EQ(Var(1), 20000);
  // When the second frame has spent its whole limit on additions, the end line is still to be
  // read. The third call makes sure that it has been.
  RunMapInterpreter(*LcfgScripter);
  EXPECT_FALSE(LcfgScripter->IsRunning());
}

TEST_F(ScripterFlow, WaitsCountTenthsOfASecondInFrames) {
  struct TCase {
    int32_t Tenths;
    int Frames;
  };
  // A tenth of a second is 6 frames, so 3 tenths take 18. Zero and negative times still cost one
  // frame.
  for (TCase c : {TCase{3, 18}, TCase{0, 1}, TCase{-4, 1}}) {
    SCOPED_TRACE(c.Tenths);
    Save.ResetAll();
    // The assignment after the wait marks its end: variable 1 turns 1 in the same call in which
    // the wait runs out.
    LcfgScripter->PushFrame(MakeScript({{kCmdWait, 0, {c.Tenths}}, SetVariable(0, 1, 1)}), 0);
    RunMapInterpreter(*LcfgScripter);  // the wait starts
    int frames = 0;
    // The bound of 100 keeps a wait that does not end from hanging the test; the count then fails
    // the comparison below.
    while (Var(1) == 0 && frames < 100) {
      RunMapInterpreter(*LcfgScripter);
      ++frames;
    }
    EXPECT_EQ(frames, c.Frames + 0) << "frames after the one that started the wait";
  }
}

TEST_F(ScripterFlow, AParallelCommonEventAddsOnePerFrameAndRestarts) {
  AddCommonEvent(1, kCommonEventParallel, MakeList({AddToVariable(0, 1, 1)}));
  // Each call stands for one frame. The list ends within it and starts from the top in the next,
  // which gives 3 after three calls.
  for (int i = 0; i < 3; ++i) LcfgCommonEvent->RunParallel();
  EXPECT_EQ(Var(1), 3);
}

TEST_F(ScripterFlow, AParallelScriptRunsAtMostOnceAroundPerFrame) {
  // With three additions in the list, a second round within the same frame would show as a value
  // above 3, and a script cut short as one below it.
  AddCommonEvent(
      1, kCommonEventParallel,
      MakeList({AddToVariable(0, 1, 1), AddToVariable(0, 1, 1), AddToVariable(0, 1, 1)}));
  LcfgCommonEvent->RunParallel();
  EXPECT_EQ(Var(1), 3);
  LcfgCommonEvent->RunParallel();
  EXPECT_EQ(Var(1), 6);
}

TEST_F(ScripterFlow, AParallelCommonEventResumesWhereItStoodWhenItsSwitchComesBack) {
  // A wait behind each addition halts the list after every step, so the two variables show how far
  // it has come.
  AddCommonEvent(
      1, kCommonEventParallel,
      MakeList(
          {AddToVariable(0, 1, 1), {kCmdWait, 0, {0}}, AddToVariable(0, 2, 1), {kCmdWait, 0, {0}}}),
      /*switchId*/ 5);
  LcfgSystem->SetSwitch(5, 1);
  LcfgCommonEvent->RunParallel();  // +1 to variable 1, then the wait
  LcfgSystem->SetSwitch(5, 0);
  // With the switch off the script keeps its place but does not move: five frames would be more
  // than enough to finish the wait and reach the second addition.
  for (int i = 0; i < 5; ++i) LcfgCommonEvent->RunParallel();
  EXPECT_EQ(Var(1), 1);
  EXPECT_EQ(Var(2), 0);
  LcfgSystem->SetSwitch(5, 1);
  LcfgCommonEvent->RunParallel();  // the wait's frame
  LcfgCommonEvent->RunParallel();
  // Still 1, so the list was not started from the top when the switch came back; it went on with
  // the line after the wait.
  EXPECT_EQ(Var(1), 1);
  EXPECT_EQ(Var(2), 1);
}

TEST_F(ScripterFlow, AutoStartCommonEventsStartOnlyWithMoreThanTheEndLine) {
  // This event has no switch to hold it back, yet its list is just the end line, so it must not be
  // started.
  AddCommonEvent(1, kCommonEventAutoStart, MakeList({}));
  // This one has a line to run but needs switch 3, which is still off. With both events held back
  // the first run finds nothing to do.
  AddCommonEvent(2, kCommonEventAutoStart, MakeList({AddToVariable(0, 1, 1)}), 3);
  RunMapInterpreter(*LcfgScripter);
  EXPECT_FALSE(LcfgScripter->IsRunning());
  EXPECT_EQ(Var(1), 0);
  LcfgSystem->SetSwitch(3, 1);
  RunMapInterpreter(*LcfgScripter);
  // It starts again as soon as it ended, for as long as its switch holds: once around per start.
  EXPECT_GE(Var(1), 1);
}

TEST_F(ScripterFlow, AnIndexPastTheListOrAListWithoutItsEndLineEndsTheFrame) {
  TLcfgScriptData& frame =
      LcfgScripter->PushFrame(MakeScript({SetVariable(0, 1, 1)}, /*addEnd*/ false), 0);
  RunMapInterpreter(*LcfgScripter);
  EXPECT_EQ(Var(1), 1);
  EXPECT_FALSE(LcfgScripter->IsRunning());
  TLcfgScriptData& far = LcfgScripter->PushFrame(MakeScript({SetVariable(0, 2, 1)}), 0);
  far.LineIndex = 1000;
  (void)frame;
  RunMapInterpreter(*LcfgScripter);
  EXPECT_EQ(Var(2), 0);
  EXPECT_FALSE(LcfgScripter->IsRunning());
}

TEST_F(ScripterFlow, QueuedTextsFillTheMessageWindowFourLinesAtATime) {
  // The empty text closes a page: the first window gets just "one", and the empty text itself is
  // not shown. The next page then takes four lines and leaves "six" for a third.
  Message.Queue = {"one", "", "two", "three", "four", "five", "six"};
  // Set beforehand to show that opening a window for queued texts takes the face away.
  LcfgSystem->FaceShown = 1;
  RunMapInterpreter(*LcfgScripter);
  EXPECT_EQ(Message.Lines, (std::vector<std::string>{"one"}));
  EXPECT_EQ(LcfgSystem->FaceShown, 0);
  EXPECT_TRUE(LcfgScripter->WaitingForMessage);
  // Plays the player dismissing the window, which lets the next run fetch another page.
  Message.Visible = false;
  RunMapInterpreter(*LcfgScripter);
  EXPECT_EQ(Message.Lines, (std::vector<std::string>{"two", "three", "four", "five"}));
  // While the window shows (and is not at the first step of closing) nothing more is fed.
  RunMapInterpreter(*LcfgScripter);
  EXPECT_EQ(Message.Queue.size(), 1u);
  // The window still counts as visible here, but its first closing step is already enough for the
  // next page to be fed.
  Message.FirstCloseStep = true;
  RunMapInterpreter(*LcfgScripter);
  EXPECT_EQ(Message.Lines, (std::vector<std::string>{"six"}));
}

TEST_F(ScripterFlow, MessageCommandsWaitForTheWindow) {
  Message.Visible = true;
  LcfgScripter->PushFrame(MakeScript({{kCmdShowMessage, 0, {}, "hi"}, SetVariable(0, 1, 1)}), 0);
  RunMapInterpreter(*LcfgScripter);
  // The command did not run, so the index stays on it and the same line is tried again in the next
  // frame.
  EXPECT_EQ(LcfgScripter->GetTopFrame().LineIndex, 0);
  // Closing after a message it may start.
  Message.Closing = true;
  Message.ShownBefore = true;
  LcfgScripter->GetTopFrame().LineIndex = 0;
  // Runs a single command, without the frame loop around it. The index moving to 1 means that the
  // message was accepted although the window is still visible.
  LcfgScripter->ExecuteCommand();
  EXPECT_EQ(LcfgScripter->GetTopFrame().LineIndex, 1);
  // A teleport waits until the window is gone.
  TLcfgScriptData& frame = LcfgScripter->PushFrame(MakeScript({{kCmdTeleport, 0, {1, 0, 0}}}), 0);
  // False together with an unchanged index means that the command has to be tried again later.
  EXPECT_FALSE(LcfgScripter->ExecuteCommand());
  EXPECT_EQ(frame.LineIndex, 0);
}

TEST(EventCommandTable, IsSortedUniqueAndHoldsEveryDispatchedCode) {
  auto table = EventCommandTable();
  // Each listed code is looked up further down, so with equal sizes, and as long as the list names
  // no code twice, the table cannot hold an entry that the list lacks.
  EXPECT_EQ(table.size(), std::size(kDispatchedEventCommands));
  // Only the lines that mark a place for a jump do nothing when reached.
  const std::set<int32_t> placeMarks = {kCmdLabel, kCmdLoop};
  for (size_t i = 0; i < table.size(); ++i) {
    SCOPED_TRACE(table[i].Code);
    if (i > 0) {
      // Strictly less covers both rules at once: the codes ascend and none occurs twice.
      EXPECT_LT(table[i - 1].Code, table[i].Code);
    }
    // Compares addresses, so the lookup must return this very entry and not a copy or a neighbour.
    EXPECT_EQ(FindEventCommand(table[i].Code), &table[i]);
    // Holds in both directions: a label or loop line has no handler, and an entry of another code
    // must have one.
    EXPECT_EQ(table[i].Handler == nullptr, placeMarks.count(table[i].Code) == 1);
  }
  for (TEventCommandCode code : kDispatchedEventCommands)
    EXPECT_NE(FindEventCommand(code), nullptr);
  // Continuation and end lines are not dispatched: they are skipped when reached.
  for (TEventCommandCode code :
       {kCmdMessageLine, kCmdChoiceEnd, kCmdBattleEnd, kCmdShopEnd, kCmdInnEnd, kCmdCommentLine})
    EXPECT_EQ(FindEventCommand(code), nullptr) << code;
  EXPECT_EQ(FindEventCommand(-1), nullptr);
  EXPECT_EQ(FindEventCommand(99999), nullptr);
}

}  // namespace

namespace {

class ScripterInput : public ScriptTest {};

TEST_F(ScripterInput, KeyCodesByClassLaterClassesWin) {
  struct TCase {
    const char* Name;
    std::vector<TMultiInputButton> Pressed;
    // Sets the accept flags on the scripter under test, as a key that is held but not accepted
    // must not be reported.
    std::function<void(TLcfgBaseScripter&)> Accept;
    int32_t Code;
  };
  // When several accepted keys are held, one code comes back: cancel gives 6 and beats decision
  // with 5, digit 7 gives 17 and beats digit 2, and up gives 4 and beats left. A single accepted
  // up even beats shift, which is otherwise looked at as a class of its own.
  const TCase cases[] = {
      {"nothing accepted", {ibDecision}, [](auto&) {}, 0},
      {"decision", {ibDecision}, [](auto& s) { s.AcceptDecision = 1; }, 5},
      {"cancel wins over decision",
       {ibDecision, ibCancel},
       [](auto& s) { s.AcceptDecision = s.AcceptCancel = 1; },
       6},
      {"highest digit", {ibNum2, ibNum7}, [](auto& s) { s.AcceptDigits = 1; }, 17},
      {"first operator in order", {ibAdd, ibDivide}, [](auto& s) { s.AcceptOperators = 1; }, 23},
      {"shift", {ibShift}, [](auto& s) { s.AcceptShift = 1; }, 7},
      {"directions: up first", {ibLeft, ibUp}, [](auto& s) { s.AcceptDirections = 1; }, 4},
      {"single up returns at once",
       {ibUp, ibShift},
       [](auto& s) { s.AcceptUp = s.AcceptShift = 1; },
       4},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    // A new scripter for each case, because accept flags left set would let keys of an earlier
    // case through.
    TLcfgScripter s;
    c.Accept(s);
    Input.Clear();
    for (TMultiInputButton b : c.Pressed) Input.Press(b);
    EXPECT_EQ(s.ReadKeyCode(true), c.Code);
  }
}

TEST_F(ScripterInput, AWaitForTheDecisionKeyIgnoresItsTenths) {
  // The second parameter 1 asks for the decision key. The 3 tenths would be over after 18 frames
  // if they counted.
  LcfgScripter->PushFrame(MakeScript({{kCmdWait, 0, {3, 1}}, SetVariable(0, 1, 1)}), 0);
  // The input is latched anew as the wait starts: a press of this frame does not end it.
  Input.Press(ibDecision);
  RunMapInterpreter(*LcfgScripter);
  EXPECT_EQ(Var(1), 0);
  Input.Clear();
  // Thirty frames without a key go well past those 18, so variable 1 still being 0 shows that time
  // does not end this wait.
  for (int i = 0; i < 30; ++i) RunMapInterpreter(*LcfgScripter);
  EXPECT_EQ(Var(1), 0);
  Input.Press(ibDecision);
  RunMapInterpreter(*LcfgScripter);
  EXPECT_EQ(Var(1), 1);
}

}  // namespace

namespace {

// Puts a counting field scene and a switchable program in the place of the game's own, so that a
// test can see nights spent at the inn and press the end key.
class ScripterScenes : public ScriptTest {
 protected:
  // The nights the party spent at the inn.
  class TFakeField : public TFieldSceneStandIn {
   public:
    int Nights = 0;
    void StayAtInn() override { ++Nights; }
  };
  class TFakeProgram : public TProgramSeam {
   public:
    bool TestPlay = false, EndKey = false;
    bool IsTestPlay() const override { return TestPlay; }
    bool IsEventEndKeyHeld() const override { return EndKey; }
  };
  ScripterScenes() {
    // The seams hold plain pointers to members of this fixture, so the interpreter must not run on
    // them after the fixture is gone.
    GameSeams.Field = &Field;
    GameSeams.Program = &Program;
  }
  TFakeField Field;
  TFakeProgram Program;
};

TEST_F(ScripterScenes, BattleCasesMatchTheResultTheSceneWrote) {
  for (uint8_t result : {0, 1, 2}) {
    SCOPED_TRACE(int{result});
    Save.ResetAll();
    TLcfgScriptData& frame = LcfgScripter->PushFrame(MakeScript({{kCmdBattleVictory, 0},
                                                                 SetVariable(1, 1, 10),
                                                                 {kCmdBattleEscape, 0},
                                                                 SetVariable(1, 1, 11),
                                                                 {kCmdBattleDefeat, 0},
                                                                 SetVariable(1, 1, 12),
                                                                 {kCmdBattleEnd, 0}}),
                                                     0);
    // Written before the first run, in place of the battle scene. The case lines at indent 0 read
    // it from there.
    LcfgScripter->SetBranchResult(LcfgScripter->HandleFor(frame, 0), result);
    RunMapInterpreter(*LcfgScripter);
    // The assignments are numbered to match: result 2, for instance, passes over victory and
    // escape and runs the defeat case, which gives 12.
    EXPECT_EQ(Var(1), 10 + result);
  }
}

TEST_F(ScripterScenes, AnEscapeEndsTheFrameWhenTheBattleCommandAskedForIt) {
  TLcfgScriptData& frame = LcfgScripter->PushFrame(MakeScript({SetVariable(0, 1, 1)}), 0);
  LcfgScripter->BattleResult = LcfgScripter->HandleFor(frame, 0);
  LcfgScripter->EndOnEscape = 1;
  // The result 1 is an escape, as in the case lines of the test above.
  frame.SetBranch(0, 1);
  RunMapInterpreter(*LcfgScripter);
  // The result is looked at before the next line runs, so the frame ends without reaching the
  // assignment.
  EXPECT_EQ(Var(1), 0);
  EXPECT_FALSE(LcfgScripter->IsRunning());
  // The request is used up with the battle it was made for and does not reach a later one.
  EXPECT_EQ(LcfgScripter->EndOnEscape, 0);
}

TEST_F(ScripterScenes, AnInnOfferIsPaidForWhenTheWindowClosesWithStay) {
  TLcfgScriptData& frame = LcfgScripter->PushFrame(MakeScript({SetVariable(0, 1, 1)}), 0);
  // An open offer of 30 gold whose answer is read through the handle, that is from the branch byte
  // at indent 0.
  LcfgScripter->InnOffer = TInnOffer{true, 30, LcfgScripter->HandleFor(frame, 0)};
  // The answer 0 means stay.
  frame.SetBranch(0, 0);
  LcfgPartyInfo->Gold = 100;
  Message.Visible = true;
  // The window is still up, so neither the gold nor the night may be taken yet.
  LcfgScripter->ExecuteCommand();
  EXPECT_EQ(LcfgPartyInfo->Gold, 100);
  EXPECT_EQ(Field.Nights, 0);
  Message.Visible = false;
  RunMapInterpreter(*LcfgScripter);
  // 100 less the price of 30. The script goes on in the same run, as variable 1 shows.
  EXPECT_EQ(LcfgPartyInfo->Gold, 70);
  EXPECT_EQ(Field.Nights, 1);
  EXPECT_EQ(Var(1), 1);
  // With the offer cleared, a later frame cannot charge for it again.
  EXPECT_FALSE(LcfgScripter->InnOffer.Pending);
}

TEST_F(ScripterScenes, TheEndKeyOfATestPlayEndsTheRunningFrameOncePerFrame) {
  LcfgScripter->PushFrame(MakeScript({SetVariable(0, 1, 1)}), 0);
  // The top frame waits for the decision key.
  LcfgScripter->PushFrame(MakeScript({{kCmdWait, 0, {0, 1}}, SetVariable(0, 2, 1)}), 0);
  Program.EndKey = true;
  RunMapInterpreter(*LcfgScripter);
  EXPECT_EQ(LcfgScripter->Stack.Count(), 2);  // not a test play
  Program.TestPlay = true;
  // Shown to check that ending a frame by the key closes the message window too.
  Message.Visible = true;
  RunMapInterpreter(*LcfgScripter);
  // One frame is gone although the key is still held: the lower one survives this call and would
  // be ended by the next.
  EXPECT_EQ(LcfgScripter->Stack.Count(), 1);
  EXPECT_FALSE(Message.Visible);
  // Released so that the lower frame can run to its end. Variable 2 stays 0, because its frame was
  // cut off during the wait.
  Program.EndKey = false;
  RunMapInterpreter(*LcfgScripter);
  EXPECT_EQ(Var(1), 1);
  EXPECT_EQ(Var(2), 0);
}

}  // namespace

namespace {

class BattleScripter : public ScriptTest {};

TEST_F(BattleScripter, RunsOnlyWhileAnEnemyLivesAndFlushesTheInputAtTheEnd) {
  // No enemy exists yet, so the first run must leave the script where it is, neither run nor
  // dropped.
  LcfgBattleScripter->PushFrame(MakeScript({SetVariable(0, 1, 1)}), 0);
  LcfgBattleScripter->RunFrame();
  EXPECT_EQ(Var(1), 0);
  EXPECT_TRUE(LcfgBattleScripter->IsRunning());
  LcfgMonster->AddNewItem().Setup(1);
  // Checked first, because without a living enemy the run below would do nothing and fail for the
  // wrong reason.
  ASSERT_GT(LcfgMonster->CountAlive(), 0);
  Input.Press(ibDecision);
  LcfgBattleScripter->RunFrame();
  EXPECT_EQ(Var(1), 1);
  EXPECT_FALSE(LcfgBattleScripter->IsRunning());
  // The frame's end forgets the keys, so nothing pressed for the event acts on the battle.
  EXPECT_EQ(Input.Held, 0u);
}

TEST_F(BattleScripter, QueuedTextsOpenTheBattleWindowOneLineAtATime) {
  LcfgMonster->AddNewItem().Setup(1);
  LcfgBattleScripter->PushFrame(MakeScript({SetVariable(0, 1, 1)}), 0);
  Message.Queue = {"one", "two"};
  LcfgBattleScripter->RunFrame();
  EXPECT_EQ(Message.Lines, (std::vector<std::string>{"one"}));
  // The script stays behind the queued texts: its assignment has to wait while they are shown, and
  // "two" is not put into the same window as it would be on the map.
  EXPECT_EQ(Var(1), 0);
}

}  // namespace
