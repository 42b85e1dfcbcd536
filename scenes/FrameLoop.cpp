/*
 * Ties game time to scene updates: a pass ends in WaitFrame unless its update changed the scene.
 */
#include "scenes/FrameLoop.h"

#include "game/LGD_System.h"
#include "media/CirrelDraw.h"
#include "media/MultiInput.h"
#include "media/PlayLog.h"
#include "scenes/GameGlobals.h"
#include "scenes/LS_Base.h"
#include "scenes/SceneTable.h"

void RunFramePass() {
  uint8_t id = LcfgSystem->SceneId;
  RunningSceneId = id;
  LcfgSystem->FrameCount++;
  GameInput->Update();
  TLcfScene* scene = SceneObject(id);
  if (scene) scene->Update();
  uint8_t now = LcfgSystem->SceneId;
  if (now != id) {
    // The new scene's update runs at once, in the same frame time.
    if (PlayLogOpen()) PlayLog("scene " + SceneName(id) + "->" + SceneName(now));
    // Returning here also skips WaitFrame.
    return;
  }
  // At half of MaxLag or more the picture is dropped to catch up, though lsField can insist;
  // updates are never dropped.
  bool draw = GameDraw->GetFrameLag() < GameDraw->MaxLag() / 2 ||
              (id == lsField && scene && scene->DrawAlways());
  if (draw) {
    if (scene) scene->Draw();
    GameDraw->Flip();
  }
  GameDraw->WaitFrame();
}

void RunFrameLoop() {
  while (!IsBattleTest || LcfgSystem->SceneId == lsBattle) RunFramePass();
}
