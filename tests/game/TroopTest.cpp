// Enemies in battle and the troop: set-up with appearance, condition fall-back, placement and
// gauges; facings; the rated action choice with its draws; transformation and the troop's
// animation timing.
#include <gtest/gtest.h>

#include "../data/GraphicsFixtures.h"
#include "BattleFixtures.h"
#include "ScriptedRandom.h"

namespace {

using TDraws = std::vector<int32_t>;

// Sets up enemies and troops in a battle scene and checks their placement, choices, timers and
// drawing. The fixture writes two pictures of known size, 40 by 40 and 20 by 300, because
// placement, draw order and animation heights are worked out from the sprite. Tests build either a
// database troop with MakeTroop and start it through SetupTroop, or add single enemies with
// AddEnemy when the troop's set-up does not matter. Random choices are scripted, so a test fixes
// the values drawn and can also check the range and order of the draws.
class Troop : public BattleWorld {
 protected:
  Troop() : Folder("troop-test") {
    TBitmap small = graphics_test::CodedBitmap(40, 40);
    // Painted in one index, so that a pixel anywhere inside the sprite decodes to 33.
    for (int y = 0; y < 40; ++y)
      for (int x = 0; x < 40; ++x) small.ScanLine(y)[x] = 33;
    Folder.WritePicture("Monster", "Small", small);
    Folder.WritePicture("Monster", "Tall", graphics_test::CodedBitmap(20, 300));
    Enemy(1).GraphicName = "Small";
    Enemy(2).GraphicName = "Tall";
    SetScene(lsBattle);
    MakeLiveActors();
  }
  // The party the enemies face: live actors.
  TLcfgPlayerItem& Actor(int32_t id) { return LiveActor(id); }

  // Troop 1 with members (enemy ID, x, y, hidden).
  TLcfMonGroupItem& MakeTroop(std::initializer_list<std::array<int32_t, 4>> members) {
    TLcfMonGroupItem& t = LcfMonGroup->GetOrCreateItem(1);
    // Some tests call this twice, and members of the earlier troop must not remain in the record.
    t.Members.Clear();
    for (const auto& m : members) {
      TLcfMonGroupMonsterItem& item = t.Members.AddNewItem();
      item.MonsterID = m[0];
      item.X = m[1];
      item.Y = m[2];
      item.Hidden = static_cast<uint8_t>(m[3]);
    }
    return t;
  }

  // Enemies added straight to the troop (each creation draws its bobbing phase).
  TLcfgMonsterItem& AddEnemy(int32_t enemyId) {
    TLcfgMonsterItem& e = LiveTroop.AddNewItem();
    e.Setup(enemyId);
    return e;
  }

