#include "scenes/GameGlobals.h"

#include <array>

#include "scenes/SceneTable.h"

TCirrelDraw* GameDraw = nullptr;
TMultiInput* GameInput = nullptr;

bool IsBattleTest = false;
bool IsTestPlay = false;
bool ShowSplash = true;
bool ShowTitle = true;
bool IsProgramReadOnly = false;
std::string GameFolderName;
int RunningSceneId = -1;

namespace {
std::array<TLcfScene*, kSceneCount> Scenes{};
}  // namespace

TLcfScene* SceneObject(int Id) {
  return Id >= 0 && Id < kSceneCount ? Scenes[Id] : nullptr;
}

void SetSceneObject(int Id, TLcfScene* Scene) {
  if (Id >= 0 && Id < kSceneCount) Scenes[Id] = Scene;
}
