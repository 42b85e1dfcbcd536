// Actors, classes, items and skills.
#include <gtest/gtest.h>

#include <algorithm>

#include "ExpectRaises.h"
#include "data/CatalogJson.h"
#include "data/DataBaseObj.h"
#include "resources/ResourceStrings.h"

namespace {

using TBytes = std::vector<uint8_t>;

constexpr size_t kNotFound = static_cast<size_t>(-1);

// Where a run of bytes (a chunk head and payload) stands in saved bytes, or kNotFound.
size_t FindChunk(const TBytes& b, const TBytes& head) {
  // Only the first match counts, and it may lie inside another chunk's payload, so callers pass
  // runs long enough to be distinctive.
  auto it = std::search(b.begin(), b.end(), head.begin(), head.end());
  return it == b.end() ? kNotFound : static_cast<size_t>(it - b.begin());
}

// Parameters run from 0 to 5 and levels from 1 to 99. Reads outside those ranges give 0, and
// writes outside them must leave the table alone.
TEST(ClassAndActor, ParameterCurves) {
  TLcfJobItem job(1);
  EXPECT_EQ(job.GetParameter(0, 50), 1);
  EXPECT_EQ(job.GetParameter(1, 50), 0);
  EXPECT_EQ(job.GetParameter(5, 99), 1);
  EXPECT_EQ(job.GetParameter(6, 1), 0);
  EXPECT_EQ(job.GetParameter(0, 100), 0);
  EXPECT_EQ(job.GetParameter(0, 0), 0);
  job.SetParameter(2, 99, 999);
  job.SetParameter(6, 1, 5);
  // Without a range check this would land in entry 0 x 99 + 99, which is parameter 1 at level 1;
  // the last check of the test expects that entry to be still 0.
  job.SetParameter(0, 100, 5);
  EXPECT_EQ(job.GetParameter(2, 99), 999);
  // Parameter-major, 16-bit little-endian: parameter 2, level 99 is entry 2 x 99 + 98.
  TBytes b = job.SaveToBytes();
  // The size is stored in 7-bit groups, high group first: 0x89 0x24 is 9 x 128 + 36 = 1188, or 6 x
  // 99 values of two bytes.
  size_t at = FindChunk(b, {0x1F, 0x89, 0x24});  // chunk 31, 1188 bytes
  ASSERT_NE(at, kNotFound);
  // Skips the three head bytes, then 296 entries of two bytes each, 592 in all.
  size_t entry = at + 3 + 2 * (2 * 99 + 98);
  EXPECT_EQ(b[entry], 999 & 0xFF);
  EXPECT_EQ(b[entry + 1], 999 >> 8);
  EXPECT_EQ(b[at + 3], 1);           // parameter 0, level 1
  EXPECT_EQ(b[at + 3 + 2 * 99], 0);  // parameter 1, level 1
}

TEST(ClassAndActor, BattleCommandsAndTheirResets) {
  TLcfJobItem job(1);
  TLcfPlayerItem actor(1);
  for (int32_t slot = 0; slot < 6; ++slot) {
    EXPECT_EQ(job.GetBattleCommand(slot), -1);
    EXPECT_EQ(actor.GetBattleCommand(slot), -1);
  }
  // The getter covers slots 0 to 5 only: slot 6 reads as -1 even for a class, whose stored seventh
  // value is 0.
  EXPECT_EQ(job.GetBattleCommand(6), -1);
  EXPECT_EQ(job.GetBattleCommand(-1), -1);
  // Seven 32-bit slots: a class leaves the seventh at 0, an actor at -1.
  TBytes jobCommands{0x50, 0x1C};
  TBytes actorCommands{0x50, 0x1C};
  for (int i = 0; i < 24; ++i) jobCommands.push_back(0xFF), actorCommands.push_back(0xFF);
  for (int i = 0; i < 4; ++i) jobCommands.push_back(0x00), actorCommands.push_back(0xFF);
  // The zero byte that ends the record follows the commands, so each expected tail is 2 + 28 + 1 =
  // 31 bytes.
  jobCommands.push_back(0x00);
  actorCommands.push_back(0x00);
  TBytes jb = job.SaveToBytes(), ab = actor.SaveToBytes();
  // Stops the test before the tail iterators below could be formed ahead of the start of a short
  // result.
  ASSERT_GE(jb.size(), jobCommands.size());
  ASSERT_GE(ab.size(), actorCommands.size());
  EXPECT_EQ(TBytes(jb.end() - std::ssize(jobCommands), jb.end()), jobCommands);
  EXPECT_EQ(TBytes(ab.end() - std::ssize(actorCommands), ab.end()), actorCommands);
}

// Ids count from 1 while the vectors count from 0, and an id beyond the set has grade 2.
TEST(ClassAndActor, GradeSets) {
  TLcfPlayerItem actor(1);
  EXPECT_EQ(actor.GetStatusRank(1), 2);
  actor.SetStatusRankCount(4);
  EXPECT_EQ(actor.StatusRanks, (std::vector<uint8_t>{2, 2, 2, 2}));
  // All grades 2: saved as an empty set.
  TLcfPlayerItem back(1);
  back.LoadFromBytes(actor.SaveToBytes());
  EXPECT_EQ(back.StatusRankCount, 0);
  EXPECT_TRUE(back.StatusRanks.empty());
  actor.SetAttribRankCount(3);
  // Index 1 holds the grade of id 2.
  actor.AttribRanks[1] = 0;
  EXPECT_EQ(actor.GetAttribRank(2), 0);
  EXPECT_EQ(actor.GetAttribRank(3), 2);
  EXPECT_EQ(actor.GetAttribRank(4), 2);
  // Shrinking must discard the 0 given to id 2: when the set grows again, that entry starts over
  // at 2.
  actor.SetAttribRankCount(1);
  EXPECT_EQ(actor.GetAttribRank(2), 2);
  actor.SetAttribRankCount(2);
  EXPECT_EQ(actor.GetAttribRank(2), 2);
}

TEST(Actor, ResetBytesAndEquipment) {
  TLcfPlayerItem actor(1);
  EXPECT_EQ(actor.MaxLevel, 99);
  EXPECT_EQ(actor.BattleX, 220);
  EXPECT_EQ(actor.CriticalOn, 1);
  actor.SetInitialEquipment(0, 3);
  // Equipment is kept in 16 bits, so 0x12345 becomes 0x2345 and is saved as 45 23. Slot 5 lies
  // past the five slots, and its write is ignored.
  actor.SetInitialEquipment(4, 0x12345);
  actor.SetInitialEquipment(5, 9);
  EXPECT_EQ(actor.GetInitialEquipment(0), 3);
  EXPECT_EQ(actor.GetInitialEquipment(4), 0x2345);
  EXPECT_EQ(actor.GetInitialEquipment(5), 0);
  TBytes b = actor.SaveToBytes();
  EXPECT_NE(FindChunk(b, {0x33, 0x0A, 3, 0, 0, 0, 0, 0, 0, 0, 0x45, 0x23}), kNotFound);
  // Learning list (empty), rank sets (empty), always written.
  EXPECT_NE(FindChunk(b, {0x3F, 0x01, 0x00, 0x48, 0x00, 0x4A, 0x00, 0x50, 0x1C}), kNotFound);
}

TEST(Item, SetsSlotsAndDefaults) {
  TLcfItemItem item(1);
  EXPECT_EQ(item.Animations.Count(), 1);
  EXPECT_EQ(item.ItemValue69, -1);
  EXPECT_EQ(item.GetEquipSlot(), -1);
  item.ItemType = kItemMedicine;
  EXPECT_EQ(item.GetEquipSlot(), -1);
  item.ItemType = kItemHelmet;
  EXPECT_EQ(item.GetEquipSlot(), 3);
  EXPECT_TRUE(item.IsArmor());
  item.ItemType = kItemWeapon;
  item.TwoHanded = 1;
  EXPECT_TRUE(item.IsTwoHanded());

  // The set covers actors 1 and 2 only. Actor 5 lies beyond it and may use the item, whereas a
  // status beyond its set counts as absent.
  item.ActorSetCount = 2;
  item.ActorSet = {1, 0};
  EXPECT_EQ(item.CanActorUse(5), 1);
  EXPECT_EQ(item.CanActorUse(2), 0);
  EXPECT_EQ(item.CanActorUse(1), 1);
  EXPECT_EQ(item.CanClassUse(1), 1);
  EXPECT_EQ(item.HasStatus(1), 0);
  item.SetStatusCount(2);
  item.StatusSet[1] = 1;
  EXPECT_EQ(item.HasStatus(2), 1);
  EXPECT_EQ(item.HasStatus(3), 0);
  EXPECT_EQ(item.HasAttrib(0), 0);

  // A new item: the raw chunks, the empty sets, the animation list of one record.
  TLcfItemItem fresh(1);
  // In the animation chunk, 46 03 is followed by the count 1, the record number 1 and the zero
  // that ends that record. The last byte of all ends the item.
  EXPECT_EQ(fresh.SaveToBytes(),
            (TBytes{0x03, 0x01, 0x00, 0x0F, 0x01, 0x00, 0x1F, 0x01, 0x00, 0x33, 0x01, 0x00, 0x3E,
                    0x00, 0x40, 0x00, 0x42, 0x00, 0x46, 0x03, 0x01, 0x01, 0x00, 0x49, 0x00, 0x00}));
  TLcfCBAData list;
  // Records are numbered from 1, so an empty list already fails at 1 and a list of one record
  // fails at 2.
  EXPECT_THROW(list.GetItem(1), Exception);
  EXPECT_TRUE(RaisesMessage<Exception>([&] { fresh.Animations.GetItem(2); }, LoadResString(65267)));
}

TEST(Skill, TypesAndDefaults) {
  TLcfSkillItem skill(1);
  EXPECT_TRUE(skill.IsNormalSkill());
  skill.SkillType = kSkillEscape;
  EXPECT_FALSE(skill.IsNormalSkill());
  skill.SkillType = 4;
  EXPECT_TRUE(skill.IsNormalSkill());
  EXPECT_EQ(skill.Animations.Count(), 1);
  EXPECT_EQ(skill.Sound.Name, "(OFF)");
  EXPECT_EQ(skill.MagicalRate, 3);
  EXPECT_EQ(skill.UsableOnField, 1);
  TLcfSkillItem back(1);
  // A zero here must survive saving and loading into a new record, and so must the plain type
  // number 4.
  skill.SkillValue49 = 0;
  skill.Variance = 4;
  back.LoadFromBytes(skill.SaveToBytes());
  EXPECT_EQ(back.SkillValue49, 0);
  EXPECT_EQ(back.SkillType, 4);
}

}  // namespace
