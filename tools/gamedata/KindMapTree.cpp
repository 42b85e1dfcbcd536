// Map tree files ("LcfMapTree") for dump and build: the header, the entries as "Items", then
// "TreeOrder", "SelectedID" and "StartPosition".
#include "Command.h"
#include "data/LD_MapTree.h"

namespace {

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

GamedataFileKind mapTreeKind(TLcfMapTree::kHeader, DumpMapTree, BuildMapTree);

}  // namespace
