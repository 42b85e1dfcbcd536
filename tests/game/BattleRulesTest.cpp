// The hit, critical and effect primitives, driven by scripted draws: each case checks the values
// drawn, in the order the rules draw them.
#include <gtest/gtest.h>

#include "BattleFixtures.h"
#include "ScriptedRandom.h"

namespace {

using TDraws = std::vector<int32_t>;

class Rules : public BattleWorld {
 protected:
  Rules() {
    TLcfMonsterItem& e = Enemy(1);
    e.MaxHP = 500;
    e.Defense = 40;
    e.Agility = 10;
    LiveEnemy = std::make_unique<TLcfgMonsterItem>(1);
    LiveEnemy->Setup(1);
    TTestActor& a = Actor(1);
    a.Attack = 100;
    a.Agility = 10;
    a.HP = 100;
    a.Row = 1;  // no front-row bonus: the base damage is 100 div 2 - 40 div 4 = 40
    SetScene(lsBattle);
  }

  TBattleRules BattleRules{Scene};
  std::unique_ptr<TLcfgMonsterItem> LiveEnemy;
};

TEST_F(Rules, MissTurnsIntoHitAtTheExactDraw) {
  struct TCase {
    const char* What;
    std::function<void(TTestActor&, TLcfgMonsterItem&)> Set;
    int32_t Threshold;  // first draw that hits
  };
  TCase cases[] = {
      {"hit rate 90", [](TTestActor&, TLcfgMonsterItem&) {}, 1000},
      {"target twice as quick", [this](TTestActor&, TLcfgMonsterItem&) { Enemy(1).Agility = 20; },
       1500},
      {"state hit rate 50",
       [this](TTestActor& a, TLcfgMonsterItem&) {
         State(2).HitRate = 50;
         a.AddState(2);
       },
       5500},
      {"target in the back row (actor's attack)",
       [](TTestActor&, TLcfgMonsterItem& e) { e.Row = 1; }, 3500},
      {"weapon ignores evasion",
       [this](TTestActor& a, TLcfgMonsterItem& e) {
         a.IgnoreEvasion = true;
         e.Row = 1;
         Enemy(1).Agility = 40;
       },
       1000},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.What);
    for (int32_t delta : {-1, 0}) {
      Actor(1).RecoverAll();
      Actor(1).IgnoreEvasion = false;
      Enemy(1).Agility = 10;
      LiveEnemy->Setup(1);
      c.Set(Actor(1), *LiveEnemy);
      bool hit = delta == 0;
      // A hit goes on to the critical draw, the variance draw, the damage chance and the release
      // draw; a miss stops at the first.
      TScriptedRandom random{c.Threshold + delta};
      if (hit) {
        random.Push(9999);
        random.Push(8);
        random.Push(0);
        random.Push(9);
      }
      Scene.Log.clear();
      EXPECT_EQ(BattleRules.ResolveAttack(Actor(1), *LiveEnemy, nullptr, true), hit);
      if (hit) {
        EXPECT_EQ(random.Ranges(), (TDraws{10000, 10000, 17, 100, 10}));
        EXPECT_EQ(LiveEnemy->HP, 500 - 40);
      } else {
        EXPECT_EQ(random.Ranges(), (TDraws{10000}));
        EXPECT_EQ(Scene.Log, (std::vector<std::string>{"sound evasion"}));
      }
    }
  }
}

TEST_F(Rules, EvasionArmourAndTheRowRuleOfEnemyAttacks) {
  TTestActor& target = Actor(2);
  target.HP = 100;
  target.Agility = 10;
  LiveEnemy->Setup(1);
  Enemy(1).Attack = 100;
  struct TCase {
    bool Armour;
    int32_t Row, Condition, Threshold;
  };
  // The enemy's hit rate is 90: a 10% miss chance, +25 for each rule that applies.
  for (TCase c : {TCase{false, 0, 0, 1000}, TCase{true, 0, 0, 3500}, TCase{false, 1, 0, 3500},
                  TCase{false, 0, 2, 3500}, TCase{true, 1, 3, 6000}}) {
    SCOPED_TRACE(c.Threshold);
    target.EvasionArmor = c.Armour;
    target.Row = c.Row;
    LiveTroop.BattleCondition = c.Condition;
    TScriptedRandom random{c.Threshold - 1};
    EXPECT_FALSE(BattleRules.ResolveAttack(*LiveEnemy, target, nullptr, false));
  }
}

