// JSON written as it is read: the same text as the document built whole and dumped.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "SampleDataBase.h"
#include "data/ChunkFileKinds.h"
#include "data/JsonWriter.h"
#include "data/LD_Map.h"
#include "data/LD_MapTree.h"

namespace {

// What a dump of a file of this kind printed when it built the document first.
std::string BuiltText(const TChunkFileKind& kind, const std::vector<uint8_t>& file) {
  TReader r(file);
  TJson out = TJson::object();
  // The header string comes first in the file and has to be read before the kind's Dump, which
  // goes on from where the reader stands.
  out["header"] = BytesToJsonString(ReadBerString(r));
  TJson rest = kind.Dump(r);
  // The kind's keys join "header" at the top level instead of being nested under a key of their
  // own.
  for (auto& [k, v] : rest.items()) out[k] = std::move(v);
  return out.dump(1) + "\n";
}

std::string WrittenText(const TChunkFileKind& kind, const std::vector<uint8_t>& file) {
  TReader r(file);
  TJsonWriter out;
  out.BeginObject();
  out.Key("header");
  out.Bytes(ReadBerString(r));
  // Write adds its keys to the object that is already open, so the caller begins and ends that
  // object.
  kind.Write(r, out);
  out.EndObject();
  // Finish accounts for the newline that BuiltText appends itself. The value tests below do not
  // call it and compare with a bare dump.
  out.Finish();
  return std::string(out.Text());
}

TEST(JsonWriter, ValuesAreLaidOutAsTheDumpOfTheBuiltDocument) {
  TJson cases[] = {
      TJson::object(),
      TJson::array(),
      TJson::parse(R"({"a": 1, "b": [], "c": {}, "d": [1, -2, [3, []], {"e": {}}]})"),
      TJson::parse(R"([{"x": 0.5}, 1e300, -0.0, 2.0, 123456789012, "q\"\\\/"])"),
      TJson(std::string("\x01\x1f\b\f\n\r\t\x7f \xc3\xa9 z")),
      TJson(std::nan("")),
  };
  // The texts are compared, not the values: NaN has no JSON number form and does not equal itself.
  for (const TJson& value : cases) {
    TJsonWriter out;
    out.Value(value);
    EXPECT_EQ(out.Text(), value.dump(1));
  }
}

TEST(JsonWriter, BytesAreWrittenAsTheirCodePoints) {
  // The bytes from 0x80 up are not valid UTF-8 here. Each byte stands for the code point of the
  // same number, so 0xE9 becomes U+00E9, while the quote and the control byte still need escaping.
  std::string bytes = "A\"\x05\x80\xE9\xFF";
  TJsonWriter out;
  out.Bytes(bytes);
  EXPECT_EQ(out.Text(), BytesToJsonString(bytes).dump());
}

TEST(JsonWriterFile, EveryKindIsWrittenAsItsBuiltDump) {
  std::vector<std::pair<const char*, std::vector<uint8_t>>> files;
  {
    TLcfDataBase db;
    // The sample data goes into the shared tables, not into db, so it has to be filled in before
    // db is saved.
    sample::FillDataBase();
    TWriter w;
    db.SaveFileToStream(w, false);
    files.emplace_back(TLcfDataBase::kHeader, w.Bytes());
  }
  {
    TLcfMap map;
    sample::Fill(map, 3);
    TWriter w;
    map.SaveFileToStream(w);
    files.emplace_back(kMapUnitHeader, w.Bytes());
  }
  {
    TLcfMapTree tree;
    sample::FillList(tree, 5);
    // The tree order and the selection hold map IDs, not positions, so both are taken from the
    // items after the list is filled.
    for (int32_t i = 0; i < tree.Count(); ++i) tree.TreeOrder.push_back(tree.ItemAt(i)->ID);
    tree.SelectedID = tree.ItemAt(1)->ID;
    TWriter w;
    tree.SaveFileToStream(w);
    files.emplace_back(TLcfMapTree::kHeader, w.Bytes());
  }
  for (const auto& [header, bytes] : files) {
    SCOPED_TRACE(header);
    const TChunkFileKind* kind = FindChunkFileKind(DataFileKinds(), header);
    ASSERT_NE(kind, nullptr);
    // A kind's Write is a pointer that is called in WrittenText, so a null one has to stop the
    // test here.
    ASSERT_NE(kind->Write, nullptr);
    EXPECT_EQ(WrittenText(*kind, bytes), BuiltText(*kind, bytes));
  }
}

