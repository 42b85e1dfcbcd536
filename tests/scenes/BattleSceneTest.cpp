// The battle scene on a headless display of its own: the escape chance at its extremes, one enemy
// a frame entering the action queue, a defending actor taking half the damage, the troop's
// animation flashing the enemy it plays on, victory with its rewards and level-up lines, defeat
// into the game-over scene, and a troop page that runs on its turn; animations at their
// placement, medicine by the battle's own rule of who may take it, an automatic actor's two
// choices, an enemy's draws of a living target, repeated commands, dodged skills, the blink of a
// hit actor, the target cursor on the party, members joining and leaving, a battle test's layout,
// the start message, the skill's, the item's or the enemy's action's name alone on the message
// line, the stance of an actor who chose to run, and poses that are battle animations; the damage
// number a hit draws, an enemy's skill on itself or an ally over the whole troop, and an animation
// over a whole side in the battlers' drawing order; what the troop's events ask of the scene: the
// acting actor's command and target, commands chosen in the scene's own windows, a target cursor
// that goes round the enemies alone, a forced flight that holds the map's events until the battle
// has ended, and an actor's escape action.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "../data/GraphicsFixtures.h"
#include "SceneFixture.h"
#include "ScriptedRandom.h"
#include "SkinFixture.h"
#include "data/EventCommands.h"
#include "data/LD_Animation.h"
#include "data/LD_Battle.h"
#include "data/LD_BattleMyCharacter.h"
#include "data/LD_Ground.h"
#include "data/LD_Item.h"
#include "data/LD_Job.h"
#include "data/LD_MonGroup.h"
#include "data/LD_Monster.h"
#include "data/LD_Player.h"
#include "data/LD_Skill.h"
#include "data/LD_Status.h"
#include "data/LD_Vocabulary.h"
#include "game/LGD_ItemUse.h"
#include "game/LGD_Monster.h"
#include "game/LGD_PartyInfo.h"
#include "game/LGD_Player.h"
#include "game/LGD_Screen.h"
#include "game/LGD_Scripter.h"
#include "game/LGD_System.h"
#include "game/MapInterpreter.h"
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

namespace {

// The centre row of the pixels of one palette index in a column band of the board; -1 without
// any.
int CentreRow(TCirrelBoard& board, int index, int x0, int x1) {
  int sum = 0, count = 0;
  for (int y = 0; y < 240; ++y)
    for (int x = std::max(0, x0); x < std::min(320, x1); ++x)
      if (graphics_test::IndexAt(board, x, y) == index) {
        sum += y;
        ++count;
      }
  return count ? sum / count : -1;
}

// A battle animation (ID 1) of one 96 x 96 cell in every one of its frames, written into the
// folder's "Battle" pictures; `paint` gives the palette index of each pixel of the cell (0 clear).
TLcfAnimationItem& OneCellAnimation(graphics_test::TTempGameFolder& folder, int frames,
                                    const std::function<uint8_t(int, int)>& paint) {
  TBitmap cells = graphics_test::CodedBitmap(480, 96);
  for (int y = 0; y < 96; ++y)
    for (int x = 0; x < 96; ++x) cells.ScanLine(y)[x] = paint(x, y);
  folder.WritePicture("Battle", "Cell", cells);
  TLcfAnimationItem& animation = LcfAnimation->GetOrCreateItem(1);
  animation.GraphicName = "Cell";
  animation.Patterns.SetCount(frames);
  for (int f = 0; f < frames; ++f) animation.Patterns.ItemAt(f)->Cells.AddNewItem();
  return animation;
}

}  // namespace

TEST_F(BattleSceneTest, AnAnimationStandsOnItsTargetByItsPlacementOrOnTheScreen) {
  // One 96 x 96 cell with a spot of index 5 at its middle; enemies 40 pixels high.
  constexpr int kSpot = 5;
  graphics_test::TTempGameFolder folder("battle-placement");
  TLcfAnimationItem& spot = OneCellAnimation(
      folder, 1, [](int x, int y) { return x >= 46 && x < 50 && y >= 46 && y < 50 ? kSpot : 0; });
  TBitmap blob = graphics_test::CodedBitmap(32, 40);
  for (int y = 0; y < 40; ++y) std::fill_n(blob.ScanLine(y), 32, uint8_t{9});
  folder.WritePicture("Monster", "Blob", blob);
  LcfMonster->GetItem(1).GraphicName = "Blob";
  Start();
  const TLcfgMonsterItem& enemy = *LcfgMonster->ItemAt(0);
  const TLcfgPlayerItem& hero = Actor(1);
  // Top, middle and bottom of the target: half the enemy's height, and 24 pixels on an actor (the
  // spot's four rows stand from 2 above the place to 1 below it, their middle row 1 above).
  for (uint8_t placement : {0, 1, 2}) {
    SCOPED_TRACE(placement);
    spot.AnimationByte10 = placement;
    LcfgMonster->ShowBattleAnimation(1, false, 0);
    LcfgPlayer->ClearBattleAnimation();
    Scene.Draw();
    EXPECT_EQ(CentreRow(F.Board(), kSpot, enemy.BattleX - 8, enemy.BattleX + 8),
              enemy.BattleY - 20 + 20 * placement - 1);
    LcfgMonster->ShowBattleAnimation(0, false, 0);
    LcfgMonster->AnimationActive = false;
    LcfgPlayer->ShowBattleAnimation(1, false, 0);
    Scene.Draw();
    EXPECT_EQ(CentreRow(F.Board(), kSpot, hero.BattleX - 8, hero.BattleX + 8),
              hero.BattleY - 24 + 24 * placement - 1);
  }
  // An animation whose position setting is the screen plays at the screen's place, whatever
  // its target.
  spot.AnimationByte9 = 1;
  LcfgPlayer->ShowBattleAnimation(1, false, 0);
  Scene.Draw();
  EXPECT_EQ(CentreRow(F.Board(), kSpot, 152, 168), 79);
  EXPECT_EQ(CentreRow(F.Board(), kSpot, hero.BattleX - 8, hero.BattleX + 8), -1);
}

