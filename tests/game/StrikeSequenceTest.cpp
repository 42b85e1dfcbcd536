// An actor's strike sequence on a battle scene that writes down what it is handed: the first
// hand-over waits for the sprite timer, a double-attack weapon hands over two hits, a hit-all
// weapon strikes every enemy, and a cycling missile skips dead enemies. Also placement, facings
// and the row change.
#include <gtest/gtest.h>

#include "../data/GraphicsFixtures.h"
#include "data/LD_Animation.h"
#include "data/LD_BattleMyCharacter.h"
#include "data/LD_Status.h"
#include "media/CirrelBoard.h"

#include "data/DataBaseObj.h"
#include "data/LD_Battle.h"
#include "data/LD_Item.h"
#include "data/LD_MonGroup.h"
#include "data/LD_Monster.h"
#include "data/LD_Player.h"
#include "game/LGD_Monster.h"
#include "game/LGD_PartyInfo.h"
#include "game/LGD_Player.h"
#include "game/LGD_Screen.h"
#include "game/LGD_System.h"
#include "game/SaveData.h"

namespace {

// Stands in for the battle scene and deals no damage: it notes when and on whom each hit lands, so
// the tests see the timing and targets the sprite code chose. Its other answers keep the sequence
// free of outside effects.
class TFakeBattleScene : public TActorBattleScene {
 public:
  struct THit {
    // The frame counter of the test's own loop, which must be kept in Frame for this to be right.
    int32_t AtFrame;
    // Counted from 0 like the action's TargetIndex; -1 marks the effects of a skill.
    int32_t Enemy;
    int32_t Timer;
  };
  std::vector<THit> Hits;
  int32_t Frame = 0;
  int32_t Events = 0;

  void StrikeTarget(TLcfgPlayerItem& actor, TLcfgUnitItem& target) override {
    // IDs count from 1, so one is taken off to get the index. The timer is read here because it
    // goes on changing afterwards.
    Hits.push_back({Frame, target.ID - 1, actor.Sprite.Timer});
  }
  void CheckActionTarget(TLcfgPlayerItem&) override {}
  bool ReflectSkill(TLcfgPlayerItem&) override { return false; }
  void ApplySkillEffects(TLcfgPlayerItem&) override { Hits.push_back({Frame, -1, 0}); }
  void StartSkillAnimation(TLcfgPlayerItem&) override {}
  void RunBattleEvents(TLcfgPlayerItem&) override { ++Events; }
  // A factor of 1 leaves the number of hits to the weapon alone.
  int32_t ComboFactor(TLcfgPlayerItem&) override { return 1; }
  bool EventsBusy() const override { return false; }
  bool EscapeAllowed() const override { return true; }
};

// One hero against three enemies in a running battle. The database records are filled in first,
// because the party, the troop and the battle placement are set up from them.
class StrikeWorld : public ::testing::Test {
 protected:
  StrikeWorld() {
    TLcfPlayerItem& rec = LcfPlayer->GetOrCreateItem(1);
    rec.Name = "Hero";
    rec.UnarmedAnimation = 0;
    // Filled for all 99 levels with the same value, so the hero's level makes no difference.
    for (int32_t level = 1; level <= 99; ++level)
      for (int32_t p = 0; p < 6; ++p) rec.SetParameter(p, level, 50);
    for (int32_t id = 1; id <= 3; ++id) {
      TLcfMonsterItem& e = LcfMonster->GetOrCreateItem(id);
      e.MaxHP = 100;
    }
    TLcfMonGroupItem& troop = LcfMonGroup->GetOrCreateItem(1);
    for (int32_t id = 1; id <= 3; ++id) {
      TLcfMonGroupMonsterItem& m = troop.Members.AddNewItem();
      m.MonsterID = id;
      // Puts the enemies at x 80, 120 and 160.
      m.X = 40 + 40 * id;
      m.Y = 100;
    }
    Save = std::make_unique<TLcfgSaveData>();
    LcfgSystem->SceneId = lsBattle;
    LcfgPartyInfo->AddMember(1);
    LcfgMonster->SetupTroop(1, 0, 0, 0, false);
    LcfgPlayer->PrepareBattle(0, 0, 0, false, false, 300000);
  }

