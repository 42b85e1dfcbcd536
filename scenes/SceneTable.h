#pragma once
// The nine scenes: their ids (one byte of the saved system state), the names play scripts and
// logs call them by, and the factories that make the scene objects at start-up. The frame loop
// dispatches on the id alone; scenes change scene by writing the id, never by calling each other.
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string_view>

#include "game/LGD_System.h"

class TLcfScene;

constexpr int kSceneCount = kLastSceneId + 1;

struct TSceneRow {
  TLcfSceneId Id;
  const char* Name;
  // Makes the scene object; null while the scene is not built, and a stand-in takes its place
  // (below).
  std::unique_ptr<TLcfScene> (*Create)();
};

// One row per scene, in id order.
std::span<const TSceneRow> SceneTable();

// The name of a scene id ("field" ... "debug"); ids above 8 are "scene<id>".
std::string SceneName(int id);
// The id of a scene name, or nothing.
std::optional<TLcfSceneId> SceneIdByName(std::string_view name);

// Makes the scene object of a row: its factory's, or, for a scene not built yet, a stand-in that
// goes back to the map at once (for the title: starts a new game, as its new-game command does).
std::unique_ptr<TLcfScene> CreateScene(const TSceneRow& row);
