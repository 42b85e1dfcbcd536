// The battle scene on a headless display of its own: the escape chance at its extremes, one enemy
// a frame entering the action queue, a defending actor taking half the damage, the troop's
// animation flashing the enemy it plays on, victory with its rewards and level-up lines, defeat
// into the game-over scene, and a troop page that runs on its turn.
#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <string>
#include <vector>

#include "../data/GraphicsFixtures.h"
#include "SceneFixture.h"
#include "SkinFixture.h"
#include "data/EventCommands.h"
#include "data/LD_Animation.h"
#include "data/LD_Battle.h"
#include "data/LD_Ground.h"
#include "data/LD_Item.h"
#include "data/LD_MonGroup.h"
#include "data/LD_Monster.h"
#include "data/LD_Player.h"
#include "data/LD_Status.h"
#include "data/LD_Vocabulary.h"
#include "game/LGD_Monster.h"
#include "game/LGD_PartyInfo.h"
#include "game/LGD_Player.h"
#include "game/LGD_Screen.h"
#include "game/LGD_Scripter.h"
#include "game/LGD_System.h"
#include "game/ScriptSeams.h"
#include "media/PlayLog.h"
#include "media/Random.h"
#include "scenes/GR_System.h"
#include "scenes/LS_Battle.h"

namespace {

// The message window as the battle sees it: texts queued and the lines of each page.
class TPageRecorder : public TMessageStandIn {
 public:
  std::deque<std::string> Queued;
  std::vector<std::string> Lines;
  int LinesNow = 0;
  void BeginMessage() override { LinesNow = 0; }
  void AddLine(const std::string& text) override {
    Lines.push_back(text);
    ++LinesNow;
  }
  int LineCount() const override { return LinesNow; }
  int QueuedCount() const override { return static_cast<int>(Queued.size()); }
  std::string TakeQueued() override {
    std::string text = Queued.front();
    Queued.pop_front();
    return text;
  }
  void Queue(const std::string& text) override { Queued.push_back(text); }
};

class BattleSceneTest : public ::testing::Test {
 protected:
  void SetUp() override {
    scenes_test::MakeSkin(SystemGraphic().Skin);
    TLcfStatusItem& death = LcfStatus->GetOrCreateItem(1);
    death.Name = "Dead";
    death.Restriction = 1;
    for (int32_t id = 1; id <= 2; ++id) {
      TLcfPlayerItem& a = LcfPlayer->GetOrCreateItem(id);
      a.Name = "Hero" + std::to_string(id);
      a.ExpCurve1 = 10;
      a.ExpCurve2 = 0;
      a.ExpCurve3 = 0;
      for (int32_t level = 1; level <= 99; ++level) {
        a.SetParameter(0, level, 100);
        a.SetParameter(1, level, 10);
        a.SetParameter(2, level, 20);
        a.SetParameter(3, level, 10);
        a.SetParameter(4, level, 10);
        a.SetParameter(5, level, 50);
      }
      a.BattleX = 250;
      a.BattleY = 80 + 40 * id;
    }
    LcfgPlayer->Reset();
    LcfgPartyInfo->Members = {1, 2};
    for (int32_t i = 0; i < 2; ++i) LcfgPartyInfo->GetMember(i)->RecoverAll();
    TLcfMonsterItem& slime = LcfMonster->GetOrCreateItem(1);
    slime.Name = "Slime";
    slime.MaxHP = 30;
    slime.Attack = 40;
    slime.Agility = 25;
    slime.Exp = 50;
    slime.Gold = 30;
    TLcfMonGroupItem& troop = LcfMonGroup->GetOrCreateItem(1);
    for (int32_t x : {80, 150}) {
      TLcfMonGroupMonsterItem& m = troop.Members.AddNewItem();
      m.MonsterID = 1;
      m.X = x;
      m.Y = 120;
    }
    LcfVocabulary->Victory = "Won!";
    LcfVocabulary->ExperienceGained = " EXP";
    LcfVocabulary->LevelUp = " up";
    LcfVocabulary->Defeat = "Lost";
    LcfgSystem->SceneId = lsBattle;
    Seam = GameSeams.Message;
    GameSeams.Message = &Pages;
    SetPlayLogSink([this](const std::string& event) { Log.push_back(event); });
  }
  void TearDown() override {
    SetPlayLogSink(nullptr);
    GameSeams.Message = Seam;
    SetRandomSource({});
  }

