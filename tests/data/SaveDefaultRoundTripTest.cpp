// gamedata's dump and build on the fields whose save default is not the value a load gives
// without their chunk (a room height of save default 1 reads as 2 when its chunk is left out): a
// file comes back as it was, whether kestrel's writer left the chunk out or wrote it, or another
// writer wrote the save default itself; the dump shows what the program reads; a second round
// changes nothing. The fields are found by walking every record table of the database, the map
// and the map tree, so that a new one cannot go without its case.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "ChunkBytes.h"
#include "RunCommand.h"
#include "TempFolder.h"
#include "data/CatalogJson.h"
#include "data/DataBaseObj.h"
#include "data/LD_Map.h"
#include "data/LD_MapTree.h"

namespace {

using test_support::Ber;
using test_support::ReadBer;
using test_support::ReadText;
using test_support::TTempFolder;
using test_support::WriteText;

// ---------------------------------------------------------------------------------------------
// The fields, found in the tables

// A record or a list on the way down a file's tables.
using TNode = std::variant<TCatalogBaseItem*, TCatalog*>;

// IDs given to the records of every list on the way: enough for the records whose reset depends
// on their ID (the first condition, the twelve named poses).
constexpr int32_t kWalkedIds = 13;

// Where a field whose save default differs from what a reset gives stands, by table path ("[*]"
// for a list's records, or the IDs of those where it differs), and whether the record derives it
// before each save.
class TDivergentFields {
 public:
  void Walk(const TNode& node, const std::string& path) {
    if (auto* list = std::get_if<TCatalog*>(&node)) {
      for (int32_t id = 1; id <= kWalkedIds; ++id) {
        TCatalogItem& item = (*list)->GetOrCreateItem(id);
        Current.push_back(id);
        WalkRecord(item, path + "[]");
        Current.pop_back();
      }
    } else {
      WalkRecord(*std::get<TCatalogBaseItem*>(node), path);
    }
  }
  // One line per field: "<path>.<field>", then " (derived)" for a derived one.
  std::set<std::string> Lines() const {
    std::set<std::string> lines;
    for (const auto& [where, ids] : Found) {
      std::string path = where.first;
      // The innermost list's records: all of them, or the IDs where the field differs.
      const size_t at = path.rfind("[]");
      if (at != std::string::npos) path.replace(at, 2, "[" + Ids(ids) + "]");
      for (size_t more = path.find("[]"); more != std::string::npos; more = path.find("[]"))
        path.replace(more, 2, "[*]");
      lines.insert(path + "." + where.second);
    }
    return lines;
  }

 private:
  void WalkRecord(TCatalogBaseItem& record, const std::string& path) {
    for (const TFieldDef& d : record.GetSchema().Fields()) {
      void* p = d.Access(record);
      if (d.Kind == TFieldKind::List) Walk(static_cast<TCatalog*>(p), path + "." + d.Name);
      if (d.Kind == TFieldKind::Record)
        WalkRecord(*static_cast<TCatalogBaseItem*>(p), path + "." + d.Name);
      if (!MayBeLeftOut(d) || AtSaveDefault(d, p)) continue;
      const std::string name = std::string(d.Name) + (d.Derived ? " (derived)" : "");
      Found[{path, name}].insert(Current.empty() ? 0 : Current.back());
    }
  }
  static std::string Ids(const std::set<int32_t>& ids) {
    if (static_cast<int32_t>(ids.size()) == kWalkedIds) return "*";
    std::string text;
    for (auto it = ids.begin(); it != ids.end();) {
      auto last = it;
      while (std::next(last) != ids.end() && *std::next(last) == *last + 1) ++last;
      if (!text.empty()) text += ",";
      text += std::to_string(*it) + (last != it ? "-" + std::to_string(*last) : "");
      it = std::next(last);
    }
    return text;
  }

