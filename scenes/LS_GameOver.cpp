/*
 * Loads the picture on the first update, shows it on black and waits for a button.
 */
#include "scenes/LS_GameOver.h"

#include "game/LGD_System.h"
#include "media/AssetReport.h"
#include "media/CirrelDraw.h"
#include "media/MultiInput.h"
#include "media/RuntimeData.h"
#include "scenes/GameGlobals.h"

void TLcfGameOverScene::Reset() {
  TLcfScene::Reset();
  Prepared = false;
  Picture.FreeImage();
}

void TLcfGameOverScene::Update() {
  if (!Prepared) {
    Picture.SetSize(320, 240);
    LoadPictureOrReport(
        Picture, FindAssetFile(DataBaseSystem().GameOverGraphic, "GameOver", ImageExtensions));
    Prepared = true;
    FadeIn(1);
  }
  const uint32_t pressed = GameInput ? GameInput->Trigger() : 0;
  if (HasButton(pressed, ibDecision) || HasButton(pressed, ibCancel)) {
    FadeOut(1);
    // Clears Prepared and frees the picture before the game restarts, so a later game over loads
    // it and fades in anew.
    Reset();
    GameDraw->Reset();
  }
}

void TLcfGameOverScene::Draw() {
  // Before the first update no picture is loaded, so nothing is drawn.
  if (!Prepared) return;
  TCirrelBoard& board = *GameDraw->Board();
  board.FillRect(Bounds(0, 0, board.Width(), board.Height()), RGB(0, 0, 0));
  board.Draw(0, 0, Picture, Picture.GetBoundsRect());
}
