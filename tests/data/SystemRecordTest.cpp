// The system record, music and sound settings, and the battle-test party.
#include <gtest/gtest.h>

#include "data/CatalogJson.h"
#include "data/LD_System.h"

namespace {

using TBytes = std::vector<uint8_t>;

TBytes Concat(std::initializer_list<TBytes> parts) {
  TBytes out;
  for (const TBytes& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

// "(OFF)" as a string chunk 1 and the end marker: a music or sound record at its reset values.
const TBytes kOffRecord = {0x01, 0x05, '(', 'O', 'F', 'F', ')', 0x00};

// Builds id, length and payload. The length is written as a single byte, which holds only for
// payloads below 128 bytes; kOffRecord has 8, so id 31 gives 0x1F, 0x08 and then the record with
// its own end marker.
TBytes SubRecordChunk(uint8_t id) {
  return Concat({{id, static_cast<uint8_t>(kOffRecord.size())}, kOffRecord});
}

TEST(MusicAndSound, DefaultsAreOmittedButTheNameIsAlwaysWritten) {
  TLcfMusic music;
  EXPECT_EQ(music.Name, "(OFF)");
  EXPECT_EQ(music.SaveToBytes(), kOffRecord);
  music.Volume = 80;
  music.FadeIn = 300;
  // Chunks follow in ascending id order, each with its length: 300 needs two bytes (0x82, 0x2C),
  // 80 needs one. Balance and Tempo still have their defaults and stay out.
  EXPECT_EQ(music.SaveToBytes(), (TBytes{0x01, 0x05, '(', 'O', 'F', 'F', ')', 0x02, 0x02, 0x82,
                                         0x2C, 0x03, 0x01, 80, 0x00}));
  TLcfMusic back;
  back.LoadFromBytes(music.SaveToBytes());
  EXPECT_TRUE(back.IsEqual(music));
  // A name chunk of length zero is different from a missing one: it loads as an empty name, not as
  // "(OFF)". Volume was 80 before this load, so getting 100 shows that loading resets the fields
  // that the input does not mention.
  back.LoadFromBytes({0x01, 0x00, 0x00});
  EXPECT_EQ(back.Name, "");
  EXPECT_EQ(back.Volume, 100);
  EXPECT_EQ(back.Balance, 50);

  TLcfSound sound;
  EXPECT_EQ(sound.SaveToBytes(), kOffRecord);
  // Chunk 2 is no field of a sound: skipped.
  sound.LoadFromBytes({0x02, 0x01, 0x05, 0x04, 0x01, 0x32, 0x00});
  // 0x32 is 50. It is found only if the unknown chunk is skipped by exactly its stated length.
  EXPECT_EQ(sound.Tempo, 50);
}

TEST(MusicAndSound, AssignCopiesOnlyTheSameClassAndEqualityIsExact) {
  TLcfMusic a, b;
  a.Name = "Battle";
  a.Tempo = 120;
  b.Assign(a);
  EXPECT_TRUE(b.IsEqual(a));
  // Differs only in case, which must be enough to make the records unequal.
  b.Name = "battle";
  EXPECT_FALSE(b.IsEqual(a));
  TLcfSound s;
  // Assigning a music to a sound leaves the target at its reset values, even though both have a
  // name.
  s.Assign(a);
  EXPECT_EQ(s.Name, "(OFF)");
}

TEST(SystemRecord, ResetRecordBytes) {
  TLcfSystem sys;
  // The whole record is compared byte for byte, so the order of the chunks and the choice of which
  // defaults are written both count. The two count chunks, 0x15 and 0x1A, are absent because their
  // value of 1 is the default, while their buffers are written even at reset. Entries in those
  // buffers are 16 bits, low byte first.
  TBytes expected = Concat({
      {0x16, 0x02, 0x01, 0x00},  // StartParty: actor 1
      {0x1B, 0x02, 0x00, 0x00},  // MenuCommands: one code 0
      SubRecordChunk(31),
      SubRecordChunk(32),
      SubRecordChunk(33),
      SubRecordChunk(34),
      SubRecordChunk(35),
      SubRecordChunk(36),
      SubRecordChunk(37),
      SubRecordChunk(38),
      SubRecordChunk(41),
      SubRecordChunk(42),
      SubRecordChunk(43),
      SubRecordChunk(44),
      SubRecordChunk(45),
      SubRecordChunk(46),
      SubRecordChunk(47),
      SubRecordChunk(48),
      SubRecordChunk(49),
      SubRecordChunk(50),
      SubRecordChunk(51),
      SubRecordChunk(52),
      {0x3D, 0x01, 0x00, 0x3E, 0x01, 0x00, 0x3F, 0x01, 0x00, 0x40, 0x01, 0x00, 0x41, 0x01, 0x00,
       0x42, 0x01, 0x00},  // the six transitions
      {0x52, 0x01, 0x01},  // chunk 82
      {0x55, 0x01, 0x00},  // TestParty: empty list
      {0x00},
  });
  EXPECT_EQ(sys.SaveToBytes(), expected);
  // Saving is no save of the database file: the count stays.
  EXPECT_EQ(sys.SaveCount, 0);
}

TEST(SystemRecord, StartingPartyAndMenuCommands) {
  TLcfSystem sys;
  sys.LoadFromBytes({0x00});
  EXPECT_EQ(sys.StartPartyCount, 1);
  EXPECT_EQ(sys.GetStartPartyMember(0), 1);
  EXPECT_EQ(sys.GetStartPartyMember(1), 0);
  EXPECT_EQ(sys.GetStartPartyMember(-1), 0);
  EXPECT_EQ(sys.MenuCommandCount, 1);
  // Here 0 is a stored command code, but an index out of range also answers 0, so only
  // MenuCommandCount tells the two apart.
  EXPECT_EQ(sys.GetMenuCommand(0), 0);

  // Three actors, and a menu of two commands.
  sys.LoadFromBytes({0x15, 0x01, 0x03, 0x16, 0x06, 4, 0, 5, 0, 0x2C, 0x01,
                     0x1A, 0x01, 0x02, 0x1B, 0x04, 1, 0, 7, 0, 0x00});
  // The third entry is 0x2C, 0x01, low byte first: 0x012C is 300.
  EXPECT_EQ(sys.GetStartPartyMember(2), 300);
  EXPECT_EQ(sys.GetStartPartyMember(3), 0);
  EXPECT_EQ(sys.GetMenuCommand(1), 7);
  EXPECT_EQ(sys.GetMenuCommand(2), 0);
}

TEST(SystemRecord, CountsThatDisagreeWithTheirBuffers) {
  // The count chunk arrives before its buffer, and the loaded count must end up between 0 and the
  // number of whole 16-bit entries. A count of 9 with 4 bytes becomes 2; a count of 2 with 3 bytes
  // becomes 1, as the odd byte makes no entry; a negative count becomes 0. A count below the
  // buffer's capacity is kept.
  const struct {
    const char* What;
    TBytes Input;
    int32_t Count;
  } cases[] = {
      {"count above the buffer", {0x15, 0x01, 0x09, 0x16, 0x04, 2, 0, 3, 0, 0x00}, 2},
      {"huge count", {0x15, 0x05, 0x87, 0xFF, 0xFF, 0xFF, 0x7F, 0x16, 0x02, 2, 0, 0x00}, 1},
      {"negative count", {0x15, 0x05, 0x8F, 0xFF, 0xFF, 0xFF, 0x7F, 0x16, 0x02, 2, 0, 0x00}, 0},
      {"odd buffer length", {0x15, 0x01, 0x02, 0x16, 0x03, 2, 0, 3, 0x00}, 1},
      {"count below the buffer", {0x15, 0x01, 0x01, 0x16, 0x04, 2, 0, 3, 0, 0x00}, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.What);
    TLcfSystem sys;
    sys.LoadFromBytes(c.Input);
    EXPECT_EQ(sys.StartPartyCount, c.Count);
    // The buffers hold actors 2 and 3 in order, so member i is 2 + i. Running to index 3 also
    // checks that entries beyond the count read as 0, including one that the buffer still holds.
    for (int32_t i = 0; i < 4; ++i) EXPECT_EQ(sys.GetStartPartyMember(i), i < c.Count ? 2 + i : 0);
    // What is saved loads back the same.
    TLcfSystem again;
    again.LoadFromBytes(sys.SaveToBytes());
    EXPECT_TRUE(again.SameFields(sys));
  }
}

TEST(SystemRecord, TestPartyEquipmentIsAnItemId) {
  TLcfSystem sys;
  auto& member = sys.TestParty.GetOrCreateItem(1);
  member.ActorID = 3;
  member.Equipment[1] = 12;
  // Wider than 16 bits on purpose: after saving and loading, only the low half, 5, comes back.
  member.Equipment[4] = 0x10005;
  TLcfSystem back;
  back.LoadFromBytes(sys.SaveToBytes());
  ASSERT_EQ(back.TestParty.Count(), 1);
  // ItemAt takes a position from 0, while GetOrCreateItem above took the ID 1.
  const auto& m = *back.TestParty.ItemAt(0);
  EXPECT_EQ(m.ActorID, 3);
  EXPECT_EQ(m.Level, 1);
  EXPECT_EQ(m.GetEquipment(1), 12);
  EXPECT_EQ(m.GetEquipment(4), 5);
  EXPECT_EQ(m.GetEquipment(5), 0);
  EXPECT_EQ(m.GetEquipment(-1), 0);
  TJson j = RecordToJson(back);
  EXPECT_EQ(j["TestParty"][0]["Equipment[1]"], 12);
  // Neither value was set here. Chunk10 shows its default of 2000 in the JSON although the reset
  // record's bytes contain no chunk 10.
  EXPECT_EQ(j["Chunk10"], 2000);
  EXPECT_EQ(j["Chunk82"], 1);
}

}  // namespace