  std::map<std::pair<std::string, std::string>, std::set<int32_t>> Found;
  std::vector<int32_t> Current;
};

TEST(SaveDefaults, TheFieldsWhoseSaveDefaultIsNotWhatAResetGives) {
  TDivergentFields fields;
  {
    TLcfDataBase db;
    for (const TLcfDataBaseTable& t : TLcfDataBase::Tables())
      fields.Walk(t.List ? TNode(t.List) : TNode(t.Record), t.Name);
  }
  TLcfMap map(1);
  fields.Walk(&map, "Map");
  TLcfMapTree tree;
  fields.Walk(&tree, "Tree");
  // Each has its case below; the derived ones follow the script they measure.
  EXPECT_EQ(fields.Lines(), (std::set<std::string>{
                                "LcfAnimation2[*].Poses[1-12].Name",
                                "LcfCommonEvent[*].ScriptSize (derived)",
                                "LcfMonGroup[*].Pages[*].ScriptSize (derived)",
                                "LcfStatus[1].Color",
                                "LcfStatus[1].Priority",
                                "Map.Events[*].Pages[*].Condition.ActorID",
                                "Map.Events[*].Pages[*].ScriptSize (derived)",
                                "Map.RoomHeight",
                                "Tree[*].Encounters[*].TroopID",
                            }));
}

// ---------------------------------------------------------------------------------------------
// Files of the three kinds, and a chunk written into one as another writer would

enum class TKind { DataBase, Map, Tree };

// A step down a file's tables: a field of a record by its name, or a record of a list by its ID.
using TStep = std::variant<const char*, int32_t>;

// Where a record's chunks end: just after its end marker at or after pos.
size_t RecordEnd(const std::string& bytes, size_t pos) {
  for (int32_t id = ReadBer(bytes, pos); id != 0; id = ReadBer(bytes, pos)) {
    const int32_t length = ReadBer(bytes, pos);
    pos += static_cast<size_t>(length);
  }
  return pos;
}

// A step down a file's bytes: a record of a list by its ID (Holds None), or a chunk of a record by
// its id, holding a list, a sub-record or the field itself.
struct TFileStep {
  int32_t Id;
  TFieldKind Holds;
};

std::string WithChunkInRecord(const std::string& run, std::span<const TFileStep> path,
                              const std::string& payload, bool endMarker);

// A list's stream form (and whatever follows it) with the chunk at the end of `path` written
// with `payload`.
std::string WithChunkInList(const std::string& list, std::span<const TFileStep> path,
                            const std::string& payload) {
  size_t pos = 0;
  const int32_t count = ReadBer(list, pos);
  std::string out = Ber(count);
  for (int32_t i = 0; i < count; ++i) {
    const size_t start = pos;
    const int32_t id = ReadBer(list, pos);
    const size_t end = RecordEnd(list, pos);
    const std::string record = list.substr(pos, end - pos);
    out += list.substr(start, pos - start);
    out += id == path[0].Id ? WithChunkInRecord(record, path.subspan(1), payload, true) : record;
    pos = end;
  }
  return out + list.substr(pos);
}

// A run of chunks (a record's, up to its end marker when it has one) with the chunk at the end of
// `path` written with `payload`, in its place by id: every length on the way is written anew.
std::string WithChunkInRecord(const std::string& run, std::span<const TFileStep> path,
                              const std::string& payload, bool endMarker) {
  std::string out;
  bool done = false;
  auto put = [&](int32_t id, const std::string& bytes) {
    out += Ber(id) + Ber(static_cast<int32_t>(bytes.size())) + bytes;
  };
  const TFileStep& step = path[0];
  size_t pos = 0;
  while (pos < run.size()) {
    const int32_t id = ReadBer(run, pos);
    if (id == 0) break;
    const int32_t length = ReadBer(run, pos);
    std::string bytes = run.substr(pos, static_cast<size_t>(length));
    pos += static_cast<size_t>(length);
    if (!done && path.size() == 1 && id > step.Id) {
      put(step.Id, payload);
      done = true;
    }
    if (id == step.Id) {
      if (path.size() == 1)
        bytes = payload;
      else if (step.Holds == TFieldKind::List)
        bytes = WithChunkInList(bytes, path.subspan(1), payload);
      else
        bytes = WithChunkInRecord(bytes, path.subspan(1), payload, true);
      done = true;
    }
    put(id, bytes);
  }
  if (!done) put(step.Id, payload);
  return out + (endMarker ? std::string(1, '\0') : std::string());
}

// Where a walk down a file's tables ends: the field's table row, its place, and its record.
struct TReached {
  const TFieldDef* Def = nullptr;
  void* Data = nullptr;
  TCatalogBaseItem* Record = nullptr;
  std::vector<TFileStep> Path;
};

// One file of a kind, made by kestrel's own writer, and the record holding the field of a case.
class TDataFile {
 public:
  explicit TDataFile(TKind kind) : Kind(kind) {
    if (kind == TKind::DataBase) DataBase = std::make_unique<TLcfDataBase>();
  }
  // Walks down the steps, making the records on the way.
  TReached Reach(const std::vector<TStep>& steps) {
    TReached reached;
    TNode node = Kind == TKind::Map ? TNode(&Map) : TNode(&Tree);
    size_t first = 0;
    if (Kind == TKind::DataBase) {
      for (const TLcfDataBaseTable& t : TLcfDataBase::Tables())
        if (std::string(t.Name) == std::get<const char*>(steps[0])) {
          reached.Path.push_back({t.Id, t.List ? TFieldKind::List : TFieldKind::Record});
          node = t.List ? TNode(t.List) : TNode(t.Record);
        }
      first = 1;
    }
    for (size_t i = first; i < steps.size(); ++i) {
      if (const int32_t* id = std::get_if<int32_t>(&steps[i])) {
        reached.Path.push_back({*id, TFieldKind::None});
        node = &std::get<TCatalog*>(node)->GetOrCreateItem(*id);
        continue;
      }
      TCatalogBaseItem& record = *std::get<TCatalogBaseItem*>(node);
      const TFieldDef* d = record.GetSchema().FindByName(std::get<const char*>(steps[i]));
      if (!d) return {};
      reached.Path.push_back({d->Id, d->Kind});
      void* p = d->Access(record);
      if (i + 1 == steps.size()) {
        reached.Def = d;
        reached.Data = p;
        reached.Record = &record;
      } else if (d->Kind == TFieldKind::List) {
        node = static_cast<TCatalog*>(p);
      } else {
        node = static_cast<TCatalogBaseItem*>(p);
      }
    }
    return reached;
  }
  std::string Bytes() {
    TWriter w;
    if (Kind == TKind::DataBase) DataBase->SaveFileToStream(w);
    if (Kind == TKind::Map) Map.SaveFileToStream(w);
    if (Kind == TKind::Tree) Tree.SaveFileToStream(w);
    return std::string(w.Bytes().begin(), w.Bytes().end());
  }
  // The same bytes with the chunk at the end of `path` written with `payload`.
  std::string BytesWithChunk(const std::vector<TFileStep>& path, const std::string& payload) {
    const std::string bytes = Bytes();
    size_t pos = 0;
    const int32_t headerLength = ReadBer(bytes, pos);
    pos += static_cast<size_t>(headerLength);
    const std::string head = bytes.substr(0, pos);
    const std::string body = bytes.substr(pos);
    // The database's top is a run of table chunks without an end marker, the map's a record, the
    // map tree's a list of entries followed by the rest of the tree.
    if (Kind == TKind::DataBase) return head + WithChunkInRecord(body, path, payload, false);
    if (Kind == TKind::Map) return head + WithChunkInRecord(body, path, payload, true);
    return head + WithChunkInList(body, path, payload);
  }

