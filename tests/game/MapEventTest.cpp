// Live map events: the page whose conditions hold, triggers and start requests, and the
// parallel process of a page.
#include <gtest/gtest.h>

#include "EventWorld.h"
#include "data/LD_Item.h"
#include "game/LGD_PartyInfo.h"
#include "game/MapInterpreter.h"

namespace {

// Each test writes event pages into the map's data with AddEvent and AddPage, and Live then gives
// the running event that chose among them. Switches, variables, party and timers are global state
// that the page conditions read, so after a direct change a test calls RefreshPages before it
// looks at the page number. Start requests wait on the event until RunMapInterpreter takes them
// up, while parallel pages run inside Frame. The scripts mostly add to variables, so Var tells how
// often and how far a script ran.
class MapEvents : public EventWorld {};

TEST_F(MapEvents, TheHighestPageWhoseConditionsHoldWinsForEachKindOfCondition) {
  struct TCase {
    const char* Name;
    uint8_t Flag;
    std::function<void(TLcfEventCondition&)> Set;  // the condition of page 2
    std::function<void()> Meet;                    // makes it hold
  };
  // Each condition must fail at first and hold after Meet. For "variable not equal" the reset
  // variable is 0 and so is the value compared with, which keeps page 2 out until the variable
  // becomes -1. For timer 1, 30 * 60 + 59 = 1859 frames still count as 30 whole seconds, so a
  // limit of 30 is met on its very last frame.
  const TCase cases[] = {
      {"switch A", kCondSwitchA, [](auto& c) { c.SwitchA = 3; },
       [] { LcfgSystem->SetSwitch(3, 1); }},
      {"switch B", kCondSwitchB, [](auto& c) { c.SwitchB = 4; },
       [] { LcfgSystem->SetSwitch(4, 1); }},
      {"variable at least", kCondVariable,
       [](auto& c) {
         c.VariableID = 2;
         c.VariableValue = 5;
         c.CompareOp = 1;
       },
       [] { LcfgSystem->SetVariable(2, 6); }},
      {"variable not equal", kCondVariable,
       [](auto& c) {
         c.VariableID = 2;
         c.VariableValue = 0;
         c.CompareOp = 5;
       },
       [] { LcfgSystem->SetVariable(2, -1); }},
      {"item held", kCondItem, [](auto& c) { c.ItemID = 7; },
       [] { LcfgPartyInfo->AddItems(7, 1); }},
      {"actor in the party", kCondActor, [](auto& c) { c.ActorID = 2; },
       [] {
         LcfgPartyInfo->Members = {1, 2};
       }},
      {"timer 1 at most", kCondTimer, [](auto& c) { c.TimerSeconds = 30; },
       [] { LcfgPartyInfo->Timer1Frames = 30 * 60 + 59; }},
      {"timer 2 at most", kCondTimer2, [](auto& c) { c.Timer2Seconds = 10; },
       [] { LcfgPartyInfo->Timer2Frames = 9 * 60; }},
  };
  LcfItem->GetOrCreateItem(7);
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    Save.ResetAll();
    LcfgPartyInfo->Members = {1};
    // Both timers start at 100 seconds, above the limits of 30 and 10. Left at 0 they would meet
    // "at most" from the start, and page 1 would never be seen.
    LcfgPartyInfo->Timer1Frames = LcfgPartyInfo->Timer2Frames = 100 * 60;
    TLcfEventItem& e = AddEvent(1, 2, 2);
    AddPage(e, kTriggerDecision, MakeList({}));
    TLcfEventPageItem& second = AddPage(e, kTriggerDecision, MakeList({}));
    // Page 1 has no condition flags and so holds throughout; page 2 can only win by its higher
    // number.
    second.Condition.Flags = c.Flag;
    c.Set(second.Condition);
    // The live event of the previous case goes, so that Live(1) is built on the pages just added.
    LcfgMap->Events.Clear();
    TLcfgEventItem& live = Live(1);
    EXPECT_EQ(live.GetPageNumber(), 1);
    c.Meet();
    RefreshPages();
    EXPECT_EQ(live.GetPageNumber(), 2);
  }
}

