// Battle animations, battler animation sets, common events, switch and variable names, and the
// vocabulary.
#include <gtest/gtest.h>

#include "ExpectRaises.h"
#include "data/CatalogJson.h"
#include "data/DataBaseObj.h"
#include "resources/ResourceStrings.h"

namespace {

using TBytes = std::vector<uint8_t>;

TEST(BattleAnimation, NewRecordHasTwentyEmptyFrames) {
  TLcfAnimationItem a(1);
  EXPECT_EQ(a.GetPatternCount(), 20);
  EXPECT_EQ(a.Timings.Count(), 0);
  EXPECT_EQ(a.AnimationByte10, 2);
  TBytes expected{0x06, 0x01, 0x00, 0x09, 0x01, 0x00, 0x0A, 0x01, 0x02, 0x0C, 101, 20};
  for (uint8_t id = 1; id <= 20; ++id)
    expected.insert(expected.end(), {id, 0x01, 0x01, 0x00, 0x00});
  expected.push_back(0x00);
  EXPECT_EQ(a.SaveToBytes(), expected);
  // A record without chunk 12 keeps the twenty frames; one with an empty list has none.
  a.LoadFromBytes({0x00});
  EXPECT_EQ(a.GetPatternCount(), 20);
  a.LoadFromBytes({0x0C, 0x01, 0x00, 0x00});
  EXPECT_EQ(a.GetPatternCount(), 0);
}

TEST(BattleAnimation, CellsTimingsAndReloads) {
  TLcfDataBase db;
  LcfAnimation->SetCount(5);
  auto& a = LcfAnimation->GetItem(2);
  a.Name = "Fire";
  auto& cell = a.Patterns.FindItem(3)->Cells.GetOrCreateItem(1);
  cell.Transparency = 100;
  cell.X = -40;
  auto& timing = a.Timings.GetOrCreateItem(1);
  timing.Frame = 4;
  timing.Sound.Name = "Fire1";
  timing.FlashScope = 2;
  TWriter w;
  LcfAnimation->SaveToStream(w);
  TLcfAnimation three;
  three.SetCount(3);
  three.GetItem(2).Name = "Fire";
  TWriter w3;
  three.SaveToStream(w3);

  // A table of three loaded over five: exactly the three of the stream, each parsed anew.
  a.Name = "changed in memory";
  TReader r3(w3.Bytes());
  LcfAnimation->LoadFromStream(r3);
  ASSERT_EQ(LcfAnimation->Count(), 3);
  EXPECT_EQ(LcfAnimation->GetItem(2).Name, "Fire");
  EXPECT_EQ(LcfAnimation->GetItem(2).Timings.Count(), 0);
  TReader r(w.Bytes());
  LcfAnimation->LoadFromStream(r);
  ASSERT_EQ(LcfAnimation->Count(), 5);
  const auto& back = LcfAnimation->GetItemAt(1);
  EXPECT_EQ(back.Patterns.FindItem(3)->Cells.ItemAt(0)->Transparency, 100);
  EXPECT_EQ(back.Patterns.FindItem(3)->Cells.ItemAt(0)->X, -40);
  EXPECT_EQ(back.Patterns.FindItem(3)->Cells.ItemAt(0)->CellFlag, 1);
  EXPECT_EQ(back.Timings.ItemAt(0)->Sound.Name, "Fire1");
  EXPECT_EQ(back.Timings.ItemAt(0)->FlashRed, 31);
  EXPECT_EQ(back.Timings.ItemAt(1), nullptr);
}

TEST(BattlerAnimationSet, PosesAndWeapons) {
  TLcfAnimation2Item set(1);
  ASSERT_EQ(set.Poses.Count(), 32);
  ASSERT_EQ(set.Weapons.Count(), 32);
  EXPECT_EQ(set.Poses.GetItemAt(0).Name, "En garde");
  // Names are record texts: one byte per character in the game's code page.
  EXPECT_EQ(set.Poses.GetItemAt(5).Name, "Bless\xE9");
  EXPECT_EQ(set.Poses.GetItemAt(11).Name, "Item");
  EXPECT_EQ(set.Poses.GetItemAt(12).Name, "");
  EXPECT_EQ(set.SetValue2, 20);
  EXPECT_TRUE(RaisesMessage<Exception>([&] { set.Poses.GetItemAt(32); }, LoadResString(65265)));
  EXPECT_TRUE(RaisesMessage<Exception>([&] { set.Weapons.GetItemAt(32); }, LoadResString(65264)));
  // A pose written without its name loads with the name of its reset.
  TLcfBattleMyCharacterItem pose(2);
  pose.LoadFromBytes({0x03, 0x01, 0x04, 0x00});
  EXPECT_EQ(pose.Name, "Main Droite");
  EXPECT_EQ(pose.RowIndex, 4);
  TLcfAnimation2Item back(1);
  set.Poses.GetItemAt(3).PoseKind = 1;
  back.LoadFromBytes(set.SaveToBytes());
  EXPECT_TRUE(back.SameFields(set));
}

TEST(CommonEvent, ResetAndStartConditions) {
  TLcfCommonEventItem ev(1);
  EXPECT_EQ(ev.Trigger, kCommonEventCallOnly);
  EXPECT_EQ(ev.SwitchID, 1);
  ASSERT_EQ(ev.Script.Count(), 1);
  EXPECT_EQ(ev.SaveToBytes(),
            (TBytes{0x0B, 0x01, 0x05, 0x15, 0x01, 0x04, 0x16, 0x04, 0, 0, 0, 0, 0x00}));
  ev.Trigger = kCommonEventParallel;
  ev.LoadFromBytes({0x01, 0x01, 'E', 0x00});
  EXPECT_EQ(ev.Trigger, kCommonEventCallOnly);
  EXPECT_EQ(ev.Name, "E");
  EXPECT_EQ(ev.Script.Count(), 1);

  // A script of two lines survives the round trip; an empty one stays empty.
  TEventLineValue line;
  line.Code = 10110;
  line.Text = "Hello";
  ev.Script.InsertLine(0, line);
  TLcfCommonEventItem back(1);
  back.LoadFromBytes(ev.SaveToBytes());
  ASSERT_EQ(back.Script.Count(), 2);
  EXPECT_EQ(back.Script.GetLine(0), line);
  ev.Script.Clear();
  back.LoadFromBytes(ev.SaveToBytes());
  EXPECT_EQ(back.Script.Count(), 0);
}

TEST(SwitchesAndVariables, NamesAndMessages) {
  TLcfSwitchItem sw(1);
  EXPECT_EQ(sw.SaveToBytes(), TBytes{0x00});
}

TEST(Vocabulary, EveryTermIsWrittenEvenWhenEmpty) {
  TLcfVocabulary v;
  TBytes b = v.SaveToBytes();
  // 125 chunks of length 0 and the end marker; ids above 127 take two bytes.
  TReader r(b);
  std::vector<int32_t> ids;
  for (;;) {
    int32_t id = ReadBerInteger(r);
    if (id == 0) break;
    EXPECT_EQ(ReadBerInteger(r), 0);
    ids.push_back(id);
  }
  EXPECT_TRUE(r.AtEnd());
  EXPECT_EQ(ids.size(), 125u);
  EXPECT_EQ(ids.front(), 2);
  EXPECT_EQ(ids.back(), 153);
  for (int32_t unbound : {1,  3,  40,  52,  53,  65,  66,  78,  79,  90,  91,
                          94, 96, 100, 109, 111, 113, 116, 141, 145, 149, 150})
    EXPECT_EQ(std::count(ids.begin(), ids.end(), unbound), 0) << unbound;
}

TEST(Vocabulary, ShopAndInnTermSets) {
  TLcfVocabulary v;
  EXPECT_EQ(v.GetShopTerms(3), nullptr);
  EXPECT_EQ(v.GetShopTerms(-1), nullptr);
  EXPECT_EQ(v.GetInnTerms(2), nullptr);
  // Chunk 54: shop style 1, term 1; 77: style 2, term 11; 89: inn style 1, term 5; 95 the
  // currency; 1 is no term.
  v.LoadFromBytes(
      {0x36, 0x01, 'a', 0x4D, 0x01, 'b', 0x59, 0x01, 'c', 0x5F, 0x01, 'G', 0x01, 0x01, 'x', 0x00});
  EXPECT_EQ(v.GetShopTerms(1)->ShopTerm1, "a");
  EXPECT_EQ(v.GetShopTerms(2)->ShopTerm11, "b");
  EXPECT_EQ(v.GetInnTerms(1)->InnTerm5, "c");
  EXPECT_EQ(v.Currency, "G");
  EXPECT_EQ(v.GetShopTerms(0)->ShopTerm1, "");
  TJson j = RecordToJson(v);
  EXPECT_EQ(j["Shops[1].ShopTerm1"], "a");
  EXPECT_EQ(j["Inns[1].InnTerm5"], "c");
  EXPECT_EQ(j.size(), 125u);
  v.LoadFromBytes({0x00});
  EXPECT_EQ(v.Currency, "");
  EXPECT_EQ(v.GetInnTerms(1)->InnTerm5, "");
}

}  // namespace