  TLcfItemItem& Weapon(int32_t id) {
    // Creates the lower ids as well, so that the list has no gaps below the weapon asked for.
    for (int32_t i = 1; i <= id; ++i) LcfItem->GetOrCreateItem(i);
    TLcfItemItem& w = LcfItem->GetOrCreateItem(id);
    w.ItemType = kItemWeapon;
    w.BattleAnimation = 0;
    return w;
  }
  TLcfgPlayerItem& Hero() { return LcfgPlayer->GetItem(1); }

  // Runs battle frames until the sprite settles (at most a limit).
  void Run(int32_t maxFrames = 1000) {
    // The scene's own counter drives the loop, so each hit is stamped with the frame it fell in.
    // Counting starts at 1.
    for (Scene.Frame = 1; Scene.Frame <= maxFrames; ++Scene.Frame) {
      Hero().UpdateSprite(Scene);
      LcfgMonster->UpdateBattle();
      LcfgPlayer->UpdateBattle();
      // Idle is tested after the update, so a sequence has at least one frame to get going. When
      // the limit runs out instead, the tests notice by their hit counts or the sprite state.
      if (Hero().Sprite.State == kSpriteIdle) return;
    }
  }
  // Aims a plain attack and starts its sequence; the hits follow while Run advances the frames.
  // The index counts enemies from 0.
  void Attack(int32_t targetKind, int32_t index) {
    Hero().Action.Reset();
    Hero().Action.Kind = kActBasic;
    Hero().Action.BasicAction = kBasicAttack;
    Hero().Action.TargetKind = static_cast<uint8_t>(targetKind);
    Hero().Action.TargetIndex = index;
    Hero().BeginAttack();
  }

