// Whole database files. A load may fail with EReadError; it must never crash, hang or allocate
// beyond reason, and it must fail or load as a load that makes every list's records at once does.
// Whatever loads must save, and the saved form must settle: a value equal to its save default
// comes back as its reset value once, after which saving and loading again gives the same bytes.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "../../tests/data/SampleDataBase.h"
#include "FuzzHooks.h"
#include "data/DataBaseObj.h"

namespace {

std::vector<uint8_t> Save(const TLcfDataBase& db) {
  TWriter w;
  db.SaveFileToStream(w);
  return std::move(w.Bytes());
}

void Load(TLcfDataBase& db, const std::vector<uint8_t>& bytes) {
  TReader r(bytes);
  db.Reset();
  db.LoadFileFromStream(r);
}

// Loads the bytes into a reset database; the error raised, empty when it loaded.
std::string LoadError(TLcfDataBase& db, const uint8_t* data, size_t size) {
  try {
    TReader r(data, size);
    db.LoadFileFromStream(r);
  } catch (const EReadError& e) {
    std::string what = e.what();
    return what.empty() ? "(no text)" : what;
  }
  return {};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  TLcfDataBase db;
  const std::string error = LoadError(db, data, size);
  // Lists that keep their stored form fail as lists of records do, and leave the same tables.
  std::vector<uint8_t> first = Save(db);
  db.Reset();
  {
    TCatalog::TRecordsAtOnce records;
    if (LoadError(db, data, size) != error || Save(db) != first) std::abort();
  }
  if (!error.empty()) return 0;
  Load(db, first);
  std::vector<uint8_t> second = Save(db);
  Load(db, second);
  if (Save(db) != second) std::abort();
  return 0;
}

extern "C" void KestrelFuzzSeeds(std::vector<std::vector<uint8_t>>* seeds) {
  TLcfDataBase db;
  seeds->push_back(Save(db));
  // Every table with two or more records and every field away from its defaults.
  sample::FillDataBase();
  seeds->push_back(Save(db));
}

// The demo game's database.
void KestrelFuzzSeedsFromFile(const std::string& path, const std::vector<uint8_t>& bytes,
                              std::vector<std::vector<uint8_t>>* seeds) {
  AddSeedWithExtension(path, ".ldb", bytes, seeds);
}
