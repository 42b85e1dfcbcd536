// The chunk engine, on a record made for the test that has one field of every kind.
#include "ExpectRaises.h"
#include "data/Catalog.h"

#include <gtest/gtest.h>

#include <array>

#include "data/CatalogJson.h"
#include "resources/ResourceStrings.h"

namespace {

using TBytes = std::vector<uint8_t>;

// At its reset value this record writes no chunk, because Value's reset equals its save default.
// It then saves as the lone end marker 0x00, which is why a parent at reset holds it as a chunk of
// length 1.
class TSubRecord : public TCatalogBaseItem {
 public:
  TSubRecord() { Reset(); }
  KESTREL_RECORD_SCHEMA
  int32_t Value = 0;
};

const TRecordSchema& TSubRecord::Schema() {
  static const TRecordSchema s{chunk::Int<&TSubRecord::Value>(1, "Value", 0, 0)};
  return s;
}

// A leaf with an empty name has no chunk to write, so inside a list it takes two bytes: its ID and
// the end marker.
class TLeaf : public TCatalogItem {
 public:
  explicit TLeaf(int32_t id) : TCatalogItem(id) { Reset(); }
  KESTREL_RECORD_SCHEMA
  std::string Name;
};

const TRecordSchema& TLeaf::Schema() {
  static const TRecordSchema s{chunk::String<&TLeaf::Name>(1, "Name", chunk::kOmitIfEmpty)};
  return s;
}

// 65289 is the string resource whose text GetItem raises when an ID is not in the list.
class TLeafList : public TCatalogTable<TLeaf, 65289> {};

// The initialisers below are not the reset values: Level starts as 0 and Enabled as 0, and both
// become 1 when the constructor calls Reset. A new field therefore needs its reset value in the
// schema, not here.
class TSample : public TCatalogItem {
 public:
  explicit TSample(int32_t id = 1) : TCatalogItem(id) { Reset(); }
  KESTREL_RECORD_SCHEMA