// A running timer refreshes the pages itself each time it passes a whole second: a page that
// waits for timer 1 at most 1 second is chosen as the count goes below 2 seconds.
TEST_F(MapEvents, ARunningTimerTurnsTheTimerPageWhenItsSecondsPass) {
  LcfgSystem->SceneId = lsField;
  TLcfEventItem& e = AddEvent(1, 2, 2);
  AddPage(e, kTriggerDecision, MakeList({}));
  TLcfEventPageItem& second = AddPage(e, kTriggerDecision, MakeList({}));
  second.Condition.Flags = kCondTimer;
  second.Condition.TimerSeconds = 1;
  // Setting 3 seconds gives 3 * 60 + 59 = 239 frames. After 60 ticks 179 are left, which is 2
  // seconds, and after 120 ticks 119 are left, which is 1 second and meets the limit.
  LcfgPartyInfo->SetTimer(0, 3);
  LcfgPartyInfo->StartTimer(0, false, false);
  TLcfgEventItem& live = Live(1);
  EXPECT_EQ(live.GetPageNumber(), 1);
  for (int i = 0; i < 60; ++i) UpdatePartyTimers();
  EXPECT_EQ(LcfgPartyInfo->GetTimer1Seconds(), 2);
  EXPECT_EQ(live.GetPageNumber(), 1);
  // RefreshPages is not called here: the page turn has to come out of the timer update itself.
  for (int i = 0; i < 60; ++i) UpdatePartyTimers();
  EXPECT_EQ(LcfgPartyInfo->GetTimer1Seconds(), 1);
  EXPECT_EQ(live.GetPageNumber(), 2);
}

// A switch command of an event's own route has the map's events choose their pages at once: the
// event takes the page the switch turns, whose other route starts from its beginning, and the
// route that ran stops for this frame.
TEST_F(MapEvents, ARouteSwitchCommandTurnsThePageAndStopsTheRouteThatRan) {
  TLcfEventItem& e = AddEvent(1, 8, 5);
  TLcfEventPageItem& walking = AddPage(e, kTriggerDecision, MakeList({}));
  walking.MoveType = kMoveTypeRoute;
  for (int32_t code : {int32_t{kMoveSwitchOn}, int32_t{kTurnRight}}) {
    TLcfMoveRouteItem command;
    command.Code = code;
    command.Value = 4;
    walking.MoveRoute.AddCommand(command);
  }
  walking.MoveRoute.Repeat = 1;
  TLcfEventPageItem& turned = AddPage(e, kTriggerDecision, MakeList({}));
  turned.Condition.Flags = kCondSwitchA;
  turned.Condition.SwitchA = 4;
  turned.MoveType = kMoveTypeRoute;
  TLcfMoveRouteItem left;
  left.Code = kTurnLeft;
  turned.MoveRoute.AddCommand(left);
  TLcfgEventItem& live = Live(1);
  RefreshPages();
  ASSERT_EQ(live.GetPageNumber(), 1);
  const uint8_t facing = live.Facing;
  // A high stop count makes the next route command due, so the single Update below already runs
  // the switch command.
  live.StopCounter = 1000;
  live.Update();
  EXPECT_EQ(LcfgSystem->GetSwitch(4), 1);
  EXPECT_EQ(live.GetPageNumber(), 2);
  EXPECT_EQ(live.PageRouteIndex, 0);
  EXPECT_EQ(live.Facing, facing);  // neither the turn after the switch nor the new route ran
}

