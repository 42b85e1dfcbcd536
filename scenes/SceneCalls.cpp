/*
 * Passes each call on at once: the shop, name entry, save and fade-out as scene requests, the
 * title return and movies to GameDraw, which are dropped while it is null.
 */
#include "scenes/SceneCalls.h"

#include "game/LGD_System.h"
#include "media/CirrelDraw.h"
#include "scenes/GameGlobals.h"
#include "scenes/SceneRequest.h"

void TKestrelSceneCalls::SetUpShop(const TShopCall& call) {
  AskScene(TShopAsk{.Call = call});
}

void TKestrelSceneCalls::SetUpNameEntry(const TNameEntryCall& call) {
  AskScene(TNameEntryAsk{.Call = call});
}

void TKestrelSceneCalls::SetUpSaveScene() {
  AskScene(TSaveAsk{.BackToMenu = false});
}

void TKestrelSceneCalls::FadeOutField(double step) {
  AskScene(TMapFadeOutAsk{.Step = step});
}

void TKestrelSceneCalls::ReturnToTitle() {
  if (GameDraw) GameDraw->Reset();
}

void TKestrelSceneCalls::PlayMovie(const std::string& path, int32_t x, int32_t y, int32_t width,
                                   int32_t height) {
  if (GameDraw) GameDraw->PlayMovie(path, x, y, width, height);
}

// Built on the first call and kept until the program ends, so the reference stays valid.
TKestrelSceneCalls& KestrelSceneCalls() {
  static TKestrelSceneCalls calls;
  return calls;
}
