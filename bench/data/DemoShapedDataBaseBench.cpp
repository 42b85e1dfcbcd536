// A database of about 10 MB shaped like the demo game's: heroes with their parameter curves and
// classes, skills, items, enemies and troops, small battle animations, and many battler-animation
// sets (32 poses, twelve of them named rows of a battler sheet, and 32 weapons at their reset
// values). Its load and its JSON dump are measured with the heap they need at their peak, next to
// the aims: a load at 300 MB/s or more, each under three times the file's size at its peak. A
// game uses few of the sets, frames and pages; the load's figures also give the heap held once
// every list has been used.
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>

#include "data/ChunkFileKinds.h"
#include "data/DataBaseObj.h"
#include "data/JsonWriter.h"

// The heap in use while a measuring run counts it: every allocation and release as malloc rounds
// it (plus its header word), and the most in use since the count started. Timed runs do not count,
// so that the count costs them nothing. The program has one thread.
namespace heap {
namespace {
bool counting = false;
int64_t inUse = 0;
int64_t peak = 0;

int64_t Footprint(void* p) {
  return static_cast<int64_t>(malloc_usable_size(p) + sizeof(size_t));
}
}  // namespace

void* Count(void* p) {
  if (!p) throw std::bad_alloc();
  if (counting) {
    inUse += Footprint(p);
    peak = std::max(peak, inUse);
  }
  return p;
}
void Release(void* p) {
  if (!p) return;
  // A block allocated before the count started and freed during it lowers the count by its
  // size; a measured run frees only the few records of a reset database that way.
  if (counting) inUse -= Footprint(p);
  std::free(p);
}
// The most heap `run` has in use at once, from what it allocates.
template <class F>
int64_t PeakOf(F run) {
  inUse = peak = 0;
  counting = true;
  run();
  counting = false;
  return peak;
}
}  // namespace heap

void* operator new(size_t n) {
  return heap::Count(std::malloc(n ? n : 1));
}
void* operator new[](size_t n) {
  return heap::Count(std::malloc(n ? n : 1));
}
void* operator new(size_t n, const std::nothrow_t&) noexcept {
  void* p = std::malloc(n ? n : 1);
  return p ? heap::Count(p) : nullptr;
}
void* operator new[](size_t n, const std::nothrow_t&) noexcept {
  void* p = std::malloc(n ? n : 1);
  return p ? heap::Count(p) : nullptr;
}
void* operator new(size_t n, std::align_val_t align) {
  size_t a = static_cast<size_t>(align);
  return heap::Count(std::aligned_alloc(a, (n + a - 1) / a * a));
}
void* operator new[](size_t n, std::align_val_t align) {
  return operator new(n, align);
}
void operator delete(void* p) noexcept {
  heap::Release(p);
}
void operator delete[](void* p) noexcept {
  heap::Release(p);
}
void operator delete(void* p, size_t) noexcept {
  heap::Release(p);
}
void operator delete[](void* p, size_t) noexcept {
  heap::Release(p);
}
void operator delete(void* p, std::align_val_t) noexcept {
  heap::Release(p);
}
void operator delete[](void* p, std::align_val_t) noexcept {
  heap::Release(p);
}
void operator delete(void* p, size_t, std::align_val_t) noexcept {
  heap::Release(p);
}
void operator delete[](void* p, size_t, std::align_val_t) noexcept {
  heap::Release(p);
}