// Page numbers count from 1, and 0 says that no page holds. The only page here waits for a switch
// that is off, so the event has neither a trigger nor a body that blocks.
TEST_F(MapEvents, NoPageMeansThroughAndTriggerNone) {
  TLcfEventItem& e = AddEvent(1, 2, 2);
  AddPage(e, kTriggerDecision, MakeList({})).Condition.Flags = kCondSwitchA;
  TLcfgEventItem& live = Live(1);
  EXPECT_EQ(live.GetPageNumber(), 0);
  EXPECT_EQ(live.GetTrigger(), kTriggerNone);
  EXPECT_EQ(live.Through, 1);
}

TEST_F(MapEvents, AnOperatorOutsideTheSixHolds) {
  TLcfEventItem& e = AddEvent(1, 2, 2);
  AddPage(e, kTriggerDecision, MakeList({}));
  TLcfEventPageItem& second = AddPage(e, kTriggerDecision, MakeList({}));
  second.Condition.Flags = kCondVariable;
  second.Condition.VariableValue = 100;
  // Comparison code 9 is not a known operator. Such a condition counts as met, so page 2 wins over
  // page 1 whatever the variable holds.
  second.Condition.CompareOp = 9;
  EXPECT_EQ(Live(1).GetPageNumber(), 2);
}

TEST_F(MapEvents, AnAutoStartPageRunsItsScriptAndOneWithOnlyTheEndLineNeverAsks) {
  TLcfEventItem& empty = AddEvent(1, 2, 2);
  AddPage(empty, kTriggerAutoStart, MakeList({}));
  TLcfEventItem& once = AddEvent(2, 3, 3);
  // The script turns its own switch on, which takes the event to its second page.
  AddPage(once, kTriggerAutoStart, MakeList({AddToVariable(0, 1, 1), SwitchOn(0, 9)}));
  AddPage(once, kTriggerDecision, MakeList({})).Condition.Flags = kCondSwitchA;
  once.Pages.GetItem(2).Condition.SwitchA = 9;
  Live(1);
  Live(2);
  // Three rounds show that the script of event 2 ran once only. Had its switch not moved it off
  // the auto-start page, each round could start it again and variable 1 would pass 1.
  for (int i = 0; i < 3; ++i) {
    Frame();
    RunMapInterpreter(*LcfgScripter);
  }
  EXPECT_EQ(Live(1).StartRequested, 0);
  EXPECT_EQ(Var(1), 1);
  EXPECT_EQ(Live(2).GetPageNumber(), 2);
}

TEST_F(MapEvents, AParallelPageRestartsWhenItIsChosenAgain) {
  TLcfEventItem& e = AddEvent(1, 2, 2);
  AddPage(e, kTriggerParallel,
          MakeList({AddToVariable(0, 1, 1), {kCmdWait, 0, {10}}, AddToVariable(0, 2, 1)}));
  AddPage(e, kTriggerDecision, MakeList({})).Condition.Flags = kCondSwitchA;
  e.Pages.GetItem(2).Condition.SwitchA = 5;
  TLcfgEventItem& live = Live(1);
  Frame();
  EXPECT_EQ(Var(1), 1);
  EXPECT_TRUE(live.PageScripter.IsRunning());
  // The page has to be left and chosen again for the restart, hence a refresh after each change of
  // the switch. With a single refresh at the end the event would still be on page 1 and its script
  // would go on inside the wait.
  LcfgSystem->SetSwitch(5, 1);
  RefreshPages();
  LcfgSystem->SetSwitch(5, 0);
  RefreshPages();
  Frame();
  // Started again from its first line, not resumed inside its wait.
  EXPECT_EQ(Var(1), 2);
  // The addition to variable 2 stands after the wait, so 0 proves that the second run is also only
  // at its wait.
  EXPECT_EQ(Var(2), 0);
}

