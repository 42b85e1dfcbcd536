#include "data/DataBaseObj.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>

TLcfPlayer* LcfPlayer = nullptr;
TLcfSkill* LcfSkill = nullptr;
TLcfItem* LcfItem = nullptr;
TLcfMonster* LcfMonster = nullptr;
TLcfMonGroup* LcfMonGroup = nullptr;
TLcfGround* LcfGround = nullptr;
TLcfAttrib* LcfAttrib = nullptr;
TLcfStatus* LcfStatus = nullptr;
TLcfAnimation* LcfAnimation = nullptr;
TLcfChipSet* LcfChipSet = nullptr;
TLcfVocabulary* LcfVocabulary = nullptr;
TLcfSystem* LcfSystem = nullptr;
TLcfSwitch* LcfSwitch = nullptr;
TLcfVariable* LcfVariable = nullptr;
TLcfCommonEvent* LcfCommonEvent = nullptr;
TLcfBattle* LcfBattle = nullptr;
TLcfJob* LcfJob = nullptr;
TLcfAnimation2* LcfAnimation2 = nullptr;

namespace {

bool databaseExists = false;
bool trimSets = true;

template <class T>
void Create(T*& global) {
  global = new T();
}

template <class T>
void Free(T*& global) {
  delete global;
  global = nullptr;
}

void FreeTables() {
  Free(LcfPlayer);
  Free(LcfSkill);
  Free(LcfItem);
  Free(LcfMonster);
  Free(LcfMonGroup);
  Free(LcfGround);
  Free(LcfAttrib);
  Free(LcfStatus);
  Free(LcfAnimation);
  Free(LcfChipSet);
  Free(LcfVocabulary);
  Free(LcfSystem);
  Free(LcfSwitch);
  Free(LcfVariable);
  Free(LcfCommonEvent);
  Free(LcfBattle);
  Free(LcfJob);
  Free(LcfAnimation2);
}

}  // namespace

int32_t DataBaseStatusCount() {
  return LcfStatus ? LcfStatus->Count() : -1;
}
int32_t DataBaseAttribCount() {
  return LcfAttrib ? LcfAttrib->Count() : -1;
}
bool DataBaseTrimsSets() {
  return trimSets;
}

TLcfDataBase::TLcfDataBase() {
  if (databaseExists) throw Exception("A database object exists already.");
  try {
    Create(LcfPlayer);
    Create(LcfSkill);
    Create(LcfItem);
    Create(LcfMonster);
    Create(LcfMonGroup);
    Create(LcfGround);
    Create(LcfAttrib);
    Create(LcfStatus);
    Create(LcfAnimation);
    Create(LcfChipSet);
    Create(LcfVocabulary);
    Create(LcfSystem);
    Create(LcfSwitch);
    Create(LcfVariable);
    Create(LcfCommonEvent);
    Create(LcfBattle);
    Create(LcfJob);
    Create(LcfAnimation2);
    Reset();
  } catch (...) {
    FreeTables();
    throw;
  }
  databaseExists = true;
}

TLcfDataBase::~TLcfDataBase() {
  FreeTables();
  databaseExists = false;
}

std::array<TLcfDataBaseTable, 18> TLcfDataBase::Tables() {
  return {{
      {11, "LcfPlayer", LcfPlayer, nullptr},
      {12, "LcfSkill", LcfSkill, nullptr},
      {13, "LcfItem", LcfItem, nullptr},
      {14, "LcfMonster", LcfMonster, nullptr},
      {15, "LcfMonGroup", LcfMonGroup, nullptr},
      {16, "LcfGround", LcfGround, nullptr},
      {17, "LcfAttrib", LcfAttrib, nullptr},
      {18, "LcfStatus", LcfStatus, nullptr},
      {19, "LcfAnimation", LcfAnimation, nullptr},
      {20, "LcfChipSet", LcfChipSet, nullptr},
      {21, "LcfVocabulary", nullptr, LcfVocabulary},
      {22, "LcfSystem", nullptr, LcfSystem},
      {23, "LcfSwitch", LcfSwitch, nullptr},
      {24, "LcfVariable", LcfVariable, nullptr},
      {25, "LcfCommonEvent", LcfCommonEvent, nullptr},
      {29, "LcfBattle", nullptr, LcfBattle},
      {30, "LcfJob", LcfJob, nullptr},
      {32, "LcfAnimation2", LcfAnimation2, nullptr},
  }};
}

void TLcfDataBase::Reset() {
  for (const TLcfDataBaseTable& t : Tables()) {
    if (t.List)
      t.List->SetCount(1);
    else
      t.Record->Reset();
  }
  fileSize_ = 0;
  fileTime_ = 0;
}

void TLcfDataBase::Load(const std::string& gameFolder) {
  LoadFromFile(gameFolder + kFileName);
}

void TLcfDataBase::LoadFromFile(const std::string& fileName) {
  struct stat st {};
  if (::stat(fileName.c_str(), &st) != 0)
    throw EFOpenError("Cannot open file \"" + fileName + "\". " + std::strerror(errno));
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
  ReadFileHeader(r, kHeader);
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
      if (t.List)
        t.List->LoadFromStream(payload);
      else
        t.Record->LoadFromStream(payload);
    }
    r.Skip(static_cast<size_t>(length));
  }
}

void TLcfDataBase::SaveToStream(TWriter& w, bool trim) const {
  struct TTrimMode {
    explicit TTrimMode(bool on) : saved(trimSets) { trimSets = on; }
    ~TTrimMode() { trimSets = saved; }
    bool saved;
  } mode(trim);
  WriteBerString(w, kHeader);
  for (const TLcfDataBaseTable& t : Tables()) {
    WriteBerInteger(w, t.Id);
    size_t start = w.Position();
    if (t.List)
      t.List->SaveToStream(w);
    else
      t.Record->SaveToStream(w);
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