  void Start(int32_t condition = 0) {
    TBattleRequest request;
    request.TroopID = 1;
    request.Condition = condition;
    request.Result = [this](uint8_t value) { Results.push_back(value); };
    Scene.SetRequest(request);
    Scene.StartBattle();
  }
  // Updates the scene until it hands over to another scene (at most a number of frames).
  void RunToEnd(int frames = 2000) {
    for (int i = 0; i < frames && LcfgSystem->SceneId == lsBattle; ++i) Scene.Update();
  }
  TLcfgPlayerItem& Actor(int32_t id) { return LcfgPlayer->GetItem(id); }

  scenes_test::TSceneFixture F;
  TLcfBattleScene Scene;
  TPageRecorder Pages;
  TMessageSeam* Seam = nullptr;
  std::vector<std::string> Log;
  std::vector<uint8_t> Results;
};

TEST_F(BattleSceneTest, EscapeChanceAtItsExtremes) {
  struct {
    int32_t TroopAgility;
    int32_t Chance;
  } const cases[] = {{25, 100}, {100, 0}, {50, 50}, {10, 100}, {200, 0}};
  for (const auto& c : cases) {
    LcfMonster->GetItem(1).Agility = c.TroopAgility;
    Start();
    EXPECT_EQ(Scene.EscapeChance, c.Chance) << c.TroopAgility;
  }
}

TEST_F(BattleSceneTest, AFailedEscapeAddsTen) {
  LcfMonster->GetItem(1).Agility = 50;
  Start();
  ASSERT_EQ(Scene.EscapeChance, 50);
  std::vector<int32_t> ranges;
  SetRandomSource([&ranges](int32_t n) {
    ranges.push_back(n);
    return n - 1;
  });
  EXPECT_FALSE(Scene.TryEscape());
  EXPECT_EQ(Scene.EscapeChance, 60);
  EXPECT_EQ(ranges, std::vector<int32_t>{100});
  EXPECT_EQ(Scene.CommandState, kBattlePartyCommand);
  // A draw below the chance gets away: every member runs and the battle ends in an escape.
  SetRandomSource([](int32_t) { return 0; });
  EXPECT_TRUE(Scene.TryEscape());
  EXPECT_EQ(Scene.CommandState, kBattleEscaped);
  RunToEnd();
  EXPECT_EQ(Results, std::vector<uint8_t>{kResultEscape});
  EXPECT_EQ(LcfgSystem->SceneId, lsField);
  EXPECT_EQ(LcfgPartyInfo->EscapeCount, 1);
}

TEST_F(BattleSceneTest, ThePartysEscapeCommandNeedsAFirstStrikeBeforeAnyTurn) {
  Start(0);
  EXPECT_FALSE(Scene.CanPartyEscape());
  Start(1);
  EXPECT_TRUE(Scene.CanPartyEscape());
  LcfgPartyInfo->IncBattleTurn();
  EXPECT_FALSE(Scene.CanPartyEscape());
  // The actor's own escape command: not under condition 4 nor where escaping is not allowed.
  Start(2);
  EXPECT_TRUE(Scene.CanCommandEscape());
  Scene.BattleCondition = 4;
  EXPECT_FALSE(Scene.CanCommandEscape());
  Scene.BattleCondition = 0;
  Scene.Request.EscapeAllowed = false;
  EXPECT_FALSE(Scene.CanCommandEscape());
}

TEST_F(BattleSceneTest, OneEnemyAFrameEntersTheActionQueue) {
  Start();
  Scene.CommandState = kBattleChooseActor;
  for (int32_t i = 0; i < 2; ++i) LcfgMonster->ItemAt(i)->TurnGauge = kTurnGaugeFull;
  Scene.ActionQueue.clear();
  Scene.AdvanceGauges();
  ASSERT_EQ(Scene.ActionQueue.size(), 1u);
  EXPECT_EQ(Scene.ActionQueue.front(), LcfgMonster->ItemAt(0));
  EXPECT_EQ(LcfgMonster->ItemAt(0)->TurnGauge, 0);
  EXPECT_EQ(LcfgMonster->ItemAt(1)->TurnGauge, kTurnGaugeFull);
  Scene.AdvanceGauges();
  ASSERT_EQ(Scene.ActionQueue.size(), 2u);
  EXPECT_EQ(Scene.ActionQueue.back(), LcfgMonster->ItemAt(1));
  EXPECT_EQ(LcfgPartyInfo->BattleTurn, 2);
}

TEST_F(BattleSceneTest, GaugesGrowByAgilityOnlyOnceCommandsAreTaken) {
  Start();
  TLcfgPlayerItem& hero = Actor(1);
  const int32_t before = hero.TurnGauge;
  Scene.AdvanceGauges();
  EXPECT_EQ(hero.TurnGauge, before);
  Scene.CommandState = kBattleChooseActor;
  Scene.AdvanceGauges();
  // Agilities 50 + 50 + 25 + 25: 300000 div (150 x 100 div 51).
  EXPECT_EQ(hero.TurnGauge, before + 300000 / (150 * 100 / 51));
}

TEST_F(BattleSceneTest, DefendingHalvesTheDamage) {
  Start();
  TLcfgMonsterItem& slime = *LcfgMonster->ItemAt(0);
  TLcfgPlayerItem& hero = Actor(1);
  int32_t damage[2] = {};
  for (int defending = 0; defending < 2; ++defending) {
    hero.RecoverAll();
    hero.Action.Reset();
    if (defending) {
      hero.Action.Kind = kActBasic;
      hero.Action.BasicAction = kBasicDefend;
    }
    RandomSeed(11);
    const int32_t before = hero.HP;
    Scene.AttackTarget(slime, hero);
    damage[defending] = before - hero.HP;
  }
  ASSERT_GT(damage[0], 1);
  EXPECT_EQ(damage[1], damage[0] / 2);
}

TEST_F(BattleSceneTest, VictoryGivesTheRewardsAndTellsOfTheLevelUp) {
  LcfMonster->GetItem(1).DropItemID = 1;
  LcfMonster->GetItem(1).DropChance = 0;
  LcfItem->GetOrCreateItem(1).Name = "Herb";
  Start();
  for (int32_t i = 0; i < 2; ++i) LcfgMonster->ItemAt(i)->HP = 0;
  // The only draws: the two drops, each taken on a draw of 0 although its chance is 0.
  std::vector<int32_t> ranges;
  SetRandomSource([&ranges](int32_t n) {
    ranges.push_back(n);
    return 0;
  });
  RunToEnd();
  EXPECT_EQ(ranges, (std::vector<int32_t>{100, 100}));
  EXPECT_EQ(Results, std::vector<uint8_t>{kResultVictory});
  EXPECT_EQ(LcfgSystem->SceneId, lsField);
  EXPECT_EQ(LcfgPartyInfo->Gold, 60);
  EXPECT_EQ(LcfgPartyInfo->GetItemCount(1), 2);
  EXPECT_EQ(LcfgPartyInfo->VictoryCount, 1);
  EXPECT_GT(Actor(1).Level, 1);
  EXPECT_EQ(Actor(1).Exp, 100);
  ASSERT_GE(Pages.Lines.size(), 3u);
  EXPECT_EQ(Pages.Lines[0], "Won!\\|");
  EXPECT_EQ(Pages.Lines[1], "100\x01 EXP\\.");
  bool levelUp = false;
  for (const std::string& line : Pages.Lines)
    if (line.find("Hero1") != std::string::npos && line.find(" up") != std::string::npos)
      levelUp = true;
  EXPECT_TRUE(levelUp);
  EXPECT_NE(std::find(Log.begin(), Log.end(), "battle end result=0"), Log.end());
}

TEST_F(BattleSceneTest, DefeatLeadsToTheGameOverScene) {
  Start();
  for (int32_t id = 1; id <= 2; ++id) {
    Actor(id).HP = 0;
    Actor(id).AddState(kDeathState);
  }
  RunToEnd();
  EXPECT_EQ(Results, std::vector<uint8_t>{kResultDefeat});
  EXPECT_EQ(LcfgSystem->SceneId, lsGameOver);
  EXPECT_NE(std::find(Pages.Lines.begin(), Pages.Lines.end(), LcfVocabulary->Defeat),
            Pages.Lines.end());
}

TEST_F(BattleSceneTest, ADefeatThatContinuesGoesBackToTheMap) {
  TBattleRequest request;
  request.TroopID = 1;
  request.DefeatContinues = true;
  request.StartedByEvent = true;
  request.Result = [this](uint8_t value) { Results.push_back(value); };
  Scene.SetRequest(request);
  Scene.StartBattle();
  for (int32_t id = 1; id <= 2; ++id) {
    Actor(id).HP = 0;
    Actor(id).AddState(kDeathState);
  }
  RunToEnd();
  EXPECT_EQ(Results, std::vector<uint8_t>{kResultDefeat});
  EXPECT_EQ(LcfgSystem->SceneId, lsField);
  EXPECT_EQ(LcfgPartyInfo->DefeatCount, 1);
}

TEST_F(BattleSceneTest, AnAnimationOnAnEnemyFlashesItAndTheScreenByItsTimings) {
  graphics_test::TTempGameFolder folder("battle-scene");
  folder.WritePicture("Battle", "Slash", graphics_test::CodedBitmap(480, 96));
  TLcfAnimationItem& slash = LcfAnimation->GetOrCreateItem(1);
  slash.GraphicName = "Slash";
  for (uint8_t scope : {1, 2}) {
    TLcfAnimationTimingItem& t = slash.Timings.AddNewItem();
    t.Frame = scope == 1 ? 3 : 6;
    t.Sound.Name = "(OFF)";
    t.FlashScope = scope;
    t.FlashRed = 31;
    t.FlashGreen = 0;
    t.FlashBlue = 0;
    t.FlashPower = 12;
  }
  Start();
  TLcfgMonsterItem& slime = *LcfgMonster->ItemAt(1);
  TLcfgMonsterItem& other = *LcfgMonster->ItemAt(0);
  LcfgMonster->ShowBattleAnimation(1, false, 1);
  std::vector<int32_t> target, screen;
  while (LcfgMonster->AnimationActive) {
    Scene.UpdateFrame();
    if (!LcfgMonster->AnimationActive) break;
    target.push_back(static_cast<int32_t>(slime.FlashLevel));
    screen.push_back(LcfgScreen->GetFlashLevel());
    EXPECT_EQ(other.FlashLevel, 0);
  }
  // Two ticks a frame for the animation's 20 frames: frames 2..7 of a hit at frame 3 with
  // strength 12 fall from 14 to 4, the other frames leave the enemy unlit.
  std::vector<int32_t> wanted(39, 0);
  const int32_t strengths[] = {14, 12, 10, 8, 6, 4};
  for (size_t k = 0; k < 6; ++k) wanted[3 + 2 * k] = wanted[4 + 2 * k] = strengths[k];
  EXPECT_EQ(target, wanted);
  // The screen flash of the second timing (frame 6) lights the screen.
  ASSERT_EQ(screen.size(), 39u);
  EXPECT_EQ(screen[9], 14);
  EXPECT_EQ(screen[2], 0);
}

TEST_F(BattleSceneTest, ATerrainWithAPanoramaScrollsItBehindTheBattle) {
  graphics_test::TTempGameFolder folder("battle-panorama");
  folder.WritePicture("Frame", "Sky", graphics_test::CodedBitmap(160, 120));
  TLcfGroundItem& plain = LcfGround->GetOrCreateItem(1);
  plain.BackgroundKind = 1;
  plain.BackgroundName = "Sky";
  plain.BackgroundScrollH = 1;
  plain.BackgroundSpeedH = 2;
  TBattleRequest request;
  request.TroopID = 1;
  request.TerrainID = 1;
  Scene.SetRequest(request);
  Scene.StartBattle();
  ASSERT_TRUE(Scene.PanoramaBackground);
  EXPECT_EQ(Scene.BackPanorama.ImageWidth, 160);
  EXPECT_FALSE(Scene.FrontPanorama.Enabled);
  const int32_t before = Scene.BackPanorama.OffsetX;
  Scene.UpdateFrame();
  EXPECT_NE(Scene.BackPanorama.OffsetX, before);
  // Cells of the picture cover the whole board, wrapped every 160 by 120 pixels.
  Scene.Draw();
  EXPECT_EQ(F.Board().ScanLine(10)[5], F.Board().ScanLine(130)[165]);
  EXPECT_EQ(F.Board().ScanLine(100)[5], F.Board().ScanLine(100)[165]);
}

TEST_F(BattleSceneTest, ATimerThatRunsOutInBattleEndsIt) {
  LcfgPartyInfo->SetTimer(0, 1);
  LcfgPartyInfo->StartTimer(0, true, true);
  Start();
  RunToEnd();
  EXPECT_EQ(Results, std::vector<uint8_t>{kResultAborted});
  EXPECT_EQ(LcfgSystem->SceneId, lsField);
  EXPECT_NE(std::find(Log.begin(), Log.end(), "battle end result=3"), Log.end());
}

TEST_F(BattleSceneTest, HiddenAndDeadEnemiesAreNoTargets) {
  TLcfMonGroupItem& troop = LcfMonGroup->GetItem(1);
  troop.Members.AddNewItem().MonsterID = 1;
  troop.Members.ItemAt(2)->Hidden = 1;
  Start();
  ASSERT_EQ(LcfgMonster->Count(), 3);
  LcfgMonster->ItemAt(0)->HP = 0;
  Scene.EnemyTargetWindow.SetupTargets();
  EXPECT_EQ(Scene.EnemyTargetWindow.Targets, std::vector<int32_t>{1});
  EXPECT_EQ(Scene.EnemyTargetWindow.ItemCount, 1);
}

TEST_F(BattleSceneTest, TheLastMemberInTheFrontRowMayNotLeaveIt) {
  Start();
  // Whether the row change of hero 1 is taken, with hero 2 in the given row (both facing 0).
  auto changeRow = [this](int32_t otherRow) {
    Actor(1).Row = 0;
    Actor(2).Row = otherRow;
    for (int32_t id = 1; id <= 2; ++id) Actor(id).Facing = 0;
    Scene.CommandState = kBattleActorCommand;
    Scene.CommandedIndex = 0;
    Scene.ActorCommandWindow.SetupActor(1);
    Scene.ActorCommandWindow.SetCursor(Scene.ActorCommandWindow.ItemCount - 1);
    Scene.ActorCommandWindow.SetActive(true);
    Scene.ActionQueue.clear();
    F.Devices.KeyDown(KeyCode::Return);
    F.Input.Update();
    Scene.UpdateActorCommand();
    F.Devices.KeyUp(KeyCode::Return);
    F.Input.Update();
    return !Scene.ActionQueue.empty() && Actor(1).Action.IsBasic(kBasicChangeRow);
  };
  EXPECT_FALSE(changeRow(1));
  EXPECT_EQ(Scene.CommandState, kBattleActorCommand);
  EXPECT_TRUE(changeRow(0));
  EXPECT_EQ(Scene.CommandState, kBattleChooseActor);
}

TEST_F(BattleSceneTest, ASelfDestructedEnemyGivesNoReward) {
  Start();
  Scene.SelfDestruct(*LcfgMonster->ItemAt(0));
  EXPECT_FALSE(LcfgMonster->ItemAt(0)->Present);
  EXPECT_LT(Actor(1).HP, Actor(1).GetMaxHP());
  LcfgMonster->ItemAt(1)->HP = 0;
  RunToEnd();
  EXPECT_EQ(Results, std::vector<uint8_t>{kResultVictory});
  EXPECT_EQ(LcfgPartyInfo->Gold, 30);
}

TEST_F(BattleSceneTest, AHalfRevivingMedicineRaisesADeadActorToHalfItsHP) {
  TLcfItemItem& feather = LcfItem->GetOrCreateItem(1);
  feather.ItemType = kItemMedicine;
  feather.RecoverHPPercent = 50;
  feather.SetStatusCount(1);
  feather.StatusSet[0] = 1;
  Start();
  TLcfgPlayerItem& hero = Actor(2);
  hero.HP = 0;
  hero.AddState(kDeathState);
  Actor(1).Action.ItemID = 1;
  Scene.UseMedicine(Actor(1), hero);
  EXPECT_FALSE(hero.HasState(kDeathState));
  EXPECT_EQ(hero.HP, hero.GetMaxHP() / 2);
}

TEST_F(BattleSceneTest, ATroopPageRunsOnItsTurn) {
  TLcfBattleEventPageItem& page = LcfMonGroup->GetItem(1).Pages.AddNewItem();
  page.Trigger.Flags = kBattleTrigTurn;
  page.Trigger.TurnA = 0;
  page.Trigger.TurnB = 1;
  TLcfEventScriptList script;
  script.AddLine(TEventLineValue{kCmdSwitches, 0, "", {0, 3, 3, 0}});
  script.AddLine(TLcfEventScriptLine{});
  page.Script = script;
  Start();
  Scene.RunBattleEvents(nullptr, 3);
  EXPECT_EQ(LcfgSystem->GetSwitch(3), 0);
  LcfgPartyInfo->IncBattleTurn();
  Scene.RunBattleEvents(nullptr, 3);
  EXPECT_EQ(LcfgSystem->GetSwitch(3), 1);
}

}  // namespace

