#pragma once
// A map with live events and the party for the tests of map events and the party character: the
// map file held as the program's map, its events with their pages, the program's own party-wide
// state and screen, and a fake of the map scene.
#include <stdlib.h>

#include <filesystem>
#include <initializer_list>
#include <string>
#include <vector>

#include "ScriptFixture.h"
#include "TempFolder.h"
#include "data/LD_Map.h"
#include "data/LD_MapTree.h"
#include "game/LGD_Event.h"
#include "game/LGD_Map.h"
#include "game/LGD_Party.h"
#include "media/RuntimeData.h"

class TFakeField : public TFieldSceneStandIn {
 public:
  std::vector<TBattleRequest> Battles;
  void StartBattle(const TBattleRequest& request) override { Battles.push_back(request); }
};

// A game folder of its own below the temporary folder (cases may run at the same time) holding
// plain 20x15 map files: the program's game folder while it lives.
class TMapFolder {
 public:
  explicit TMapFolder(std::initializer_list<int32_t> mapIds) {
    SavedFolder = GameFolder;
    GameFolder = Scratch.Folder();
    for (int32_t id : mapIds) {
      TLcfMap map(id);
      map.Resize(20, 15);
      map.SaveToFile(GameFolder + MapFileName(id));
    }
  }
  ~TMapFolder() { GameFolder = SavedFolder; }
  TMapFolder(const TMapFolder&) = delete;
  TMapFolder& operator=(const TMapFolder&) = delete;

 private:
  test_support::TTempFolder Scratch{"maps"};
  std::string SavedFolder;
};

class EventWorld : public ScriptTest {
 protected:
  explicit EventWorld(uint8_t scrollType = kScrollNone) {
    File.ID = 1;
    File.Resize(20, 15);
    File.SetScrollType(scrollType);
    for (int32_t y = 0; y < 15; ++y)
      for (int32_t x = 0; x < 20; ++x) File.LowerLayer.SetTile(x, y, 5000);
    LcfMap = &File;
    LcfMapTree = &Tree;
    LcfgMap->SetChipSet(0);
    Hero.MapID = 1;
    Hero.X = 5;
    Hero.Y = 5;
    GameSeams.Field = &Field;
  }
  ~EventWorld() override {
    LcfMap = nullptr;
    LcfMapTree = nullptr;
  }

  // An event of the map file with one page per trigger given, each running `list`.
  TLcfEventItem& AddEvent(int32_t id, int32_t x, int32_t y) {
    TLcfEventItem& e = File.Events.GetOrCreateItem(id);
    e.X = x;
    e.Y = y;
    e.Pages.Clear();
    return e;
  }
  TLcfEventPageItem& AddPage(TLcfEventItem& e, int32_t trigger, TLcfEventScriptList list,
                             uint8_t layer = kLayerParty) {
    TLcfEventPageItem& page = e.Pages.AddNewItem();
    page.Trigger = static_cast<uint8_t>(trigger);
    page.Layer = layer;
    page.Script = std::move(list);
    return page;
  }
  // The live event, made when missing (it binds to the file's event and chooses its page).
  TLcfgEventItem& Live(int32_t id) {
    return static_cast<TLcfgEventItem&>(LcfgMap->Events.GetOrCreateItem(id));
  }
  void Frame() {
    LcfgMap->ForEachCharacter([](TLcfgCharacter& c) { c.Updated = 0; });
    LcfgMap->ForEachCharacter([](TLcfgCharacter& c) { c.Update(); });
  }
  TLcfChipSetItem& Chips() { return LcfChipSet->GetItem(1); }

  TLcfMap File;
  TLcfMapTree Tree;
  TLcfgParty& Hero = *LcfgParty;
  TFakeField Field;
};
