/*
 * Steps the map world one frame at a time and composes its picture. In Update the foreground
 * interpreter runs after the characters and the message window, and a transfer it records waits in
 * the Transfer fields until PerformTeleport, later in the same frame. LcfgSystem->SceneId carries
 * the choice of scene: once it no longer names the field, Update fades out and clears Prepared, so
 * the next entry fades in again. StartBattle and the return from battle share
 * BattleScreenWasBlack. Draw pairs Sprites with SpriteOwners by index, so both lists must grow
 * together.
 */
#include "scenes/LS_Field.h"

#include "data/DataBaseObj.h"
#include "data/LD_Ground.h"
#include "data/LD_Map.h"
#include "data/LD_MapTree.h"
#include "game/LGD_CmnEvent.h"
#include "game/LGD_Event.h"
#include "game/LGD_Map.h"
#include "game/LGD_Panorama.h"
#include "game/LGD_Party.h"
#include "game/LGD_PartyInfo.h"
#include "game/LGD_Picture.h"
#include "game/LGD_Screen.h"
#include "game/LGD_Scripter.h"
#include "game/LGD_System.h"
#include "game/LGD_Unit.h"
#include "game/MapInterpreter.h"
#include "game/SaveData.h"
#include "media/CirrelDraw.h"
#include "media/PlayLog.h"
#include "media/Random.h"
#include "media/Tonewell.h"
#include "platform/InputDevices.h"
#include "resources/ResourceStrings.h"
#include "scenes/GR_System.h"
#include "scenes/GameGlobals.h"
#include "scenes/GameMessageWindow.h"
#include "scenes/SceneRequest.h"

namespace {

// The transition kind that means none.
constexpr int32_t kNoTransition = 20;

TLcfgCharacter* Party() {
  return LcfgParty;
}

bool ScreenIsBlack() {
  return GameDraw->Board()->Brightness <= 0;
}

// Facing codes of the transfer: 1 up, 2 right, 3 down, 4 left.
constexpr int32_t kFacingDirections[] = {kDirUp, kDirRight, kDirDown, kDirLeft};

}  // namespace

TLcfFieldScene::TLcfFieldScene() {
  GameSeams.Field = this;
}

TLcfFieldScene::~TLcfFieldScene() {
  // The seam is given back only while it still points here, so a scene that published itself later
  // keeps its place.
  if (GameSeams.Field == this) GameSeams.Field = StandInSeams().Field;
}

void TLcfFieldScene::Reset() {
  TLcfScene::Reset();
  Prepared = false;
  TransferPending = false;
  TransferMapId = TransferX = TransferY = TransferFacing = 0;
}

void TLcfFieldScene::Update() {
  if (!Prepared) {
    FadeIn(10);
    Prepared = true;
  }
  // A message closing now: the next one opens with its animation.
  if (LcfMessageWindow && LcfMessageWindow->CloseStep > 0) LcfMessageWindow->ShownBefore = false;
  // The marks go before anything moves, since one left from the last frame would still count in
  // this one.
  LcfgMap->ClearUpdatedMarks();
  LcfgCommonEvent->RunParallel();
  LcfgMap->UpdateCharacters();
  if (LcfMessageWindow) LcfMessageWindow->Update();
  UpdatePartyTimers();
  if (LcfgScreen) LcfgScreen->Update();
  if (LcfgPicture) LcfgPicture->UpdateAll();
  RunMapInterpreter(*LcfgScripter);
  if (LcfgPanorama) LcfgPanorama->UpdateScroll();
  // Placed after the interpreter, so a transfer its commands record is carried out in this same
  // frame unless a vehicle is being boarded or left.
  PerformTeleport();
  if (LcfMessageWindow && LcfMessageWindow->CloseStep == 7) DrawAlwaysFlag = true;
  // StartBattle and CheckGameOver also set SceneId; this test picks their choice up at the end of
  // the frame.
  if (LcfgSystem->SceneId != lsField) {
    FadeOut(10);
    Prepared = false;
  } else if (IsTestPlay && IsKeyHeld(KeyCode::F1 + 8)) {
    // Reached only while the field is still the chosen scene, so the debug key cannot replace a
    // scene chosen earlier in the frame.
    LcfgSystem->SceneId = lsDebug;
  }
}

