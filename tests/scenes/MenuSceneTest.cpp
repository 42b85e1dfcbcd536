// The menu scene played by keys, and the rules of items and skills used on the party outside
// battle: each target kind, medicine that helps nobody kept, the empty party, rows, escape and
// the end of the game.
#include <gtest/gtest.h>

#include "MenuFixture.h"
#include "data/LD_Map.h"
#include "data/LD_Vocabulary.h"
#include "game/LGD_ItemUse.h"
#include "game/LGD_Map.h"
#include "game/LGD_Party.h"
#include "game/LGD_Teleport.h"
#include "media/CirrelDraw.h"
#include "scenes/GameGlobals.h"
#include "scenes/LS_Menu.h"
#include "scenes/LS_SaveFile.h"

namespace {

using scenes_test::MenuWorld;

// Opens the menu with all eight command kinds in order, so tests can choose rows by number: 0
// items, 1 skills, 2 equipment, 3 save, 4 status, 5 row, 6 order, 7 wait mode. The window adds the
// end of the game as row 8.
class MenuScene : public MenuWorld {
 protected:
  MenuScene() {
    LcfgSystem->SceneId = lsMenu;
    LcfSystem->MenuCommands = {1, 2, 3, 4, 5, 6, 7, 8};
    LcfSystem->MenuCommandCount = 8;
    Scene.Reset();
    Idle(Scene);
    // The log is emptied after the first update so that a test counts only the events it causes
    // itself.
    Log.clear();
  }

  // The command of a row chosen.
  void Choose(int row) {
    // The Return key goes to the whole scene, so this works only while the command window is the
    // active one. In any other state the key would act on that state's window.
    Scene.CommandWindow.SetCursor(row);
    Press(Scene, KeyCode::Return);
  }
  // The order of events, each after the one before.
  void ExpectInOrder(const std::vector<std::string>& wanted) {
    // The search goes on from just past the last match, so other events may lie between the wanted
    // ones, and an event named twice must have happened twice. A failed ASSERT leaves only this
    // helper, and the calling test runs on.
    auto at = Log.begin();
    for (const std::string& w : wanted) {
      at = std::find(at, Log.end(), w);
      ASSERT_NE(at, Log.end()) << w;
      ++at;
    }
  }

