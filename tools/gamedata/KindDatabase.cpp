// The database file for dump and build: one key per table global, in file order.
#include "Command.h"
#include "data/DataBaseObj.h"

namespace {

TJson Dump(TReader& r) {
  TLcfDataBase db;
  db.LoadBody(r);
  TJson out = TJson::object();
  for (const TLcfDataBaseTable& t : TLcfDataBase::Tables())
    out[t.Name] = t.List ? ListToJson(*t.List) : RecordToJson(*t.Record);
  return out;
}

void Build(const TJson& json, TWriter& w) {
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

GamedataFileKind kind(TLcfDataBase::kHeader, Dump, Build);

}  // namespace