// Nothing moves yet. A second request before the transfer is carried out overwrites the first.
void TLcfFieldScene::RequestTeleport(int32_t mapId, int32_t x, int32_t y, int32_t facingCode) {
  TransferPending = true;
  TransferMapId = mapId;
  TransferX = x;
  TransferY = y;
  TransferFacing = facingCode;
}

void TLcfFieldScene::PerformTeleport() {
  TLcfgParty* p = LcfgParty;
  // Stepping onto or off a vehicle finishes first.
  if (!TransferPending || !p || p->Boarding || p->Leaving) return;
  GameSeams.Message->Close();
  // Read before the erase below darkens the screen. If an event had already made it black, it
  // stays black at the end and the event has to show it.
  bool wasBlack = ScreenIsBlack();
  int32_t erase = LcfgSystem->GetTeleportEraseTransition();
  if (!wasBlack && erase != kNoTransition) {
    p->ResetPattern();
    EraseScreen(static_cast<uint8_t>(erase));
  }
  // The flag drops before the party moves, so a request made by the events of the new map raises
  // it again and is seen by the loop. If arriving on map 5 sends the party on to map 6, two passes
  // run between a single erase and a single show.
  for (int pass = 0; TransferPending && pass < kMaxTransfersAtOnce; pass++) {
    TransferPending = false;
    if (PlayLogOpen())
      PlayLog("transfer map=" + std::to_string(TransferMapId) + " x=" + std::to_string(TransferX) +
              " y=" + std::to_string(TransferY));
    int32_t mapBefore = p->MapID;
    p->SetPosition(TransferMapId, TransferX, TransferY);
    // A new map: the screen flash, the pictures and the map animation end; a shake goes on.
    if (p->MapID != mapBefore) {
      if (LcfgScreen) LcfgScreen->Flash(0, 0, 0, 0, 0, TLcfgScreen::kFlashOnce);
      if (LcfgPicture) LcfgPicture->EraseAll();
      if (LcfgScreen) LcfgScreen->StopMapAnimation();
    }
    // On a screen that is still lit, as with no erase transition, the walking pattern is left as
    // it is.
    if (GameDraw->Board()->Brightness == 0) p->ResetPattern();
    // Codes outside 1 to 4 keep the present direction. Code 3 reads index 2, which is down.
    if (TransferFacing >= 1 && TransferFacing <= 4)
      p->SetDirection(kFacingDirections[TransferFacing - 1]);
    p->UpdateFacing();
    // The events of the map arrived on get one update before the screen is shown again.
    UpdateEventsOnce();
    GameDraw->ProcessMessages();
  }
  if (wasBlack) return;
  ShowScreen(static_cast<uint8_t>(LcfgSystem->GetTeleportShowTransition()));
}

void TLcfFieldScene::DrawAirshipShadow(TCirrelBoard& board, int32_t x, int32_t y,
                                       int32_t strength) {
  if (auto* skin = dynamic_cast<TLcfSystemGraphic*>(LcfgSystem->Screen()))
    skin->DrawShadow(board, x, y, strength);
}

void TLcfFieldScene::EraseScreenForEvent(int32_t transition) {
  if (GameDraw->Board()->Brightness > 0) EraseScreen(static_cast<uint8_t>(transition));
}

void TLcfFieldScene::ShowScreenForEvent(int32_t transition) {
  ShowScreen(static_cast<uint8_t>(transition));
}

// All marks are cleared in a pass of their own before the common events and the first map event
// run.
void TLcfFieldScene::UpdateEventsOnce() {
  if (!LcfgMap) return;
  for (int32_t i = 0; i < LcfgMap->Events.Count(); i++) LcfgMap->Events.ItemAt(i)->Updated = 0;
  if (LcfgCommonEvent) LcfgCommonEvent->RunParallel();
  for (int32_t i = 0; i < LcfgMap->Events.Count(); i++) LcfgMap->Events.ItemAt(i)->Update();
}

void TLcfFieldScene::StartNewGame() {
  LcfgSaveData->StartNewGame();
}

void TLcfFieldScene::Receive(const TSceneRequest& request) {
  if (const auto* ask = request.As<TMapFadeInAsk>()) {
    // The new state is set up before the fade, so the fade-in starts from the new game's map.
    if (ask->NewGame) StartNewGame();
    FadeIn(ask->Step);
  } else if (const auto* out = request.As<TMapFadeOutAsk>()) {
    FadeOut(out->Step);
  } else if (const auto* after = request.As<TMapAfterBattleAsk>()) {
    // A screen that was black when the battle began stays black, as the event that erased it
    // expects.
    if (!BattleScreenWasBlack) ShowScreen(after->Transition);
  }
}

