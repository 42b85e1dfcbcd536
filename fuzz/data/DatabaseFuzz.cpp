// Whole database files. A load may fail with EReadError; it must never crash, hang or allocate
// beyond reason. Whatever loads must save, and the saved form must settle: a value equal to its
// save default comes back as its reset value once, after which saving and loading again gives the
// same bytes.
#include <cstdint>
#include <cstdlib>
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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  TLcfDataBase db;
  try {
    TReader r(data, size);
    db.LoadFileFromStream(r);
  } catch (const EReadError&) {
    return 0;
  }
  std::vector<uint8_t> first = Save(db);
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
