// Arbitrary bytes into the readers of the live state a save file holds: the system state, a map
// character, the live map with its events, a vehicle and the teleport list. A load may fail with
// EReadError; it must never crash, hang or allocate beyond reason, every table index must come out
// in range, and whatever loads must save and settle.
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "SaveSeeds.h"
#include "SettleCheck.h"
#include "data/DataBaseObj.h"
#include "game/LGD_Character.h"
#include "game/LGD_Map.h"
#include "game/LGD_Ship.h"
#include "game/LGD_System.h"
#include "game/LGD_Teleport.h"
#include "game/SaveData.h"

namespace {

void Require(bool ok) {
  if (!ok) std::abort();
}

void CheckRanges(const TLcfgCharacter& c) {
  Require(c.Speed >= 1 && c.Speed <= 6);
  Require(c.Frequency >= 1 && c.Frequency <= 8);
  Require(c.SavedFrequency >= 1 && c.SavedFrequency <= 8);
  Require(c.MoveDirection <= 7 && c.Facing <= 3 && c.AnimKind <= 5 && c.Layer <= 2);
  Require(c.AnimFrame >= 0 && c.AnimFrame <= 3);
  Require(c.Transparency >= 0 && c.Transparency <= 7);
  Require(c.StepRemaining >= 0 && c.StepRemaining <= 256);
}

// Loads once more on its own: whether the bytes load without a read error.
template <class Load>
bool Loads(const uint8_t* data, size_t size, Load load) {
  try {
    TReader r(data, size);
    load(r);
    return true;
  } catch (const EReadError&) {
    return false;
  }
}

struct TWorld {
  TLcfDataBase Db;
  TLcfgSaveData Save;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static TWorld world;
  if (size == 0) return 0;
  uint8_t which = data[0] % 5;
  ++data;
  --size;
  switch (which) {
    case 0: {
      TLcfgSystem& sys = *LcfgSystem;
      CheckSettles(
          data, size, [&](TReader& r) { sys.LoadFromStream(r); },
          [&] { return sys.SaveToBytes(); });
      if (!Loads(data, size, [&](TReader& r) { sys.LoadFromStream(r); })) break;
      Require(sys.SwitchCount >= 0 && static_cast<size_t>(sys.SwitchCount) == sys.Switches.size());
      Require(sys.VariableCount >= 0 &&
              static_cast<size_t>(sys.VariableCount) == sys.Variables.size());
      Require(sys.SceneId <= kLastSceneId);
      sys.GetSwitch(sys.SwitchCount);
      sys.GetVariable(sys.VariableCount + 1);
      break;
    }
    case 1: {
      TLcfgPlainCharacter c{1};
      CheckSettles(
          data, size, [&](TReader& r) { c.LoadFromStream(r); }, [&] { return c.SaveToBytes(); });
      c.GetJumpHeight();
      c.UpdateFacing();
      if (Loads(data, size, [&](TReader& r) { c.LoadFromStream(r); })) CheckRanges(c);
      break;
    }
    case 3: {
      // The vehicle's kind comes from its constructor whatever the bytes say, and its counters
      // stay within a lift-off.
      TLcfgShip& ship = *VehicleOfKind(size % 3 + 1);
      const int32_t kind = ship.Kind;
      CheckSettles(
          data, size, [&](TReader& r) { ship.LoadFromStream(r); },
          [&] { return ship.SaveToBytes(); });
      if (Loads(data, size, [&](TReader& r) { ship.LoadFromStream(r); })) {
        CheckRanges(ship);
        Require(ship.Kind == kind);
        Require(ship.RisingCounter >= 0 && ship.RisingCounter <= TLcfgShip::kFullAltitude);
        Require(ship.LandingCounter >= 0 && ship.LandingCounter <= TLcfgShip::kFullAltitude);
        Require(ship.AloftRaise() >= 0 && ship.AloftRaise() <= 16);
      }
      ship.Reset();
      break;
    }
    case 4: {
      // The escape point stays the first entry.
      TLcfgTeleport& list = *LcfgTeleport;
      auto save = [&] {
        TWriter w;
        list.SaveToStream(w);
        return w.Bytes();
      };
      CheckSettles(
          data, size, [&](TReader& r) { list.LoadFromStream(r); }, save);
      if (Loads(data, size, [&](TReader& r) { list.LoadFromStream(r); })) {
        Require(list.Count() >= 1 && list.ItemAt(0)->ID == 0);
        Require(list.TargetCount() == list.Count() - 1);
      }
      list.Reset();
      break;
    }
    default: {
      TLcfgMap& map = *LcfgMap;
      CheckSettles(
          data, size, [&](TReader& r) { map.LoadFromStream(r); },
          [&] { return map.SaveToBytes(); });
      if (Loads(data, size, [&](TReader& r) { map.LoadFromStream(r); }))
        for (int32_t i = 0; i < map.Events.Count(); ++i) CheckRanges(*map.Events.ItemAt(i));
      map.Reset();
      break;
    }
  }
  return 0;
}

extern "C" void KestrelFuzzSeeds(std::vector<std::vector<uint8_t>>* seeds) {
  TWorld world;
  TLcfgSystem& sys = *LcfgSystem;
  sys.SetSwitch(5, 1);
  sys.SetVariable(3, -70000);
  sys.FaceName = "Hero";
  sys.Vehicle1Music.Name = "Sail";
  sys.Transitions[3] = 7;
  TLcfgPlainCharacter c{4};
  c.SetPosition(1, 3, 4);
  c.SheetName = "Guard";
  c.SetFlash(31, 0, 0, 12.0, 5);
  TLcfMoveRoute route;
  for (int32_t code : {0, 24, 1, 25, 23, 36}) {
    TLcfMoveRouteItem item;
    item.Code = code;
    route.AddCommand(item);
  }
  route.EncodeCommands();
  c.StartMoveRoute(route.Data.data(), route.Data.size(), 5, true, false);
  TLcfgMap& map = *LcfgMap;
  map.SubstituteTile(0, 2, 9);
  map.ParallaxName = "Sky";
  map.Events.GetOrCreateItem(2);
  static_cast<TLcfgCharacter&>(map.Events.GetOrCreateItem(6)).SheetName = "Cat";
  TLcfgShip& airship = *LcfgShip3;
  airship.SetPosition(1, 7, 7);
  airship.Aloft = 1;
  airship.RisingCounter = 64;
  airship.SetGraphicOverride("Balloon", 2);
  LcfgTeleport->AddTarget(4, 5, 6, true, 2);
  LcfgTeleport->GetEscapePoint().MapID = 1;
  TWriter teleports;
  LcfgTeleport->SaveToStream(teleports);
  const std::vector<uint8_t> bodies[] = {sys.SaveToBytes(), c.SaveToBytes(), map.SaveToBytes(),
                                         airship.SaveToBytes(), teleports.Bytes()};
  for (uint8_t which = 0; which < 5; ++which) {
    std::vector<uint8_t> seed{which};
    seed.insert(seed.end(), bodies[which].begin(), bodies[which].end());
    seeds->push_back(seed);
  }
}

// The live state of the saves the demo's routes wrote, each part after the byte that picks its
// reader: the system, the party's character, the three vehicles, the teleports and the map.
void KestrelFuzzSeedsFromFile(const std::string& path, const std::vector<uint8_t>& bytes,
                              std::vector<std::vector<uint8_t>>* seeds) {
  const auto chunks = SaveChunks(path, bytes);
  AddSaveChunks(chunks, {101}, seeds, {0});
  AddSaveChunks(chunks, {104}, seeds, {1});
  AddSaveChunks(chunks, {105, 106, 107}, seeds, {3});
  AddSaveChunks(chunks, {110}, seeds, {4});
  AddSaveChunks(chunks, {111}, seeds, {2});
}
