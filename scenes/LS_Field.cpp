#include "scenes/LS_Field.h"

#include "data/DataBaseObj.h"
#include "data/LD_Ground.h"
#include "data/LD_Map.h"
#include "data/LD_MapTree.h"
#include "game/LGD_CmnEvent.h"
#include "game/LGD_Map.h"
#include "game/LGD_Panorama.h"
#include "game/LGD_Party.h"
#include "game/LGD_PartyInfo.h"
#include "game/LGD_Picture.h"
#include "game/LGD_Screen.h"
#include "game/LGD_Scripter.h"
#include "game/LGD_System.h"
#include "game/LGD_Unit.h"
#include "game/LiveStateSeams.h"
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
#include "scenes/SceneTable.h"

TLcfFieldScene* LcfFieldScene = nullptr;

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
  LcfFieldScene = this;
  GameSeams.Field = this;
}

TLcfFieldScene::~TLcfFieldScene() {
  static TFieldSceneSeam StandIn;
  if (GameSeams.Field == this) GameSeams.Field = &StandIn;
  if (LcfFieldScene == this) LcfFieldScene = nullptr;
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
  LcfgMap->ClearUpdatedMarks();
  LcfgCommonEvent->RunParallel();
  LcfgMap->UpdateCharacters();
  if (LcfMessageWindow) LcfMessageWindow->Update();
  LcfgPartyInfo->UpdateTimers();
  if (LcfgScreen) LcfgScreen->Update();
  if (LcfgPicture) LcfgPicture->UpdateAll();
  LcfgScripter->RunFrame();
  if (LcfgPanorama) LcfgPanorama->UpdateScroll();
  PerformTeleport();
  if (LcfMessageWindow && LcfMessageWindow->CloseStep == 7) DrawAlwaysFlag = true;
  if (LcfgSystem->SceneId != lsField) {
    FadeOut(10);
    Prepared = false;
  } else if (IsTestPlay && IsKeyHeld(KeyCode::F1 + 8)) {
    LcfgSystem->SceneId = lsDebug;
  }
}

void TLcfFieldScene::RequestTeleport(int32_t MapId, int32_t X, int32_t Y, int32_t FacingCode) {
  TransferPending = true;
  TransferMapId = MapId;
  TransferX = X;
  TransferY = Y;
  TransferFacing = FacingCode;
}

void TLcfFieldScene::PerformTeleport() {
  TLcfgParty* P = LcfgParty;
  // Stepping onto or off a vehicle finishes first.
  if (!TransferPending || !P || P->Boarding || P->Leaving) return;
  GameSeams.Message->Close();
  bool WasBlack = ScreenIsBlack();
  int32_t Erase = LcfgSystem->GetTeleportEraseTransition();
  if (!WasBlack && Erase != kNoTransition) {
    P->ResetPattern();
    EraseScreen(static_cast<uint8_t>(Erase));
  }
  for (int Pass = 0; TransferPending && Pass < kMaxTransfersAtOnce; Pass++) {
    TransferPending = false;
    if (PlayLogOpen())
      PlayLog("transfer map=" + std::to_string(TransferMapId) + " x=" + std::to_string(TransferX) +
              " y=" + std::to_string(TransferY));
    int32_t MapBefore = P->MapID;
    P->SetPosition(TransferMapId, TransferX, TransferY);
    // A new map: the screen flash, the pictures and the map animation end; a shake goes on.
    if (P->MapID != MapBefore) {
      LiveStateSeams.Screen->Flash(0, 0, 0, 0, 0);
      if (LcfgPicture) LcfgPicture->EraseAll();
      if (LcfgScreen) LcfgScreen->StopMapAnimation();
    }
    if (GameDraw->Board()->Brightness == 0) P->ResetPattern();
    if (TransferFacing >= 1 && TransferFacing <= 4)
      P->SetDirection(kFacingDirections[TransferFacing - 1]);
    P->UpdateFacing();
    UpdateEventsOnce();
    GameDraw->ProcessMessages();
  }
  if (WasBlack) return;
  ShowScreen(static_cast<uint8_t>(LcfgSystem->GetTeleportShowTransition()));
}

