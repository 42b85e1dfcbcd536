// The commands of what the party holds: timers, gold, items and members, with their bounds.
#include <gtest/gtest.h>

#include "CommandWorld.h"

namespace {

// Each test runs event commands with raw parameter lists and then reads the party-wide state they
// changed. Run carries them out on the map, while the battle test pushes its script to the battle
// interpreter and steps it by hand. Most lists begin with the operation, and a source flag tells
// whether the number after it is a constant or the variable to read. The party state is shared by
// all cases of a test, so each case first sets or resets what it measures.
class PartyCommands : public CommandWorld {};

TEST_F(PartyCommands, TimersSetInSecondsPlusAFrameHeldToTheCapStartedAndStopped) {
  LcfgSystem->SetVariable(4, 90);
  struct TCase {
    const char* Name;
    // In order: operation (0 sets, 1 starts, 2 stops), source flag, seconds or variable number,
    // shown, kept running in battle, and the timer, where 0 is timer 1.
    std::vector<int32_t> Params;
    int32_t Timer1Frames, Timer2Frames;
    uint8_t Running1, Shown1, InBattle1, Running2;
  };
  // Frames are seconds * 60 + 59, so 90 seconds from variable 4 give 5459. The cap of 359999 is
  // what 5999 seconds give, and 6000 would pass it. A negative count gives 0 without the extra 59.
  const TCase cases[] = {
      {"0 seconds is 59 frames", {0, 0, 0, 0, 0, 0}, 59, 0, 0, 0, 0, 0},
      {"6000 seconds is the cap", {0, 0, 6000, 0, 0, 0}, 359999, 0, 0, 0, 0, 0},
      {"seconds from a variable", {0, 1, 4, 0, 0, 0}, 5459, 0, 0, 0, 0, 0},
      {"a negative count is 0", {0, 0, -5, 0, 0, 0}, 0, 0, 0, 0, 0, 0},
      {"any other timer is timer 2", {0, 0, 1, 0, 0, 7}, 0, 119, 0, 0, 0, 0},
      {"start shown and in battle", {1, 0, 0, 1, 1, 0}, 0, 0, 1, 1, 1, 0},
      {"start timer 2 hidden", {1, 0, 0, 0, 0, 1}, 0, 0, 0, 0, 0, 1},
      {"an unknown operation", {3, 0, 10, 0, 0, 0}, 0, 0, 0, 0, 0, 0},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    // Starting one timer leaves its flags set, so without the reset the next case would see them.
    LcfgPartyInfo->Reset();
    Run({{kCmdTimer, 0, c.Params}});
    EXPECT_EQ(LcfgPartyInfo->Timer1Frames, c.Timer1Frames);
    EXPECT_EQ(LcfgPartyInfo->Timer2Frames, c.Timer2Frames);
    EXPECT_EQ(LcfgPartyInfo->Timer1Running, c.Running1);
    EXPECT_EQ(LcfgPartyInfo->Timer1Shown, c.Shown1);
    EXPECT_EQ(LcfgPartyInfo->Timer1InBattle, c.InBattle1);
    EXPECT_EQ(LcfgPartyInfo->Timer2Running, c.Running2);
  }
  LcfgPartyInfo->StartTimer(0, true, false);
  Run({{kCmdTimer, 0, {2, 0, 0, 0, 0, 0}}});
  EXPECT_EQ(LcfgPartyInfo->Timer1Running, 0);
}

TEST_F(PartyCommands, GoldAndItemsStayWithinTheirBounds) {
  LcfgSystem->SetVariable(3, 40);
  struct TCase {
    const char* Name;
    int32_t GoldBefore;
    std::vector<int32_t> Params;
    int32_t GoldAfter;
  };
  // The sum is held to 0 and 999999 after the operation: 20 with -50 added would be -30 and
  // becomes 0.
  const TCase gold[] = {
      {"add", 10, {0, 0, 25}, 35},
      {"add from a variable", 10, {0, 1, 3}, 50},
      {"add to the cap", 999990, {0, 0, 100}, 999999},
      {"remove", 100, {1, 0, 30}, 70},
      {"remove never below 0", 20, {1, 0, 30}, 0},
      {"a negative amount adds nothing below 0", 20, {0, 0, -50}, 0},
      {"an unknown operation", 20, {2, 0, 5}, 20},
  };
  for (const TCase& c : gold) {
    SCOPED_TRACE(c.Name);
    LcfgPartyInfo->Gold = c.GoldBefore;
    Run({{kCmdChangeGold, 0, c.Params}});
    EXPECT_EQ(LcfgPartyInfo->Gold, c.GoldAfter);
  }

  struct TItemCase {
    const char* Name;
    int32_t Before;
    // In order: operation, source flag and number of the item, then source flag and number of the
    // count.
    std::vector<int32_t> Params;
    int32_t After;
  };
  // One variable serves as both item and count in the case "from variables": it names item 2 and
  // adds 2 of it, so 1 becomes 3.
  LcfgSystem->SetVariable(5, 2);
  const TItemCase items[] = {
      {"add", 0, {0, 0, 2, 0, 3}, 3},
      {"add up to 99", 90, {0, 0, 2, 0, 20}, 99},
      {"item and count from variables", 1, {0, 1, 5, 1, 5}, 3},
      {"remove", 5, {1, 0, 2, 0, 2}, 3},
      {"remove more than held", 5, {1, 0, 2, 0, 9}, 0},
  };
  for (const TItemCase& c : items) {
    SCOPED_TRACE(c.Name);
    // An entry holds at most 99, so this empties it whatever the last case left.
    LcfgPartyInfo->RemoveItems(2, 99);
    if (c.Before) LcfgPartyInfo->AddItems(2, c.Before);
    Run({{kCmdChangeItems, 0, c.Params}});
    EXPECT_EQ(LcfgPartyInfo->GetItemCount(2), c.After);
  }
}

TEST_F(PartyCommands, MembersJoinAndLeaveOnTheMapWithTheGameOverCheck) {
  Run({{kCmdChangeParty, 0, {0, 0, 3}}, {kCmdChangeParty, 0, {1, 0, 1}}});
  EXPECT_EQ(LcfgPartyInfo->Members, (std::vector<uint16_t>{2, 3}));
  EXPECT_TRUE(Battle.PartyChanges.empty());
  // A party left with fallen members only: the game is over.
  LcfgPlayer->GetItem(3).HP = 0;
  // Removing actor 2 leaves actor 3 alone, who has 0 HP. The command checks for this after the
  // change and sets the scene itself.
  Run({{kCmdChangeParty, 0, {1, 0, 2}}});
  EXPECT_EQ(LcfgSystem->SceneId, lsGameOver);
  LcfgSystem->SceneId = lsField;
  LcfgPartyInfo->Members = {2, 3};
  // Adding a member twice or removing an absent one changes nothing.
  LcfgSystem->SetVariable(1, 3);
  // The first command reads actor 3 from variable 1, who is already a member; the second names
  // actor 1, who left before.
  Run({{kCmdChangeParty, 0, {0, 1, 1}}, {kCmdChangeParty, 0, {1, 0, 1}}});
  EXPECT_EQ(LcfgPartyInfo->Members, (std::vector<uint16_t>{2, 3}));
  // Actor 9 raises an error and is not passed over like a member added twice.
  EXPECT_RAISES_STRING(Run({{kCmdChangeParty, 0, {0, 0, 9}}}), 65289);
}

TEST_F(PartyCommands, InBattleTheSceneHearsOfEachChangeWithThePlacesBefore) {
  InBattle();
  Battle.Escapable = true;
  // Each change is given twice, and only the first of each pair alters the party. The battle scene
  // therefore gets two lists, always of four places with -1 for an empty one.
  LcfgBattleScripter->PushFrame(MakeScript({{kCmdChangeParty, 0, {0, 0, 3}},
                                            {kCmdChangeParty, 0, {0, 0, 3}},
                                            {kCmdChangeParty, 0, {1, 0, 2}},
                                            {kCmdChangeParty, 0, {1, 0, 2}}}),
                                0);
  while (LcfgBattleScripter->IsRunning()) LcfgBattleScripter->ExecuteCommand();
  // The places before each change that changed the party.
  EXPECT_EQ(Battle.PartyChanges,
            (std::vector<std::vector<int32_t>>{{1, 2, -1, -1}, {1, 2, 3, -1}}));
  EXPECT_EQ(LcfgPartyInfo->Members, (std::vector<uint16_t>{1, 3}));
}

}  // namespace
