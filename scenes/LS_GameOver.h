#pragma once
// The game-over scene: the game-over picture until decision or cancel, then the game starts over
// at the title. The callers have chosen the game-over music, which plays on until the reset.
#include "media/CirrelSheet.h"
#include "scenes/LS_Base.h"

class TLcfGameOverScene : public TLcfScene {
 public:
  void Reset() override;
  void Update() override;
  void Draw() override;

  bool Prepared = false;
  TCirrelSheet Picture;
};