void TLcfFieldScene::EraseScreenForEvent(int32_t Transition) {
  if (GameDraw->Board()->Brightness > 0) EraseScreen(static_cast<uint8_t>(Transition));
}

void TLcfFieldScene::ShowScreenForEvent(int32_t Transition) {
  ShowScreen(static_cast<uint8_t>(Transition));
}

void TLcfFieldScene::UpdateEventsOnce() {
  if (!LcfgMap) return;
  for (int32_t I = 0; I < LcfgMap->Events.Count(); I++) LcfgMap->Events.ItemAt(I)->Updated = 0;
  if (LcfgCommonEvent) LcfgCommonEvent->RunParallel();
  for (int32_t I = 0; I < LcfgMap->Events.Count(); I++) LcfgMap->Events.ItemAt(I)->Update();
}

void TLcfFieldScene::StartNewGame() {
  LcfgSaveData->StartNewGame();
}

namespace {

// The battle condition a terrain gives: each of its four special battles in turn, when its flag
// is set, by its percentage against a new draw of 0..99.
int32_t ConditionOfTerrain(int32_t TerrainId) {
  if (TerrainId < 1) return 0;
  const TLcfGroundItem& T = LcfGround->GetItem(TerrainId);
  const int32_t Rates[] = {T.FirstStrikeRate, T.BackAttackRate, T.SurroundRate, T.PincerRate};
  for (int32_t I = 0; I < 4; I++)
    if ((T.SpecialBattleFlags >> I & 1) && RandomInt(100) < Rates[I]) return I + 1;
  return 0;
}

}  // namespace

void TLcfFieldScene::StartBattle(const TBattleRequest& Request) {
  GameSeams.Message->Close();
  if (LcfgSystem->GetTeleportEraseTransition() != kNoTransition) LcfgParty->ResetPattern();
  ShowFrame();
  LcfgSystem->BeforeBattleMusic.Assign(LcfgSystem->CurrentMusic);
  TonewellStopSounds();
  LcfgSystem->PlaySound(LcfgSystem->GetBattleStartSound());
  LcfgSystem->PlayMusic(LcfgSystem->GetBattleMusic());
  LcfgSystem->FaceName.clear();
  LcfgSystem->UpdateFaceSheet();
  BattleScreenWasBlack = GameDraw->Board()->Brightness == 0;
  if (!BattleScreenWasBlack) Flash();
  EraseScreen(static_cast<uint8_t>(LcfgSystem->GetBattleStartEraseTransition()));
  LcfgSystem->SceneId = lsBattle;
  Battle = Request;
  if (Battle.Condition == 0) Battle.Condition = ConditionOfTerrain(Battle.TerrainID);
}

void TLcfFieldScene::StayAtInn() {
  TLcfMusic Kept;
  Kept.Assign(LcfgSystem->CurrentMusic);
  LcfgSystem->FadeOutMusic(800);
  GameSeams.Message->Close();
  FadeOut(3);
  LcfgSystem->PlayMusic(LcfgSystem->GetInnMusic());
  for (int32_t I = 0; I < LcfgPartyInfo->MemberCount(); I++)
    if (TLcfgUnitItem* Member = LcfgPartyInfo->GetMember(I)) Member->RecoverAll();
  for (int Frame = 0; Frame < 600 && TonewellIsMusicPlaying() && !TonewellIsMusicLooped();
       Frame++) {
    GameDraw->Flip();
    GameDraw->WaitFrame();
  }
  LcfgSystem->PlayMusic(Kept);
  FadeIn(3);
}

