// Party-wide state: members, the inventory with its use counters, gold, the countdown timers,
// the party figures, item usability, and its record in a save file.
#include <gtest/gtest.h>

#include "BattleFixtures.h"
#include "game/LGD_Event.h"

namespace {

using TBytes = std::vector<uint8_t>;

// The party finds its members among the live actors.
class PartyInfo : public BattleWorld {
 protected:
  // The live actors must exist before a test forms a party, because the party keeps only actor
  // numbers and looks the actors up when asked.
  PartyInfo() { MakeLiveActors(); }
  TLcfgPlayerItem& Actor(int32_t id) { return LiveActor(id); }
  // This is the global party itself and not a copy, so UpdatePartyTimers, which takes no argument,
  // works on the same timers the tests read.
  TLcfgPartyInfo& Party = *LcfgPartyInfo;
};

TEST_F(PartyInfo, ResetTakesTheStartingPartyOfExistingActors) {
  for (int32_t id = 1; id <= 3; ++id) LcfPlayer->GetOrCreateItem(id);
  LcfSystem->StartParty = {3, 7, 1};
  LcfSystem->StartPartyCount = 3;
  Party.Reset();
  EXPECT_EQ(Party.Members, (std::vector<uint16_t>{3, 1}));  // no actor 7 in the database
  EXPECT_EQ(Party.GetMember(0), &Actor(3));
  // Dropping actor 7 closes the gap, so two members are left and place 2 is already past the end.
  // A place outside the party gives null.
  EXPECT_EQ(Party.GetMember(2), nullptr);
  EXPECT_EQ(Party.GetMember(-1), nullptr);
}

TEST_F(PartyInfo, MembersAtMostFourAndNeverTwice) {
  FormParty({1, 2, 3});
  Party.AddMember(2);
  Party.AddMember(4);
  Party.AddMember(5);  // a fifth: nothing
  Party.AddMember(0);
  EXPECT_EQ(Party.Members, (std::vector<uint16_t>{1, 2, 3, 4}));
  // The count is a field of its own beside the list and has to follow each change, since it is
  // also written to the save.
  EXPECT_EQ(Party.MemberCountField, 4);
  Party.RemoveMember(2);
  EXPECT_EQ(Party.Members, (std::vector<uint16_t>{1, 3, 4}));
  EXPECT_TRUE(Party.IsMember(4));
  EXPECT_FALSE(Party.IsMember(2));
  Party.RemoveMember(9);
  EXPECT_EQ(Party.MemberCount(), 3);
}

TEST_F(PartyInfo, InventoryStaysSortedAndCapped) {
  Party.AddItems(5, 50);
  // 50 + 60 = 110 is held to 99.
  Party.AddItems(5, 60);
  EXPECT_EQ(Party.GetItemCount(5), 99);
  // The amount is 64 bits wide while a stored count is one byte, so it must be capped before it is
  // narrowed.
  Party.AddItems(2, int64_t{INT32_MAX} * 3);
  Party.AddItems(9, 1);
  // Item 0 and amounts of zero or less add nothing; a negative amount does not remove.
  Party.AddItems(0, 5);
  Party.AddItems(7, 0);
  Party.AddItems(7, -3);
  // Numbers, counts and use counters lie in parallel arrays sorted by item number, so each
  // insertion or removal has to shift all three together.
  EXPECT_EQ(Party.ItemIDs, (std::vector<uint16_t>{2, 5, 9}));
  EXPECT_EQ(Party.ItemCounts, (std::vector<uint8_t>{99, 99, 1}));
  EXPECT_EQ(Party.ItemCountField, 3);
  EXPECT_EQ(Party.GetItemIdAt(1), 5);
  EXPECT_EQ(Party.GetItemCountAt(3), 0);
  EXPECT_EQ(Party.GetItemIdAt(-1), 0);

  // Index 1 is item 5, between items 2 and 9.
  Party.ItemUses[1] = 2;
  Party.RemoveItems(5, 10);
  EXPECT_EQ(Party.GetItemCount(5), 89);
  EXPECT_EQ(Party.GetItemUsesAt(1), 0);  // any removal clears the counter
  // Taking more than is held deletes the entry, and item 9 moves to index 1. When item 5 is added
  // again it goes back in at index 1 with a fresh counter.
  Party.RemoveItems(5, INT64_MAX);
  EXPECT_EQ(Party.GetItemCount(5), 0);
  EXPECT_EQ(Party.ItemIDs, (std::vector<uint16_t>{2, 9}));
  Party.AddItems(5, 1);
  EXPECT_EQ(Party.GetItemUsesAt(1), 0);
  Party.RemoveItems(5, 0);
  Party.RemoveItems(6, 1);
  EXPECT_EQ(Party.ItemEntryCount(), 3);
}

TEST_F(PartyInfo, ItemsWearOutAfterTheirUses) {
  TLcfItemItem& potion = LcfItem->GetOrCreateItem(3);
  // The counter belongs to the entry and not to a single potion. Two uses only raise it to 2; the
  // third reaches the limit, takes one potion away and sets the counter back to 0.
  potion.Uses = 3;
  TLcfItemItem& charm = LcfItem->GetOrCreateItem(4);
  charm.Uses = 0;  // unlimited
  TLcfItemItem& wand = LcfItem->GetOrCreateItem(5);
  wand.Uses = 1;
  // An item with this flag is not used up: five uses leave the wand in place although its limit is
  // 1.
  wand.CastsSkill = 1;
  Party.AddItems(3, 2);
  Party.AddItems(4, 1);
  Party.AddItems(5, 1);
  Party.ConsumeItemUse(3);
  Party.ConsumeItemUse(3);
  EXPECT_EQ(Party.GetItemCount(3), 2);
  EXPECT_EQ(Party.GetItemUsesAt(0), 2);
  Party.ConsumeItemUse(3);
  EXPECT_EQ(Party.GetItemCount(3), 1);
  EXPECT_EQ(Party.GetItemUsesAt(0), 0);  // the remaining one starts over
  for (int i = 0; i < 5; ++i) {
    Party.ConsumeItemUse(4);
    Party.ConsumeItemUse(5);
  }
  EXPECT_EQ(Party.GetItemCount(4), 1);
  EXPECT_EQ(Party.GetItemCount(5), 1);
  Party.ConsumeItemUse(77);  // no such item
}

TEST_F(PartyInfo, EquippedItemsCountAsHeld) {
  FormParty({1, 2});
  Actor(1).Equipment[0] = 6;
  Actor(2).Equipment[3] = 6;
  Actor(3).Equipment[0] = 6;  // not a member
  EXPECT_EQ(Party.GetEquippedCount(6), 2);
  // The inventory itself is empty here, so the answer comes from the equipment of the members
  // alone.
  EXPECT_TRUE(Party.HasItem(6));
  EXPECT_FALSE(Party.HasItem(7));
  // Item 0 means no item, so it must not be counted in the equipment slots.
  EXPECT_EQ(Party.GetEquippedCount(0), 0);
}

TEST_F(PartyInfo, GoldStaysWithinBothBounds) {
  struct TCase {
    int64_t Add, Subtract;
    int32_t Expected;
  };
  // A negative amount works the other way round: subtracting -600 from 500 gives 1100, and adding
  // -5 to 0 is held at 0. INT64_MIN / 2 is the extreme used because its negative still fits in 64
  // bits, even with the gold added.
  for (TCase c : {TCase{999999, 0, 999999}, TCase{int64_t{INT32_MAX}, 0, 999999}, TCase{-5, 0, 0},
                  TCase{500, -600, 1100}, TCase{10, 20, 0}, TCase{999990, INT64_MIN / 2, 999999}}) {
    Party.Gold = 0;
    Party.AddGold(c.Add);
    Party.SubtractGold(c.Subtract);
    EXPECT_EQ(Party.Gold, c.Expected) << c.Add << " " << c.Subtract;
  }
}

// The map events' pages turning each second is shown with the events (MapEventTest).
TEST_F(PartyInfo, TimersCountFrames) {
  struct TCase {
    int64_t Seconds;
    int32_t Frames;
  };
  // Frames are seconds * 60 + 59, so 2 seconds give 179. The result is capped at 359999, and a
  // negative count gives 0.
  for (TCase c : {TCase{0, 59}, TCase{10000, 359999}, TCase{-1, 0}, TCase{INT32_MAX, 359999},
                  TCase{2, 179}}) {
    Party.SetTimer(0, c.Seconds);
    EXPECT_EQ(Party.Timer1Frames, c.Frames) << c.Seconds;
  }
  Party.SetTimer(1, 0);
  Party.StartTimer(1, true, false);
  UpdatePartyTimers();
  EXPECT_EQ(Party.Timer2Running, 0);  // 59 frames: stops on the next tick
  // The timer was started as shown; stopping hides it as well.
  EXPECT_EQ(Party.Timer2Shown, 0);

  Party.SetTimer(0, 2);
  Party.StartTimer(0, true, false);
  int ticks = 0;
  // The bound of 1000 ends the loop should the timer never stop.
  while (Party.Timer1Running && ticks < 1000) {
    UpdatePartyTimers();
    ++ticks;
  }
  // A timer stops as soon as less than a whole second is left, not at 0 frames: 179 - 120 = 59.
  EXPECT_EQ(ticks, 120);
  EXPECT_EQ(Party.GetTimer1Seconds(), 0);
}

TEST_F(PartyInfo, InBattleOnlyBattleTimersTickAndTheirEndEndsTheBattle) {
  SetScene(lsBattle);
  Party.SetTimer(0, 0);
  Party.StartTimer(0, true, false);
  Party.SetTimer(1, 0);
  // Timer 2 is started with the battle flag, timer 1 above without it. Both hold 59 frames and
  // would stop on their next tick.
  Party.StartTimer(1, true, true);
  // True tells the caller that a timer ran out in battle. Timer 1 keeps its 59 frames because it
  // does not tick in this scene.
  EXPECT_TRUE(UpdatePartyTimers());
  EXPECT_EQ(Party.Timer1Frames, 59);
  EXPECT_EQ(Party.Timer1Running, 1);
  EXPECT_EQ(Party.Timer2Running, 0);
  // The end is reported once: timer 2 has already stopped, so the next update has nothing to tell.
  EXPECT_FALSE(UpdatePartyTimers());
  SetScene(lsField);
  EXPECT_FALSE(UpdatePartyTimers());  // on the map a stopping timer ends nothing
  EXPECT_EQ(Party.Timer1Running, 0);
}

TEST_F(PartyInfo, CountersAndBattleTurns) {
  Party.IncBattleTurn();
  Party.IncBattleTurn();
  Party.IncBattleTurn();
  EXPECT_TRUE(Party.IsBattleTurn(0, 3));
  EXPECT_TRUE(Party.IsBattleTurn(2, 1));
  EXPECT_FALSE(Party.IsBattleTurn(2, 5));
  Party.ResetBattleTurns();
  // Two zeros match turn 0, so an argument of 0 must not lead to a division by zero.
  EXPECT_TRUE(Party.IsBattleTurn(0, 0));
  // At the largest value the step count stays where it is and does not overflow into a negative
  // number.
  Party.StepCount = INT32_MAX;
  Party.IncStepCount();
  EXPECT_EQ(Party.StepCount, INT32_MAX);
  Party.IncBattleCount();
  Party.IncVictoryCount();
  Party.IncDefeatCount();
  Party.IncEscapeCount();
  EXPECT_EQ(Party.BattleCount + Party.VictoryCount + Party.DefeatCount + Party.EscapeCount, 4);
}

TEST_F(PartyInfo, AveragesAndFatigue) {
  FormParty({});
  // An empty party gives an average of 1, not 0, and must not lead to a division by the member
  // count.
  EXPECT_EQ(Party.GetAverageAgility(), 1);
  EXPECT_EQ(Party.GetAverageLevel(), 1);
  EXPECT_EQ(Party.GetFatigue(), 0);  // nobody to tire

  FormParty({1, 2});
  Actor(1).AgilityBonus = 20;  // agility 30
  Actor(2).AgilityBonus = 35;  // 45
  Actor(1).Level = 4;
  Actor(2).Level = 7;
  // Averages drop the fraction: (30 + 45) / 2 = 37.5 gives 37, and (4 + 7) / 2 = 5.5 gives 5.
  EXPECT_EQ(Party.GetAverageAgility(), 37);
  EXPECT_EQ(Party.GetAverageLevel(), 5);

  // HP weighs twice as much as SP. With half of both, (0.5 * 2 + 0.5) * 100 / 3 = 50, so the
  // fatigue is 50. With no SP at all the SP part counts as 0: 200 / 3 rounds to 67, which leaves
  // 33. One HP missing of 200 gives 99.67, which rounds to 100 and so to no fatigue.
  struct TCase {
    int32_t Hp1, Sp1, Hp2, Sp2, MaxSp, Fatigue;
  };
  // Max HP 100 each. a = round((H / MH x 2 + S / MS) x 100 / 3); fatigue = 100 - a.
  for (TCase c :
       {TCase{100, 50, 100, 50, 50, 0}, TCase{50, 25, 50, 25, 50, 50}, TCase{0, 0, 0, 0, 50, 100},
        TCase{100, 0, 100, 0, 0, 33}, TCase{99, 50, 100, 50, 50, 0}, TCase{1, 0, 0, 0, 50, 100}}) {
    Actor(1).HP = c.Hp1;
    Actor(1).SP = c.Sp1;
    Actor(2).HP = c.Hp2;
    Actor(2).SP = c.Sp2;
    // The actors have 50 max SP of their own, so a bonus of -50 produces the case of max SP 0.
    Actor(1).MaxSPBonus = Actor(2).MaxSPBonus = c.MaxSp - 50;
    EXPECT_EQ(Party.GetFatigue(), c.Fatigue) << c.Hp1 << " " << c.Sp1;
  }
}

TEST_F(PartyInfo, ItemUsabilityInTheMenuAndInBattle) {
  FormParty({1});
  Actor(1).HP = 10;
  TLcfSkillItem& heal = Skill(1);
  heal.Scope = kScopeAlly;
  heal.AffectHP = 1;
  TLcfSkillItem& fire = Skill(2);
  // A skill aimed at enemies has no target in the menu, so item 6, which uses it, works in battle
  // only.
  fire.Scope = kScopeEnemy;
  auto item = [](int32_t id, uint8_t type) -> TLcfItemItem& {
    TLcfItemItem& it = LcfItem->GetOrCreateItem(id);
    it.ItemType = type;
    return it;
  };
  item(1, kItemMedicine);
  // This value limits the medicine to the menu; item 1, without it, works in battle too.
  item(2, kItemMedicine).ItemValue37 = 1;
  item(3, kItemSwitch).ItemValue57 = 1;
  item(4, kItemSwitch).ItemValue58 = 1;
  // Item 4 is to work in battle only, so the value that allows the menu is set to 0 outright.
  LcfItem->GetItem(4).ItemValue57 = 0;
  item(5, kItemSkillItem).SkillID = 1;
  item(6, kItemSkillItem).SkillID = 2;
  TLcfItemItem& rod = item(7, kItemWeapon);
  // The flag makes a weapon usable like a skill item; item 8, a plain weapon, is usable nowhere.
  rod.CastsSkill = 1;
  rod.SkillID = 1;
  item(8, kItemWeapon);
  TLcfItemItem& restricted = item(9, kItemSkillItem);
  restricted.SkillID = 1;
  restricted.ActorSetCount = 1;
  // The set is indexed from 0 for actor 1. In the menu the restriction leaves nobody to use the
  // item, while in battle this check still lets it through.
  restricted.ActorSet = {0};  // actor 1 may not use it

  struct TCase {
    int32_t Id;
    bool Menu, Battle;
  };
  // None of these items is in the inventory: usability depends on the item, the scene and the
  // members, not on the number held. Item 0 and the unknown item 99 are refused in both scenes.
  for (TCase c :
       {TCase{0, false, false}, TCase{1, true, true}, TCase{2, true, false}, TCase{3, true, false},
        TCase{4, false, true}, TCase{5, true, true}, TCase{6, false, true}, TCase{7, true, true},
        TCase{8, false, false}, TCase{9, false, true}, TCase{99, false, false}}) {
    SCOPED_TRACE(c.Id);
    SetScene(lsMenu);
    EXPECT_EQ(Party.IsItemUsable(c.Id), c.Menu);
    SetScene(lsBattle);
    EXPECT_EQ(Party.IsItemUsable(c.Id), c.Battle);
    SetScene(lsField);
    EXPECT_FALSE(Party.IsItemUsable(c.Id));
  }
  // A member who cannot act cannot use a skill item in the menu.
  State(2).Restriction = 1;
  Actor(1).AddState(2);
  SetScene(lsMenu);
  EXPECT_FALSE(Party.IsItemUsable(5));
}

TEST_F(PartyInfo, SavedBytesOfAPartyOfThree) {
  FormParty({1, 2, 3});
  // Each field is its number, its length in bytes and its data, and a single 0 ends the record.
  // Gold, timers and counters still at their defaults are left out.
  TBytes expected{1,  1, 3,                   // member count
                  2,  6, 1,  0, 2,  0, 3, 0,  // members, 16 bits each
                  11, 1, 0,                   // an empty inventory still has its count
                  12, 0, 13, 0, 14, 0,        // and its three arrays
                  0};
  EXPECT_EQ(Party.SaveToBytes(), expected);
  Party.AddItems(4, 7);
  Party.Gold = 300;
  Party.SetTimer(1, 1);
  Party.StepCount = 12;
  TBytes bytes = Party.SaveToBytes();
  // A second object takes the bytes, so nothing can survive from the party that wrote them.
  // Writing them out again must give the same record.
  TLcfgPartyInfo copy;
  copy.LoadFromBytes(bytes);
  EXPECT_EQ(copy.SaveToBytes(), bytes);
  EXPECT_EQ(copy.Members, Party.Members);
  EXPECT_EQ(copy.GetItemCount(4), 7);
  EXPECT_EQ(copy.Timer2Frames, 119);
}

TEST_F(PartyInfo, ALoadedRecordIsMadeWhole) {
  // A member list that contradicts its count is dropped whole, and the starting party stays.
  // Repeats and zeros in a list are only skipped: 1, 2, 1, 0, 3, 4 becomes 1, 2, 3, 4. For items,
  // the entry with count 0 goes, 200 is held to 99, the doubled item 3 becomes one entry, and the
  // rest is sorted. Item arrays of unequal length leave an empty inventory, because their entries
  // cannot be paired.
  struct TCase {
    const char* What;
    TBytes Record;
    std::vector<uint16_t> Members, Items;
    std::vector<uint8_t> Counts;
  };
  // A load starts from the reset, whose party is the starting one (actor 1).
  TCase cases[] = {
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
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.What);
    // The same party takes one record after another, which works because each load begins with a
    // reset.
    Party.LoadFromBytes(c.Record);
    EXPECT_EQ(Party.Members, c.Members);
    // The count fields are set from the repaired lists and not kept as they stood in the record.
    EXPECT_EQ(Party.MemberCountField, static_cast<int32_t>(c.Members.size()));
    EXPECT_EQ(Party.ItemIDs, c.Items);
    EXPECT_EQ(Party.ItemCounts, c.Counts);
    EXPECT_EQ(Party.ItemUses.size(), c.Items.size());
    EXPECT_EQ(Party.ItemCountField, static_cast<int32_t>(c.Items.size()));
  }
  // The number has seven bits to a byte, with the high bit set while more follow: 4 * 128 * 128 *
  // 128 = 8388608. Loading holds it to the same cap as AddGold.
  Party.LoadFromBytes({21, 4, 0x84, 0x80, 0x80, 0x00, 0});  // gold 8388608
  EXPECT_EQ(Party.Gold, 999999);
}

}  // namespace