  graphics_test::TTempGameFolder Folder;
};

TEST_F(Troop, FixedPlacementMirrorsUnderConditionTwoAndKeepsSpritesOnScreen) {
  MakeTroop({{1, 100, 5, 0}, {1, 60, 225, 0}, {2, 200, 120, 0}, {1, 30, 100, 0}});
  LiveTroop.SetupTroop(1, 2, 0, 0, false);
  ASSERT_EQ(LiveTroop.Count(), 4);
  // Condition 2 mirrors x across a width of 320: 320 - 100 = 220, and for the last member 320 - 30
  // = 290.
  EXPECT_EQ(LiveTroop.GetItemAt(0).BattleX, 220);
  EXPECT_EQ(LiveTroop.GetItemAt(0).BattleY, 20);   // height 40: at least 20
  EXPECT_EQ(LiveTroop.GetItemAt(1).BattleY, 210);  // and at most 230 - 20
  EXPECT_EQ(LiveTroop.GetItemAt(2).BattleY, 150);  // taller than the band: its top half shows
  EXPECT_EQ(LiveTroop.GetItemAt(3).BattleX, 290);
  LiveTroop.SetupTroop(1, 0, 0, 0, false);
  // Under condition 0 the x of the record is used as it stands.
  EXPECT_EQ(LiveTroop.GetItemAt(0).BattleX, 100);
  EXPECT_EQ(LiveTroop.GetItemAt(3).BattleY, 100);
  EXPECT_EQ(LiveTroop.GetItemAt(0).SpriteWidth(), 40);
  // Four members have the indexes 0 to 3, so 4 is the first one out of range.
  EXPECT_THROW(LiveTroop.GetItemAt(4), Exception);
}

TEST_F(Troop, AutomaticPlacementUsesTheLayoutPositions) {
  TLcfMonGroupItem& t = MakeTroop({{1, 0, 0, 0}, {1, 0, 0, 1}, {1, 0, 0, 0}});
  t.AutoPlacement = 1;
  LiveTroop.SetupTroop(1, 0, 1, 0, false);
  // Present members count among the present; a hidden one among the whole troop.
  EXPECT_EQ(LiveTroop.GetItemAt(0).BattleX, TLcfBattle::GetEnemyBattlerX(0, 1, 0, 2, 0, 20));
  // The hidden second member is placed as index 1 of 3. The third is placed as index 1 of 2,
  // because the hidden one does not count among those present.
  EXPECT_EQ(LiveTroop.GetItemAt(1).BattleX, TLcfBattle::GetEnemyBattlerX(0, 1, 0, 3, 1, 20));
  EXPECT_EQ(LiveTroop.GetItemAt(2).BattleX, TLcfBattle::GetEnemyBattlerX(0, 1, 0, 2, 1, 20));
  // The layout's y is raised by half the sprite's height, 20, and then kept within 20 to 210 as in
  // fixed placement.
  EXPECT_EQ(LiveTroop.GetItemAt(2).BattleY,
            std::max(20, std::min(TLcfBattle::GetEnemyBattlerY(0, 1, 0, 2, 1) - 20, 210)));
}

TEST_F(Troop, ConditionFallBackAndStartingGauges) {
  MakeTroop({{1, 100, 100, 0}, {1, 150, 100, 0}, {1, 200, 100, 1}});
  FormParty({1, 2});
  struct TCase {
    int32_t Placement, Condition, Effective;
    bool FirstStrike;
    int32_t Gauge;
  };
  // With placement kind 0, conditions 3 and 4 fall back to 1 and 2; with kind 1 they stand. The
  // gauge starts full under 2 and 4, empty under 1 and 3, and half full under 0 unless the
  // first-strike argument is set, which empties it.
  for (TCase c : {TCase{0, 0, 0, false, kTurnGaugeFull / 2}, TCase{0, 0, 0, true, 0},
                  TCase{0, 1, 1, false, 0}, TCase{0, 2, 2, false, kTurnGaugeFull},
                  TCase{0, 3, 1, false, 0}, TCase{0, 4, 2, false, kTurnGaugeFull},
                  TCase{1, 3, 3, false, 0}, TCase{1, 4, 4, false, kTurnGaugeFull}}) {
    SCOPED_TRACE(c.Condition);
    LcfBattle->PlacementKind = c.Placement;
    LiveTroop.SetupTroop(1, c.Condition, 0, 0, c.FirstStrike);
    EXPECT_EQ(LiveTroop.BattleCondition, c.Effective);
    EXPECT_EQ(LiveTroop.GetItemAt(0).TurnGauge, c.Gauge);
    EXPECT_EQ(LiveTroop.GetItemAt(2).TurnGauge, 0);  // hidden
    EXPECT_FALSE(LiveTroop.GetItemAt(2).Present);
  }
  FormParty({1});
  // The placement kind is still 1 from the last case, so this fall-back comes from the party's
  // size alone.
  LiveTroop.SetupTroop(1, 3, 0, 0, false);
  EXPECT_EQ(LiveTroop.BattleCondition, 1);  // a lone member: no attack from both sides
  MakeTroop({{1, 100, 100, 0}, {1, 150, 100, 1}});
  // The second member is hidden and does not count, though the record lists two.
  LiveTroop.SetupTroop(1, 4, 0, 0, false);
  EXPECT_EQ(LiveTroop.BattleCondition, 2);  // a lone enemy: no pincer
}

TEST_F(Troop, RandomAppearanceSparesTheFirstPresentMember) {
  TLcfMonGroupItem& t = MakeTroop({{1, 0, 0, 1}, {1, 0, 0, 0}, {1, 0, 0, 0}, {1, 0, 0, 0}});
  t.RandomAppearance = 1;
  // Each member draws its phase when created and again when set up; members after the first
  // present one then draw whether they come (below 9 of 15).
  TScriptedRandom random{0, 0, 0, 0, 0, 0, 8, 0, 0, 9};
  LiveTroop.SetupTroop(1, 0, 0, 0, false);
  // Members are created and set up one after the other: two phase draws each for the first two,
  // then two phase draws and one appearance draw for the third and again for the fourth. The third
  // draws 8 and comes; the fourth draws 9 and stays away.
  EXPECT_EQ(random.Ranges(), (TDraws{64, 64, 64, 64, 64, 64, 15, 64, 64, 15}));
  EXPECT_FALSE(LiveTroop.GetItemAt(0).Present);
  EXPECT_TRUE(LiveTroop.GetItemAt(1).Present);
  EXPECT_TRUE(LiveTroop.GetItemAt(2).Present);
  EXPECT_FALSE(LiveTroop.GetItemAt(3).Present);
}

TEST_F(Troop, AllHiddenMeansNobodyPresent) {
  MakeTroop({{1, 0, 0, 1}, {1, 0, 0, 1}});
  LiveTroop.SetupTroop(1, 0, 0, 0, false);
  EXPECT_EQ(LiveTroop.CountAlive(), 0);
  EXPECT_EQ(LiveTroop.GetAverageAgility(), 10);  // present or not
  LiveTroop.Clear();
  // An empty troop has nothing to average and gives 1.
  EXPECT_EQ(LiveTroop.GetAverageAgility(), 1);
}

TEST_F(Troop, FacingsLookTowardTheParty) {
  FormParty({1, 2});
  Actor(1).BattleX = 240;
  Actor(2).BattleX = 260;
  TLcfgMonsterItem& left = AddEnemy(1);
  TLcfgMonsterItem& right = AddEnemy(1);
  left.BattleX = 100;
  right.BattleX = 280;
  struct TCase {
    int32_t Condition, Left, Right;
  };
  // The party stands at 240 and 260. Under conditions 0 to 2 the enemy at 100 gets facing 0 and
  // the one at 280 gets 1; conditions 3 and 4 swap the two values.
  for (TCase c : {TCase{0, 0, 1}, TCase{1, 0, 1}, TCase{2, 0, 1}, TCase{3, 1, 0}, TCase{4, 1, 0}}) {
    LiveTroop.BattleCondition = c.Condition;
    LiveTroop.UpdateFacings();
    EXPECT_EQ(left.Facing, c.Left) << c.Condition;
    EXPECT_EQ(right.Facing, c.Right) << c.Condition;
  }
  Actor(1).Present = Actor(2).Present = false;  // nobody to face
  LiveTroop.BattleCondition = 0;
  LiveTroop.UpdateFacings();
  // With no actor present, condition 0 leaves the left enemy on 1 instead of the 0 it had in the
  // first case.
  EXPECT_EQ(left.Facing, 1);
}

TEST_F(Troop, RatingsWithinTenOfTheBestAreChosenByWeight) {
  FormParty({1, 2});
  // The attack looks for living targets, so both actors need HP.
  Actor(1).HP = Actor(2).HP = 10;
  TLcfMonsterItem& e = Enemy(3);
  e.Actions.Clear();
  uint8_t basics[] = {kBasicAttack, kBasicDefend, kBasicObserve};
  // An entry's weight is its rating less the best rating minus 10: with a best of 50 that is 50 -
  // 40 = 10, 45 - 40 = 5 and 40 - 40 = 0.
  int32_t ratings[] = {50, 45, 40};
  for (int i = 0; i < 3; ++i) {
    TLcfMonsterActItem& a = e.Actions.AddNewItem();
    a.BasicAction = basics[i];
    a.Rating = ratings[i];
  }
  e.Actions.ItemAt(1)->SwitchOn = 1;
  e.Actions.ItemAt(1)->SwitchOnID = 7;
  TLcfgMonsterItem& enemy = AddEnemy(3);
  {
    // 10, 5 and 0: a draw below 15; 9 is still the attack, which then picks a living actor.
    TScriptedRandom random{9, 1};
    enemy.ChooseAction();
    // The first draw picks the entry from the weights' sum of 15, the second the target among two
    // actors.
    EXPECT_EQ(random.Ranges(), (TDraws{15, 2}));
  }
  EXPECT_TRUE(enemy.Action.IsBasic(kBasicAttack));
  EXPECT_EQ(enemy.Action.TargetKind, kTargetActor);
  // Target indexes start at 0, so the drawn 1 is the second actor.
  EXPECT_EQ(enemy.Action.TargetIndex, 1);
  {
    TScriptedRandom random{10};
    enemy.ChooseAction();
  }
  EXPECT_TRUE(enemy.Action.IsBasic(kBasicDefend));
  // The chosen action carries the entry's switch with it; the entry has no switch to turn off, so
  // that id is 0.
  EXPECT_EQ(enemy.Action.SwitchOnID, 7);
  EXPECT_EQ(enemy.Action.SwitchOffID, 0);
  {
    TScriptedRandom random{14};
    // 14 is the highest draw possible. It still falls to defend, whose share runs from 10 to 14.
    enemy.ChooseAction();
  }
  EXPECT_TRUE(enemy.Action.IsBasic(kBasicDefend));  // observe, rated 0, never comes
}

TEST_F(Troop, ConditionsOfActions) {
  FormParty({1, 2});
  Actor(1).HP = 10;
  Actor(1).Level = 6;
  Actor(2).Level = 8;
  TLcfMonsterItem& e = Enemy(3);
  // With a maximum of 200, the 100 HP set in the cases below are exactly 50 percent.
  e.MaxHP = 200;
  e.MaxSP = 0;
  e.Actions.Clear();
  TLcfMonsterActItem& act = e.Actions.AddNewItem();
  act.BasicAction = kBasicDefend;
  TLcfgMonsterItem& enemy = AddEnemy(3);
  struct TCase {
    uint8_t Kind;
    int32_t Low, High;
    std::function<void()> Set;
    bool Met;
  };
  // Kind 2 takes Low as the step and High as the start: with 2 and 1, turn 3 fits as 1 + 2 and
  // turn 4 does not. Kind 4 includes its upper bound, so 50 percent meets 40 to 50 but not 40 to
  // 49. Kind 6 compares the party's average level, (6 + 8) / 2 = 7. The cases run in order and
  // what one sets stays for the next.
  TCase cases[] = {
      {1, 0, 0, [] { LcfgSystem->SetSwitch(1, 0); }, false},
      {1, 0, 0, [] { LcfgSystem->SetSwitch(1, 1); }, true},
      {2, 2, 1, [] { LcfgPartyInfo->BattleTurn = 3; }, true},
      {2, 2, 1, [] { LcfgPartyInfo->BattleTurn = 4; }, false},
      {3, 1, 1, [] {}, true},
      {3, 2, 5, [] {}, false},
      {4, 40, 50, [&enemy] { enemy.HP = 100; }, true},
      {4, 40, 49, [&enemy] { enemy.HP = 100; }, false},
      {5, 0, 100, [] {}, false},  // no SP percentage with a maximum of 0
      {6, 7, 7, [] {}, true},
      {7, 45, 45, [this] { Actor(2).HP = 100; }, false},
      {7, 0, 100, [this] { Actor(2).HP = 100; }, true},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.Kind) + " " + std::to_string(c.Low) + ".." +
                 std::to_string(c.High));
    act.ConditionKind = c.Kind;
    act.ConditionLow = c.Low;
    act.ConditionHigh = c.High;
    act.ConditionSwitchID = 1;
    c.Set();
    TScriptedRandom random;
    // A met condition leaves one entry to choose from, which costs one draw. An unmet one leaves
    // none, so nothing is queued for it.
    if (c.Met) random.Push(0);
    enemy.ChooseAction();
    EXPECT_EQ(enemy.Action.Kind, c.Met ? kActBasic : kActNone);
  }
}

