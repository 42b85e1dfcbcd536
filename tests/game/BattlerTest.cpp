// The battler base: HP and SP rules, modifiers, states, attribute shifts, skill costs and the
// damage formulas, with numbers worked out by hand from the formulas.
#include <gtest/gtest.h>

#include "BattleFixtures.h"
#include "ScriptedRandom.h"
#include "data/LD_Item.h"
#include "game/LGD_ItemUse.h"
#include "game/LGD_Party.h"
#include "game/LGD_Teleport.h"

namespace {

// The empty subclass gives this suite its own name on top of the BattleWorld helpers. GoogleTest
// builds a new fixture for each test, so a test sets up the actors, states and skills it needs
// itself.
class Battler : public BattleWorld {};

// The return value of each call is the HP or SP that really changed, while the popup may show the
// amount asked for. The steps run on one actor, so each expected number depends on the HP the step
// before left behind.
TEST_F(Battler, HpChangesAndTheirPopups) {
  TTestActor& a = Actor(1);
  a.HP = 0;
  EXPECT_EQ(a.RecoverHP(50), 0);  // healing the dead does nothing
  EXPECT_EQ(a.HP, 0);

  a.HP = 60;
  // From 60 of 100 HP only 40 fit, so 40 comes back, yet the popup reads the full 70.
  EXPECT_EQ(a.RecoverHP(70), 40);
  EXPECT_EQ(a.HP, 100);
  EXPECT_EQ(a.PopupTimer, 131);
  EXPECT_EQ(a.PopupText, "70");
  EXPECT_EQ(a.PopupColor, 9);

  EXPECT_EQ(a.DamageHP(30, true), 30);
  EXPECT_EQ(a.PopupTimer, 131);
  EXPECT_EQ(a.PopupColor, 0);
  EXPECT_EQ(a.DamageHP(500, false), 69);  // cannot kill: 1 HP left
  EXPECT_EQ(a.HP, 1);
  EXPECT_EQ(a.PopupTimer, 127);
  // The last HP is lost here because killing is allowed, and reaching 0 also adds the death state
  // once.
  EXPECT_EQ(a.DamageHP(500, true), 1);
  EXPECT_EQ(a.HP, 0);
  EXPECT_EQ(a.GetStateCount(kDeathState), 1);

  // Taking the death state away brings the actor back with 1 HP, so HP and the death state have to
  // move together.
  a.RemoveState(kDeathState);
  EXPECT_EQ(a.HP, 1);
  a.HP = 10;
  // The timer is cleared first so that a value left by an earlier hit cannot pass for a new popup,
  // which matters for the check of 0 below.
  a.PopupTimer = 0;
  EXPECT_EQ(a.DamageHPNonLethal(50), 9);
  EXPECT_EQ(a.HP, 1);
  EXPECT_EQ(a.PopupText, "9");
  a.PopupTimer = 0;
  EXPECT_EQ(a.DamageHPNonLethal(50), 0);  // nothing lost: no popup
  EXPECT_EQ(a.PopupTimer, 0);

  a.HP = 10;
  // This popup shows the loss when the hit may not kill (10 to 1 gives 9), but the full 40 when it
  // may, although only 10 HP were there to lose.
  EXPECT_EQ(a.DamageHPWithPopup(40, false), 9);
  EXPECT_EQ(a.PopupText, "9");
  a.HP = 10;
  EXPECT_EQ(a.DamageHPWithPopup(40, true), 10);
  EXPECT_EQ(a.PopupText, "40");

  a.SP = 5;
  // The amount lies above the 32-bit range, so it has to be added in 64 bits before the cap: 5 SP
  // rise to the maximum of 50, a gain of 45.
  EXPECT_EQ(a.RecoverSP(int64_t{INT32_MAX} + 10), 45);
  // A negative amount counts as no damage and must not turn into recovery.
  EXPECT_EQ(a.DamageSP(-3), 0);
  EXPECT_EQ(a.DamageSP(INT64_MAX / 2), 50);
}

// The warning colour 4 covers a quarter of the maximum or less: 25 of 100 HP and 12 of 50 SP have
// it, 26 and 13 do not. Only HP has a separate colour, 5, for zero.
TEST_F(Battler, HpAndSpColours) {
  TTestActor& a = Actor(1);
  struct TCase {
    int32_t Hp, Sp, HpColor, SpColor;
  };
  for (TCase c :
       {TCase{0, 0, 5, 4}, TCase{25, 12, 4, 4}, TCase{26, 13, 0, 0}, TCase{100, 50, 0, 0}}) {
    a.HP = c.Hp;
    a.SP = c.Sp;
    EXPECT_EQ(a.GetHPColor(), c.HpColor) << c.Hp;
    EXPECT_EQ(a.GetSPColor(), c.SpColor) << c.Sp;
  }
  // With a maximum of 0 an SP of 0 keeps the normal colour, unlike 0 of 50 above, which gets
  // colour 4.
  a.MaxSP = 0;
  a.SP = 0;
  EXPECT_EQ(a.GetSPColor(), 0);
}

// Raise and lower return how far the modifier moved, not the amount asked for. With base 100 the
// modifier stays within -50 to +100.
TEST_F(Battler, ModifiersStayBetweenMinusHalfTheBaseAndTheBase) {
  TTestActor& a = Actor(1);
  a.Attack = 100;
  EXPECT_EQ(a.RaiseBattleParameter(kParamAttack, 150), 100);
  EXPECT_EQ(a.GetAttack(), 200);
  // The modifier stood at +100 and stops at -50, hence a move of 150. The huge argument would
  // overflow if it were subtracted in 32 bits before clamping.
  EXPECT_EQ(a.LowerBattleParameter(kParamAttack, INT32_MAX), 150);
  EXPECT_EQ(a.GetModifier(kParamAttack), -50);
  EXPECT_EQ(a.GetAttack(), 50);
  EXPECT_EQ(a.RaiseBattleParameter(kParamAttack, int64_t{INT32_MAX} * 4), 150);
  EXPECT_EQ(a.RaiseBattleParameter(1, 10), 0);  // SP is no battle parameter
  EXPECT_EQ(a.RaiseBattleParameter(6, 10), 0);

  // Half of 1 is 0 in whole numbers, so the lower limit of the modifier is 0 and there is nothing
  // to take away.
  a.Defense = 1;  // lowering a parameter of base 1 changes nothing
  EXPECT_EQ(a.LowerBattleParameter(kParamDefense, 5), 0);
  EXPECT_EQ(a.GetDefense(), 1);

  a.Spirit = 9999;
  // The modifier alone may reach +9999 here, which would make 19998, so the sum needs its own cap.
  a.RaiseBattleParameter(kParamSpirit, 9999);
  EXPECT_EQ(a.GetSpirit(), 9999);  // the effective value stops at 9999
}

// A ParameterRate of 0 halves and 1 doubles. The odd base of 101 makes the order visible: halving
// and then doubling would give 100, but a pair of opposite states has to leave exactly 101.
TEST_F(Battler, StatesHalveAndDoubleParameters) {
  TTestActor& a = Actor(1);
  a.Attack = a.Spirit = 101;
  TLcfStatusItem& halves = State(2);
  halves.ParameterRate = 0;
  halves.AffectAttack = halves.AffectSpirit = 1;
  TLcfStatusItem& doubles = State(3);
  doubles.ParameterRate = 1;
  doubles.AffectAttack = doubles.AffectSpirit = 1;

  a.AddState(2);
  EXPECT_EQ(a.GetAttack(), 50);
  EXPECT_EQ(a.GetSpirit(), 50);
  a.AddState(3);
  EXPECT_EQ(a.GetAttack(), 101);  // one halves, one doubles: unchanged
  EXPECT_EQ(a.GetSpirit(), 50);   // spirit takes the lower state ID only
  a.RemoveState(2);
  EXPECT_EQ(a.GetAttack(), 202);
  EXPECT_EQ(a.GetSpirit(), 202);

  a.Attack = 1;
  a.AddState(2);
  a.RemoveState(3);
  EXPECT_EQ(a.GetAttack(), 1);  // halving keeps at least 1
}

TEST_F(Battler, AddingAStateRemovesThoseTenBelowIt) {
  TTestActor& a = Actor(1);
  // The second argument is the priority. State 4 at 60 drives out state 2, exactly ten below,
  // while state 3 at 51 is nine below and stays.
  State(2, 50);
  State(3, 51);
  State(4, 60);
  a.AddState(2);
  a.AddState(3);
  a.AddState(4);
  EXPECT_EQ(a.GetStateCount(2), 0);
  EXPECT_EQ(a.GetStateCount(3), 1);
  EXPECT_EQ(a.GetStateCount(4), 1);
  EXPECT_EQ(a.GetTopState(), 4);

  // A state added below the strongest by ten or more goes at once.
  State(5, 40);
  a.AddState(5);
  EXPECT_EQ(a.GetStateCount(5), 0);
}

// The strongest state is the one with the highest priority, and with none held the result is 0 and
// the name comes from the vocabulary.
TEST_F(Battler, TopStateAndDisplayOrder) {
  TTestActor& a = Actor(1);
  EXPECT_EQ(a.GetTopState(), 0);
  LcfVocabulary->NormalCondition = "Normal";
  EXPECT_EQ(a.GetTopStateName(), "Normal");
  EXPECT_EQ(a.GetTopStateColor(), 0);
  State(2, 55).Name = "Two";
  State(3, 55).Name = "Three";
  State(4, 58).Color = 7;
  State(5, 50);
  // The priorities run from 50 to 58, less than ten apart, so no state pushes another out and all
  // four are held together.
  for (int32_t s : {2, 3, 4, 5}) a.AddState(s);
  EXPECT_EQ(a.GetTopState(), 4);
  EXPECT_EQ(a.GetTopStateColor(), 7);
  a.RemoveState(4);
  EXPECT_EQ(a.GetTopStateName(), "Three");  // ties go to the higher ID
  a.AddState(4);
  // The list runs by falling priority (58, 55, 55, 50) with the higher ID first on a tie, and the
  // unused place at the end holds 0.
  a.SortStatesForDisplay();
  EXPECT_EQ(a.DisplayStates, (std::array<int32_t, 5>{4, 3, 2, 5, 0}));
}

TEST_F(Battler, StateCountersSaturate) {
  TTestActor& a = Actor(1);
  State(2);
  a.SetStateCount(2, 32767);
  // The sum is 32768, one more than a signed 16-bit counter can hold. It must stay at 32767, since
  // wrapping round would turn it negative.
  a.SetStateCount(2, a.GetStateCount(2) + 1);
  EXPECT_EQ(a.GetStateCount(2), 32767);
  EXPECT_TRUE(a.HasState(2));
  // Setting a count for ID 0 or for an ID with no state must be harmless, and reading such an ID
  // gives 0.
  a.SetStateCount(0, 5);
  a.SetStateCount(99, 5);
  EXPECT_EQ(a.GetStateCount(99), 0);
}

TEST_F(Battler, RestrictionsAndFlagsOfHeldStates) {
  TTestActor& a = Actor(1);
  TLcfStatusItem& stun = State(2);
  stun.Restriction = 1;
  // A release chance of 0 is what separates being incapacitated from merely being unable to act:
  // state 2 cannot wear off by itself, state 3 can.
  stun.ReleaseChance = 0;
  TLcfStatusItem& sleep = State(3);
  sleep.Restriction = 1;
  sleep.ReleaseChance = 20;
  State(4).Restriction = 2;
  State(5).Restriction = 3;
  TLcfStatusItem& blind = State(6);
  blind.HitRate = 40;
  blind.EvadeAttacks = blind.ReflectSkills = blind.LockEquipment = 1;
  State(7).HitRate = 70;

  EXPECT_TRUE(a.IsMovable());
  a.AddState(3);
  EXPECT_FALSE(a.CanAct());
  EXPECT_FALSE(a.IsIncapacitated());  // it may wear off
  a.AddState(2);
  EXPECT_TRUE(a.IsIncapacitated());
  // Both stopping states have to go before the berserk and confused checks, which look at one
  // restriction at a time.
  a.RecoverAll();
  a.AddState(4);
  EXPECT_TRUE(a.IsBerserk());
  EXPECT_FALSE(a.IsMovable());
  a.RemoveState(4);
  a.AddState(5);
  EXPECT_TRUE(a.IsConfused());
  EXPECT_EQ(a.GetStateHitRate(), 100);
  a.AddState(7);
  a.AddState(6);
  // The rates of 70 and 40 are not multiplied, which would give 28; the 40 stands alone.
  EXPECT_EQ(a.GetStateHitRate(), 40);
  EXPECT_TRUE(a.HasEvasionState());
  EXPECT_TRUE(a.HasReflectState());
  EXPECT_TRUE(a.HasEquipLockState());
}

TEST_F(Battler, InBattleAStateThatStopsTheBattlerDropsItsAction) {
  SetScene(lsBattle);
  TTestActor& a = Actor(1);
  a.HP = 30;
  State(2).Restriction = 1;
  // The action and the charge are set before the state is added, so that the checks below show
  // them being dropped.
  a.Action.Kind = kActBasic;
  a.Charged = true;
  a.AddState(2);
  EXPECT_EQ(a.Pose, kPoseState);
  EXPECT_EQ(a.Action.Kind, kActNone);
  EXPECT_FALSE(a.Charged);

  // The modifier and the gauge get values first, so the zeros after death can only come from the
  // reset. Adding the death state directly also takes the remaining 30 HP.
  a.RaiseBattleParameter(kParamAttack, 5);
  a.TurnGauge = 1000;
  a.AddState(kDeathState);
  EXPECT_EQ(a.HP, 0);
  EXPECT_EQ(a.Pose, kPoseDead);
  EXPECT_EQ(a.GetModifier(kParamAttack), 0);
  EXPECT_EQ(a.TurnGauge, 0);
}

// A state outlasts the battle only if its StatusType is 1 and its release chance is 0. Modifiers,
// attribute shifts, the charge, the queued command and the action are cleared as well.
TEST_F(Battler, StatesEndingWithTheBattle) {
  TTestActor& a = Actor(1);
  State(2).StatusType = 1;  // persists
  TLcfStatusItem& wears = State(3);
  wears.StatusType = 1;
  wears.ReleaseChance = 10;  // persists, but may wear off: ends
  State(4).StatusType = 0;
  for (int32_t s : {2, 3, 4}) a.AddState(s);
  Attrib(1, 0);
  a.RaiseBattleParameter(kParamAgility, 3);
  a.LowerAttributeShift(1);
  a.Charged = a.CommandQueued = true;
  a.ResetAfterBattle();
  EXPECT_EQ(a.GetStateCount(2), 1);
  EXPECT_EQ(a.GetStateCount(3), 0);
  EXPECT_EQ(a.GetStateCount(4), 0);
  EXPECT_EQ(a.GetModifier(kParamAgility), 0);
  EXPECT_EQ(a.GetAttributeShift(1), 0);
  EXPECT_FALSE(a.Charged);
  EXPECT_FALSE(a.CommandQueued);
  EXPECT_EQ(a.Action.Kind, kActNone);
}

// A shift lies between -1 and +1, and rank plus shift has to stay within 0 (A) to 4 (E). The calls
// return whether the shift moved, so a limit of either kind gives false.
TEST_F(Battler, AttributeShiftsMoveOneStepEachWay) {
  TTestActor& a = Actor(1);
  Attrib(1, 0);
  Attrib(2, 1);
  a.AttribRanks[1] = 0;
  a.AttribRanks[2] = 4;
  EXPECT_FALSE(a.LowerAttributeShift(1));  // rank A cannot go lower
  EXPECT_TRUE(a.RaiseAttributeShift(1));
  EXPECT_FALSE(a.RaiseAttributeShift(1));  // already +1
  EXPECT_EQ(a.GetEffectiveAttributeRank(1), 1);
  EXPECT_FALSE(a.RaiseAttributeShift(2));  // rank E cannot go higher
  EXPECT_TRUE(a.LowerAttributeShift(2));
  EXPECT_FALSE(a.LowerAttributeShift(2));
  EXPECT_EQ(a.GetEffectiveAttributeRank(2), 3);
  // Attribute 0 and the undefined attribute 3 read as no shift, and raising an undefined one
  // fails.
  EXPECT_EQ(a.GetAttributeShift(0), 0);
  EXPECT_EQ(a.GetAttributeShift(3), 0);
  EXPECT_FALSE(a.RaiseAttributeShift(3));
}

TEST_F(Battler, SkillCostWithHalfCostArmour) {
  TTestActor& a = Actor(1);
  a.MaxSP = 50;
  TLcfSkillItem& fixed = Skill(1);
  fixed.SPCost = 7;
  TLcfSkillItem& percent = Skill(2);
  percent.SPCostPercent = 1;
  percent.SPPercent = 15;
  EXPECT_EQ(a.GetSkillCost(fixed), 7);
  // 15 percent of 50 is 7.5, which is cut to 7.
  EXPECT_EQ(a.GetSkillCost(percent), 7);
  a.HalfCost = true;
  // Halving rounds the two kinds differently: the fixed 7 goes up from 3.5 to 4, while the
  // percentage cost goes down to 3.
  EXPECT_EQ(a.GetSkillCost(fixed), 4);
  EXPECT_EQ(a.GetSkillCost(percent), 3);

  SetScene(lsBattle);
  // 3 SP pay exactly for the percentage skill, so a cost equal to the SP held is allowed, and one
  // SP less is not.
  a.SP = 3;
  EXPECT_TRUE(a.CanUseSkill(2));
  EXPECT_FALSE(a.CanUseSkill(1));
  a.SP = 2;
  EXPECT_FALSE(a.CanUseSkill(2));
}

// A seal blocks a skill whose rate is equal to its limit or higher: physical rate 5 is blocked at
// limit 5, rate 4 is not. The other rate of each skill is 0 so that one seal is tested at a time.
TEST_F(Battler, SealsBlockSkillsFromTheirLimitUp) {
  SetScene(lsBattle);
  TTestActor& a = Actor(1);
  a.SP = 50;
  TLcfStatusItem& seal = State(2);
  seal.SealPhysical = 1;
  seal.SealPhysicalLimit = 5;
  TLcfStatusItem& hush = State(3);
  hush.SealMagical = 1;
  hush.SealMagicalLimit = 2;
  Skill(1).PhysicalRate = 5;
  Skill(1).MagicalRate = 0;
  Skill(2).PhysicalRate = 4;
  Skill(2).MagicalRate = 0;
  Skill(3).PhysicalRate = 0;
  Skill(3).MagicalRate = 2;
  a.AddState(2);
  EXPECT_FALSE(a.CanUseSkill(1));
  EXPECT_TRUE(a.CanUseSkill(2));
  EXPECT_TRUE(a.CanUseSkill(3));
  a.AddState(3);
  EXPECT_FALSE(a.CanUseSkill(3));
}

// The same seven skills are asked about on the field, in the menu and in battle. CanUseSkill holds
// the battler's own rule, and CanUseSkillNow adds whether the party may travel.
TEST_F(Battler, SkillsBySceneAndKind) {
  TTestActor& a = Actor(1);
  a.SP = 50;
  TLcfSkillItem& heal = Skill(1);
  heal.Scope = kScopeAlly;
  heal.AffectHP = 1;
  TLcfSkillItem& fire = Skill(2);
  fire.Scope = kScopeEnemy;
  TLcfSkillItem& flip = Skill(3);
  flip.SkillType = kSkillSwitch;
  flip.UsableOnField = 1;
  flip.UsableInBattle = 0;
  TLcfSkillItem& warp = Skill(4);
  warp.SkillType = kSkillTeleport;
  TLcfSkillItem& flee = Skill(5);
  flee.SkillType = kSkillEscape;
  TLcfSkillItem& bless = Skill(6);
  bless.Scope = kScopeAllAllies;
  State(2).StatusType = 1;
  bless.SetStatusCount(2);
  // Set entries are counted from 0 and IDs from 1, so entry 1 stands for state 2.
  bless.StatusSet[1] = 1;
  // A physical attribute the actor's weapon lacks.
  TLcfSkillItem& slash = Skill(7);
  Attrib(1, 0);
  slash.SetAttribCount(1);
  slash.AttribSet[0] = 1;

  // A teleport target and the escape point stored; the party on foot.
  TLcfgTeleport& places = *LcfgTeleport;
  places.AddTarget(3, 1, 1, false, 0);
  places.GetEscapePoint().MapID = 2;

  SetScene(lsField);
  EXPECT_FALSE(a.CanUseSkill(1));

  // The menu asks CanUseSkillNow: the battler's rule and the party's freedom to travel. A skill
  // item of the party with the teleport skill follows the same freedom.
  TLcfItemItem& scroll = LcfItem->GetOrCreateItem(1);
  scroll.ItemType = kItemSkillItem;
  scroll.SkillID = 4;
  SetScene(lsMenu);
  EXPECT_TRUE(CanUseSkillNow(a, 1));
  EXPECT_FALSE(CanUseSkillNow(a, 2));
  EXPECT_TRUE(CanUseSkillNow(a, 3));
  EXPECT_TRUE(CanUseSkillNow(a, 4));
  EXPECT_TRUE(CanUseSkillNow(a, 5));
  EXPECT_TRUE(CanUseSkillNow(a, 6));
  EXPECT_TRUE(IsItemUsableNow(1));
  // Without a stored target and with map 0 as the escape point there is nowhere to go, so both
  // travel skills and the scroll are refused.
  places.RemoveTarget(3);
  places.GetEscapePoint().MapID = 0;
  EXPECT_FALSE(CanUseSkillNow(a, 4));
  EXPECT_FALSE(CanUseSkillNow(a, 5));
  EXPECT_FALSE(IsItemUsableNow(1));
  // The places are put back first, so that being aboard is the only possible reason for the
  // refusals that follow.
  places.AddTarget(3, 1, 1, false, 0);
  places.GetEscapePoint().MapID = 2;
  LcfgParty->Aboard = 1;
  EXPECT_FALSE(CanUseSkillNow(a, 4));
  EXPECT_FALSE(CanUseSkillNow(a, 5));
  EXPECT_FALSE(IsItemUsableNow(1));
  LcfgParty->Aboard = 0;
  EXPECT_TRUE(CanUseSkillNow(a, 5));
  flee.SPCost = 60;  // more than the battler has: its own rule still counts
  EXPECT_FALSE(CanUseSkillNow(a, 5));
  flee.SPCost = 0;
  LcfgSystem->TeleportAllowed = 0;
  EXPECT_FALSE(CanUseSkillNow(a, 4));
  EXPECT_FALSE(IsItemUsableNow(1));

  SetScene(lsBattle);
  EXPECT_TRUE(a.CanUseSkill(1));
  EXPECT_TRUE(a.CanUseSkill(2));
  EXPECT_FALSE(a.CanUseSkill(3));
  // A switch skill follows its two usability flags, so it turns usable in battle as soon as this
  // one is set.
  flip.UsableInBattle = 1;
  EXPECT_TRUE(a.CanUseSkill(3));
  EXPECT_FALSE(a.CanUseSkill(4));
  EXPECT_FALSE(a.CanUseSkill(7));
  // Skill 7 needs the physical attribute it lists to be on the battler's weapon, so the same call
  // changes from false to true.
  a.WeaponAttribs = {1};
  EXPECT_TRUE(a.CanUseSkill(7));
  EXPECT_FALSE(a.CanUseSkill(99));
}

// The same actor is asked about while alive and then at 0 HP. Switch skills count as effective and
// teleport skills do not, while the rest depends on scope, listed states, affected values and
// whether the target lives.
TEST_F(Battler, WhetherASkillCanDoAnythingToATarget) {
  TTestActor& a = Actor(1);
  a.HP = 10;
  Skill(1).SkillType = kSkillSwitch;
  Skill(2).SkillType = kSkillTeleport;
  Skill(3).Scope = kScopeEnemy;
  TLcfSkillItem& revive = Skill(4);
  revive.Scope = kScopeAlly;
  revive.SetStatusCount(1);
  revive.StatusSet[0] = 1;
  TLcfSkillItem& cure = Skill(5);
  cure.Scope = kScopeAlly;
  State(2);
  cure.SetStatusCount(2);
  cure.StatusSet[1] = 1;
  TLcfSkillItem& guard = Skill(6);
  guard.Scope = kScopeSelf;
  guard.AffectDefense = 1;
  TLcfSkillItem& nothing = Skill(7);
  nothing.Scope = kScopeSelf;

  EXPECT_TRUE(a.IsSkillEffective(1));
  EXPECT_FALSE(a.IsSkillEffective(2));
  EXPECT_TRUE(a.IsSkillEffective(3));
  EXPECT_FALSE(a.IsSkillEffective(4));  // lists death, but the target lives and is not dead
  EXPECT_FALSE(a.IsSkillEffective(5));  // cures a state not held
  a.AddState(2);
  EXPECT_TRUE(a.IsSkillEffective(5));
  EXPECT_TRUE(a.IsSkillEffective(6));
  EXPECT_FALSE(a.IsSkillEffective(7));
  // Zero HP turns the answers round: the skill listing death now has something to cure, while the
  // enemy skill and the defence skill no longer do anything.
  a.HP = 0;
  EXPECT_FALSE(a.IsSkillEffective(3));
  EXPECT_TRUE(a.IsSkillEffective(4));
  EXPECT_FALSE(a.IsSkillEffective(6));
}

TEST_F(Battler, AttackDamageByRowsAndConditions) {
  Enemy(1).Attack = 100;
  Enemy(1).Defense = 40;
  TLcfgMonsterItem enemy(1);
  enemy.Setup(1);
  TTestActor& a = Actor(1);
  TTestActor& b = Actor(2);
  a.Attack = 100;
  b.Defense = 40;
  // An actor's attack gains a quarter in the favourable row and damage to an actor loses a quarter
  // in the protected row. Condition 2 swaps which row counts, and condition 3 gives the bonus in
  // either row.
  struct TCase {
    const char* What;
    TLcfgUnitItem* Attacker;
    TLcfgUnitItem* Target;
    int32_t Condition, AttackerRow, TargetRow, Expected;
  };
  // Base: 100 div 2 - 40 div 4 = 40.
  TCase cases[] = {
      {"actor front row, normal", &a, &enemy, 0, 0, 0, 50},
      {"actor back row, normal", &a, &enemy, 0, 1, 0, 40},
      {"actor front row, condition 1", &a, &enemy, 1, 0, 0, 50},
      {"actor back row, condition 2", &a, &enemy, 2, 1, 0, 50},
      {"actor front row, condition 2", &a, &enemy, 2, 0, 0, 40},
      {"actor any row, condition 3", &a, &enemy, 3, 1, 0, 50},
      {"actor, condition 4", &a, &enemy, 4, 0, 0, 40},
      {"enemy on a back-row actor", &enemy, &b, 0, 0, 1, 30},
      {"enemy on a front-row actor", &enemy, &b, 0, 0, 0, 40},
      {"enemy on a front-row actor, condition 2", &enemy, &b, 2, 0, 0, 30},
      {"enemy on a back-row actor, condition 2", &enemy, &b, 2, 0, 1, 40},
      {"actor on actor, condition 3", &a, &b, 3, 0, 0, 37},  // 40 x 125 div 100 x 75 div 100
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.What);
    // The condition and both rows are set anew for each case, because the battlers are shared and
    // would keep the values of the case before.
    LiveTroop.BattleCondition = c.Condition;
    c.Attacker->Row = c.AttackerRow;
    c.Target->Row = c.TargetRow;
    EXPECT_EQ(c.Attacker->CalcAttackDamage(*c.Target, BattleCondition()), c.Expected);
  }
  LiveTroop.BattleCondition = 0;
  a.Row = b.Row = 0;
  a.Attack = 1;
  b.Defense = 9999;
  // 1 div 2 - 9999 div 4 is far below zero, and the damage has to stop at 0 instead of healing the
  // target.
  EXPECT_EQ(a.CalcAttackDamage(b, BattleCondition()), 0);
  a.Attack = 9999;
  b.Defense = 1;
  EXPECT_EQ(a.CalcAttackDamage(b, BattleCondition()), 6248);  // 4999 x 125 div 100
}