namespace {

constexpr double kAimLoadMBps = 300;
constexpr double kAimDumpMBps = 50;
constexpr double kAimPeakTimesFile = 3;

// One hero's share of the demo's content; the database holds as many as make 10 MB.
constexpr int32_t kSetsPerHero = 2;
constexpr int32_t kPosesUsed = 12;
const char* const kPoseNames[kPosesUsed] = {"Ready",     "Right hand", "Left hand", "Skill",
                                            "Down",      "Hurt",       "Weakened",  "Defend",
                                            "Walk left", "Walk right", "Victory",   "Item"};

void SetCurves(TLcfBattlerDataItem& r, int32_t seed) {
  for (int32_t p = 0; p < battler::kParameters; ++p)
    for (int32_t level = 1; level <= battler::kLevels; ++level)
      r.SetParameter(p, level, 10 + seed % 40 + p * 3 + static_cast<int32_t>(level * (1.5 + p)));
}

void AddHero(int32_t n) {
  std::string tag = std::to_string(n);
  TLcfJobItem& job = LcfJob->AddNewItem();
  job.Name = "Class " + tag;
  SetCurves(job, n);
  job.BattleCommands = {1, 2, 3, 4, 5, -1, -1};
  TLcfJobLearningItem& jobSkill = job.Learning.AddNewItem();
  jobSkill.Level = 1;
  jobSkill.SkillID = n % 50 + 1;

  TLcfPlayerItem& actor = LcfPlayer->AddNewItem();
  actor.Name = "Hero " + tag;
  actor.Title = "Swordsman";
  actor.CharSetName = "Heroes";
  actor.CharIndex = n % 8;
  actor.FaceName = "Faces";
  actor.FaceIndex = n % 8;
  actor.MaxLevel = 50;
  actor.ClassID = job.ID;
  actor.BattleX = 256;
  actor.BattleY = 100 + n % 4 * 20;
  actor.BattleAnimationSetID = n % 100 + 1;
  SetCurves(actor, n);
  actor.BattleCommands = job.BattleCommands;
  actor.InitialEquipment = {4, 6, 7, 0, 0};
  for (int32_t k = 1; k <= 2; ++k) {
    TLcfPlayerLearningItem& learn = actor.Learning.AddNewItem();
    learn.Level = k * 4 - 3;
    learn.SkillID = (n + k) % 50 + 1;
  }

  for (int32_t k = 0; k < 2; ++k) {
    TLcfSkillItem& skill = LcfSkill->AddNewItem();
    skill.Name = "Fire " + tag;
    skill.Description = "Burns one enemy.";
    skill.UseMessage1 = " casts Fire!";
    skill.SPCost = 5 + k;
    skill.Power = 22;
    skill.AffectHP = 1;
    skill.BattleAnimation = 2;
    skill.AttribSet = {0, 1};
    skill.AttribSetCount = 2;
  }
  for (int32_t k = 0; k < 5; ++k) {
    TLcfItemItem& item = LcfItem->AddNewItem();
    item.Name = "Potion " + tag;
    item.Description = "Restores 50 HP.";
    item.ItemType = static_cast<uint8_t>(k == 0 ? kItemMedicine : k);
    item.Price = 20 + k * 40;
    item.RecoverHP = k == 0 ? 50 : 0;
    item.AttackBonus = k == 1 ? 8 : 0;
    item.DefenseBonus = k > 1 ? 4 : 0;
    item.ActorSet = {1, 0};
    item.ActorSetCount = 2;
  }
  for (int32_t k = 0; k < 2; ++k) {
    TLcfMonsterItem& enemy = LcfMonster->AddNewItem();
    enemy.Name = "Slime " + tag;
    enemy.GraphicName = "Slime";
    enemy.MaxHP = 30 + k * 30;
    enemy.Attack = 12;
    enemy.Defense = 6;
    enemy.Exp = 6;
    enemy.Gold = 10;
    enemy.DropItemID = 1;
    enemy.DropChance = 30;
  }
  TLcfMonGroupItem& troop = LcfMonGroup->AddNewItem();
  troop.Name = "Slime x2";
  for (int32_t k = 0; k < 2; ++k) {
    TLcfMonGroupMonsterItem& member = troop.Members.AddNewItem();
    member.MonsterID = k + 1;
    member.X = 90 + k * 70;
    member.Y = 130;
  }

  TLcfAnimationItem& animation = LcfAnimation->AddNewItem();
  animation.Name = "Slash " + tag;
  animation.GraphicName = "Slash";
  animation.Patterns.SetCount(4);
  for (int32_t f = 0; f < 4; ++f) {
    TLcfAnimationCellItem& cell = animation.Patterns.ItemAt(f)->Cells.AddNewItem();
    cell.CellIndex = f;
  }
  TLcfAnimationTimingItem& cue = animation.Timings.AddNewItem();
  cue.Frame = 1;
  cue.Sound.Name = "Attack";

  for (int32_t s = 0; s < kSetsPerHero; ++s) {
    TLcfAnimation2Item& set = LcfAnimation2->AddNewItem();
    set.Name = "Hero " + tag;
    for (int32_t p = 0; p < TLcfAnimation2Item::kPoses; ++p) {
      TLcfBattleMyCharacterItem& pose = *set.Poses.ItemAt(p);
      pose.Name = p < kPosesUsed ? kPoseNames[p] : "";
      pose.FileName = s == 0 ? "Alex" : "Bryn";
      pose.RowIndex = p < kPosesUsed ? p : 0;
    }
  }
}

// Writes the database file and returns its size.
int64_t WriteDemoShapedDataBase(const std::string& file, int64_t targetBytes) {
  TLcfDataBase db;
  for (TLcfDataBaseTable t : TLcfDataBase::Tables())
    if (t.List) t.List->Clear();
  LcfAttrib->SetCount(2);
  LcfStatus->SetCount(2);
  LcfGround->SetCount(7);
  LcfChipSet->SetCount(1);
  LcfSwitch->SetCount(4);
  LcfVariable->SetCount(2);
  LcfCommonEvent->SetCount(1);
  TWriter empty;
  db.SaveFileToStream(empty);
  AddHero(1);
  TWriter one;
  db.SaveFileToStream(one);
  int64_t perHero = static_cast<int64_t>(one.Bytes().size() - empty.Bytes().size());
  for (int32_t n = 2; static_cast<int64_t>(one.Bytes().size()) + (n - 1) * perHero < targetBytes;
       ++n)
    AddHero(n);
  db.SaveToFile(file);
  return static_cast<int64_t>(ReadWholeFile(file).size());
}

struct TFixture {
  TFixture() {
    File = "/tmp/kestrel-bench-demo-" + std::to_string(::getpid()) + ".ldb";
    Size = WriteDemoShapedDataBase(File, 10'000'000);
  }
  ~TFixture() { std::remove(File.c_str()); }
  std::string File;
  int64_t Size;
};

TFixture& Fixture() {
  static TFixture f;
  return f;
}

void ReportPeak(benchmark::State& state, int64_t peakBytes, int64_t fileBytes) {
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * fileBytes);
  state.counters["MB"] = static_cast<double>(fileBytes) / 1e6;
  state.counters["PeakMB"] = static_cast<double>(peakBytes) / 1e6;
  state.counters["PeakXFile"] = static_cast<double>(peakBytes) / static_cast<double>(fileBytes);
  state.counters["AimPeakXFile"] = kAimPeakTimesFile;
}

