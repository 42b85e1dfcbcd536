#pragma once
// The scene side of the scene-call seam: event commands set up the shop, the name entry and the
// save scene through it, fade the map out, go back to the title and play movies. Each call to a
// scene is a scene request (SceneRequest.h); with no such scene object it does nothing.
#include "game/ScriptSeams.h"

class TKestrelSceneCalls : public TSceneCallSeam {
 public:
  void SetUpShop(const TShopCall& call) override;
  void SetUpNameEntry(const TNameEntryCall& call) override;
  void SetUpSaveScene() override;
  void FadeOutField(double step) override;
  void ReturnToTitle() override;
  void PlayMovie(const std::string& path, int32_t x, int32_t y, int32_t width,
                 int32_t height) override;
};

// The one instance the program installs.
TKestrelSceneCalls& KestrelSceneCalls();