TEST_F(Battler, AttributeRatesCombineWithTruncationTowardZero) {
  // Skill damage with power only shows the combination on its own.
  TTestActor& user = Actor(1);
  TTestActor& target = Actor(2);
  target.AttribRanks = {{1, 0}, {2, 0}, {3, 0}, {4, 0}};
  TLcfAttribItem& physical = Attrib(1, 0);
  TLcfAttribItem& physical2 = Attrib(2, 0);
  TLcfAttribItem& magical = Attrib(3, 1);
  TLcfAttribItem& magical2 = Attrib(4, 1);
  TLcfSkillItem& skill = Skill(1);
  // An ally scope leaves the target's defence out, and the zero rates and variance below remove
  // attack, spirit and chance, so power is the only input.
  skill.Scope = kScopeAlly;
  skill.PhysicalRate = skill.MagicalRate = 0;
  skill.Variance = 0;
  skill.SetAttribCount(4);
  struct TCase {
    int32_t Power, P, P2, M, M2;
    bool HasP, HasP2, HasM, HasM2;
    int32_t Expected;
  };
  // The highest rate of each kind is taken first, then the two are multiplied in turn, cutting
  // after each step. If one of them is negative, the lower one applies alone: 200 and -100 on a
  // power of 100 give -100, not -200.
  TCase cases[] = {
      {100, 0, 0, 0, 0, false, false, false, false, 100},   // no attribute
      {100, 200, 0, 50, 0, true, false, true, false, 100},  // 100 x 200 div 100 x 50 div 100
      {100, 200, 0, -100, 0, true, false, true, false, -100},
      {7, -50, 0, 0, 0, true, false, false, false, -3},    // -3.5 toward zero
      {33, 150, 0, 150, 0, true, false, true, false, 73},  // 49 x 150 div 100, not 74
      {10, 50, 300, 0, 0, true, true, false, false, 30},   // the highest physical rate
      {10, 0, 0, 0, 0, false, false, true, false, 0},
      {100, -20, 0, 50, 0, true, false, true, false, -20},
      {10, 0, 0, 80, -120, false, false, true, true, 8},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Expected);
    skill.Power = c.Power;
    physical.RateA = c.P;
    physical2.RateA = c.P2;
    magical.RateA = c.M;
    magical2.RateA = c.M2;
    skill.AttribSet = {uint8_t(c.HasP), uint8_t(c.HasP2), uint8_t(c.HasM), uint8_t(c.HasM2)};
    EXPECT_EQ(user.CalcSkillDamage(1, target), c.Expected);
  }
  // A grade outside A..E rates 0.
  target.AttribRanks[1] = 7;
  // The rate of 500 makes a wrong fallback visible: reading the grade as A would give 500 damage
  // instead of 0.
  physical.RateA = 500;
  skill.Power = 100;
  skill.AttribSet = {1, 0, 0, 0};
  EXPECT_EQ(user.CalcSkillDamage(1, target), 0);
}