TEST_F(BattleSceneTest, MedicineInBattleWantsTheActorAndItsClassUnlessTheDatabaseRestrictsByClass) {
  // Hero 2 belongs to class 1. In the menu the herb works by the actor's set, or by the class's
  // when the database restricts by class; in battle both sets must allow hero 2 while the
  // database does not restrict by class, and nothing is asked while it does.
  TLcfJobItem& job = LcfJob->GetOrCreateItem(1);
  for (int32_t p = 0; p < 6; ++p)
    for (int32_t level = 1; level <= 99; ++level)
      job.SetParameter(p, level, LcfPlayer->GetItem(2).GetParameter(p, level));
  TLcfItemItem& herb = LcfItem->GetOrCreateItem(1);
  herb.Name = "Herb";
  herb.ItemType = kItemMedicine;
  herb.RecoverHP = 30;
  struct TCase {
    const char* Name;
    uint8_t ByClass;
    uint8_t ActorMay, ClassMay;
    bool InBattle, InMenu;
  };
  const TCase cases[] = {
      {"both allow", 0, 1, 1, true, true},
      {"the class refuses", 0, 1, 0, false, true},
      {"the actor refuses", 0, 0, 1, false, false},
      {"by class, both refuse", 1, 0, 0, true, false},
      {"by class, the actor refuses", 1, 0, 1, true, true},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    LcfSystem->EquipRestrictByClass = c.ByClass;
    herb.ActorSet = {1, c.ActorMay};
    herb.ActorSetCount = 2;
    herb.ClassSet = {c.ClassMay};
    herb.ClassSetCount = 1;
    Start();
    Actor(2).JobID = 1;
    LcfgPartyInfo->AddItems(1, 1);
    // Hero 1 gives hero 2 the herb in battle.
    TLcfgPlayerItem& hero = Actor(1);
    hero.Action.Reset();
    hero.Action.Kind = kActItem;
    hero.Action.ItemID = 1;
    hero.Action.TargetKind = kTargetActor;
    hero.Action.TargetIndex = 1;
    Actor(2).HP = 10;
    ASSERT_TRUE(Scene.PerformAction(hero));
    EXPECT_EQ(Actor(2).HP, c.InBattle ? 40 : 10) << "in battle";
    Actor(2).HP = 10;
    EXPECT_EQ(ApplyItemOnParty(herb, 1), c.InMenu);
    EXPECT_EQ(Actor(2).HP, c.InMenu ? 40 : 10) << "in the menu";
  }
}

