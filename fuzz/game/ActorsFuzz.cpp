// Arbitrary bytes into the actors of a save file: the load must never crash or allocate beyond
// reason; what loads is whole (a level in range, skills sorted and distinct, HP and SP within
// their maxima, an actor for every database actor), saves, settles, and keeps working.
#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "SaveSeeds.h"
#include "SettleCheck.h"
#include "data/DataBaseObj.h"
#include "data/LD_Player.h"
#include "game/LGD_PartyInfo.h"
#include "game/LGD_Player.h"
#include "game/SaveData.h"

namespace {

void Require(bool ok) {
  if (!ok) std::abort();
}

void CheckWhole(const TLcfgPlayer& actors) {
  Require(actors.Count() >= LcfPlayer->Count());
  for (int32_t i = 0; i < actors.Count(); ++i) {
    const TLcfgPlayerItem& a = *actors.ItemAt(i);
    Require(a.Level >= 1 && a.Level <= 99);
    Require(a.Exp >= 0 && a.Exp <= TLcfgPlayerItem::kMaxExp);
    Require(std::is_sorted(a.Skills.begin(), a.Skills.end()));
    Require(std::adjacent_find(a.Skills.begin(), a.Skills.end()) == a.Skills.end());
    Require(a.SkillCountField == a.SkillCount());
    Require(a.HP >= 0 && a.HP <= a.GetMaxHP() && a.SP >= 0 && a.SP <= a.GetMaxSP());
  }
}

struct TWorld {
  TWorld() {
    for (int32_t id = 1; id <= 3; ++id) {
      TLcfPlayerItem& a = LcfPlayer->GetOrCreateItem(id);
      for (int32_t level = 1; level <= 99; ++level)
        for (int32_t p = 0; p < 6; ++p) a.SetParameter(p, level, level * 7 + p);
    }
    LcfItem->GetOrCreateItem(1).ItemType = 1;
    Save = std::make_unique<TLcfgSaveData>();
  }
  TLcfDataBase Db;
  std::unique_ptr<TLcfgSaveData> Save;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static TWorld world;
  TLcfgPlayer& actors = *LcfgPlayer;
  CheckSettles(
      data, size, [&](TReader& r) { actors.LoadFromStream(r); },
      [&] {
        CheckWhole(actors);
        TWriter w;
        actors.SaveToStream(w);
        return w.Bytes();
      });
  try {
    TReader r(data, size);
    actors.LoadFromStream(r);
  } catch (const EReadError&) {
    actors.Reset();
  }
  CheckWhole(actors);
  for (int32_t i = 0; i < actors.Count(); ++i) {
    TLcfgPlayerItem& a = *actors.ItemAt(i);
    a.GainExp(1234, false);
    ChangeEquipment(a, 0, 1);
    a.ChangeParameterBonus(0, -5);
    ChangeJob(a, 0, false, false, 1, 2);
    a.ChangeBattleCommand(1, true);
    a.ApplyStateEffects(LcfgPartyInfo ? LcfgPartyInfo->StepCount : 0);
    a.BuildBattleItemList();
  }
  CheckWhole(actors);
  return 0;
}

// The actors of the saves the demo's routes wrote.
void KestrelFuzzSeedsFromFile(const std::string& path, const std::vector<uint8_t>& bytes,
                              std::vector<std::vector<uint8_t>>* seeds) {
  AddSaveChunks(SaveChunks(path, bytes), {108}, seeds);
}
