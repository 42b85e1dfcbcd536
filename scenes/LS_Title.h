#pragma once
// The title scene: once per program run the splash picture the program carries, then the title
// picture with the title music and a window of three commands: new game, continue, shut down.
#include <functional>

#include "media/CirrelSheet.h"
#include "scenes/GameWindows.h"
#include "scenes/LS_Base.h"

class TLcfTitleScene : public TLcfScene {
 public:
  TLcfTitleScene();
  void Reset() override;
  void Update() override;
  void Draw() override;

  // Whether save slot 1..15 holds a game (a header with a time stamp above 0); tests put their
  // own answer in place.
  std::function<bool(int slot)> SlotHasSave;

  bool Prepared = false;
  bool FirstEntry = true;
  bool SaveExists = false;
  TCirrelSheet Picture;
  TLcfWindow CommandWindow;

 private:
  void Prepare();
  void RunSplash();
  void Leave();
};
