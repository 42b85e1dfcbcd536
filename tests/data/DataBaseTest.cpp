// The database file: header, tables, reset and reload rules, bad files, and the gamedata tool.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <set>

#include "ExpectRaises.h"
#include "RunCommand.h"
#include "SampleDataBase.h"
#include "TempFolder.h"
#include "data/CatalogJson.h"
#include "data/DataBaseObj.h"
#include "resources/ResourceStrings.h"

namespace {

using TBytes = std::vector<uint8_t>;
namespace fs = std::filesystem;

const TBytes kHeader = {0x0B, 'L', 'c', 'f', 'D', 'a', 't', 'a', 'B', 'a', 's', 'e'};

TBytes WithHeader(const TBytes& tables) {
  TBytes b = kHeader;
  b.insert(b.end(), tables.begin(), tables.end());
  return b;
}

// A folder of its own for each test, removed at the end.
class DataBaseFile : public ::testing::Test {
 protected:
  std::string Path(const std::string& name) const { return Folder.File(name); }
  static void Write(const std::string& path, const TBytes& bytes) { WriteWholeFile(path, bytes); }

  test_support::TTempFolder Folder{"db"};
};

void ExpectEveryTableAtItsReset() {
  for (const TLcfDataBaseTable& t : TLcfDataBase::Tables()) {
    SCOPED_TRACE(t.Name);
    if (t.List) {
      ASSERT_EQ(t.List->Count(), 1);
      EXPECT_EQ(t.List->ItemAt(0)->ID, 1);
      // A record at its reset values saves as a fresh record of its class does.
      auto fresh = t.List->NewItem(1);
      EXPECT_TRUE(t.List->ItemAt(0)->SameFields(*fresh));
    }
  }
}

TEST(DataBase, HeaderOnlyLeavesOneDefaultRecordInEveryList) {
  TLcfDataBase db;
  LcfChipSet->SetCount(5);
  LcfSystem->TitleGraphic = "Title";
  db.Reset();
  ExpectEveryTableAtItsReset();
  EXPECT_EQ(LcfSystem->TitleGraphic, "");
  LcfChipSet->SetCount(3);
  TBytes file = WithHeader({});
  TReader r(file);
  db.Reset();
  db.LoadFileFromStream(r);
  ExpectEveryTableAtItsReset();
}

TEST(DataBase, WrongHeaderRaisesTheReadErrorWithItsMessage) {
  const std::pair<const char*, TBytes> cases[] = {
      {"another file's header", {0x0A, 'L', 'c', 'f', 'M', 'a', 'p', 'U', 'n', 'i', 't'}},
      {"empty file", {}},
      {"header longer than the file", {0x40, 'L', 'c', 'f'}},
      {"header in another case", {0x0B, 'l', 'c', 'f', 'D', 'a', 't', 'a', 'B', 'a', 's', 'e'}},
  };
  TLcfDataBase db;
  for (const auto& [what, bytes] : cases) {
    SCOPED_TRACE(what);
    TReader r(bytes);
    EXPECT_TRUE(RaisesMessage<EReadError>([&] { db.LoadFileFromStream(r); }, LoadResString(65295)));
  }
}

TEST(DataBase, UnknownTablesAreSkipped) {
  TLcfDataBase db;
  // Table 26 and 40 with payloads that no table could read, around a tile-set table of two
  // records (the second named "x").
  TBytes tables{26,   0x03, 0xFF, 0xFF, 0xFF, 20, 0x08, 0x02, 0x01, 0x00,
                0x02, 0x01, 0x01, 'x',  0x00, 40, 0x02, 0x81, 0x80};
  TBytes file = WithHeader(tables);
  TReader r(file);
  db.LoadFileFromStream(r);
  ASSERT_EQ(LcfChipSet->Count(), 2);
  EXPECT_EQ(LcfChipSet->GetItem(2).Name, "x");
}

TEST(DataBase, TruncatedOrMalformedTablesAreReadErrors) {
  const std::pair<const char*, TBytes> cases[] = {
      {"table longer than the file", {20, 0x10, 0x01, 0x01, 0x00}},
      {"table id without a length", {20}},
      {"negative table length", {20, 0x8F, 0xFF, 0xFF, 0xFF, 0x7F}},
      {"record running past its table", {20, 0x03, 0x01, 0x01, 0x01, 0x01, 'x', 0x00}},
      {"list count beyond the table", {20, 0x02, 0x7F, 0x01}},
      {"system record without its end", {22, 0x02, 0x0A, 0x00}},
  };
  for (const auto& [what, bytes] : cases) {
    SCOPED_TRACE(what);
    TLcfDataBase db;
    TBytes file = WithHeader(bytes);
    TReader r(file);
    EXPECT_THROW(db.LoadFileFromStream(r), EReadError);
  }
}

// Asking a table of the database for a record it does not hold raises the table's own message,
// by ID and by position alike.
TEST(DataBase, GetItemRaisesWithTheTablesMessage) {
  TLcfDataBase db;
  EXPECT_EQ(&LcfChipSet->GetItem(1), LcfChipSet->ItemAt(0));
  EXPECT_EQ(LcfChipSet->ItemAt(1), nullptr);
  struct TMissingCase {
    const char* Table;
    int Message;
    std::function<void()> GetById, GetAt;
  };
  // Every list holds its one default record, ID 1 at position 0.
  const TMissingCase cases[] = {
      {"LcfPlayer", 65289, [] { LcfPlayer->GetItem(2); }, [] { LcfPlayer->GetItemAt(1); }},
      {"LcfSkill", 65290, [] { LcfSkill->GetItem(2); }, [] { LcfSkill->GetItemAt(1); }},
      {"LcfItem", 65284, [] { LcfItem->GetItem(2); }, [] { LcfItem->GetItemAt(1); }},
      {"LcfMonster", 65288, [] { LcfMonster->GetItem(2); }, [] { LcfMonster->GetItemAt(1); }},
      {"LcfMonGroup", 65287, [] { LcfMonGroup->GetItem(2); }, [] { LcfMonGroup->GetItemAt(1); }},
      {"LcfGround", 65283, [] { LcfGround->GetItem(2); }, [] { LcfGround->GetItemAt(1); }},
      {"LcfAttrib", 65310, [] { LcfAttrib->GetItem(2); }, [] { LcfAttrib->GetItemAt(1); }},
      {"LcfStatus", 65291, [] { LcfStatus->GetItem(2); }, [] { LcfStatus->GetItemAt(1); }},
      {"LcfAnimation", 65309, [] { LcfAnimation->GetItem(2); }, [] { LcfAnimation->GetItemAt(1); }},
      {"LcfChipSet", 65311, [] { LcfChipSet->GetItem(2); }, [] { LcfChipSet->GetItemAt(1); }},
      {"LcfSwitch", 65292, [] { LcfSwitch->GetItem(0); }, [] { LcfSwitch->GetItemAt(-1); }},
      {"LcfVariable", 65293, [] { LcfVariable->GetItem(2); }, [] { LcfVariable->GetItemAt(1); }},
      {"LcfCommonEvent", 65280, [] { LcfCommonEvent->GetItem(2); },
       [] { LcfCommonEvent->GetItemAt(1); }},
      {"LcfJob", 65285, [] { LcfJob->GetItem(2); }, [] { LcfJob->GetItemAt(1); }},
      {"LcfAnimation2", 65309, [] { LcfAnimation2->GetItem(2); },
       [] { LcfAnimation2->GetItemAt(1); }},
  };
  std::set<std::string> covered;
  for (const TMissingCase& c : cases) {
    SCOPED_TRACE(c.Table);
    EXPECT_TRUE(RaisesMessage<Exception>(c.GetById, LoadResString(c.Message)));
    EXPECT_TRUE(RaisesMessage<Exception>(c.GetAt, LoadResString(c.Message)));
    covered.insert(c.Table);
  }
  // The table above holds every list of the database.
  for (const TLcfDataBaseTable& t : TLcfDataBase::Tables()) {
    if (t.List) {
      EXPECT_EQ(covered.count(t.Name), 1u) << t.Name;
    }
  }
}

TEST(DataBase, OneDatabaseObjectAtATime) {
  {
    TLcfDataBase db;
    EXPECT_THROW(TLcfDataBase(), Exception);
    EXPECT_NE(LcfSystem, nullptr);
  }
  EXPECT_EQ(LcfSystem, nullptr);
  EXPECT_EQ(LcfChipSet, nullptr);
}

TEST_F(DataBaseFile, SavingTheFileCountsTheSave) {
  TLcfDataBase db;
  LcfChipSet->GetOrCreateItem(2).GraphicName = "World";
  TWriter w;
  db.SaveFileToStream(w);
  EXPECT_EQ(LcfSystem->SaveCount, 0);
  db.SaveToFile(Path("Kestrel.ldb"));
  db.SaveToFile(Path("Kestrel.ldb"));
  EXPECT_EQ(LcfSystem->SaveCount, 2);
  db.Reset();
  GameFolder = Folder.Folder();
  db.Load();
  GameFolder.clear();
  EXPECT_EQ(LcfSystem->SaveCount, 2);
  EXPECT_EQ(LcfChipSet->GetItem(2).GraphicName, "World");
  EXPECT_THROW(db.Load(Path("missing") + "/"), EFOpenError);
}

TEST_F(DataBaseFile, UnchangedFileIsNotResetBetweenLoads) {
  // A file of one table: the system record is not in it.
  std::string file = Path("Kestrel.ldb");
  Write(file, WithHeader({20, 0x03, 0x01, 0x01, 0x00}));
  TLcfDataBase db;
  db.LoadFromFile(file);
  LcfSystem->TitleGraphic = "kept";
  db.LoadFromFile(file);
  EXPECT_EQ(LcfSystem->TitleGraphic, "kept");
  // Once the file changes, the next load starts from the reset.
  Write(file, WithHeader({20, 0x03, 0x01, 0x01, 0x00, 20, 0x01, 0x00}));
  db.LoadFromFile(file);
  EXPECT_EQ(LcfSystem->TitleGraphic, "");
  EXPECT_EQ(LcfChipSet->Count(), 0);
  // A failed load is forgotten: loading the same file again resets.
  LcfSystem->TitleGraphic = "stale";
  Write(file, WithHeader({20, 0x09}));
  EXPECT_THROW(db.LoadFromFile(file), EReadError);
  LcfSystem->TitleGraphic = "stale";
  EXPECT_THROW(db.LoadFromFile(file), EReadError);
  EXPECT_EQ(LcfSystem->TitleGraphic, "");
}

// A file rewritten with the same size and modification time is still read for what it holds:
// every table is parsed on every load, the battle animations too.
TEST_F(DataBaseFile, SameSizeAndTimeStillLoadsTheNewContent) {
  std::string file = Path("Kestrel.ldb");
  TLcfDataBase db;
  LcfAnimation->GetItem(1).Name = "Ice1";
  TWriter first;
  db.SaveFileToStream(first);
  LcfAnimation->GetItem(1).Name = "Fire";
  TWriter second;
  db.SaveFileToStream(second);
  ASSERT_EQ(first.Bytes().size(), second.Bytes().size());

  Write(file, first.Bytes());
  struct stat before {};
  ASSERT_EQ(::stat(file.c_str(), &before), 0);
  db.LoadFromFile(file);
  EXPECT_EQ(LcfAnimation->GetItem(1).Name, "Ice1");
  Write(file, second.Bytes());
  const struct timespec times[2] = {before.st_atim, before.st_mtim};
  ASSERT_EQ(::utimensat(AT_FDCWD, file.c_str(), times, 0), 0);
  db.LoadFromFile(file);
  EXPECT_EQ(LcfAnimation->GetItem(1).Name, "Fire");
}

// A file made byte by byte, not by our writer: its dump shows what it holds under the field
// names, every other field at its reset, and one default record in the tables it lacks.
TEST_F(DataBaseFile, DumpOfAFileWrittenElsewhere) {
  std::string file = Path("Kestrel.ldb");
  Write(file, WithHeader({
                  11, 11, 0x01, 0x01, 0x01, 0x03, 'A',  'n', 'n', 0x08, 0x01, 50,   0x00,  // actors
                  21, 4,  0x5F, 0x01, 'G',  0x00,                                    // vocabulary
                  22, 10, 0x15, 0x01, 0x02, 0x16, 0x04, 5,   0,   6,    0,    0x00,  // system
                  29, 4,  0x04, 0x01, 0x01, 0x00,                                    // battle
              }));
  TCommandResult dump = RunCommand(std::string(GAMEDATA_EXE) + " dump " + file);
  ASSERT_EQ(dump.Status, 0);
  TJson j = TJson::parse(dump.Output);
  EXPECT_EQ(j["LcfPlayer"].size(), 1u);
  EXPECT_EQ(j["LcfPlayer"][0]["Name"], "Ann");
  EXPECT_EQ(j["LcfPlayer"][0]["MaxLevel"], 50);
  EXPECT_EQ(j["LcfPlayer"][0]["Title"], "");
  EXPECT_EQ(j["LcfPlayer"][0]["BattleX"], 220);
  EXPECT_EQ(j["LcfVocabulary"]["Term95"], "G");
  EXPECT_EQ(j["LcfSystem"]["StartParty"], TJson::parse("[5, 6]"));
  EXPECT_EQ(j["LcfSystem"]["TitleMusic"]["Name"], "(OFF)");
  EXPECT_EQ(j["LcfBattle"]["DefeatContinue"], 1);
  EXPECT_EQ(j["LcfSkill"].size(), 1u);
  EXPECT_EQ(j["LcfSkill"][0]["ID"], 1);
  EXPECT_EQ(j["LcfStatus"][0]["Color"], 5);
  EXPECT_EQ(j["LcfAnimation2"][0]["Poses"][0]["Name"], "En garde");
}

// dump prints every table; build writes the same bytes back.
TEST_F(DataBaseFile, GamedataDumpAndBuildReproduceTheFile) {
  std::string file = Path("Kestrel.ldb");
  {
    TLcfDataBase db;
    auto& set = LcfChipSet->GetOrCreateItem(3);
    set.Name = "Dungeon";
    set.GraphicName = std::string("\x83\x5F", 2);
    set.LowerFlags[100] = 0x2F;
    set.UpperFlags[0] = 0x0F;
    set.Terrains[7] = 4;
    LcfSystem->StartPartyCount = 2;
    LcfSystem->StartParty = {3, 4};
    LcfSystem->BattleMusic.Name = "Battle1";
    LcfSystem->TestParty.GetOrCreateItem(1).Equipment[2] = 17;
    db.SaveToFile(file);
  }
  std::string exe = GAMEDATA_EXE;
  TCommandResult dump = RunCommand(exe + " dump " + file + " > " + Path("db.json"));
  ASSERT_EQ(dump.Status, 0);
  TCommandResult build = RunCommand(exe + " build " + Path("db.json") + " " + Path("again.ldb"));
  ASSERT_EQ(build.Status, 0);
  EXPECT_EQ(ReadWholeFile(Path("again.ldb")), ReadWholeFile(file));

  std::ifstream in(Path("db.json"));
  TJson j = TJson::parse(in);
  EXPECT_EQ(j["header"], "LcfDataBase");
  for (const TLcfDataBaseTable& t : TLcfDataBase::Tables())
    EXPECT_TRUE(j.contains(t.Name)) << t.Name;
  EXPECT_EQ(j["LcfChipSet"][1]["ID"], 3);
  EXPECT_EQ(j["LcfChipSet"][1]["LowerFlags"][100], 0x2F);
  EXPECT_EQ(j["LcfSystem"]["StartParty"], TJson::parse("[3, 4]"));
  EXPECT_EQ(j["LcfSystem"]["SaveCount"], 1);
  EXPECT_EQ(j["LcfSystem"]["BattleMusic"]["Volume"], 100);

  // A JSON with a table the database does not have is refused.
  {
    std::ofstream bad(Path("bad.json"));
    bad << R"({"header": "LcfDataBase", "LcfNothing": []})";
  }
  EXPECT_NE(RunCommand(exe + " build " + Path("bad.json") + " " + Path("bad.ldb") + " 2>/dev/null")
                .Status,
            0);
  // A file with a wrong header is no database.
  Write(Path("bad.ldb"), WithHeader({20, 0x09}));
  EXPECT_NE(RunCommand(exe + " dump " + Path("bad.ldb") + " 2>/dev/null >/dev/null").Status, 0);
}

// Every field of every table, set away from its defaults, survives the file and the tool, and
// the dump names every field of every record.
void ExpectEveryFieldNamed(TCatalogBaseItem& r, const TJson& j) {
  for (const TFieldDef& d : r.GetSchema().Fields()) {
    ASSERT_TRUE(j.contains(d.Name)) << d.Name;
    if (d.Kind == TFieldKind::Record)
      ExpectEveryFieldNamed(*static_cast<TCatalogBaseItem*>(d.Access(r)), j[d.Name]);
    if (d.Kind == TFieldKind::List) {
      auto& list = *static_cast<TCatalog*>(d.Access(r));
      ASSERT_EQ(j[d.Name].size(), static_cast<size_t>(list.Count()));
      for (int32_t i = 0; i < list.Count(); ++i)
        ExpectEveryFieldNamed(*list.ItemAt(i), j[d.Name][i]);
    }
  }
}

TEST_F(DataBaseFile, EveryFieldSurvivesTheFileAndTheTool) {
  std::string file = Path("Kestrel.ldb");
  std::vector<std::vector<uint8_t>> saved;
  {
    TLcfDataBase db;
    sample::FillDataBase();
    db.SaveToFile(file);
    for (const TLcfDataBaseTable& t : TLcfDataBase::Tables())
      saved.push_back(t.List ? [&] { TWriter w; t.List->SaveToStream(w); return w.Bytes(); }()
                             : t.Record->SaveToBytes());
  }
  {
    TLcfDataBase db;
    db.LoadFromFile(file);
    auto tables = TLcfDataBase::Tables();
    for (size_t i = 0; i < tables.size(); ++i) {
      SCOPED_TRACE(tables[i].Name);
      if (tables[i].List) {
        EXPECT_GE(tables[i].List->Count(), 2);
        TWriter w;
        tables[i].List->SaveToStream(w);
        EXPECT_EQ(w.Bytes(), saved[i]);
      } else {
        EXPECT_EQ(tables[i].Record->SaveToBytes(), saved[i]);
      }
    }
    EXPECT_EQ(LcfSystem->SaveCount, 10);
    EXPECT_EQ(LcfCommonEvent->GetItem(1).Script.GetLine(0).Params[2], 70000);
    EXPECT_EQ(LcfChipSet->GetItem(2).Name, std::string("Nam12\xE9"));
  }
  std::string exe = GAMEDATA_EXE;
  ASSERT_EQ(RunCommand(exe + " dump " + file + " > " + Path("db.json")).Status, 0);
  ASSERT_EQ(RunCommand(exe + " build " + Path("db.json") + " " + Path("again.ldb")).Status, 0);
  EXPECT_EQ(ReadWholeFile(Path("again.ldb")), ReadWholeFile(file));
  std::ifstream in(Path("db.json"));
  TJson j = TJson::parse(in);
  TLcfDataBase db;
  db.LoadFromFile(file);
  for (const TLcfDataBaseTable& t : TLcfDataBase::Tables()) {
    SCOPED_TRACE(t.Name);
    if (t.Record) {
      ExpectEveryFieldNamed(*t.Record, j[t.Name]);
      continue;
    }
    ASSERT_EQ(j[t.Name].size(), static_cast<size_t>(t.List->Count()));
    for (int32_t i = 0; i < t.List->Count(); ++i)
      ExpectEveryFieldNamed(*t.List->ItemAt(i), j[t.Name][i]);
  }
}

}  // namespace
