#pragma once
// The nine scenes: their ids (one byte of the saved system state), the names play scripts and
// logs call them by, and the factories that make the scene objects at start-up. The frame loop
// dispatches on the id alone; scenes change scene by writing the id, never by calling each other:
// what the scene they go to must also be told goes as a scene request (SceneRequest.h).
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string_view>

#include "game/LGD_System.h"

class TLcfScene;

struct TSceneRow {
  TLcfSceneId Id;
  const char* Name;
  // Makes the scene object.
  std::unique_ptr<TLcfScene> (*Create)();
};

// One row per scene, in id order.
std::span<const TSceneRow> SceneTable();

// The name of a scene id ("field" ... "debug"); ids above 8 are "scene<id>".
std::string SceneName(int id);
// The id of a scene name, or nothing.
std::optional<TLcfSceneId> SceneIdByName(std::string_view name);
