// The commands that call scenes: what each leaves for its scene, the scene id it writes, and how
// the outcome a scene reports reaches the case lines.
#include <gtest/gtest.h>

#include "CommandWorld.h"
#include "data/LD_Vocabulary.h"
#include "game/MapInterpreter.h"

namespace {

// Fixture for the commands that hand control to another scene. No real scene runs here: a battle
// request lands in Battles, and shop and name requests are read from Scenes. A test plays the
// scene's part itself: it calls the request's Result with an outcome, sets SceneId back to lsField
// and runs the interpreter again, which then goes on to the case lines.
class SceneCommands : public CommandWorld {
 protected:
  // The constructor body runs after Battles has been built, so the address is good here. It points
  // into this fixture and lasts no longer than one test.
  SceneCommands() { GameSeams.Field = &Battles; }

  class TBattleField : public TOutcomeField {
   public:
    std::vector<TBattleRequest> Requests;
    // As the map scene does, the battle scene takes over.
    void StartBattle(const TBattleRequest& request) override {
      // A copy is kept because the test reads the request, and calls its Result, long after this
      // call has returned.
      Requests.push_back(request);
      LcfgSystem->SceneId = lsBattle;
    }
  };
  TBattleField Battles;
};

// Each row runs one battle line and compares the whole request, including what is filled in when
// the line has too few parameters.
TEST_F(SceneCommands, TheBattleRequestFromTheLine) {
  // The third row names variable 2 as its troop source, so it must get troop 7 and not troop 2.
  LcfgSystem->SetVariable(2, 7);
  struct TCase {
    const char* Name;
    std::vector<int32_t> Params;
    std::string Text;
    int32_t Troop, Condition, Formation, Terrain;
    std::string Backdrop;
    bool Escape, DefeatGoesOn, FirstStrike;
  };
  // The first row read in order: 0 takes the troop id as written, 3 is that id, 1 takes the
  // backdrop from the text, then 1 allows escape, 0 means defeat does not go on, 1 gives the first
  // strike, 2 is the condition and 4 the formation. The short rows pin the defaults: formation 1
  // with a named backdrop but 0 with a terrain, and terrain 1 when its number is absent.
  const TCase cases[] = {
      {"troop 3, a backdrop",
       {0, 3, 1, 1, 0, 1, 2, 4},
       "Cave",
       3,
       2,
       4,
       0,
       "Cave",
       true,
       false,
       true},
      {"a backdrop without formation",
       {0, 3, 1, 0, 0, 0},
       "Sea",
       3,
       0,
       1,
       0,
       "Sea",
       false,
       false,
       false},
      {"troop from a variable, a terrain",
       {1, 2, 2, 2, 1, 0, 0, 0, 5},
       "",
       7,
       0,
       0,
       5,
       "",
       true,
       true,
       false},
      {"a terrain without its number", {0, 3, 2, 0, 0, 0}, "", 3, 0, 0, 1, "", false, false, false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    Battles.Requests.clear();
    // The round before left the scene at lsBattle, so the next line has to start from the field
    // again.
    LcfgSystem->SceneId = lsField;
    Run({{kCmdBattle, 0, c.Params, c.Text}});
    ASSERT_EQ(Battles.Requests.size(), 1u);
    const TBattleRequest& r = Battles.Requests[0];
    EXPECT_EQ(r.TroopID, c.Troop);
    EXPECT_EQ(r.Condition, c.Condition);
    EXPECT_EQ(r.Formation, c.Formation);
    EXPECT_EQ(r.TerrainID, c.Terrain);
    EXPECT_EQ(r.BackdropName, c.Backdrop);
    EXPECT_EQ(r.EscapeAllowed, c.Escape);
    EXPECT_EQ(r.DefeatContinues, c.DefeatGoesOn);
    EXPECT_EQ(r.FirstStrike, c.FirstStrike);
    EXPECT_TRUE(r.StartedByEvent);
  }
  // The area's backdrop stands in for the terrain's when the line takes the map's.
  LcfgSystem->AreaBackdrop = "Forest";
  LcfgSystem->AreaTerrainID = 6;
  Battles.Requests.clear();
  LcfgSystem->SceneId = lsField;
  // The third parameter is 0 here, neither the named backdrop (1) nor the terrain (2) of the rows
  // above, so both values come from the area fields.
  Run({{kCmdBattle, 0, {0, 3, 0, 0, 0, 0}}});
  EXPECT_EQ(Battles.Requests.at(0).BackdropName, "Forest");
  EXPECT_EQ(Battles.Requests.at(0).TerrainID, 6);
  // No troop, no battle.
  Battles.Requests.clear();
  LcfgSystem->SceneId = lsField;
  // The first parameter is 2, neither a fixed id (0) nor a variable (1), so the 3 behind it names
  // no troop.
  Run({{kCmdBattle, 0, {2, 3, 0, 0, 0, 0}}});
  EXPECT_TRUE(Battles.Requests.empty());
}

TEST_F(SceneCommands, TheBattleOutcomeChoosesTheCaseAndAnEscapeMayEndTheScript) {
  struct TCase {
    int32_t EscapeHandling;
    uint8_t Outcome;
    int32_t Ran;  // the case that ran (1 victory, 2 escape, 3 defeat), 9 when the script ended
  };
  // The rows with handling 2 send each outcome to its own case. With handling 1 an escape ends the
  // script, while a victory still runs its case.
  for (TCase c : {TCase{2, 0, 1}, TCase{2, 1, 2}, TCase{2, 2, 3}, TCase{1, 1, 9}, TCase{1, 0, 1}}) {
    SCOPED_TRACE(::testing::Message() << c.EscapeHandling << " " << int(c.Outcome));
    Battles.Requests.clear();
    LcfgSystem->SetVariable(1, 0);
    // The fifth parameter is 1 so that a defeat goes on and its case can run. The last line sets
    // variable 2, which shows whether the script got past the end of the battle.
    LcfgScripter->PushFrame(MakeScript({{kCmdBattle, 0, {0, 3, 0, c.EscapeHandling, 1, 0}},
                                        {kCmdBattleVictory, 0},
                                        SetVariable(1, 1, 1),
                                        {kCmdBattleEscape, 0},
                                        SetVariable(1, 1, 2),
                                        {kCmdBattleDefeat, 0},
                                        SetVariable(1, 1, 3),
                                        {kCmdBattleEnd, 0},
                                        AddToVariable(0, 1, 0),
                                        SetVariable(0, 2, 1)}),
                            0);
    RunMapInterpreter(*LcfgScripter);
    ASSERT_EQ(Battles.Requests.size(), 1u);
    // The script is stopped at the battle line; the outcome is reported first, and then the return
    // to the field lets it continue.
    Battles.Requests[0].Result(c.Outcome);
    LcfgSystem->SceneId = lsField;
    for (int i = 0; i < 3; ++i) RunMapInterpreter(*LcfgScripter);
    EXPECT_FALSE(LcfgScripter->IsRunning());
    // For 9, variable 1 at 0 shows that no case ran, and variable 2 at 0 that the lines after the
    // battle did not run either.
    EXPECT_EQ(c.Ran == 9 ? Var(1) == 0 && Var(2) == 0 : Var(1) == c.Ran, true);
    // The script's last line set this to 1 in the rows that ran to the end; left so, it would
    // spoil the row that expects 0.
    LcfgSystem->SetVariable(2, 0);
  }
}

TEST_F(SceneCommands, ABattleWithoutATroopRunsNoneOfItsCases) {
  // A battle won at the same indent before: its outcome must not choose the cases of a battle
  // that never started (the troop comes from variable 5, which holds 0).
  LcfgScripter->PushFrame(MakeScript({{kCmdBattle, 0, {0, 3, 0, 2, 1, 0}},
                                      {kCmdBattleVictory, 0},
                                      {kCmdBattleEnd, 0},
                                      {kCmdBattle, 0, {1, 5, 0, 2, 1, 0}},
                                      {kCmdBattleVictory, 0},
                                      SetVariable(1, 1, 1),
                                      {kCmdBattleEscape, 0},
                                      SetVariable(1, 1, 2),
                                      {kCmdBattleEnd, 0}}),
                          0);
  RunMapInterpreter(*LcfgScripter);
  ASSERT_EQ(Battles.Requests.size(), 1u);
  Battles.Requests[0].Result(0);
  LcfgSystem->SceneId = lsField;
  for (int i = 0; i < 3; ++i) RunMapInterpreter(*LcfgScripter);
  // Still one request: the second battle line did not reach StartBattle. Had the first victory
  // carried over, variable 1 would hold 1.
  EXPECT_EQ(Battles.Requests.size(), 1u);
  EXPECT_FALSE(LcfgScripter->IsRunning());
  EXPECT_EQ(Var(1), 0);
}

TEST_F(SceneCommands, TheShopGetsItsKindTermsAndItemsAndReportsIntoTheShopCases) {
  // Kind 1 and message set 2 come first, two parameters are passed over, and the item ids start at
  // the fifth: 5, 6, 9.
  LcfgScripter->PushFrame(MakeScript({{kCmdShop, 0, {1, 2, 0, 0, 5, 6, 9}},
                                      {kCmdShopTransaction, 0},
                                      SetVariable(1, 1, 1),
                                      {kCmdShopNoTransaction, 0},
                                      SetVariable(1, 1, 2),
                                      {kCmdShopEnd, 0}}),
                          0);
  // Set beforehand so that the check below can see the command clear it.
  Message.ShownBefore = true;
  RunMapInterpreter(*LcfgScripter);
  ASSERT_EQ(Scenes.Shops.size(), 1u);
  EXPECT_EQ(Scenes.Shops[0].Kind, 1);
  EXPECT_EQ(Scenes.Shops[0].MessageSet, 2);
  EXPECT_EQ(Scenes.Shops[0].Items, (std::vector<int32_t>{5, 6, 9}));
  EXPECT_EQ(LcfgSystem->SceneId, lsShop);
  EXPECT_FALSE(Message.ShownBefore) << "the window was put away";
  Scenes.Shops[0].Result(0);
  LcfgSystem->SceneId = lsField;
  RunMapInterpreter(*LcfgScripter);
  EXPECT_EQ(Var(1), 1);
}

TEST_F(SceneCommands, AFreeInnHealsAtOnceAndAPricedInnAsks) {
  LcfVocabulary->Currency = "G";
  TLcfVocabularyInn& inn = *LcfVocabulary->GetInnTerms(1);
  inn.InnTerm1 = "A night is";
  inn.InnTerm2 = ".";
  inn.InnTerm4 = "Stay";
  inn.InnTerm5 = "Leave";
  auto innScript = [](int32_t price) {
    return MakeScript({{kCmdInn, 0, {1, price}},
                       {kCmdInnStayed, 0},
                       SetVariable(1, 1, 1),
                       {kCmdInnDeclined, 0},
                       SetVariable(1, 1, 2),
                       {kCmdInnEnd, 0}});
  };
  // A night recovers the party.
  auto wounded = [] {
    // Down to 1 HP, so a recovery shows as a jump to the maximum that is returned.
    LcfgPlayer->GetItem(1).HP = 1;
    return LcfgPlayer->GetItem(1).GetMaxHP();
  };
  const int32_t maxHP = wounded();
  LcfgPartyInfo->Gold = 50;
  LcfgScripter->PushFrame(innScript(0), 0);
  RunMapInterpreter(*LcfgScripter);
  EXPECT_EQ(LcfgPlayer->GetItem(1).HP, maxHP);
  EXPECT_EQ(Var(1), 1);
  EXPECT_TRUE(Message.Lines.empty());

  struct TCase {
    int32_t Gold;
    uint8_t Answer;
    std::string StayChoice;
    bool Stayed;
    int32_t GoldAfter, Ran;
  };
  // With 50 gold and a price of 30, staying leaves 20 and leaving keeps 50. With 10 gold the stay
  // choice changes from colour 0 to colour 3.
  for (TCase c : {TCase{50, 0, "\\C[0]Stay", true, 20, 1}, TCase{50, 1, "\\C[0]Stay", false, 50, 2},
                  TCase{10, 1, "\\C[3]Stay", false, 10, 2}}) {
    SCOPED_TRACE(c.Gold);
    wounded();
    LcfgSystem->SetVariable(1, 0);
    LcfgPartyInfo->Gold = c.Gold;
    Message.Choices.clear();
    LcfgScripter->PushFrame(innScript(30), 0);
    RunMapInterpreter(*LcfgScripter);
    // The literal is split after \x01 because a hex escape takes in every hex digit that follows,
    // and would swallow the 30 of the price.
    EXPECT_EQ(Message.Lines, (std::vector<std::string>{"\\$A night is\x01"
                                                       "30G."}));
    EXPECT_EQ(Message.Choices, (std::vector<std::string>{c.StayChoice, "\\C[0]Leave"}));
    EXPECT_EQ(Message.Cancel, 2);
    EXPECT_EQ(Message.GoldCheck, 30);
    // Answers count from 0: 0 is the stay choice, 1 the leave choice.
    Message.Result(c.Answer);
    Message.Close();
    RunMapInterpreter(*LcfgScripter);
    EXPECT_EQ(LcfgPlayer->GetItem(1).HP == maxHP, c.Stayed);
    EXPECT_EQ(LcfgPartyInfo->Gold, c.GoldAfter);
    EXPECT_EQ(Var(1), c.Ran);
  }
}

TEST_F(SceneCommands, NameEntrySaveMenuGameOverTitleAndThePermissions) {
  struct TCase {
    const char* Name;
    TLineRow Line;
    uint8_t Scene;
  };
  const TCase cases[] = {
      {"name entry", {kCmdNameEntry, 0, {2, 1, 1}}, lsName},
      {"save scene", {kCmdSaveScene, 0}, lsSaveFile},
      {"menu", {kCmdMenuScene, 0}, lsMenu},
      {"game over", {kCmdGameOver, 0}, lsGameOver},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    LcfgSystem->SceneId = lsField;
    // The second line is a probe: variable 1 would become 5 if the script ran on after the scene
    // change.
    RunForeground(MakeScript({c.Line, SetVariable(0, 1, 5)}));
    EXPECT_EQ(LcfgSystem->SceneId, c.Scene);
    // The scene change stops the script for the frame.
    EXPECT_EQ(Var(1), 0);
    // Drops the probe line still waiting in the script, so it cannot run in a later round.
    LcfgScripter->Reset();
  }
  ASSERT_EQ(Scenes.Names.size(), 1u);
  EXPECT_EQ(Scenes.Names[0].ActorID, 2);
  EXPECT_EQ(Scenes.Names[0].Page, 1);
  EXPECT_TRUE(Scenes.Names[0].StartsWithName);
  EXPECT_TRUE(Scenes.SaveMode);
  EXPECT_EQ(Scenes.FieldBrightness, 0);
  EXPECT_EQ(Scenes.FieldFadeStep, 3);
  // In battle the game over fades the battle out.
  LcfgSystem->SceneId = lsBattle;
  // The battle has a scripter of its own, and the command is run on it directly, without the map
  // interpreter.
  LcfgBattleScripter->PushFrame(MakeScript({{kCmdGameOver, 0}}), 0);
  LcfgBattleScripter->ExecuteCommand();
  EXPECT_EQ(Battle.Brightness, 0);
  EXPECT_EQ(LcfgSystem->SceneId, lsGameOver);

  // Back to the title: the music stops and nothing after the command runs.
  LcfgSystem->SceneId = lsField;
  LcfgScripter->Reset();
  // The fake scenes throw to stand for the jump to the title, which abandons the script midway;
  // the Reset below clears what is left of it.
  EXPECT_THROW(Run({{kCmdReturnToTitle, 0}, SetVariable(0, 1, 9)}), TFakeScenes::EBackAtTitle);
  EXPECT_EQ(Var(1), 0);
  EXPECT_EQ(LcfgSystem->MusicStopped, 1);
  LcfgScripter->Reset();
  // Both permissions are switched off and then on, so the test does not depend on their starting
  // values.
  Run({{kCmdAllowSave, 0, {0}}, {kCmdAllowMenu, 0, {0}}});
  EXPECT_EQ(LcfgSystem->SaveAllowed, 0);
  EXPECT_EQ(LcfgSystem->MenuAllowed, 0);
  Run({{kCmdAllowSave, 0, {1}}, {kCmdAllowMenu, 0, {1}}});
  EXPECT_EQ(LcfgSystem->SaveAllowed, 1);
  EXPECT_EQ(LcfgSystem->MenuAllowed, 1);
}

}  // namespace
