// The hit, critical and effect primitives, driven by scripted draws: each case checks the values
// drawn, in the order the rules draw them.
#include <gtest/gtest.h>

#include "BattleFixtures.h"
#include "ScriptedRandom.h"

namespace {

using Draws = std::vector<int32_t>;

class Rules : public BattleWorld {
 protected:
  Rules() {
    TLcfMonsterItem& e = Enemy(1);
    e.MaxHP = 500;
    e.Defense = 40;
    e.Agility = 10;
    enemy = std::make_unique<TLcfgMonsterItem>(1);
    enemy->Setup(1);
    TTestActor& a = Actor(1);
    a.Attack = 100;
    a.Agility = 10;
    a.HP = 100;
    a.Row = 1;  // no front-row bonus: the base damage is 100 div 2 - 40 div 4 = 40
    SetScene(lsBattle);
  }

  TBattleRules rules{scene};
  std::unique_ptr<TLcfgMonsterItem> enemy;
};

TEST_F(Rules, MissTurnsIntoHitAtTheExactDraw) {
  struct Case {
    const char* what;
    std::function<void(TTestActor&, TLcfgMonsterItem&)> set;
    int32_t threshold;  // first draw that hits
  };
  Case cases[] = {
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
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (int32_t delta : {-1, 0}) {
      Actor(1).RecoverAll();
      Actor(1).IgnoreEvasion = false;
      Enemy(1).Agility = 10;
      enemy->Setup(1);
      c.set(Actor(1), *enemy);
      bool hit = delta == 0;
      // A hit goes on to the critical draw, the variance draw, the damage chance and the release
      // draw; a miss stops at the first.
      TScriptedRandom random{c.threshold + delta};
      if (hit) {
        random.Push(9999);
        random.Push(8);
        random.Push(0);
        random.Push(9);
      }
      scene.Log.clear();
      EXPECT_EQ(rules.ResolveAttack(Actor(1), *enemy, nullptr, true), hit);
      if (hit) {
        EXPECT_EQ(random.Ranges(), (Draws{10000, 10000, 17, 100, 10}));
        EXPECT_EQ(enemy->HP, 500 - 40);
      } else {
        EXPECT_EQ(random.Ranges(), (Draws{10000}));
        EXPECT_EQ(scene.Log, (std::vector<std::string>{"sound evasion"}));
      }
    }
  }
}

TEST_F(Rules, EvasionArmourAndTheRowRuleOfEnemyAttacks) {
  TTestActor& target = Actor(2);
  target.HP = 100;
  target.Agility = 10;
  enemy->Setup(1);
  Enemy(1).Attack = 100;
  struct Case {
    bool armour;
    int32_t row, condition, threshold;
  };
  // The enemy's hit rate is 90: a 10% miss chance, +25 for each rule that applies.
  for (Case c : {Case{false, 0, 0, 1000}, Case{true, 0, 0, 3500}, Case{false, 1, 0, 3500},
                 Case{false, 0, 2, 3500}, Case{true, 1, 3, 6000}}) {
    SCOPED_TRACE(c.threshold);
    target.EvasionArmor = c.armour;
    target.Row = c.row;
    troop.BattleCondition = c.condition;
    TScriptedRandom random{c.threshold - 1};
    EXPECT_FALSE(rules.ResolveAttack(*enemy, target, nullptr, false));
  }
}

TEST_F(Rules, EvasionStateMissesWithoutADrawAndAHelplessTargetIsAlwaysHit) {
  LcfVocabulary->Miss = "Miss";
  State(2).EvadeAttacks = 1;
  enemy->AddState(2);
  {
    TScriptedRandom random;
    EXPECT_FALSE(rules.ResolveAttack(Actor(1), *enemy, nullptr, true));
  }
  EXPECT_EQ(enemy->PopupText, "Miss");
  EXPECT_EQ(enemy->PopupTimer, 223);
  enemy->RemoveState(2);
  State(3).Restriction = 1;
  enemy->AddState(3);
  // Hit at draw 0; the held state gets its release draw after the damage.
  TScriptedRandom random{0, 9999, 8, 0, 9, 99};
  EXPECT_TRUE(rules.ResolveAttack(Actor(1), *enemy, nullptr, true));
}

TEST_F(Rules, CriticalHitsAndTheRatioOfZero) {
  TLcfMonsterItem& e = Enemy(1);
  e.CriticalHits = 1;
  e.CriticalChance = 30;  // 100 / 30 = 3.33%: draws below 333.33 are critical
  e.Attack = 100;
  enemy->Setup(1);
  TTestActor& target = Actor(2);
  target.HP = 100;
  target.Defense = 40;
  target.Agility = 10;
  {
    TScriptedRandom random{1000, 333, 24, 0};  // 40 x 3 = 120, h = 48: 120 + 24 - 24
    EXPECT_TRUE(rules.ResolveAttack(*enemy, target, nullptr, false));
    EXPECT_EQ(target.HP, 0);
    EXPECT_EQ(random.Ranges(), (Draws{10000, 10000, 49, 100}));  // the dead lose no states
  }
  EXPECT_EQ(scene.Log.front(), "flash 28,28,28 20 8");
  target.RecoverAll();
  scene.Log.clear();
  {
    TScriptedRandom random{1000, 334, 8, 0, 9};
    EXPECT_TRUE(rules.ResolveAttack(*enemy, target, nullptr, false));
    EXPECT_EQ(target.HP, 60);
  }
  e.CriticalChance = 0;  // no critical hits at all, rather than a division by zero
  EXPECT_EQ(enemy->GetCriticalChance(), 0);
  target.RecoverAll();
  {
    TScriptedRandom random{1000, 0, 8, 0, 9};
    EXPECT_TRUE(rules.ResolveAttack(*enemy, target, nullptr, false));
    EXPECT_EQ(target.HP, 60);
  }
  // Critical guard armour and an ally as target also take the chance away.
  e.CriticalChance = 1;
  target.CriticalGuard = true;
  target.RecoverAll();
  {
    TScriptedRandom random{1000, 0, 8, 0, 9};
    rules.ResolveAttack(*enemy, target, nullptr, false);
    EXPECT_EQ(target.HP, 60);
  }
}

TEST_F(Rules, AttackVarianceBoundsAndTheChargedDouble) {
  struct Case {
    int32_t variance, expected;
    bool charged;
  };
  // d = 40: h = 16, so 40 + RandomInt(17) - 8 lies in 32..48; charged: 80, h = 32, 64..96.
  for (Case c : {Case{0, 32, false}, Case{16, 48, false}, Case{0, 64, true}, Case{32, 96, true}}) {
    SCOPED_TRACE(c.expected);
    enemy->Setup(1);
    Actor(1).Charged = c.charged;
    TScriptedRandom random{9999, 9999, c.variance, 0, 9};
    rules.ResolveAttack(Actor(1), *enemy, nullptr, true);
    EXPECT_EQ(500 - enemy->HP, c.expected);
    EXPECT_FALSE(Actor(1).Charged);
  }
  // One point of damage still spreads by 1: 1 + RandomInt(2) - 0.
  Enemy(1).Defense = 196;  // 50 - 49
  enemy->Setup(1);
  TScriptedRandom random{9999, 9999, 1, 0, 9};
  rules.ResolveAttack(Actor(1), *enemy, nullptr, true);
  EXPECT_EQ(500 - enemy->HP, 2);
  EXPECT_EQ(random.Ranges(), (Draws{10000, 10000, 2, 100, 10}));
}

TEST_F(Rules, DefendingHalvesDamageAndStrongDefenseHalvesAgain) {
  TTestActor& target = Actor(2);
  target.HP = 100;
  target.Action.Kind = kActBasic;
  target.Action.BasicAction = kBasicDefend;
  {
    TScriptedRandom random{0, 9};
    EXPECT_TRUE(rules.DamageUnit(target, 40, 100, 128, 10));
  }
  EXPECT_EQ(target.HP, 80);
  EXPECT_EQ(target.PopupTimer, 128);
  target.StrongDefense = true;
  {
    TScriptedRandom random{0, 9};
    rules.DamageUnit(target, 40, 100, 128, 10);
  }
  EXPECT_EQ(target.HP, 70);
  EXPECT_EQ(scene.Log, (std::vector<std::string>{"damaged actor 2", "sound actor-damage",
                                                 "damaged actor 2", "sound actor-damage"}));
  // The chance draw comes first: a failed one changes nothing.
  TScriptedRandom random{50};
  EXPECT_FALSE(rules.DamageUnit(target, 40, 50, 128, 10));
  EXPECT_EQ(target.HP, 70);
}

TEST_F(Rules, NegativeDamageHealsTwice) {
  TTestActor& target = Actor(2);
  target.HP = 50;
  TScriptedRandom random{0, 0, 9};
  rules.DamageUnit(target, -10, 100, 128, 10);
  EXPECT_EQ(target.HP, 70);  // raised by 10, then healed by 10 again
  EXPECT_EQ(random.Ranges(), (Draws{100, 100, 10}));
}

TEST_F(Rules, DamageMayReleaseStatesAndKillsEnemies) {
  TLcfStatusItem& sleep = State(2);
  sleep.ReleaseOnDamage = 50;
  TLcfStatusItem& poison = State(3);
  poison.ReleaseOnDamage = 0;
  enemy->AddState(2);
  enemy->AddState(3);
  {
    // The release draw RandomInt(10) < 4 passes; then one draw per held state.
    TScriptedRandom random{0, 3, 49, 99};
    rules.DamageUnit(*enemy, 10, 100, 128, 4);
  }
  EXPECT_FALSE(enemy->HasState(2));
  EXPECT_TRUE(enemy->HasState(3));
  EXPECT_EQ(enemy->BlinkCounter, 20);
  {
    TScriptedRandom random{0, 4};  // 4 is not below 4: nothing is released
    rules.DamageUnit(*enemy, 10, 100, 128, 4);
  }
  scene.Log.clear();
  {
    TScriptedRandom random{0};
    rules.DamageUnit(*enemy, 99999, 100, 128, 10);
  }
  EXPECT_EQ(enemy->HP, 0);
  EXPECT_EQ(enemy->DeathFadeCounter, 36);
  EXPECT_EQ(scene.Log, (std::vector<std::string>{"sound enemy-damage", "sound enemy-death"}));
}

TEST_F(Rules, HealAndParameterPrimitives) {
  TTestActor& a = Actor(2);
  a.HP = 10;
  a.SP = 10;
  {
    TScriptedRandom random{0, 0, 0, 0, 0, 0};
    EXPECT_TRUE(rules.HealUnit(a, 20000, 100));
    EXPECT_EQ(a.HP, 100);
    EXPECT_FALSE(rules.HealUnit(a, 0, 100));
    EXPECT_TRUE(rules.LowerParameter(a, 1, 100, 5000));
    EXPECT_EQ(a.SP, 0);
    EXPECT_FALSE(rules.LowerParameter(a, 1, 100, 5));  // nothing left to lower
    EXPECT_TRUE(rules.RaiseParameter(a, 1, 100, 0));   // SP: always true
    EXPECT_TRUE(rules.RaiseParameter(a, kParamAttack, 100, 5000));
  }
  EXPECT_EQ(a.GetModifier(kParamAttack), 10);  // at most the base
  a.HP = 0;
  TScriptedRandom random{0};
  EXPECT_FALSE(rules.HealUnit(a, 5, 100));
}

TEST_F(Rules, AbsorbTakesAtMostWhatTheTargetHas) {
  TTestActor& user = Actor(1);
  user.HP = 10;
  user.SP = 0;
  enemy->HP = 30;
  enemy->SP = 4;
  {
    TScriptedRandom random{0, 0};
    EXPECT_TRUE(rules.AbsorbHP(user, *enemy, 100, 50));
    EXPECT_TRUE(rules.AbsorbSP(user, *enemy, 100, 50));
  }
  EXPECT_EQ(enemy->HP, 0);
  EXPECT_EQ(user.HP, 40);
  EXPECT_EQ(enemy->SP, 0);
  EXPECT_EQ(user.SP, 4);
  EXPECT_EQ(enemy->DeathFadeCounter, 36);
  TScriptedRandom random{0};
  EXPECT_FALSE(rules.AbsorbSP(user, *enemy, 100, 50));
}

TEST_F(Rules, InflictStateByRankAndProtection) {
  TLcfStatusItem& poison = State(2);
  poison.RateC = 60;
  TTestActor& target = Actor(2);
  target.HP = 50;
  {
    // 100 x 60 / 100 = 60: a second draw of 59 succeeds.
    TScriptedRandom random{0, 59};
    EXPECT_TRUE(rules.InflictState(target, 2, 100));
  }
  EXPECT_TRUE(target.HasState(2));
  int32_t effects = scene.Effects;
  {
    TScriptedRandom random{0};  // already held: true, an effect only with a message
    EXPECT_TRUE(rules.InflictState(target, 2, 100));
  }
  EXPECT_EQ(scene.Effects, effects);
  target.RemoveState(2);
  {
    TScriptedRandom random{0, 60};
    EXPECT_FALSE(rules.InflictState(target, 2, 100));
  }
  // A state that priority removal takes away at once does not count.
  State(3, 80);
  State(4, 20);
  target.AddState(3);
  {
    TScriptedRandom random{0, 0};
    EXPECT_FALSE(rules.InflictState(target, 4, 100));
  }
  {
    TScriptedRandom random{0};
    EXPECT_TRUE(rules.CureState(target, 3, 100));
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
  rules.ResolveAttack(Actor(1), *enemy, &sword, true);
  EXPECT_TRUE(enemy->HasState(2));
}

TEST_F(Rules, TheGeneralAttackKeepsTheRowRuleForActorTargets) {
  // An enemy standing in row 1 gets no row bonus from the general attack, only from an actor's.
  enemy->Row = 1;
  {
    TScriptedRandom random{1000, 9999, 8, 0, 9};
    EXPECT_TRUE(rules.ResolveAttack(Actor(1), *enemy, nullptr, false));
  }
  {
    TScriptedRandom random{1000};
    EXPECT_FALSE(rules.ResolveAttack(Actor(1), *enemy, nullptr, true));
  }
}

}  // namespace