TEST_F(Battler, SkillDamageWithAndWithoutDefence) {
  TTestActor& user = Actor(1);
  TTestActor& target = Actor(2);
  user.Attack = 100;
  user.Spirit = 80;
  target.Defense = 40;
  target.Spirit = 20;
  TLcfSkillItem& skill = Skill(1);
  skill.Power = 10;
  skill.PhysicalRate = 5;
  skill.MagicalRate = 4;
  skill.Variance = 0;
  // 10 + 100 x 5 div 20 + 80 x 4 div 40 = 43; defence 40 x 5 div 40 + 20 x 4 div 80 = 6.
  skill.Scope = kScopeEnemy;
  EXPECT_EQ(user.CalcSkillDamage(1, target), 37);
  skill.Scope = kScopeAllEnemies;
  EXPECT_EQ(user.CalcSkillDamage(1, target), 37);
  skill.IgnoreDefense = 1;
  EXPECT_EQ(user.CalcSkillDamage(1, target), 43);
  // Defence counts again from here, so that the ally scope alone explains why the next result is
  // still 43.
  skill.IgnoreDefense = 0;
  skill.Scope = kScopeAlly;
  EXPECT_EQ(user.CalcSkillDamage(1, target), 43);
  skill.Scope = kScopeEnemy;
  target.Defense = 9999;
  EXPECT_EQ(user.CalcSkillDamage(1, target), 0);

  // Variance 4 on 37: h = 14, so 37 + RandomInt(15) - 7.
  target.Defense = 40;
  skill.Variance = 4;
  {
    // The two scripted draws are the ends of the range: 37 + 0 - 7 = 30 and 37 + 14 - 7 = 44. The
    // inner block ends this script before the next one is created.
    TScriptedRandom random{0, 14};
    EXPECT_EQ(user.CalcSkillDamage(1, target), 30);
    EXPECT_EQ(user.CalcSkillDamage(1, target), 44);
    EXPECT_EQ(random.Ranges(), (std::vector<int32_t>{15, 15}));
  }
  // No spread of nothing: no draw.
  target.Defense = 9999;
  // The script is empty although the variance is still 4, because the damage is already cut to 0
  // by the high defence.
  TScriptedRandom none;
  EXPECT_EQ(user.CalcSkillDamage(1, target), 0);
}

