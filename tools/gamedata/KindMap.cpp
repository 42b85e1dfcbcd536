// Map files ("LcfMapUnit") for dump and build: the header and the map record's fields.
#include "Command.h"
#include "data/LD_Map.h"

namespace {

TJson DumpMap(TReader& r) {
  TLcfMap map;
  map.LoadFromStream(r);
  TJson json = RecordToJson(map);
  json.erase("ID");  // a map's ID is its file name, not a field
  return json;
}

void BuildMap(const TJson& json, TWriter& w) {
  TJson fields = json;
  fields.erase("header");
  TLcfMap map;
  RecordFromJson(map, fields);
  map.SaveFileToStream(w);
}

GamedataFileKind mapKind(kMapUnitHeader, DumpMap, BuildMap);

}  // namespace