TEST_F(Rules, EvasionStateMissesWithoutADrawAndAHelplessTargetIsAlwaysHit) {
  LcfVocabulary->Miss = "Miss";
  State(2).EvadeAttacks = 1;
  LiveEnemy->AddState(2);
  {
    TScriptedRandom random;
    EXPECT_FALSE(BattleRules.ResolveAttack(Actor(1), *LiveEnemy, nullptr, true));
  }
  EXPECT_EQ(LiveEnemy->PopupText, "Miss");
  EXPECT_EQ(LiveEnemy->PopupTimer, 223);
  LiveEnemy->RemoveState(2);
  State(3).Restriction = 1;
  LiveEnemy->AddState(3);
  // Hit at draw 0; the held state gets its release draw after the damage.
  TScriptedRandom random{0, 9999, 8, 0, 9, 99};
  EXPECT_TRUE(BattleRules.ResolveAttack(Actor(1), *LiveEnemy, nullptr, true));
}

TEST_F(Rules, CriticalHitsAndTheRatioOfZero) {
  TLcfMonsterItem& e = Enemy(1);
  e.CriticalHits = 1;
  e.CriticalChance = 30;  // 100 / 30 = 3.33%: draws below 333.33 are critical
  e.Attack = 100;
  LiveEnemy->Setup(1);
  TTestActor& target = Actor(2);
  target.HP = 100;
  target.Defense = 40;
  target.Agility = 10;
  {
    TScriptedRandom random{1000, 333, 24, 0};  // 40 x 3 = 120, h = 48: 120 + 24 - 24
    EXPECT_TRUE(BattleRules.ResolveAttack(*LiveEnemy, target, nullptr, false));
    EXPECT_EQ(target.HP, 0);
    EXPECT_EQ(random.Ranges(), (TDraws{10000, 10000, 49, 100}));  // the dead lose no states
  }
  EXPECT_EQ(Scene.Log.front(), "flash 28,28,28 20 8");
  target.RecoverAll();
  Scene.Log.clear();
  {
    TScriptedRandom random{1000, 334, 8, 0, 9};
    EXPECT_TRUE(BattleRules.ResolveAttack(*LiveEnemy, target, nullptr, false));
    EXPECT_EQ(target.HP, 60);
  }
  e.CriticalChance = 0;  // no critical hits at all, rather than a division by zero
  EXPECT_EQ(LiveEnemy->GetCriticalChance(), 0);
  target.RecoverAll();
  {
    TScriptedRandom random{1000, 0, 8, 0, 9};
    EXPECT_TRUE(BattleRules.ResolveAttack(*LiveEnemy, target, nullptr, false));
    EXPECT_EQ(target.HP, 60);
  }
  // Critical guard armour and an ally as target also take the chance away.
  e.CriticalChance = 1;
  target.CriticalGuard = true;
  target.RecoverAll();
  {
    TScriptedRandom random{1000, 0, 8, 0, 9};
    BattleRules.ResolveAttack(*LiveEnemy, target, nullptr, false);
    EXPECT_EQ(target.HP, 60);
  }
}

TEST_F(Rules, AttackVarianceBoundsAndTheChargedDouble) {
  struct TCase {
    int32_t Variance, Expected;
    bool Charged;
  };
  // d = 40: h = 16, so 40 + RandomInt(17) - 8 lies in 32..48; charged: 80, h = 32, 64..96.
  for (TCase c :
       {TCase{0, 32, false}, TCase{16, 48, false}, TCase{0, 64, true}, TCase{32, 96, true}}) {
    SCOPED_TRACE(c.Expected);
    LiveEnemy->Setup(1);
    Actor(1).Charged = c.Charged;
    TScriptedRandom random{9999, 9999, c.Variance, 0, 9};
    BattleRules.ResolveAttack(Actor(1), *LiveEnemy, nullptr, true);
    EXPECT_EQ(500 - LiveEnemy->HP, c.Expected);
    EXPECT_FALSE(Actor(1).Charged);
  }
  // One point of damage still spreads by 1: 1 + RandomInt(2) - 0.
  Enemy(1).Defense = 196;  // 50 - 49
  LiveEnemy->Setup(1);
  TScriptedRandom random{9999, 9999, 1, 0, 9};
  BattleRules.ResolveAttack(Actor(1), *LiveEnemy, nullptr, true);
  EXPECT_EQ(500 - LiveEnemy->HP, 2);
  EXPECT_EQ(random.Ranges(), (TDraws{10000, 10000, 2, 100, 10}));
}

