#include "data/DataBaseObj.h"

#include <sys/stat.h>

#include <memory>

#include "resources/ResourceStrings.h"

TLcfChipSet* LcfChipSet = nullptr;
TLcfSystem* LcfSystem = nullptr;

namespace {

bool databaseExists = false;

template <class T>
void Create(T*& global) {
  global = new T();
}

template <class T>
void Free(T*& global) {
  delete global;
  global = nullptr;
}

}  // namespace

TLcfDataBase::TLcfDataBase() {
  if (databaseExists) throw Exception("A database object exists already.");
  databaseExists = true;
  Create(LcfChipSet);
  Create(LcfSystem);
  Reset();
}

TLcfDataBase::~TLcfDataBase() {
  Free(LcfChipSet);
  Free(LcfSystem);
  databaseExists = false;
}

std::array<TLcfDataBaseTable, 2> TLcfDataBase::Tables() {
  return {{
      {20, "LcfChipSet", LcfChipSet, nullptr},
      {22, "LcfSystem", nullptr, LcfSystem},
  }};
}

void TLcfDataBase::Reset() {
  for (const TLcfDataBaseTable& t : Tables()) {
    if (t.List) t.List->SetCount(1);
    else t.Record->Reset();
  }
  fileSize_ = 0;
  fileTime_ = 0;
}

void TLcfDataBase::Load(const std::string& gameFolder) { LoadFromFile(gameFolder + kFileName); }

void TLcfDataBase::LoadFromFile(const std::string& fileName) {
  struct stat st {};
  if (::stat(fileName.c_str(), &st) != 0)
    throw EFOpenError("Cannot open file \"" + fileName + "\".");
  int64_t time = static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
  if (st.st_size != fileSize_ || time != fileTime_) {
    Reset();
    fileSize_ = st.st_size;
    fileTime_ = time;
  }
  try {
    std::vector<uint8_t> bytes = ReadWholeFile(fileName);
    TReader r(bytes);
    LoadFromStream(r);
  } catch (...) {
    // What a failed load left is no image of the file: the next load starts afresh.
    fileSize_ = 0;
    fileTime_ = 0;
    throw;
  }
}

void TLcfDataBase::LoadFromStream(TReader& r) {
  std::string header;
  try {
    ReadBerString(r, header);
  } catch (const EReadError&) {
    header.clear();
  }
  if (header != kHeader) throw EReadError(LoadResString(65295));
  LoadTables(r);
}

void TLcfDataBase::LoadTables(TReader& r) {
  auto tables = Tables();
  while (!r.AtEnd()) {
    int32_t id = ReadBerInteger(r);
    int32_t length = ReadBerInteger(r);
    if (length < 0) TReader::Fail("negative table length");
    TReader payload = r.Sub(static_cast<size_t>(length));
    for (const TLcfDataBaseTable& t : tables) {
      if (t.Id != id) continue;
      if (t.List) t.List->LoadFromStream(payload);
      else t.Record->LoadFromStream(payload);
    }
    r.Skip(static_cast<size_t>(length));
  }
}

void TLcfDataBase::SaveToStream(TWriter& w) const {
  WriteBerString(w, kHeader);
  for (const TLcfDataBaseTable& t : Tables()) {
    WriteBerInteger(w, t.Id);
    size_t start = w.Position();
    if (t.List) t.List->SaveToStream(w);
    else t.Record->SaveToStream(w);
    uint8_t length[5];
    int n = EncodeBerInteger(static_cast<int32_t>(w.Position() - start), length);
    w.InsertAt(start, length, static_cast<size_t>(n));
  }
}

void TLcfDataBase::SaveToFile(const std::string& fileName) {
  ++LcfSystem->SaveCount;
  TWriter w;
  SaveToStream(w);
  WriteWholeFile(fileName, w.Bytes());
}
