#include "scenes/FrameLoop.h"

#include "game/LGD_System.h"
#include "media/CirrelDraw.h"
#include "media/MultiInput.h"
#include "media/PlayLog.h"
#include "scenes/GameGlobals.h"
#include "scenes/LS_Base.h"
#include "scenes/SceneTable.h"

void RunFramePass() {
  uint8_t Id = LcfgSystem->SceneId;
  RunningSceneId = Id;
  LcfgSystem->FrameCount++;
  GameInput->Update();
  TLcfScene* Scene = SceneObject(Id);
  if (Scene) Scene->Update();
  uint8_t Now = LcfgSystem->SceneId;
  if (Now != Id) {
    // The new scene's update runs at once, in the same frame time.
    if (PlayLogOpen()) PlayLog("scene " + SceneName(Id) + "->" + SceneName(Now));
    return;
  }
  bool Draw = GameDraw->GetFrameLag() < GameDraw->MaxLag() / 2 ||
              (Id == lsField && Scene && Scene->DrawAlways());
  if (Draw) {
    if (Scene) Scene->Draw();
    GameDraw->Flip();
  }
  GameDraw->WaitFrame();
}

void RunFrameLoop() {
  while (!IsBattleTest || LcfgSystem->SceneId == lsBattle) RunFramePass();
}
