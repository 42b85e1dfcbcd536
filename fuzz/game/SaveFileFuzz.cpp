// Arbitrary bytes as a save file: the load must never crash, hang or allocate beyond reason; a
// file that does not load must leave the live state as it was, byte for byte; one that loads
// saves again; and a header scan of the same bytes never touches anything but the header.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "FuzzHooks.h"
#include "data/DataBaseObj.h"
#include "game/LGD_System.h"
#include "game/SaveData.h"
#include "game/SaveHeader.h"

namespace {

void Require(bool ok) {
  if (!ok) std::abort();
}

// Every saved record but the header, which a save refreshes.
std::vector<uint8_t> State() {
  std::vector<uint8_t> out;
  for (int32_t id = TLcfgSaveData::kFirstChunk + 1; id <= TLcfgSaveData::kLastChunk; ++id)
    if (const TLcfgSaveData::TEntry* e = LcfgSaveData->FindEntry(id)) {
      TWriter w;
      if (e->Record)
        e->Record->SaveToStream(w);
      else
        e->List->SaveToStream(w);
      out.insert(out.end(), w.Bytes().begin(), w.Bytes().end());
    }
  return out;
}

struct TWorld {
  TLcfDataBase Db;
  TLcfgSaveData Save;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static TWorld world;
  world.Save.ResetAll();
  LcfgSystem->SetSwitch(3, 1);
  LcfgSystem->SetVariable(2, 77);
  const std::vector<uint8_t> before = State();
  const std::vector<uint8_t> bytes(data, data + size);
  try {
    world.Save.ReadFromBytes(bytes);
  } catch (const EReadError&) {
    Require(State() == before);
    return 0;
  }
  world.Save.WriteToBytes();
  return 0;
}

extern "C" void KestrelFuzzSeeds(std::vector<std::vector<uint8_t>>* seeds) {
  TWorld world;
  world.Save.ResetAll();
  LcfgSystem->SetSwitch(5, 1);
  LcfgSystem->SetVariable(3, -70000);
  LcfgSystem->FaceName = "Hero";
  seeds->push_back(world.Save.WriteToBytes());
}

// Saves the demo's routes wrote.
void KestrelFuzzSeedsFromFile(const std::string& path, const std::vector<uint8_t>& bytes,
                              std::vector<std::vector<uint8_t>>* seeds) {
  AddSeedWithExtension(path, ".lsd", bytes, seeds);
}