 private:
  TKind Kind;
  std::unique_ptr<TLcfDataBase> DataBase;
  TLcfMap Map{1};
  TLcfMapTree Tree;
};

// The payload of a field's chunk holding its save default (an integer's chunk length is the size
// of its compressed form).
std::string SaveDefaultPayload(const TFieldDef& d) {
  if (d.Kind == TFieldKind::String) return {};
  return Ber(static_cast<int32_t>(d.SaveDefault));
}

void SetToSaveDefault(const TFieldDef& d, void* p) {
  if (d.Kind == TFieldKind::String)
    static_cast<std::string*>(p)->clear();
  else
    *static_cast<int32_t*>(p) = static_cast<int32_t>(d.SaveDefault);
}

// ---------------------------------------------------------------------------------------------
// gamedata

struct TRound {
  std::string Dump;
  std::string Built;
};

// `gamedata dump` of the file, then `gamedata build` of that dump.
TRound Round(const std::string& dir, const std::string& name, const std::string& bytes) {
  const std::string file = dir + "/" + name;
  WriteText(file, bytes);
  TCommandResult dump = RunCommand(std::string(GAMEDATA_EXE) + " dump " + file);
  EXPECT_EQ(dump.Status, 0) << name;
  WriteText(file + ".json", dump.Output);
  TCommandResult build =
      RunCommand(std::string(GAMEDATA_EXE) + " build " + file + ".json " + file + ".built");
  EXPECT_EQ(build.Status, 0) << name;
  return {dump.Output, ReadText(file + ".built")};
}

// The JSON value of the field in a dump.
TJson DumpedField(const std::string& dump, TKind kind, const std::vector<TStep>& steps) {
  TJson at = TJson::parse(dump);
  if (kind == TKind::Tree) at = at["Items"];
  for (const TStep& step : steps) {
    if (const int32_t* id = std::get_if<int32_t>(&step)) {
      TJson found;
      for (const TJson& record : at)
        if (record["ID"] == *id) found = record;
      at = found;
    } else {
      at = at[std::get<const char*>(step)];
    }
  }
  return at;
}

struct TCase {
  const char* Field;
  TKind Kind;
  std::vector<TStep> Steps;
};

const TCase kCases[] = {
    {"LcfAnimation2[*].Poses[1-12].Name",
     TKind::DataBase,
     {"LcfAnimation2", 1, "Poses", 3, "Name"}},
    {"LcfStatus[1].Color", TKind::DataBase, {"LcfStatus", 1, "Color"}},
    {"LcfStatus[1].Priority", TKind::DataBase, {"LcfStatus", 1, "Priority"}},
    {"Map.Events[*].Pages[*].Condition.ActorID",
     TKind::Map,
     {"Events", 2, "Pages", 1, "Condition", "ActorID"}},
    {"Map.RoomHeight", TKind::Map, {"RoomHeight"}},
    {"Tree[*].Encounters[*].TroopID", TKind::Tree, {1, "Encounters", 2, "TroopID"}},
};

TEST(SaveDefaults, DumpAndBuildGiveTheFileBackAsItWas) {
  TTempFolder folder("save-defaults");
  for (const TCase& c : kCases) {
    SCOPED_TRACE(c.Field);
    // Written by kestrel at the value a reset gives: the chunk is written.
    std::string atReset;
    {
      TDataFile file(c.Kind);
      ASSERT_NE(file.Reach(c.Steps).Def, nullptr);
      atReset = file.Bytes();
    }
    // Written by kestrel at the save default: the chunk is left out, and a load gives the reset
    // value. Written by another writer at the save default: the chunk holds it.
    std::string leftOut, written;
    {
      TDataFile file(c.Kind);
      const TReached field = file.Reach(c.Steps);
      SetToSaveDefault(*field.Def, field.Data);
      leftOut = file.Bytes();
      written = file.BytesWithChunk(field.Path, SaveDefaultPayload(*field.Def));
      ASSERT_NE(written, leftOut);
    }
    const TRound reset = Round(folder.Path(), "reset", atReset);
    const TJson resetValue = DumpedField(reset.Dump, c.Kind, c.Steps);
    ASSERT_FALSE(resetValue.is_null());
    const TRound left = Round(folder.Path(), "left", leftOut);
    const TRound held = Round(folder.Path(), "held", written);
    // The dump says what the program reads: nothing stored where the chunk is left out, the save
    // default where it is written.
    EXPECT_TRUE(DumpedField(left.Dump, c.Kind, c.Steps).is_null());
    const TJson heldValue = DumpedField(held.Dump, c.Kind, c.Steps);
    EXPECT_NE(heldValue, resetValue);
    EXPECT_FALSE(heldValue.is_null());
    // Each file comes back byte for byte, so a second round changes nothing either.
    for (const auto& [name, bytes, round] :
         {std::tuple{"reset", &atReset, &reset}, std::tuple{"left", &leftOut, &left},
          std::tuple{"held", &written, &held}}) {
      SCOPED_TRACE(name);
      EXPECT_TRUE(round->Built == *bytes);
      const TRound again = Round(folder.Path(), std::string(name) + "2", round->Built);
      EXPECT_EQ(again.Dump, round->Dump);
      EXPECT_TRUE(again.Built == round->Built);
    }
  }
}

// The script sizes are derived from the script: kestrel leaves the chunk out for an empty script,
// which comes back as it was; a size chunk another writer wrote at 0 reads as the empty script it
// measures, and is left out from the first round on.
TEST(SaveDefaults, AScriptSizeFollowsItsScript) {
  TTempFolder folder("script-size");
  const std::vector<TStep> size = {"Events", 1, "Pages", 1, "ScriptSize"};
  TDataFile file(TKind::Map);
  const TReached field = file.Reach(size);
  ASSERT_NE(field.Def, nullptr);
  static_cast<TLcfEventPageItem*>(field.Record)->Script.Clear();
  const std::string kestrels = file.Bytes();
  const TRound own = Round(folder.Path(), "own", kestrels);
  EXPECT_TRUE(own.Built == kestrels);
  EXPECT_EQ(DumpedField(own.Dump, TKind::Map, size), 0);

  const std::string other = file.BytesWithChunk(field.Path, SaveDefaultPayload(*field.Def));
  ASSERT_NE(other, kestrels);
  const TRound first = Round(folder.Path(), "other", other);
  EXPECT_EQ(first.Dump, own.Dump);
  EXPECT_TRUE(first.Built == kestrels);
}

}  // namespace
