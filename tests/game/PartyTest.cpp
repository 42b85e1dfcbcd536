// The party character: events started ahead across counters, encounters, terrain effects of a
// step, the view, and the transfer with the map tree's settings.
#include <gtest/gtest.h>

#include "EventWorld.h"
#include "ScriptedRandom.h"

namespace {

class Party : public EventWorld {
 protected:
  // Upper chip 2 is a counter that may not be entered.
  static constexpr int32_t kCounterChip = 2;
  void Counter(int32_t x, int32_t y) {
    Chips().UpperFlags[kCounterChip] = 0x40;
    file.UpperLayer.SetTile(x, y, 10000 + kCounterChip);
  }
};

TEST_F(Party, TheDecisionKeyReachesAcrossCountersAndTouchTriggersDoNot) {
  party.SetDirection(kDirRight);
  Counter(6, 5);
  Counter(7, 5);
  AddPage(AddEvent(1, 8, 5), kTriggerDecision, MakeList({AddToVariable(0, 1, 1)}));
  AddPage(AddEvent(2, 7, 5), kTriggerPartyTouch, MakeList({AddToVariable(0, 2, 1)}));
  Live(1);
  Live(2);
  EXPECT_FALSE(party.TriggerAhead(kTriggerPartyTouch, false));
  EXPECT_EQ(Live(2).StartRequested, 0);
  EXPECT_TRUE(party.TriggerAhead(kTriggerDecision, true));
  EXPECT_EQ(Live(1).StartRequested, 1);
  EXPECT_EQ(Live(1).StartedByDecision, 1);
  LcfgScripter->RunFrame();
  EXPECT_EQ(Var(1), 1);
  EXPECT_EQ(Var(2), 0);
}

TEST_F(Party, TheDecisionKeyStopsAtTheFirstTileThatIsNoCounter) {
  party.SetDirection(kDirRight);
  Counter(6, 5);
  AddPage(AddEvent(1, 8, 5), kTriggerDecision, MakeList({AddToVariable(0, 1, 1)}));
  Live(1);
  EXPECT_FALSE(party.TriggerAhead(kTriggerDecision, true));
  EXPECT_EQ(Live(1).StartRequested, 0);
}

TEST_F(Party, ATouchEventOnThePartysTileBelowItStartsWhenTheStepEnds) {
  AddPage(AddEvent(1, 6, 5), kTriggerPartyTouch, MakeList({AddToVariable(0, 1, 1)}), kLayerBelow);
  Live(1);
  party.Move(kDirRight);
  ASSERT_EQ(party.StepRemaining, 256);
  for (int i = 0; i < 40 && party.StepRemaining > 0; ++i) Frame();
  EXPECT_EQ(party.X, 6);
  EXPECT_EQ(Live(1).StartRequested, 1);
}

TEST_F(Party, AnEncounterIsDrawnAtTheThresholdOfTheFormula) {
  TLcfMapTreeItem& entry = tree.GetOrCreateItem(1);
  entry.EncounterSteps = 10;
  entry.Encounters.GetOrCreateItem(1).TroopID = 1;
  // Terrain 1 has the encounter rate 100: each step adds 100 to the total. Below 20 x 10 the
  // chance is 100 x (1/16 / 10) / 100 x 65536 = 409.6 in 65536, then 819.2 below 40 x 10.
  TScriptedRandom draws{410, 409};
  party.CheckEncounter();
  EXPECT_EQ(party.EncounterPending, 0);
  EXPECT_EQ(party.EncounterTotal, 100);
  party.EncounterTotal = 0;
  party.CheckEncounter();
  EXPECT_EQ(party.EncounterPending, 1);
  EXPECT_EQ(party.EncounterTotal, 0);
  party.EncounterTotal = 200;
  draws.Push(819);
  party.EncounterPending = 0;
  party.CheckEncounter();
  EXPECT_EQ(party.EncounterPending, 1);
  EXPECT_EQ(draws.Ranges(), (std::vector<int32_t>{65536, 65536, 65536}));

  // The troop is drawn among the map's encounters, then the first strike (1 in 32).
  draws.Push(0);
  draws.Push(0);
  party.StartEncounter();
  EXPECT_EQ(party.EncounterPending, 0);
  ASSERT_EQ(field.Battles.size(), 1u);
  EXPECT_EQ(field.Battles[0].TroopID, 1);
  EXPECT_EQ(field.Battles[0].TerrainID, 1);
  EXPECT_TRUE(field.Battles[0].FirstStrike);
  EXPECT_TRUE(field.Battles[0].EscapeAllowed);
  EXPECT_FALSE(field.Battles[0].StartedByEvent);
}

TEST_F(Party, NoEncountersWithoutEncounterSteps) {
  tree.GetOrCreateItem(1).EncounterSteps = 0;
  TScriptedRandom draws;
  for (int i = 0; i < 5; ++i) party.CheckEncounter();
  EXPECT_EQ(party.EncounterPending, 0);
}

TEST_F(Party, AnAreaEncounterAppliesOnlyInsideItsRectangle) {
  tree.GetOrCreateItem(1);
  TLcfMapTreeItem& area = tree.GetOrCreateItem(2);
  area.ParentID = 1;
  area.MapType = kMapTypeArea;
  area.AreaRect = {4, 4, 6, 6};
  area.Encounters.GetOrCreateItem(1).TroopID = 1;
  {
    TScriptedRandom draws{0, 5};
    party.StartEncounter();
    EXPECT_EQ(field.Battles.size(), 1u);
  }
  party.X = 6;
  party.StartEncounter();
  EXPECT_EQ(field.Battles.size(), 1u);
}

TEST_F(Party, DamagingTerrainHurtsAndFlashesPerMemberHurt) {
  LcfGround->GetItem(1).Damage = 5;
  partyState.Hurt = 2;
  party.Move(kDirRight);
  EXPECT_EQ(partyState.Damages, (std::vector<int32_t>{5}));
  EXPECT_EQ(screen.Flashes,
            (std::vector<std::vector<int32_t>>{{31, 10, 10, 20, 6}, {31, 10, 10, 20, 6}}));
  // A healing terrain heals each member; nothing flashes.
  LcfGround->GetItem(1).Damage = -3;
  party.StepRemaining = 0;
  party.Move(kDirRight);
  EXPECT_EQ(partyState.Heals, (std::vector<int32_t>{3}));
  EXPECT_EQ(screen.Flashes.size(), 2u);
  // A blocked move is no step: no effects.
  file.Resize(8, 15);
  party.StepRemaining = 0;
  party.Move(kDirRight);
  EXPECT_EQ(partyState.Heals.size(), 1u);
}

TEST_F(Party, TheViewFollowsAWalkingStepPastTheOffset) {
  file.Resize(60, 40);
  party.X = 20;
  party.Y = 20;
  LcfgMap->SetViewX(20 * 256 - TLcfgParty::kViewOffsetX);
  LcfgMap->SetViewY(20 * 256 - TLcfgParty::kViewOffsetY);
  int32_t viewX = LcfgMap->ViewX;
  party.Move(kDirRight);
  for (int i = 0; i < 40 && party.StepRemaining > 0; ++i) Frame();
  EXPECT_EQ(LcfgMap->ViewX, viewX + 256);
}

TEST_F(Party, ScrollFramesGuardAZeroSpeed) {
  party.ScrollView(3, 2, 3);
  EXPECT_EQ(party.ViewTargetX, TLcfgParty::kViewOffsetX + 512);
  EXPECT_EQ(party.GetScrollFrames(), 32);
  party.ScrollSpeed = 0;
  EXPECT_EQ(party.GetScrollFrames(), 512);
}

TEST_F(Party, TheCancelButtonRequestsTheMenuOnlyWhenNothingElseGoesOn) {
  struct Case {
    const char* Name;
    bool Script, Message, Allowed;
    uint8_t Requested;
  };
  for (Case c :
       {Case{"free", false, false, true, 1}, Case{"script", true, false, true, 0},
        Case{"message", false, true, true, 0}, Case{"forbidden", false, false, false, 0}}) {
    SCOPED_TRACE(c.Name);
    save.ResetAll();
    party.MapID = 1;
    if (c.Script) LcfgScripter->PushFrame(MakeScript({{kCmdWait, 0, {10}}}), 0);
    message.Visible = c.Message;
    LcfgSystem->MenuAllowed = c.Allowed;
    input.Press(ibCancel);
    party.Updated = 0;
    party.Update();
    EXPECT_EQ(party.MenuRequested, c.Requested);
    input.Clear();
  }
  // A request opens the menu on the next idle frame.
  message.Visible = false;
  LcfgSystem->MenuAllowed = 1;
  party.MenuRequested = 1;
  party.Updated = 0;
  party.Update();
  EXPECT_EQ(LcfgSystem->SceneId, lsMenu);
  EXPECT_EQ(party.MenuRequested, 0);
}

TEST_F(Party, AHeldDirectionWalksAndTheDecisionKeyStartsTheEventAhead) {
  AddPage(AddEvent(1, 5, 4), kTriggerDecision, MakeList({AddToVariable(0, 1, 1)}));
  Live(1);
  input.Dir = 6;
  Frame();
  EXPECT_EQ(party.X, 6);
  EXPECT_EQ(partyState.Steps, 1);
  input.Dir = 0;
  for (int i = 0; i < 40 && party.StepRemaining > 0; ++i) Frame();
  input.Dir = 4;
  Frame();
  for (int i = 0; i < 40 && party.StepRemaining > 0; ++i) Frame();
  input.Dir = 8;  // toward the event: blocked by it, so the party only turns
  Frame();
  EXPECT_EQ(party.Y, 5);
  EXPECT_EQ(party.Facing, kDirUp);
  input.Dir = 0;
  input.Press(ibDecision);
  Frame();
  EXPECT_EQ(Live(1).StartRequested, 1);
  LcfgScripter->RunFrame();
  EXPECT_EQ(Var(1), 1);
}

class PartyTransfer : public EventWorld {
 protected:
  TMapFolder maps{1, 2};
};

TEST_F(PartyTransfer, AnotherMapTakesTheSettingsItsEntriesInherit) {
  TLcfMapTreeItem& root = tree.GetOrCreateItem(0);
  root.MusicType = kMusicPlay;
  root.Music.Name = "Overworld";
  TLcfMapTreeItem& town = tree.GetOrCreateItem(1);
  town.TeleportFlag = 2;
  town.SaveFlag = 1;
  town.EscapeFlag = 2;
  town.BackdropType = kBackdropImage;
  town.BackdropName = "Field";
  TLcfMapTreeItem& inn = tree.GetOrCreateItem(2);
  inn.ParentID = 1;
  inn.SaveFlag = 2;
  LcfgSystem->AreaBackdrop = "Old";
  party.EncounterTotal = 70;

  party.SetPosition(2, 3, 4);
  EXPECT_EQ(file.ID, 2);
  EXPECT_EQ(LcfgSystem->TeleportAllowed, 0);
  EXPECT_EQ(LcfgSystem->EscapeAllowed, 0);
  EXPECT_EQ(LcfgSystem->SaveAllowed, 0);
  EXPECT_EQ(LcfgSystem->AreaBackdrop, "Field");
  EXPECT_EQ(LcfgSystem->CurrentMusic.Name, "Overworld");
  EXPECT_EQ(party.EncounterTotal, 0);
  EXPECT_EQ(party.X, 3);
  EXPECT_EQ(party.Y, 4);
}

}  // namespace
