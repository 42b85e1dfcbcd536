// Arbitrary bytes into the map file and map tree readers (header included). A load may fail with
// the system's errors; it must never crash, hang or allocate beyond reason. Whatever loads must
// save, and the saved form must settle: after one more load and save the bytes stay the same.
#include <cstdint>
#include <vector>

#include "DungeonCheck.h"
#include "FuzzHooks.h"
#include "SettleCheck.h"
#include "data/LD_Map.h"
#include "data/LD_MapTree.h"

namespace {

void FuzzMap(const uint8_t* data, size_t size) {
  TLcfMap map;
  CheckSettles<Exception>(
      data, size, [&](TReader& r) { map.LoadFileFromStream(r); },
      [&] {
        TWriter w;
        map.SaveFileToStream(w);
        return w.Bytes();
      });
  // Whatever the layers hold, the tile setter stays inside them.
  TLcfMapLayer& layer = map.LowerLayer;
  for (int32_t y = -1; y <= layer.Height && y < 40; ++y)
    for (int32_t x = -1; x <= layer.Width && x < 40; ++x) {
      layer.CurrentTile = static_cast<int16_t>(layer.GetTile(x + 1, y));
      layer.PlaceTile(x, y);
    }
}

void FuzzMapTree(const uint8_t* data, size_t size) {
  TLcfMapTree tree;
  CheckSettles<Exception>(
      data, size, [&](TReader& r) { tree.LoadFileFromStream(r); },
      [&] {
        TWriter w;
        tree.SaveFileToStream(w);
        return w.Bytes();
      });
  // The walks up the parents end, whatever the parents are.
  for (int32_t i = 0; i < tree.Count() && i < 64; ++i) {
    const int32_t id = tree.ItemAt(i)->ID;
    tree.InheritedTeleport(id);
    tree.InheritedBackdrop(id);
    tree.InheritedMusic(id);
    tree.EncounterTroops(id, i, i);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  // The first byte picks the reader, the rest is its file.
  const uint8_t which = data[0] % 2;
  ++data;
  --size;
  if (which == 0)
    FuzzMap(data, size);
  else
    FuzzMapTree(data, size);
  return 0;
}

extern "C" void KestrelFuzzSeeds(std::vector<std::vector<uint8_t>>* seeds) {
  TLcfMap map(1);
  map.ScrollType = kScrollBoth;
  map.PanoramaName = "Sky";
  map.GeneratorTiles = SampleDungeonTiles();
  map.Resize(9, 7);
  map.GenerateDungeon({}, 2, 3);
  auto& event = map.Events.AddNewItem();
  event.Name = "Chest";
  event.Pages.GetOrCreateItem(1).Script.InsertLine(0, TEventLineValue{10110, 0, "Gold!", {1, -1}});
  TWriter w;
  map.SaveFileToStream(w);
  std::vector<uint8_t> seed{0};
  seed.insert(seed.end(), w.Bytes().begin(), w.Bytes().end());
  seeds->push_back(seed);

  TLcfMapTree tree;
  for (int32_t id = 0; id < 4; ++id) {
    TLcfMapTreeItem& entry = tree.GetOrCreateItem(id);
    entry.Name = "Map";
    entry.ParentID = (id + 1) % 4;  // a cycle
    entry.MusicType = id == 2 ? kMusicPlay : kMusicInherit;
    entry.Encounters.GetOrCreateItem(1).TroopID = id;
  }
  tree.GetItem(3).MapType = kMapTypeArea;
  tree.GetItem(3).AreaRect = {0, 0, 5, 5};
  tree.TreeOrder = {0, 2, 1, 3};
  tree.StartPosition.Starts[0][0] = 1;
  TWriter tw;
  tree.SaveFileToStream(tw);
  seed = {1};
  seed.insert(seed.end(), tw.Bytes().begin(), tw.Bytes().end());
  seeds->push_back(seed);
}

// The demo game's maps and map tree, after the byte that picks their reader.
void KestrelFuzzSeedsFromFile(const std::string& path, const std::vector<uint8_t>& bytes,
                              std::vector<std::vector<uint8_t>>* seeds) {
  AddSeedWithExtension(path, ".imu", bytes, seeds, {0}) ||
      AddSeedWithExtension(path, ".lmt", bytes, seeds, {1});
}
