#include "data/DataBaseObj.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <type_traits>

#include "media/ErrorReport.h"
#include "resources/ResourceStrings.h"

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

// The current database object, which owns the tables; null while there is none.
TLcfDataBase* currentDataBase = nullptr;

// A table as the database object holds it: created into one owner or the other.
struct TTableOwner {
  std::unique_ptr<TCatalog>& List;
  std::unique_ptr<TCatalogBaseItem>& Record;
};

// Creates a table of the global's class, points the global at it and hands it to its owner.
template <auto& Global>
void CreateTable(TTableOwner owner) {
  using T = std::remove_pointer_t<std::remove_reference_t<decltype(Global)>>;
  auto table = std::make_unique<T>();
  Global = table.get();
  if constexpr (std::is_base_of_v<TCatalog, T>)
    owner.List = std::move(table);
  else
    owner.Record = std::move(table);
}

template <auto& Global>
void ClearGlobal() {
  Global = nullptr;
}

// One row per table of the database, in file order.
struct TTableDef {
  int32_t Id;
  const char* Name;
  void (*Create)(TTableOwner owner);
  void (*Release)();
};

template <auto& Global>
constexpr TTableDef Table(int32_t id, const char* name) {
  return {id, name, &CreateTable<Global>, &ClearGlobal<Global>};
}

constexpr TTableDef kTables[] = {
    Table<LcfPlayer>(11, "LcfPlayer"),
    Table<LcfSkill>(12, "LcfSkill"),
    Table<LcfItem>(13, "LcfItem"),
    Table<LcfMonster>(14, "LcfMonster"),
    Table<LcfMonGroup>(15, "LcfMonGroup"),
    Table<LcfGround>(16, "LcfGround"),
    Table<LcfAttrib>(17, "LcfAttrib"),
    Table<LcfStatus>(18, "LcfStatus"),
    Table<LcfAnimation>(19, "LcfAnimation"),
    Table<LcfChipSet>(20, "LcfChipSet"),
    Table<LcfVocabulary>(21, "LcfVocabulary"),
    Table<LcfSystem>(22, "LcfSystem"),
    Table<LcfSwitch>(23, "LcfSwitch"),
    Table<LcfVariable>(24, "LcfVariable"),
    Table<LcfCommonEvent>(25, "LcfCommonEvent"),
    Table<LcfBattle>(29, "LcfBattle"),
    Table<LcfJob>(30, "LcfJob"),
    Table<LcfAnimation2>(32, "LcfAnimation2"),
};
static_assert(std::size(kTables) == std::tuple_size_v<decltype(TLcfDataBase::Tables())>);

void ReleaseGlobals() {
  for (const TTableDef& t : kTables) t.Release();
}

// The bytes of a database as the table loop reads them: in memory already.
class TBytesSource {
 public:
  explicit TBytesSource(TReader& r) : R(r) {}
  bool AtEnd() const { return R.AtEnd(); }
  int32_t ReadInteger() { return ReadBerInteger(R); }
  // The next n bytes, valid until the next call; raises when fewer remain.
  TReader Payload(size_t n) {
    TReader payload = R.Sub(n);
    R.Skip(n);
    return payload;
  }
  void Skip(size_t n) { Payload(n); }

 private:
  TReader& R;
};

// The bytes of a database file, read from the file as the table loop needs them: one table's
// bytes at a time, so that a load never holds the whole file beside the records it makes.
class TFileSource {
 public:
  explicit TFileSource(TFileReader& in) : In(in), Unread(in.Size()) {}
  bool AtEnd() const { return Remaining() == 0; }
  int32_t ReadInteger() { return ReadBerIntegerFrom(*this); }
  uint8_t ReadByte() {
    if (At == Window.size() && !Fill()) TReader::Fail("data ends early");
    return Window[At++];
  }
  TReader Payload(size_t n) {
    if (n > Remaining()) TReader::Fail(TReader::kLengthPastEnd);
    Buffer.reset();
    Buffer = std::make_unique_for_overwrite<uint8_t[]>(n);
    const size_t buffered = std::min(n, Window.size() - At);
    std::copy_n(Window.begin() + static_cast<std::ptrdiff_t>(At), buffered, Buffer.get());
    At += buffered;
    ReadFromFile(Buffer.get() + buffered, n - buffered);
    return TReader(Buffer.get(), n);
  }
  void Skip(size_t n) {
    if (n > Remaining()) TReader::Fail(TReader::kLengthPastEnd);
    while (n > 0) {
      if (At == Window.size() && !Fill()) TReader::Fail("data ends early");
      const size_t k = std::min(n, Window.size() - At);
      At += k;
      n -= k;
    }
  }

 private:
  size_t Remaining() const { return Window.size() - At + static_cast<size_t>(Unread); }
  // Reads the next bytes of the file into the window; false at the end.
  bool Fill() {
    Window.resize(static_cast<size_t>(std::min<uint64_t>(Unread, kWindow)));
    At = 0;
    ReadFromFile(Window.data(), Window.size());
    return !Window.empty();
  }
  void ReadFromFile(uint8_t* dest, size_t n) {
    // A file cut short while it is read ends early.
    if (In.Read(dest, n) != n) TReader::Fail("data ends early");
    Unread -= n;
  }

  static constexpr size_t kWindow = 65536;
  TFileReader& In;
  uint64_t Unread;
  std::vector<uint8_t> Window;
  size_t At = 0;
  std::unique_ptr<uint8_t[]> Buffer;
};