namespace {

// The battle condition a terrain gives: each of its four special battles in turn, when its flag
// is set, by its percentage against a new draw of 0..99.
int32_t ConditionOfTerrain(int32_t terrainId) {
  if (terrainId < 1) return 0;
  const TLcfGroundItem& t = LcfGround->GetItem(terrainId);
  const int32_t rates[] = {t.FirstStrikeRate, t.BackAttackRate, t.SurroundRate, t.PincerRate};
  // A draw is made only for a set flag, and the first success ends the loop, so earlier conditions
  // take chances from later ones. With flags 5 and rates 30, 50, 20, 10, condition 1 comes up in
  // 30% of battles, the second is skipped, and condition 3 gets 20% of the remaining 70%, which is
  // 14%.
  for (int32_t i = 0; i < 4; i++)
    if ((t.SpecialBattleFlags >> i & 1) && RandomInt(100) < rates[i]) return i + 1;
  return 0;
}

}  // namespace

void TLcfFieldScene::StartBattle(const TBattleRequest& request) {
  GameSeams.Message->Close();
  if (LcfgSystem->GetTeleportEraseTransition() != kNoTransition) LcfgParty->ResetPattern();
  ShowFrame();
  // Kept before the battle music takes the place of the current music.
  LcfgSystem->BeforeBattleMusic.Assign(LcfgSystem->CurrentMusic);
  TonewellStopSounds();
  LcfgSystem->PlaySound(LcfgSystem->GetBattleStartSound());
  LcfgSystem->PlayMusic(LcfgSystem->GetBattleMusic());
  LcfgSystem->FaceName.clear();
  LcfgSystem->UpdateFaceSheet();
  // Must be read before the flash and the erase change the brightness; Receive uses it when the
  // battle is over.
  BattleScreenWasBlack = GameDraw->Board()->Brightness == 0;
  if (!BattleScreenWasBlack) Flash();
  EraseScreen(static_cast<uint8_t>(LcfgSystem->GetBattleStartEraseTransition()));
  LcfgSystem->SceneId = lsBattle;
  Battle = request;
  // Works on the stored copy. A condition set by the request wins, and 0 lets the terrain decide.
  if (Battle.Condition == 0) Battle.Condition = ConditionOfTerrain(Battle.TerrainID);
  AskScene(TBattleAsk{.Battle = Battle});
}

// Runs the whole night inside one call. The current music is copied first, because fading it out
// and playing the inn's would lose it.
void TLcfFieldScene::StayAtInn() {
  TLcfMusic kept;
  kept.Assign(LcfgSystem->CurrentMusic);
  LcfgSystem->FadeOutMusic(800);
  GameSeams.Message->Close();
  // The party sleeps standing still, not caught mid-step.
  if (LcfgParty) LcfgParty->ResetPattern();
  FadeOut(3);
  LcfgSystem->PlayMusic(LcfgSystem->GetInnMusic());
  for (int32_t i = 0; i < LcfgPartyInfo->MemberCount(); i++)
    if (TLcfgUnitItem* member = LcfgPartyInfo->GetMember(i)) member->RecoverAll();
  // Waits for the inn music to end or loop once, but at most 600 frames, so a long piece cannot
  // hold the game up.
  for (int frame = 0; frame < 600 && TonewellIsMusicPlaying() && !TonewellIsMusicLooped();
       frame++) {
    GameDraw->Flip();
    GameDraw->WaitFrame();
  }
  LcfgSystem->PlayMusic(kept);
  FadeIn(3);
}

void TLcfFieldScene::CheckGameOver() {
  if (!LcfgPartyInfo->IsDefeated()) return;
  if (LcfgSystem->SceneId == lsField) {
    // The message finishes closing first.
    GameSeams.Message->Close();
    // Close may leave the window in its closing animation, and it is Update that advances it.
    // SceneId changes only after this loop, or Update would fade out while the message is still
    // closing.
    while (GameSeams.Message->IsVisible()) {
      Update();
      ShowFrame();
    }
  }
  LcfgSystem->PlayMusic(LcfgSystem->GetGameOverMusic());
  LcfgSystem->SceneId = lsGameOver;
  FadeOut(3);
}