TEST_F(BattleSceneTest, TheMessageLineNamesTheSkillTheItemOrTheEnemysActionAlone) {
  TLcfSkillItem& spark = LcfSkill->GetOrCreateItem(1);
  spark.Name = "Spark";
  spark.Scope = kScopeEnemy;
  spark.AffectHP = 1;
  spark.Power = 1;
  spark.HitRate = 100;
  TLcfItemItem& herb = LcfItem->GetOrCreateItem(1);
  herb.Name = "Herb";
  herb.ItemType = kItemMedicine;
  herb.RecoverHP = 5;
  struct TCase {
    const char* Name;
    bool ByEnemy;
    uint8_t Kind, Basic;
    const char* Line;
  };
  const TCase cases[] = {
      {"an actor's skill", false, kActSkill, 0, "Spark"},
      {"an enemy's skill", true, kActSkill, 0, "Spark"},
      {"an actor's item", false, kActItem, 0, "Herb"},
      {"an enemy's double attack", true, kActBasic, kBasicDoubleAttack, "Double Attaque"},
      {"an enemy's watch", true, kActBasic, kBasicObserve, "Observation"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    Start();
    Actor(1).LearnSkill(1);
    LcfgPartyInfo->AddItems(1, 1);
    TLcfgUnitItem& user = c.ByEnemy ? static_cast<TLcfgUnitItem&>(*LcfgMonster->ItemAt(0))
                                    : static_cast<TLcfgUnitItem&>(Actor(1));
    user.Action.Reset();
    user.Action.Kind = c.Kind;
    user.Action.BasicAction = c.Basic;
    user.Action.SkillID = 1;
    user.Action.ItemID = 1;
    user.Action.TargetKind = c.ByEnemy || c.Kind == kActItem ? kTargetActor : kTargetEnemy;
    user.Action.TargetIndex = 0;
    // The first line the battle message window shows while the action runs.
    std::string shown;
    F.Draw.OnWaitFrame = [&] {
      if (shown.empty()) shown = Scene.MessageWindow.Lines[0];
    };
    SetRandomSource([](int32_t) { return 0; });
    ASSERT_TRUE(Scene.PerformAction(user));
    F.Draw.OnWaitFrame = nullptr;
    EXPECT_EQ(shown, c.Line);
  }
}

TEST_F(BattleSceneTest, AnAutomaticActorChoosesItsActionAsItIsQueuedAndAgainWhenItActs) {
  Start();
  TLcfgPlayerItem& hero = Actor(1);
  hero.Sprite.Automatic = true;
  hero.TurnGauge = kTurnGaugeFull;
  Scene.CommandState = kBattleChooseActor;
  Scene.ReadySlots.fill(-1);
  Scene.ReadySlots[0] = 0;
  Scene.ActionQueue.clear();
  // Its choice rates the attack on each living slime with a draw of 0..99.
  std::vector<int32_t> ranges;
  SetRandomSource([&ranges](int32_t n) {
    ranges.push_back(n);
    return 0;
  });
  Scene.UpdateActorSelection();
  ASSERT_EQ(Scene.ActionQueue.size(), 1u);
  EXPECT_EQ(Scene.ActionQueue.front(), &hero);
  EXPECT_TRUE(hero.Action.IsBasic(kBasicAttack));
  EXPECT_EQ(hero.Action.TargetKind, kTargetEnemy);
  EXPECT_EQ(ranges, (std::vector<int32_t>{100, 100}));
  // Its turn: it chooses again before it acts.
  ranges.clear();
  ASSERT_TRUE(Scene.PerformAction(hero));
  EXPECT_EQ(std::count(ranges.begin(), ranges.end(), 100), 2);
  EXPECT_EQ(Log.back(), "action actor0 attack target=enemy0");
}

TEST_F(BattleSceneTest, AnEnemyDrawsOverTheWholePartyUntilTheMemberDrawnIsAlive) {
  TLcfMonsterItem& slime = LcfMonster->GetItem(1);
  slime.Actions.Clear();
  TLcfMonsterActItem& attack = slime.Actions.AddNewItem();
  attack.ActionKind = kActBasic;
  attack.BasicAction = kBasicAttack;
  attack.Rating = 5;
  Start();
  Actor(1).HP = 0;
  Actor(1).AddState(kDeathState);
  Scene.CommandState = kBattleChooseActor;
  Scene.ActionQueue.clear();
  LcfgMonster->ItemAt(0)->TurnGauge = kTurnGaugeFull + 1;
  {
    // The entry (one of rating 10), then the fallen hero 1, then hero 2.
    TScriptedRandom draws{0, 0, 1};
    Scene.AdvanceGauges();
    EXPECT_EQ(draws.Ranges(), (std::vector<int32_t>{10, 2, 2}));
  }
  ASSERT_EQ(Scene.ActionQueue.size(), 1u);
  const TLcfgUnitActItem& a = LcfgMonster->ItemAt(0)->Action;
  EXPECT_TRUE(a.IsBasic(kBasicAttack));
  EXPECT_EQ(a.TargetKind, kTargetActor);
  EXPECT_EQ(a.TargetIndex, 1);
  // A source that only ever gives the fallen hero does not hold the battle up: after a bounded
  // number of draws the first living member is the target.
  SetRandomSource([](int32_t) { return 0; });
  LcfgMonster->ItemAt(1)->ChooseAction();
  EXPECT_EQ(LcfgMonster->ItemAt(1)->Action.TargetIndex, 1);
  SetRandomSource({});
  // With nobody standing there is nobody to draw: no action, and no draw of a target.
  Actor(2).HP = 0;
  Actor(2).AddState(kDeathState);
  TScriptedRandom draws{0};
  LcfgMonster->ItemAt(1)->ChooseAction();
  EXPECT_EQ(draws.Ranges(), std::vector<int32_t>{10});
  EXPECT_EQ(LcfgMonster->ItemAt(1)->Action.Kind, kActNone);
}

TEST_F(BattleSceneTest, ARepeatedCommandStrikesMoreOftenOnlyWhenItIsAnAttackOrASkill) {
  LcfBattle->Commands.SetCount(2);
  LcfBattle->Commands.GetItem(1).CommandKind = 0;
  LcfBattle->Commands.GetItem(2).CommandKind = 3;
  Start();
  TLcfgPlayerItem& hero = Actor(1);
  hero.RepeatCount = 3;
  for (int32_t command : {1, 2}) {
    hero.RepeatCommand = command;
    Scene.ChosenCommands[hero.ID] = command;
    EXPECT_EQ(Scene.ComboFactor(hero), command == 1 ? 3 : 1) << command;
  }
  Scene.ChosenCommands[hero.ID] = 2;
  hero.RepeatCommand = 1;
  EXPECT_EQ(Scene.ComboFactor(hero), 1);
}

TEST_F(BattleSceneTest, ADodgeableSkillTakesTheHitRatesInWholeNumbers) {
  // A hit rate of 95 from a user whose state hits at 83: the miss chance is 100 - 95 x 83 div
  // 100 = 22 with equal agility, so a draw of 78 misses (79 - 0.85 would have let it hit).
  TLcfStatusItem& blind = LcfStatus->GetOrCreateItem(2);
  blind.HitRate = 83;
  TLcfSkillItem& jab = LcfSkill->GetOrCreateItem(1);
  jab.Scope = kScopeEnemy;
  jab.HitKind = 3;
  jab.HitRate = 95;
  jab.AffectHP = 1;
  jab.Power = 5;
  jab.Variance = 0;
  Start();
  TLcfgPlayerItem& hero = Actor(1);
  TLcfgMonsterItem& slime = *LcfgMonster->ItemAt(0);
  hero.AddState(2);
  LcfMonster->GetItem(1).Agility = hero.GetAgility();
  SetRandomSource([](int32_t) { return 78; });
  const int32_t before = slime.HP;
  Scene.ApplySkillToTarget(hero, slime, jab);
  EXPECT_EQ(slime.HP, before);
  EXPECT_EQ(Log.back(), "damage enemy0 miss");
}

TEST_F(BattleSceneTest, ASkillThatKillsWithItsHPHitTakesNoSP) {
  TLcfSkillItem& drain = LcfSkill->GetOrCreateItem(1);
  drain.Scope = kScopeEnemy;
  drain.AffectHP = 1;
  drain.AffectSP = 1;
  drain.Power = 500;
  drain.Variance = 0;
  LcfMonster->GetItem(1).MaxSP = 20;
  Start();
  TLcfgMonsterItem& slime = *LcfgMonster->ItemAt(0);
  slime.SP = 20;
  std::vector<int32_t> ranges;
  SetRandomSource([&ranges](int32_t n) {
    ranges.push_back(n);
    return 0;
  });
  Scene.ApplySkillToTarget(Actor(1), slime, drain);
  EXPECT_EQ(slime.HP, 0);
  EXPECT_EQ(slime.SP, 20);
  // The HP hit's chance and its state release are all it draws: no chance for the SP.
  EXPECT_EQ(std::count(ranges.begin(), ranges.end(), 100), 1);
}

TEST_F(BattleSceneTest, AHitActorBlinksAsAHitEnemyDoes) {
  graphics_test::TTempGameFolder folder("battle-blink");
  TBitmap sheet = graphics_test::CodedBitmap(144, 48);
  for (int y = 0; y < 48; ++y) std::fill_n(sheet.ScanLine(y), 144, uint8_t{7});
  folder.WritePicture("BattleCharSet", "Hero", sheet);
  TLcfAnimation2Item& set = LcfAnimation2->GetOrCreateItem(1);
  for (int32_t p = 0; p < TLcfAnimation2Item::kPoses; ++p) set.Poses.ItemAt(p)->FileName = "Hero";
  LcfPlayer->GetItem(1).BattleAnimationSetID = 1;
  Start();
  TLcfgPlayerItem& hero = Actor(1);
  TLcfgMonsterItem& slime = *LcfgMonster->ItemAt(0);
  auto shown = [&] {
    Scene.Draw();
    return graphics_test::IndexAt(F.Board(), hero.BattleX, hero.BattleY) == 7;
  };
  ASSERT_TRUE(shown());
  SetRandomSource([](int32_t) { return 0; });
  ASSERT_TRUE(Scene.Rules.DamageUnit(hero, 5, 100, 128, 10));
  // Hidden in the frames where the counter mod 10 is above 4: five hidden, five shown.
  std::string seen;
  for (int frame = 0; frame < 20; ++frame) {
    LcfgPlayer->UpdateBattle();
    seen += shown() ? 'o' : '-';
  }
  EXPECT_EQ(seen, "-----ooooo-----ooooo");
  EXPECT_NE(slime.HP, 0);
}

TEST_F(BattleSceneTest, AHitDrawsItsDamageNumberOverTheBattlerHit) {
  // The hero's attack on the first slime, through his battle sprite's strike, as the scene runs
  // it; the scene draws the number with the skin's font by itself.
  Start();
  TLcfgPlayerItem& hero = Actor(1);
  hero.Action.Reset();
  hero.Action.Kind = kActBasic;
  hero.Action.BasicAction = kBasicAttack;
  hero.Action.TargetKind = kTargetEnemy;
  hero.Action.TargetIndex = 0;
  // The highest draws: no miss, no critical hit.
  SetRandomSource([](int32_t n) { return n - 1; });
  ASSERT_TRUE(Scene.PerformAction(hero));
  for (int frame = 0; frame < 300 && Log.back().rfind("damage ", 0) != 0; ++frame)
    Scene.UpdateFrame();
  ASSERT_EQ(Log.back().rfind("damage enemy0 ", 0), 0u) << Log.back();
  const TLcfgMonsterItem& slime = *LcfgMonster->ItemAt(0);
  EXPECT_EQ(slime.PopupText, Log.back().substr(14));
  // The number stands over the slime, left of its middle; the slime itself has no picture here.
  auto lit = [this, &slime] {
    Scene.Draw();
    int n = 0;
    for (int y = slime.BattleY - 12; y < slime.BattleY + 16; ++y)
      for (int x = slime.BattleX - 18; x < slime.BattleX + 30; ++x)
        n += F.Board().ScanLine(y)[x] != 0;
    return n;
  };
  EXPECT_GT(lit(), 10);
  LcfgMonster->ItemAt(0)->PopupTimer = 0;
  EXPECT_EQ(lit(), 0);
}

TEST_F(BattleSceneTest, AnEnemysSkillOnItselfOrOnOneAllyPlaysOverTheWholeTroop) {
  // A spot in the middle of the animation's cell, over a few frames.
  constexpr int kSpot = 5;
  graphics_test::TTempGameFolder folder("battle-troop-skill");
  OneCellAnimation(folder, 4, [](int x, int y) {
    return x >= 46 && x < 50 && y >= 46 && y < 50 ? kSpot : 0;
  }).AnimationByte10 = 1;
  TLcfSkillItem& mend = LcfSkill->GetOrCreateItem(1);
  mend.Name = "Mend";
  mend.AffectHP = 1;
  mend.Power = 5;
  mend.BattleAnimation = 1;
  for (uint8_t scope : {kScopeSelf, kScopeAlly}) {
    SCOPED_TRACE(static_cast<int>(scope));
    mend.Scope = scope;
    Start();
    // The first slime aims at itself, or at the second.
    TLcfgMonsterItem& slime = *LcfgMonster->ItemAt(0);
    slime.Action.Reset();
    slime.Action.Kind = kActSkill;
    slime.Action.SkillID = 1;
    slime.Action.TargetKind = kTargetEnemy;
    slime.Action.TargetIndex = scope == kScopeSelf ? 0 : 1;
    std::array<bool, 2> shownOn{};
    F.Draw.OnWaitFrame = [&] {
      for (int32_t i = 0; i < 2; ++i) {
        const TLcfgMonsterItem& enemy = *LcfgMonster->ItemAt(i);
        if (CentreRow(F.Board(), kSpot, enemy.BattleX - 8, enemy.BattleX + 8) >= 0)
          shownOn[static_cast<size_t>(i)] = true;
      }
    };
    ASSERT_TRUE(Scene.PerformAction(slime));
    F.Draw.OnWaitFrame = nullptr;
    EXPECT_TRUE(shownOn[0]);
    EXPECT_TRUE(shownOn[1]);
  }
}

TEST_F(BattleSceneTest, AnAnimationOnAWholeSideIsDrawnInTheBattlersDrawingOrder) {
  // The cell's quarters in four indexes: 1 top left, 2 top right, 3 bottom left, 4 bottom right.
  graphics_test::TTempGameFolder folder("battle-animation-order");
  OneCellAnimation(folder, 1, [](int x, int y) {
    return static_cast<uint8_t>(1 + (x >= 48 ? 1 : 0) + (y >= 48 ? 2 : 0));
  }).AnimationByte10 = 1;
  // The first slime stands lower than the second, the first hero lower than the second: each is
  // drawn after the other one, and their cells overlap.
  TLcfMonGroupItem& troop = LcfMonGroup->GetItem(1);
  troop.Members.ItemAt(0)->X = 100;
  troop.Members.ItemAt(0)->Y = 150;
  troop.Members.ItemAt(1)->X = 148;
  troop.Members.ItemAt(1)->Y = 100;
  LcfPlayer->GetItem(1).BattleY = 170;
  LcfPlayer->GetItem(2).BattleY = 120;
  Start();
  // Where the cells overlap, the first slime's top right quarter lies over the second's bottom
  // left one.
  LcfgMonster->ShowBattleAnimation(1, false, TLcfgMonster::kAllEnemies);
  Scene.Draw();
  EXPECT_EQ(graphics_test::IndexAt(F.Board(), 124, 125), 2);
  // The same on the party: the first hero's top quarter over the second's bottom one.
  LcfgMonster->ShowBattleAnimation(0, false, 0);
  LcfgMonster->AnimationActive = false;
  LcfgPlayer->ShowBattleAnimation(1, false, -1);
  Scene.Draw();
  const TLcfgPlayerItem& hero = Actor(1);
  EXPECT_EQ(graphics_test::IndexAt(F.Board(), hero.BattleX + 4, 145), 2);
}

TEST_F(BattleSceneTest, AMemberWhoJoinsKeepsTheReadySlotsAndOneWhoLeavesMovesThemUp) {
  TLcfPlayerItem& third = LcfPlayer->GetOrCreateItem(3);
  third.Name = "Hero3";
  LcfgPlayer->Reset();
  LcfBattle->BattleLayout = 1;
  Start();
  ASSERT_EQ(Scene.BattleLayout, 1);
  Scene.CommandState = kBattleActorCommand;
  Scene.ReadySlots = {1, 0, -1, -1, -1};
  int32_t before[4] = {1, 2, -1, -1};
  LcfgPartyInfo->AddMember(3);
  Scene.PartyChanged(before);
  EXPECT_EQ(Scene.ReadySlots, (std::array<int32_t, 5>{1, 0, -1, -1, -1}));
  EXPECT_EQ(Scene.CommandState, kBattleActorCommand);
  EXPECT_EQ(Scene.StatusWindow.ItemCount, 3);
  EXPECT_FALSE(Actor(3).PoseSheets.empty());
  // Hero 1 leaves: hero 2 moves up to place 0, the status window's cursor starts again.
  int32_t three[4] = {1, 2, 3, -1};
  Scene.StatusWindow.SetCursor(2);
  LcfgPartyInfo->RemoveMember(1);
  Scene.PartyChanged(three);
  EXPECT_EQ(Scene.ReadySlots, (std::array<int32_t, 5>{0, -1, -1, -1, -1}));
  EXPECT_EQ(Scene.StatusWindow.Cursor, 0);
  EXPECT_EQ(Scene.CommandState, kBattleActorCommand);
}

TEST_F(BattleSceneTest, ABattleTestsLayoutStaysWithTheBattleScene) {
  LcfBattle->BattleLayout = 1;
  TBattleRequest request;
  request.TroopID = 1;
  request.Layout = 2;
  Scene.SetRequest(request);
  Scene.StartBattle();
  EXPECT_EQ(Scene.BattleLayout, 2);
  EXPECT_EQ(CurrentBattleLayout(), 2);
  EXPECT_EQ(LcfBattle->BattleLayout, 1);
  // The status window stands as layout 2 places it: the whole width.
  EXPECT_EQ(Scene.StatusWindow.X, 0);
  EXPECT_EQ(Scene.StatusWindow.Width, 320);
  // A battle without a layout of its own takes the database's.
  Start();
  EXPECT_EQ(Scene.BattleLayout, 1);
}

TEST_F(BattleSceneTest, TheStartMessageIsTheVocabularysWordAlone) {
  LcfVocabulary->BattleStart = "Enemies appear!";
  std::string shown;
  F.Draw.OnWaitFrame = [&] {
    if (shown.empty()) shown = Scene.MessageWindow.Lines[0];
  };
  Start();
  EXPECT_EQ(shown, "Enemies appear!");
}

TEST_F(BattleSceneTest, AnActorWhoChoosesToRunSettlesIntoItsStance) {
  LcfBattle->Commands.SetCount(1);
  LcfBattle->Commands.GetItem(1).CommandKind = 5;  // escape
  Start();
  TLcfgPlayerItem& hero = Actor(1);
  hero.OwnCommands = true;
  hero.SetBattleCommand(0, 1);
  hero.Sprite.State = kSpriteIdle;
  Scene.CommandState = kBattleActorCommand;
  Scene.CommandedIndex = 0;
  Scene.ActorCommandWindow.SetupActor(1);
  Scene.ActorCommandWindow.SetCursor(0);
  Scene.ActorCommandWindow.SetActive(true);
  F.Devices.KeyDown(KeyCode::Return);
  F.Input.Update();
  Scene.UpdateActorCommand();
  F.Devices.KeyUp(KeyCode::Return);
  F.Input.Update();
  EXPECT_TRUE(hero.Action.IsBasic(kBasicEscape));
  EXPECT_EQ(hero.Sprite.State, kSpriteSettle);
}

TEST_F(BattleSceneTest, APoseThatIsABattleAnimationPlaysToItsLastFrameBeforeTheActorGoesOn) {
  // A battle animation of 50 frames: its last frame comes 98 sprite frames after its start,
  // long after the 30 frames a pose drawn from a sheet takes.
  LcfAnimation->GetOrCreateItem(1).Patterns.SetCount(50);
  // The damaged pose (entry 5), the item pose (entry 11) and a skill's own pose (entry 12) are
  // that animation; every other entry is drawn from its sheet.
  TLcfAnimation2Item& set = LcfAnimation2->GetOrCreateItem(1);
  for (int32_t entry : {5, 11, 12}) {
    TLcfBattleMyCharacterItem& pose = *set.Poses.ItemAt(entry);
    pose.PoseKind = 1;
    pose.PoseAnimation = 1;
  }
  LcfPlayer->GetItem(1).BattleAnimationSetID = 1;
  TLcfSkillItem& glow = LcfSkill->GetOrCreateItem(1);
  glow.Scope = kScopeEnemy;
  glow.AffectHP = 1;
  glow.Power = 5;
  glow.Variance = 0;
  glow.HitRate = 100;
  // The skill plays no animation of its own on the enemy, which the hand-over would wait for.
  glow.BattleAnimation = 0;
  glow.Animations.GetOrCreateItem(1).SkillPose = 12;
  Start();
  TLcfgPlayerItem& hero = Actor(1);
  // The damaged and the item pose hold until the animation has played.
  for (int32_t state : {int32_t{kSpriteDamaged}, 6}) {
    SCOPED_TRACE(state);
    hero.Sprite.State = state;
    hero.Sprite.Timer = 0;
    hero.Sprite.PoseFrame = 0;
    hero.Sprite.FollowUp = 0;
    int frames = 0;
    while (hero.Sprite.State == state && frames < 200) {
      Scene.UpdateFrame();
      ++frames;
    }
    EXPECT_EQ(frames, 98);
  }
  // A skill's pose: its effect is handed over after 30 frames as always, but the actor casts on
  // until the animation has played.
  hero.Action.Reset();
  hero.Action.Kind = kActSkill;
  hero.Action.SkillID = 1;
  hero.Action.TargetKind = kTargetEnemy;
  hero.Action.TargetIndex = 0;
  SetRandomSource([](int32_t) { return 0; });
  Scene.UseSkill(hero);
  ASSERT_EQ(hero.Sprite.State, kSpriteSkill);
  for (int frame = 0; frame < 300 && hero.Sprite.State == kSpriteSkill; ++frame)
    Scene.UpdateFrame();
  EXPECT_EQ(hero.Sprite.PoseFrame, 98);
  EXPECT_NE(std::find_if(Log.begin(), Log.end(),
                         [](const std::string& e) { return e.rfind("damage enemy0 ", 0) == 0; }),
            Log.end());
}

namespace {

// The battle interpreter runs a battle-condition branch; whether its body ran.
bool BattleBranchHolds(std::vector<int32_t> params) {
  constexpr int32_t kMark = 9, kBranchEnd = 22011;
  LcfgSystem->SetSwitch(kMark, 0);
  TLcfEventScriptList script;
  script.AddLine(TEventLineValue{kCmdBattleBranch, 0, "", std::move(params)});
  script.AddLine(TEventLineValue{kCmdSwitches, 1, "", {0, kMark, kMark, 0}});
  script.AddLine(TEventLineValue{kBranchEnd, 0, "", {}});
  script.AddLine(TLcfEventScriptLine{});
  LcfgBattleScripter->PushFrame(std::make_shared<const TScriptList>(script), 0);
  for (int frame = 0; frame < 10 && LcfgBattleScripter->IsRunning(); ++frame)
    LcfgBattleScripter->RunFrame();
  return LcfgSystem->GetSwitch(kMark) != 0;
}

}  // namespace

// The scene's own choice paths: an actor's command taken with the decision key, a target taken in
// the enemy window while the scene's frames run, as a player enters them.
class BattleChoiceTest : public BattleSceneTest {
 protected:
  void SetUp() override {
    BattleSceneTest::SetUp();
    LcfBattle->Commands.SetCount(2);
    LcfBattle->Commands.GetItem(1).CommandKind = 0;  // attack
    LcfBattle->Commands.GetItem(2).CommandKind = 3;  // defend
    for (int32_t id : {1, 2}) {
      Actor(id).OwnCommands = true;
      Actor(id).SetBattleCommand(0, 1);
      Actor(id).SetBattleCommand(1, 2);
    }
  }
  // Keys pressed during the frames the scene runs on its own (a modal choice): each goes down at
  // one frame and up at the next.
  void KeysInFrames(std::vector<int> keys) {
    auto pending = std::make_shared<std::deque<int>>(keys.begin(), keys.end());
    auto held = std::make_shared<int>(-1);
    F.Draw.OnWaitFrame = [this, pending, held] {
      F.Waits++;
      if (*held >= 0) {
        F.Devices.KeyUp(*held);
        *held = -1;
      } else if (!pending->empty()) {
        *held = pending->front();
        pending->pop_front();
        F.Devices.KeyDown(*held);
      }
    };
  }
  // The actor at a party place takes the command at a cursor place with the decision key.
  void Command(int32_t partyIndex, int cursor) {
    Scene.CommandState = kBattleActorCommand;
    Scene.CommandedIndex = partyIndex;
    Scene.ActorCommandWindow.SetupActor(LcfgPartyInfo->Members[static_cast<size_t>(partyIndex)]);
    Scene.ActorCommandWindow.SetCursor(cursor);
    Scene.ActorCommandWindow.SetActive(true);
    F.Devices.KeyDown(KeyCode::Return);
    F.Input.Update();
    F.Devices.KeyUp(KeyCode::Return);
    Scene.UpdateActorCommand();
  }
};

TEST_F(BattleChoiceTest, TheBattleBranchAsksTheSceneForTheActingActorsCommandAndTarget) {
  Start();
  // Hero 2 defends; hero 1 attacks the second slime, picked in the enemy window.
  Command(1, 1);
  ASSERT_TRUE(Actor(2).Action.IsBasic(kBasicDefend));
  KeysInFrames({KeyCode::Down, KeyCode::Return});
  Command(0, 0);
  ASSERT_TRUE(Actor(1).Action.IsBasic(kBasicAttack));
  ASSERT_EQ(Actor(1).Action.TargetIndex, 1);
  ASSERT_EQ(Scene.CommandState, kBattleChooseActor);
  struct TCase {
    const char* Name;
    std::vector<int32_t> Params;
    bool Holds;
  };
  // Before anybody acts there is no current actor and no current target.
  const TCase before[] = {
      {"hero 1 chose attack, not acting yet", {5, 1, 1}, false},
      {"no action, no target", {4, 1}, false},
  };
  for (const TCase& c : before) EXPECT_EQ(BattleBranchHolds(c.Params), c.Holds) << c.Name;
  // The scene marks hero 1 acting when its attack starts.
  ASSERT_TRUE(Scene.PerformAction(Actor(1)));
  const TCase acting[] = {
      {"hero 1 acts with attack", {5, 1, 1}, true},
      {"hero 1 did not choose defend", {5, 1, 2}, false},
      {"hero 2 chose defend but does not act", {5, 2, 2}, false},
      {"the attack aims at the second slime", {4, 1}, true},
      {"not at the first", {4, 0}, false},
  };
  for (const TCase& c : acting) EXPECT_EQ(BattleBranchHolds(c.Params), c.Holds) << c.Name;
  // Outside the two action states the target is not asked.
  Scene.CommandState = kBattlePartyCommand;
  EXPECT_FALSE(BattleBranchHolds({4, 1}));
}

TEST_F(BattleChoiceTest, TheTargetCursorGoesRoundTheEnemiesListedAndNoFurther) {
  // The target list holds the two slimes and nothing else: past the last one the cursor comes
  // back to the first, and above the first it goes to the last.
  struct TCase {
    const char* Name;
    std::vector<int> Keys;
    int32_t Target;
  };
  for (const TCase& c : {TCase{"down", {KeyCode::Down, KeyCode::Return}, 1},
                         TCase{"down twice", {KeyCode::Down, KeyCode::Down, KeyCode::Return}, 0},
                         TCase{"up", {KeyCode::Up, KeyCode::Return}, 1}}) {
    SCOPED_TRACE(c.Name);
    Start();
    KeysInFrames(c.Keys);
    Command(0, 0);
    ASSERT_TRUE(Actor(1).Action.IsBasic(kBasicAttack));
    EXPECT_EQ(Actor(1).Action.TargetKind, kTargetEnemy);
    EXPECT_EQ(Actor(1).Action.TargetIndex, c.Target);
  }
}

TEST_F(BattleChoiceTest, ATroopPageOnAnActorsCommandRunsForTheCommandItChose) {
  // Page 1 waits for hero 1's attack, page 2 for hero 2's attack.
  for (int32_t actor : {1, 2}) {
    TLcfBattleEventPageItem& page = LcfMonGroup->GetItem(1).Pages.AddNewItem();
    page.Trigger.Flags = kBattleTrigCommand;
    page.Trigger.CommandActorID = actor;
    page.Trigger.CommandID = 1;
    TLcfEventScriptList script;
    script.AddLine(TEventLineValue{kCmdSwitches, 0, "", {0, 10 + actor, 10 + actor, 0}});
    script.AddLine(TLcfEventScriptLine{});
    page.Script = script;
  }
  Start();
  Command(1, 1);
  KeysInFrames({KeyCode::Return});
  Command(0, 0);
  ASSERT_TRUE(Actor(1).Action.IsBasic(kBasicAttack));
  // Each actor's turn comes to the front of the queue with its own command.
  for (int32_t id : {1, 2}) Scene.RunBattleEvents(&Actor(id), 1);
  EXPECT_EQ(LcfgSystem->GetSwitch(11), 1);
  EXPECT_EQ(LcfgSystem->GetSwitch(12), 0);
}

TEST_F(BattleSceneTest, AForcedFlightHoldsTheMapsEventsUntilTheBattleHasEnded) {
  // The map's interpreter waits in the middle of a script while the battle runs.
  TLcfEventScriptList mapScript;
  mapScript.AddLine(TEventLineValue{kCmdSwitches, 0, "", {0, 8, 8, 0}});
  mapScript.AddLine(TLcfEventScriptLine{});
  TLcfBattleEventPageItem& page = LcfMonGroup->GetItem(1).Pages.AddNewItem();
  page.Trigger.Flags = kBattleTrigTurn;
  page.Trigger.TurnA = 0;
  page.Trigger.TurnB = 0;
  TLcfEventScriptList script;
  script.AddLine(TEventLineValue{kCmdForceBattleEnd, 0, "", {0, 0, 0}});
  script.AddLine(TLcfEventScriptLine{});
  page.Script = script;
  Start();
  LcfgScripter->PushFrame(std::make_shared<const TScriptList>(mapScript), 0);
  Scene.RunBattleEvents(nullptr, 3);
  EXPECT_FALSE(GameSeams.Battle->EventsMayRun());
  EXPECT_EQ(Scene.CommandState, kBattleEscaped);
  RunMapInterpreter(*LcfgScripter);
  EXPECT_EQ(LcfgSystem->GetSwitch(8), 0);
  RunToEnd();
  EXPECT_EQ(Results, std::vector<uint8_t>{kResultEscape});
  EXPECT_TRUE(GameSeams.Battle->EventsMayRun());
  RunMapInterpreter(*LcfgScripter);
  EXPECT_EQ(LcfgSystem->GetSwitch(8), 1);
}

TEST_F(BattleSceneTest, AnActorsEscapeActionTakesThePartyOutOrLeavesItStanding) {
  LcfMonster->GetItem(1).Agility = 50;
  for (const bool away : {false, true}) {
    Start();
    TLcfgPlayerItem& hero = Actor(1);
    hero.Action.Reset();
    hero.Action.Kind = kActBasic;
    hero.Action.BasicAction = kBasicEscape;
    SetRandomSource([away](int32_t n) { return away ? 0 : n - 1; });
    ASSERT_TRUE(Scene.PerformAction(hero));
    if (away) {
      EXPECT_EQ(Scene.CommandState, kBattleEscaped);
      RunToEnd();
      EXPECT_EQ(Results, std::vector<uint8_t>{kResultEscape});
    } else {
      // The try failed: the actor settles and does nothing more this turn; the battle goes on.
      EXPECT_NE(Scene.CommandState, kBattleEscaped);
      EXPECT_TRUE(hero.Action.IsBasic(kBasicNothing));
      EXPECT_EQ(hero.Sprite.State, kSpriteSettle);
      EXPECT_EQ(Scene.EscapeChance, 60);
    }
  }
}
