// Party-wide state: members, the inventory with its use counters, gold, the countdown timers,
// the party figures, item usability, and its record in a save file.
#include <gtest/gtest.h>

#include "BattleFixtures.h"

namespace {

using Bytes = std::vector<uint8_t>;

class PartyInfo : public BattleWorld {
 protected:
  TLcfgPartyInfo& party = *LcfgPartyInfo;
};

TEST_F(PartyInfo, ResetTakesTheStartingPartyOfExistingActors) {
  for (int32_t id = 1; id <= 3; ++id) LcfPlayer->GetOrCreateItem(id);
  LcfSystem->StartParty = {3, 7, 1};
  LcfSystem->StartPartyCount = 3;
  party.Reset();
  EXPECT_EQ(party.Members, (std::vector<uint16_t>{3, 1}));  // no actor 7 in the database
  EXPECT_EQ(party.GetMember(0), &Actor(3));
  EXPECT_EQ(party.GetMember(2), nullptr);
  EXPECT_EQ(party.GetMember(-1), nullptr);
}

TEST_F(PartyInfo, MembersAtMostFourAndNeverTwice) {
  Party({1, 2, 3});
  party.AddMember(2);
  party.AddMember(4);
  party.AddMember(5);  // a fifth: nothing
  party.AddMember(0);
  EXPECT_EQ(party.Members, (std::vector<uint16_t>{1, 2, 3, 4}));
  EXPECT_EQ(party.MemberCountField, 4);
  party.RemoveMember(2);
  EXPECT_EQ(party.Members, (std::vector<uint16_t>{1, 3, 4}));
  EXPECT_TRUE(party.IsMember(4));
  EXPECT_FALSE(party.IsMember(2));
  party.RemoveMember(9);
  EXPECT_EQ(party.MemberCount(), 3);
}

TEST_F(PartyInfo, InventoryStaysSortedAndCapped) {
  party.AddItems(5, 50);
  party.AddItems(5, 60);
  EXPECT_EQ(party.GetItemCount(5), 99);
  party.AddItems(2, int64_t{INT32_MAX} * 3);
  party.AddItems(9, 1);
  party.AddItems(0, 5);
  party.AddItems(7, 0);
  party.AddItems(7, -3);
  EXPECT_EQ(party.ItemIDs, (std::vector<uint16_t>{2, 5, 9}));
  EXPECT_EQ(party.ItemCounts, (std::vector<uint8_t>{99, 99, 1}));
  EXPECT_EQ(party.ItemCountField, 3);
  EXPECT_EQ(party.GetItemIdAt(1), 5);
  EXPECT_EQ(party.GetItemCountAt(3), 0);
  EXPECT_EQ(party.GetItemIdAt(-1), 0);

  party.ItemUses[1] = 2;
  party.RemoveItems(5, 10);
  EXPECT_EQ(party.GetItemCount(5), 89);
  EXPECT_EQ(party.GetItemUsesAt(1), 0);  // any removal clears the counter
  party.RemoveItems(5, INT64_MAX);
  EXPECT_EQ(party.GetItemCount(5), 0);
  EXPECT_EQ(party.ItemIDs, (std::vector<uint16_t>{2, 9}));
  party.AddItems(5, 1);
  EXPECT_EQ(party.GetItemUsesAt(1), 0);
  party.RemoveItems(5, 0);
  party.RemoveItems(6, 1);
  EXPECT_EQ(party.ItemEntryCount(), 3);
}

TEST_F(PartyInfo, ItemsWearOutAfterTheirUses) {
  TLcfItemItem& potion = LcfItem->GetOrCreateItem(3);
  potion.Uses = 3;
  TLcfItemItem& charm = LcfItem->GetOrCreateItem(4);
  charm.Uses = 0;  // unlimited
  TLcfItemItem& wand = LcfItem->GetOrCreateItem(5);
  wand.Uses = 1;
  wand.CastsSkill = 1;
  party.AddItems(3, 2);
  party.AddItems(4, 1);
  party.AddItems(5, 1);
  party.ConsumeItemUse(3);
  party.ConsumeItemUse(3);
  EXPECT_EQ(party.GetItemCount(3), 2);
  EXPECT_EQ(party.GetItemUsesAt(0), 2);
  party.ConsumeItemUse(3);
  EXPECT_EQ(party.GetItemCount(3), 1);
  EXPECT_EQ(party.GetItemUsesAt(0), 0);  // the remaining one starts over
  for (int i = 0; i < 5; ++i) {
    party.ConsumeItemUse(4);
    party.ConsumeItemUse(5);
  }
  EXPECT_EQ(party.GetItemCount(4), 1);
  EXPECT_EQ(party.GetItemCount(5), 1);
  party.ConsumeItemUse(77);  // no such item
}

TEST_F(PartyInfo, EquippedItemsCountAsHeld) {
  Party({1, 2});
  Actor(1).Equipment[0] = 6;
  Actor(2).Equipment[3] = 6;
  Actor(3).Equipment[0] = 6;  // not a member
  EXPECT_EQ(party.GetEquippedCount(6), 2);
  EXPECT_TRUE(party.HasItem(6));
  EXPECT_FALSE(party.HasItem(7));
  EXPECT_EQ(party.GetEquippedCount(0), 0);
}

TEST_F(PartyInfo, GoldStaysWithinBothBounds) {
  struct Case {
    int64_t add, subtract;
    int32_t expected;
  };
  for (Case c : {Case{999999, 0, 999999}, Case{int64_t{INT32_MAX}, 0, 999999}, Case{-5, 0, 0},
                 Case{500, -600, 1100}, Case{10, 20, 0}, Case{999990, INT64_MIN / 2, 999999}}) {
    party.Gold = 0;
    party.AddGold(c.add);
    party.SubtractGold(c.subtract);
    EXPECT_EQ(party.Gold, c.expected) << c.add << " " << c.subtract;
  }
}

TEST_F(PartyInfo, TimersCountFramesAndRefreshThePagesEachSecond) {
  int refreshes = 0;
  WorldHooks().RefreshMapEvents = [&] { ++refreshes; };
  struct Case {
    int64_t seconds;
    int32_t frames;
  };
  for (Case c :
       {Case{0, 59}, Case{10000, 359999}, Case{-1, 0}, Case{INT32_MAX, 359999}, Case{2, 179}}) {
    party.SetTimer(0, c.seconds);
    EXPECT_EQ(party.Timer1Frames, c.frames) << c.seconds;
  }
  party.SetTimer(1, 0);
  party.StartTimer(1, true, false);
  party.UpdateTimers();
  EXPECT_EQ(party.Timer2Running, 0);  // 59 frames: stops on the next tick
  EXPECT_EQ(party.Timer2Shown, 0);

  party.SetTimer(0, 2);
  party.StartTimer(0, true, false);
  int ticks = 0;
  while (party.Timer1Running && ticks < 1000) {
    party.UpdateTimers();
    ++ticks;
  }
  EXPECT_EQ(ticks, 120);
  EXPECT_EQ(refreshes, 2);  // at 119 and 59 frames left
  EXPECT_EQ(party.GetTimer1Seconds(), 0);
}

TEST_F(PartyInfo, InBattleOnlyBattleTimersTickAndTheirEndEndsTheBattle) {
  SetScene(lsBattle);
  party.SetTimer(0, 0);
  party.StartTimer(0, true, false);
  party.SetTimer(1, 0);
  party.StartTimer(1, true, true);
  EXPECT_TRUE(party.UpdateTimers());
  EXPECT_EQ(party.Timer1Frames, 59);
  EXPECT_EQ(party.Timer1Running, 1);
  EXPECT_EQ(party.Timer2Running, 0);
  EXPECT_FALSE(party.UpdateTimers());
  SetScene(lsField);
  EXPECT_FALSE(party.UpdateTimers());  // on the map a stopping timer ends nothing
  EXPECT_EQ(party.Timer1Running, 0);
}

TEST_F(PartyInfo, CountersAndBattleTurns) {
  party.IncBattleTurn();
  party.IncBattleTurn();
  party.IncBattleTurn();
  EXPECT_TRUE(party.IsBattleTurn(0, 3));
  EXPECT_TRUE(party.IsBattleTurn(2, 1));
  EXPECT_FALSE(party.IsBattleTurn(2, 5));
  party.ResetBattleTurns();
  EXPECT_TRUE(party.IsBattleTurn(0, 0));
  party.StepCount = INT32_MAX;
  party.IncStepCount();
  EXPECT_EQ(party.StepCount, INT32_MAX);
  party.IncBattleCount();
  party.IncVictoryCount();
  party.IncDefeatCount();
  party.IncEscapeCount();
  EXPECT_EQ(party.BattleCount + party.VictoryCount + party.DefeatCount + party.EscapeCount, 4);
}

TEST_F(PartyInfo, AveragesAndFatigue) {
  Party({});
  EXPECT_EQ(party.GetAverageAgility(), 1);
  EXPECT_EQ(party.GetAverageLevel(), 1);
  EXPECT_EQ(party.GetFatigue(), 0);  // nobody to tire

  Party({1, 2});
  Actor(1).Agility = 30;
  Actor(2).Agility = 45;
  Actor(1).Level = 4;
  Actor(2).Level = 7;
  EXPECT_EQ(party.GetAverageAgility(), 37);
  EXPECT_EQ(party.GetAverageLevel(), 5);

  struct Case {
    int32_t hp1, sp1, hp2, sp2, maxSP, fatigue;
  };
  // Max HP 100 each. a = round((H / MH x 2 + S / MS) x 100 / 3); fatigue = 100 - a.
  for (Case c :
       {Case{100, 50, 100, 50, 50, 0}, Case{50, 25, 50, 25, 50, 50}, Case{0, 0, 0, 0, 50, 100},
        Case{100, 0, 100, 0, 0, 33}, Case{99, 50, 100, 50, 50, 0}, Case{1, 0, 0, 0, 50, 100}}) {
    Actor(1).HP = c.hp1;
    Actor(1).SP = c.sp1;
    Actor(2).HP = c.hp2;
    Actor(2).SP = c.sp2;
    Actor(1).MaxSP = Actor(2).MaxSP = c.maxSP;
    EXPECT_EQ(party.GetFatigue(), c.fatigue) << c.hp1 << " " << c.sp1;
  }
}

TEST_F(PartyInfo, ItemUsabilityInTheMenuAndInBattle) {
  Party({1});
  Actor(1).HP = 10;
  TLcfSkillItem& heal = Skill(1);
  heal.Scope = kScopeAlly;
  heal.AffectHP = 1;
  TLcfSkillItem& fire = Skill(2);
  fire.Scope = kScopeEnemy;
  auto item = [](int32_t id, uint8_t type) -> TLcfItemItem& {
    TLcfItemItem& it = LcfItem->GetOrCreateItem(id);
    it.ItemType = type;
    return it;
  };
  item(1, kItemMedicine);
  item(2, kItemMedicine).ItemValue37 = 1;
  item(3, kItemSwitch).ItemValue57 = 1;
  item(4, kItemSwitch).ItemValue58 = 1;
  LcfItem->GetItem(4).ItemValue57 = 0;
  item(5, kItemSkillItem).SkillID = 1;
  item(6, kItemSkillItem).SkillID = 2;
  TLcfItemItem& rod = item(7, kItemWeapon);
  rod.CastsSkill = 1;
  rod.SkillID = 1;
  item(8, kItemWeapon);
  TLcfItemItem& restricted = item(9, kItemSkillItem);
  restricted.SkillID = 1;
  restricted.ActorSetCount = 1;
  restricted.ActorSet = {0};  // actor 1 may not use it

  struct Case {
    int32_t id;
    bool menu, battle;
  };
  for (Case c :
       {Case{0, false, false}, Case{1, true, true}, Case{2, true, false}, Case{3, true, false},
        Case{4, false, true}, Case{5, true, true}, Case{6, false, true}, Case{7, true, true},
        Case{8, false, false}, Case{9, false, true}, Case{99, false, false}}) {
    SCOPED_TRACE(c.id);
    SetScene(lsMenu);
    EXPECT_EQ(party.IsItemUsable(c.id), c.menu);
    SetScene(lsBattle);
    EXPECT_EQ(party.IsItemUsable(c.id), c.battle);
    SetScene(lsField);
    EXPECT_FALSE(party.IsItemUsable(c.id));
  }
  // A member who cannot act cannot use a skill item in the menu.
  State(2).Restriction = 1;
  Actor(1).AddState(2);
  SetScene(lsMenu);
  EXPECT_FALSE(party.IsItemUsable(5));
}

TEST_F(PartyInfo, SavedBytesOfAPartyOfThree) {
  Party({1, 2, 3});
  Bytes expected{1,  1, 3,                   // member count
                 2,  6, 1,  0, 2,  0, 3, 0,  // members, 16 bits each
                 11, 1, 0,                   // an empty inventory still has its count
                 12, 0, 13, 0, 14, 0,        // and its three arrays
                 0};
  EXPECT_EQ(party.SaveToBytes(), expected);
  party.AddItems(4, 7);
  party.Gold = 300;
  party.SetTimer(1, 1);
  party.StepCount = 12;
  Bytes bytes = party.SaveToBytes();
  TLcfgPartyInfo copy;
  copy.LoadFromBytes(bytes);
  EXPECT_EQ(copy.SaveToBytes(), bytes);
  EXPECT_EQ(copy.Members, party.Members);
  EXPECT_EQ(copy.GetItemCount(4), 7);
  EXPECT_EQ(copy.Timer2Frames, 119);
}

TEST_F(PartyInfo, ALoadedRecordIsMadeWhole) {
  struct Case {
    const char* what;
    Bytes bytes;
    std::vector<uint16_t> members, items;
    std::vector<uint8_t> counts;
  };
  // A load starts from the reset, whose party is the starting one (actor 1).
  Case cases[] = {
      {"count above the members", {1, 1, 3, 2, 2, 5, 0, 0}, {1}, {}, {}},
      {"six members, one twice, one zero",
       {1, 1, 6, 2, 12, 1, 0, 2, 0, 1, 0, 0, 0, 3, 0, 4, 0, 0},
       {1, 2, 3, 4},
       {},
       {}},
      {"items out of order, twice, with counts 0 and 200",
       {11, 1, 4, 12, 8, 9, 0, 3, 0, 3, 0, 5, 0, 13, 4, 1, 200, 7, 0, 14, 4, 0, 0, 0, 0, 0},
       {1},
       {3, 9},
       {99, 1}},
      {"arrays of different lengths",
       {11, 1, 2, 12, 4, 1, 0, 2, 0, 13, 1, 5, 14, 2, 0, 0, 0},
       {1},
       {},
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    party.LoadFromBytes(c.bytes);
    EXPECT_EQ(party.Members, c.members);
    EXPECT_EQ(party.MemberCountField, static_cast<int32_t>(c.members.size()));
    EXPECT_EQ(party.ItemIDs, c.items);
    EXPECT_EQ(party.ItemCounts, c.counts);
    EXPECT_EQ(party.ItemUses.size(), c.items.size());
    EXPECT_EQ(party.ItemCountField, static_cast<int32_t>(c.items.size()));
  }
  party.LoadFromBytes({21, 4, 0x84, 0x80, 0x80, 0x00, 0});  // gold 8388608
  EXPECT_EQ(party.Gold, 999999);
}

}  // namespace