void TLcfFieldScene::Draw() {
  // Update raises the flag when the message window reaches close step 7; it holds until the next
  // draw.
  DrawAlwaysFlag = false;
  TCirrelBoard& board = *GameDraw->Board();
  board.Clear();
  if (!LcfgMap || !LcfMap) return;
  TLcfChipSetGraphic* chips = LcfgMap->GetChipSetGraphic();
  TLcfCharSetGraphic* chars = LcfgMap->GetCharSetGraphic();
  if (!chips || !chars) return;

  Sprites.clear();
  SpriteOwners.clear();
  // The sprite and its character go to the same index of their lists, which the draw callback
  // below relies on.
  auto add = [this](TLcfgCharacter* c, bool isParty) {
    Sprites.push_back(c->GetSprite());
    Sprites.back().IsParty = isParty;
    SpriteOwners.push_back(c);
  };
  for (int32_t i = 0; i < LcfgMap->Events.Count(); i++) {
    TLcfgCharacter* e = LcfgMap->Events.ItemAt(i);
    if (e->IsOnScreen()) add(e, false);
  }
  TLcfgCharacter* p = Party();
  TLcfgCharacter* airship = nullptr;
  if (p) {
    add(p, true);
    for (size_t v = 0; v < LcfgMap->Links.Vehicles.size(); v++) {
      TLcfgCharacter* vehicle = LcfgMap->Links.Vehicles[v];
      if (!vehicle || vehicle->MapID != p->MapID || !vehicle->IsOnScreen()) continue;
      // The third vehicle in flight is kept out of the layers and drawn after the map, above tiles
      // and characters.
      if (v == 2 && vehicle->Aloft)
        airship = vehicle;
      else
        add(vehicle, false);
    }
  }

  // The view moves with the screen shake; the tiles and the background take the screen's tone.
  const TScreenLook look = LcfgScreen ? LcfgScreen->Look() : TScreenLook{};
  const TPoint shake = look.Shake;
  look.ApplyTone(chips->Sheet);
  if (LcfgPanorama) look.ApplyTone(LcfgPanorama->Sheet);
  TMapViewSettings settings;
  // The origin counts 16 units to one unit of shake, so a shake of 3 moves it by 48.
  settings.OriginX = LcfgMap->ViewX - 16 * shake.X;
  settings.OriginY = LcfgMap->ViewY - 16 * shake.Y;
  settings.ShakeX = shake.X;
  settings.ShakeY = shake.Y;
  settings.Tick = LcfgSystem->FrameCount;
  std::function<void(int, int)> underCell;
  if (LcfgPanorama && LcfgPanorama->Enabled)
    underCell = [&board, shake](int x, int y) {
      LcfgPanorama->DrawCell(board, x, y, shake.X, shake.Y);
    };
  View.Draw(board, LcfgMap->ViewTiles(), *chips, *chars, settings, Sprites, underCell,
            [this, &board, &look](const TMapSprite& sprite) {
              // The sprite's address minus the start of Sprites is its index, and so its owner's.
              // This holds only while the view passes references into Sprites and the list does
              // not change.
              SpriteOwners[static_cast<size_t>(&sprite - Sprites.data())]->Draw(board, look);
            });
  if (airship) airship->Draw(board, look);
  // From here the order is the stacking: weather, pictures, map animation, then the message window
  // above them.
  if (LcfgScreen) LcfgScreen->DrawWeather(board);
  if (LcfgPicture) LcfgPicture->DrawAll(board);
  if (LcfgScreen) LcfgScreen->DrawMapAnimation(board);
  if (LcfMessageWindow) LcfMessageWindow->Draw();

  auto* graphic = dynamic_cast<TLcfSystemGraphic*>(LcfgSystem->Screen());
  if (!graphic) return;
  // The timers stay clear of a message window that opened at the top (where it opened, which
  // the party's place may have moved from the system's setting).
  const bool messageAtTop =
      LcfMessageWindow && LcfMessageWindow->IsVisible() && LcfMessageWindow->Position == 0;
  int timerY = messageAtTop ? 220 : 4;
  if (LcfgPartyInfo->Timer1Shown) graphic->DrawTimer(board, 4, timerY, LcfgPartyInfo->Timer1Frames);
  if (LcfgPartyInfo->Timer2Shown)
    graphic->DrawTimer(board, 276, timerY, LcfgPartyInfo->Timer2Frames);
  if (DataBaseSystem().ShowFrame == 1) graphic->DrawFrame(board);
}