TEST_F(Rules, DefendingHalvesDamageAndStrongDefenseHalvesAgain) {
  TTestActor& target = Actor(2);
  target.HP = 100;
  target.Action.Kind = kActBasic;
  target.Action.BasicAction = kBasicDefend;
  {
    TScriptedRandom random{0, 9};
    EXPECT_TRUE(BattleRules.DamageUnit(target, 40, 100, 128, 10));
  }
  EXPECT_EQ(target.HP, 80);
  EXPECT_EQ(target.PopupTimer, 128);
  target.StrongDefense = true;
  {
    TScriptedRandom random{0, 9};
    BattleRules.DamageUnit(target, 40, 100, 128, 10);
  }
  EXPECT_EQ(target.HP, 70);
  EXPECT_EQ(Scene.Log, (std::vector<std::string>{"damaged actor 2", "sound actor-damage",
                                                 "damaged actor 2", "sound actor-damage"}));
  // The chance draw comes first: a failed one changes nothing.
  TScriptedRandom random{50};
  EXPECT_FALSE(BattleRules.DamageUnit(target, 40, 50, 128, 10));
  EXPECT_EQ(target.HP, 70);
}

TEST_F(Rules, NegativeDamageHealsTwice) {
  TTestActor& target = Actor(2);
  target.HP = 50;
  TScriptedRandom random{0, 0, 9};
  BattleRules.DamageUnit(target, -10, 100, 128, 10);
  EXPECT_EQ(target.HP, 70);  // raised by 10, then healed by 10 again
  EXPECT_EQ(random.Ranges(), (TDraws{100, 100, 10}));
}

TEST_F(Rules, DamageMayReleaseStatesAndKillsEnemies) {
  TLcfStatusItem& sleep = State(2);
  sleep.ReleaseOnDamage = 50;
  TLcfStatusItem& poison = State(3);
  poison.ReleaseOnDamage = 0;
  LiveEnemy->AddState(2);
  LiveEnemy->AddState(3);
  {
    // The release draw RandomInt(10) < 4 passes; then one draw per held state.
    TScriptedRandom random{0, 3, 49, 99};
    BattleRules.DamageUnit(*LiveEnemy, 10, 100, 128, 4);
  }
  EXPECT_FALSE(LiveEnemy->HasState(2));
  EXPECT_TRUE(LiveEnemy->HasState(3));
  EXPECT_EQ(LiveEnemy->BlinkCounter, 20);
  {
    TScriptedRandom random{0, 4};  // 4 is not below 4: nothing is released
    BattleRules.DamageUnit(*LiveEnemy, 10, 100, 128, 4);
  }
  Scene.Log.clear();
  {
    TScriptedRandom random{0};
    BattleRules.DamageUnit(*LiveEnemy, 99999, 100, 128, 10);
  }
  EXPECT_EQ(LiveEnemy->HP, 0);
  EXPECT_EQ(LiveEnemy->DeathFadeCounter, 36);
  EXPECT_EQ(Scene.Log, (std::vector<std::string>{"sound enemy-damage", "sound enemy-death"}));
}

TEST_F(Rules, HealAndParameterPrimitives) {
  TTestActor& a = Actor(2);
  a.HP = 10;
  a.SP = 10;
  {
    TScriptedRandom random{0, 0, 0, 0, 0, 0};
    EXPECT_TRUE(BattleRules.HealUnit(a, 20000, 100));
    EXPECT_EQ(a.HP, 100);
    EXPECT_FALSE(BattleRules.HealUnit(a, 0, 100));
    EXPECT_TRUE(BattleRules.LowerParameter(a, 1, 100, 5000));
    EXPECT_EQ(a.SP, 0);
    EXPECT_FALSE(BattleRules.LowerParameter(a, 1, 100, 5));  // nothing left to lower
    EXPECT_TRUE(BattleRules.RaiseParameter(a, 1, 100, 0));   // SP: always true
    EXPECT_TRUE(BattleRules.RaiseParameter(a, kParamAttack, 100, 5000));
  }
  EXPECT_EQ(a.GetModifier(kParamAttack), 10);  // at most the base
  a.HP = 0;
  TScriptedRandom random{0};
  EXPECT_FALSE(BattleRules.HealUnit(a, 5, 100));
}

