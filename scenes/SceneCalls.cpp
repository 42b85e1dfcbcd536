#include "scenes/SceneCalls.h"

#include "game/LGD_System.h"
#include "media/CirrelDraw.h"
#include "scenes/GameGlobals.h"
#include "scenes/LS_Field.h"
#include "scenes/LS_Name.h"
#include "scenes/LS_SaveFile.h"
#include "scenes/LS_Shop.h"

void TKestrelSceneCalls::SetUpShop(const TShopCall& call) {
  if (TLcfShopScene* scene = ShopScene())
    scene->SetUp(call.Kind, call.MessageSet, call.Items, call.Result);
}

void TKestrelSceneCalls::SetUpNameEntry(const TNameEntryCall& call) {
  if (TLcfNameScene* scene = NameScene())
    scene->SetUp(call.ActorID, call.Page, call.StartsWithName);
}

void TKestrelSceneCalls::SetUpSaveScene() {
  if (auto* scene = dynamic_cast<TLcfSaveFileScene*>(SceneObject(lsSaveFile))) {
    scene->SaveMode = true;
    scene->ReturnToMenu = false;
  }
}

void TKestrelSceneCalls::FadeOutField(double step) {
  if (LcfFieldScene) LcfFieldScene->FadeOut(step);
}

void TKestrelSceneCalls::ReturnToTitle() {
  if (GameDraw) GameDraw->Reset();
}

void TKestrelSceneCalls::PlayMovie(const std::string& path, int32_t x, int32_t y, int32_t width,
                                   int32_t height) {
  if (GameDraw) GameDraw->PlayMovie(path, x, y, width, height);
}

TKestrelSceneCalls& KestrelSceneCalls() {
  static TKestrelSceneCalls calls;
  return calls;
}