TEST_F(Troop, WildStatesAttackWithoutLooping) {
  FormParty({1, 2, 3});
  Actor(1).HP = 10;
  Actor(2).HP = 0;
  Actor(3).HP = 10;
  TLcfgMonsterItem& enemy = AddEnemy(1);
  // A second enemy, so that the state which turns on its own side has somebody at index 1 to hit.
  AddEnemy(1);
  State(2).Restriction = 2;
  State(3).Restriction = 3;
  enemy.AddState(2);
  {
    // Over the whole party, again until the member drawn is alive: the fallen second, then the
    // third.
    TScriptedRandom random{1, 2};
    enemy.ChooseAction();
    // Both draws run over three members because the fallen one is not taken out first; drawing it
    // only causes another draw.
    EXPECT_EQ(random.Ranges(), (TDraws{3, 3}));
  }
  EXPECT_EQ(enemy.Action.TargetKind, kTargetActor);
  EXPECT_EQ(enemy.Action.TargetIndex, 2);
  Actor(1).HP = Actor(3).HP = 0;
  {
    TScriptedRandom random;
    // Drawing again until someone alive turns up would never end here, so the living have to be
    // checked before the first draw.
    enemy.ChooseAction();  // nobody alive: no action, and no endless draws
  }
  EXPECT_EQ(enemy.Action.Kind, kActNone);
  enemy.RemoveState(2);
  enemy.AddState(3);
  {
    TScriptedRandom random{1};
    enemy.ChooseAction();
  }
  // Restriction 3 turns the attack on the enemy's own side.
  EXPECT_EQ(enemy.Action.TargetKind, kTargetEnemy);
  EXPECT_EQ(enemy.Action.TargetIndex, 1);
  State(4).Restriction = 1;
  enemy.AddState(4);
  enemy.ChooseAction();
  // State 3 is still active, so restriction 1 takes precedence over 3 and stops the enemy from
  // acting.
  EXPECT_EQ(enemy.Action.Kind, kActNone);
}