// The table loop over either source: each table chunk of a known id handed to `read`.
template <class TSource>
void ForEachTableOf(TSource& source,
                    const std::function<void(size_t index, TReader& payload)>& read) {
  while (!source.AtEnd()) {
    int32_t id = source.ReadInteger();
    int32_t length = source.ReadInteger();
    if (length < 0) TReader::Fail("negative table length");
    const auto* table = std::find_if(std::begin(kTables), std::end(kTables),
                                     [id](const TTableDef& t) { return t.Id == id; });
    if (table == std::end(kTables)) {
      source.Skip(static_cast<size_t>(length));
      continue;
    }
    TReader payload = source.Payload(static_cast<size_t>(length));
    read(static_cast<size_t>(table - std::begin(kTables)), payload);
  }
}

// The header a database file begins with, read as ReadFileHeader reads it: anything else, or
// bytes that do not even hold a text, raises the same error.
void ReadFileHeaderFrom(TFileSource& source, const char* expected) {
  const size_t size = std::strlen(expected);
  bool same = false;
  try {
    // A text of another length is another text.
    if (source.ReadInteger() == static_cast<int32_t>(size)) {
      TReader text = source.Payload(size);
      same = std::memcmp(text.Take(size), expected, size) == 0;
    }
  } catch (const EReadError&) {
    same = false;
  }
  if (!same) throw EReadError(LoadResString(65295));
}

}  // namespace

const TLcfItemItem* ItemRecord(int32_t id) {
  return LcfItem && id > 0 ? LcfItem->FindItem(id) : nullptr;
}

const TLcfSkillItem* SkillRecord(int32_t id) {
  return LcfSkill && id > 0 ? LcfSkill->FindItem(id) : nullptr;
}

int32_t DataBaseStatusCount() {
  return LcfStatus ? LcfStatus->Count() : -1;
}
int32_t DataBaseAttribCount() {
  return LcfAttrib ? LcfAttrib->Count() : -1;
}

TLcfDataBase::TLcfDataBase() {
  if (currentDataBase) throw Exception("A database object exists already.");
  try {
    for (size_t i = 0; i < std::size(kTables); ++i) kTables[i].Create({Lists[i], Records[i]});
    currentDataBase = this;
    Reset();
  } catch (...) {
    currentDataBase = nullptr;
    ReleaseGlobals();
    throw;
  }
}

TLcfDataBase::~TLcfDataBase() {
  ReleaseGlobals();
  currentDataBase = nullptr;
}

std::array<TLcfDataBaseTable, 18> TLcfDataBase::Tables() {
  std::array<TLcfDataBaseTable, 18> tables{};
  for (size_t i = 0; i < tables.size(); ++i) {
    tables[i] = {kTables[i].Id, kTables[i].Name, nullptr, nullptr};
    if (currentDataBase) {
      tables[i].List = currentDataBase->Lists[i].get();
      tables[i].Record = currentDataBase->Records[i].get();
    }
  }
  return tables;
}

void TLcfDataBase::Reset() {
  for (const TLcfDataBaseTable& t : Tables()) {
    if (t.List)
      t.List->SetCount(1);
    else
      t.Record->Reset();
  }
  FileSize = 0;
  FileTime = 0;
}

void TLcfDataBase::Load(const std::string& gameFolder) {
  LoadFromFile(gameFolder + kFileName);
}

void TLcfDataBase::LoadFromFile(const std::string& fileName) {
  struct stat st {};
  if (::stat(fileName.c_str(), &st) != 0) RaiseCannotOpen(fileName, WhyNotOpened(errno));
  int64_t time = static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
  if (st.st_size != FileSize || time != FileTime) {
    Reset();
    FileSize = st.st_size;
    FileTime = time;
  }
  try {
    NamingFile(fileName, [&] {
      TFileReader in(fileName);
      TFileSource source(in);
      ReadFileHeaderFrom(source, kHeader);
      ForEachTableOf(source, &LoadTable);
    });
  } catch (...) {
    // What a failed load left is no image of the file: the next load starts afresh.
    FileSize = 0;
    FileTime = 0;
    throw;
  }
}

void TLcfDataBase::LoadFileFromStream(TReader& r) {
  ReadFileHeader(r, kHeader);
  LoadBody(r);
}

void TLcfDataBase::LoadBody(TReader& r) {
  ForEachTable(r, &LoadTable);
}

void TLcfDataBase::LoadTable(size_t index, TReader& payload) {
  const TLcfDataBaseTable t = Tables()[index];
  if (t.List)
    t.List->LoadFromStream(payload);
  else
    t.Record->LoadFromStream(payload);
}

void TLcfDataBase::ForEachTable(TReader& r,
                                const std::function<void(size_t index, TReader& payload)>& read) {
  TBytesSource source(r);
  ForEachTableOf(source, read);
}

void TLcfDataBase::SaveFileToStream(TWriter& w, bool trimSets) const {
  const bool writerTrims = w.TrimSets;
  w.TrimSets = trimSets;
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
  w.TrimSets = writerTrims;
}

void TLcfDataBase::SaveToFile(const std::string& fileName) {
  ++LcfSystem->SaveCount;
  TWriter w;
  SaveFileToStream(w);
  WriteWholeFile(fileName, w.Bytes());
}
