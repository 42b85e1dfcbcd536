// Arbitrary bytes into the party-wide state of a save file: the load must never crash or allocate
// beyond reason, and what loads comes out whole (at most four distinct members; distinct item IDs
// in ascending order with counts 1..99 and three arrays of one length; gold 0..999999), saves,
// and settles.
#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "SaveSeeds.h"
#include "SettleCheck.h"
#include "data/DataBaseObj.h"
#include "game/LGD_PartyInfo.h"
#include "game/SaveData.h"

namespace {

void Require(bool ok) {
  if (!ok) std::abort();
}

void CheckWhole(const TLcfgPartyInfo& p) {
  Require(p.Members.size() <= TLcfgPartyInfo::kMaxMembers);
  Require(p.MemberCountField == static_cast<int32_t>(p.Members.size()));
  for (size_t i = 0; i < p.Members.size(); ++i)
    Require(p.Members[i] != 0 && std::count(p.Members.begin(), p.Members.end(), p.Members[i]) == 1);
  Require(p.ItemCounts.size() == p.ItemIDs.size() && p.ItemUses.size() == p.ItemIDs.size());
  Require(p.ItemCountField == static_cast<int32_t>(p.ItemIDs.size()));
  for (size_t i = 0; i < p.ItemIDs.size(); ++i) {
    Require(p.ItemIDs[i] != 0 && (i == 0 || p.ItemIDs[i - 1] < p.ItemIDs[i]));
    Require(p.ItemCounts[i] >= 1 && p.ItemCounts[i] <= TLcfgPartyInfo::kMaxItemCount);
  }
  Require(p.Gold >= 0 && p.Gold <= TLcfgPartyInfo::kMaxGold);
}

struct TWorld {
  TLcfDataBase Db;
  TLcfgSaveData Save;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static TWorld world;
  TLcfgPartyInfo& party = *LcfgPartyInfo;
  CheckSettles(
      data, size, [&](TReader& r) { party.LoadFromStream(r); },
      [&] {
        CheckWhole(party);
        return party.SaveToBytes();
      });
  // The party keeps working on whatever loaded; a load that failed leaves the record to its
  // caller, which starts it over.
  try {
    TReader r(data, size);
    party.LoadFromStream(r);
  } catch (const EReadError&) {
    party.Reset();
  }
  CheckWhole(party);
  party.AddItems(1, 5);
  party.RemoveItems(2, 1);
  party.AddMember(3);
  CheckWhole(party);
  return 0;
}

// The party of the saves the demo's routes wrote.
void KestrelFuzzSeedsFromFile(const std::string& path, const std::vector<uint8_t>& bytes,
                              std::vector<std::vector<uint8_t>>* seeds) {
  AddSaveChunks(SaveChunks(path, bytes), {109}, seeds);
}
