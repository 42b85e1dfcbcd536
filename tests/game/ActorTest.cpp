// The actors: EXP curve and levels, parameters from curves with their clamps, equipment with
// two-handed and locked weapons, class change, battle commands, level-up lines, the automatic
// action and the save chunk round trip.
#include <gtest/gtest.h>

#include <deque>

#include "TestActors.h"

#include "data/DataBaseObj.h"
#include "data/LD_Battle.h"
#include "data/LD_Item.h"
#include "data/LD_Job.h"
#include "data/LD_Player.h"
#include "data/LD_Skill.h"
#include "data/LD_Status.h"
#include "data/LD_System.h"
#include "data/LD_Vocabulary.h"
#include "game/LGD_Monster.h"
#include "game/LGD_PartyInfo.h"
#include "game/LGD_Player.h"
#include "game/LGD_System.h"
#include "game/SaveData.h"
#include "game/ScriptSeams.h"
#include "media/Random.h"

namespace {

class TQueueSeam : public TMessageStandIn {
 public:
  std::vector<std::string> Lines;
  void Queue(const std::string& text) override { Lines.push_back(text); }
};

class ActorWorld : public ::testing::Test {
 protected:
  ActorWorld() {
    AddTestActors(3);
    for (int32_t id = 1; id <= 4; ++id) LcfJob->GetOrCreateItem(id);
    Seam = GameSeams.Message;
    GameSeams.Message = &Queue;
    Save = std::make_unique<TLcfgSaveData>();
  }
  ~ActorWorld() override {
    GameSeams.Message = Seam;
    SetRandomSource({});
  }

  TLcfItemItem& Item(int32_t id, uint8_t type) { return AddTestItem(id, type); }
  TLcfgPlayerItem& Actor(int32_t id) { return LcfgPlayer->GetItem(id); }
  void Rebuild() { Save->ResetAll(); }

