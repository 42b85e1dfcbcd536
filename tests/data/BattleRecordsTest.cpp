// Records of the battle side of the database: troops and their event pages, terrains,
// attributes, conditions, enemies, battle settings and the battler layout.
#include <gtest/gtest.h>

#include "ExpectRaises.h"
#include "data/CatalogJson.h"
#include "data/DataBaseObj.h"
#include "resources/ResourceStrings.h"

namespace {

using TBytes = std::vector<uint8_t>;

TEST(Troop, NewTroopHasOnePageWithOneEndLine) {
  TLcfMonGroupItem troop(1);
  ASSERT_EQ(troop.Pages.Count(), 1);
  const auto& page = *troop.Pages.FindItem(1);
  ASSERT_EQ(page.Script.Count(), 1);
  EXPECT_EQ(page.Script.GetLine(0).Code, 0);
  EXPECT_EQ(page.Trigger.Flags, 0);
  EXPECT_EQ(page.Trigger.FatigueMax, 100);
  EXPECT_EQ(troop.Pages.FindItem(2), nullptr);
  // Members (empty list), the terrain set (empty), the page: its trigger (Flags only), the script
  // size 4, which differs from the save default 0, and the four bytes of the end line.
  const TBytes page1{0x02, 0x05, 0x01, 0x02, 0x00, 0x00, 0x00, 0x0B, 0x01,
                     0x04, 0x0C, 0x04, 0x00, 0x00, 0x00, 0x00, 0x00};
  TBytes expected{0x02, 0x01, 0x00, 0x05, 0x00, 0x0B, 19, 0x01, 0x01};
  expected.insert(expected.end(), page1.begin(), page1.end());
  expected.push_back(0x00);
  EXPECT_EQ(troop.SaveToBytes(), expected);
}

TEST(Troop, TerrainSetAndMembers) {
  TLcfMonGroupItem troop(1);
  troop.LoadFromBytes({0x04, 0x01, 0x03, 0x05, 0x03, 0x00, 0x01, 0x00, 0x00});
  EXPECT_EQ(troop.AppearsOnTerrain(5), 1);
  EXPECT_EQ(troop.AppearsOnTerrain(0), 1);
  EXPECT_EQ(troop.AppearsOnTerrain(2), 1);
  EXPECT_EQ(troop.AppearsOnTerrain(1), 0);
  EXPECT_EQ(troop.AppearsOnTerrain(3), 0);
  // A count that runs past the set reads only what the set holds.
  troop.LoadFromBytes({0x04, 0x01, 0x09, 0x05, 0x01, 0x00, 0x00});
  EXPECT_EQ(troop.TerrainCount, 1);
  EXPECT_EQ(troop.AppearsOnTerrain(1), 0);
  EXPECT_EQ(troop.AppearsOnTerrain(2), 1);

  auto& m = troop.Members.GetOrCreateItem(1);
  m.MonsterID = 7;
  m.Hidden = 1;
  TLcfMonGroupItem back(1);
  back.LoadFromBytes(troop.SaveToBytes());
  EXPECT_EQ(back.Members.ItemAt(0)->MonsterID, 7);
  EXPECT_EQ(back.Members.ItemAt(0)->Hidden, 1);
  EXPECT_EQ(back.Members.ItemAt(1), nullptr);
}

TEST(Troop, TriggerTurnTests) {
  EXPECT_TRUE(TLcfBattleEventTrigger::TurnTest(0, 3, 3));
  EXPECT_FALSE(TLcfBattleEventTrigger::TurnTest(0, 3, 4));
  EXPECT_TRUE(TLcfBattleEventTrigger::TurnTest(2, 1, 5));
  EXPECT_FALSE(TLcfBattleEventTrigger::TurnTest(2, 1, 4));
  EXPECT_FALSE(TLcfBattleEventTrigger::TurnTest(2, 5, 3));
  EXPECT_FALSE(TLcfBattleEventTrigger::TurnTest(-2, 1, 3));
}

TEST(Terrain, ResetValuesAndByteForm) {
  TLcfGroundItem g(1);
  EXPECT_EQ(g.EncounterRate, 100);
  EXPECT_EQ(g.AirshipPass, 1);
  EXPECT_EQ(g.BattlerSpreadX, 16000);
  // BushDepth and the sound are always written.
  EXPECT_EQ(g.SaveToBytes(), (TBytes{0x0B, 0x01, 0x00, 0x0F, 0x08, 0x01, 0x05, '(', 'O', 'F', 'F',
                                     ')', 0x00, 0x00}));
  g.AirshipPass = 0;
  g.BattlerAngle = 300;
  TLcfGroundItem back(1);
  back.LoadFromBytes(g.SaveToBytes());
  EXPECT_EQ(back.AirshipPass, 0);
  EXPECT_EQ(back.BattlerAngle, 300);
}

TEST(Attribute, Rates) {
  TLcfAttribItem a(1);
  const int32_t rates[] = {300, 200, 100, 50, 0};
  for (int32_t grade = 0; grade < 5; ++grade) EXPECT_EQ(a.GetRate(grade), rates[grade]);
  EXPECT_EQ(a.GetRate(5), 0);
  EXPECT_EQ(a.GetRate(-1), 0);
  EXPECT_EQ(a.SaveToBytes(), (TBytes{0x02, 0x01, 0x00, 0x00}));
}

TEST(Condition, RecordOneHasItsOwnResetsAndDropsTwoMessages) {
  TLcfStatusItem first(1), second(2);
  EXPECT_EQ(first.StatusType, 1);
  EXPECT_EQ(first.Color, 5);
  EXPECT_EQ(first.Priority, 100);
  EXPECT_EQ(first.Restriction, 1);
  EXPECT_EQ(second.StatusType, 0);
  EXPECT_EQ(second.Color, 6);
  EXPECT_EQ(second.Priority, 50);
  // Colour 5 and priority 100 differ from the save defaults: written for record 1.
  EXPECT_EQ(first.SaveToBytes(),
            (TBytes{0x02, 0x01, 0x01, 0x03, 0x01, 0x05, 0x04, 0x01, 100, 0x05, 0x01, 0x01, 0x00}));
  EXPECT_EQ(second.SaveToBytes(), (TBytes{0x02, 0x01, 0x00, 0x05, 0x01, 0x00, 0x00}));

  second.Message52 = "b";
  second.Message53 = "c";
  second.Message54 = "d";
  TBytes saved = second.SaveToBytes();
  first.LoadFromBytes(saved);
  EXPECT_EQ(first.Message52, "b");
  EXPECT_EQ(first.Message53, "");
  EXPECT_EQ(first.Message54, "");
  // Chunks absent from the bytes take record 1's own resets.
  EXPECT_EQ(first.StatusType, 0);  // raw chunk present in the bytes
  EXPECT_EQ(first.Color, 5);
  EXPECT_EQ(first.Priority, 100);
  TLcfStatusItem other(2);
  other.LoadFromBytes(saved);
  EXPECT_EQ(other.Message53, "c");
  EXPECT_EQ(other.Message54, "d");
}

TEST(Enemy, NewEnemyAndGradeSets) {
  TLcfMonsterItem e(1);
  EXPECT_EQ(e.Actions.Count(), 1);
  EXPECT_EQ(e.Actions.ItemAt(0)->ID, 1);
  EXPECT_EQ(e.Actions.ItemAt(0)->Rating, 50);
  for (int32_t v : {e.MaxHP, e.MaxSP, e.Attack, e.Defense, e.Spirit, e.Agility}) EXPECT_EQ(v, 10);
  EXPECT_EQ(e.GetStatusRank(1), 1);
  EXPECT_EQ(e.GetAttribRank(1), 2);
  e.SetStatusRankCount(3);
  e.SetAttribRankCount(2);
  EXPECT_EQ(e.StatusRanks, (std::vector<uint8_t>{1, 1, 1}));
  EXPECT_EQ(e.AttribRanks, (std::vector<uint8_t>{2, 2}));
  e.StatusRanks[1] = 4;
  EXPECT_EQ(e.GetStatusRank(2), 4);
  EXPECT_EQ(e.GetStatusRank(4), 1);
  // Without a database the sets are cut after their last grade that is not the neutral one.
  TLcfMonsterItem back(1);
  back.LoadFromBytes(e.SaveToBytes());
  EXPECT_EQ(back.StatusRanks, (std::vector<uint8_t>{1, 4}));
  EXPECT_EQ(back.AttribRankCount, 0);
  // An action's raw bytes are always written, its integers at their defaults are not.
  EXPECT_EQ(TLcfMonsterActItem(1).SaveToBytes(),
            (TBytes{0x01, 0x01, 0x00, 0x02, 0x01, 0x00, 0x05, 0x01, 0x00, 0x00}));
}

TEST(Sets, TrimmedToTheDataBaseTablesOnSave) {
  TLcfDataBase db;
  LcfStatus->SetCount(50);
  LcfAttrib->SetCount(2);
  auto& item = LcfItem->GetOrCreateItem(1);
  item.SetStatusCount(10);
  item.StatusSet[2] = 1;
  item.SetAttribCount(4);
  item.AttribSet[3] = 1;
  item.AttribSet[0] = 1;
  TLcfItemItem back(1);
  back.LoadFromBytes(item.SaveToBytes());
  EXPECT_EQ(back.StatusSetCount, 3);
  EXPECT_EQ(back.StatusSet, (std::vector<uint8_t>{0, 0, 1}));
  // The last set attribute (4) is beyond the database's two.
  EXPECT_EQ(back.AttribSet, (std::vector<uint8_t>{1, 0}));
  LcfStatus->SetCount(2);
  back.LoadFromBytes(item.SaveToBytes());
  EXPECT_EQ(back.StatusSetCount, 2);

  auto& actor = LcfPlayer->GetOrCreateItem(1);
  actor.SetStatusRankCount(5);
  actor.SetAttribRankCount(5);
  actor.AttribRanks[1] = 0;
  TLcfPlayerItem a(1);
  a.LoadFromBytes(actor.SaveToBytes());
  EXPECT_EQ(a.StatusRankCount, 0);
  EXPECT_EQ(a.AttribRanks, (std::vector<uint8_t>{2, 0}));

  auto& enemy = LcfMonster->GetOrCreateItem(1);
  enemy.SetStatusRankCount(4);
  enemy.StatusRanks = {1, 1, 0, 3};
  TLcfMonsterItem m(1);
  m.LoadFromBytes(enemy.SaveToBytes());
  EXPECT_EQ(m.StatusRanks, (std::vector<uint8_t>{1, 1}));
}

TEST(BattleSettings, ResetAndTheTwoChunksOfDefeatContinue) {
  TLcfBattle b;
  ASSERT_EQ(b.Commands.Count(), 1);
  EXPECT_EQ(b.DefeatCommonEvent, 1);
  // The command list of one record with an empty name, which is always written.
  EXPECT_EQ(b.SaveToBytes(), (TBytes{0x0A, 0x05, 0x01, 0x01, 0x01, 0x00, 0x00, 0x00}));
  b.DefeatContinue = 1;
  TBytes saved = b.SaveToBytes();
  EXPECT_EQ(saved, (TBytes{0x04, 0x01, 0x01, 0x0A, 0x05, 0x01, 0x01, 0x01, 0x00, 0x00, 0x0F, 0x01,
                           0x01, 0x00}));
  TLcfBattle back;
  back.LoadFromBytes({0x04, 0x01, 0x03, 0x00});
  EXPECT_EQ(back.DefeatContinue, 3);
  back.LoadFromBytes({0x04, 0x01, 0x03, 0x0F, 0x01, 0x00, 0x00});
  EXPECT_EQ(back.DefeatContinue, 0);
  TJson j = RecordToJson(b);
  EXPECT_EQ(j["DefeatContinue"], 1);
  EXPECT_EQ(j.size(), 14u);

  EXPECT_TRUE(RaisesMessage<Exception>([&] { b.Commands.GetItemAt(1); }, LoadResString(65266)));
}

TEST(BattlerLayout, WithoutATerrain) {
  // One battler: the middle of the spread.
  EXPECT_EQ(TLcfBattle::GetActorBattlerX(0, 1, 0, 1, 0, 0), 288);
  EXPECT_EQ(TLcfBattle::GetActorBattlerY(0, 1, 0, 1, 0), 134);
  EXPECT_EQ(TLcfBattle::GetEnemyBattlerX(0, 1, 0, 1, 0, 0), 8);
  EXPECT_EQ(TLcfBattle::GetEnemyBattlerX(3, 1, 0, 2, 0, 0), 144);
  EXPECT_EQ(TLcfBattle::GetEnemyBattlerX(3, 1, 0, 2, 1, 0), 176);

  // Layout 2: spread 24, base Y 132, angle 0.196. Four battlers: slot 1 has factor 0.33, so
  // g = trunc(24 x 0.67) = 16; slot 2 has 0.66, so g = 8. sin(0.196) x 120 = 23.37.
  const struct {
    int32_t Condition, Slot, ActorX, ActorY, EnemyX, EnemyY;
  } cases[] = {
      {0, 1, 320 - (16 + 24 + 5), 132 + 7, 16 + 48 + 5, 132 + 17},
      {1, 1, 320 - (16 + 24 + 5), 132 + 7, 16 + 48 + 5, 132 + 17},
      {2, 1, 16 + 48 - 5, 132 + 7, 320 - (16 + 48 + 5), 132 + 17},
      {3, 1, 16 + 24 + 5, 132, 1 * 16 + 160, 132 + 17},
      {3, 2, 320 - (8 + 24 + 5), 132 + 23, -16 + 160, 132 + 5},
      {4, 1, 172 - 5, 132 + 7, 16 + 16 + 5, 132 + 17},
      {4, 2, 172 - 5, 132 + 15, 320 - (8 + 16 + 5), 132 + 5},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "condition " << c.Condition << " slot " << c.Slot);
    EXPECT_EQ(TLcfBattle::GetActorBattlerX(c.Condition, 2, 0, 4, c.Slot, 5), c.ActorX);
    EXPECT_EQ(TLcfBattle::GetActorBattlerY(c.Condition, 2, 0, 4, c.Slot), c.ActorY);
    EXPECT_EQ(TLcfBattle::GetEnemyBattlerX(c.Condition, 2, 0, 4, c.Slot, 5), c.EnemyX);
    EXPECT_EQ(TLcfBattle::GetEnemyBattlerY(c.Condition, 2, 0, 4, c.Slot), c.EnemyY);
  }
  // Counts and slots outside the tables are taken as the nearest inside.
  EXPECT_EQ(TLcfBattle::GetActorBattlerX(0, 1, 0, 0, 0, 0), 288);
  EXPECT_EQ(TLcfBattle::GetActorBattlerX(0, 1, 0, 12, 9, 0),
            TLcfBattle::GetActorBattlerX(0, 1, 0, 8, 7, 0));
  EXPECT_EQ(TLcfBattle::GetEnemyBattlerY(0, 1, 0, 3, -4),
            TLcfBattle::GetEnemyBattlerY(0, 1, 0, 3, 0));