  TLcfMenuScene Scene;
};

TEST_F(MenuScene, LaysOutTheCommandsGoldAndParty) {
  EXPECT_EQ(Scene.State, TLcfMenuScene::kCommand);
  EXPECT_EQ(Scene.CommandWindow.Width, 88);
  // Eight rows of 16 and a frame of 32 make 160, but there are nine commands, so the last one is
  // reached by scrolling.
  EXPECT_EQ(Scene.CommandWindow.Height, 8 * 16 + 32);
  EXPECT_EQ(Scene.CommandWindow.ItemCount, 9);
  EXPECT_EQ(Scene.GoldWindow.Y, 208);
  EXPECT_EQ(Scene.PartyWindow.X, 88);
  EXPECT_TRUE(Scene.CommandWindow.Active);
}

TEST_F(MenuScene, TheBoardShowsTheWindowsOnTheScreenColour) {
  // The board is cleared first, so that the pixels read below come from this Draw alone.
  F.Board().Clear();
  Scene.Draw();
  auto pixel = [&](int x, int y) { return F.Board().ScanLine(y)[x]; };
  // Left of the party window: the commands down to 160, the screen colour, the gold from 208.
  const auto screen = pixel(40, 180);
  // The bare strip runs from 160 to 208 and is 88 wide. These two points lie near opposite corners
  // of it, so a window that is too tall or out of place would cover one of them.
  EXPECT_EQ(pixel(4, 164), screen);
  EXPECT_EQ(pixel(84, 204), screen);
  EXPECT_NE(pixel(40, 150), screen);
  EXPECT_NE(pixel(40, 220), screen);
  EXPECT_NE(pixel(0, 0), screen);
  // The party window fills the rest, top to bottom.
  EXPECT_NE(pixel(200, 4), screen);
  EXPECT_NE(pixel(200, 236), screen);
}

TEST_F(MenuScene, WithAnEmptyPartyOnlySaveWaitModeAndEndRespond) {
  for (int32_t id = 1; id <= 3; ++id) LcfgPartyInfo->RemoveMember(id);
  // The windows were laid out for three members, so the scene has to be set up again once they
  // have left.
  Scene.Reset();
  Idle(Scene);
  // Items, skills, equipment, status, row and order buzz.
  for (int row : {0, 1, 2, 4, 5, 6}) {
    Log.clear();
    Choose(row);
    EXPECT_EQ(Count("se Buzzer"), 1) << row;
    EXPECT_EQ(Scene.State, TLcfMenuScene::kCommand);
    EXPECT_TRUE(Scene.CommandWindow.Active);
  }
  Log.clear();
  Choose(7);
  EXPECT_EQ(Count("se Decision"), 1);
  EXPECT_EQ(LcfgSystem->BattleWait, 1);
  Choose(8);
  EXPECT_EQ(Scene.State, TLcfMenuScene::kEnd);
  Press(Scene, KeyCode::Escape);
  EXPECT_EQ(Scene.State, TLcfMenuScene::kCommand);
  // Saving depends on this flag and not on the party: with 0 the command buzzes, with 1 it leaves
  // for the save scene even when nobody is in the party.
  LcfgSystem->SaveAllowed = 0;
  Log.clear();
  Choose(3);
  EXPECT_EQ(Count("se Buzzer"), 1);
  LcfgSystem->SaveAllowed = 1;
  Choose(3);
  EXPECT_EQ(LcfgSystem->SceneId, lsSaveFile);
}

TEST_F(MenuScene, MedicineOnOneMemberHealsAndUsesTheItem) {
  TLcfItemItem& potion = Item(1, kItemMedicine);
  potion.RecoverHP = 50;
  LcfgPartyInfo->AddItems(1, 2);
  Actor(2).HP = 30;
  Choose(0);
  ASSERT_EQ(Scene.State, TLcfMenuScene::kItemList);
  Press(Scene, KeyCode::Return);
  ASSERT_EQ(Scene.State, TLcfMenuScene::kItemTarget);
  // The target cursor starts on the first member, so one step down reaches actor 2. There 30 + 50
  // gives 80 and one of the two items is used up.
  Press(Scene, KeyCode::Down);
  Press(Scene, KeyCode::Return);
  EXPECT_EQ(Actor(2).HP, 80);
  EXPECT_EQ(LcfgPartyInfo->GetItemCount(1), 1);
  ExpectInOrder({"se Decision", "menu item 1", "se ItemUse", "menu used item 1"});
  // Full HP and SP: nothing to do, the item stays.
  Press(Scene, KeyCode::Up);
  Press(Scene, KeyCode::Return);
  // The log has not been cleared since the menu opened, so this also shows that the successful use
  // before it made no buzz.
  EXPECT_EQ(Count("se Buzzer"), 1);
  EXPECT_EQ(LcfgPartyInfo->GetItemCount(1), 1);
  // Back to the list where it stood.
  Press(Scene, KeyCode::Escape);
  EXPECT_EQ(Scene.State, TLcfMenuScene::kItemList);
}

TEST_F(MenuScene, MedicineForTheWholePartyThatHelpsNobodyIsKept) {
  TLcfItemItem& tonic = Item(1, kItemMedicine);
  tonic.RecoverHP = 10;
  tonic.WholeParty = 1;
  LcfgPartyInfo->AddItems(1, 1);
  Choose(0);
  Press(Scene, KeyCode::Return);
  ASSERT_EQ(Scene.State, TLcfMenuScene::kItemTarget);
  // Medicine for the whole party has a single target entry, so the cursor cannot pick one member.
  EXPECT_EQ(Scene.TargetWindow.ItemCount, 1);
  Press(Scene, KeyCode::Return);
  EXPECT_EQ(Count("se Buzzer"), 1);
  EXPECT_EQ(LcfgPartyInfo->GetItemCount(1), 1);
  // One member hurt: it counts as used.
  Actor(3).HP = 50;
  // The refused use left the target window open, so the same key tries again. Actor 3 goes from 50
  // to 60, and one member helped is enough to use up the last item.
  Press(Scene, KeyCode::Return);
  EXPECT_EQ(Actor(3).HP, 60);
  EXPECT_EQ(LcfgPartyInfo->GetItemCount(1), 0);
}

TEST_F(MenuScene, SkillFromTheSkillListHealsTheChosenMemberAndCostsSP) {
  TLcfSkillItem& heal = Skill(1, 3);
  heal.AffectHP = 1;
  heal.Power = 25;
  // With this rate at 0 and the variance set to 0 by Skill, the healing is exactly the power: 10 +
  // 25 = 35.
  heal.MagicalRate = 0;
  heal.SPCost = 7;
  Actor(1).LearnSkill(1);
  Actor(3).HP = 10;
  const int32_t sp = Actor(1).SP;
  // The skill command goes through three choices: the member who casts, the skill, and then the
  // target. The SP is taken from the first of these, not from the member healed.
  Choose(1);
  ASSERT_TRUE(Scene.PartyWindow.Active);
  Press(Scene, KeyCode::Return);
  ASSERT_EQ(Scene.State, TLcfMenuScene::kSkillList);
  Press(Scene, KeyCode::Return);
  ASSERT_EQ(Scene.State, TLcfMenuScene::kSkillTarget);
  Press(Scene, KeyCode::Up);  // from the first member round to the third
  Press(Scene, KeyCode::Return);
  EXPECT_EQ(Actor(3).HP, 35);
  EXPECT_EQ(Actor(1).SP, sp - 7);
  ExpectInOrder({"menu skill 1", "menu used skill 1"});
}

TEST_F(MenuScene, ASkillAimedAtEnemiesBuzzesInTheMenu) {
  TLcfSkillItem& fire = Skill(1, 0);
  fire.AffectHP = 1;
  Actor(1).LearnSkill(1);
  Choose(1);
  Press(Scene, KeyCode::Return);
  // The first Return chose the caster and this one chooses the skill. A skill of scope 0 is
  // refused here, so no target window opens.
  Press(Scene, KeyCode::Return);
  EXPECT_EQ(Count("se Buzzer"), 1);
  EXPECT_EQ(Scene.State, TLcfMenuScene::kSkillList);
}

TEST_F(MenuScene, SkillsReachTheirTargetsByScope) {
  struct TCase {
    uint8_t Scope;
    int32_t Target;
    // One entry per actor, from actor 1. Scope 2 heals the user even though the target index names
    // the third member, scope 3 heals the member at that index, scope 4 heals everyone, and scope
    // 0 heals nobody and reports false.
    std::array<int32_t, 3> Healed;
  } cases[] = {{2, 2, {1, 0, 0}}, {3, 2, {0, 0, 1}}, {4, 0, {1, 1, 1}}, {0, 0, {0, 0, 0}}};
  for (const TCase& c : cases) {
    TLcfSkillItem& s = Skill(1, c.Scope);
    s.AffectHP = 1;
    s.Power = 5;
    s.MagicalRate = 0;
    // Set again for each case so that healing does not carry over. Each actor has a maximum of
    // 100, so the 5 points always fit.
    for (int32_t id = 1; id <= 3; ++id) Actor(id).HP = 50;
    const bool took = ApplySkillOnParty(Actor(1), s, c.Target);
    EXPECT_EQ(took, c.Scope != 0);
    for (int32_t id = 1; id <= 3; ++id)
      EXPECT_EQ(Actor(id).HP, 50 + 5 * c.Healed[static_cast<size_t>(id - 1)])
          << int(c.Scope) << " actor " << id;
  }
}

TEST_F(MenuScene, MedicineRules) {
  TLcfItemItem& i = Item(1, kItemMedicine);
  struct TCase {
    const char* What;
    int32_t HPBefore;
    bool Poisoned, DeadOnly, CuresDeath, CuresPoison, Forbidden;
    bool Took;
    int32_t HPAfter;
  } cases[] = {
      {"heals the hurt", 40, false, false, false, false, false, true, 90},
      {"nothing for the whole", 100, false, false, false, false, false, false, 100},
      {"only for the dead", 40, false, true, false, false, false, false, 40},
      {"not for the dead", 0, false, false, false, false, false, false, 0},
      {"brings back", 0, false, true, true, false, false, true, 50},
      {"cures a state", 100, true, false, false, true, false, true, 100},
      {"not this actor", 40, false, false, false, false, true, false, 40},
  };
  for (const TCase& c : cases) {
    // All cases share one item and one actor, so every field a case depends on is written again in
    // each round.
    i.RecoverHP = 50;
    i.DeadOnly = c.DeadOnly;
    i.SetStatusCount(2);
    // Entry n of the set stands for state n + 1: the first cures death, state 1, and the second
    // cures poison, state 2.
    i.StatusSet = {static_cast<uint8_t>(c.CuresDeath), static_cast<uint8_t>(c.CuresPoison)};
    i.ActorSetCount = 1;
    i.ActorSet = {static_cast<uint8_t>(!c.Forbidden)};
    TLcfgPlayerItem& a = Actor(1);
    // Clears the states and the lost HP of the previous case, such as the poison or a death that
    // was not cured.
    a.RecoverAll();
    // An actor with 0 HP must also carry the death state, because the medicine rules ask whether
    // the actor is dead. Adding the state brings the HP to 0 as well.
    if (c.HPBefore == 0)
      a.AddState(1);
    else
      a.HP = c.HPBefore;
    if (c.Poisoned) a.AddState(kPoison);
    EXPECT_EQ(ApplyMedicine(i, a, nullptr), c.Took) << c.What;
    EXPECT_EQ(a.HP, c.HPAfter) << c.What;
    if (c.Poisoned) {
      EXPECT_FALSE(a.HasState(kPoison)) << c.What;
    }
  }
}

TEST_F(MenuScene, SkillBooksAndSeedsNeedALivingMemberWhoMayUseThem) {
  Skill(4, 3);
  TLcfItemItem& book = Item(1, kItemSkillBook);
  book.SkillID = 4;
  // The second argument is a place in the party counted from 0, so 0 is actor 1 and 2 is actor 3.
  EXPECT_TRUE(ApplyItemOnParty(book, 0));
  EXPECT_TRUE(Actor(1).HasSkill(4));
  EXPECT_FALSE(ApplyItemOnParty(book, 0));  // known already
  Actor(2).AddState(1);
  EXPECT_FALSE(ApplyItemOnParty(book, 1));  // dead
  TLcfItemItem& seed = Item(2, kItemSeed);
  seed.AttackUp = 3;
  // Read before the seed is used, so that the gain of 3 is measured against the actor's own
  // starting value.
  const int32_t attack = Actor(3).GetBaseAttack();
  EXPECT_TRUE(ApplyItemOnParty(seed, 2));
  EXPECT_EQ(Actor(3).GetBaseAttack(), attack + 3);
}

TEST_F(MenuScene, AnItemCastsItsSkillThroughTheHighestLevelMember) {
  TLcfSkillItem& heal = Skill(1, 4);
  heal.AffectHP = 1;
  heal.Power = 5;
  heal.MagicalRate = 0;
  TLcfItemItem& scroll = Item(1, kItemSkillItem);
  scroll.SkillID = 1;
  // With a single use the scroll is spent by one casting, which is why none is left at the end.
  scroll.Uses = 1;
  LcfgPartyInfo->AddItems(1, 1);
  Actor(2).Level = 5;
  Actor(3).Level = 5;
  // Actors 2 and 3 share the highest level, and the tie goes to the one who comes first in the
  // party.
  EXPECT_EQ(ItemSkillUser(scroll), &Actor(2));
  for (int32_t id = 1; id <= 3; ++id) Actor(id).HP = 50;
  Choose(0);
  Press(Scene, KeyCode::Return);
  ASSERT_EQ(Scene.State, TLcfMenuScene::kItemTarget);
  // Scope 4: one item covering the whole party.
  EXPECT_EQ(Scene.TargetWindow.ItemCount, 1);
  Press(Scene, KeyCode::Return);
  for (int32_t id = 1; id <= 3; ++id) EXPECT_GT(Actor(id).HP, 50);
  EXPECT_EQ(LcfgPartyInfo->GetItemCount(1), 0);
}

TEST_F(MenuScene, RowChangeFlipsOnlyWhileAnotherMemberStandsInFront) {
  // Row 0 is the front and 1 the back, so the test starts with only actor 1 in front. The number
  // of members in front decides each change below, so the order of the three calls matters.
  Actor(2).Row = 1;
  Actor(3).Row = 1;
  auto changeRowOf = [&](int member) {
    Choose(5);
    Scene.PartyWindow.SetCursor(member);
    Press(Scene, KeyCode::Return);
  };
  changeRowOf(0);  // the only one in front stays there
  EXPECT_EQ(Actor(1).Row, 0);
  changeRowOf(1);  // one in front: set to the front
  EXPECT_EQ(Actor(2).Row, 0);
  // The sprite keeps its own copy of the row, which has to change together with the actor's.
  EXPECT_EQ(Actor(2).Sprite.RowCopy, 0);
  changeRowOf(1);  // two in front: flips
  EXPECT_EQ(Actor(2).Row, 1);
  EXPECT_EQ(Actor(2).Sprite.RowCopy, 1);
  EXPECT_TRUE(Scene.CommandWindow.Active);
  EXPECT_FALSE(Scene.PartyWindow.Active);
}

TEST_F(MenuScene, EscapeSkillSendsThePartyToTheEscapePoint) {
  TLcfSkillItem& escape = Skill(1, 2);
  escape.SkillType = kSkillEscape;
  escape.Sound.Name = "Whoosh";
  escape.SPCost = 3;
  Actor(1).LearnSkill(1);
  // The escape point on the map the party stands on, so that nothing is loaded.
  TLcfMap file;
  file.ID = 1;
  file.Resize(20, 15);
  // The global points at a local map, so it has to be set back to null before the test ends. The
  // checks below are EXPECTs and not ASSERTs, so a failed one still lets the test get to that
  // line.
  LcfMap = &file;
  LcfgParty->MapID = 1;
  TLcfgTeleportItem& point = LcfgTeleport->GetEscapePoint();
  point.MapID = 1;
  point.X = 4;
  point.Y = 6;
  const int32_t sp = Actor(1).SP;
  Choose(1);
  Press(Scene, KeyCode::Return);
  // The first Return chose the caster and this one the skill. The escape skill needs no target, so
  // it is cast at once, takes its 3 SP and closes the menu to the map.
  Press(Scene, KeyCode::Return);
  EXPECT_EQ(LcfgParty->X, 4);
  EXPECT_EQ(LcfgParty->Y, 6);
  EXPECT_EQ(Actor(1).SP, sp - 3);
  EXPECT_EQ(LcfgSystem->SceneId, lsField);
  ExpectInOrder({"menu skill 1", "se Whoosh", "menu close"});
  LcfMap = nullptr;
}

TEST_F(MenuScene, EndGameFirstChoiceRaisesTheResetSecondComesBack) {
  Choose(8);
  ASSERT_EQ(Scene.State, TLcfMenuScene::kEnd);
  Scene.EndWindow.SetCursor(1);
  Press(Scene, KeyCode::Return);
  EXPECT_EQ(Scene.State, TLcfMenuScene::kCommand);
  // The end window opens on its first choice again, although the cursor was left on the second, so
  // a plain Return now takes the first.
  Choose(8);
  // The reset is an exception that passes out through the scene's update. Press is cut short by it
  // and never releases the key, so nothing more can be pressed in this test.
  EXPECT_THROW(Press(Scene, KeyCode::Return), ECirrelDrawReset);
}

TEST_F(MenuScene, TheCommandCursorStaysWhereItWasExceptAfterSaving) {
  TLcfSaveFileScene save;
  // Both scenes go into the table because choosing save sets SaveMode and ReturnToMenu on the save
  // scene found there. The slots are emptied at the end, before the two objects are destroyed.
  SetSceneObject(lsSaveFile, &save);
  SetSceneObject(lsMenu, &Scene);
  Choose(4);  // status
  ASSERT_EQ(Scene.State, TLcfMenuScene::kCommand);
  Press(Scene, KeyCode::Return);
  ASSERT_EQ(Scene.State, TLcfMenuScene::kStatus);
  Press(Scene, KeyCode::Escape);
  EXPECT_EQ(Scene.State, TLcfMenuScene::kCommand);
  EXPECT_EQ(Scene.CommandWindow.Cursor, 4);
  Press(Scene, KeyCode::Escape);  // to the map, and open again
  // No frame loop runs here, so the test sets the scene id itself to come back from the map. The
  // next update then opens the menu again.
  LcfgSystem->SceneId = lsMenu;
  Idle(Scene);
  EXPECT_EQ(Scene.CommandWindow.Cursor, 4);
  Choose(3);  // save
  EXPECT_EQ(LcfgSystem->SceneId, lsSaveFile);
  EXPECT_TRUE(save.SaveMode);
  EXPECT_TRUE(save.ReturnToMenu);
  Idle(save);                    // the slots laid out
  Press(save, KeyCode::Escape);  // cancelled: back to the menu, which starts at the top
  EXPECT_EQ(LcfgSystem->SceneId, lsMenu);
  Idle(Scene);
  EXPECT_EQ(Scene.CommandWindow.Cursor, 0);
  // Only once: the next opening keeps the cursor where it is left.
  Choose(4);
  Press(Scene, KeyCode::Escape);
  Press(Scene, KeyCode::Escape);
  LcfgSystem->SceneId = lsMenu;
  Idle(Scene);
  EXPECT_EQ(Scene.CommandWindow.Cursor, 4);
  SetSceneObject(lsSaveFile, nullptr);
  SetSceneObject(lsMenu, nullptr);
}

// Each command reaches its own sub-screen: at once, or through the member chosen first.
TEST_F(MenuScene, EachCommandOpensItsSubScreen) {
  // Rows 3, 5 and 7 are left out because they have no sub-screen: save goes to another scene, the
  // row change stays in the command state, and wait mode is only switched.
  struct TCase {
    int Row;
    bool ChoosesMember;
    int State;
  } const kCases[] = {
      {0, false, TLcfMenuScene::kItemList}, {1, true, TLcfMenuScene::kSkillList},
      {2, true, TLcfMenuScene::kEquipment}, {4, true, TLcfMenuScene::kStatus},
      {6, false, TLcfMenuScene::kOrder},    {8, false, TLcfMenuScene::kEnd},
  };
  for (const TCase& c : kCases) {
    // Each round starts from a fresh menu, because the case before it has left the scene in a
    // sub-screen.
    Scene.Reset();
    Idle(Scene);
    Choose(c.Row);
    EXPECT_EQ(Scene.PartyWindow.Active, c.ChoosesMember) << c.Row;
    if (c.ChoosesMember) Press(Scene, KeyCode::Return);
    EXPECT_EQ(Scene.State, c.State) << c.Row;
  }
}

TEST_F(MenuScene, ACommandKindTheMenuDoesNotKnowShowsNoWordAndDoesNothing) {
  LcfSystem->MenuCommands = {1, 99, 8};
  LcfSystem->MenuCommandCount = 3;
  LcfVocabulary->MenuItem = "Items";
  Scene.Reset();
  Idle(Scene);
  const TLcfWindow& list = Scene.CommandWindow;
  EXPECT_TRUE(HasText(list, 0, 8, 8, 80, 24));  // the item command's word
  // Row 1 covers the lines from 24 to 40. Both the usable colour 0 and the greyed colour 3 are
  // looked for, so a word drawn either way would be found.
  for (int color : {0, 3}) EXPECT_FALSE(HasText(list, color, 8, 24, 80, 40)) << color;
  Log.clear();
  Choose(1);
  // An unknown kind is neither accepted nor refused, so it makes no sound at all.
  EXPECT_EQ(Count("se Decision") + Count("se Buzzer"), 0);
  EXPECT_EQ(Scene.State, TLcfMenuScene::kCommand);
  EXPECT_TRUE(Scene.CommandWindow.Active);
  EXPECT_FALSE(Scene.PartyWindow.Active);
}

TEST_F(MenuScene, CancelLeavesToTheMap) {
  Press(Scene, KeyCode::Escape);
  EXPECT_EQ(LcfgSystem->SceneId, lsField);
  // Leaving drops this flag, so that the next visit prepares the menu again instead of showing its
  // old contents.
  EXPECT_FALSE(Scene.Prepared);
  ExpectInOrder({"se Cancel", "menu close"});
}

}  // namespace