TEST_F(MapEvents, EraseEventAndCallEventOfTheOwner) {
  TLcfEventItem& e = AddEvent(4, 2, 2);
  // The number 10005 stands for the event that runs the script, here event 4, and the 2 after it
  // is the page. The called page runs to its end before the erase command that follows it.
  AddPage(e, kTriggerDecision, MakeList({{kCmdCallEvent, 0, {1, 10005, 2}}, {kCmdEraseEvent, 0}}));
  // The condition of this page does not hold, yet the call runs its script: a call names its page
  // directly and does not ask for the conditions.
  AddPage(e, kTriggerDecision, MakeList({AddToVariable(0, 1, 1)})).Condition.Flags = kCondSwitchA;
  TLcfgEventItem& live = Live(4);
  live.RequestStart();
  EXPECT_EQ(live.StartRequested, 1);
  RunMapInterpreter(*LcfgScripter);
  EXPECT_EQ(Var(1), 1);
  EXPECT_EQ(live.Active, 0);
  EXPECT_FALSE(LcfgScripter->IsRunning());
  // The mark is cleared when the script ends, even though the script erased its own event on the
  // way.
  EXPECT_EQ(live.RunningOwnScript, 0);
}

TEST_F(MapEvents, TheEventThatStartedAScriptTurnsToThePartyAndBackAfterwards) {
  TLcfEventItem& e = AddEvent(1, 5, 3);
  AddPage(e, kTriggerDecision, MakeList({AddToVariable(0, 1, 1)})).Direction = kDirDown;
  TLcfgEventItem& live = Live(1);
  Hero.X = 5;
  Hero.Y = 5;
  // The page looks down, which is also the direction of the party two tiles below. Turning the
  // event left first makes both the turn to the party and the return visible.
  live.SetDirection(kDirLeft);
  live.SetFacing(kDirLeft);
  live.RequestStart();
  EXPECT_EQ(live.Facing, kDirDown);
  // Only the facing turns to the party. The move direction keeps the old value.
  EXPECT_EQ(live.MoveDirection, kDirLeft);
  RunMapInterpreter(*LcfgScripter);
  EXPECT_EQ(Var(1), 1);
  EXPECT_EQ(live.Facing, kDirLeft);
}

class WrappingMapEvents : public EventWorld {
 protected:
  WrappingMapEvents() : EventWorld(kScrollBoth) {}
};

TEST_F(WrappingMapEvents, AnEventTouchFiresWhenTheEventBumpsIntoThePartyAcrossTheEdge) {
  TLcfEventItem& e = AddEvent(1, 19, 5);
  AddPage(e, kTriggerEventTouch, MakeList({AddToVariable(0, 1, 1)}));
  Hero.X = 0;
  Hero.Y = 5;
  TLcfgEventItem& live = Live(1);
  // Column 19 is the last one, so on this looping map a step right leads to column 0, where the
  // party stands. The party blocks the step, and the bump itself makes the start request.
  live.Move(kDirRight);
  EXPECT_EQ(live.StepRemaining, 0);
  EXPECT_EQ(live.StartRequested, 1);
  EXPECT_EQ(live.StartedByDecision, 0);
}

TEST_F(MapEvents, ACallToAPageOfAMissingEventPushesNothing) {
  LcfgScripter->PushFrame(MakeScript({{kCmdCallEvent, 0, {1, 77, 1}}}), 0);
  EXPECT_RAISES_STRING(RunMapInterpreter(*LcfgScripter), 65281);
  // The one frame left is that of the caller: the error comes before a frame for the called page
  // is pushed.
  EXPECT_EQ(LcfgScripter->Stack.Count(), 1);
}

TEST_F(MapEvents, AParallelScriptWhoseOwnerIsGoneStops) {
  AddCommonEvent(1, kCommonEventCallOnly, MakeList({AddToVariable(0, 1, 1)}));
  TLcfgRegularScripter s;
  // No owner with the number 99 exists. The first addition still runs, then the script stops, so
  // variable 1 ends at 1 and not at 2.
  s.Start(99, MakeScript({AddToVariable(0, 1, 1), AddToVariable(0, 1, 1)}));
  s.RunFrame();
  EXPECT_EQ(Var(1), 1);
}

}  // namespace