TEST_F(Troop, SkillsAimedAtAlliesSeekOneTheyCanHelp) {
  FormParty({1});
  Actor(1).HP = 10;
  State(2);
  TLcfSkillItem& cure = Skill(1);
  cure.Scope = kScopeAlly;
  cure.SetStatusCount(2);
  // The status flags count from 0 while state ids count from 1, so flag 1 stands for state 2.
  cure.StatusSet[1] = 1;
  TLcfMonsterItem& e = Enemy(3);
  e.Actions.Clear();
  TLcfMonsterActItem& act = e.Actions.AddNewItem();
  act.ActionKind = kActSkill;
  act.SkillID = 1;
  TLcfgMonsterItem& healer = AddEnemy(3);
  TLcfgMonsterItem& sick = AddEnemy(1);
  {
    TScriptedRandom random;
    // No value is queued: the entry is dropped before any draw is made.
    healer.ChooseAction();  // nobody to cure: the entry loses its rating
  }
  EXPECT_EQ(healer.Action.Kind, kActNone);
  sick.AddState(2);
  {
    TScriptedRandom random{0, 0, 0, 1};
    healer.ChooseAction();
    // The first draw picks the entry by its weight of 10. The next three pick among two enemies: 0
    // is the healer, who has nothing to cure, so the draw is repeated until 1 gives the sick one.
    EXPECT_EQ(random.Ranges(), (TDraws{10, 2, 2, 2}));
  }
  EXPECT_EQ(healer.Action.Kind, kActSkill);
  EXPECT_EQ(healer.Action.TargetKind, kTargetEnemy);
  EXPECT_EQ(healer.Action.TargetIndex, 1);

  cure.Scope = kScopeSelf;
  // A skill aimed at the user is worth choosing only if the user needs it, so the healer has to
  // fall ill first.
  healer.AddState(2);
  {
    TScriptedRandom random{0};
    healer.ChooseAction();
  }
  // The user's own index in the troop; no target draw is needed, hence the single queued value.
  EXPECT_EQ(healer.Action.TargetIndex, 0);
  cure.Scope = kScopeAllAllies;
  {
    TScriptedRandom random{0};
    healer.ChooseAction();
  }
  // Targets are named by side and not as seen by the user: all allies of an enemy are all enemies.
  EXPECT_EQ(healer.Action.TargetKind, kTargetAllEnemies);
}

