/*
 * Ties each scene id to its name and factory in one constant table, which the frame loop's set-up
 * and the name lookups share.
 */
#include "scenes/SceneTable.h"

#include <array>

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

// Gives every scene class a plain function of the same type, so its address fits the Create
// column.
template <class T>
std::unique_ptr<TLcfScene> Make() {
  return std::make_unique<T>();
}

// Rows must stay in id order, because SceneName uses the id as the index.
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

}  // namespace

std::span<const TSceneRow> SceneTable() {
  return kScenes;
}

// The range check guards the index; an id of 12 gives "scene12".
std::string SceneName(int id) {
  if (id >= 0 && id < kSceneCount) return kScenes[id].Name;
  return "scene" + std::to_string(id);
}

// Compares exactly, and does not accept the "scene12" form.
std::optional<TLcfSceneId> SceneIdByName(std::string_view name) {
  for (const TSceneRow& row : kScenes)
    if (name == row.Name) return row.Id;
  return std::nullopt;
}
