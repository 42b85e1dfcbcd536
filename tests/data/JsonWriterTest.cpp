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
  out["header"] = BytesToJsonString(ReadBerString(r));
  TJson rest = kind.Dump(r);
  for (auto& [k, v] : rest.items()) out[k] = std::move(v);
  return out.dump(1) + "\n";
}

std::string WrittenText(const TChunkFileKind& kind, const std::vector<uint8_t>& file) {
  TReader r(file);
  TJsonWriter out;
  out.BeginObject();
  out.Key("header");
  out.Bytes(ReadBerString(r));
  kind.Write(r, out);
  out.EndObject();
  out.Finish();
  return out.Text();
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
  for (const TJson& value : cases) {
    TJsonWriter out;
    out.Value(value);
    EXPECT_EQ(out.Text(), value.dump(1));
  }
}

TEST(JsonWriter, BytesAreWrittenAsTheirCodePoints) {
  std::string bytes = "A\"\x05\x80\xE9\xFF";
  TJsonWriter out;
  out.Bytes(bytes);
  EXPECT_EQ(out.Text(), BytesToJsonString(bytes).dump());
}

TEST(JsonWriterFile, EveryKindIsWrittenAsItsBuiltDump) {
  std::vector<std::pair<const char*, std::vector<uint8_t>>> files;
  {
    TLcfDataBase db;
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
    ASSERT_NE(kind->Write, nullptr);
    EXPECT_EQ(WrittenText(*kind, bytes), BuiltText(*kind, bytes));
  }
}

}  // namespace
