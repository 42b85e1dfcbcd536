// The exact bytes of a database at its reset: one default record in every list table, the record
// tables at their resets. The expected bytes are put together here from the record tables, with an
// encoder of the test's own, so that a drifted chunk id, kind, save default or reset shows up as a
// table whose bytes differ.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/DataBaseObj.h"

namespace {

using TBytes = std::vector<uint8_t>;

TBytes Ber(uint32_t v) {
  int n = 1;
  for (int k = 1; k <= 4; ++k)
    if (v >> (7 * k)) n = k + 1;
  TBytes out;
  for (int k = n - 1; k >= 1; --k)
    out.push_back(static_cast<uint8_t>(((v >> (7 * k)) & 0x7F) | 0x80));
  out.push_back(static_cast<uint8_t>(v & 0x7F));
  return out;
}

TBytes Cat(std::initializer_list<TBytes> parts) {
  TBytes out;
  for (const TBytes& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

TBytes Text(const std::string& s) {
  return TBytes(s.begin(), s.end());
}

// A chunk: id, length, payload.
TBytes Chunk(uint32_t id, const TBytes& payload) {
  return Cat({Ber(id), Ber(static_cast<uint32_t>(payload.size())), payload});
}
// An integer chunk: id, the length byte, the compressed value.
TBytes IntChunk(uint32_t id, uint32_t value) {
  TBytes v = Ber(value);
  return Cat({Ber(id), TBytes{static_cast<uint8_t>(v.size())}, v});
}
// A record: its chunks and the end marker.
TBytes Record(std::initializer_list<TBytes> chunks) {
  TBytes out = Cat(chunks);
  out.push_back(0);
  return out;
}
// A list of records with IDs 1..n.
TBytes List(const std::vector<TBytes>& records) {
  TBytes out = Ber(static_cast<uint32_t>(records.size()));
  for (size_t i = 0; i < records.size(); ++i) {
    TBytes id = Ber(static_cast<uint32_t>(i + 1));
    out.insert(out.end(), id.begin(), id.end());
    out.insert(out.end(), records[i].begin(), records[i].end());
  }
  return out;
}
TBytes One(const TBytes& record) {
  return List({record});
}

// Music and sound at their resets: the name "(OFF)" alone, which is always written.
const TBytes kOff = Record({Chunk(1, Text("(OFF)"))});

// Six curves of 99 levels, 16-bit: every parameter 1 but max SP (parameter 1) 0.
TBytes Curves() {
  TBytes out;
  for (int p = 0; p < 6; ++p)
    for (int level = 0; level < 99; ++level) out.push_back(p == 1 ? 0 : 1), out.push_back(0);
  return out;
}

// Seven 32-bit battle command slots, `used` of them at -1 and the rest 0.
TBytes Commands(int used) {
  TBytes out;
  for (int slot = 0; slot < 7; ++slot)
    for (int b = 0; b < 4; ++b) out.push_back(slot < used ? 0xFF : 0x00);
  return out;
}

TBytes Vocabulary() {
  std::vector<uint32_t> ids{2};
  auto run = [&ids](uint32_t first, uint32_t last) {
    for (uint32_t id = first; id <= last; ++id) ids.push_back(id);
  };
  run(4, 39);
  run(41, 51);
  run(54, 64);
  run(67, 77);
  run(80, 89);
  ids.insert(ids.end(), {92, 93, 95});
  run(101, 108);
  ids.insert(ids.end(), {110, 112, 114, 115, 117});
  run(118, 140);
  ids.insert(ids.end(), {146, 147, 148, 151, 152, 153});
  EXPECT_EQ(ids.size(), 125u);
  TBytes out;
  for (uint32_t id : ids) {
    TBytes c = Chunk(id, {});
    out.insert(out.end(), c.begin(), c.end());
  }
  out.push_back(0);
  return out;
}

TBytes SystemRecord() {
  TBytes out = Cat({Chunk(22, {1, 0}), Chunk(27, {0, 0})});
  for (uint32_t id = 31; id <= 38; ++id) out = Cat({out, Chunk(id, kOff)});
  for (uint32_t id = 41; id <= 52; ++id) out = Cat({out, Chunk(id, kOff)});
  for (uint32_t id = 61; id <= 66; ++id) out = Cat({out, Chunk(id, {0})});
  out = Cat({out, Chunk(82, {1}), Chunk(85, List({}))});
  out.push_back(0);
  return out;
}

TBytes BattlerAnimationSet() {
  // Poses 1 to 12 carry their names as text of the game's code page.
  const char* names[12] = {"En garde",
                           "Main Droite",
                           "Main Gauche",
                           "Skill",
                           "Mort",
                           "Bless\xE9",
                           "Mauvais Etat",
                           "D\xE9"
                           "fense",
                           "Marche Gauche",
                           "Marche Droite",
                           "Victoire",
                           "Item"};
  std::vector<TBytes> poses, weapons;
  for (int i = 0; i < 32; ++i) {
    poses.push_back(i < 12 ? Record({Chunk(1, Text(names[i]))}) : Record({}));
    weapons.push_back(Record({}));
  }
  return Record({Chunk(10, List(poses)), Chunk(11, List(weapons))});
}

struct TTableCase {
  uint32_t Id;
  TBytes Payload;
};

std::vector<TTableCase> ExpectedTables() {
  const TBytes noAnimationSetting = Record({});
  const TBytes actor = Record({Chunk(31, Curves()), Chunk(51, TBytes(10, 0)), Chunk(63, List({})),
                               Chunk(72, {}), Chunk(74, {}), Chunk(80, Commands(7))});
  const TBytes skill = Record({Chunk(8, {0}), Chunk(12, {0}), Chunk(16, kOff), Chunk(42, {}),
                               Chunk(44, {}), Chunk(50, One(noAnimationSetting))});
  const TBytes item =
      Record({Chunk(3, {0}), Chunk(15, {0}), Chunk(31, {0}), Chunk(51, {0}), Chunk(62, {}),
              Chunk(64, {}), Chunk(66, {}), Chunk(70, One(noAnimationSetting)), Chunk(73, {})});
  const TBytes action = Record({Chunk(1, {0}), Chunk(2, {0}), Chunk(5, {0})});
  const TBytes enemy = Record({Chunk(32, {}), Chunk(34, {}), Chunk(42, One(action))});
  // A battle event page: the trigger (its flags alone), script size 4, one end line.
  const TBytes page =
      Record({Chunk(2, Record({Chunk(1, {0, 0})})), IntChunk(11, 4), Chunk(12, TBytes(4, 0))});
  const TBytes troop = Record({Chunk(2, List({})), Chunk(5, {}), Chunk(11, One(page))});
  const TBytes terrain = Record({Chunk(11, {0}), Chunk(15, kOff)});
  const TBytes attribute = Record({Chunk(2, {0})});
  // Condition 1: persisting, colour 5, priority 100, restricting; 5 and 100 differ from the save
  // defaults 6 and 50.
  const TBytes condition1 =
      Record({Chunk(2, {1}), IntChunk(3, 5), IntChunk(4, 100), Chunk(5, {1})});
  std::vector<TBytes> frames(20, Record({Chunk(1, List({}))}));
  const TBytes animation =
      Record({Chunk(6, List({})), Chunk(9, {0}), Chunk(10, {2}), Chunk(12, List(frames))});
  const TBytes tileSet = Record({});  // its tables at their resets are not written
  const TBytes name = Record({});
  const TBytes commonEvent = Record({Chunk(11, {5}), IntChunk(21, 4), Chunk(22, TBytes(4, 0))});
  const TBytes battle = Record({Chunk(10, One(Record({Chunk(1, {})})))});
  const TBytes job = Record({Chunk(31, Curves()), Chunk(63, List({})), Chunk(72, {}), Chunk(74, {}),
                             Chunk(80, Commands(6))});
  return {
      {11, One(actor)},     {12, One(skill)},      {13, One(item)},
      {14, One(enemy)},     {15, One(troop)},      {16, One(terrain)},
      {17, One(attribute)}, {18, One(condition1)}, {19, One(animation)},
      {20, One(tileSet)},   {21, Vocabulary()},    {22, SystemRecord()},
      {23, One(name)},      {24, One(name)},       {25, One(commonEvent)},
      {29, battle},         {30, One(job)},        {32, One(BattlerAnimationSet())},
  };
}

TEST(DefaultDataBaseBytes, EveryTableAtItsResetInFileOrder) {
  TLcfDataBase db;
  TWriter w;
  db.SaveFileToStream(w);
  const TBytes& saved = w.Bytes();

  TBytes expected = Cat({Ber(11), Text("LcfDataBase")});
  size_t at = expected.size();
  ASSERT_GE(saved.size(), at);
  EXPECT_EQ(TBytes(saved.begin(), saved.begin() + std::ssize(expected)), expected);
  for (const TTableCase& c : ExpectedTables()) {
    SCOPED_TRACE("table " + std::to_string(c.Id));
    TBytes table = Chunk(c.Id, c.Payload);
    expected.insert(expected.end(), table.begin(), table.end());
    ASSERT_LE(at + table.size(), saved.size());
    EXPECT_EQ(TBytes(saved.begin() + static_cast<std::ptrdiff_t>(at),
                     saved.begin() + static_cast<std::ptrdiff_t>(at + table.size())),
              table);
    at += table.size();
  }
  EXPECT_EQ(saved, expected);

  // The same bytes load back into the same database.
  TReader r(saved);
  db.LoadFileFromStream(r);
  TWriter again;
  db.SaveFileToStream(again);
  EXPECT_EQ(again.Bytes(), saved);
}

}  // namespace
