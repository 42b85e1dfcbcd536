#include "scenes/SceneCalls.h"

#include "game/LGD_System.h"
#include "media/CirrelDraw.h"
#include "scenes/GameGlobals.h"
#include "scenes/LS_Field.h"
#include "scenes/LS_Name.h"
#include "scenes/LS_SaveFile.h"
#include "scenes/LS_Shop.h"

void TKestrelSceneCalls::SetUpShop(const TShopCall& Call) {
  if (TLcfShopScene* Scene = ShopScene())
    Scene->SetUp(Call.Kind, Call.MessageSet, Call.Items, Call.Result);
}

void TKestrelSceneCalls::SetUpNameEntry(const TNameEntryCall& Call) {
  if (TLcfNameScene* Scene = NameScene())
    Scene->SetUp(Call.ActorID, Call.Page, Call.StartsWithName);
}

void TKestrelSceneCalls::SetUpSaveScene() {
  if (auto* Scene = dynamic_cast<TLcfSaveFileScene*>(SceneObject(lsSaveFile))) {
    Scene->SaveMode = true;
    Scene->ReturnToMenu = false;
  }
}

void TKestrelSceneCalls::FadeOutField(double Step) {
  if (LcfFieldScene) LcfFieldScene->FadeOut(Step);
}

void TKestrelSceneCalls::ReturnToTitle() {
  if (GameDraw) GameDraw->Reset();
}

void TKestrelSceneCalls::PlayMovie(const std::string& Path, int32_t X, int32_t Y, int32_t Width,
                                   int32_t Height) {
  if (GameDraw) GameDraw->PlayMovie(Path, X, Y, Width, Height);
}

TKestrelSceneCalls& KestrelSceneCalls() {
  static TKestrelSceneCalls Calls;
  return Calls;
}
