#include "data/ChunkFileKinds.h"

#include <array>
#include <climits>
#include <optional>

#include "data/DataBaseObj.h"
#include "data/JsonWriter.h"
#include "data/LD_Map.h"
#include "data/LD_MapTree.h"

namespace {

// The database: one key per table global, in file order.
TJson DumpDataBase(TReader& r) {
  TLcfDataBase db;
  db.LoadBody(r);
  TJson out = TJson::object();
  for (const TLcfDataBaseTable& t : TLcfDataBase::Tables())
    out[t.Name] = t.List ? ListToJson(*t.List) : RecordToJson(*t.Record);
  return out;
}

// The same text as DumpDataBase's, holding one record of the lists at a time rather than the
// whole database. The tables are read twice: first all of them, as a load reads them, so that a
// file that does not load fails before anything is written; then each table again as it is
// written. A load keeps what the last chunk of a table holds, so that chunk is the one written.
void WriteDataBase(TReader& r, TJsonWriter& out) {
  TLcfDataBase db;
  auto tables = TLcfDataBase::Tables();
  std::array<std::optional<TReader>, std::tuple_size_v<decltype(tables)>> last;
  std::array<bool, std::tuple_size_v<decltype(tables)>> ascending{};
  TLcfDataBase::ForEachTable(r, [&](size_t index, TReader& payload) {
    last[index] = payload;
    if (tables[index].List)
      ascending[index] = tables[index].List->CheckStream(payload);
    else
      tables[index].Record->LoadFromStream(payload);  // kept: a record table is small
  });
  for (size_t i = 0; i < tables.size(); ++i) {
    const TLcfDataBaseTable& t = tables[i];
    out.Key(t.Name);
    if (!t.List) {
      WriteRecordJson(out, *t.Record);
    } else if (last[i] && ascending[i]) {
      out.BeginArray();
      t.List->VisitStream(*last[i], [&](TCatalogItem& item) { WriteRecordJson(out, item); });
      out.EndArray();
    } else {
      // A table without a chunk is at its reset; one whose IDs do not ascend is sorted by its
      // load, which needs the whole table.
      if (last[i]) t.List->LoadFromStream(*last[i]);
      WriteListJson(out, *t.List);
      t.List->Clear();
    }
  }
}

void BuildDataBase(const TJson& json, TWriter& w) {
  TLcfDataBase db;
  auto tables = TLcfDataBase::Tables();
  for (auto it = json.begin(); it != json.end(); ++it) {
    if (it.key() == "header") continue;
    const TLcfDataBaseTable* table = nullptr;
    for (const TLcfDataBaseTable& t : tables)
      if (it.key() == t.Name) table = &t;
    if (!table) throw Exception("JSON: " + it.key() + ": no such table in the database");
    if (table->List)
      ListFromJson(*table->List, it.value());
    else
      RecordFromJson(*table->Record, it.value());
  }
  // The sets are written as the dump shows them: the file comes back byte for byte.
  db.SaveFileToStream(w, false);
}

// Map files: the map record's fields.
TJson DumpMap(TReader& r) {
  TLcfMap map;
  map.LoadFromStream(r);
  TJson json = RecordToJson(map);
  json.erase("ID");  // a map's ID is its file name, not a field
  return json;
}

void WriteMap(TReader& r, TJsonWriter& out) {
  TLcfMap map;
  map.LoadFromStream(r);
  WriteRecordMembers(out, map, false);  // a map's ID is its file name, not a field
}

void BuildMap(const TJson& json, TWriter& w) {
  TJson fields = json;
  fields.erase("header");
  TLcfMap map;
  RecordFromJson(map, fields);
  map.SaveFileToStream(w);
}

// The map tree: the entries as "Items", then "TreeOrder", "SelectedID" and "StartPosition".
// The dump reads the file as the program does, so a tree order naming a map without an entry
// fails here as it would there.
TJson DumpMapTree(TReader& r) {
  TLcfMapTree tree;
  tree.LoadBody(r);
  TJson json = TJson::object();
  json["Items"] = ListToJson(tree);
  json["TreeOrder"] = tree.TreeOrder;
  json["SelectedID"] = tree.SelectedID;
  json["StartPosition"] = RecordToJson(tree.StartPosition);
  return json;
}

void WriteMapTree(TReader& r, TJsonWriter& out) {
  TLcfMapTree tree;
  tree.LoadBody(r);
  out.Key("Items");
  WriteListJson(out, tree);
  out.Key("TreeOrder");
  out.BeginArray();
  for (int32_t id : tree.TreeOrder) out.Int(id);
  out.EndArray();
  out.Key("SelectedID");
  out.Int(tree.SelectedID);
  out.Key("StartPosition");
  WriteRecordJson(out, tree.StartPosition);
}

void BuildMapTree(const TJson& json, TWriter& w) {
  for (auto it = json.begin(); it != json.end(); ++it)
    if (it.key() != "header" && it.key() != "Items" && it.key() != "TreeOrder" &&
        it.key() != "SelectedID" && it.key() != "StartPosition")
      throw Exception("JSON: " + it.key() + ": no such field");
  TLcfMapTree tree;
  if (json.contains("Items")) ListFromJson(tree, json["Items"]);
  if (json.contains("TreeOrder")) {
    const TJson& order = json["TreeOrder"];
    if (!order.is_array()) throw Exception("JSON: TreeOrder: an array of map IDs is expected");
    for (const TJson& id : order) {
      if (!id.is_number_integer() || id.get<int64_t>() < INT32_MIN ||
          id.get<int64_t>() > INT32_MAX || !tree.FindItem(id.get<int32_t>()))
        throw Exception("JSON: TreeOrder: " + id.dump() + " is not the ID of an entry");
      tree.TreeOrder.push_back(id.get<int32_t>());
    }
  }
  if (json.contains("SelectedID")) {
    const TJson& id = json["SelectedID"];
    if (!id.is_number_integer() || id.get<int64_t>() < INT32_MIN || id.get<int64_t>() > INT32_MAX)
      throw Exception("JSON: SelectedID: a 32-bit integer is expected");
    tree.SelectedID = id.get<int32_t>();
  }
  if (json.contains("StartPosition")) RecordFromJson(tree.StartPosition, json["StartPosition"]);
  tree.SaveFileToStream(w);
}

constexpr TChunkFileKind kDataFileKinds[] = {
    {TLcfDataBase::kHeader, "database", DumpDataBase, BuildDataBase, WriteDataBase},
    {TLcfMapTree::kHeader, "map tree", DumpMapTree, BuildMapTree, WriteMapTree},
    {kMapUnitHeader, "map", DumpMap, BuildMap, WriteMap},
};

}  // namespace

std::span<const TChunkFileKind> DataFileKinds() {
  return kDataFileKinds;
}

const TChunkFileKind* FindChunkFileKind(std::span<const TChunkFileKind> kinds,
                                        const std::string& header) {
  for (const TChunkFileKind& kind : kinds)
    if (header == kind.Header) return &kind;
  return nullptr;
}