  EXPECT_EQ(TLcfBattle::GetEnemyFacing(4, 2), 1);
  EXPECT_EQ(TLcfBattle::GetEnemyFacing(4, 1), 0);
  EXPECT_EQ(TLcfBattle::GetEnemyFacing(0, 1), 0);
  EXPECT_EQ(TLcfBattle::GetEnemyFacing(2, 0), 1);
  EXPECT_EQ(TLcfBattle::GetEnemyFacing(5, 0), 0);
}

TEST(BattlerLayout, FromATerrain) {
  TLcfDataBase db;
  auto& g = LcfGround->GetOrCreateItem(2);
  g.BattlerBaseY = 100;
  g.BattlerSpreadX = 20000;
  g.BattlerAngle = 0;
  // Terrain 1 at its reset: base 120, angle 0.392 (sin x 120 = 45.84), spread 16.
  EXPECT_EQ(TLcfBattle::GetEnemyBattlerY(0, 0, 1, 3, 2), 120 + 22);
  EXPECT_EQ(TLcfBattle::GetEnemyBattlerY(4, 0, 1, 3, 2), 120 + 45);
  EXPECT_EQ(TLcfBattle::GetEnemyBattlerY(0, 0, 2, 3, 2), 100);
  EXPECT_EQ(TLcfBattle::GetEnemyBattlerX(0, 0, 2, 3, 0, 0), 20 + 48);
  EXPECT_TRUE(RaisesMessage<Exception>([&] { TLcfBattle::GetActorBattlerX(0, 0, 9, 1, 0, 0); },
                                       LoadResString(65283)));
}

}  // namespace

