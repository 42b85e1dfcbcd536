// The map scene's transfers and new-game start, on a small map with a plain character as the
// party.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "SceneFixture.h"
#include "SkinFixture.h"
#include "data/DataBaseObj.h"
#include "data/EventCommands.h"
#include "data/LD_Animation.h"
#include "data/LD_CmnEvent.h"
#include "data/LD_Ground.h"
#include "data/LD_Map.h"
#include "data/LD_MapTree.h"
#include "data/LD_Player.h"
#include "game/LGD_Character.h"
#include "game/LGD_CmnEvent.h"
#include "game/LGD_Map.h"
#include "game/LGD_Party.h"
#include "game/LGD_PartyInfo.h"
#include "game/LGD_Picture.h"
#include "game/LGD_Player.h"
#include "game/LGD_Screen.h"
#include "game/LGD_Ship.h"
#include "game/LGD_System.h"
#include "game/ScriptSeams.h"
#include "media/PlayLog.h"
#include "media/RuntimeData.h"
#include "resources/ResourceStrings.h"
#include "scenes/GR_System.h"
#include "scenes/GameGlobals.h"
#include "scenes/GameMessageWindow.h"
#include "scenes/LS_Battle.h"
#include "scenes/LS_Field.h"
#include "scenes/SceneRequest.h"

