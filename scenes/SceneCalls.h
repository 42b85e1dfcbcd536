#pragma once
// The scene side of the scene-call seam: event commands set up the shop, the name entry and the
// save scene through it, fade the map out, go back to the title and play movies. Each call reaches
// the scene object of the scene table; with no such object it does nothing.
#include "game/ScriptSeams.h"

class TKestrelSceneCalls : public TSceneCallSeam {
 public:
  void SetUpShop(const TShopCall& Call) override;
  void SetUpNameEntry(const TNameEntryCall& Call) override;
  void SetUpSaveScene() override;
  void FadeOutField(double Step) override;
  void ReturnToTitle() override;
  void PlayMovie(const std::string& Path, int32_t X, int32_t Y, int32_t Width,
                 int32_t Height) override;
};

// The one instance the program installs.
TKestrelSceneCalls& KestrelSceneCalls();
