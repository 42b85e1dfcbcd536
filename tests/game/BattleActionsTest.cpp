// The rules of actions in battle on the battlers and the party: the state turn with its release
// draw and its effects, the order of the turns when an action starts, the turn of an action from
// a fallen target to a living one, and the drop draw of the victory rewards.
#include <gtest/gtest.h>

#include "BattleFixtures.h"
#include "ScriptedRandom.h"
#include "data/LD_Monster.h"
#include "data/LD_Status.h"
#include "game/LGD_BattleActions.h"

namespace {

class BattleActions : public BattleWorld {
 protected:
  BattleActions() {
    SetScene(lsBattle);
    MakeLiveActors();
  }
  // The party's members are live actors.
  TLcfgPlayerItem& Actor(int32_t id) { return LiveActor(id); }

  // State 2 held for `turns` turns: released past 2 turns at a draw below 30; each turn it takes
  // 5 HP plus 10 % of the maximum (never the last one) and gives 4 SP back.
  void Poison(TLcfgUnitItem& battler, int32_t turns) {
    TLcfStatusItem& s = State(2);
    s.MinDuration = 2;
    s.ReleaseChance = 30;
    s.BattleHP = 5;
    s.BattleHPPercent = 10;
    s.HPEffectMode = 0;
    s.BattleSP = 4;
    s.SPEffectMode = 1;
    battler.AddState(2);
    battler.SetStateCount(2, turns);
  }

  TLcfgMonsterItem& AddEnemy(int32_t enemyId, bool alive) {
    Enemy(enemyId).MaxHP = 30;
    TLcfgMonsterItem& e = LiveTroop.AddNewItem();
    e.Setup(enemyId);
    if (!alive) e.HP = 0;
    return e;
  }
};

TEST_F(BattleActions, AStateTurnReleasesPastItsDurationAtTheDrawOrElseActs) {
  struct TCase {
    const char* What;
    int32_t Turns, HPBefore;
    std::vector<int32_t> Draws;
    bool Held;
    int32_t Turn, HP, SP;
  } cases[] = {
      {"within its duration: no draw", 2, 50, {}, true, 3, 35, 14},
      {"past it, released below the chance", 3, 50, {29}, false, 0, 50, 10},
      {"past it, kept at the chance", 3, 50, {30}, true, 4, 35, 14},
      {"the HP effect never kills", 1, 10, {}, true, 2, 1, 14},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.What);
    TLcfgPlayerItem& a = Actor(1);
    a.RecoverAll();
    a.HP = c.HPBefore;
    a.SP = 10;
    Poison(a, c.Turns);
    {
      TScriptedRandom random;
      for (int32_t d : c.Draws) random.Push(d);
      ProcessStateTurn(a);
    }
    EXPECT_EQ(a.HasState(2), c.Held);
    EXPECT_EQ(a.GetStateCount(2), c.Turn);
    EXPECT_EQ(a.HP, c.HP);
    EXPECT_EQ(a.SP, c.SP);
    a.RemoveState(2);
  }
}

TEST_F(BattleActions, TheActingBattlersStateTurnComesLast) {
  FormParty({1, 2});
  TLcfgMonsterItem& enemy = AddEnemy(1, true);
  for (TLcfgUnitItem* b :
       {static_cast<TLcfgUnitItem*>(&Actor(1)), static_cast<TLcfgUnitItem*>(&Actor(2)),
        static_cast<TLcfgUnitItem*>(&enemy)})
    Poison(*b, 3);
  // Actor 2 acts: actor 1 draws first, then the enemy, then actor 2; only the last is released.
  TScriptedRandom random{99, 99, 0};
  ProcessStateTurns(Actor(2));
  EXPECT_TRUE(Actor(1).HasState(2));
  EXPECT_TRUE(enemy.HasState(2));
  EXPECT_FALSE(Actor(2).HasState(2));
}

TEST_F(BattleActions, AnActionOnAFallenTargetTurnsToTheFirstLivingOne) {
  FormParty({1, 2, 3});
  for (int32_t id = 1; id <= 3; ++id) Actor(id).RecoverAll();
  AddEnemy(1, false);
  AddEnemy(1, false);
  AddEnemy(1, true);
  AddEnemy(1, true);
  Actor(1).AddState(kDeathState);
  struct TCase {
    const char* What;
    uint8_t Kind;
    int32_t Index;
    bool Lives;
    int32_t IndexAfter;
  } cases[] = {
      {"a living enemy stays", kTargetEnemy, 3, true, 3},
      {"a fallen enemy gives way to the first living", kTargetEnemy, 1, true, 2},
      {"a fallen member likewise", kTargetActor, 0, true, 1},
      {"every enemy: nothing to turn", kTargetAllEnemies, 0, true, 0},
  };
  TLcfgPlayerItem& user = Actor(2);
  for (const TCase& c : cases) {
    user.Action.TargetKind = c.Kind;
    user.Action.TargetIndex = c.Index;
    EXPECT_EQ(CheckActionTarget(user), c.Lives) << c.What;
    EXPECT_EQ(user.Action.TargetIndex, c.IndexAfter) << c.What;
  }
  // With the whole troop fallen there is nobody to turn to: the target stays.
  LiveTroop.ItemAt(2)->HP = 0;
  LiveTroop.ItemAt(3)->HP = 0;
  user.Action.TargetKind = kTargetEnemy;
  user.Action.TargetIndex = 3;
  EXPECT_FALSE(CheckActionTarget(user));
  EXPECT_EQ(user.Action.TargetIndex, 3);
}

TEST_F(BattleActions, AnEnemyDropsItsItemWhenTheDrawIsAtMostItsChance) {
  TLcfMonsterItem& record = Enemy(1);
  record.Exp = 7;
  record.Gold = 11;
  record.DropItemID = 3;
  record.DropChance = 40;
  AddEnemy(1, true);
  AddEnemy(1, true);
  AddEnemy(1, true).Present = false;  // gone: neither rewards nor a draw
  TScriptedRandom random{40, 41};
  const TVictoryRewards rewards = DrawVictoryRewards();
  EXPECT_EQ(rewards.Exp, 14);
  EXPECT_EQ(rewards.Gold, 22);
  EXPECT_EQ(rewards.Drops, std::vector<int32_t>{3});
  EXPECT_EQ(random.Ranges(), (std::vector<int32_t>{100, 100}));
}

}  // namespace
