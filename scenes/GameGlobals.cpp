/*
 * Defines the variables that the scenes share and a fixed table of scene pointers, and answers
 * button and sound requests through the input poller and system state in place at the time of the
 * call.
 */
#include "scenes/GameGlobals.h"

#include <array>

#include "game/LGD_System.h"
#include "media/MultiInput.h"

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
// Plain pointers that own nothing: a slot must be set to null before its scene is destroyed.
std::array<TLcfScene*, kSceneCount> Scenes{};
}  // namespace

TLcfScene* SceneObject(int id) {
  return id >= 0 && id < kSceneCount ? Scenes[id] : nullptr;
}

void SetSceneObject(int id, TLcfScene* scene) {
  if (id >= 0 && id < kSceneCount) Scenes[id] = scene;
}

bool ButtonPressed(TMultiInputButton button) {
  return GameInput && HasButton(GameInput->Trigger(), button);
}

bool ButtonRepeated(TMultiInputButton button) {
  return GameInput && HasButton(GameInput->Repeat(), button);
}

void PlaySystemSound(const TLcfSound& (TLcfgSystem::*getter)() const) {
  if (LcfgSystem) LcfgSystem->PlaySound((LcfgSystem->*getter)());
}
