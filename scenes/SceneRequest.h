#pragma once
// What one scene asks of another. Scenes change scene by writing the scene id; when the scene
// they go to must also be told something (the save scene that it saves and goes back to the menu,
// the battle scene which battle to fight, the map that it fades in), they hand over one request
// through the scene table, and the scene it is for answers it at once, before the request returns.
// A request is the only way a scene reaches another: scenes include no other scene's header.
// The scene calls of event commands go the same way.
#include <cstdint>
#include <utility>
#include <variant>

#include "game/LGD_System.h"
#include "game/ScriptSeams.h"

// The save scene in save mode; after saving or cancelling, back to the menu or to the map.
struct TSaveAsk {
  static constexpr TLcfSceneId kScene = lsSaveFile;
  bool BackToMenu = false;
};

// The menu, back from the save scene it opened: its command cursor starts at the top.
struct TMenuAfterSaveAsk {
  static constexpr TLcfSceneId kScene = lsMenu;
};

// The map faded in by Step, after a new game was started on it when NewGame is set.
struct TMapFadeInAsk {
  static constexpr TLcfSceneId kScene = lsField;
  double Step = 0;
  bool NewGame = false;
};

// The map faded out by Step.
struct TMapFadeOutAsk {
  static constexpr TLcfSceneId kScene = lsField;
  double Step = 0;
};

// The map after a battle: shown with transition Transition, unless the screen was black when the
// battle started.
struct TMapAfterBattleAsk {
  static constexpr TLcfSceneId kScene = lsField;
  uint8_t Transition = 0;
};

// The battle the battle scene fights next.
struct TBattleAsk {
  static constexpr TLcfSceneId kScene = lsBattle;
  TBattleRequest Battle;
};

// The tester's page run whole over the scene running now, which goes on afterwards.
struct TDebugOverAsk {
  static constexpr TLcfSceneId kScene = lsDebug;
};

// The shop and the name entry set up by an event command.
struct TShopAsk {
  static constexpr TLcfSceneId kScene = lsShop;
  TShopCall Call;
};
struct TNameEntryAsk {
  static constexpr TLcfSceneId kScene = lsName;
  TNameEntryCall Call;
};

struct TSceneRequest {
  using TWhat =
      std::variant<TSaveAsk, TMenuAfterSaveAsk, TMapFadeInAsk, TMapFadeOutAsk, TMapAfterBattleAsk,
                   TBattleAsk, TDebugOverAsk, TShopAsk, TNameEntryAsk>;

  template <class T>
  TSceneRequest(T what) : What(std::move(what)) {}

  // The scene the request is for.
  TLcfSceneId Scene() const {
    return std::visit([](const auto& ask) { return ask.kScene; }, What);
  }
  // What is asked, when it is an ask of kind T; else null.
  template <class T>
  const T* As() const {
    return std::get_if<T>(&What);
  }

  TWhat What;
};

// Hands the request to the scene object it is for, which answers it at once; without that scene
// object nothing happens.
void AskScene(const TSceneRequest& request);
