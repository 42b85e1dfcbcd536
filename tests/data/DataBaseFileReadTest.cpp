// A database file is read a table at a time: it loads, or fails, as its bytes loaded at once do.
#include <gtest/gtest.h>

#include <optional>
#include <random>
#include <string>

#include "LoadOutcome.h"
#include "SampleDataBase.h"
#include "TempFolder.h"
#include "data/DataBaseObj.h"

namespace {

using load_outcome::DataBaseOutcome;
using load_outcome::TBytes;
using load_outcome::TOutcome;

// The table goes in as id, length and payload. The offset must fall between two tables, or the
// insertion would split one; the caller's bytes stay as they were, since the file is passed by
// value.
TBytes WithTable(TBytes file, size_t at, int32_t id, const TBytes& payload) {
  TWriter w;
  WriteBerInteger(w, id);
  WriteBerInteger(w, static_cast<int32_t>(payload.size()));
  w.WriteBytes(payload.data(), payload.size());
  file.insert(file.begin() + static_cast<std::ptrdiff_t>(at), w.Bytes().begin(), w.Bytes().end());
  return file;
}

// A database file of several times the reader's window: every table filled, and many sets.
TBytes LargeDataBase() {
  TLcfDataBase db;
  sample::FillDataBase();
  for (int32_t n = 0; n < 800; ++n) {
    TLcfAnimation2Item& set = LcfAnimation2->AddNewItem();
    set.Poses.ItemAt(n % 32)->FileName = "Alex";
  }
  TWriter w;
  db.SaveFileToStream(w, false);
  return std::move(w.Bytes());
}

// 0x0B is the length of the 11 characters after it, so the first table starts at offset 12.
const TBytes kHeader = {0x0B, 'L', 'c', 'f', 'D', 'a', 't', 'a', 'B', 'a', 's', 'e'};

TBytes Joined(TBytes a, const TBytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

TEST(DataBaseFileRead, AFileLoadsOrFailsAsItsBytesDo) {
  const TBytes file = LargeDataBase();
  ASSERT_GT(file.size(), 200000u);
  // The leading 0x80 adds only zero high bits, so the count is still 11 but the header is one byte
  // longer.
  TBytes twoByteCount = Joined({0x80}, file);
  // The count of the last set's weapons (32 records of an ID and an end marker, then the set's
  // end marker), made larger than their bytes can hold.
  TBytes badWeapons = file;
  const size_t weaponCount = file.size() - 1 - (1 + 32 * 2);
  ASSERT_EQ(badWeapons[weaponCount], 32);
  // 127 still fits in one byte, so nothing after it moves. That many records of two bytes would
  // need 254, and only 65 bytes follow the count.
  badWeapons[weaponCount] = 0x7F;
  // The first three cases load and the rest fail; the check in the loop relies on that order. The
  // negative length is five groups of seven bits that fill all 32 bits, giving -1. The last
  // unknown table claims 4 x 16384 = 65536 bytes but has 60000.
  const std::pair<const char*, TBytes> cases[] = {
      {"the file as saved", file},
      {"an unknown table larger than the window, between two tables",
       WithTable(file, kHeader.size(), 99, TBytes(150000, 0x81))},
      {"the header's count in two bytes", twoByteCount},
      {"no bytes", {}},
      {"half a header", TBytes(file.begin(), file.begin() + 6)},
      {"another header", {0x0B, 'L', 'c', 'f', 'D', 'a', 't', 'a', 'B', 'a', 's', 'X'}},
      {"a header's count past the end", {0x7F, 'L', 'c', 'f'}},
      {"a header's count that never ends", {0x8B, 0x81}},
      {"a table cut in its id", Joined(kHeader, {0x81})},
      {"a table without its length", Joined(kHeader, {20})},
      {"a negative table length", Joined(kHeader, {20, 0x8F, 0xFF, 0xFF, 0xFF, 0x7F})},
      {"a table longer than the file", Joined(kHeader, {20, 0x10, 0x01, 0x01, 0x00})},
      {"an unknown table longer than the file",
       Joined(file, Joined({99, 0x84, 0x80, 0x00}, TBytes(60000, 1)))},
      {"the file cut in a table", TBytes(file.begin(), file.begin() + file.size() / 2)},
      {"a list of weapons that does not load", badWeapons},
  };
  TLcfDataBase db;
  test_support::TTempFolder folder("dbread");
  const std::string path = folder.File("Kestrel.ldb");
  // Loads the same bytes from a file and from memory, into the same database object, expects equal
  // outcomes, and returns whether the file load failed.
  auto expectSameOutcome = [&](const TBytes& bytes) {
    test_support::WriteBytes(path, bytes);
    const TOutcome fromFile = DataBaseOutcome(db, [&] { db.LoadFromFile(path); });
    EXPECT_EQ(fromFile, DataBaseOutcome(db, [&] {
                TReader r(bytes);
                db.LoadFileFromStream(r);
              }));
    return fromFile.Error.has_value();
  };
  for (const auto& [what, bytes] : cases) {
    SCOPED_TRACE(what);
    // This compares pointers, not text, which works because both sides come from the same array
    // entries.
    EXPECT_EQ(expectSameOutcome(bytes),
              what != cases[0].first && what != cases[1].first && what != cases[2].first);
  }
  // Bytes changed anywhere.
  std::mt19937 random(15);
  for (int i = 0; i < 60; ++i) {
    SCOPED_TRACE(i);
    TBytes bytes = file;
    std::uniform_int_distribution<size_t> at(0, bytes.size() - 1);
    for (int k = 0; k < 3; ++k) bytes[at(random)] = static_cast<uint8_t>(random());
    // The result is ignored because a changed byte may or may not break the load; only the
    // agreement of both ways counts.
    expectSameOutcome(bytes);
  }
}

}  // namespace