namespace {

using scenes_test::TSceneFixture;

struct TFieldFixture : TSceneFixture {
  TFieldFixture() {
    File.ID = 1;
    File.Resize(20, 15);
    LcfMap = &File;
    LcfMapTree = &Tree;
    LcfgMap->SetChipSet(0);
    // The party stands on map 1 already: a transfer within it loads nothing.
    LcfgParty->MapID = 1;
    SetPlayLogSink([this](const std::string& event) {
      if (event.rfind("transfer ", 0) == 0) Transfers++;
    });
  }
  ~TFieldFixture() {
    SetPlayLogSink({});
    LcfMap = nullptr;
    LcfMapTree = nullptr;
  }
  TLcfMap File;
  TLcfMapTree Tree;
  TLcfFieldScene Scene;
  TLcfgParty& Party = *LcfgParty;
  int Transfers = 0;
};

TEST(FieldScene, ATransferOnABlackScreenMovesThePartyWithoutATransition) {
  TFieldFixture f;
  f.Board().Brightness = 0;
  f.Scene.RequestTeleport(1, 5, 6, 2);
  f.Scene.PerformTeleport();
  EXPECT_EQ(f.Party.X, 5);
  EXPECT_EQ(f.Party.Y, 6);
  EXPECT_EQ(f.Party.MoveDirection, kDirRight);
  EXPECT_EQ(f.Waits, 0);
  EXPECT_EQ(f.Board().Brightness, 0);
  EXPECT_FALSE(f.Scene.TransferPending);
}

TEST(FieldScene, ATransferFadesOutAndInWithTheDefaultTransitions) {
  TFieldFixture f;
  f.Board().Brightness = 100;
  f.Party.SetDirection(kDirLeft);
  f.Scene.RequestTeleport(1, 3, 4, 0);
  f.Scene.PerformTeleport();
  EXPECT_EQ(f.Transfers, 1);
  EXPECT_EQ(f.Waits, 34 + 34);
  EXPECT_EQ(f.Board().Brightness, 100);
  EXPECT_EQ(f.Party.MoveDirection, kDirLeft) << "facing code 0 keeps the direction";
}

TEST(FieldScene, NoEraseTransitionLeavesTheMapOnScreenAndStillShows) {
  TFieldFixture f;
  f.Board().Brightness = 100;
  LcfgSystem->SetTransition(0, 20);
  f.Scene.RequestTeleport(1, 3, 4, 4);
  f.Scene.PerformTeleport();
  // The fade at full brightness is a cross-fade.
  EXPECT_EQ(f.Waits, 41);
  EXPECT_EQ(f.Party.MoveDirection, kDirLeft);
}

// A parallel common event that adds 1 to a variable and asks for a transfer to the column it
// names: the map scene runs it after each transfer, so every transfer asks for the next one.
TEST(FieldScene, TransfersRequestedDuringATransferAreBounded) {
  TFieldFixture f;
  f.Board().Brightness = 0;
  constexpr int32_t kRunsSwitch = 1, kColumn = 1, kMapVar = 2, kRowVar = 3;
  TLcfCommonEventItem& chain = LcfCommonEvent->GetOrCreateItem(1);
  chain.Trigger = kCommonEventParallel;
  chain.SwitchFlag = 1;
  chain.SwitchID = kRunsSwitch;
  const std::vector<int32_t> addOne{0, kColumn, kColumn, 1, 0, 1};
  const std::vector<int32_t> toStoredPlace{kMapVar, kColumn, kRowVar};
  chain.Script.Clear();
  chain.Script.AddLine(TLcfEventScriptLine{kCmdVariables, 0, "", addOne});
  chain.Script.AddLine(TLcfEventScriptLine{kCmdReturnToPlace, 0, "", toStoredPlace});
  chain.Script.AddLine(TLcfEventScriptLine{});
  LcfgCommonEvent->Reset();
  LcfgSystem->SetVariable(kMapVar, 1);
  LcfgSystem->SetSwitch(kRunsSwitch, 1);
  f.Scene.RequestTeleport(1, 0, 0, 0);
  f.Scene.PerformTeleport();
  EXPECT_EQ(f.Transfers, TLcfFieldScene::kMaxTransfersAtOnce);
  EXPECT_EQ(f.Party.X, TLcfFieldScene::kMaxTransfersAtOnce - 1);
  EXPECT_TRUE(f.Scene.TransferPending) << "the rest waits for the next frame";
  LcfgSystem->SetSwitch(kRunsSwitch, 0);
  f.Scene.PerformTeleport();
  EXPECT_EQ(f.Transfers, TLcfFieldScene::kMaxTransfersAtOnce + 1);
  EXPECT_EQ(f.Party.X, TLcfFieldScene::kMaxTransfersAtOnce);
  EXPECT_FALSE(f.Scene.TransferPending);
}

TEST(FieldScene, ANewGameStartsAtTheStartPositionOrRaisesWithoutOne) {
  TFieldFixture f;
  f.Board().Brightness = 0;
  try {
    f.Scene.StartNewGame();
    ADD_FAILURE() << "a new game without a start position";
  } catch (const Exception& e) {
    EXPECT_EQ(e.what(), LoadResString(65308));
  }
  // The new game enters map 1 from its file.
  test_support::TTempFolder folder{"scenes"};
  GameFolder = folder.Folder();
  f.File.SaveToFile(GameFolder + "Map0001.Imu");
  f.Tree.StartPosition.Starts[0] = {1, 7, 9};
  f.Scene.StartNewGame();
  GameFolder.clear();
  EXPECT_EQ(f.Party.X, 7);
  EXPECT_EQ(f.Party.Y, 9);
}

TEST(FieldScene, ATransferWithinTheMapKeepsTheEffectsAndAnotherMapEndsThem) {
  TFieldFixture f;
  f.Board().Brightness = 0;
  test_support::TTempFolder folder{"scenes"};
  GameFolder = folder.Folder();
  f.File.SaveToFile(GameFolder + "Map0001.Imu");
  TLcfMap other(2);
  other.Resize(20, 15);
  other.SaveToFile(GameFolder + "Map0002.Imu");
  LcfAnimation->GetOrCreateItem(1);
  auto effects = [] {
    LcfgPicture->GetItem(3)->Show("Gone", 5, 6, false, 100, 0, 0, false, 100, 100, 100, 100, 0, 0);
    LcfgScreen->Flash(31, 0, 0, 20, 30, TLcfgScreen::kFlashOnce);
    LcfgScreen->ShowMapAnimation(1, 10001, false);
    LcfgScreen->Shake(3, 3, 50, 0);
  };
  effects();
  f.Scene.RequestTeleport(1, 4, 4, 0);
  f.Scene.PerformTeleport();
  EXPECT_EQ(LcfgPicture->GetItem(3)->Name, "Gone");
  EXPECT_EQ(LcfgScreen->GetFlashLevel(), 20);
  EXPECT_TRUE(LcfgScreen->AnimationRunning);
  f.Scene.RequestTeleport(2, 4, 4, 0);
  f.Scene.PerformTeleport();
  GameFolder.clear();
  EXPECT_EQ(f.Party.MapID, 2);
  EXPECT_TRUE(LcfgPicture->GetItem(3)->Name.empty());
  EXPECT_EQ(LcfgPicture->GetItem(3)->X, 5) << "an erased picture keeps its place";
  EXPECT_EQ(LcfgScreen->GetFlashLevel(), 0);
  EXPECT_FALSE(LcfgScreen->AnimationRunning);
  EXPECT_EQ(LcfgScreen->ShakeFrames, 50) << "the shake goes on";
}

TEST(FieldScene, TheInnPutsThePartyToBedStandingStillAndShowsTheMapAgain) {
  TFieldFixture f;
  f.Board().Brightness = 100;
  f.Party.AnimFrame = 0;
  f.Party.AnimCounter = 5;
  f.Scene.StayAtInn();
  EXPECT_EQ(f.Party.AnimFrame, 1);
  EXPECT_EQ(f.Party.AnimCounter, 0);
  EXPECT_EQ(f.Board().Brightness, 100);
}

// The timers keep out of a message window where it opened: the party low on the screen moves a
// bottom message to the top, and the timer goes to the bottom.
TEST(FieldScene, TheTimersMakeRoomForTheMessageWhereItOpened) {
  TFieldFixture f;
  LcfgSystem->SetScreen(std::make_unique<TLcfSystemGraphic>());
  scenes_test::MakeSkin(SystemGraphic().Skin);
  TLcfMessageWindow window;
  LcfMessageWindow = &window;
  LcfgPartyInfo->Timer1Shown = 1;
  LcfgPartyInfo->Timer1Frames = 0;
  f.Board().Brightness = 100;
  const uint16_t zero = SystemGraphic().Skin.Colors[scenes_test::kDigitBase];
  auto digitsAt = [&](int top) {
    int n = 0;
    for (int y = top; y < top + 16; ++y)
      for (int x = 4; x < 44; ++x) n += f.Board().ScanLine(y)[x] == zero;
    return n;
  };
  struct TCase {
    int32_t SettingPosition, PartyY, WindowPosition, TimerY;
  } cases[] = {
      {2, 14, 0, 220},  // bottom by the setting, at the top by the party
      {0, 2, 2, 4},     // top by the setting, at the bottom by the party
      {2, 2, 2, 4},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.PartyY);
    LcfgSystem->MessagePosition = c.SettingPosition;
    LcfgSystem->MessageAvoidsHero = 1;
    f.Party.SetPosition(1, 10, c.PartyY);
    window.Release();
    window.BeginMessage();
    ASSERT_EQ(window.Position, c.WindowPosition);
    f.Scene.Draw();
    EXPECT_GT(digitsAt(c.TimerY), 0);
    EXPECT_EQ(digitsAt(224 - c.TimerY), 0);
  }
  LcfMessageWindow = nullptr;
}

