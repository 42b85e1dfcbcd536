/*
 * Runs the title screen, from the splash to the chosen command. The first Update after a Reset
 * calls Prepare, which plays the splash and fades to their end before it returns; later calls only
 * serve the command window. Leave clears the screen and resets the scene, but marks the next visit
 * as a return, so that it skips the splash and starts on the continue command.
 */
#include "scenes/LS_Title.h"

#include <algorithm>

#include "data/DataBaseObj.h"
#include "data/LD_Vocabulary.h"
#include "game/LGD_System.h"
#include "game/SaveData.h"
#include "media/AssetReport.h"
#include "media/CirrelDraw.h"
#include "media/MultiInput.h"
#include "media/RuntimeData.h"
#include "resources/ProgramPictures.h"
#include "scenes/GR_System.h"
#include "scenes/GameGlobals.h"
#include "scenes/SceneRequest.h"

namespace {

constexpr int kSaveSlots = 15;

}  // namespace

// Continue stays open while any slot holds a file, a damaged one too: the save scene shows it
// for what it is.
TLcfTitleScene::TLcfTitleScene() : SlotHasSave(SaveSlotHoldsFile) {}

void TLcfTitleScene::Reset() {
  TLcfScene::Reset();
  Prepared = false;
  FirstEntry = true;
  Picture.FreeImage();
  CommandWindow.Release();
}

void TLcfTitleScene::Prepare() {
  // Draw does nothing while this is false, so it is set before the frames and fades below.
  Prepared = true;
  Picture.SetSize(320, 240);
  if (FirstEntry && ShowSplash) {
    for (int i = 0; i < 10; ++i) ShowFrame();
    Picture.LoadFromXyzResource(FindProgramPicture("LOGO1"));
    RunSplash();
    ShowSplash = false;
  }
  SaveExists = false;
  // The search stops at the first slot that holds a file, and it runs on every visit, so a game
  // saved since then is noticed.
  for (int slot = 1; slot <= kSaveSlots && !SaveExists; ++slot) SaveExists = SlotHasSave(slot);
  LoadPictureOrReport(Picture,
                      FindAssetFile(DataBaseSystem().TitleGraphic, "Title", ImageExtensions));
  if (ShowTitle) LcfgSystem->PlayMusic(LcfgSystem->GetTitleMusic());
  const std::string& newGame = VocabularyTerm(&TLcfVocabulary::TitleNewGame);
  const std::string& continueGame = VocabularyTerm(&TLcfVocabulary::TitleContinue);
  const std::string& shutDown = VocabularyTerm(&TLcfVocabulary::TitleShutDown);
  // The longest term sets the width at 6 pixels a character plus 16. Nine characters give 70, and
  // the window then starts at x 125, centred on the screen.
  const int width =
      6 * static_cast<int>(std::max({newGame.size(), continueGame.size(), shutDown.size()})) + 16;
  const int x = 160 - width / 2;
  // On the first visit this fade runs before the command window is set up.
  if (ShowTitle && FirstEntry) FadeIn(3);
  // Without a title picture the window is centred vertically: 88 plus half its height of 64 is
  // 120.
  if (ShowTitle)
    CommandWindow.Setup(x, 148, width, 64, FirstEntry);
  else
    CommandWindow.Setup(x, 88, width, 64, false);
  CommandWindow.DrawText(8, 8, newGame, 0, true);
  CommandWindow.DrawText(8, 24, continueGame, SaveExists ? 0 : 3, true);
  CommandWindow.DrawText(8, 40, shutDown, 0, true);
  CommandWindow.SetActive(true);
  if (!FirstEntry) CommandWindow.SetCursor(1);
  FadeIn(20);
}

// The splash: faded in, held 20 frames and then up to 60 more unless decision is held, faded out.
void TLcfTitleScene::RunSplash() {
  FadeIn(10);
  GameDraw->ResyncFrames();
  for (int i = 0; i < 20; ++i) ShowFrame();
  for (int i = 0; i < 60; ++i) {
    // This loop runs inside a single Update, so it reads the input itself.
    GameInput->Update();
    if (HasButton(GameInput->State(), ibDecision)) break;
    ShowFrame();
  }
  // Drops the press that cut the splash short, so it does not also choose a command.
  GameInput->Flush();
  FadeOut(10);
}

void TLcfTitleScene::Leave() {
  FadeOut(20);
  GameDraw->Board()->Clear();
  GameDraw->Flip();
  Reset();
  // Has to follow Reset, which sets FirstEntry to true.
  FirstEntry = false;
}

void TLcfTitleScene::Update() {
  if (!Prepared) Prepare();
  CommandWindow.Update();
  // Decision is ignored until the window is fully open.
  if (!CommandWindow.IsOpen() || !ButtonPressed(ibDecision)) return;
  switch (CommandWindow.Cursor) {
    case 0:
      LeaveForPlay([this] { Leave(); });
      LcfgSystem->SceneId = lsField;
      AskScene(TMapFadeInAsk{.Step = 3, .NewGame = true});
      break;
    case 1:
      // Without a save the buzzer sounds and the title stays as it is.
      if (SaveExists) {
        LcfgSystem->PlaySound(LcfgSystem->GetDecisionSound());
        Leave();
        LcfgSystem->SceneId = lsSaveFile;
      } else {
        LcfgSystem->PlaySound(LcfgSystem->GetBuzzerSound());
      }
      break;
    case 2:
      LcfgSystem->PlaySound(LcfgSystem->GetDecisionSound());
      LcfgSystem->FadeOutMusic(400);
      FadeOut(4);
      GameDraw->Terminate();
      break;
    default:
      break;
  }
}

void TLcfTitleScene::Draw() {
  if (!Prepared) return;
  TCirrelBoard& board = *GameDraw->Board();
  board.FillRect(Bounds(0, 0, board.Width(), board.Height()), SystemGraphic().GetScreenColor());
  // If no picture was loaded, the plain screen colour remains behind the commands.
  if ((ShowSplash || ShowTitle) && Picture.Width() > 0)
    board.Draw(0, 0, Picture, Picture.GetBoundsRect());
  CommandWindow.Draw();
}
