// The party character: events started ahead across counters, encounters, terrain effects of a
// step, the view, and the transfer with the map tree's settings.
#include <gtest/gtest.h>

#include "EventWorld.h"
#include "ScriptedRandom.h"
#include "TestActors.h"
#include "data/LD_Status.h"
#include "game/LGD_PartyInfo.h"
#include "game/LGD_Player.h"
#include "game/LGD_Screen.h"
#include "game/MapInterpreter.h"

namespace {

class Party : public EventWorld {
 protected:
  // Upper chip 2 is a counter that may not be entered.
  static constexpr int32_t kCounterChip = 2;
  void Counter(int32_t x, int32_t y) {
    Chips().UpperFlags[kCounterChip] = 0x40;
    File.UpperLayer.SetTile(x, y, 10000 + kCounterChip);
  }
};

TEST_F(Party, TheDecisionKeyReachesAcrossCountersAndTouchTriggersDoNot) {
  Hero.SetDirection(kDirRight);
  Counter(6, 5);
  Counter(7, 5);
  AddPage(AddEvent(1, 8, 5), kTriggerDecision, MakeList({AddToVariable(0, 1, 1)}));
  AddPage(AddEvent(2, 7, 5), kTriggerPartyTouch, MakeList({AddToVariable(0, 2, 1)}));
  Live(1);
  Live(2);
  EXPECT_FALSE(Hero.TriggerAhead(kTriggerPartyTouch, false));
  EXPECT_EQ(Live(2).StartRequested, 0);
  EXPECT_TRUE(Hero.TriggerAhead(kTriggerDecision, true));
  EXPECT_EQ(Live(1).StartRequested, 1);
  EXPECT_EQ(Live(1).StartedByDecision, 1);
  RunMapInterpreter(*LcfgScripter);
  EXPECT_EQ(Var(1), 1);
  EXPECT_EQ(Var(2), 0);
}

TEST_F(Party, TheDecisionKeyStopsAtTheFirstTileThatIsNoCounter) {
  Hero.SetDirection(kDirRight);
  Counter(6, 5);
  AddPage(AddEvent(1, 8, 5), kTriggerDecision, MakeList({AddToVariable(0, 1, 1)}));
  Live(1);
  EXPECT_FALSE(Hero.TriggerAhead(kTriggerDecision, true));
  EXPECT_EQ(Live(1).StartRequested, 0);
}

TEST_F(Party, ATouchEventOnThePartysTileBelowItStartsWhenTheStepEnds) {
  AddPage(AddEvent(1, 6, 5), kTriggerPartyTouch, MakeList({AddToVariable(0, 1, 1)}), kLayerBelow);
  Live(1);
  Hero.Move(kDirRight);
  ASSERT_EQ(Hero.StepRemaining, 256);
  for (int i = 0; i < 40 && Hero.StepRemaining > 0; ++i) Frame();
  EXPECT_EQ(Hero.X, 6);
  EXPECT_EQ(Live(1).StartRequested, 1);
}

TEST_F(Party, AnEncounterIsDrawnAtTheThresholdOfTheFormula) {
  TLcfMapTreeItem& entry = Tree.GetOrCreateItem(1);
  entry.EncounterSteps = 10;
  entry.Encounters.GetOrCreateItem(1).TroopID = 1;
  // Terrain 1 has the encounter rate 100: each step adds 100 to the total. Below 20 x 10 the
  // chance is 100 x (1/16 / 10) / 100 x 65536 = 409.6 in 65536, then 819.2 below 40 x 10.
  TScriptedRandom draws{410, 409};
  Hero.CheckEncounter();
  EXPECT_EQ(Hero.EncounterPending, 0);
  EXPECT_EQ(Hero.EncounterTotal, 100);
  Hero.EncounterTotal = 0;
  Hero.CheckEncounter();
  EXPECT_EQ(Hero.EncounterPending, 1);
  EXPECT_EQ(Hero.EncounterTotal, 0);
  Hero.EncounterTotal = 200;
  draws.Push(819);
  Hero.EncounterPending = 0;
  Hero.CheckEncounter();
  EXPECT_EQ(Hero.EncounterPending, 1);
  EXPECT_EQ(draws.Ranges(), (std::vector<int32_t>{65536, 65536, 65536}));

  // The troop is drawn among the map's encounters, then the first strike (1 in 32).
  draws.Push(0);
  draws.Push(0);
  Hero.StartEncounter();
  EXPECT_EQ(Hero.EncounterPending, 0);
  ASSERT_EQ(Field.Battles.size(), 1u);
  EXPECT_EQ(Field.Battles[0].TroopID, 1);
  EXPECT_EQ(Field.Battles[0].TerrainID, 1);
  EXPECT_TRUE(Field.Battles[0].FirstStrike);
  EXPECT_TRUE(Field.Battles[0].EscapeAllowed);
  EXPECT_FALSE(Field.Battles[0].StartedByEvent);
}

TEST_F(Party, NoEncountersWithoutEncounterSteps) {
  Tree.GetOrCreateItem(1).EncounterSteps = 0;
  TScriptedRandom draws;
  for (int i = 0; i < 5; ++i) Hero.CheckEncounter();
  EXPECT_EQ(Hero.EncounterPending, 0);
}

TEST_F(Party, AnAreaEncounterAppliesOnlyInsideItsRectangle) {
  Tree.GetOrCreateItem(1);
  TLcfMapTreeItem& area = Tree.GetOrCreateItem(2);
  area.ParentID = 1;
  area.MapType = kMapTypeArea;
  area.AreaRect = {4, 4, 6, 6};
  area.Encounters.GetOrCreateItem(1).TroopID = 1;
  {
    TScriptedRandom draws{0, 5};
    Hero.StartEncounter();
    EXPECT_EQ(Field.Battles.size(), 1u);
  }
  Hero.X = 6;
  Hero.StartEncounter();
  EXPECT_EQ(Field.Battles.size(), 1u);
}

// Through the party-wide state and the screen themselves: each member without armour against it
// loses the terrain's HP (never below 1) and the screen flashes for each member hurt; a healing
// terrain heals; a blocked move is no step.
TEST_F(Party, DamagingTerrainHurtsAndFlashesPerMemberHurt) {
  AddTestActors(3);
  LcfgPlayer->Reset();
  LcfgPartyInfo->Members = {1, 2, 3};
  TLcfgPlayerItem& hurt = LcfgPlayer->GetItem(1);
  TLcfgPlayerItem& low = LcfgPlayer->GetItem(2);
  TLcfgPlayerItem& fallen = LcfgPlayer->GetItem(3);
  hurt.HP = 10;
  low.HP = 3;
  fallen.HP = 0;
  TLcfgScreen& screen = *LcfgScreen;
  LcfGround->GetItem(1).Damage = 5;
  Hero.Move(kDirRight);
  EXPECT_EQ(hurt.HP, 5);
  EXPECT_EQ(low.HP, 1);
  EXPECT_EQ(fallen.HP, 0);
  // Two members hurt: two flashes of 6 frames one after the other, the second one showing.
  EXPECT_EQ(screen.FlashFrames, 6);
  EXPECT_GT(screen.GetFlashLevel(), 0);
  EXPECT_EQ(screen.FlashRed, 31);
  // A healing terrain heals each living member.
  LcfGround->GetItem(1).Damage = -3;
  Hero.StepRemaining = 0;
  Hero.Move(kDirRight);
  EXPECT_EQ(hurt.HP, 8);
  EXPECT_EQ(low.HP, 4);
  EXPECT_EQ(fallen.HP, 0);
  // A blocked move is no step: no effects.
  File.Resize(8, 15);
  Hero.StepRemaining = 0;
  Hero.Move(kDirRight);
  EXPECT_EQ(hurt.HP, 8);
}

// A held state that hurts on the map takes its HP each time the party's step count reaches a
// multiple of its steps, never below 1, and flashes the screen; counted by the party-wide state.
TEST_F(Party, AHeldStateHurtsItsMemberEveryFewStepsOfTheWalk) {
  AddTestActors(1);
  for (int32_t id = 1; id <= 2; ++id) LcfStatus->GetOrCreateItem(id);
  TLcfStatusItem& poison = LcfStatus->GetItem(2);
  poison.HPEffectMode = 0;
  poison.MapHPSteps = 2;
  poison.MapHP = 4;
  LcfgPlayer->Reset();
  LcfgPartyInfo->Members = {1};
  TLcfgPlayerItem& member = LcfgPlayer->GetItem(1);
  member.HP = 7;
  member.AddState(2);
  File.Resize(40, 15);
  Input.Dir = 6;
  const int32_t expected[] = {7, 3, 3, 1};
  for (int32_t hp : expected) {
    Frame();
    EXPECT_EQ(member.HP, hp) << "step " << LcfgPartyInfo->StepCount;
    for (int i = 0; i < 40 && Hero.StepRemaining > 0; ++i) Frame();
  }
  EXPECT_EQ(LcfgPartyInfo->StepCount, 4);
  EXPECT_EQ(LcfgScreen->FlashRed, 31);
  EXPECT_GT(LcfgScreen->GetFlashLevel(), 0);
}

TEST_F(Party, TheViewFollowsAWalkingStepPastTheOffset) {
  File.Resize(60, 40);
  Hero.X = 20;
  Hero.Y = 20;
  LcfgMap->SetViewX(20 * 256 - TLcfgParty::kViewOffsetX);
  LcfgMap->SetViewY(20 * 256 - TLcfgParty::kViewOffsetY);
  int32_t viewX = LcfgMap->ViewX;
  Hero.Move(kDirRight);
  for (int i = 0; i < 40 && Hero.StepRemaining > 0; ++i) Frame();
  EXPECT_EQ(LcfgMap->ViewX, viewX + 256);
}

TEST_F(Party, ScrollFramesGuardAZeroSpeed) {
  Hero.ScrollView(3, 2, 3);
  EXPECT_EQ(Hero.ViewTargetX, TLcfgParty::kViewOffsetX + 512);
  EXPECT_EQ(Hero.GetScrollFrames(), 32);
  Hero.ScrollSpeed = 0;
  EXPECT_EQ(Hero.GetScrollFrames(), 512);
}

TEST_F(Party, TheCancelButtonRequestsTheMenuOnlyWhenNothingElseGoesOn) {
  struct TCase {
    const char* Name;
    bool Script, Message, Allowed;
    uint8_t Requested;
  };
  for (TCase c :
       {TCase{"free", false, false, true, 1}, TCase{"script", true, false, true, 0},
        TCase{"message", false, true, true, 0}, TCase{"forbidden", false, false, false, 0}}) {
    SCOPED_TRACE(c.Name);
    Save.ResetAll();
    Hero.MapID = 1;
    if (c.Script) LcfgScripter->PushFrame(MakeScript({{kCmdWait, 0, {10}}}), 0);
    Message.Visible = c.Message;
    LcfgSystem->MenuAllowed = c.Allowed;
    Input.Press(ibCancel);
    Hero.Updated = 0;
    Hero.Update();
    EXPECT_EQ(Hero.MenuRequested, c.Requested);
    Input.Clear();
  }
  // A request opens the menu on the next idle frame.
  Message.Visible = false;
  LcfgSystem->MenuAllowed = 1;
  Hero.MenuRequested = 1;
  Hero.Updated = 0;
  Hero.Update();
  EXPECT_EQ(LcfgSystem->SceneId, lsMenu);
  EXPECT_EQ(Hero.MenuRequested, 0);
}

TEST_F(Party, AHeldDirectionWalksAndTheDecisionKeyStartsTheEventAhead) {
  AddPage(AddEvent(1, 5, 4), kTriggerDecision, MakeList({AddToVariable(0, 1, 1)}));
  Live(1);
  Input.Dir = 6;
  Frame();
  EXPECT_EQ(Hero.X, 6);
  EXPECT_EQ(LcfgPartyInfo->StepCount, 1);
  Input.Dir = 0;
  for (int i = 0; i < 40 && Hero.StepRemaining > 0; ++i) Frame();
  Input.Dir = 4;
  Frame();
  for (int i = 0; i < 40 && Hero.StepRemaining > 0; ++i) Frame();
  Input.Dir = 8;  // toward the event: blocked by it, so the party only turns
  Frame();
  EXPECT_EQ(Hero.Y, 5);
  EXPECT_EQ(Hero.Facing, kDirUp);
  Input.Dir = 0;
  Input.Press(ibDecision);
  Frame();
  EXPECT_EQ(Live(1).StartRequested, 1);
  RunMapInterpreter(*LcfgScripter);
  EXPECT_EQ(Var(1), 1);
}

class PartyTransfer : public EventWorld {
 protected:
  TMapFolder Maps{1, 2};
};

TEST_F(PartyTransfer, AnotherMapTakesTheSettingsItsEntriesInherit) {
  TLcfMapTreeItem& root = Tree.GetOrCreateItem(0);
  root.MusicType = kMusicPlay;
  root.Music.Name = "Overworld";
  TLcfMapTreeItem& town = Tree.GetOrCreateItem(1);
  town.TeleportFlag = 2;
  town.SaveFlag = 1;
  town.EscapeFlag = 2;
  town.BackdropType = kBackdropImage;
  town.BackdropName = "Field";
  TLcfMapTreeItem& inn = Tree.GetOrCreateItem(2);
  inn.ParentID = 1;
  inn.SaveFlag = 2;
  LcfgSystem->AreaBackdrop = "Old";
  Hero.EncounterTotal = 70;

  Hero.SetPosition(2, 3, 4);
  EXPECT_EQ(File.ID, 2);
  EXPECT_EQ(LcfgSystem->TeleportAllowed, 0);
  EXPECT_EQ(LcfgSystem->EscapeAllowed, 0);
  EXPECT_EQ(LcfgSystem->SaveAllowed, 0);
  EXPECT_EQ(LcfgSystem->AreaBackdrop, "Field");
  EXPECT_EQ(LcfgSystem->CurrentMusic.Name, "Overworld");
  EXPECT_EQ(Hero.EncounterTotal, 0);
  EXPECT_EQ(Hero.X, 3);
  EXPECT_EQ(Hero.Y, 4);
}

}  // namespace