  std::string Name;                // 1, omitted when empty
  std::string Title;               // 2, always written
  int32_t Level = 0;               // 3, save default 0, reset 1
  uint8_t Enabled = 0;             // 4, flag, save default 1, reset 1
  double Rate = 0;                 // 5, double, save default 0.5, reset 0.5
  uint8_t Direction = 0;           // 6, raw byte, reset 2
  std::array<int16_t, 3> Table{};  // 7, raw 6 bytes, reset 7
  // Count and Items16 are brought into line at both ends. Saving pads or cuts the buffer to Count
  // elements, while loading lowers Count to what the buffer really holds.
  int32_t Count = 0;               // 8, count of Items16
  std::vector<int16_t> Items16;    // 9, buffer of Count x 2 bytes
  TSubRecord Sub;                  // 10
  TLeafList Leaves;                // 11, resets to one record
  // Both chunks carry the same value on save. On load they are applied in turn, so chunk 13
  // overrides chunk 12 when both are present.
  int32_t Twin = 0;                // 12 and 13 both bind it
};

// For integers, flags and doubles the last two arguments are the save default, at which the chunk
// is left out, and then the reset value. Swapping them for Level would change both a new record
// and its bytes. Raw chunks take just a reset value, since they are written whatever they hold.
const TRecordSchema& TSample::Schema() {
  using R = TSample;
  static const TRecordSchema s{
      chunk::String<&R::Name>(1, "Name", chunk::kOmitIfEmpty),
      chunk::String<&R::Title>(2, "Title", chunk::kKeepIfEmpty),
      chunk::Int<&R::Level>(3, "Level", 0, 1),
      chunk::Flag<&R::Enabled>(4, "Enabled", 1, 1),
      chunk::Double<&R::Rate>(5, "Rate", 0.5, 0.5),
      chunk::Raw<&R::Direction>(6, "Direction", 2),
      chunk::Raw<&R::Table>(7, "Table", 7),
      chunk::Int<&R::Count>(8, "Count", 0, 0),
      chunk::Buffer<&R::Items16, &R::Count>(9, "Items16", 2),
      chunk::Record<&R::Sub>(10, "Sub"),
      chunk::List<&R::Leaves>(11, "Leaves", 1),
      chunk::Int<&R::Twin>(12, "Twin", 0, 0),
      chunk::Int<&R::Twin>(13, "Twin", 0, 0),
  };
  return s;
}

// The bytes a record at its reset values saves: the always-written chunks, and Level, whose reset
// value 1 differs from its save default 0.
const TBytes kResetRecord = {0x02, 0x00,                             // Title, empty but written
                             0x03, 0x01, 0x01,                       // Level
                             0x06, 0x01, 0x02,                       // Direction
                             0x07, 0x06, 7,    0,    7,    0, 7, 0,  // Table
                             0x09, 0x00,                             // Items16, empty
                             0x0A, 0x01, 0x00,                       // Sub: just its end marker
                             0x0B, 0x03, 0x01, 0x01, 0x00,  // Leaves: one record, ID 1, no chunks
                             0x00};

// Whether a chunk is written depends on the save default, not on the reset value. A new record
// therefore writes Level 1 but leaves out Enabled, Rate, Count and Twin.
TEST(ChunkedRecord, FieldsAtTheirSaveDefaultsAreNotWritten) {
  TSample s;
  EXPECT_EQ(s.Level, 1);
  EXPECT_EQ(s.Direction, 2);
  EXPECT_EQ(s.Leaves.Count(), 1);
  EXPECT_EQ(s.SaveToBytes(), kResetRecord);
  // Level 0 equals the save default, so the three bytes 03 01 01 disappear. The cleared list still
  // writes its chunk, now holding just the count 0.
  s.Level = 0;
  s.Leaves.Clear();
  EXPECT_EQ(s.SaveToBytes(),
            (TBytes{0x02, 0x00, 0x06, 0x01, 0x02, 0x07, 0x06, 7,    0,    7,    0,
                    7,    0,    0x09, 0x00, 0x0A, 0x01, 0x00, 0x0B, 0x01, 0x00, 0x00}));
}

// A chunk left out on save is filled from the reset value on load, so a field whose two defaults
// differ cannot keep its save default through a round trip. Level goes from 0 to 1. Enabled 0
// survives because it differs from its save default 1 and is written.
TEST(ChunkedRecord, ValueEqualToSaveDefaultLoadsBackAsResetValue) {
  TSample s;
  s.Level = 0;  // save default 0, reset 1: not written, comes back as 1
  s.Enabled = 0;
  TSample t;
  t.LoadFromBytes(s.SaveToBytes());
  EXPECT_EQ(t.Level, 1);
  EXPECT_EQ(t.Enabled, 0);
}

// Integers are stored in groups of seven bits, high group first, with the top bit set on all but
// the last byte. 300 is 2 x 128 + 44, giving 0x82 0x2C, and the length byte before them is 2.
TEST(ChunkedRecord, IntegerChunkCarriesItsLengthByte) {
  TSample s;
  s.Level = 300;
  TBytes b = s.SaveToBytes();
  const TBytes expected{0x03, 0x02, 0x82, 0x2C};
  EXPECT_NE(std::search(b.begin(), b.end(), expected.begin(), expected.end()), b.end());
}

// The byte form of a record does not include its own ID, so the target is built with the same ID
// 5. Leaf 4 joins the leaf 1 that reset created, hence two leaves after loading.
TEST(ChunkedRecord, EveryKindRoundTrips) {
  TSample s(5);
  s.Name = "Alex";
  s.Title = "H\xE9ros";
  s.Level = -1;
  s.Enabled = 0;
  s.Rate = 1.25;
  s.Direction = 3;
  s.Table = {-1, 0, 32767};
  s.Count = 3;
  s.Items16 = {1, -2, 3};
  s.Sub.Value = 99;
  s.Leaves.GetOrCreateItem(4).Name = "four";
  s.Twin = 6;
  TSample t(5);
  t.LoadFromBytes(s.SaveToBytes());
  EXPECT_TRUE(t.SameFields(s));
  EXPECT_EQ(t.Table[2], 32767);
  EXPECT_EQ(t.Leaves.Count(), 2);
  EXPECT_EQ(t.Leaves.GetItem(4).Name, "four");
  EXPECT_EQ(t.SaveToBytes(), s.SaveToBytes());
}

// Loading chunk 12 alone gives 4: the missing chunk 13 does not put its own reset value 0 over the
// field afterwards.
TEST(ChunkedRecord, TwoChunksBoundToOneFieldAreBothWrittenAndTheLaterWins) {
  TSample s;
  s.Twin = 6;
  TBytes b = s.SaveToBytes();
  const TBytes twelve{0x0C, 0x01, 0x06}, thirteen{0x0D, 0x01, 0x06};
  EXPECT_NE(std::search(b.begin(), b.end(), twelve.begin(), twelve.end()), b.end());
  EXPECT_NE(std::search(b.begin(), b.end(), thirteen.begin(), thirteen.end()), b.end());
  TSample t;
  t.LoadFromBytes({0x0C, 0x01, 0x04, 0x0D, 0x01, 0x09, 0x00});
  EXPECT_EQ(t.Twin, 9);
  t.LoadFromBytes({0x0C, 0x01, 0x04, 0x00});
  EXPECT_EQ(t.Twin, 4);
}

// The vector's size does not decide how much is written. Count 3 with the single element 5 saves
// six bytes, 5 0 0 as 16-bit values, and Count 0 saves an empty chunk although the vector holds
// two elements.
TEST(ChunkedRecord, CountedBufferIsPaddedOrCutToItsCountOnSave) {
  TSample s;
  s.Count = 3;
  s.Items16 = {5};
  TBytes b = s.SaveToBytes();
  const TBytes chunk{0x09, 0x06, 5, 0, 0, 0, 0, 0};
  EXPECT_NE(std::search(b.begin(), b.end(), chunk.begin(), chunk.end()), b.end());
  s.Count = 0;
  s.Items16 = {1, 2};
  b = s.SaveToBytes();
  const TBytes empty{0x09, 0x00};
  EXPECT_NE(std::search(b.begin(), b.end(), empty.begin(), empty.end()), b.end());
}

// Loading chunk sequences that a reader must take in its stride.
struct TLoadCase {
  // Passed to SCOPED_TRACE, so a failed check names its case.
  const char* What;
  TBytes Input;
  int32_t Level;
  uint8_t Direction;
  int16_t Table0;
  std::string Name;
};

// The stored length fixes where the next chunk starts, whatever the field made of the payload.
// That is how the integer 5 in a three-byte chunk leaves two bytes to be stepped over. The
// two-byte ID 0x87 0x68 is 7 x 128 + 104 = 1000. Several cases place a good chunk after the odd
// one, to show that reading carries on in the right place.
TEST(ChunkedRecord, LoadToleratesUnknownAndMisfitChunks) {
  const TLoadCase cases[] = {
      {"unknown id skipped", {0x63, 0x03, 1, 2, 3, 0x03, 0x01, 0x05, 0x00}, 5, 2, 7, ""},
      {"id above 999 skipped", {0x87, 0x68, 0x01, 0xFF, 0x03, 0x01, 0x05, 0x00}, 5, 2, 7, ""},
      {"raw byte of the wrong length keeps reset", {0x06, 0x02, 9, 9, 0x00}, 1, 2, 7, ""},
      {"raw table of the wrong length keeps reset", {0x07, 0x02, 9, 9, 0x00}, 1, 2, 7, ""},
      {"raw table of the right length", {0x07, 0x06, 1, 0, 2, 0, 3, 0, 0x00}, 1, 2, 1, ""},
      {"empty integer chunk keeps reset", {0x03, 0x00, 0x01, 0x01, 'x', 0x00}, 1, 2, 7, "x"},
      {"integer shorter than its chunk", {0x03, 0x03, 0x05, 0xEE, 0xEE, 0x00}, 5, 2, 7, ""},
      {"flag of the wrong length keeps reset",
       {0x04, 0x02, 0, 0, 0x06, 0x01, 0x01, 0x00},
       1,
       1,
       7,
       ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.What);
    // A fresh record for each case, so fields the input does not touch are expected at their reset
    // values: Level 1, Direction 2, table entries 7.
    TSample s;
    s.LoadFromBytes(c.Input);
    EXPECT_EQ(s.Level, c.Level);
    EXPECT_EQ(s.Direction, c.Direction);
    EXPECT_EQ(s.Table[0], c.Table0);
    EXPECT_EQ(s.Name, c.Name);
    EXPECT_EQ(s.Enabled, 1);
  }
}

// Here the lengths or counts contradict the data, so there is no position to go on from. 0x8F FF
// FF FF 7F decodes to -1 and 0x87 FF FF FF 7F to 2147483647. In the integer case 0x85 announces
// another byte, but its chunk is one byte long; the byte that follows belongs to the outer record
// and must not be used.
TEST(ChunkedRecord, MalformedChunksAreReadErrors) {
  const std::pair<const char*, TBytes> cases[] = {
      {"no end marker", {0x03, 0x01, 0x05}},
      {"empty input", {}},
      {"chunk longer than the data", {0x01, 0x10, 'a', 'b', 0x00}},
      {"negative chunk length", {0x01, 0x8F, 0xFF, 0xFF, 0xFF, 0x7F, 0x00}},
      {"huge chunk length", {0x01, 0x87, 0xFF, 0xFF, 0xFF, 0x7F, 0x00}},
      {"integer running past its chunk", {0x03, 0x01, 0x85, 0x05, 0x00}},
      {"sub-record running past its chunk", {0x0A, 0x02, 0x01, 0x01, 0x05, 0x00, 0x00}},
      {"list count larger than the chunk", {0x0B, 0x01, 0x7F, 0x00}},
  };
  for (const auto& [what, bytes] : cases) {
    SCOPED_TRACE(what);
    TSample s;
    EXPECT_THROW(s.LoadFromBytes(bytes), EReadError);
  }
}

// The input stops after the ID of chunk 4, before its length. Fields are stored as their chunks
// are read and are not rolled back on an error, so a caller that catches the exception holds a
// partly loaded record.
TEST(ChunkedRecord, TruncatedLoadKeepsWhatWasRead) {
  TSample s;
  EXPECT_THROW(s.LoadFromBytes({0x01, 0x01, 'x', 0x03, 0x01, 0x05, 0x04}), EReadError);
  EXPECT_EQ(s.Name, "x");
  EXPECT_EQ(s.Level, 5);
}

TEST(ChunkedRecord, SubRecordThatStopsEarlyLeavesTheStreamAtTheChunkEnd) {
  // The sub-record's end marker comes before its chunk's end; reading goes on after the chunk.
  TSample s;
  s.LoadFromBytes({0x0A, 0x04, 0x01, 0x01, 0x07, 0x00, 0x03, 0x01, 0x08, 0x00});
  EXPECT_EQ(s.Sub.Value, 7);
  EXPECT_EQ(s.Level, 8);
}

TEST(ChunkedRecord, AssignCopiesThroughTheChunkForm) {
  TSample a, b;
  a.Name = "copy";
  a.Leaves.GetOrCreateItem(3);
  b.Assign(a);
  EXPECT_TRUE(b.SameFields(a));
  // Emptying the copy must not reach the source, which keeps leaf 1 from its reset and the added
  // leaf 3. The two lists share no records.
  b.Leaves.Clear();
  EXPECT_EQ(a.Leaves.Count(), 2);
}

// Each byte of a string becomes the code point of the same number, so 0x82 turns into U+0082.
// Bytes that are not valid UTF-8 can thus pass through JSON text and come back unchanged. Unlike
// the byte form, the JSON includes the record's ID.
TEST(ChunkedRecord, JsonRoundTripKeepsEveryFieldAndByte) {
  TSample s(2);
  s.Name = std::string("\x82\xA0\xFF", 3);
  s.Level = 12;
  s.Table = {1, 2, 3};
  s.Count = 2;
  s.Items16 = {-5, 5};
  s.Sub.Value = 3;
  s.Leaves.GetOrCreateItem(2).Name = "b";
  TJson j = RecordToJson(s);
  EXPECT_EQ(j["ID"], 2);
  EXPECT_EQ(j["Level"], 12);
  EXPECT_EQ(j["Rate"], 0.5);
  EXPECT_EQ(j["Table"], TJson::parse("[1,2,3]"));
  EXPECT_EQ(j["Items16"], TJson::parse("[-5,5]"));
  EXPECT_EQ(j["Leaves"][1]["ID"], 2);
  EXPECT_EQ(j["Name"].get<std::string>(), "\u0082\u00A0\u00FF");
  TSample t(2);
  // Going through dump and parse tests the text form as well as the object in memory.
  RecordFromJson(t, TJson::parse(j.dump()));
  EXPECT_TRUE(t.SameFields(s));
  EXPECT_EQ(t.SaveToBytes(), s.SaveToBytes());
}

// JSON is stricter than the byte form. An unknown key, a table of the wrong size and a repeated ID
// raise here, whereas loading bytes skips the unknown chunk, keeps the reset table and lets the
// last record of an ID win. 256 does not fit the byte of Direction, and U+3042 has no single-byte
// equivalent.
TEST(ChunkedRecord, JsonWithAWrongFieldIsRefused) {
  TSample s;
  EXPECT_THROW(RecordFromJson(s, TJson::parse(R"({"Levle": 3})")), Exception);
  EXPECT_THROW(RecordFromJson(s, TJson::parse(R"({"Direction": 256})")), Exception);
  EXPECT_THROW(RecordFromJson(s, TJson::parse(R"({"Table": [1, 2]})")), Exception);
  EXPECT_THROW(RecordFromJson(s, TJson::parse(R"({"Name": "\u3042"})")), Exception);
  EXPECT_THROW(RecordFromJson(s, TJson::parse(R"({"Leaves": [{"ID": 1}, {"ID": 1}]})")), Exception);
}

// After a load, Count equals the number of elements in Items16. Four bytes hold two elements, so a
// count of 5 drops to 2; a count of 1 cuts the buffer to one element; a negative count becomes 0
// and empties it. Without chunk 8, Count is at its reset 0, so the buffer's elements are dropped
// too.
TEST(ChunkedRecord, LoadMatchesCountsToTheirBuffers) {
  const struct {
    const char* What;
    TBytes Input;
    int32_t Count;
    std::vector<int16_t> Items;
  } cases[] = {
      {"count above the buffer", {0x08, 0x01, 0x05, 0x09, 0x04, 1, 0, 2, 0, 0x00}, 2, {1, 2}},
      {"huge count", {0x08, 0x05, 0x87, 0xFF, 0xFF, 0xFF, 0x7F, 0x09, 0x02, 1, 0, 0x00}, 1, {1}},
      {"negative count", {0x08, 0x05, 0x8F, 0xFF, 0xFF, 0xFF, 0x7F, 0x09, 0x02, 1, 0, 0x00}, 0, {}},
      {"count below the buffer", {0x08, 0x01, 0x01, 0x09, 0x04, 1, 0, 2, 0, 0x00}, 1, {1}},
      {"buffer without its count", {0x09, 0x04, 1, 0, 2, 0, 0x00}, 0, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.What);
    TSample s;
    s.LoadFromBytes(c.Input);
    EXPECT_EQ(s.Count, c.Count);
    EXPECT_EQ(s.Items16, c.Items);
    // With Count and Items16 in agreement, neither saving nor JSON has anything left to pad or
    // cut, so both round trips give the same record.
    TSample t;
    t.LoadFromBytes(s.SaveToBytes());
    EXPECT_TRUE(t.SameFields(s));
    TSample j;
    RecordFromJson(j, RecordToJson(s));
    EXPECT_TRUE(j.SameFields(s));
  }
  // The same matching applies to JSON: the billion is lowered to the one element present, not used
  // to enlarge the buffer.
  TSample s;
  RecordFromJson(s, TJson::parse(R"({"Count": 1000000000, "Items16": [4]})"));
  EXPECT_EQ(s.Count, 1);
}

// A record whose fields are reached through functions: elements of a fixed array.
class TSlots : public TCatalogBaseItem {
 public:
  TSlots() { Reset(); }
  KESTREL_RECORD_SCHEMA
  std::array<int32_t, 2> Slots{};
  // The two elements follow different rules: the first is written even when empty, the second is
  // left out when empty.
  std::array<std::string, 2> Names;
};

// A pointer to member cannot name one element of an array. Making the index a template argument
// gives each slot its own function, whose address the schema can take in place of a member
// pointer.
template <size_t I>
int32_t& SlotOf(TSlots& r) {
  return r.Slots[I];
}
template <size_t I>
std::string& NameOf(TSlots& r) {
  return r.Names[I];
}

// The bracketed names are plain JSON keys, so the slots appear as separate entries of the record,
// not as a nested array.
const TRecordSchema& TSlots::Schema() {
  static const TRecordSchema s{
      chunk::Int<&SlotOf<0>>(1, "Slots[0]", 0, 3),
      chunk::Int<&SlotOf<1>>(2, "Slots[1]", 0, 4),
      chunk::String<&NameOf<0>>(3, "Names[0]", chunk::kKeepIfEmpty),
      chunk::String<&NameOf<1>>(4, "Names[1]", chunk::kOmitIfEmpty),
  };
  return s;
}

TEST(ChunkedRecord, FieldsReachedThroughFunctions) {
  TSlots s;
  EXPECT_EQ(s.Slots, (std::array<int32_t, 2>{3, 4}));
  // 0 is the save default of this slot, so its chunk is missing from the bytes below and the
  // loaded record shows the reset value 4 again.
  s.Slots[1] = 0;
  s.Names[1] = "b";
  EXPECT_EQ(s.SaveToBytes(), (TBytes{0x01, 0x01, 0x03, 0x03, 0x00, 0x04, 0x01, 'b', 0x00}));
  TSlots t;
  t.LoadFromBytes(s.SaveToBytes());
  EXPECT_EQ(t.Slots, (std::array<int32_t, 2>{3, 4}));
  EXPECT_EQ(t.Names[1], "b");
  EXPECT_EQ(RecordToJson(t)["Slots[1]"], 4);
}

// Lists the IDs in position order, so one comparison covers the count, the order and the gaps.
std::vector<int32_t> Ids(const TLeafList& list) {
  std::vector<int32_t> ids;
  for (int32_t i = 0; i < list.Count(); ++i) ids.push_back(list.ItemAt(i)->ID);
  return ids;
}

// A record with a member through a function on the same bytes as a plain member: it resets in
// table order, so the later chunk's reset value holds.
class TOverlap : public TCatalogBaseItem {
 public:
  TOverlap() { Reset(); }
  KESTREL_RECORD_SCHEMA
  std::array<int32_t, 2> Pair{};
  int32_t After = 0;
};

// Returns a reference into Pair, so a reset or load of chunk 2 changes the element that chunk 1
// has also set.
int32_t& FirstOfPair(TOverlap& r) {
  return r.Pair[0];
}

// The order of the entries matters. Pair first fills both elements with 9, then First puts 5 into
// element 0, giving {5, 9}. With the two entries exchanged the result would be {9, 9}.
const TRecordSchema& TOverlap::Schema() {
  using R = TOverlap;
  static const TRecordSchema s{
      chunk::Raw<&R::Pair>(1, "Pair", 9),
      chunk::Int<&FirstOfPair>(2, "First", 0, 5),
      chunk::Int<&R::After>(3, "After", 0, 6),
  };
  return s;
}

// The input moves the fields away from their reset values, and the ASSERT lines confirm it before
// Reset is tried. The bytes are little-endian: 1, 2 in the table is 0x201, and the eight bytes
// ending in F0 3F are the double 1.0. Reset must also bring back the one default leaf, which the
// loaded empty list had removed.
TEST(ChunkedRecord, ResetGivesEveryFieldItsResetValueAgain) {
  TSample changed;
  changed.LoadFromBytes({0x01, 0x01, 'n',  0x02, 0x01, 't',  0x03, 0x01, 0x09, 0x04, 0x01,
                         0x00, 0x05, 0x08, 0,    0,    0,    0,    0,    0,    0xF0, 0x3F,
                         0x06, 0x01, 0x07, 0x07, 0x06, 1,    2,    3,    4,    5,    6,
                         0x08, 0x01, 0x01, 0x09, 0x02, 8,    0,    0x0A, 0x04, 0x01, 0x01,
                         0x05, 0x00, 0x0B, 0x01, 0x00, 0x0C, 0x01, 0x02, 0x00});
  ASSERT_EQ(changed.Level, 9);
  ASSERT_EQ(changed.Rate, 1.0);
  ASSERT_EQ(changed.Table, (std::array<int16_t, 3>{0x201, 0x403, 0x605}));
  ASSERT_EQ(changed.Leaves.Count(), 0);
  changed.Reset();
  EXPECT_EQ(changed.SaveToBytes(), kResetRecord);
  EXPECT_TRUE(changed.SameFields(*std::make_unique<TSample>()));
  EXPECT_EQ(changed.Rate, 0.5);
  EXPECT_EQ(changed.Twin, 0);

  TOverlap overlap;
  EXPECT_EQ(overlap.Pair, (std::array<int32_t, 2>{5, 9}));
  EXPECT_EQ(overlap.After, 6);
  // Repeats the check from changed values, since the constructor's own call to Reset already gave
  // the first result.
  overlap.Pair = {1, 2};
  overlap.After = 3;
  overlap.Reset();
  EXPECT_EQ(overlap.Pair, (std::array<int32_t, 2>{5, 9}));
  EXPECT_EQ(overlap.After, 6);
}

class TSampleList : public TCatalogOf<TSample> {};

// An empty list in the file differs from a missing one. Record 1 stores a count of 0 and stays
// empty; record 2 has no chunk 11 and gets the default leaf 1. In record 3 the stored leaves
// replace the default one instead of joining it, so the IDs are 4 and 6 without 1.
TEST(ChunkedRecord, ListLoadGivesDefaultRecordsOnlyToListsWithoutTheirChunk) {
  // Record 1 holds an empty list of leaves, record 2 no list, record 3 two leaves.
  const TBytes file = {0x03,                                 // three records
                       0x01, 0x0B, 0x01, 0x00, 0x00,         // 1: no leaves
                       0x02, 0x03, 0x01, 0x07, 0x00,         // 2: Level 7 only
                       0x03, 0x0B, 0x08, 0x02, 0x04, 0x00,   // 3: leaf 4,
                       0x06, 0x01, 0x01, 'z',  0x00, 0x00};  //    leaf 6 named "z"
  TSampleList list;
  TReader r(file);
  list.LoadFromStream(r);
  ASSERT_EQ(list.Count(), 3);
  EXPECT_EQ(list.ItemAt(0)->Leaves.Count(), 0);
  EXPECT_EQ(Ids(list.ItemAt(1)->Leaves), (std::vector<int32_t>{1}));
  EXPECT_EQ(list.ItemAt(1)->Level, 7);
  EXPECT_EQ(Ids(list.ItemAt(2)->Leaves), (std::vector<int32_t>{4, 6}));
  EXPECT_EQ(list.ItemAt(2)->Leaves.ItemAt(1)->Name, "z");
  // Record 2 is what a new record with its Level changed is.
  TSample expected(2);
  expected.Level = 7;
  EXPECT_TRUE(list.ItemAt(1)->SameFields(expected));
}

// ---------------------------------------------------------------------------------------------

TEST(IdKeyedList, StaysSortedAndDense) {
  TLeafList list;
  list.GetOrCreateItem(1);
  list.GetOrCreateItem(2);
  list.GetOrCreateItem(7);
  list.GetOrCreateItem(5);
  EXPECT_EQ(Ids(list), (std::vector<int32_t>{1, 2, 5, 7}));
  // Asking for an ID that exists returns the record already in the list, here at position 2, and
  // adds no second one.
  EXPECT_EQ(&list.GetOrCreateItem(5), list.ItemAt(2));
  // The argument is an ID, not a position. Records above it move down by one, so 5 and 7 become 4
  // and 6, and any ID kept elsewhere no longer matches. Deleting the absent ID 42 changes nothing.
  list.DeleteItem(2);
  EXPECT_EQ(Ids(list), (std::vector<int32_t>{1, 4, 6}));
  list.DeleteItem(42);
  // A new record gets the last ID plus one, 6 + 1 here, and 1 in an empty list.
  EXPECT_EQ(list.AddNewItem().ID, 7);
  list.Clear();
  EXPECT_EQ(list.AddNewItem().ID, 1);
  list.SetCount(3);
  EXPECT_EQ(Ids(list), (std::vector<int32_t>{1, 2, 3}));
}

// The Find and At forms return null for an ID or position that is not there, while the Get forms
// raise. IDs 2 and 4 let the test ask below, between and above the existing ones.
TEST(IdKeyedList, FindsByIdAndByPosition) {
  TLeafList list;
  list.GetOrCreateItem(2);
  list.GetOrCreateItem(4);
  EXPECT_EQ(list.FindItem(4)->ID, 4);
  EXPECT_EQ(list.FindItem(5), nullptr);
  EXPECT_EQ(list.FindItem(3), nullptr);
  EXPECT_EQ(list.FindItem(0), nullptr);
  EXPECT_EQ(list.ItemAt(1)->ID, 4);
  EXPECT_EQ(list.ItemAt(2), nullptr);
  EXPECT_EQ(list.ItemAt(-1), nullptr);
  EXPECT_TRUE(RaisesMessage<Exception>([&] { list.GetItem(3); }, LoadResString(65289)));
  EXPECT_THROW(list.GetItemAt(2), Exception);
}

// The leading 2 is the record count. Each record is its ID, its chunks and an end marker; the list
// has no end marker of its own, so a reader relies on the count.
TEST(IdKeyedList, StreamFormIsCountThenIdAndChunks) {
  TLeafList list;
  list.GetOrCreateItem(1).Name = "a";
  list.GetOrCreateItem(3);
  TWriter w;
  list.SaveToStream(w);
  EXPECT_EQ(w.Bytes(), (TBytes{0x02, 0x01, 0x01, 0x01, 'a', 0x00, 0x03, 0x00}));
}

// The stored count is 3, but ID 5 occurs twice, so the list ends with two records. Callers should
// take the size from Count after loading, not from the file.
TEST(IdKeyedList, LoadSortsAndTheLastRecordOfAnIdWins) {
  TLeafList list;
  TBytes b{0x03, 0x05, 0x01, 0x01, 'x', 0x00, 0x02, 0x00, 0x05, 0x01, 0x01, 'y', 0x00};
  TReader r(b);
  list.LoadFromStream(r);
  EXPECT_EQ(Ids(list), (std::vector<int32_t>{2, 5}));
  EXPECT_EQ(list.GetItem(5).Name, "y");
}

// A list does not keep what was read before an error, unlike a single record. The first record
// here is complete, yet it is dropped, and so are the four records the list held before the load.
TEST(IdKeyedList, FailedLoadLeavesTheListEmpty) {
  TLeafList list;
  list.SetCount(4);
  TBytes b{0x02, 0x01, 0x00, 0x02, 0x01, 0x05};  // the second record is cut short
  TReader r(b);
  EXPECT_THROW(list.LoadFromStream(r), EReadError);
  EXPECT_EQ(list.Count(), 0);
  // A count that the data cannot hold is refused before anything is read or allocated.
  TBytes huge{0x87, 0xFF, 0xFF, 0xFF, 0x7F, 0x01, 0x00};
  // The count is 2147483647 with two bytes left, while a record needs at least two for its ID and
  // end marker.
  TReader h(huge);
  EXPECT_THROW(list.LoadFromStream(h), EReadError);
}

// Assign replaces the contents: the five records of b are gone, and the copied IDs keep their gap
// instead of being renumbered.
TEST(IdKeyedList, AssignCopiesEveryRecord) {
  TLeafList a, b;
  a.GetOrCreateItem(2).Name = "two";
  a.GetOrCreateItem(9).Name = "nine";
  b.SetCount(5);
  b.Assign(a);
  EXPECT_EQ(Ids(b), (std::vector<int32_t>{2, 9}));
  EXPECT_TRUE(b.SameItems(a));
}

}  // namespace