TEST_F(BattleSceneTest, AToneAndAPictureFromATroopPageShowInTheBattle) {
  // A backdrop of one colour with red in it, and a 32 x 32 picture of another colour.
  constexpr uint8_t kBackdrop = 31 + 32 * 7, kMark = 5 + 32 * 3;
  graphics_test::TTempGameFolder folder("battle-screen");
  TBitmap backdrop = graphics_test::CodedBitmap(320, 240);
  for (int y = 0; y < 240; ++y) std::fill_n(backdrop.ScanLine(y), 320, kBackdrop);
  folder.WritePicture("Backdrop", "Plain", backdrop);
  TBitmap mark = graphics_test::CodedBitmap(32, 32);
  for (int y = 0; y < 32; ++y) std::fill_n(mark.ScanLine(y), 32, kMark);
  folder.WritePicture("Picture", "Mark", mark);
  // At the battle's start the troop's page takes the red out of the screen over one second and
  // shows the picture at (160, 100).
  TLcfBattleEventPageItem& page = LcfMonGroup->GetItem(1).Pages.AddNewItem();
  page.Trigger.Flags = kBattleTrigTurn;
  page.Trigger.TurnA = 0;
  page.Trigger.TurnB = 0;
  TLcfEventScriptList script;
  script.AddLine(TEventLineValue{kCmdTintScreen, 0, "", {0, 100, 100, 100, 10, 0}});
  script.AddLine(TEventLineValue{
      kCmdShowPicture, 0, "Mark", {1, 0, 160, 100, 0, 100, 0, 0, 100, 100, 100, 100, 0, 0, 0}});
  script.AddLine(TLcfEventScriptLine{});
  page.Script = script;
  TBattleRequest request;
  request.TroopID = 1;
  request.BackdropName = "Plain";
  Scene.SetRequest(request);
  Scene.StartBattle();

  const auto red = [this](int x, int y) { return F.Board().ScanLine(y)[x] >> 11; };
  const auto green = [this](int x, int y) { return (F.Board().ScanLine(y)[x] >> 5) & 63; };
  ASSERT_EQ(LcfgScreen->ToneTarget[0], 0);
  ASSERT_GT(LcfgScreen->ToneFrames, 30);
  // The tone glides while the battle runs: halfway at 30 frames to go, at its target at 0.
  while (LcfgScreen->ToneFrames > 30) Scene.UpdateFrame();
  EXPECT_NEAR(LcfgScreen->Tone[0], 50.0, 1.0);
  Scene.Draw();
  EXPECT_GT(red(40, 60), 10);
  EXPECT_LT(red(40, 60), 21);
  EXPECT_EQ(graphics_test::IndexAt(F.Board(), 160, 100), kMark);
  for (int frame = 0; frame < 30; ++frame) Scene.UpdateFrame();
  EXPECT_EQ(LcfgScreen->ToneFrames, 0);
  EXPECT_EQ(LcfgScreen->GetToneRed(), 0);
  Scene.Draw();
  // The backdrop has lost its red and kept its green; the picture over it keeps its own colour,
  // its edges where the picture says.
  EXPECT_EQ(red(40, 60), 0);
  EXPECT_EQ(green(40, 60), 7);
  EXPECT_EQ(graphics_test::IndexAt(F.Board(), 144, 84), kMark);
  EXPECT_EQ(graphics_test::IndexAt(F.Board(), 175, 115), kMark);
  EXPECT_EQ(red(143, 100), 0);
  EXPECT_EQ(red(176, 100), 0);
}