// The map scene gives the live map the skin's airship shadow: an airship aloft darkens the
// 16 x 16 square under it, 8 pixels left of its tile's centre and 16 above its feet, and nothing
// else on the map changes (the airship here has no picture of its own).
TEST(FieldScene, AnAirshipAloftCastsTheSkinsShadowUnderIt) {
  TFieldFixture f;
  LcfgSystem->SetScreen(std::make_unique<TLcfSystemGraphic>());
  scenes_test::MakeSkin(SystemGraphic().Skin);
  f.Board().Brightness = 100;
  f.Party.SetPosition(1, 1, 1);
  TLcfgShip& airship = *VehicleOfKind(kAirship);
  airship.SetPosition(1, 5, 5);
  auto shot = [&](uint8_t aloft) {
    airship.Aloft = aloft;
    f.Board().Clear();
    f.Scene.Draw();
    std::vector<uint16_t> pixels;
    for (int y = 0; y < 240; ++y)
      pixels.insert(pixels.end(), f.Board().ScanLine(y), f.Board().ScanLine(y) + 320);
    return pixels;
  };
  const std::vector<uint16_t> ground = shot(0);
  const std::vector<uint16_t> aloft = shot(1);
  const int left = airship.GetScreenX() - 8, top = airship.GetScreenY() - 16;
  int changed = 0, outside = 0;
  for (int y = 0; y < 240; ++y)
    for (int x = 0; x < 320; ++x)
      if (ground[y * 320 + x] != aloft[y * 320 + x]) {
        ++changed;
        if (x < left || x >= left + 16 || y < top || y >= top + 16) ++outside;
      }
  EXPECT_GT(changed, 0);
  EXPECT_EQ(outside, 0);
  airship.Aloft = 0;
}

// The game ends when nobody in the party is alive: a message closes first, the map fades out.
TEST(FieldScene, TheGameIsOverWhenNoMemberLives) {
  TFieldFixture f;
  LcfPlayer->GetOrCreateItem(1);
  LcfPlayer->GetOrCreateItem(2);
  LcfgPlayer->Reset();
  LcfgPartyInfo->Members = {1, 2};
  for (int32_t i = 0; i < 2; ++i) LcfgPartyInfo->GetMember(i)->RecoverAll();
  TLcfMessageWindow window;
  TLcfMessagePool pool;
  LcfMessageWindow = &window;
  const std::unique_ptr<TMessageSeam> seam = MakeMessageSeam(window, pool);
  GameSeams.Message = seam.get();
  f.Board().Brightness = 100;
  f.Scene.Prepared = true;
  window.BeginMessage();
  window.AddLine("Ouch!");
  LcfgPartyInfo->GetMember(0)->HP = 0;
  f.Scene.CheckGameOver();
  EXPECT_EQ(LcfgSystem->SceneId, lsField) << "one member still stands";
  EXPECT_TRUE(window.IsVisible());
  LcfgPartyInfo->GetMember(1)->HP = 0;
  f.Scene.CheckGameOver();
  EXPECT_FALSE(window.IsVisible());
  EXPECT_EQ(LcfgSystem->SceneId, lsGameOver);
  EXPECT_EQ(f.Board().Brightness, 0);
  GameSeams.Message = StandInSeams().Message;
  LcfMessageWindow = nullptr;
}

