#pragma once
// The world of the command-family tests: the map world of the event tests with three database
// actors (levels 1 to 50, parameters 10 x level + kind), a party of actors 1 and 2, and fakes of
// the map scene, the battle scene and the scene calls that keep what the commands ask of them.
#include <map>
#include <string>
#include <vector>

#include "EventWorld.h"
#include "TestActors.h"
#include "data/LD_Item.h"
#include "data/LD_Player.h"
#include "data/LD_Skill.h"
#include "data/LD_Status.h"
#include "game/LGD_PartyInfo.h"
#include "game/LGD_Player.h"
#include "media/SysUtils.h"

// The map scene's outcomes without its pictures: the game is over when the party is defeated,
// and a night at the inn recovers every member.
class TOutcomeField : public TFakeField {
 public:
  void CheckGameOver() override {
    if (LcfgPartyInfo->IsDefeated()) LcfgSystem->SceneId = lsGameOver;
  }
  void StayAtInn() override {
    for (int32_t i = 0; i < LcfgPartyInfo->MemberCount(); ++i)
      if (TLcfgUnitItem* member = LcfgPartyInfo->GetMember(i)) member->RecoverAll();
  }
};

class TFakeBattle : public TBattleSceneSeam {
 public:
  bool MayRun = true;
  bool Escapable = false;
  int32_t BattleCondition = 0;
  int32_t EndDelay = 0;
  // The battle's end (3 aborted; -1 still on) and the picture's brightness.
  int32_t EndedWith = -1;
  int32_t Brightness = 100;
  // The party has left the battle as a whole, as by an escape that succeeded.
  bool PartyFled = false;
  std::vector<std::vector<int32_t>> PartyChanges;
  std::vector<const TLcfgUnitItem*> Escaped;
  std::string Backdrop;
  int32_t TargetPlace = -1, ActingId = 0;
  // The command each actor last chose, by actor ID.
  std::map<int32_t, int32_t> Chosen;

  bool EventsMayRun() const override { return MayRun; }
  void SetEventsMayRun(bool may) override { MayRun = may; }
  bool EscapeAllowed() const override { return Escapable; }
  int32_t Condition() const override { return BattleCondition; }
  void SetEndDelay(int32_t frames) override { EndDelay = frames; }
  void EscapeUnit(TLcfgUnitItem& unit) override { Escaped.push_back(&unit); }
  void PartyFlees() override { PartyFled = true; }
  void AbortBattle() override { EndedWith = 3; }
  void SetBackdrop(const std::string& name) override { Backdrop = name; }
  void PartyChanged(const int32_t (&before)[4]) override {
    PartyChanges.emplace_back(std::begin(before), std::end(before));
  }
  void WeaponChanged(int32_t) override {}
  int32_t CurrentTargetIndex() const override { return TargetPlace; }
  int32_t ChosenCommand(int32_t actorId) const override {
    auto it = Chosen.find(actorId);
    return it == Chosen.end() ? 0 : it->second;
  }
  int32_t ActingActorId() const override { return ActingId; }
  void FadeOut() override { Brightness = 0; }
  std::unique_ptr<TMapAnimationPlayer> MakeActorAnimationPlayer() override { return nullptr; }
};

class TFakeScenes : public TSceneCallSeam {
 public:
  std::vector<TShopCall> Shops;
  std::vector<TNameEntryCall> Names;
  // The save scene opens to save; the map's brightness and the step it faded by.
  bool SaveMode = false;
  int32_t FieldBrightness = 100;
  double FieldFadeStep = 0;
  // The program's return to the title leaves the frame by an exception.
  struct EBackAtTitle {};
  std::vector<std::string> Movies;
  bool MovieFails = false;
  void SetUpShop(const TShopCall& call) override { Shops.push_back(call); }
  void SetUpNameEntry(const TNameEntryCall& call) override { Names.push_back(call); }
  void SetUpSaveScene() override { SaveMode = true; }
  void FadeOutField(double step) override {
    FieldBrightness = 0;
    FieldFadeStep = step;
  }
  void ReturnToTitle() override { throw EBackAtTitle{}; }
  void PlayMovie(const std::string& path, int32_t x, int32_t y, int32_t w, int32_t h) override {
    Movies.push_back(path + " " + std::to_string(x) + " " + std::to_string(y) + " " +
                     std::to_string(w) + " " + std::to_string(h));
    if (MovieFails) throw EDirectShowError(1, "cannot decode");
  }
};

class CommandWorld : public EventWorld {
 protected:
  CommandWorld() {
    AddTestActors(3);
    for (int32_t s = 1; s <= 5; ++s) LcfSkill->GetOrCreateItem(s);
    for (int32_t s = 1; s <= 3; ++s) LcfStatus->GetOrCreateItem(s);
    LcfgPlayer->Reset();
    LcfgPartyInfo->Members = {1, 2};
    GameSeams.Field = &Outcomes;
    GameSeams.Battle = &Battle;
    GameSeams.Scenes = &Scenes;
  }

  TLcfItemItem& Item(int32_t id, uint8_t type) { return AddTestItem(id, type); }
  TLcfgPlayerItem& Actor(int32_t id) { return LcfgPlayer->GetItem(id); }
  void Run(std::initializer_list<TLineRow> rows) { RunForeground(MakeScript(rows)); }
  void InBattle() { LcfgSystem->SceneId = lsBattle; }

  TOutcomeField Outcomes;
  TFakeBattle Battle;
  TFakeScenes Scenes;
};
