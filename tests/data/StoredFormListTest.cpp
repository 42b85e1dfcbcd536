// Lists that keep their stored form after a load until first used: every method gives what it gives
// on a list loaded as records, bad bytes fail the load as before, and the bytes survive saves and
// copies unchanged.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <random>
#include <string>

#include "LoadOutcome.h"
#include "SampleDataBase.h"
#include "data/DataBaseObj.h"

namespace {

using load_outcome::ErrorOf;
using load_outcome::LoadWith;
using load_outcome::TBytes;
using load_outcome::TOutcome;

TBytes SaveList(TCatalog& list) {
  TWriter w;
  w.TrimSets = false;
  list.SaveToStream(w);
  return std::move(w.Bytes());
}

// Loads the bytes into the list, keeping stored forms or making every record at once.
void LoadList(TCatalog& list, const TBytes& bytes, bool recordsAtOnce) {
  TReader r(bytes);
  LoadWith(recordsAtOnce, [&] { list.LoadFromStream(r); });
}

template <class L>
TOutcome LoadOutcome(const TBytes& bytes, bool recordsAtOnce) {
  L list;
  std::optional<std::string> error = ErrorOf([&] { LoadList(list, bytes, recordsAtOnce); });
  return {error, SaveList(list)};
}

// A list's stream form with IDs out of order and one ID twice (the last of them is kept), every
// record filled away from its defaults.
template <class L>
TBytes MixedListBytes() {
  L list;
  TWriter w;
  const int32_t ids[] = {3, 1, 4, 2, 4};
  WriteBerInteger(w, static_cast<int32_t>(std::size(ids)));
  int salt = 0;
  for (int32_t id : ids) {
    std::unique_ptr<TCatalogItem> item = list.NewItem(id);
    sample::Fill(*item, ++salt);
    WriteBerInteger(w, id);
    item->SaveToStream(w);
  }
  return std::move(w.Bytes());
}

std::string Found(const TCatalogItem* item) {
  return item ? std::to_string(item->ID) : "null";
}

// Every method of a list, with what it gives back.
template <class L>
struct TMethod {
  const char* Name;
  std::function<std::string(L& list, const TBytes& bytes)> Run;
};

template <class L>
std::vector<TMethod<L>> Methods() {
  auto done = [](auto&& action) {
    return [action](L& l, const TBytes& bytes) {
      action(l, bytes);
      return std::string();
    };
  };
  return {
      {"Count", [](L& l, const TBytes&) { return std::to_string(l.Count()); }},
      {"ItemAt first", [](L& l, const TBytes&) { return Found(l.ItemAt(0)); }},
      {"ItemAt last", [](L& l, const TBytes&) { return Found(l.ItemAt(3)); }},
      {"ItemAt outside", [](L& l, const TBytes&) { return Found(l.ItemAt(4)); }},
      {"ItemAt negative", [](L& l, const TBytes&) { return Found(l.ItemAt(-1)); }},
      {"FindItem", [](L& l, const TBytes&) { return Found(l.FindItem(2)); }},
      {"FindItem missing", [](L& l, const TBytes&) { return Found(l.FindItem(9)); }},
      {"GetOrCreateItem present", [](L& l, const TBytes&) { return Found(&l.GetOrCreateItem(3)); }},
      {"GetOrCreateItem missing", [](L& l, const TBytes&) { return Found(&l.GetOrCreateItem(7)); }},
      {"AddNewItem", [](L& l, const TBytes&) { return Found(&l.AddNewItem()); }},
      {"DeleteItem", done([](L& l, const TBytes&) { l.DeleteItem(2); })},
      {"RemoveItem", done([](L& l, const TBytes&) { l.RemoveItem(2); })},
      {"Clear", done([](L& l, const TBytes&) { l.Clear(); })},
      {"SetCount", done([](L& l, const TBytes&) { l.SetCount(2); })},
      {"SaveToStream",
       [](L& l, const TBytes&) {
         TWriter w;
         l.SaveToStream(w);
         return std::string(w.Bytes().begin(), w.Bytes().end());
       }},
      {"Assign from it",
       [](L& l, const TBytes&) {
         L copy;
         copy.SetCount(1);
         copy.Assign(l);
         TBytes saved = SaveList(copy);
         return std::string(saved.begin(), saved.end());
       }},
      {"Assign into it",
       [](L& l, const TBytes&) {
         L other;
         other.SetCount(2);
         sample::Fill(*other.ItemAt(1), 40);
         l.Assign(other);
         return std::to_string(l.Count());
       }},
      {"Assign from itself", done([](L& l, const TBytes&) { l.Assign(l); })},
      {"SameItems",
       [](L& l, const TBytes& bytes) {
         L again;
         LoadList(again, bytes, false);
         L other;
         other.SetCount(4);
         return std::to_string(l.SameItems(again)) + std::to_string(again.SameItems(l)) +
                std::to_string(l.SameItems(other)) + std::to_string(other.SameItems(l));
       }},
      {"LoadFromStream again",
       [](L& l, const TBytes& bytes) {
         TReader r(bytes);
         l.LoadFromStream(r);
         return std::to_string(l.Count());
       }},
      {"record changed through ItemAt",
       [](L& l, const TBytes&) {
         sample::Fill(*l.ItemAt(1), 50);
         return std::string();
       }},
  };
}

template <class L>
void ExpectEveryMethodAsOnRecords() {
  const TBytes bytes = MixedListBytes<L>();
  for (const TMethod<L>& method : Methods<L>()) {
    SCOPED_TRACE(method.Name);
    L stored;
    LoadList(stored, bytes, false);
    ASSERT_TRUE(stored.HoldsStoredForm());
    L records;
    LoadList(records, bytes, true);
    ASSERT_FALSE(records.HoldsStoredForm());
    EXPECT_EQ(method.Run(stored, bytes), method.Run(records, bytes));
    EXPECT_EQ(SaveList(stored), SaveList(records));
    EXPECT_TRUE(stored.SameItems(records));
  }
}

TEST(StoredFormList, EveryMethodGivesWhatItGivesOnRecords) {
  {
    SCOPED_TRACE("poses: records read by their table alone");
    ExpectEveryMethodAsOnRecords<TLcfBattleMyCharacter>();
  }
  {
    SCOPED_TRACE("frames: records with a nested list");
    ExpectEveryMethodAsOnRecords<TLcfAnimationPattern>();
  }
  {
    SCOPED_TRACE("cues: records with a sub-record");
    ExpectEveryMethodAsOnRecords<TLcfAnimationTiming>();
  }
}

// Stream forms put together by hand.
TBytes Chunk(int32_t id, const TBytes& payload) {
  TWriter w;
  WriteBerInteger(w, id);
  WriteBerInteger(w, static_cast<int32_t>(payload.size()));
  w.WriteBytes(payload.data(), payload.size());
  return std::move(w.Bytes());
}

TBytes Record(int32_t id, const std::vector<TBytes>& chunks) {
  TWriter w;
  WriteBerInteger(w, id);
  for (const TBytes& c : chunks) w.WriteBytes(c.data(), c.size());
  w.WriteByte(0);
  return std::move(w.Bytes());
}

TBytes List(const std::vector<TBytes>& records) {
  TWriter w;
  WriteBerInteger(w, static_cast<int32_t>(records.size()));
  for (const TBytes& r : records) w.WriteBytes(r.data(), r.size());
  return std::move(w.Bytes());
}

// The bytes of a list of poses, or of cells: record 1 named "A" in row 3, record 2 at its reset.
const TBytes kGoodList = List({Record(1, {Chunk(1, {'A'}), Chunk(3, {0x03})}), Record(2, {})});

// Where a child list lies in the stream form of a table.
struct TPlace {
  const char* Name;
  std::function<TBytes(const TBytes& child)> Table;
  std::function<TOutcome(const TBytes& table, bool recordsAtOnce)> Load;
  std::function<std::string(const TBytes& table, bool onlyCheck)> Read;
};

// Reads a list's stream form through without keeping it, by checking it or by visiting each of its
// records: what was raised, or whether the IDs ascend.
template <class L>
std::string ReadThrough(const TBytes& bytes, bool onlyCheck) {
  L list;
  TReader r(bytes);
  bool ascending = false;
  std::optional<std::string> error = ErrorOf([&] {
    ascending = onlyCheck ? list.CheckStream(r) : list.VisitStream(r, [](TCatalogItem&) {});
  });
  EXPECT_EQ(list.Count(), 0);
  return error ? *error : "ascending " + std::to_string(ascending);
}

const TPlace kPlaces[] = {
    {"poses of the second set",
     [](const TBytes& child) {
       return List({Record(1, {Chunk(10, kGoodList)}), Record(2, {Chunk(10, child)})});
     },
     &LoadOutcome<TLcfAnimation2>, &ReadThrough<TLcfAnimation2>},
    {"cells of a frame of an animation",
     [](const TBytes& child) {
       return List({Record(1, {Chunk(12, List({Record(1, {Chunk(1, kGoodList)}),
                                               Record(2, {Chunk(1, child)})}))})});
     },
     &LoadOutcome<TLcfAnimation>, &ReadThrough<TLcfAnimation>},
};

TEST(StoredFormList, BadBytesInAChildListFailTheLoadWithTheSameError) {
  struct TCase {
    const char* Name;
    TBytes Child;
    const char* Error;  // part of the message; null for bytes that load
  };
  const TCase cases[] = {
      {"good bytes", kGoodList, nullptr},
      {"a count beyond the bytes", {0x05, 0x01, 0x00}, "runs past the end"},
      {"a negative count", {0x8F, 0xFF, 0xFF, 0xFF, 0x7F}, "negative length or count"},
      {"an ID past the end", {0x01, 0x81, 0x81}, "data ends early"},
      {"a record without its end", {0x01, 0x01, 0x01, 0x01, 'A'}, "data ends early"},
      {"a negative chunk length",
       {0x01, 0x01, 0x03, 0x8F, 0xFF, 0xFF, 0xFF, 0x7F, 0x00},
       "negative chunk length"},
      {"a chunk longer than the data", {0x01, 0x01, 0x01, 0x09, 'A', 0x00}, "runs past the end"},
      {"an integer running past its chunk",
       {0x01, 0x01, 0x03, 0x01, 0x81, 0x00},
       "data ends early"},
      {"an integer in a chunk of its own length",
       {0x01, 0x01, 0x03, 0x02, 0x81, 0x01, 0x00},
       nullptr},
      {"a text field of a misfit length", {0x01, 0x01, 0x01, 0x00, 0x00}, nullptr},
      {"an unknown chunk", {0x01, 0x01, 0x63, 0x02, 0x81, 0x81, 0x00}, nullptr},
  };
  for (const TPlace& place : kPlaces) {
    for (const TCase& c : cases) {
      SCOPED_TRACE(std::string(place.Name) + ": " + c.Name);
      const TBytes table = place.Table(c.Child);
      const TOutcome stored = place.Load(table, false);
      EXPECT_EQ(stored, place.Load(table, true));
      // Reading the table through without keeping it (the dump's first pass) fails alike.
      EXPECT_EQ(place.Read(table, true), place.Read(table, false));
      if (c.Error) {
        ASSERT_TRUE(stored.Error.has_value());
        EXPECT_NE(stored.Error->find(c.Error), std::string::npos) << *stored.Error;
        // Nothing of the table is kept, the records before the bad one included.
        EXPECT_EQ(stored.Saved, TBytes{0x00});
      } else {
        EXPECT_FALSE(stored.Error.has_value()) << *stored.Error;
      }
    }
  }
}

TEST(StoredFormList, ACheckOfAStreamFormTellsWhetherItsIdsAscend) {
  const TBytes mixed = MixedListBytes<TLcfBattleMyCharacter>();
  EXPECT_EQ(ReadThrough<TLcfBattleMyCharacter>(mixed, true), "ascending 0");
  EXPECT_EQ(ReadThrough<TLcfBattleMyCharacter>(mixed, false), "ascending 0");
  EXPECT_EQ(ReadThrough<TLcfBattleMyCharacter>(kGoodList, true), "ascending 1");
}

TEST(StoredFormList, ASubRecordThatDoesNotReadFailsItsListsLoad) {
  // A cue of an animation whose sound's volume begins an integer that its chunk does not end.
  const TBytes sound = {0x03, 0x01, 0x81, 0x00};
  const TBytes animations = List({Record(1, {Chunk(6, List({Record(1, {Chunk(2, sound)})}))})});
  const TOutcome stored = LoadOutcome<TLcfAnimation>(animations, false);
  EXPECT_EQ(stored, LoadOutcome<TLcfAnimation>(animations, true));
  ASSERT_TRUE(stored.Error.has_value());
  EXPECT_NE(stored.Error->find("data ends early"), std::string::npos) << *stored.Error;
}

// A database whose child lists hold most of its bytes: every table filled away from its defaults,
// and battle-animation sets, animations and troops with child lists of several records.
TBytes ChildListHeavyDataBase() {
  TLcfDataBase db;
  sample::FillDataBase();
  for (int32_t n = 0; n < 6; ++n) {
    TLcfAnimation2Item& set = LcfAnimation2->AddNewItem();
    sample::Fill(*set.Poses.ItemAt(n), n);
    set.Poses.ItemAt(n + 1)->FileName = "Alex";
    sample::Fill(*set.Weapons.ItemAt(n), n);
    TLcfAnimationItem& animation = LcfAnimation->AddNewItem();
    animation.Patterns.SetCount(3);
    sample::Fill(*animation.Patterns.ItemAt(1), n);
    TLcfMonGroupItem& troop = LcfMonGroup->AddNewItem();
    sample::FillList(troop.Members, n);
    sample::FillList(troop.Pages, n);
  }
  TWriter w;
  db.SaveFileToStream(w, false);
  return std::move(w.Bytes());
}

// Loads a database file from a reset database; the error, and the database's file after.
TOutcome LoadDataBase(TLcfDataBase& db, const TBytes& bytes, bool recordsAtOnce) {
  return load_outcome::DataBaseOutcome(db, [&] {
    TReader r(bytes);
    LoadWith(recordsAtOnce, [&] { db.LoadFileFromStream(r); });
  });
}

TEST(StoredFormList, ADataBaseThatDoesNotLoadFailsAsBeforeAndKeepsTheSameTables) {
  const TBytes file = ChildListHeavyDataBase();
  TLcfDataBase db;
  // A byte changed, or the file cut, anywhere: the load raises the same error or none, and leaves
  // the same tables, whether the child lists keep their stored form or not.
  std::mt19937 random(15);
  int failed = 0;
  for (int i = 0; i < 1000; ++i) {
    TBytes bytes = file;
    std::uniform_int_distribution<size_t> at(12, bytes.size() - 1);
    if (i % 4 == 3) {
      bytes.resize(at(random));
    } else {
      for (int k = 0; k <= i % 3; ++k) bytes[at(random)] = static_cast<uint8_t>(random());
    }
    SCOPED_TRACE(i);
    const TOutcome stored = LoadDataBase(db, bytes, false);
    ASSERT_EQ(stored, LoadDataBase(db, bytes, true));
    failed += stored.Error.has_value();
  }
  // Both kinds of outcome were met.
  EXPECT_GT(failed, 100);
  EXPECT_LT(failed, 900) << failed;
}

TEST(StoredFormList, TheTablesBeforeABadChildListKeepTheirRecords) {
  const TBytes file = ChildListHeavyDataBase();
  TLcfDataBase db;
  TReader r(file);
  db.LoadFileFromStream(r);
  // The last set's weapons: their count claims more records than the bytes hold.
  TWriter w;
  WriteBerString(w, TLcfDataBase::kHeader);
  const auto tables = TLcfDataBase::Tables();
  TBytes sets;
  for (const TLcfDataBaseTable& t : tables) {
    TWriter table;
    table.TrimSets = false;
    if (t.List) {
      if (t.List == LcfAnimation2) {
        const TBytes bad = Record(99, {Chunk(11, {0x7F, 0x01, 0x00})});
        t.List->SaveToStream(table);
        table.Bytes()[0] += 1;  // one record more, written below
        table.WriteBytes(bad.data(), bad.size());
      } else {
        t.List->SaveToStream(table);
      }
    } else {
      t.Record->SaveToStream(table);
    }
    WriteBerInteger(w, t.Id);
    WriteBerInteger(w, static_cast<int32_t>(table.Bytes().size()));
    w.WriteBytes(table.Bytes().data(), table.Bytes().size());
  }
  const TOutcome stored = LoadDataBase(db, w.Bytes(), false);
  EXPECT_EQ(stored, LoadDataBase(db, w.Bytes(), true));
  ASSERT_TRUE(stored.Error.has_value());
  EXPECT_NE(stored.Error->find("EReadError"), std::string::npos) << *stored.Error;
  // The sets' table is empty; the tables before it hold the file's records.
  LoadDataBase(db, w.Bytes(), false);
  EXPECT_EQ(LcfAnimation2->Count(), 0);
  EXPECT_GT(LcfAnimation->Count(), 6);
  EXPECT_EQ(LcfAnimation->ItemAt(7)->Patterns.Count(), 3);
}

// What a loaded database gives: copies of a set, an animation and a list of poses, and the file
// saved again.
struct TCopies {
  TBytes Set;
  TBytes Animation;
  TBytes Poses;
  TBytes File;
  bool operator==(const TCopies&) const = default;
};

TCopies CopiesAfterLoad(TLcfDataBase& db, const TBytes& file, bool recordsAtOnce) {
  EXPECT_FALSE(LoadDataBase(db, file, recordsAtOnce).Error.has_value());
  // LoadDataBase saved the database, which made every record: load again.
  TReader r(file);
  db.Reset();
  LoadWith(recordsAtOnce, [&] { db.LoadFileFromStream(r); });
  TCatalog& poses = LcfAnimation2->ItemAt(4)->Poses;
  EXPECT_EQ(poses.HoldsStoredForm(), !recordsAtOnce);
  TLcfAnimation2Item setCopy(1);
  setCopy.Assign(*LcfAnimation2->ItemAt(3));
  TLcfAnimationItem animationCopy(1);
  animationCopy.Assign(*LcfAnimation->ItemAt(3));
  TLcfBattleMyCharacter posesCopy;
  posesCopy.Assign(poses);
  TWriter w;
  db.SaveFileToStream(w, false);
  return {setCopy.SaveToBytes(), animationCopy.SaveToBytes(), SaveList(posesCopy),
          std::move(w.Bytes())};
}

TEST(StoredFormList, SavesAndCopiesGiveWhatTheyGiveOfRecords) {
  const TBytes file = ChildListHeavyDataBase();
  TLcfDataBase db;
  const TCopies stored = CopiesAfterLoad(db, file, false);
  EXPECT_EQ(stored, CopiesAfterLoad(db, file, true));
  EXPECT_EQ(stored.File, file);
}

TEST(StoredFormList, OnlyTheListsUsedMakeTheirRecords) {
  const TBytes file = ChildListHeavyDataBase();
  TLcfDataBase db;
  TReader r(file);
  db.LoadFileFromStream(r);
  TLcfAnimation2Item& used = *LcfAnimation2->ItemAt(3);
  TLcfAnimation2Item& unused = *LcfAnimation2->ItemAt(4);
  ASSERT_TRUE(used.Poses.HoldsStoredForm());
  ASSERT_TRUE(used.Weapons.HoldsStoredForm());
  EXPECT_EQ(used.Poses.ItemAt(2)->Name, TLcfBattleMyCharacterItem(3).Name);
  EXPECT_FALSE(used.Poses.HoldsStoredForm());
  EXPECT_TRUE(used.Weapons.HoldsStoredForm());
  EXPECT_TRUE(unused.Poses.HoldsStoredForm());

  // A list inside records made from a stored form is made as records with them.
  TLcfAnimationItem& animation = *LcfAnimation->ItemAt(3);
  ASSERT_TRUE(animation.Patterns.HoldsStoredForm());
  ASSERT_EQ(animation.Patterns.Count(), 3);
  EXPECT_FALSE(animation.Patterns.ItemAt(1)->Cells.HoldsStoredForm());
  EXPECT_EQ(animation.Patterns.ItemAt(1)->Cells.Count(), 2);
}

}  // namespace