TEST_F(Battler, TurnTestsAndMirror) {
  TTestActor& a = Actor(1);
  struct TCase {
    int32_t Count, A, B;
    bool Expected;
  };
  // The second number is the first matching turn and the first number the interval after it, so 3
  // and 5 match turns 5 and 8. Turn 2 would fit the spacing but comes before the start, and an
  // interval of 0 matches the start alone.
  for (TCase c : {TCase{3, 0, 3, true}, TCase{4, 0, 3, false}, TCase{2, 3, 5, false},
                  TCase{5, 3, 5, true}, TCase{8, 3, 5, true}, TCase{9, 3, 5, false}}) {
    a.TurnCount = c.Count;
    EXPECT_EQ(a.IsTurn(c.A, c.B), c.Expected) << c.Count << " " << c.A << " " << c.B;
  }
  a.Facing = 1;
  EXPECT_EQ(a.GetMirror(false), 0);
  LcfSystem->BattleMirror = 1;
  EXPECT_EQ(a.GetMirror(false), 1);
  // With the battle mirror on, passing true gives the opposite result to passing false.
  EXPECT_EQ(a.GetMirror(true), 0);
}

TEST_F(Battler, JobFallsBackToTheDatabaseActorsClass) {
  TTestActor& a = Actor(1);
  LcfPlayer->GetItem(1).ClassID = 3;
  EXPECT_EQ(a.GetJobID(), 3);
  // A job of 0 set on the actor is a real value and must not fall back to the database class, so
  // "not set" needs a different mark.
  a.JobID = 0;
  EXPECT_EQ(a.GetJobID(), 0);
}