// Makes the records of every list of the record, and of the lists and sub-records in them.
void TouchRecord(TCatalogBaseItem& record) {
  for (const TFieldDef& d : record.GetSchema().Fields()) {
    if (d.Kind == TFieldKind::List) {
      auto& list = *static_cast<TCatalog*>(d.Access(record));
      for (int32_t i = 0; i < list.Count(); ++i) TouchRecord(*list.ItemAt(i));
    } else if (d.Kind == TFieldKind::Record) {
      TouchRecord(*static_cast<TCatalogBaseItem*>(d.Access(record)));
    }
  }
}

// The load from the file, from a reset database as at start-up. Its peak is the heap a load
// allocates beyond the reset database, the file's bytes included. Also printed: the heap the
// loaded database holds (lists that are never used keep their stored form), and what it holds
// once every list of every record has made its records.
void BM_LoadDemoShapedDataBase(benchmark::State& state) {
  TFixture& f = Fixture();
  TLcfDataBase db;
  auto prepare = [&db] {
    db.Reset();
    // A large allocation makes the heap merge the small blocks the reset freed now, as it
    // otherwise would at the first large allocation of the load; a load at start-up finds
    // nothing to merge.
    void* large = std::malloc(1 << 12);
    benchmark::DoNotOptimize(large);
    std::free(large);
  };
  prepare();
  int64_t held = 0;
  int64_t touched = 0;
  int64_t peak = heap::PeakOf([&] {
    db.LoadFromFile(f.File);
    held = heap::inUse;
  });
  heap::PeakOf([&] {
    for (TLcfDataBaseTable t : TLcfDataBase::Tables()) {
      if (t.List)
        for (int32_t i = 0; i < t.List->Count(); ++i) TouchRecord(*t.List->ItemAt(i));
    }
    touched = held + heap::inUse;
  });
  for (auto _ : state) {
    state.PauseTiming();
    prepare();
    state.ResumeTiming();
    db.LoadFromFile(f.File);
  }
  ReportPeak(state, peak, f.Size);
  state.counters["AimMBps"] = kAimLoadMBps;
  state.counters["HeldXFile"] = static_cast<double>(held) / static_cast<double>(f.Size);
  state.counters["TouchedXFile"] = static_cast<double>(touched) / static_cast<double>(f.Size);
}

// `gamedata dump` of the file to /dev/null: the file read, its kind found, its JSON written.
void BM_DumpDemoShapedDataBase(benchmark::State& state) {
  TFixture& f = Fixture();
  std::FILE* sink = std::fopen("/dev/null", "w");
  auto dump = [&] {
    std::vector<uint8_t> bytes = ReadWholeFile(f.File);
    TReader r(bytes);
    std::string header = ReadBerString(r);
    const TChunkFileKind* kind = FindChunkFileKind(DataFileKinds(), header);
    TJsonWriter out(sink);
    out.BeginObject();
    out.Key("header");
    out.Bytes(header);
    kind->Write(r, out);
    out.EndObject();
    out.Finish();
  };
  int64_t peak = heap::PeakOf(dump);
  for (auto _ : state) dump();
  std::fclose(sink);
  ReportPeak(state, peak, f.Size);
  state.counters["AimMBps"] = kAimDumpMBps;
}

BENCHMARK(BM_LoadDemoShapedDataBase)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DumpDemoShapedDataBase)->Unit(benchmark::kMillisecond);

}  // namespace