// A database file whose tables come out of order, twice, empty, unknown, with IDs that do not
// ascend, or not at all: the written text is still the built one.
TEST(JsonWriterFile, DataBaseTablesInAnyOrderAreWrittenAsTheirBuiltDump) {
  std::vector<uint8_t> file;
  {
    TLcfDataBase db;
    TWriter w;
    WriteBerString(w, TLcfDataBase::kHeader);
    // Appends one table as its ID, its size in bytes and its data. The data goes to a writer of
    // its own first, because the size stands in front of it.
    auto table = [&w](int32_t id, auto save) {
      TWriter payload;
      save(payload);
      WriteBerInteger(w, id);
      WriteBerInteger(w, static_cast<int32_t>(payload.Bytes().size()));
      w.WriteBytes(payload.Bytes().data(), payload.Bytes().size());
    };
    LcfItem->SetCount(3);
    LcfItem->GetItem(1).Name = "one";
    LcfItem->GetItem(3).Name = "three";
    table(13, [](TWriter& t) { LcfItem->SaveToStream(t); });
    LcfSkill->SetCount(2);
    LcfSkill->GetItem(2).Name = "first";
    table(12, [](TWriter& t) { LcfSkill->SaveToStream(t); });
    // The second skill table is shorter than the first. The single skill expected below shows that
    // a repeated table replaces the earlier one and is not merged with it.
    LcfSkill->SetCount(1);
    LcfSkill->GetItem(1).Name = "second";
    table(12, [](TWriter& t) { LcfSkill->SaveToStream(t); });
    table(99, [](TWriter& t) { t.WriteByte(7); });
    table(14, [](TWriter& t) { t.WriteByte(0); });
    // Troops 5, 2 and 5 again: sorted and the last 5 kept.
    table(15, [](TWriter& t) {
      TLcfMonGroup troops;
      troops.GetOrCreateItem(5).Name = "early";
      troops.GetOrCreateItem(2).Name = "two";
      // The count is 3 although there are two different IDs: it counts the records as written,
      // repeats included.
      WriteBerInteger(t, 3);
      for (int32_t id : {5, 2}) {
        WriteBerInteger(t, id);
        troops.GetItem(id).SaveToStream(t);
      }
      // The name changes between the two saves of troop 5, so the result tells which record was
      // kept.
      troops.GetItem(5).Name = "late";
      WriteBerInteger(t, 5);
      troops.GetItem(5).SaveToStream(t);
    });
    LcfSystem->TitleGraphic = "Old";
    table(22, [](TWriter& t) { LcfSystem->SaveToStream(t); });
    LcfSystem->TitleGraphic = "New";
    table(22, [](TWriter& t) { LcfSystem->SaveToStream(t); });
    file = w.Bytes();
  }
  const TChunkFileKind* kind = FindChunkFileKind(DataFileKinds(), TLcfDataBase::kHeader);
  std::string written = WrittenText(*kind, file);
  EXPECT_EQ(written, BuiltText(*kind, file));
  TJson dumped = TJson::parse(written);
  EXPECT_EQ(dumped["LcfSkill"].size(), 1u);
  EXPECT_EQ(dumped["LcfMonster"].size(), 0u);
  // After sorting, troop 2 is at index 0 and troop 5 at index 1, with the name from its last
  // record.
  EXPECT_EQ(dumped["LcfMonGroup"][1]["Name"], "late");
  EXPECT_EQ(dumped["LcfSystem"]["TitleGraphic"], "New");
  // The file has no table saved from LcfPlayer, and the dump still lists one record for it.
  EXPECT_EQ(dumped["LcfPlayer"].size(), 1u);

  // A table that does not load fails the whole file before anything of it is written.
  std::vector<uint8_t> broken = file;
  // The broken table is the last one in the file, behind tables that load. The text can be empty
  // after the error only if Write loads them all before it writes the first key.
  broken.insert(broken.end(), {11, 3, 0x01, 0x01, 0x05});  // an actor cut short
  TReader r(broken);
  ReadBerString(r);
  TJsonWriter out;
  EXPECT_THROW(kind->Write(r, out), EReadError);
  EXPECT_EQ(out.Text(), "");
}

}  // namespace