TEST_F(Rules, AbsorbTakesAtMostWhatTheTargetHas) {
  TTestActor& user = Actor(1);
  user.HP = 10;
  user.SP = 0;
  LiveEnemy->HP = 30;
  LiveEnemy->SP = 4;
  {
    TScriptedRandom random{0, 0};
    EXPECT_TRUE(BattleRules.AbsorbHP(user, *LiveEnemy, 100, 50));
    EXPECT_TRUE(BattleRules.AbsorbSP(user, *LiveEnemy, 100, 50));
  }
  EXPECT_EQ(LiveEnemy->HP, 0);
  EXPECT_EQ(user.HP, 40);
  EXPECT_EQ(LiveEnemy->SP, 0);
  EXPECT_EQ(user.SP, 4);
  EXPECT_EQ(LiveEnemy->DeathFadeCounter, 36);
  TScriptedRandom random{0};
  EXPECT_FALSE(BattleRules.AbsorbSP(user, *LiveEnemy, 100, 50));
}

TEST_F(Rules, InflictStateByRankAndProtection) {
  TLcfStatusItem& poison = State(2);
  poison.RateC = 60;
  TTestActor& target = Actor(2);
  target.HP = 50;
  {
    // 100 x 60 / 100 = 60: a second draw of 59 succeeds.
    TScriptedRandom random{0, 59};
    EXPECT_TRUE(BattleRules.InflictState(target, 2, 100));
  }
  EXPECT_TRUE(target.HasState(2));
  {
    TScriptedRandom random{0};  // already held: true
    EXPECT_TRUE(BattleRules.InflictState(target, 2, 100));
  }
  target.RemoveState(2);
  {
    TScriptedRandom random{0, 60};
    EXPECT_FALSE(BattleRules.InflictState(target, 2, 100));
  }
  // A state that priority removal takes away at once does not count.
  State(3, 80);
  State(4, 20);
  target.AddState(3);
  {
    TScriptedRandom random{0, 0};
    EXPECT_FALSE(BattleRules.InflictState(target, 4, 100));
  }
  {
    TScriptedRandom random{0};
    EXPECT_TRUE(BattleRules.CureState(target, 3, 100));
  }
  EXPECT_FALSE(target.HasState(3));
}

TEST_F(Rules, WeaponStatesFollowAHit) {
  State(2).RateB = 100;  // enemies resist states with grade B unless told otherwise
  TLcfItemItem& sword = LcfItem->GetItem(1);
  sword.ItemType = kItemWeapon;
  sword.StateChance = 30;
  sword.StateEffectMode = 0;
  sword.SetStatusCount(2);
  sword.StatusSet[1] = 1;
  // Hit, no critical, variance, damage chance, release, then the state: gate 29, rank draw 29.
  TScriptedRandom random{1000, 9999, 8, 0, 9, 29, 29};
  BattleRules.ResolveAttack(Actor(1), *LiveEnemy, &sword, true);
  EXPECT_TRUE(LiveEnemy->HasState(2));
}

TEST_F(Rules, TheGeneralAttackKeepsTheRowRuleForActorTargets) {
  // An enemy standing in row 1 gets no row bonus from the general attack, only from an actor's.
  LiveEnemy->Row = 1;
  {
    TScriptedRandom random{1000, 9999, 8, 0, 9};
    EXPECT_TRUE(BattleRules.ResolveAttack(Actor(1), *LiveEnemy, nullptr, false));
  }
  {
    TScriptedRandom random{1000};
    EXPECT_FALSE(BattleRules.ResolveAttack(Actor(1), *LiveEnemy, nullptr, true));
  }
}

}  // namespace