  TLcfDataBase Db;
  TQueueSeam Queue;
  std::unique_ptr<TLcfgSaveData> Save;
  TMessageSeam* Seam = nullptr;
};

TEST_F(ActorWorld, ListHoldsOneActorPerDatabaseActor) {
  EXPECT_EQ(LcfgPlayer->Count(), 3);
  EXPECT_EQ(Actor(2).GetName(), "Actor2");
  EXPECT_THROW(LcfgPlayer->GetItem(4), Exception);
}

TEST_F(ActorWorld, ExpCurves) {
  struct TCase {
    int32_t Base, Increment, Correction, Level, Exp;
  };
  const TCase cases[] = {
      {10, 0, 0, 1, 0},    {10, 0, 0, 2, 10},        {10, 0, 0, 7, 60}, {30, 20, 5, 2, 55},
      {30, 20, 5, 5, 340}, {300, 300, 0, 10, 16200}, {0, 0, 0, 40, 0},  {5, 7, 0, 3, 31},
  };
  for (const TCase& c : cases) {
    TLcfPlayerItem& rec = LcfPlayer->GetItem(1);
    rec.ExpCurve1 = c.Base;
    rec.ExpCurve2 = c.Increment;
    rec.ExpCurve3 = c.Correction;
    // EXP(L) = (L - 1)(B + C) + I x L(L - 1) / 2.
    EXPECT_EQ(Actor(1).GetExpForLevel(c.Level), c.Exp)
        << c.Base << "/" << c.Increment << "/" << c.Correction << " level " << c.Level;
  }
}

TEST_F(ActorWorld, CurvePastTheCapLowersTheMaximumLevel) {
  TLcfPlayerItem& rec = LcfPlayer->GetItem(1);
  rec.MaxLevel = 99;
  rec.ExpCurve1 = 1000000;  // 1,000,000 per level: level 10 needs 9,000,000, 11 needs 10,000,000
  EXPECT_EQ(Actor(1).GetExpForLevel(11), 10000000);
  EXPECT_EQ(Actor(1).GetMaxLevel(), 10);
  Actor(1).GainExp(50000000, false);
  EXPECT_EQ(Actor(1).GetExp(), 9999999);
  EXPECT_EQ(Actor(1).GetLevel(), 10);
  rec.ExpCurve1 = 10;
  rec.MaxLevel = 50;
  EXPECT_EQ(Actor(1).GetMaxLevel(), 50);
}

TEST_F(ActorWorld, GainAndLoseExp) {
  TLcfgPlayerItem& a = Actor(1);
  a.GainExp(25, false);
  EXPECT_EQ(a.GetLevel(), 3);
  EXPECT_EQ(a.GetExp(), 25);
  a.GainExp(INT64_MAX / 2, false);
  EXPECT_EQ(a.GetLevel(), 50);
  EXPECT_EQ(a.GetExp(), 9999999);
  a.GainExp(100, false);  // at the final level: EXP stays at its cap, no level
  EXPECT_EQ(a.GetLevel(), 50);
  a.LoseExp(9999999 - 95);
  EXPECT_EQ(a.GetExp(), 95);
  EXPECT_EQ(a.GetLevel(), 10);
  a.LowerLevel(4);
  EXPECT_EQ(a.GetLevel(), 6);
  EXPECT_EQ(a.GetExp(), 50);
  a.RaiseLevel(2, false);
  EXPECT_EQ(a.GetLevel(), 8);
  EXPECT_EQ(a.GetExp(), 70);
}

TEST_F(ActorWorld, LevelUpLinesCarryTheNameAsText) {
  LcfVocabulary->Level = "Lv";
  LcfVocabulary->LevelUp = " up!";
  LcfVocabulary->SkillLearned = " learned";
  TLcfSkillItem& fire = []() -> TLcfSkillItem& {
    LcfSkill->GetOrCreateItem(1);
    return LcfSkill->GetOrCreateItem(2);
  }();
  fire.Name = "Fire";
  TLcfPlayerItem& rec = LcfPlayer->GetItem(1);
  rec.Learning.GetOrCreateItem(1).Level = 3;
  rec.Learning.GetOrCreateItem(1).SkillID = 2;
  Rebuild();
  TLcfgPlayerItem& a = Actor(1);
  a.SetName("%s%n%d");
  a.GainExp(20, true);
  ASSERT_EQ(Queue.Lines.size(), 3u);
  EXPECT_EQ(Queue.Lines[0],
            "%s%n%d  Lv\x01"
            "3\x01 up!");
  EXPECT_EQ(Queue.Lines[1], "Fire learned");
  EXPECT_EQ(Queue.Lines[2], "");
  EXPECT_TRUE(a.HasSkill(2));
  Queue.Lines.clear();
  a.GainExp(1, true);  // no new level: nothing queued
  EXPECT_TRUE(Queue.Lines.empty());
}

TEST_F(ActorWorld, ParametersClampAtTheirBounds) {
  TLcfgPlayerItem& a = Actor(1);
  EXPECT_EQ(a.GetMaxHP(), 10);
  EXPECT_EQ(a.GetBaseAttack(), 12);
  struct TCase {
    int32_t Kind;
    int64_t Amount;
    int32_t MaxHp, MaxSp, Attack, Agility;
  };
  const TCase cases[] = {
      {0, -100000, 1, 11, 12, 15},       {0, 100000, 9999, 11, 12, 15},
      {1, -5000, 10, 0, 12, 15},         {1, 5000, 10, 999, 12, 15},
      {2, INT64_MIN / 2, 10, 11, 1, 15}, {2, INT64_MAX / 2, 10, 11, 999, 15},
      {5, -998, 10, 11, 12, 1},
  };
  for (const TCase& c : cases) {
    Rebuild();
    TLcfgPlayerItem& b = Actor(1);
    b.ChangeParameterBonus(c.Kind, c.Amount);
    EXPECT_EQ(b.GetMaxHP(), c.MaxHp) << c.Kind << " " << c.Amount;
    EXPECT_EQ(b.GetMaxSP(), c.MaxSp) << c.Kind << " " << c.Amount;
    EXPECT_EQ(b.GetBaseAttack(), c.Attack) << c.Kind << " " << c.Amount;
    EXPECT_EQ(b.GetBaseAgility(), c.Agility) << c.Kind << " " << c.Amount;
    EXPECT_LE(b.HP, b.GetMaxHP());
    EXPECT_LE(b.SP, b.GetMaxSP());
  }
}

TEST_F(ActorWorld, NameSetBackToTheDatabaseNameFollowsIt) {
  TLcfgPlayerItem& a = Actor(1);
  a.SetName("Zed");
  EXPECT_EQ(a.Name, "Zed");
  a.SetName("Actor1");
  EXPECT_EQ(a.Name, kDatabaseText);
  LcfPlayer->GetItem(1).Name = "Renamed";
  EXPECT_EQ(a.GetName(), "Renamed");
}

TEST_F(ActorWorld, TwoHandedWeaponsEmptyTheOtherHand) {
  Item(1, kItemWeapon).TwoHanded = 1;
  Item(2, kItemShield);
  Item(3, kItemWeapon);
  LcfgPartyInfo->AddItems(1, 1);
  LcfgPartyInfo->AddItems(2, 1);
  TLcfgPlayerItem& a = Actor(1);
  ChangeEquipment(a, 1, 2);
  EXPECT_EQ(a.GetEquipment(1), 2);
  EXPECT_EQ(LcfgPartyInfo->GetItemCount(2), 0);
  ChangeEquipment(a, 0, 1);  // the shield goes back
  EXPECT_EQ(a.GetEquipment(0), 1);
  EXPECT_EQ(a.GetEquipment(1), 0);
  EXPECT_EQ(LcfgPartyInfo->GetItemCount(2), 1);
  ChangeEquipment(a, 1, 2);  // and the reverse: the two-handed weapon goes back
  EXPECT_EQ(a.GetEquipment(1), 2);
  EXPECT_EQ(a.GetEquipment(0), 0);
  EXPECT_EQ(LcfgPartyInfo->GetItemCount(1), 1);
  // Without the inventory: the slot setter empties the other hand too.
  a.SetEquipmentSlot(0, 1);
  EXPECT_EQ(a.GetEquipment(1), 0);
}

TEST_F(ActorWorld, LockedTwoHandedWeaponBlocksTheOtherHand) {
  TLcfItemItem& sword = Item(1, kItemWeapon);
  sword.TwoHanded = 1;
  sword.Locked = 1;
  Item(2, kItemShield);
  LcfgPartyInfo->AddItems(1, 1);
  LcfgPartyInfo->AddItems(2, 1);
  TLcfgPlayerItem& a = Actor(1);
  ChangeEquipment(a, 0, 1);
  ChangeEquipment(a, 1, 2);
  EXPECT_EQ(a.GetEquipment(0), 1);
  EXPECT_EQ(a.GetEquipment(1), 0);
  EXPECT_EQ(LcfgPartyInfo->GetItemCount(2), 1);
  Unequip(a, 0);
  EXPECT_EQ(a.GetEquipment(0), 0);
  EXPECT_EQ(LcfgPartyInfo->GetItemCount(1), 1);
}

TEST_F(ActorWorld, EquipRulesBySlotUserAndClass) {
  Item(1, kItemWeapon);
  Item(2, kItemHelmet);
  TLcfItemItem& onlyTwo = Item(3, kItemArmor);
  onlyTwo.ActorSetCount = 1;
  onlyTwo.ActorSet = {0};
  TLcfgPlayerItem& a = Actor(1);
  EXPECT_TRUE(a.CanEquip(0, 0));
  EXPECT_TRUE(a.CanEquip(0, 1));
  EXPECT_FALSE(a.CanEquip(1, 1));  // a weapon in the second hand needs two weapons
  a.TwoWeapons = 1;
  EXPECT_TRUE(a.CanEquip(1, 1));
  EXPECT_TRUE(a.CanEquip(3, 2));
  EXPECT_FALSE(a.CanEquip(2, 2));
  EXPECT_FALSE(a.CanEquip(2, 3));  // actor 1 may not wear it
  EXPECT_FALSE(a.CanEquip(2, 99));
  // By class: the class set decides instead.
  LcfSystem->EquipRestrictByClass = 1;
  onlyTwo.ClassSetCount = 2;
  onlyTwo.ClassSet = {0, 1};
  a.JobID = 2;
  EXPECT_TRUE(a.CanEquip(2, 3));
  a.JobID = 1;
  EXPECT_FALSE(a.CanEquip(2, 3));
}

TEST_F(ActorWorld, EquipmentCandidatesAndBattleItems) {
  Item(1, kItemWeapon);
  Item(2, kItemShield);
  Item(3, kItemMedicine);
  Item(4, kItemAccessory).CastsSkill = 1;
  for (int32_t id : {1, 2, 3}) LcfgPartyInfo->AddItems(id, 99);
  TLcfgPlayerItem& a = Actor(1);
  EXPECT_EQ(CountEquipCandidates(a, 1), 2);
  a.TwoWeapons = 1;
  EXPECT_EQ(CountEquipCandidates(a, 1), 3);
  EXPECT_EQ(GetEquipCandidate(a, 1, 0), 1);
  EXPECT_EQ(GetEquipCandidate(a, 1, 1), 2);
  EXPECT_EQ(GetEquipCandidate(a, 1, 2), 0);
  a.SetEquipmentSlot(4, 4);
  a.SetEquipmentSlot(0, 1);
  a.BuildBattleItemList();
  ASSERT_EQ(a.BattleItemCount(), 4);
  EXPECT_EQ(a.GetBattleItem(3), 4);
  EXPECT_EQ(a.GetBattleItemCount(3), 1);
  EXPECT_EQ(a.GetBattleItemCount(0), 99);
}

TEST_F(ActorWorld, ArmourStatesComeAndGoWithThePiece) {
  for (int32_t id = 1; id <= 3; ++id) LcfStatus->GetOrCreateItem(id);
  LcfStatus->GetItem(3).StatusType = 1;
  TLcfItemItem& ring = Item(1, kItemAccessory);
  ring.StateEffectMode = 1;
  ring.SetStatusCount(3);
  ring.StatusSet[2] = 1;
  LcfgPartyInfo->AddItems(1, 1);
  TLcfgPlayerItem& a = Actor(1);
  ChangeEquipment(a, 4, 1);
  EXPECT_TRUE(a.HasState(3));
  a.RemoveState(3);  // the worn piece keeps it
  EXPECT_TRUE(a.HasState(3));
  Unequip(a, 4);
  EXPECT_FALSE(a.HasState(3));
}

TEST_F(ActorWorld, ClassChangeModes) {
  TLcfJobItem& job = LcfJob->GetItem(2);
  for (int32_t level = 1; level <= 99; ++level)
    for (int32_t p = 0; p < 6; ++p) job.SetParameter(p, level, 5 * level + p + 1);
  job.ExpCurve1 = 10;
  job.ExpCurve2 = 0;
  job.ExpCurve3 = 0;
  job.BattleCommands = {1, 2, 3, 4, 5, 6, 7};
  job.Learning.GetOrCreateItem(1).SkillID = 7;
  job.Learning.GetOrCreateItem(1).Level = 1;
  for (int32_t s = 1; s <= 9; ++s) LcfSkill->GetOrCreateItem(s);
  struct TCase {
    int32_t ParameterMode, SkillMode;
    int32_t MaxHp, Attack;
    std::vector<uint16_t> Skills;
  };
  // Level 5 of the actor: max HP 50, attack 52; of the class: max HP 26, attack 28; level 1 of
  // the class: max HP 6, attack 8.
  const TCase cases[] = {
      {0, 0, 50, 52, {4}},
      {1, 1, 25, 26, {7}},
      {2, 2, 6, 8, {4, 7}},
      {3, 1, 26, 28, {7}},
  };
  for (const TCase& c : cases) {
    Rebuild();
    TLcfgPlayerItem& a = Actor(1);
    a.GainExp(40, false);
    a.LearnSkill(4);
    ASSERT_EQ(a.GetLevel(), 5);
    ChangeJob(a, 2, false, false, c.ParameterMode, c.SkillMode);
    EXPECT_EQ(a.GetLevel(), 5);
    EXPECT_EQ(a.GetMaxHP(), c.MaxHp) << c.ParameterMode;
    EXPECT_EQ(a.GetAttack(), c.Attack) << c.ParameterMode;
    EXPECT_EQ(a.Skills, c.Skills) << c.SkillMode;
    EXPECT_EQ(a.GetBattleCommand(0), 1);
    EXPECT_EQ(a.GetBattleCommand(6), -1);
    EXPECT_EQ(a.HP, std::min(10, a.GetMaxHP()));  // the HP held before
  }
  // Resetting the level: back to level 1 of the class.
  Rebuild();
  Actor(1).GainExp(40, false);
  ChangeJob(Actor(1), 2, true, false, 3, 1);
  EXPECT_EQ(Actor(1).GetLevel(), 1);
  EXPECT_EQ(Actor(1).GetMaxHP(), 6);
  EXPECT_TRUE(Actor(1).HasSkill(7));
}

TEST_F(ActorWorld, ClassChangeEmptiesTheSlots) {
  Item(1, kItemWeapon);
  LcfgPartyInfo->AddItems(1, 1);
  TLcfgPlayerItem& a = Actor(1);
  ChangeEquipment(a, 0, 1);
  ChangeJob(a, 3, false, false, 0, 0);
  EXPECT_EQ(a.GetEquipment(0), 0);
  EXPECT_EQ(LcfgPartyInfo->GetItemCount(1), 1);
}

TEST_F(ActorWorld, BattleCommandsAddAndRemove) {
  for (int32_t i = 1; i <= 8; ++i) LcfBattle->Commands.GetOrCreateItem(i);
  LcfPlayer->GetItem(1).BattleCommands = {1, 2, -1, -1, -1, -1, -1};
  TLcfgPlayerItem& a = Actor(1);
  EXPECT_EQ(a.GetBattleCommand(1), 2);  // the database's while no own list is in use
  a.ChangeBattleCommand(9, true);       // above the database's commands: nothing
  EXPECT_EQ(a.OwnCommands, 0);
  a.ChangeBattleCommand(5, true);
  EXPECT_EQ(a.OwnCommands, 1);
  std::array<int32_t, 7> afterAdd = {1, 2, 5, 0, -1, -1, -1};
  EXPECT_EQ(a.BattleCommands, afterAdd);
  a.ChangeBattleCommand(2, true);  // already there
  EXPECT_EQ(a.BattleCommands, afterAdd);
  a.ChangeBattleCommand(6, true);  // into the 0 slot
  std::array<int32_t, 7> afterSecond = {1, 2, 5, 6, 0, -1, -1};
  EXPECT_EQ(a.BattleCommands, afterSecond);
  a.ChangeBattleCommand(2, false);
  std::array<int32_t, 7> afterRemove = {1, 5, 6, 0, -1, -1, -1};
  EXPECT_EQ(a.BattleCommands, afterRemove);
  a.ChangeBattleCommand(0, false);
  std::array<int32_t, 7> cleared = {0, -1, -1, -1, -1, -1, -1};
  EXPECT_EQ(a.BattleCommands, cleared);
  a.SetBattleCommand(6, 3);  // above slot 5: ignored
  EXPECT_EQ(a.BattleCommands, cleared);
}

TEST_F(ActorWorld, StepEffectsOfHeldStates) {
  for (int32_t id = 1; id <= 2; ++id) LcfStatus->GetOrCreateItem(id);
  TLcfStatusItem& poison = LcfStatus->GetItem(2);
  poison.HPEffectMode = 0;
  poison.MapHPSteps = 2;
  poison.MapHP = 100;
  TLcfgPlayerItem& a = Actor(1);
  a.AddState(2);
  LcfgPartyInfo->StepCount = 3;
  a.ApplyStateEffects(LcfgPartyInfo->StepCount);
  EXPECT_EQ(a.HP, 10);
  LcfgPartyInfo->StepCount = 4;
  a.ApplyStateEffects(LcfgPartyInfo->StepCount);
  EXPECT_EQ(a.HP, 1);  // never lethal
}

TEST_F(ActorWorld, ChunkRoundTrip) {
  Item(1, kItemWeapon);
  TLcfgPlayerItem& a = Actor(2);
  a.SetName("Zed");
  a.SetCharSet("Hero", 3, true);
  a.SetFace("Faces", 5);
  a.GainExp(33, false);
  a.LearnSkill(9);
  a.LearnSkill(4);
  a.SetEquipmentSlot(0, 1);
  a.ChangeParameterBonus(2, 7);
  a.ChangeBattleCommand(0, false);
  a.Row = 1;
  TWriter w;
  LcfgPlayer->SaveToStream(w);
  std::vector<uint8_t> bytes = w.Bytes();

  Rebuild();
  EXPECT_EQ(Actor(2).GetName(), "Actor2");
  TReader r(bytes.data(), bytes.size());
  LcfgPlayer->LoadFromStream(r);
  TLcfgPlayerItem& b = Actor(2);
  EXPECT_EQ(b.GetName(), "Zed");
  EXPECT_EQ(b.GetCharSetName(), "Hero");
  EXPECT_EQ(b.GetCharSetTransparency(), 3);
  EXPECT_EQ(b.GetFaceIndex(), 5);
  EXPECT_EQ(b.GetLevel(), 4);
  EXPECT_EQ(b.GetExp(), 33);
  std::vector<uint16_t> skills = {4, 9};
  EXPECT_EQ(b.Skills, skills);
  EXPECT_EQ(b.GetEquipment(0), 1);
  EXPECT_EQ(b.AttackBonus, 7);
  EXPECT_EQ(b.GetBattleCommand(0), 0);
  EXPECT_EQ(b.Row, 1);
  EXPECT_EQ(Actor(1).GetName(), "Actor1");
  TWriter again;
  LcfgPlayer->SaveToStream(again);
  EXPECT_EQ(again.Bytes(), bytes);
}

TEST_F(ActorWorld, ActorsMissingFromASaveAreMade) {
  TWriter w;
  WriteBerInteger(w, 1);
  WriteBerInteger(w, 2);
  LcfgPlayer->GetItem(2).SaveToStream(w);
  std::vector<uint8_t> bytes = w.Bytes();
  TReader r(bytes.data(), bytes.size());
  LcfgPlayer->LoadFromStream(r);
  EXPECT_EQ(LcfgPlayer->Count(), 3);
  EXPECT_EQ(Actor(3).GetLevel(), 1);
}

TEST_F(ActorWorld, AutomaticAttackAimsAtTheBestRatedEnemy) {
  for (int32_t id = 1; id <= 2; ++id) {
    TLcfMonsterItem& e = LcfMonster->GetOrCreateItem(id);
    e.MaxHP = id == 1 ? 500 : 4;
    e.Defense = 1;
  }
  TLcfMonGroupItem& troop = LcfMonGroup->GetOrCreateItem(1);
  troop.Members.GetOrCreateItem(1).MonsterID = 1;
  troop.Members.GetOrCreateItem(2).MonsterID = 2;
  LcfgMonster->SetupTroop(1, 0, 0, 0, false);
  std::deque<int32_t> draws = {0, 0};
  SetRandomSource([&](int32_t n) {
    int32_t v = draws.empty() ? 0 : draws.front();
    if (!draws.empty()) draws.pop_front();
    return v % n;
  });
  TLcfgPlayerItem& a = Actor(1);
  // Attack 12: damage 6 kills enemy 2 (rating 1.5 x 1.5) while enemy 1 is the first
  // targetable one (6 / 500 x 1.5 + 0.5, then x 1.5).
  a.ChooseAction();
  EXPECT_EQ(a.Action.Kind, kActBasic);
  EXPECT_EQ(a.Action.BasicAction, kBasicAttack);
  EXPECT_EQ(a.Action.TargetKind, kTargetEnemy);
  EXPECT_EQ(a.Action.TargetIndex, 1);
}

TEST_F(ActorWorld, AutomaticActionPrefersAHealingSkillForAWoundedAlly) {
  LcfMonster->GetOrCreateItem(1).MaxHP = 9000;
  LcfMonster->GetOrCreateItem(1).Defense = 999;
  LcfMonGroup->GetOrCreateItem(1).Members.GetOrCreateItem(1).MonsterID = 1;
  LcfgMonster->SetupTroop(1, 0, 0, 0, false);
  LcfgSystem->SceneId = lsBattle;
  TLcfSkillItem& heal = LcfSkill->GetOrCreateItem(1);
  heal.Scope = kScopeAlly;
  heal.AffectHP = 1;
  heal.Power = 50;
  heal.SPCost = 0;
  LcfgPartyInfo->AddMember(1);
  LcfgPartyInfo->AddMember(2);
  TLcfgPlayerItem& healer = Actor(1);
  healer.LearnSkill(1);
  Actor(2).HP = 1;  // max HP 10: a heal of 50 restores 9 of 10
  std::vector<int32_t> asked;
  SetRandomSource([&](int32_t n) {
    asked.push_back(n);
    return 0;
  });
  healer.ChooseAction();
  EXPECT_EQ(healer.Action.Kind, kActSkill);
  EXPECT_EQ(healer.Action.SkillID, 1);
  EXPECT_EQ(healer.Action.TargetKind, kTargetActor);
  EXPECT_EQ(healer.Action.TargetIndex, 1);
  // One draw for the positive skill rating, one for the attack on the only enemy.
  std::vector<int32_t> draws = {100, 100};
  EXPECT_EQ(asked, draws);
}

TEST_F(ActorWorld, BerserkAndConfusedActorsAttackAtRandom) {
  for (int32_t id = 1; id <= 3; ++id) LcfStatus->GetOrCreateItem(id);
  LcfStatus->GetItem(2).Restriction = 2;
  LcfStatus->GetItem(3).Restriction = 3;
  LcfMonGroup->GetOrCreateItem(1).Members.GetOrCreateItem(1).MonsterID = 1;
  LcfMonGroup->GetOrCreateItem(1).Members.GetOrCreateItem(2).MonsterID = 1;
  LcfMonster->GetOrCreateItem(1);
  LcfgMonster->SetupTroop(1, 0, 0, 0, false);
  LcfgPartyInfo->AddMember(1);
  LcfgPartyInfo->AddMember(2);
  SetRandomSource([](int32_t n) { return n - 1; });
  TLcfgPlayerItem& a = Actor(1);
  a.AddState(2);
  a.ChooseAction();
  EXPECT_EQ(a.Action.TargetKind, kTargetEnemy);
  EXPECT_EQ(a.Action.TargetIndex, 1);
  a.RemoveState(2);
  a.AddState(3);
  a.ChooseAction();
  EXPECT_EQ(a.Action.TargetKind, kTargetActor);
  EXPECT_EQ(a.Action.TargetIndex, 1);
}

}  // namespace
