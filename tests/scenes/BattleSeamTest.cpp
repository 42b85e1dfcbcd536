// The battle commands of a troop page reach the program's battle scene through the interpreter's
// battle seam: the abort, a new backdrop, the game over with its fade, the enemies' and the
// party's flight, which heed whether the battle allows escape and its condition, and a weapon put
// in an actor's hand, which the actor is drawn with.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "../data/GraphicsFixtures.h"
#include "SceneFixture.h"
#include "SkinFixture.h"
#include "TestActors.h"
#include "data/EventCommands.h"
#include "data/LD_Animation.h"
#include "data/LD_Battle.h"
#include "data/LD_BattleMyCharacter.h"
#include "data/LD_Item.h"
#include "data/LD_MonGroup.h"
#include "data/LD_Monster.h"
#include "game/LGD_Monster.h"
#include "game/LGD_PartyInfo.h"
#include "game/LGD_Player.h"
#include "game/LGD_System.h"
#include "game/ScriptSeams.h"
#include "scenes/GR_System.h"
#include "scenes/LS_Battle.h"

namespace {

class BattleSeam : public ::testing::Test {
 protected:
  void SetUp() override {
    scenes_test::MakeSkin(SystemGraphic().Skin);
    AddTestActors(2);
    LcfgPlayer->Reset();
    LcfgPartyInfo->Members = {1, 2};
    for (int32_t i = 0; i < 2; ++i) LcfgPartyInfo->GetMember(i)->RecoverAll();
    // Battlers placed by the system, so that a party of two may be surrounded.
    LcfBattle->PlacementKind = 1;
    TLcfMonsterItem& bat = LcfMonster->GetOrCreateItem(1);
    bat.Name = "Bat";
    bat.MaxHP = 500;
    TLcfMonGroupItem& troop = LcfMonGroup->GetOrCreateItem(1);
    for (int32_t x : {90, 170}) {
      TLcfMonGroupMonsterItem& m = troop.Members.AddNewItem();
      m.MonsterID = 1;
      m.X = x;
      m.Y = 110;
    }
    LcfgSystem->SceneId = lsBattle;
  }

  // The troop's page that runs as the battle starts.
  void AtStart(std::initializer_list<TEventLineValue> lines) {
    TLcfBattleEventPageItem& page = LcfMonGroup->GetItem(1).Pages.AddNewItem();
    page.Trigger.Flags = kBattleTrigTurn;
    page.Trigger.TurnA = 0;
    page.Trigger.TurnB = 0;
    TLcfEventScriptList script;
    for (const TEventLineValue& line : lines) script.AddLine(line);
    script.AddLine(TLcfEventScriptLine{});
    page.Script = script;
  }
  // The battle starts and runs for at most some updates (a troop page's own frames pass within
  // one) or until it hands over to another scene.
  void Fight(TBattleRequest request, int frames) {
    request.TroopID = 1;
    request.Result = [this](uint8_t value) { Results.push_back(value); };
    Scene.SetRequest(request);
    for (int i = 0; i < frames && LcfgSystem->SceneId == lsBattle; ++i) Scene.Update();
  }
  // A battle whose only page is a forced end with these parameters, from its start on every
  // turn: in a pincer the enemies, their gauges full, have had turns before the page's first
  // chance.
  void FightAForcedEnd(std::vector<int32_t> params, bool escapeAllowed, int32_t condition,
                       int frames) {
    LcfMonGroup->GetItem(1).Pages.Clear();
    AtStart({{kCmdForceBattleEnd, 0, "", std::move(params)}});
    LcfMonGroup->GetItem(1).Pages.ItemAt(0)->Trigger.TurnA = 1;
    LcfgSystem->SceneId = lsBattle;
    Results.clear();
    TBattleRequest request;
    request.EscapeAllowed = escapeAllowed;
    request.Condition = condition;
    Fight(request, frames);
  }