TEST_F(Troop, TransformKeepsHpWithinTheNewMaximum) {
  Enemy(1).MaxHP = 100;
  Enemy(1).MaxSP = 10;
  Enemy(2).MaxHP = 40;
  Enemy(2).MaxSP = 30;
  TLcfgMonsterItem& e = AddEnemy(1);
  e.HP = 90;
  e.SP = 5;
  e.Transform(2);
  // HP are cut from 90 to the new maximum of 40, while SP do not keep their old 5.
  EXPECT_EQ(e.HP, 40);
  EXPECT_EQ(e.SP, 30);  // SP rise to the new maximum
  // The sprite changes with the enemy: this is the height of the "Tall" picture.
  EXPECT_EQ(e.SpriteHeight(), 300);
  EXPECT_EQ(e.FlashLevel, 31);
  EXPECT_EQ(e.FlashFrames, 20);
}

TEST_F(Troop, EnemyTimersAndShownState) {
  TLcfgMonsterItem& e = AddEnemy(1);
  e.StartBlink(3);
  e.PopupTimer = 6;
  int32_t phase = e.Phase;
  e.UpdateBattle();
  EXPECT_EQ(e.BlinkCounter, 2);
  // The popup timer runs down by 4 an update, the blink counter by 1.
  EXPECT_EQ(e.PopupTimer, 2);
  EXPECT_EQ(e.Phase, phase + 1);
  e.HP = 0;
  // At 0 HP an enemy is hidden unless its death fade is running, which is what the next two lines
  // check.
  EXPECT_FALSE(e.IsShown());
  e.StartDeathFade();
  EXPECT_TRUE(e.IsShown());
  e.BattleY = 100;
  // The order follows the sprite's lower edge: 100 plus half of the height 40.
  EXPECT_EQ(e.GetDrawOrder(), 120);
  e.StartVanish();
  // A vanishing enemy gets 1000 added to its order, 120 + 1000, which sorts it after the others.
  EXPECT_EQ(e.GetDrawOrder(), 1120);
  // Position 0 is the sprite's top edge, 1 its centre and 2 its bottom edge: 100 - 20, 100 and 100
  // + 20.
  EXPECT_EQ(e.AnimationY(0), 80);
  EXPECT_EQ(e.AnimationY(1), 100);
  EXPECT_EQ(e.AnimationY(2), 120);
}