// A battler-animation set read from a list has the poses and weapons of its chunks; where a chunk
// is missing, the 32 records a new set has, the first twelve poses named from the string table.
TEST(BattlerAnimationSet, ListLoadKeepsTheFilesPosesAndFillsMissingLists) {
  // Set 1 holds three poses and no weapons.
  TLcfAnimation2Item first(1);
  first.Poses.SetCount(3);
  first.Poses.ItemAt(0)->FileName = "Alex";
  first.Poses.ItemAt(2)->Name = "Cast";
  first.Weapons.Clear();
  TWriter w;
  WriteBerInteger(w, 2);
  WriteBerInteger(w, 1);
  first.SaveToStream(w);
  // Set 2 has its name only.
  const TBytes second = {0x02, 0x01, 0x04, 'B', 'r', 'y', 'n', 0x00};
  TBytes input = w.Bytes();
  input.insert(input.end(), second.begin(), second.end());

  TLcfAnimation2 loaded;
  TReader r(input);
  loaded.LoadFromStream(r);
  ASSERT_EQ(loaded.Count(), 2);
  TLcfAnimation2Item& a = *loaded.ItemAt(0);
  ASSERT_EQ(a.Poses.Count(), 3);
  EXPECT_EQ(a.Poses.ItemAt(0)->FileName, "Alex");
  EXPECT_EQ(a.Poses.ItemAt(1)->Name, TLcfBattleMyCharacterItem(2).Name);
  EXPECT_EQ(a.Poses.ItemAt(2)->Name, "Cast");
  EXPECT_EQ(a.Weapons.Count(), 0);
  EXPECT_TRUE(a.SameFields(first));

  TLcfAnimation2Item& b = *loaded.ItemAt(1);
  ASSERT_EQ(b.Poses.Count(), TLcfAnimation2Item::kPoses);
  ASSERT_EQ(b.Weapons.Count(), TLcfAnimation2Item::kWeapons);
  EXPECT_FALSE(b.Poses.ItemAt(11)->Name.empty());
  EXPECT_EQ(b.Poses.ItemAt(12)->Name, "");
  TLcfAnimation2Item fresh(2);
  fresh.Name = "Bryn";
  EXPECT_TRUE(b.SameFields(fresh));
}