  TLcfDataBase Db;
  // Declared after Db, so it is destroyed before the database.
  std::unique_ptr<TLcfgSaveData> Save;
  TFakeBattleScene Scene;
};

TEST_F(StrikeWorld, FirstHitWaitsForTheTimer) {
  Weapon(1);
  Hero().SetEquipmentSlot(0, 1);
  Attack(kTargetEnemy, 1);
  Run();
  ASSERT_EQ(Scene.Hits.size(), 1u);
  EXPECT_EQ(Scene.Hits[0].Enemy, 1);
  // The hand-over must not come before the sprite timer has passed 59.
  EXPECT_GT(Scene.Hits[0].Timer, 59);
  EXPECT_GE(Scene.Hits[0].AtFrame, 30);
  // Battle events are run once for the whole action.
  EXPECT_EQ(Scene.Events, 1);
  EXPECT_EQ(Hero().Sprite.State, kSpriteIdle);
}

TEST_F(StrikeWorld, DoubleAttackWeaponHandsOverTwoHits) {
  Weapon(1).DoubleAttack = 1;
  Hero().SetEquipmentSlot(0, 1);
  Attack(kTargetEnemy, 0);
  Run();
  ASSERT_EQ(Scene.Hits.size(), 2u);
  EXPECT_EQ(Scene.Hits[0].Enemy, 0);
  EXPECT_EQ(Scene.Hits[1].Enemy, 0);
  // The second hit is a strike of its own and comes at least 30 frames later, not in the same
  // frame.
  EXPECT_GE(Scene.Hits[1].AtFrame - Scene.Hits[0].AtFrame, 30);
}

TEST_F(StrikeWorld, ExtraStrikesOfTheWeaponSetting) {
  TLcfItemItem& w = Weapon(1);
  w.Animations.GetOrCreateItem(1).ExtraStrikes = 2;
  Hero().SetEquipmentSlot(0, 1);
  Attack(kTargetEnemy, 2);
  Run();
  // The ordinary strike and the two extra ones.
  EXPECT_EQ(Scene.Hits.size(), 3u);
}

TEST_F(StrikeWorld, HitAllWeaponStrikesEveryEnemy) {
  Weapon(1).AttackAll = 1;
  Hero().SetEquipmentSlot(0, 1);
  Attack(kTargetEnemy, 0);
  Run();
  // The attack was aimed at enemy 0; the weapon has widened the action's target to the whole
  // troop.
  EXPECT_EQ(Hero().Action.TargetKind, kTargetAllEnemies);
  ASSERT_EQ(Scene.Hits.size(), 3u);
  for (int32_t i = 0; i < 3; ++i) {
    EXPECT_EQ(Scene.Hits[i].Enemy, i);
    // One swing reaches them all in the same frame, unlike the repeated strikes of a double
    // attack.
    EXPECT_EQ(Scene.Hits[i].AtFrame, Scene.Hits[0].AtFrame);
  }
}

TEST_F(StrikeWorld, CyclingMissileSkipsDeadEnemies) {
  TLcfItemItem& bow = Weapon(1);
  // In this mode the missile goes from enemy to enemy, although the attack names just the first.
  bow.MissileMode = 3;
  TLcfCBADataItem& setting = bow.Animations.GetOrCreateItem(1);
  setting.Ranged = 1;
  setting.MissileSpeed = 0;
  Hero().SetEquipmentSlot(0, 1);
  // The second enemy is dead before the attack begins, so the cycle goes from index 0 straight to
  // 2 and two hits remain of three.
  LcfgMonster->ItemAt(1)->HP = 0;
  Attack(kTargetEnemy, 0);
  Run();
  ASSERT_EQ(Scene.Hits.size(), 2u);
  EXPECT_EQ(Scene.Hits[0].Enemy, 0);
  EXPECT_EQ(Scene.Hits[1].Enemy, 2);
  // The missile flies its period (40) before the hit, and the strike waits for the timer.
  EXPECT_GT(Scene.Hits[0].Timer, 59);
}

TEST_F(StrikeWorld, SteppingForwardAndBack) {
  TLcfItemItem& w = Weapon(1);
  w.Animations.GetOrCreateItem(1).MovementKind = 1;
  Hero().SetEquipmentSlot(0, 1);
  int32_t homeX = Hero().BattleX;
  Attack(kTargetEnemy, 0);
  bool moved = false;
  // Steps the frames itself instead of calling Run, because the hero's position has to be watched
  // between them: at the end he is back home and the movement can no longer be seen.
  for (Scene.Frame = 1; Scene.Frame < 400; ++Scene.Frame) {
    Hero().UpdateSprite(Scene);
    LcfgMonster->UpdateBattle();
    moved = moved || Hero().BattleX != homeX;
    if (Hero().Sprite.State == kSpriteIdle) break;
  }
  EXPECT_TRUE(moved);
  EXPECT_EQ(Scene.Hits.size(), 1u);
  // He must land exactly on the starting x, or the error would add up over a battle.
  EXPECT_EQ(Hero().BattleX, homeX);
}

TEST_F(StrikeWorld, SkillHandsOverItsEffects) {
  LcfSkill->GetOrCreateItem(1).SPCost = 0;
  Hero().Action.Reset();
  Hero().Action.Kind = kActSkill;
  Hero().Action.SkillID = 1;
  Hero().Action.TargetKind = kTargetAllEnemies;
  Hero().BeginSkill();
  Run();
  ASSERT_EQ(Scene.Hits.size(), 1u);
  // The effects were handed over as a whole, not as a strike on each enemy.
  EXPECT_EQ(Scene.Hits[0].Enemy, -1);
  EXPECT_EQ(Scene.Events, 1);
}

TEST_F(StrikeWorld, PlacementFacingsAndRows) {
  // Manual placement: the database's battle x less 24 for the front row.
  TLcfgPlayerItem& hero = Hero();
  EXPECT_EQ(hero.BattleX, LcfPlayer->GetItem(1).BattleX - 24);
  // Half of the 300000 given to PrepareBattle in the constructor.
  EXPECT_EQ(hero.TurnGauge, 150000);
  LcfgPlayer->UpdateFacings(0);
  EXPECT_EQ(hero.Facing, 0);  // enemies stand left of the actor
  int32_t x = hero.BattleX;
  hero.Row = 1;
  hero.FollowRowChange(0);
  // The back row has no offset, so the 24 taken off for the front row comes back.
  EXPECT_EQ(hero.BattleX, x + 24);
  // The home position has to move along, as it is where the sprite returns to after stepping
  // forward.
  EXPECT_EQ(hero.Sprite.Home.X, x + 24);
  hero.Row = 0;
  hero.FollowRowChange(0);
  EXPECT_EQ(hero.BattleX, x);
  LcfgPlayer->PrepareBattle(1, 0, 0, false, false, 300000);
  // With 1 as the first argument the gauge starts full instead of at half.
  EXPECT_EQ(hero.TurnGauge, 300000);
}

TEST_F(StrikeWorld, SpriteEntriesAndFrames) {
  TLcfgPlayerItem& hero = Hero();
  struct TCase {
    int32_t State, Facing, Entry;
  };
  // States 1 and 2 trade their entries with the facing: state 1 gives entry 1 when facing 0 and
  // entry 2 when facing 1, and state 2 the reverse. Some states share an entry, such as 4 and 12
  // or 13 and 16.
  for (const TCase& c :
       {TCase{1, 0, 1}, TCase{1, 1, 2}, TCase{2, 0, 2}, TCase{2, 1, 1}, TCase{3, 0, 1},
        TCase{4, 0, 8}, TCase{12, 0, 8}, TCase{5, 0, 3}, TCase{6, 0, 11}, TCase{7, 0, 4},
        TCase{8, 0, 5}, TCase{10, 0, 7}, TCase{13, 0, 9}, TCase{16, 0, 9}, TCase{14, 0, 10},
        TCase{15, 0, 0}, TCase{17, 0, 0}}) {
    hero.Sprite.State = c.State;
    hero.Facing = c.Facing;
    EXPECT_EQ(hero.SpriteEntry(), c.Entry) << c.State;
  }
  hero.Facing = 0;
  struct TFrameCase {
    int32_t State;
    std::vector<int32_t> Frames;  // at timers 0, 20, 40, 60, 80
  };
  // A frame lasts 20 timer steps. States 1 and 10 stop on frame 2, state 8 holds it once more and
  // falls back to 0 at 80, and state 0 swings 0, 1, 2, 1 and starts over.
  for (const TFrameCase& c : {TFrameCase{1, {0, 1, 2, 2, 2}}, TFrameCase{8, {0, 1, 2, 2, 0}},
                              TFrameCase{10, {0, 1, 2, 2, 2}}, TFrameCase{0, {0, 1, 2, 1, 0}}}) {
    hero.Sprite.State = c.State;
    for (int32_t i = 0; i < 5; ++i) {
      hero.Sprite.Timer = i * 20;
      EXPECT_EQ(hero.SpriteFrame(), c.Frames[static_cast<size_t>(i)]) << c.State << " " << i;
    }
  }
  // A set whose frame period is 0 takes the default instead of dividing by it.
  LcfAnimation2->GetOrCreateItem(1).SetValue2 = 0;
  hero.Sprite.State = 1;
  hero.Sprite.Timer = 40;
  // With the default period of 20, timer 40 gives frame 2, the same as in the table above.
  EXPECT_EQ(hero.SpriteFrame(), 2);
}

TEST_F(StrikeWorld, PoseSheetDrawnPlainAndMirrored) {
  graphics_test::TTempGameFolder folder("actor-sprite");
  TBitmap image = graphics_test::CodedBitmap(144, 96);
  for (int y = 48; y < 96; ++y)
    for (int x = 0; x < 144; ++x) image.ScanLine(y)[x] = x < 24 ? 5 : x < 48 ? 6 : 7;
  folder.WritePicture("BattleCharSet", "Hero", image);
  TLcfBattleMyCharacterItem& idle = *LcfAnimation2->GetOrCreateItem(1).Poses.FindItem(1);
  idle.FileName = "Hero";
  // Selects the lower row of the sheet, the one painted above.
  idle.RowIndex = 1;
  TLcfgPlayerItem& hero = Hero();
  hero.PrepareSpriteState();
  EXPECT_EQ(hero.Sprite.State, kSpriteSettle);
  hero.LoadBattleSheets();
  // Forced to idle at timer 0, so that the first frame of the painted pose is drawn.
  hero.Sprite.State = kSpriteIdle;
  hero.Sprite.Timer = 0;
  hero.BattleX = 100;
  hero.BattleY = 100;
  TCirrelBoard board(320, 240);
  hero.DrawBattler(board, 0, 0);
  EXPECT_EQ(graphics_test::IndexAt(board, 90, 100), 5);
  EXPECT_EQ(graphics_test::IndexAt(board, 110, 100), 6);
  hero.Facing = 1;
  TCirrelBoard mirrored(320, 240);
  hero.DrawBattler(mirrored, 0, 0);
  // The two colours have changed sides, so the frame is mirrored about the hero's position.
  EXPECT_EQ(graphics_test::IndexAt(mirrored, 90, 100), 6);
  EXPECT_EQ(graphics_test::IndexAt(mirrored, 110, 100), 5);
  // Under a screen tone with more red the sprite turns redder (index 5 is red 40 alone).
  LcfgScreen->SetTone(200, 100, 100, 100, 0);
  TCirrelBoard toned(320, 240);
  hero.DrawBattler(toned, 0, 0);
  // The hero still faces 1, so index 5 is now at x 110. The top five bits of the 16-bit pixel are
  // red; untoned they would be 40 >> 3, which is 5.
  EXPECT_GT(toned.ScanLine(100)[110] >> 11, 40 >> 3);
  EXPECT_EQ((toned.ScanLine(100)[110] >> 5) & 63, 0);
  LcfgScreen->SetTone(100, 100, 100, 100, 0);
}

// Gives each effect a frame of its own, the flash in frame 1 and the shake in frame 2, so the test
// can tell from the tick which frame was playing.
class TRecordingPlayer : public TTroopAnimationPlayer {
 public:
  // Belongs to the test and must be set before the first sound. The player is handed over to
  // LcfgPlayer, while the list stays readable outside.
  std::vector<int32_t>* Sounds = nullptr;
  void SetAnimation(int32_t, bool, bool) override {}
  void Clear() override {}
  int32_t TimingFrameCount() const override { return 0; }
  TFlash GetTargetFlash(int32_t frame) const override { return {31, 0, 0, frame == 1 ? 20 : 0}; }
  TFlash GetScreenFlash(int32_t) const override { return {}; }
  int32_t GetShakeKind(int32_t frame) const override { return frame == 2 ? 1 : 0; }
  void PlayFrameSounds(int32_t frame) override { Sounds->push_back(frame); }
};

TEST_F(StrikeWorld, PartyAnimationFlashesShakesAndSounds) {
  TLcfAnimationItem& anim = LcfAnimation->GetOrCreateItem(1);
  anim.Patterns.Clear();
  for (int i = 0; i < 4; ++i) anim.Patterns.AddNewItem();
  std::vector<int32_t> sounds;
  auto player = std::make_unique<TRecordingPlayer>();
  player->Sounds = &sounds;
  LcfgPlayer->SetAnimationPlayer(std::move(player));
  LcfgPlayer->ShowBattleAnimation(1, false, 0);
  std::vector<int32_t> levels, shakes;
  // The bound of 10 lies above the expected 8, so an animation that runs too long is noticed
  // without hanging the test.
  for (int tick = 0; tick < 10 && LcfgPlayer->AnimationRunning; ++tick) {
    LcfgPlayer->UpdateBattle();
    levels.push_back(static_cast<int32_t>(Hero().FlashLevel));
    shakes.push_back(Hero().ShakeFrames);
  }
  // Four frames of two ticks each: the animation stops on the eighth tick.
  EXPECT_FALSE(LcfgPlayer->AnimationRunning);
  EXPECT_EQ(levels.size(), 8u);
  EXPECT_EQ(levels[2], 20);                      // frame 1 on ticks 2 and 3
  EXPECT_GT(shakes[4], 0);                       // frame 2 shakes the member
  std::vector<int32_t> expected = {0, 1, 2, 3};  // frames on the odd ticks 1, 3, 5, 7
  EXPECT_EQ(sounds, expected);
}

}  // namespace