TEST_F(Troop, EnemyRecordValues) {
  TLcfMonsterItem& r = Enemy(1);
  r.Name = "Slime";
  r.Exp = 5;
  r.Gold = 7;
  r.DropItemID = 3;
  r.DropChance = 25;
  r.Misses = 1;
  TLcfgMonsterItem& e = AddEnemy(1);
  EXPECT_EQ(e.GetName(), "Slime");
  // The sum 5 + 7 + 3 + 25 checks four getters in one line.
  EXPECT_EQ(e.GetExp() + e.GetGold() + e.GetDropItem() + e.GetDropChance(), 40);
  // The Misses flag set above gives a hit rate of 70.
  EXPECT_EQ(e.GetHitRate(), 70);
  EXPECT_TRUE(e.IsSameSide(e));
  EXPECT_FALSE(e.IsSameSide(Actor(1)));
  // There is no enemy 99 in the database, and set-up throws instead of leaving a blank enemy.
  EXPECT_THROW(e.Setup(99), Exception);
}

TEST_F(Troop, AnAttackWithoutAnimationPlaysItsSoundAndWaits) {
  LiveTroop.SetScreen(&Scene);
  LiveTroop.ShowBattleAnimation(0, false, TLcfgMonster::kAllEnemies);
  int frames = 0;
  // The limit of 100 ends the loop with a failed count if the animation never stops, instead of
  // hanging the test.
  while (LiveTroop.AnimationActive && frames < 100) {
    LiveTroop.UpdateBattle();
    ++frames;
  }
  // Without an animation there is no length to follow, so the troop stays busy for 20 updates.
  EXPECT_EQ(frames, 20);
  EXPECT_EQ(Scene.Log, (std::vector<std::string>{"sound enemy-attack"}));
}