  scenes_test::TSceneFixture F;
  TLcfBattleScene Scene;
  std::vector<uint8_t> Results;
};

TEST_F(BattleSeam, TheAbortEndsTheBattleWithItsOwnResult) {
  AtStart({{kCmdAbortBattle, 0}});
  Fight({}, 10);
  EXPECT_EQ(Results, std::vector<uint8_t>{kResultAborted});
  EXPECT_EQ(LcfgSystem->SceneId, lsField);
}

TEST_F(BattleSeam, ANewBackdropIsDrawnInPlaceOfTheOneTheBattleStartedWith) {
  constexpr uint8_t kFirst = 3 + 32 * 2, kSecond = 6 + 32 * 5;
  graphics_test::TTempGameFolder folder("battle-seam");
  for (auto [name, index] : {std::pair{"First", kFirst}, std::pair{"Second", kSecond}}) {
    TBitmap plain = graphics_test::CodedBitmap(320, 240);
    for (int y = 0; y < 240; ++y) std::fill_n(plain.ScanLine(y), 320, index);
    folder.WritePicture("Backdrop", name, plain);
  }
  TBattleRequest request;
  request.BackdropName = "First";
  Fight(request, 2);
  Scene.Draw();
  EXPECT_EQ(graphics_test::IndexAt(F.Board(), 40, 60), kFirst);
  Scene.Reset();
  AtStart({{kCmdChangeBattleBackground, 0, "Second", {}}});
  Fight(request, 2);
  Scene.Draw();
  EXPECT_EQ(graphics_test::IndexAt(F.Board(), 40, 60), kSecond);
}

TEST_F(BattleSeam, AGameOverFadesTheBattleOutAndEndsTheGame) {
  AtStart({{kCmdGameOver, 0}});
  F.Board().Brightness = 100;
  Fight({}, 10);
  EXPECT_EQ(LcfgSystem->SceneId, lsGameOver);
  EXPECT_EQ(F.Board().Brightness, 0);
}

// The party's forced flight: whatever the chance of an escape, the party runs and the battle ends
// in an escape, unless the battle allows no escape; a guarded flight does nothing in a pincer
// attack, but it runs in a battle that was to be a pincer attack and is fought as an attack from
// behind, its second bat hidden.
TEST_F(BattleSeam, ThePartysForcedFlightRunsWhateverTheChanceUnlessThePincerHolds) {
  // Bats far quicker than the party: an escape could never be tried with success.
  LcfMonster->GetItem(1).Agility = 100;
  constexpr int32_t kFlee = 5;
  struct TCase {
    const char* Name;
    int32_t Condition;
    bool EscapeAllowed, SecondHidden, Guarded, Fled;
  };
  for (const TCase& c :
       {TCase{"a plain battle", 0, true, false, false, true},
        TCase{"a battle that allows no escape", 0, false, false, false, false},
        TCase{"a pincer attack, guarded", 4, true, false, true, false},
        TCase{"a pincer attack, unguarded", 4, true, false, false, true},
        TCase{"a pincer fought from behind, guarded", 4, true, true, true, true}}) {
    SCOPED_TRACE(c.Name);
    // The page waits for a switch, not for the first turn: under a pincer attack the bats' full
    // gauges take the first turn before any page is looked at.
    TLcfMonGroupItem& troop = LcfMonGroup->GetItem(1);
    troop.Pages.Clear();
    troop.Members.ItemAt(1)->Hidden = c.SecondHidden;
    TLcfBattleEventPageItem& page = troop.Pages.AddNewItem();
    page.Trigger.Flags = kBattleTrigSwitchA;
    page.Trigger.SwitchA = kFlee;
    TLcfEventScriptList script;
    script.AddLine(TEventLineValue{kCmdForceBattleEnd, 0, "", {0, 0, c.Guarded ? 1 : 0}});
    script.AddLine(TEventLineValue{kCmdSwitches, 0, "", {0, kFlee, kFlee, 1}});
    script.AddLine(TLcfEventScriptLine{});
    page.Script = script;
    LcfgSystem->SetSwitch(kFlee, 1);
    LcfgSystem->SceneId = lsBattle;
    Results.clear();
    TBattleRequest request;
    request.Condition = c.Condition;
    request.EscapeAllowed = c.EscapeAllowed;
    Fight(request, 300);
    EXPECT_EQ(Scene.EscapeChance, 0);
    if (c.Fled) {
      EXPECT_EQ(Results, std::vector<uint8_t>{kResultEscape});
      EXPECT_EQ(LcfgSystem->SceneId, lsField);
      EXPECT_EQ(LcfgPartyInfo->EscapeCount, 1);
    } else {
      EXPECT_TRUE(Results.empty());
      EXPECT_EQ(LcfgSystem->SceneId, lsBattle);
      EXPECT_NE(Scene.CommandState, kBattleEscaped);
    }
    LcfgPartyInfo->EscapeCount = 0;
    Scene.Reset();
  }
}

// The flight of the enemies: every living enemy leaves when the battle allows escape, and the
// battle is won without the rewards of a defeated enemy; a guarded flight does nothing in a
// surrounded battle, nor any flight where escape is not allowed.
TEST_F(BattleSeam, TheEnemiesFleeOnlyWhereTheBattleAllowsIt) {
  LcfMonster->GetItem(1).Gold = 30;
  LcfMonster->GetItem(1).Exp = 50;
  struct TCase {
    const char* Name;
    bool EscapeAllowed;
    int32_t Condition;
    bool Fled;
  };
  for (const TCase& c :
       {TCase{"escape allowed", true, 0, true}, TCase{"no escape", false, 0, false},
        TCase{"surrounded, guarded", true, 3, false}}) {
    SCOPED_TRACE(c.Name);
    LcfgPartyInfo->Gold = 0;
    FightAForcedEnd({1, 0, 1}, c.EscapeAllowed, c.Condition, 30);
    if (c.Fled) {
      EXPECT_EQ(Results, std::vector<uint8_t>{kResultVictory});
      EXPECT_EQ(LcfgSystem->SceneId, lsField);
      EXPECT_EQ(LcfgPartyInfo->Gold, 0);
      EXPECT_EQ(LcfgPlayer->GetItem(1).Exp, 0);
    } else {
      EXPECT_TRUE(Results.empty());
      EXPECT_EQ(LcfgSystem->SceneId, lsBattle);
      ASSERT_EQ(LcfgMonster->Count(), 2);
      for (int32_t i = 0; i < 2; ++i) EXPECT_TRUE(LcfgMonster->ItemAt(i)->Present) << i;
    }
    Scene.Reset();
  }
}

// A weapon that a troop page puts in an actor's hand during the battle is the one the actor is
// drawn with as it strikes: the battle takes the new weapon's picture at once.
TEST_F(BattleSeam, AWeaponAPageHandsAnActorIsDrawnInItsHandAsItStrikes) {
  constexpr uint8_t kBlade = 5 + 32 * 6;
  graphics_test::TTempGameFolder folder("battle-seam-weapon");
  TBitmap blade = graphics_test::CodedBitmap(192, 64);
  for (int y = 24; y < 40; ++y) std::fill_n(blade.ScanLine(y), 192, kBlade);
  folder.WritePicture("BattleWeapon", "Blade", blade);
  TLcfAnimation2Item& set = LcfAnimation2->GetOrCreateItem(1);
  set.Weapons.GetOrCreateItem(1).FileName = "Blade";
  LcfPlayer->GetItem(1).BattleAnimationSetID = 1;
  // The blade's look for actor 1: the first weapon picture of the set.
  TLcfItemItem& sword = AddTestItem(1, kItemWeapon);
  sword.Animations.GetOrCreateItem(1);
  LcfgPartyInfo->AddItems(1, 1);
  // Actor 1 starts the battle empty-handed; the page at its start hands over the blade.
  AtStart({{kCmdChangeEquipment, 0, "", {1, 1, 0, 0, 1}}});
  Fight({}, 3);
  TLcfgPlayerItem& hero = LcfgPlayer->GetItem(1);
  ASSERT_EQ(hero.Equipment[0], 1);
  hero.Action.Reset();
  hero.Action.Kind = kActBasic;
  hero.Action.BasicAction = kBasicAttack;
  hero.Action.TargetKind = kTargetEnemy;
  hero.Action.TargetIndex = 0;
  ASSERT_TRUE(Scene.PerformAction(hero));
  int most = 0;
  for (int frame = 0; frame < 60; ++frame) {
    Scene.UpdateFrame();
    Scene.Draw();
    int shown = 0;
    for (int y = 0; y < 240; ++y)
      for (int x = 0; x < 320; ++x) shown += graphics_test::IndexAt(F.Board(), x, y) == kBlade;
    most = std::max(most, shown);
  }
  EXPECT_GT(most, 0);
}

}  // namespace