// An event's erase leaves a screen that is black already as it is; its show runs every time.
TEST(FieldScene, AnEventErasesTheScreenUnlessItIsBlackAndShowsItAgain) {
  TFieldFixture f;
  f.Board().Brightness = 100;
  f.Scene.EraseScreenForEvent(0);
  EXPECT_EQ(f.Board().Brightness, 0);
  const int waits = f.Waits;
  EXPECT_EQ(waits, 34);
  f.Scene.EraseScreenForEvent(0);
  EXPECT_EQ(f.Waits, waits);
  f.Scene.ShowScreenForEvent(0);
  EXPECT_EQ(f.Board().Brightness, 100);
  EXPECT_EQ(f.Waits, waits + 34);
}

TEST(FieldScene, ResetClearsThePendingTransfer) {
  TFieldFixture f;
  f.Scene.Prepared = true;
  f.Scene.RequestTeleport(2, 3, 4, 1);
  f.Scene.Reset();
  EXPECT_FALSE(f.Scene.Prepared);
  EXPECT_FALSE(f.Scene.TransferPending);
  EXPECT_EQ(f.Scene.TransferMapId, 0);
}

}  // namespace

namespace {

TEST(FieldScene, ABattleStartFlashesErasesAndHandsOverToTheBattle) {
  TFieldFixture f;
  TLcfBattleScene battle;
  SetSceneObject(lsBattle, &battle);
  f.Board().Brightness = 100;
  TBattleRequest request;
  request.TroopID = 3;
  f.Scene.StartBattle(request);
  // One frame shown, the flash's 20, the fade's 34.
  EXPECT_EQ(f.Waits, 1 + 20 + 34);
  EXPECT_EQ(LcfgSystem->SceneId, lsBattle);
  EXPECT_EQ(f.Board().Brightness, 0);
  EXPECT_FALSE(f.Scene.BattleScreenWasBlack);
  EXPECT_EQ(f.Scene.Battle.TroopID, 3);
  EXPECT_EQ(f.Scene.Battle.Condition, 0);
  // The battle scene was handed the battle, which it fights when it starts.
  EXPECT_EQ(battle.Request.TroopID, 3);
  SetSceneObject(lsBattle, nullptr);
}

// The battle asks the map, when it hands back to it, to show itself again: with the battle end's
// transition, unless the screen was already black when the battle started.
TEST(FieldScene, AfterABattleTheMapIsShownAgainUnlessItWasBlackBefore) {
  for (const int before : {100, 0}) {
    TFieldFixture f;
    SetSceneObject(lsField, &f.Scene);
    f.Board().Brightness = before;
    f.Scene.StartBattle(TBattleRequest{});
    ASSERT_EQ(f.Board().Brightness, 0);
    const int waits = f.Waits;
    AskScene(TMapAfterBattleAsk{.Transition = 0});
    EXPECT_EQ(f.Board().Brightness, before);
    EXPECT_EQ(f.Waits > waits, before > 0) << "the transition's frames";
    SetSceneObject(lsField, nullptr);
  }
}

TEST(FieldScene, ABattleStartedOnABlackScreenSkipsTheFlash) {
  TFieldFixture f;
  f.Board().Brightness = 0;
  f.Scene.StartBattle(TBattleRequest{});
  EXPECT_EQ(f.Waits, 1);
  EXPECT_TRUE(f.Scene.BattleScreenWasBlack);
}

TEST(FieldScene, TheTerrainDecidesTheBattleConditionUnlessTheRequestDid) {
  struct TCase {
    int32_t Flags, Rate, RequestCondition, Condition;
  } const kCases[] = {
      {0, 100, 0, 0},   // no special battle
      {15, 100, 0, 1},  // every flag, every rate 100: always the first
      {2, 100, 0, 2},   // the back attack alone
      {8, 100, 0, 4},   // the pincer alone
      {15, 0, 0, 0},    // every flag at 0 percent
      {15, 100, 3, 3},  // the request's own condition stays
  };
  for (const TCase& c : kCases) {
    TFieldFixture f;
    f.Board().Brightness = 0;
    TLcfGroundItem& terrain = LcfGround->GetItem(1);
    terrain.SpecialBattleFlags = c.Flags;
    terrain.FirstStrikeRate = terrain.BackAttackRate = terrain.SurroundRate = terrain.PincerRate =
        c.Rate;
    TBattleRequest request;
    request.TerrainID = 1;
    request.Condition = c.RequestCondition;
    f.Scene.StartBattle(request);
    EXPECT_EQ(f.Scene.Battle.Condition, c.Condition) << c.Flags << " " << c.Rate;
  }
}

}  // namespace
