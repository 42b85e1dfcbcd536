#include "scenes/SceneTable.h"

#include <array>

#include "media/CirrelBoard.h"
#include "media/CirrelDraw.h"
#include "scenes/GameGlobals.h"
#include "scenes/LS_Base.h"
#include "scenes/LS_Battle.h"
#include "scenes/LS_Debug.h"
#include "scenes/LS_Field.h"
#include "scenes/LS_GameOver.h"
#include "scenes/LS_Menu.h"
#include "scenes/LS_Name.h"
#include "scenes/LS_SaveFile.h"
#include "scenes/LS_Shop.h"
#include "scenes/LS_Title.h"

namespace {

template <class T>
std::unique_ptr<TLcfScene> Make() {
  return std::make_unique<T>();
}

const std::array<TSceneRow, kSceneCount> kScenes = {{
    {lsField, "field", Make<TLcfFieldScene>},
    {lsMenu, "menu", Make<TLcfMenuScene>},
    {lsBattle, "battle", Make<TLcfBattleScene>},
    {lsShop, "shop", Make<TLcfShopScene>},
    {lsName, "name", Make<TLcfNameScene>},
    {lsSaveFile, "save", Make<TLcfSaveFileScene>},
    {lsTitle, "title", Make<TLcfTitleScene>},
    {lsGameOver, "gameover", Make<TLcfGameOverScene>},
    {lsDebug, "debug", Make<TLcfDebugScene>},
}};

// Takes the place of a scene that is not built: the game goes on on the map. The title's
// stand-in starts a new game there, as the title's new-game command does.
class TStandInScene : public TLcfScene {
 public:
  explicit TStandInScene(TLcfSceneId theId) : Id(theId) {}
  void Update() override {
    LcfgSystem->SceneId = lsField;
    if (Id == lsTitle && LcfFieldScene) {
      LcfFieldScene->StartNewGame();
      LcfFieldScene->FadeIn(3);
    }
  }
  void Draw() override { GameDraw->Board()->FillRect(Bounds(0, 0, kBoardWidth, kBoardHeight), 0); }

 private:
  TLcfSceneId Id;
};

}  // namespace

std::span<const TSceneRow> SceneTable() {
  return kScenes;
}

std::string SceneName(int id) {
  if (id >= 0 && id < kSceneCount) return kScenes[id].Name;
  return "scene" + std::to_string(id);
}

std::optional<TLcfSceneId> SceneIdByName(std::string_view name) {
  for (const TSceneRow& row : kScenes)
    if (name == row.Name) return row.Id;
  return std::nullopt;
}

std::unique_ptr<TLcfScene> CreateScene(const TSceneRow& row) {
  if (row.Create) return row.Create();
  return std::make_unique<TStandInScene>(row.Id);
}
