// Loading a large database file, beside a plain read of the same file.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "data/DataBaseObj.h"
#include "data/JsonWriter.h"

namespace {

// Depends on i alone, so no generator is needed and equal indices give equal lines. For i = 5 the
// code is 10000 + 185 = 10185, the indent 2, the text unset and the parameters 65, 66, -1, 68, 69;
// for i = 8 the code is 10110 with text and the parameters 104 and 105.
TEventLineValue Line(int i) {
  TEventLineValue line;
  line.Code = i % 4 == 0 ? 10110 : 10000 + (i * 37) % 2000;
  line.Indent = i % 3;
  if (i % 4 == 0) line.Text = "The guard looks at you and says nothing.";
  for (int k = 0; k < i % 6; ++k) line.Params.push_back(k == 2 ? -1 : (i * 13 + k) % 1000);
  return line;
}

// The count includes the default-valued line that ends the script: 50 gives 49 made lines and that
// one. A count of 0 or less still leaves the one closing line.
void FillScript(TLcfBaseEventPageItem& page, int lines) {
  page.Script.Clear();
  for (int i = 0; i < lines - 1; ++i) page.Script.AddLine(Line(i));
  page.Script.AddLine({});
}

// About 1,000 actors, skills and items; 500 troops of 5 pages of 50 lines; 500 battle animations
// of 25 frames of 12 cells; 500 common events of 500 lines; 5,000 switch and variable names.
void BuildLargeDataBase() {
  // Works on the global tables, not on an object passed in. Each table gets its count before its
  // records are fetched by ID, and IDs run from 1. The 20 and 10 here match the status and
  // attribute counts given to the actors and skills below.
  LcfStatus->SetCount(20);
  LcfAttrib->SetCount(10);
  LcfPlayer->SetCount(1000);
  LcfSkill->SetCount(1000);
  LcfItem->SetCount(1000);
  for (int32_t id = 1; id <= 1000; ++id) {
    auto& actor = LcfPlayer->GetItem(id);
    actor.Name = "Actor " + std::to_string(id);
    actor.CharSetName = "Heroes";
    actor.SetStatusRankCount(20);
    actor.StatusRanks[3] = 0;
    // Only parameter 0 gets a curve, from 130 at level 1 to 3070 at level 99.
    for (int level = 1; level <= 99; ++level) actor.SetParameter(0, level, 100 + level * 30);
    for (int k = 1; k <= 5; ++k) {
      auto& learn = actor.Learning.GetOrCreateItem(k);
      learn.Level = k * 5;
      learn.SkillID = k;
    }
    auto& skill = LcfSkill->GetItem(id);
    skill.Name = "Skill " + std::to_string(id);
    skill.Description = "Strikes one enemy with fire.";
    skill.SPCost = id % 50;
    skill.SetAttribCount(10);
    // The index stays within the ten attributes set above; ID 10 wraps to index 0.
    skill.AttribSet[id % 10] = 1;
    auto& item = LcfItem->GetItem(id);
    item.Name = "Item " + std::to_string(id);
    item.Description = "Restores some HP.";
    item.ItemType = static_cast<uint8_t>(id % 10);
    item.Price = id * 10;
    // The count and the vector are separate fields, so both must be changed together to stay at 8.
    item.ActorSetCount = 8;
    item.ActorSet.assign(8, 1);
  }
  LcfMonGroup->SetCount(500);
  for (int32_t id = 1; id <= 500; ++id) {
    auto& troop = LcfMonGroup->GetItem(id);
    troop.Name = "Troop " + std::to_string(id);
    troop.Members.SetCount(4);
    troop.Pages.SetCount(5);
    // ItemAt takes a position from 0, unlike GetItem, which is given IDs from 1.
    for (int32_t p = 0; p < 5; ++p) FillScript(*troop.Pages.ItemAt(p), 50);
  }
  LcfAnimation->SetCount(500);
  for (int32_t id = 1; id <= 500; ++id) {
    auto& anim = LcfAnimation->GetItem(id);
    anim.Name = "Animation " + std::to_string(id);
    anim.GraphicName = "Fire";
    anim.Timings.SetCount(3);
    anim.Patterns.SetCount(25);
    for (int32_t f = 0; f < 25; ++f) {
      auto& cells = anim.Patterns.ItemAt(f)->Cells;
      cells.SetCount(12);
      for (int32_t c = 0; c < 12; ++c) {
        auto& cell = *cells.ItemAt(c);
        // Wraps within 0 to 24, so neighbouring frames differ: frame 20, cell 7 gives 27 % 25 = 2.
        cell.CellIndex = (f + c) % 25;
        cell.X = c * 8 - 48;
        cell.Y = f - 12;
        cell.Zoom = 80 + c;
        cell.Transparency = f * 2;
      }
    }
  }
  LcfCommonEvent->SetCount(500);
  for (int32_t id = 1; id <= 500; ++id) {
    auto& ev = LcfCommonEvent->GetItem(id);
    ev.Name = "Common " + std::to_string(id);
    // Common events carry most of the command lines: 500 x 500 = 250,000, against 500 x 5 x 50 =
    // 125,000 for the troops.
    FillScript(ev, 500);
  }
  LcfSwitch->SetCount(5000);
  LcfVariable->SetCount(5000);
  for (int32_t id = 1; id <= 5000; ++id) {
    LcfSwitch->GetItem(id).Name = "Switch " + std::to_string(id);
    LcfVariable->GetItem(id).Name = "Variable " + std::to_string(id);
  }
}

// Members are constructed before the constructor body runs, so Db exists before the tables are
// filled. The tables must be filled before the save, and the save done before the file is read
// back. The process ID in the name keeps runs at the same time from sharing a file.
struct TFixture {
  TFixture() {
    File = "/tmp/kestrel-bench-" + std::to_string(::getpid()) + ".ldb";
    BuildLargeDataBase();
    Db.SaveToFile(File);
    Bytes = ReadWholeFile(File);
  }
  ~TFixture() { std::remove(File.c_str()); }
  TLcfDataBase Db;
  std::string File;
  std::vector<uint8_t> Bytes;
};

// The first benchmark to run pays for the build, outside its timed loop, and the others reuse the
// result. As a static, the fixture is destroyed at normal exit, which removes the file.
TFixture& Fixture() {
  static TFixture f;
  return f;
}

void BM_LoadDataBaseFile(benchmark::State& state) {
  TFixture& f = Fixture();
  for (auto _ : state) {
    // A load starts from the reset database, as at start-up (and the unchanged file would
    // otherwise not be reset); freeing the previous tables is not part of a load.
    state.PauseTiming();
    f.Db.Reset();
    state.ResumeTiming();
    f.Db.LoadFromFile(f.File);
    benchmark::DoNotOptimize(LcfPlayer->Count());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * f.Bytes.size());
  state.counters["MB"] = static_cast<double>(f.Bytes.size()) / 1e6;
}

// Parses the same bytes the load benchmark reads from disk, so the gap between the two is roughly
// the cost of reading the file.
void BM_ParseDataBaseFromMemory(benchmark::State& state) {
  TFixture& f = Fixture();
  for (auto _ : state) {
    state.PauseTiming();
    f.Db.Reset();
    state.ResumeTiming();
    TReader r(f.Bytes);
    f.Db.LoadFileFromStream(r);
    benchmark::DoNotOptimize(LcfPlayer->Count());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * f.Bytes.size());
}

void BM_PlainReadOfTheFile(benchmark::State& state) {
  TFixture& f = Fixture();
  for (auto _ : state) {
    // The vector is allocated and freed inside the loop, so both are part of the time.
    std::vector<uint8_t> b = ReadWholeFile(f.File);
    benchmark::DoNotOptimize(b.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * f.Bytes.size());
}

// Saves whatever the global tables hold on entry, without a reset: the built data if this runs
// alone, or what the benchmark before it loaded. The writer starts empty each pass, so its growth
// is timed.
void BM_SaveDataBase(benchmark::State& state) {
  TFixture& f = Fixture();
  for (auto _ : state) {
    TWriter w;
    f.Db.SaveFileToStream(w);
    benchmark::DoNotOptimize(w.Bytes().data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * f.Bytes.size());
}

// The database's JSON as `gamedata dump` prints it, from the file's bytes: read, then written
// out as it goes, or built whole as a document and then as text.
void BM_DumpDataBaseAsJson(benchmark::State& state) {
  TFixture& f = Fixture();
  // One sink serves all passes; it discards the text, so the time covers the parse and the
  // formatting but no disk writes.
  std::FILE* sink = std::fopen("/dev/null", "w");
  for (auto _ : state) {
    state.PauseTiming();
    f.Db.Reset();
    state.ResumeTiming();
    TReader r(f.Bytes);
    f.Db.LoadFileFromStream(r);
    TJsonWriter out(sink);
    out.BeginObject();
    for (const TLcfDataBaseTable& t : TLcfDataBase::Tables()) {
      out.Key(t.Name);
      // A table has either a list or, when that pointer is null, a single record.
      if (t.List)
        WriteListJson(out, *t.List);
      else
        WriteRecordJson(out, *t.Record);
    }
    out.EndObject();
    out.Finish();
  }
  std::fclose(sink);
  // The rate counts the database bytes read, not the JSON written, so it compares directly with
  // the other benchmarks here.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * f.Bytes.size());
}

// Takes the same input as the streaming dump, but the whole document and then its whole text are
// held in memory, and freeing both falls within the timed pass.
void BM_DumpDataBaseAsBuiltDocument(benchmark::State& state) {
  TFixture& f = Fixture();
  for (auto _ : state) {
    state.PauseTiming();
    f.Db.Reset();
    state.ResumeTiming();
    TReader r(f.Bytes);
    f.Db.LoadFileFromStream(r);
    TJson doc = TJson::object();
    for (const TLcfDataBaseTable& t : TLcfDataBase::Tables())
      doc[t.Name] = t.List ? ListToJson(*t.List) : RecordToJson(*t.Record);
    std::string text = doc.dump(1);
    benchmark::DoNotOptimize(text.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * f.Bytes.size());
}

BENCHMARK(BM_LoadDataBaseFile)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ParseDataBaseFromMemory)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainReadOfTheFile)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveDataBase)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DumpDataBaseAsJson)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DumpDataBaseAsBuiltDocument)->Unit(benchmark::kMillisecond);

}  // namespace