TEST_F(Troop, DrawnSpriteAndItsBlink) {
  TLcfgMonsterItem& e = AddEnemy(1);
  e.BattleX = 100;
  e.BattleY = 80;
  TCirrelBoard board(320, 240);
  board.Clear();
  e.StartBlink(6);  // 6 mod 10 > 4: hidden this frame
  e.Draw(board, 0, 0);
  // This is the sprite's centre, so an empty pixel here means that nothing was drawn.
  EXPECT_EQ(board.ScanLine(80)[100], 0);
  e.BlinkCounter = 0;
  e.Draw(board, 0, 0);
  // Centred on its battle position: 40 wide from x 80, 40 high from y 60, moved by the shake.
  EXPECT_EQ(graphics_test::DecodeIndex(board.ScanLine(60)[80]), 33);
  // This and the next line look just outside the top and left edges, which pins the sprite's
  // corner to (80, 60).
  EXPECT_EQ(board.ScanLine(59)[80], 0);
  EXPECT_EQ(board.ScanLine(60)[79], 0);
  board.Clear();
  e.Draw(board, 5, 0);
  // The offset of 5 moves the left edge from 80 to 85, so column 84 is still empty.
  EXPECT_EQ(board.ScanLine(60)[84], 0);
  EXPECT_EQ(graphics_test::DecodeIndex(board.ScanLine(60)[85]), 33);
  e.HP = 0;  // dead and not fading: not drawn
  board.Clear();
  e.Draw(board, 0, 0);
  EXPECT_EQ(board.ScanLine(80)[100], 0);
}

// A battle animation player with fixed tables: frame 1 flashes the target, frame 2 the screen
// and shakes the target, frame 3 shakes the screen.
class TFakePlayer : public TTroopAnimationPlayer {
 public:
  explicit TFakePlayer(std::vector<std::string>& log) : Calls(log) {}
  void SetAnimation(int32_t id, bool mirrored, bool noTimings) override {
    Calls.push_back("set " + std::to_string(id) + (mirrored ? " mirrored" : "") +
                    (noTimings ? " no timings" : ""));
  }
  void Clear() override { Calls.push_back("clear"); }
  // Used for the length of a screen-wide animation; the tables below reach frame 3 and do not
  // depend on it.
  int32_t TimingFrameCount() const override { return 2; }
  TFlash GetTargetFlash(int32_t frame) const override {
    // The last value is the flash's level, here 12; a default TFlash has level 0.
    return frame == 1 ? TFlash{31, 0, 0, 12} : TFlash{};
  }
  TFlash GetScreenFlash(int32_t frame) const override {
    return frame == 2 ? TFlash{0, 0, 31, 9} : TFlash{};
  }
  int32_t GetShakeKind(int32_t frame) const override { return frame == 2 ? 1 : frame == 3 ? 2 : 0; }
  void PlayFrameSounds(int32_t frame) override {
    Calls.push_back("sounds of frame " + std::to_string(frame));
  }

 private:
  // The tests pass the scene's own log, so that calls to the player and to the scene appear in one
  // list in the order they happened.
  std::vector<std::string>& Calls;
};