TEST_F(Battler, FlashFadesAndShakeSettles) {
  TTestActor& a = Actor(1);
  a.SetFlash(31, 0, 0, 30, 2);
  // Each update takes away the level divided by the frames left before it, so the last frame
  // always lands on exactly 0.
  a.UpdateEffects();  // frames 1: level 30 - 30 / 2
  EXPECT_EQ(a.FlashFrames, 1);
  EXPECT_DOUBLE_EQ(a.FlashLevel, 15);
  a.UpdateEffects();  // frames 0: level 15 - 15 / 1
  EXPECT_DOUBLE_EQ(a.FlashLevel, 0);

  a.Shake(3, 4, 30);
  int32_t previous = 0;
  for (int i = 0; i < 30; ++i) {
    a.UpdateEffects();
    // The offset may move by at most 3 x 4 div 4 + 1 = 4 from one frame to the next, so the shake
    // cannot jump between its extremes.
    EXPECT_LE(std::abs(a.ShakeOffset - previous), 3 * 4 / 4 + 1);
    EXPECT_LE(std::abs(a.ShakeOffset), 7);
    previous = a.ShakeOffset;
  }
  EXPECT_EQ(a.ShakeFrames, 0);
  // The offset need not be 0 when the frame count runs out; one more update brings it back to
  // rest.
  a.UpdateEffects();
  EXPECT_EQ(a.ShakeOffset, 0);
}

}  // namespace
