// The actor commands: which actors a line names, what each command changes, the game-over check
// after them, and the attack damage with its variance.
#include <gtest/gtest.h>

#include <functional>

#include "CommandWorld.h"
#include "ScriptedRandom.h"
#include "game/EC_Actors.h"

namespace {

class ActorCommands : public CommandWorld {};

TEST_F(ActorCommands, TheTargetIsThePartyAnActorOrTheActorInAVariable) {
  LcfgSystem->SetVariable(7, 3);
  struct TCase {
    const char* Name;
    int32_t Target, Value;
    std::vector<int32_t> Raised;  // levels of actors 1..3 after raising by 1
  };
  const TCase cases[] = {
      {"the party", 0, 0, {2, 2, 1}},
      {"actor 2", 1, 2, {1, 2, 1}},
      {"the actor in variable 7", 2, 7, {1, 1, 2}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    LcfgPlayer->Reset();
    Run({{kCmdChangeLevel, 0, {c.Target, c.Value, 0, 0, 1, 0}}});
    EXPECT_EQ((std::vector<int32_t>{Actor(1).Level, Actor(2).Level, Actor(3).Level}), c.Raised);
  }
  LcfgPartyInfo->Members.clear();
  LcfgPlayer->Reset();
  Run({{kCmdChangeLevel, 0, {0, 0, 0, 0, 1, 0}}});
  EXPECT_EQ(Actor(1).Level, 1);
  EXPECT_RAISES_STRING(Run({{kCmdChangeLevel, 0, {1, 8, 0, 0, 1, 0}}}), 65289);
}

TEST_F(ActorCommands, EachCommandChangesTheActor) {
  TLcfStatusItem& poison = LcfStatus->GetItem(2);
  poison.Restriction = 0;
  LcfgSystem->SetVariable(2, 30);
  struct TCase {
    const char* Name;
    TLineRow Line;
    std::function<int32_t(TLcfgPlayerItem&)> Read;
    int32_t Expected;
  };
  const TCase cases[] = {
      {"gain experience",
       {kCmdChangeExperience, 0, {1, 1, 0, 0, 25, 0}},
       [](TLcfgPlayerItem& a) { return a.Exp; },
       25},
      {"gain experience to level 3",
       {kCmdChangeExperience, 0, {1, 1, 0, 0, 25, 0}},
       [](TLcfgPlayerItem& a) { return a.Level; },
       3},
      {"lose experience",
       {kCmdChangeExperience, 0, {1, 1, 1, 0, 25, 0}},
       [](TLcfgPlayerItem& a) { return a.Exp; },
       0},
      {"raise levels from a variable",
       {kCmdChangeLevel, 0, {1, 1, 0, 1, 2, 0}},
       [](TLcfgPlayerItem& a) { return a.Level; },
       31},
      {"lower a level below 1",
       {kCmdChangeLevel, 0, {1, 1, 1, 0, 5, 0}},
       [](TLcfgPlayerItem& a) { return a.Level; },
       1},
      {"attack bonus",
       {kCmdChangeParameters, 0, {1, 1, 0, 2, 0, 7}},
       [](TLcfgPlayerItem& a) { return a.GetBaseAttack(); },
       19},
      {"max HP lowered",
       {kCmdChangeParameters, 0, {1, 1, 1, 0, 0, 4}},
       [](TLcfgPlayerItem& a) { return a.GetMaxHP(); },
       6},
      {"learn a skill",
       {kCmdChangeSkills, 0, {1, 1, 0, 0, 3}},
       [](TLcfgPlayerItem& a) { return a.HasSkill(3) ? 1 : 0; },
       1},
      {"learn then forget",
       {kCmdChangeSkills, 0, {1, 1, 1, 0, 3}},
       [](TLcfgPlayerItem& a) { return a.HasSkill(3) ? 1 : 0; },
       0},
      {"damage HP without killing",
       {kCmdChangeHP, 0, {1, 1, 1, 0, 500, 0}},
       [](TLcfgPlayerItem& a) { return a.HP; },
       1},
      {"damage HP that may kill",
       {kCmdChangeHP, 0, {1, 1, 1, 0, 500, 1}},
       [](TLcfgPlayerItem& a) { return a.HP; },
       0},
      {"reduce SP", {kCmdChangeSP, 0, {1, 1, 1, 0, 5}}, [](TLcfgPlayerItem& a) { return a.SP; }, 6},
      {"add a state",
       {kCmdChangeState, 0, {1, 1, 0, 2}},
       [](TLcfgPlayerItem& a) { return a.GetStateCount(2) > 0 ? 1 : 0; },
       1},
      {"every battle command removed",
       {kCmdChangeBattleCommands, 0, {1, 1, 0, 0}},
       [](TLcfgPlayerItem& a) { return a.OwnCommands; },
       1},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    LcfgPlayer->Reset();
    TLcfgPlayerItem& a = Actor(1);
    if (std::string(c.Name) == "learn then forget") a.LearnSkill(3);
    RunForeground(MakeScript({c.Line}));
    EXPECT_EQ(c.Read(a), c.Expected);
  }
}

// Damage that kills the whole party ends the game on the map; in battle the battle decides.
TEST_F(ActorCommands, APartyKilledOnTheMapEndsTheGame) {
  for (int32_t id : {1, 2}) Actor(id).RecoverAll();
  Run({{kCmdChangeHP, 0, {1, 1, 1, 0, 9999, 1}}});
  EXPECT_EQ(LcfgSystem->SceneId, lsField) << "actor 2 still stands";
  InBattle();
  LcfgBattleScripter->PushFrame(MakeScript({{kCmdChangeHP, 0, {1, 2, 1, 0, 9999, 1}}}), 0);
  LcfgBattleScripter->ExecuteCommand();
  EXPECT_EQ(LcfgSystem->SceneId, lsBattle);
  LcfgSystem->SceneId = lsField;
  Actor(2).RecoverAll();
  Run({{kCmdChangeHP, 0, {0, 0, 1, 0, 9999, 1}}});
  EXPECT_EQ(LcfgSystem->SceneId, lsGameOver);
}

TEST_F(ActorCommands, HPRecoveryFullRecoveryAndStatesRemoved) {
  TLcfgPlayerItem& a = Actor(2);
  a.HP = 3;
  a.SP = 0;
  a.AddState(3);
  Run({{kCmdChangeHP, 0, {1, 2, 0, 0, 4}}});
  EXPECT_EQ(a.HP, 7);
  Run({{kCmdChangeState, 0, {1, 2, 1, 3}}});
  EXPECT_EQ(a.GetStateCount(3), 0);
  Run({{kCmdFullRecovery, 0, {1, 2}}});
  EXPECT_EQ(a.HP, a.GetMaxHP());
  EXPECT_EQ(a.SP, a.GetMaxSP());
}

TEST_F(ActorCommands, EquipmentGoesToItsSlotAndASecondWeaponToTheSecondHand) {
  Item(1, kItemWeapon);
  Item(2, kItemWeapon);
  Item(3, kItemHelmet);
  TLcfItemItem& big = Item(4, kItemWeapon);
  big.TwoHanded = 1;
  Item(5, kItemMedicine);
  for (int32_t id = 1; id <= 5; ++id) LcfgPartyInfo->AddItems(id, 2);
  TLcfgPlayerItem& a = Actor(1);
  a.TwoWeapons = 1;
  struct TCase {
    const char* Name;
    std::vector<int32_t> Params;
    std::array<uint16_t, 5> Slots;
  };
  const TCase cases[] = {
      {"a weapon in the first hand", {1, 1, 0, 0, 1}, {1, 0, 0, 0, 0}},
      {"a second weapon in the second hand", {1, 1, 0, 0, 2}, {1, 2, 0, 0, 0}},
      {"a helmet in its slot", {1, 1, 0, 0, 3}, {1, 2, 0, 3, 0}},
      {"an item that is not worn", {1, 1, 0, 0, 5}, {1, 2, 0, 3, 0}},
      {"unequip the helmet", {1, 1, 1, 3}, {1, 2, 0, 0, 0}},
      {"unequip everything", {1, 1, 1, 5}, {0, 0, 0, 0, 0}},
      {"a two-handed weapon stays in the first hand", {1, 1, 0, 0, 4}, {4, 0, 0, 0, 0}},
      {"no second weapon beside a two-handed one", {1, 1, 0, 0, 1}, {1, 0, 0, 0, 0}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    Run({{kCmdChangeEquipment, 0, c.Params}});
    EXPECT_EQ(a.Equipment, c.Slots);
  }
}

TEST_F(ActorCommands, AttackDamageFromStrengthDefenseSpiritAndVariance) {
  TLcfgPlayerItem& a = Actor(1);
  // Level 1: defense 13, spirit 14.
  struct TCase {
    int32_t Strength, DefenseFactor, SpiritFactor, Variance;
    std::vector<int32_t> Draws;
    int32_t Damage;
  };
  const TCase cases[] = {
      {100, 400, 800, 0, {}, 73},  // 100 - 13 - 14
      {10, 400, 800, 0, {}, 0},    // never below 0
      {100, 0, 0, 5, {0}, 75},     // d = 50: 100 + 0 - 25
      {100, 0, 0, 5, {50}, 125},   // 100 + 50 - 25
      {1, 0, 0, 1, {1}, 2},        // d is at least 1: 1 + 1 - 0
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Damage);
    TScriptedRandom draws;
    for (int32_t d : c.Draws) draws.Push(d);
    EXPECT_EQ(EventAttackDamage(a, c.Strength, c.DefenseFactor, c.SpiritFactor, c.Variance),
              c.Damage);
  }
  // The stored figure is the damage before the HP clamps it; p6 counts by its low byte.
  a.HP = 20;
  Run({{kCmdAttackDamage, 0, {1, 1, 100, 400, 800, 0, 0x100, 9}}});
  EXPECT_EQ(Var(9), 0);
  a.HP = 20;
  Run({{kCmdAttackDamage, 0, {1, 1, 100, 400, 800, 0, 1, 9}}});
  EXPECT_EQ(Var(9), 73);
  EXPECT_EQ(a.HP, 0);
}

TEST_F(ActorCommands, NamesTitlesGraphicsFacesAndTheRepeatedCommand) {
  Run({{kCmdChangeActorName, 0, {2}, "Mira"},
       {kCmdChangeActorTitle, 0, {2}, "Smith"},
       {kCmdChangeActorGraphic, 0, {2, 5, 1}, "Walker"},
       {kCmdChangeActorFace, 0, {2, 3}, "Faces"},
       {kCmdRepeatedBattleCommand, 0, {2, 4, 3}},
       {kCmdRepeatedBattleCommand, 0, {9, 4, 3}}});
  TLcfgPlayerItem& a = Actor(2);
  EXPECT_EQ(a.GetName(), "Mira");
  EXPECT_EQ(a.GetTitle(), "Smith");
  EXPECT_EQ(a.GetCharSetName(), "Walker");
  EXPECT_EQ(a.GetCharSetIndex(), 5);
  EXPECT_EQ(a.GetFaceName(), "Faces");
  EXPECT_EQ(a.GetFaceIndex(), 3);
  EXPECT_EQ(a.RepeatCommand, 4);
  EXPECT_EQ(a.RepeatCount, 3);
  EXPECT_RAISES_STRING(Run({{kCmdChangeActorName, 0, {8}, "X"}}), 65289);
}

}  // namespace