TEST_F(Troop, TheTroopAnimationFlashesShakesAndPlaysItsFrames) {
  // The number of patterns sets the length of an animation aimed at an enemy: five patterns are
  // frames 0 to 4.
  LcfAnimation->GetItem(1).Patterns.SetCount(5);
  ASSERT_EQ(LcfAnimation->GetItem(1).GetPatternCount(), 5);
  LiveTroop.SetScreen(&Scene);
  LiveTroop.SetAnimationPlayer(std::make_unique<TFakePlayer>(Scene.Log));
  TLcfgMonsterItem& first = AddEnemy(1);
  TLcfgMonsterItem& second = AddEnemy(1);
  // The last argument is the target's index in the troop, so the second enemy is the target.
  LiveTroop.ShowBattleAnimation(1, true, 1);
  int frames = 0;
  while (LiveTroop.AnimationActive && frames < 100) {
    LiveTroop.UpdateBattle();
    ++frames;
    // The frame is the counter divided by 2, so counter 2 is the first update that shows frame 1
    // and its target flash.
    if (LiveTroop.AnimationCounter == 2) {
      EXPECT_EQ(second.FlashLevel, 12);  // frame 1 tints the target only
      EXPECT_EQ(first.FlashLevel, 0);
    }
  }
  // Counter 1..9 shows frames 0..4; the tenth update ends it.
  EXPECT_EQ(frames, 10);
  // The shake starts at 30 frames and loses one in each of the updates 6 to 10: 30 - 5 = 25.
  EXPECT_EQ(second.ShakeFrames, 25);  // shaken last at counter 5, then five updates
  EXPECT_EQ(first.ShakeFrames, 0);
  // Flash and shake are sent on both updates of a frame, sounds only on the odd one. Frame 2 is
  // shown at counters 4 and 5, so its flash of 9 is logged twice and its sounds once. Its shake
  // concerns the target and is not in this log; frame 3 shakes the screen at 6 and 7.
  std::vector<std::string> expected{"set 1 mirrored",                            //
                                    "screen flash 0",    "sounds of frame 0",    // counter 1
                                    "screen flash 0",                            // 2
                                    "screen flash 0",    "sounds of frame 1",    // 3
                                    "screen flash 9",                            // 4
                                    "screen flash 9",    "sounds of frame 2",    // 5
                                    "screen flash 0",    "screen shake 3,4,30",  // 6
                                    "screen flash 0",    "screen shake 3,4,30",
                                    "sounds of frame 3",                        // 7
                                    "screen flash 0",                           // 8
                                    "screen flash 0",    "sounds of frame 4"};  // 9
  EXPECT_EQ(Scene.Log, expected);

  // A screen-wide animation stops after the player's own length and has no tables.
  Scene.Log.clear();
  LiveTroop.ShowBattleAnimation(1, false, TLcfgMonster::kWholeScreen);
  frames = 0;
  while (LiveTroop.AnimationActive && frames < 100) {
    LiveTroop.UpdateBattle();
    ++frames;
  }
  // The player reports 2 frames and each takes two updates, so the five patterns of the record
  // play no part here.
  EXPECT_EQ(frames, 4);
  EXPECT_EQ(Scene.Log.front(), "set 1 no timings");
  LiveTroop.ShowBattleAnimation(0, false, 0);
  // Animation 0 means none, so the player has to drop the one it still holds.
  EXPECT_EQ(Scene.Log.back(), "clear");
}

TEST_F(Troop, PopupRisesAndFallsWhileItsTimerRuns) {
  // Replaces the drawing of the digits by a plain block, so the test depends only on where the
  // popup is placed.
  SetUnitPopupRenderer([](TCirrelSheet& sheet, const std::string&, int32_t) {
    // The skin's palette in the decoding colours, and the digits as a block of index 33.
    sheet.SetPaletteColor(33, (33 & 31) << 3, (33 >> 5) << 2, 0);
    sheet.UpdateColors();
    sheet.FillRect(Rect(0, 0, 48, 16), 33);
  });
  TLcfgMonsterItem& e = AddEnemy(1);
  // The number is rendered into the enemy's own sheet during this call, so the renderer can be
  // taken away before the popup is drawn.
  e.ShowNumberPopup(5, 0);
  // The renderer is shared beyond this test, so it is reset here and does not reach later ones.
  SetUnitPopupRenderer(nullptr);
  e.BattleX = 100;
  e.BattleY = 100;
  TCirrelBoard board(320, 240);
  struct TCase {
    int32_t Timer, Top;  // top row drawn, or -1
  };
  // At 64 the popup stands 8 pixels up (sin of a quarter turn), at 127 and 1 almost level.
  for (TCase c : {TCase{128, -1}, TCase{0, -1}, TCase{64, 92}, TCase{127, 100}, TCase{1, 100}}) {
    // Without this the block of the previous timer value would still be on the board.
    board.Clear();
    e.PopupTimer = c.Timer;
    e.DrawPopup(board, 0, 0);
    // Column 82 is the popup's left edge. Rows 100 and 92 are the lowest and highest tops
    // expected, so either one shows whether anything was drawn.
    bool drawn = board.ScanLine(100)[82] != 0 || board.ScanLine(92)[82] != 0;
    EXPECT_EQ(drawn, c.Top >= 0) << c.Timer;
    if (c.Top >= 0) {
      EXPECT_EQ(graphics_test::DecodeIndex(board.ScanLine(c.Top)[82]), 33) << c.Timer;
      // The empty pixels above and to the left fix the top-left corner. At timer 64 the top is 100
      // - 8 = 92, while at 127 and 1 the rise is less than one pixel and the top stays at 100.
      EXPECT_EQ(board.ScanLine(c.Top - 1)[82], 0) << c.Timer;
      EXPECT_EQ(board.ScanLine(c.Top)[81], 0) << c.Timer;
    }
  }
}

}  // namespace
