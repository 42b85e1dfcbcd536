#pragma once
// A small battle world for the rules' tests: a fresh database and live state per case, actors
// that are plain battlers with the parameters and equipment flags a case sets (or, for the party's
// cases, live actors of the database), and a battle scene that records what the rules asked of
// it.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "data/DataBaseObj.h"
#include "game/LGD_BattleRules.h"
#include "game/LGD_Monster.h"
#include "game/LGD_PartyInfo.h"
#include "game/LGD_Player.h"
#include "game/LGD_System.h"
#include "game/LGD_Unit.h"
#include "game/SaveData.h"

// An actor reduced to what the battler base asks of it.
class TTestActor : public TLcfgUnitItem {
 public:
  explicit TTestActor(int32_t id) : TLcfgUnitItem(id) {}

  int32_t MaxHP = 100, MaxSP = 50;
  int32_t Attack = 10, Defense = 10, Spirit = 10, Agility = 10;
  int32_t HitRate = 90;
  double Critical = 0;
  std::map<int32_t, int32_t> AttribRanks;  // missing: grade C
  std::map<int32_t, int32_t> StateRanks;   // missing: grade C
  std::vector<int32_t> WeaponAttribs;
  bool HalfCost = false, EvasionArmor = false, CriticalGuard = false, IgnoreEvasion = false;
  bool StrongDefense = false;

  int32_t GetMaxHP() const override { return MaxHP; }
  int32_t GetMaxSP() const override { return MaxSP; }
  int32_t GetBaseAttack() const override { return Attack; }
  int32_t GetBaseDefense() const override { return Defense; }
  int32_t GetBaseSpirit() const override { return Spirit; }
  int32_t GetBaseAgility() const override { return Agility; }
  int32_t GetAttributeRank(int32_t a) const override {
    auto it = AttribRanks.find(a);
    return it == AttribRanks.end() ? 2 : it->second;
  }
  int32_t GetStateRank(int32_t s) const override {
    auto it = StateRanks.find(s);
    return it == StateRanks.end() ? 2 : it->second;
  }
  bool HasWeaponAttribute(int32_t a) const override {
    for (int32_t w : WeaponAttribs)
      if (w == a) return true;
    return false;
  }
  double GetCriticalChance() const override { return Critical; }
  int32_t GetHitRate() const override { return HitRate; }
  bool HasHalfSPCostArmor() const override { return HalfCost; }
  bool HasEvasionArmor() const override { return EvasionArmor; }
  bool HasCriticalGuardArmor() const override { return CriticalGuard; }
  bool HasIgnoreEvasionWeapon() const override { return IgnoreEvasion; }
  bool HasStrongDefense() const override { return StrongDefense; }
  bool IsSameSide(const TLcfgUnitItem& other) const override { return other.IsActor(); }
  bool IsActor() const override { return true; }
  bool IsEnemy() const override { return false; }
  void ChooseAction() override {}
};

// A battle scene that writes down what it was asked.
class TRecordingScene : public TBattleSceneSink, public TTroopScreen {
 public:
  std::vector<std::string> Log;

  void PlayBattleSound(TBattleSound sound) override {
    static const char* kNames[] = {"enemy-attack", "enemy-damage", "actor-damage", "evasion",
                                   "enemy-death"};
    Log.push_back(std::string("sound ") + kNames[static_cast<int>(sound)]);
  }
  void FlashScreen(int32_t r, int32_t g, int32_t b, int32_t level, int32_t frames) override {
    Log.push_back("flash " + std::to_string(r) + "," + std::to_string(g) + "," + std::to_string(b) +
                  " " + std::to_string(level) + " " + std::to_string(frames));
  }
  void ShowActorDamage(TLcfgUnitItem& actor) override {
    Log.push_back("damaged actor " + std::to_string(actor.ID));
  }
  void PlayEnemyAttackSound() override { Log.push_back("sound enemy-attack"); }
  void ApplyScreenFlash(const TTroopAnimationPlayer::TFlash& f) override {
    Log.push_back("screen flash " + std::to_string(f.Strength));
  }
  void ShakeScreen(int32_t strength, int32_t speed, int32_t frames) override {
    Log.push_back("screen shake " + std::to_string(strength) + "," + std::to_string(speed) + "," +
                  std::to_string(frames));
  }
};

// A fresh database, live state and troop, with actors 1..4 as test battlers.
class BattleWorld : public ::testing::Test {
 protected:
  BattleWorld() {
    for (int32_t id = 1; id <= 4; ++id) Actors[id] = std::make_unique<TTestActor>(id);
  }

  // Database actors 1..4 with the test actors' parameters at every level (max HP 100, max SP
  // 50, the others 10), and the live actors made from them: the party finds its members among
  // these, as it does in the game.
  void MakeLiveActors() {
    for (int32_t id = 1; id <= 4; ++id) {
      TLcfPlayerItem& a = LcfPlayer->GetOrCreateItem(id);
      a.Name = "Actor" + std::to_string(id);
      a.InitialLevel = 1;
      a.MaxLevel = 99;
      for (int32_t level = 1; level <= 99; ++level)
        for (int32_t p = 0; p < 6; ++p) a.SetParameter(p, level, p == 0 ? 100 : p == 1 ? 50 : 10);
    }
    LcfgPlayer->Reset();
  }
  TLcfgPlayerItem& LiveActor(int32_t id) { return *FindActor(id); }

  TTestActor& Actor(int32_t id) { return *Actors[id]; }
  void SetScene(uint8_t scene) { LcfgSystem->SceneId = scene; }

  // A state of the database (the table grows to hold it).
  TLcfStatusItem& State(int32_t id, int32_t priority = 50) {
    TLcfStatusItem& s = LcfStatus->GetOrCreateItem(id);
    for (int32_t i = 1; i < id; ++i) LcfStatus->GetOrCreateItem(i);
    s.Priority = priority;
    return s;
  }
  TLcfAttribItem& Attrib(int32_t id, uint8_t type) {
    for (int32_t i = 1; i <= id; ++i) LcfAttrib->GetOrCreateItem(i);
    TLcfAttribItem& a = LcfAttrib->GetOrCreateItem(id);
    a.AttribType = type;
    return a;
  }
  TLcfSkillItem& Skill(int32_t id) {
    for (int32_t i = 1; i <= id; ++i) LcfSkill->GetOrCreateItem(i);
    return LcfSkill->GetOrCreateItem(id);
  }
  TLcfMonsterItem& Enemy(int32_t id) {
    for (int32_t i = 1; i <= id; ++i) LcfMonster->GetOrCreateItem(i);
    return LcfMonster->GetOrCreateItem(id);
  }
  // Puts actors into the party, in order.
  void FormParty(std::initializer_list<int32_t> ids) {
    while (LcfgPartyInfo->MemberCount() > 0)
      LcfgPartyInfo->RemoveMember(LcfgPartyInfo->GetMemberID(0));
    for (int32_t id : ids) LcfgPartyInfo->AddMember(id);
  }

  TLcfDataBase Db;
  TLcfgSaveData Save;
  TLcfgMonster& LiveTroop = *LcfgMonster;
  std::map<int32_t, std::unique_ptr<TTestActor>> Actors;
  TRecordingScene Scene;
};