void TLcfFieldScene::CheckGameOver() {
  int32_t Count = LcfgPartyInfo->MemberCount();
  if (Count == 0) return;
  // A member whose battler cannot be found is not known to be dead.
  for (int32_t I = 0; I < Count; I++)
    if (TLcfgUnitItem* Member = LcfgPartyInfo->GetMember(I); !Member || Member->IsAlive()) return;
  if (LcfgSystem->SceneId == lsField) {
    // The message finishes closing first.
    GameSeams.Message->Close();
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
  DrawAlwaysFlag = false;
  TCirrelBoard& Board = *GameDraw->Board();
  Board.Clear();
  if (!LcfgMap || !LcfMap) return;
  TLcfChipSetGraphic* Chips = LcfgMap->GetChipSetGraphic();
  TLcfCharSetGraphic* Chars = LcfgMap->GetCharSetGraphic();
  if (!Chips || !Chars) return;

  Sprites.clear();
  SpriteOwners.clear();
  auto Add = [this](TLcfgCharacter* C, bool IsParty) {
    Sprites.push_back(C->GetSprite());
    Sprites.back().IsParty = IsParty;
    SpriteOwners.push_back(C);
  };
  for (int32_t I = 0; I < LcfgMap->Events.Count(); I++) {
    TLcfgCharacter* E = LcfgMap->Events.ItemAt(I);
    if (E->IsOnScreen()) Add(E, false);
  }
  TLcfgCharacter* P = Party();
  TLcfgCharacter* Airship = nullptr;
  if (P) {
    Add(P, true);
    for (size_t V = 0; V < LcfgMap->Links.Vehicles.size(); V++) {
      TLcfgCharacter* Vehicle = LcfgMap->Links.Vehicles[V];
      if (!Vehicle || Vehicle->MapID != P->MapID || !Vehicle->IsOnScreen()) continue;
      if (V == 2 && Vehicle->Aloft)
        Airship = Vehicle;
      else
        Add(Vehicle, false);
    }
  }

  if (!LcfgMap->Links.DrawShadow)
    LcfgMap->Links.DrawShadow = [](TCirrelBoard& Target, int32_t X, int32_t Y, int32_t Strength) {
      if (auto* Skin = dynamic_cast<TLcfSystemGraphic*>(LcfgSystem->Screen()))
        Skin->DrawShadow(Target, X, Y, Strength);
    };
  // The view moves with the screen shake; the tiles and the background take the screen's tone.
  const TPoint Shake = LcfgScreen ? LcfgScreen->GetShake() : TPoint{};
  if (LcfgScreen) {
    LcfgScreen->ApplyTone(Chips->Sheet);
    if (LcfgPanorama) LcfgScreen->ApplyTone(LcfgPanorama->Sheet);
  }
  TMapViewSettings Settings;
  Settings.OriginX = LcfgMap->ViewX - 16 * Shake.X;
  Settings.OriginY = LcfgMap->ViewY - 16 * Shake.Y;
  Settings.ShakeX = Shake.X;
  Settings.ShakeY = Shake.Y;
  Settings.Tick = LcfgSystem->FrameCount;
  std::function<void(int, int)> UnderCell;
  if (LcfgPanorama && LcfgPanorama->Enabled)
    UnderCell = [&Board, Shake](int X, int Y) {
      LcfgPanorama->DrawCell(Board, X, Y, Shake.X, Shake.Y);
    };
  View.Draw(Board, LcfgMap->ViewTiles(), *Chips, *Chars, Settings, Sprites, UnderCell,
            [this, &Board](const TMapSprite& Sprite) {
              SpriteOwners[static_cast<size_t>(&Sprite - Sprites.data())]->Draw(Board);
            });
  if (Airship) Airship->Draw(Board);
  if (LcfgScreen) LcfgScreen->DrawWeather(Board);
  if (LcfgPicture) LcfgPicture->DrawAll(Board);
  if (LcfgScreen) LcfgScreen->DrawMapAnimation(Board);
  if (LcfMessageWindow) LcfMessageWindow->Draw();

  auto* Graphic = dynamic_cast<TLcfSystemGraphic*>(LcfgSystem->Screen());
  if (!Graphic) return;
  // The timers stay clear of a message window at the top.
  bool MessageAtTop = GameSeams.Message->IsVisible() && LcfgSystem->MessagePosition == 0;
  int TimerY = MessageAtTop ? 220 : 4;
  if (LcfgPartyInfo->Timer1Shown) Graphic->DrawTimer(Board, 4, TimerY, LcfgPartyInfo->Timer1Frames);
  if (LcfgPartyInfo->Timer2Shown)
    Graphic->DrawTimer(Board, 276, TimerY, LcfgPartyInfo->Timer2Frames);
  if (DataBaseSystem().ShowFrame == 1) Graphic->DrawFrame(Board);
}
