#include "data/Catalog.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <stdexcept>
#include <utility>

#include "resources/ResourceStrings.h"

// ---------------------------------------------------------------------------------------------
// Buffer element operations

namespace chunk {

namespace {

template <class E>
const std::vector<E>& Vec(const void* v) {
  return *static_cast<const std::vector<E>*>(v);
}
template <class E>
std::vector<E>& Vec(void* v) {
  return *static_cast<std::vector<E>*>(v);
}

template <class E>
struct Ops {
  static size_t ByteSize(const void* v) { return Vec<E>(v).size() * sizeof(E); }
  static void Load(void* v, const uint8_t* bytes, size_t n) {
    auto& vec = Vec<E>(v);
    vec.resize(n / sizeof(E));
    if (!vec.empty()) std::memcpy(vec.data(), bytes, vec.size() * sizeof(E));
  }
  static void Save(const void* v, TWriter& w, size_t n) {
    const auto& vec = Vec<E>(v);
    size_t have = std::min(n, vec.size() * sizeof(E));
    w.WriteBytes(vec.data(), have);
    w.WriteZeros(n - have);
  }
  static void Clear(void* v) { Vec<E>(v).clear(); }
  static int64_t Get(const void* v, size_t i) { return Vec<E>(v)[i]; }
  static void Set(void* v, size_t i, int64_t x) { Vec<E>(v)[i] = static_cast<E>(x); }
  static size_t Count(const void* v) { return Vec<E>(v).size(); }
  static void Resize(void* v, size_t n) { Vec<E>(v).resize(n); }
  static constexpr TBufferOps kOps{TElemType{sizeof(E), std::is_signed_v<E>},
                                   &ByteSize,
                                   &Load,
                                   &Save,
                                   &Clear,
                                   &Get,
                                   &Set,
                                   &Count,
                                   &Resize};
};

}  // namespace

template <class E>
const TBufferOps* BufferOpsFor() {
  static_assert(std::is_integral_v<E> && (sizeof(E) == 1 || sizeof(E) == 2 || sizeof(E) == 4));
  return &Ops<E>::kOps;
}

template const TBufferOps* BufferOpsFor<uint8_t>();
template const TBufferOps* BufferOpsFor<int8_t>();
template const TBufferOps* BufferOpsFor<int16_t>();
template const TBufferOps* BufferOpsFor<uint16_t>();
template const TBufferOps* BufferOpsFor<int32_t>();
template const TBufferOps* BufferOpsFor<uint32_t>();

}  // namespace chunk

// ---------------------------------------------------------------------------------------------
// Schema

TRecordSchema::TRecordSchema(std::vector<TFieldDef> fields) : FieldList(std::move(fields)) {
  std::stable_sort(FieldList.begin(), FieldList.end(),
                   [](const TFieldDef& a, const TFieldDef& b) { return a.Id < b.Id; });
  int32_t maxId = FieldList.empty() ? 0 : FieldList.back().Id;
  Index.assign(static_cast<size_t>(maxId) + 1, -1);
  for (size_t i = 0; i < FieldList.size(); ++i) {
    const TFieldDef& d = FieldList[i];
    Index[static_cast<size_t>(d.Id)] = static_cast<int16_t>(i);
    if (d.Kind == TFieldKind::List && d.ResetCount > 0)
      DefaultListFields.push_back(static_cast<uint16_t>(i));
    if (d.Kind == TFieldKind::Buffer && d.CountAccess && d.CountUnit > 0)
      CountedBufferFields.push_back(static_cast<uint16_t>(i));
    // The nested table is made first: no record holds a list of its own class.
    if (d.Kind == TFieldKind::Record ||
        (d.Kind == TFieldKind::List && !(d.StoredItemSchema && d.StoredItemSchema().ReadByTable())))
      IsReadByTable = false;
  }
  // A load keeps one bit for each of them.
  if (DefaultListFields.size() > 32) throw std::logic_error("more than 32 lists with records");
}

const TFieldDef* TRecordSchema::FindByName(const std::string& name) const {
  for (const auto& f : FieldList)
    if (name == f.Name) return &f;
  return nullptr;
}

// ---------------------------------------------------------------------------------------------
// Records

bool MayBeLeftOut(const TFieldDef& d) {
  switch (d.Kind) {
    case TFieldKind::Integer:
    case TFieldKind::Flag:
    case TFieldKind::Double:
      return !d.AlwaysWrite;
    case TFieldKind::String:
      return d.OmitIfEmpty;
    default:
      return false;
  }
}

bool AtSaveDefault(const TFieldDef& d, const void* data) {
  switch (d.Kind) {
    case TFieldKind::Integer:
      return *static_cast<const int32_t*>(data) == d.SaveDefault;
    case TFieldKind::Flag:
      return *static_cast<const uint8_t*>(data) == d.SaveDefault;
    case TFieldKind::Double:
      return *static_cast<const double*>(data) == d.SaveDefaultD;
    case TFieldKind::String:
      return static_cast<const std::string*>(data)->empty();
    default:
      return false;
  }
}

bool TCatalogBaseItem::MarkedLeftOut(size_t position) const {
  if (!ChunkMarks) return false;
  const std::vector<uint16_t>& left = ChunkMarks->LeftOut;
  return std::find(left.begin(), left.end(), position) != left.end();
}

void TCatalogBaseItem::MarkLeftOut(size_t position) {
  if (!ChunkMarks) ChunkMarks = std::make_unique<TChunkMarks>();
  ChunkMarks->LeftOut.push_back(static_cast<uint16_t>(position));
}

void TCatalogBaseItem::MarkWrittenAtDefault(size_t position) {
  if (!ChunkMarks) ChunkMarks = std::make_unique<TChunkMarks>();
  ChunkMarks->WrittenAtDefault.push_back(static_cast<uint16_t>(position));
}

namespace {
// Whether loads mark the chunks they find left out.
thread_local bool markingLoads = false;
}  // namespace

TCatalogBaseItem::TMarkingLoads::TMarkingLoads() : Saved(markingLoads) {
  markingLoads = true;
}

TCatalogBaseItem::TMarkingLoads::~TMarkingLoads() {
  markingLoads = Saved;
}

namespace {

// Raw fields are integral members or arrays of them; elements are stored little-endian, which is
// the host's order.
void SetRawElements(void* data, const TFieldDef& d, int64_t value) {
  auto* p = static_cast<uint8_t*>(data);
  size_t n = d.RawSize / d.Elem.Size;
  for (size_t i = 0; i < n; ++i) {
    uint32_t v = static_cast<uint32_t>(value);
    std::memcpy(p + i * d.Elem.Size, &v, d.Elem.Size);
  }
}

void LoadField(const TCatalogVarData& v, TReader& payload) {
  const TFieldDef& d = *v.Def;
  size_t length = payload.Size();
  switch (d.Kind) {
    case TFieldKind::Integer:
      // An empty chunk leaves the reset value; otherwise the compressed integer, which must lie
      // inside the chunk.
      if (length > 0) *static_cast<int32_t*>(v.Data) = ReadBerInteger(payload);
      break;
    case TFieldKind::Raw:
      if (length == d.RawSize) payload.ReadBytes(v.Data, length);
      break;
    case TFieldKind::Flag:
      if (length == 1) *static_cast<uint8_t*>(v.Data) = payload.ReadByte();
      break;
    case TFieldKind::Double:
      if (length == 8) payload.ReadBytes(v.Data, 8);
      break;
    case TFieldKind::Buffer:
      if (v.ExactSize && static_cast<int64_t>(length) != v.Size) break;
      d.Buffer->Load(v.Data, payload.Take(length), length);
      break;
    case TFieldKind::String: {
      const uint8_t* p = payload.Take(length);
      static_cast<std::string*>(v.Data)->assign(reinterpret_cast<const char*>(p), length);
      break;
    }
    case TFieldKind::List:
      static_cast<TCatalog*>(v.Data)->LoadFromStream(payload);
      break;
    case TFieldKind::Record:
      static_cast<TCatalogBaseItem*>(v.Data)->LoadFromStream(payload);
      break;
    case TFieldKind::None:
      break;
  }
}

// Writes the chunk id and the length of what was written from `start` on, in front of it.
void PutChunkHeader(TWriter& w, size_t start, int32_t id) {
  uint8_t head[10];
  int n = EncodeBerInteger(id, head);
  n += EncodeBerInteger(static_cast<int32_t>(w.Position() - start), head + n);
  w.InsertAt(start, head, static_cast<size_t>(n));
}

// Whether a field that a save may leave out is written: by its save default, unless a mark says
// otherwise.
enum class TChunkRule : uint8_t { BySaveDefault, Write, LeaveOut };

void SaveField(int32_t id, const TCatalogVarData& v, TWriter& w, TChunkRule rule) {
  const TFieldDef& d = *v.Def;
  if (MayBeLeftOut(d) && (rule == TChunkRule::LeaveOut ||
                          (rule == TChunkRule::BySaveDefault && AtSaveDefault(d, v.Data))))
    return;
  switch (d.Kind) {
    case TFieldKind::Integer: {
      int32_t x = *static_cast<const int32_t*>(v.Data);
      WriteBerInteger(w, id);
      WriteBerInteger(w, x, true);
      return;
    }
    case TFieldKind::Flag: {
      uint8_t x = *static_cast<const uint8_t*>(v.Data);
      WriteBerInteger(w, id);
      w.WriteByte(1);
      w.WriteByte(x);
      return;
    }
    case TFieldKind::Double: {
      double x = *static_cast<const double*>(v.Data);
      WriteBerInteger(w, id);
      w.WriteByte(8);
      w.WriteBytes(&x, 8);
      return;
    }
    case TFieldKind::Raw:
      WriteBerInteger(w, id);
      WriteBerInteger(w, static_cast<int32_t>(d.RawSize));
      w.WriteBytes(v.Data, d.RawSize);
      return;
    case TFieldKind::Buffer: {
      size_t n = static_cast<size_t>(std::max<int64_t>(v.Size, 0));
      WriteBerInteger(w, id);
      WriteBerInteger(w, static_cast<int32_t>(n));
      d.Buffer->Save(v.Data, w, n);
      return;
    }
    case TFieldKind::String: {
      const auto& s = *static_cast<const std::string*>(v.Data);
      WriteBerInteger(w, id);
      WriteBerString(w, s);
      return;
    }
    case TFieldKind::List: {
      size_t start = w.Position();
      static_cast<TCatalog*>(v.Data)->SaveToStream(w);
      PutChunkHeader(w, start, id);
      return;
    }
    case TFieldKind::Record: {
      size_t start = w.Position();
      static_cast<TCatalogBaseItem*>(v.Data)->SaveToStream(w);
      PutChunkHeader(w, start, id);
      return;
    }
    case TFieldKind::None:
      return;
  }
}

}  // namespace

void TCatalogBaseItem::GetVarData(int32_t id, TCatalogVarData& v, bool /*loading*/) {
  const TFieldDef* d = GetSchema().Find(id);
  v.Def = d;
  if (!d) return;
  v.Data = d->Access(*this);
  if (d->Kind == TFieldKind::Buffer) {
    v.Size = d->CountAccess ? static_cast<int64_t>(*d->CountAccess(*this)) * d->CountUnit
                            : static_cast<int64_t>(d->Buffer->ByteSize(v.Data));
  } else if (d->Kind == TFieldKind::Raw) {
    v.Size = d->RawSize;
  }
}

namespace {
// The table of the record being created for a load, until that record's reset takes it.
thread_local const TRecordSchema* loadingRecord = nullptr;
}  // namespace

TCatalogBaseItem::TLoadingRecord::TLoadingRecord(const TRecordSchema& schema) {
  loadingRecord = &schema;
}

TCatalogBaseItem::TLoadingRecord::~TLoadingRecord() {
  loadingRecord = nullptr;
}

namespace {

bool IsPlain(TFieldKind kind) {
  return kind == TFieldKind::Integer || kind == TFieldKind::Flag || kind == TFieldKind::Double ||
         kind == TFieldKind::Raw;
}

size_t PlainSize(const TFieldDef& d) {
  switch (d.Kind) {
    case TFieldKind::Integer:
      return sizeof(int32_t);
    case TFieldKind::Flag:
      return sizeof(uint8_t);
    case TFieldKind::Double:
      return sizeof(double);
    default:
      return d.RawSize;
  }
}

// Writes a plain field's reset value at p.
void ResetPlain(void* p, const TFieldDef& d) {
  switch (d.Kind) {
    case TFieldKind::Integer:
      *static_cast<int32_t*>(p) = static_cast<int32_t>(d.Reset);
      break;
    case TFieldKind::Flag:
      *static_cast<uint8_t*>(p) = static_cast<uint8_t>(d.Reset);
      break;
    case TFieldKind::Double:
      *static_cast<double*>(p) = d.ResetD;
      break;
    default:
      SetRawElements(p, d, d.Reset);
      break;
  }
}

TResetPlan MakeResetPlan(const TRecordSchema& schema, TCatalogBaseItem& record) {
  TResetPlan plan;
  auto* base = reinterpret_cast<uint8_t*>(&record);
  struct TSpan {
    size_t Begin, End;
  };
  std::vector<TSpan> imaged;
  std::vector<TSpan> others;
  for (size_t i = 0; i < schema.Fields().size(); ++i) {
    const TFieldDef& d = schema.Fields()[i];
    auto* p = static_cast<uint8_t*>(d.Access(record));
    if (!IsPlain(d.Kind) || !d.Member || p < base) {
      plan.OneByOne.push_back(static_cast<uint16_t>(i));
      if (IsPlain(d.Kind)) others.push_back({size_t(p - base), size_t(p - base) + PlainSize(d)});
      continue;
    }
    // Written in table order, so that of two fields on the same bytes the later one holds, as
    // when they are reset one by one.
    size_t offset = static_cast<size_t>(p - base);
    size_t size = PlainSize(d);
    if (plan.Image.size() < offset + size) plan.Image.resize(offset + size);
    ResetPlain(plan.Image.data() + offset, d);
    imaged.push_back({offset, offset + size});
  }
  // A field reset one by one on the bytes of the image would be reset in another order: then
  // every field is.
  for (const TSpan& o : others)
    for (const TSpan& m : imaged)
      if (o.Begin < m.End && m.Begin < o.End) {
        plan = TResetPlan{};
        for (size_t i = 0; i < schema.Fields().size(); ++i)
          plan.OneByOne.push_back(static_cast<uint16_t>(i));
        return plan;
      }
  std::sort(imaged.begin(), imaged.end(),
            [](const TSpan& a, const TSpan& b) { return a.Begin < b.Begin; });
  for (const TSpan& m : imaged) {
    if (!plan.Runs.empty() && m.Begin <= plan.Runs.back().Offset + plan.Runs.back().Size) {
      TResetPlan::TRun& run = plan.Runs.back();
      run.Size = static_cast<uint32_t>(std::max<size_t>(run.Offset + run.Size, m.End) - run.Offset);
    } else {
      plan.Runs.push_back({static_cast<uint32_t>(m.Begin), static_cast<uint32_t>(m.End - m.Begin)});
    }
  }
  return plan;
}

}  // namespace

const TResetPlan& TRecordSchema::MakePlan(TCatalogBaseItem& record) const {
  static std::mutex making;
  std::lock_guard<std::mutex> lock(making);
  if (!OwnedPlan) {
    OwnedPlan = std::make_unique<TResetPlan>(MakeResetPlan(*this, record));
    Plan.store(OwnedPlan.get(), std::memory_order_release);
  }
  return *OwnedPlan;
}

void TCatalogBaseItem::ResetFields() {
  ChunkMarks.reset();
  const TRecordSchema& schema = GetSchema();
  // A record created for a load gets its default records only in the lists its chunks leave out.
  const bool forLoad = loadingRecord == &schema;
  if (forLoad) loadingRecord = nullptr;
  const TResetPlan& plan = schema.ResetPlan(*this);
  auto* base = reinterpret_cast<uint8_t*>(this);
  for (const TResetPlan::TRun& run : plan.Runs)
    std::memcpy(base + run.Offset, plan.Image.data() + run.Offset, run.Size);
  for (uint16_t index : plan.OneByOne) {
    const TFieldDef& d = schema.Fields()[index];
    void* p = d.Access(*this);
    switch (d.Kind) {
      case TFieldKind::Integer:
      case TFieldKind::Flag:
      case TFieldKind::Double:
      case TFieldKind::Raw:
        ResetPlain(p, d);
        break;
      case TFieldKind::Buffer:
        d.Buffer->Clear(p);
        break;
      case TFieldKind::String:
        if (*d.ResetText)
          *static_cast<std::string*>(p) = d.ResetText;
        else
          static_cast<std::string*>(p)->clear();
        break;
      case TFieldKind::List:
        static_cast<TCatalog*>(p)->SetCount(forLoad ? 0 : d.ResetCount);
        break;
      case TFieldKind::Record:
        static_cast<TCatalogBaseItem*>(p)->Reset();
        break;
      case TFieldKind::None:
        break;
    }
  }
}

void TCatalogBaseItem::Reset() {
  ResetFields();
}

void TCatalogBaseItem::LoadFromStream(TReader& r) {
  Reset();
  LoadFromStreamAfterReset(r);
}

namespace {

// The next chunk of a record: false at the end marker, else its id and its payload, the reader
// moved past it. A length that is negative or runs past the data raises.
bool NextChunk(TReader& r, int32_t& id, TReader& payload) {
  id = ReadBerInteger(r);
  if (id == 0) return false;
  int32_t length = ReadBerInteger(r);
  if (length < 0) TReader::Fail("negative chunk length");
  payload = r.Sub(static_cast<size_t>(length));
  r.Skip(static_cast<size_t>(length));
  return true;
}

void CheckRecordByTable(const TRecordSchema& schema, TReader& r);

// Reads the stream form of a list through as its load reads it, the records by their table.
void CheckListByTable(const TRecordSchema& item, TReader& r) {
  size_t count = ReadBerCount(r, 2);
  for (size_t i = 0; i < count; ++i) {
    ReadBerInteger(r);
    CheckRecordByTable(item, r);
  }
}

// Reads a record through as a load reads it into a record without hooks, raising what that load
// raises, but keeps nothing; for tables that ReadByTable. Besides the chunks' headers only an
// integer or a list can fail to read: every other kind of field takes its chunk's bytes as they
// are, or ignores a chunk of another length.
void CheckRecordByTable(const TRecordSchema& schema, TReader& r) {
  int32_t id;
  TReader payload;
  while (NextChunk(r, id, payload)) {
    const TFieldDef* d = schema.Find(id);
    if (!d) continue;
    if (d->Kind == TFieldKind::Integer && payload.Size() > 0) ReadBerInteger(payload);
    if (d->Kind == TFieldKind::List) CheckListByTable(d->StoredItemSchema(), payload);
  }
}

}  // namespace

void TCatalogBaseItem::LoadFromStreamAfterReset(TReader& r) {
  const TRecordSchema& schema = GetSchema();
  const std::vector<uint16_t>& defaultLists = schema.DefaultLists();
  // Which of the lists a reset fills were read from a chunk.
  uint32_t listsRead = 0;
  // For the marks: which fields were read from a chunk, by their position in the table.
  const std::vector<TFieldDef>& fields = schema.Fields();
  const bool marking = markingLoads;
  std::vector<bool> read(marking ? fields.size() : 0);
  int32_t id;
  TReader payload;
  while (NextChunk(r, id, payload)) {
    TCatalogVarData v;
    GetVarData(id, v, true);
    if (v.Def) {
      if (marking && v.Def >= fields.data() && v.Def < fields.data() + fields.size())
        read[static_cast<size_t>(v.Def - fields.data())] = true;
      LoadField(v, payload);
      if (v.Def->Kind == TFieldKind::List && v.Data == v.Def->Access(*this)) {
        for (size_t i = 0; i < defaultLists.size(); ++i)
          if (&schema.Fields()[defaultLists[i]] == v.Def) listsRead |= 1u << i;
      }
    }
  }
  // A record created for the load has these lists empty: those its chunks left out get their
  // default records now, as a reset gives them.
  for (size_t i = 0; i < defaultLists.size(); ++i) {
    if (listsRead >> i & 1) continue;
    const TFieldDef& d = schema.Fields()[defaultLists[i]];
    auto* list = static_cast<TCatalog*>(d.Access(*this));
    if (list->Count() == 0) list->SetCount(d.ResetCount);
  }
  MatchCountsToBuffers();
  AfterLoad();
  if (!marking) return;
  for (size_t i = 0; i < fields.size(); ++i) {
    const TFieldDef& d = fields[i];
    if (!read[i] && MayBeLeftOut(d) && !d.Derived && !AtSaveDefault(d, d.Access(*this)))
      MarkLeftOut(i);
  }
}

void TCatalogBaseItem::MatchCountsToBuffers() {
  const TRecordSchema& schema = GetSchema();
  for (uint16_t index : schema.CountedBuffers()) {
    const TFieldDef& d = schema.Fields()[index];
    int32_t& count = *d.CountAccess(*this);
    void* buffer = d.Access(*this);
    int64_t held = static_cast<int64_t>(d.Buffer->ByteSize(buffer)) / d.CountUnit;
    if (count < 0) count = 0;
    if (count > held) count = static_cast<int32_t>(held);
    size_t elements = static_cast<size_t>(int64_t{count} * d.CountUnit / d.Elem.Size);
    if (elements < d.Buffer->Count(buffer)) d.Buffer->Resize(buffer, elements);
  }
}

void TCatalogBaseItem::SaveToStream(TWriter& w) {
  if (w.TrimSets) TrimSets();
  BeforeSave();
  const std::vector<TFieldDef>& fields = GetSchema().Fields();
  const TChunkMarks* marks = w.FollowMarks ? ChunkMarks.get() : nullptr;
  for (size_t i = 0; i < fields.size(); ++i) {
    const TFieldDef& d = fields[i];
    TCatalogVarData v;
    GetVarData(d.Id, v, false);
    if (!v.Def) continue;
    TChunkRule rule = TChunkRule::BySaveDefault;
    if (marks && !d.Derived) {
      auto marked = [i](const std::vector<uint16_t>& positions) {
        return std::find(positions.begin(), positions.end(), i) != positions.end();
      };
      if (marked(marks->LeftOut))
        rule = TChunkRule::LeaveOut;
      else if (marked(marks->WrittenAtDefault))
        rule = TChunkRule::Write;
    }
    SaveField(d.Id, v, w, rule);
  }
  w.WriteByte(0);
}

std::vector<uint8_t> TCatalogBaseItem::SaveToBytes() {
  TWriter w;
  SaveToStream(w);
  return std::move(w.Bytes());
}

void TCatalogBaseItem::LoadFromBytes(const std::vector<uint8_t>& bytes) {
  TReader r(bytes);
  LoadFromStream(r);
}

void TCatalogBaseItem::Assign(TCatalogBaseItem& source) {
  std::vector<uint8_t> bytes = source.SaveToBytes();
  LoadFromBytes(bytes);
}

bool TCatalogBaseItem::SameFields(TCatalogBaseItem& other) {
  if (&GetSchema() != &other.GetSchema()) return false;
  for (const TFieldDef& d : GetSchema().Fields()) {
    void* a = d.Access(*this);
    void* b = d.Access(other);
    switch (d.Kind) {
      case TFieldKind::Integer:
        if (*static_cast<int32_t*>(a) != *static_cast<int32_t*>(b)) return false;
        break;
      case TFieldKind::Flag:
        if (*static_cast<uint8_t*>(a) != *static_cast<uint8_t*>(b)) return false;
        break;
      case TFieldKind::Double:
        if (std::memcmp(a, b, 8) != 0) return false;
        break;
      case TFieldKind::Raw:
        if (std::memcmp(a, b, d.RawSize) != 0) return false;
        break;
      case TFieldKind::Buffer: {
        size_t n = d.Buffer->Count(a);
        if (n != d.Buffer->Count(b)) return false;
        for (size_t i = 0; i < n; ++i)
          if (d.Buffer->Get(a, i) != d.Buffer->Get(b, i)) return false;
        break;
      }
      case TFieldKind::String:
        if (*static_cast<std::string*>(a) != *static_cast<std::string*>(b)) return false;
        break;
      case TFieldKind::List:
        if (!static_cast<TCatalog*>(a)->SameItems(*static_cast<TCatalog*>(b))) return false;
        break;
      case TFieldKind::Record:
        if (!static_cast<TCatalogBaseItem*>(a)->SameFields(*static_cast<TCatalogBaseItem*>(b)))
          return false;
        break;
      case TFieldKind::None:
        break;
    }
  }
  return true;
}

// ---------------------------------------------------------------------------------------------
// Lists

namespace {

// How a list that keeps its stored form loads: keeping the bytes it has read through (the usual
// case); only reading them through, inside a record that is itself being read through and
// dropped; or making its records at once, inside records being made from a stored form (bytes
// read through already) or handed out one by one as they are read.
enum class TStoredFormLoad : uint8_t { Keep, CheckOnly, Records };
thread_local TStoredFormLoad storedFormLoad = TStoredFormLoad::Keep;

class TStoredFormLoadScope {
 public:
  explicit TStoredFormLoadScope(TStoredFormLoad load) : Saved(storedFormLoad) {
    storedFormLoad = load;
  }
  ~TStoredFormLoadScope() { storedFormLoad = Saved; }
  TStoredFormLoadScope(const TStoredFormLoadScope&) = delete;
  TStoredFormLoadScope& operator=(const TStoredFormLoadScope&) = delete;

 private:
  TStoredFormLoad Saved;
};

}  // namespace

TCatalog::TRecordsAtOnce::TRecordsAtOnce() : Saved(static_cast<uint8_t>(storedFormLoad)) {
  storedFormLoad = TStoredFormLoad::Records;
}

TCatalog::TRecordsAtOnce::~TRecordsAtOnce() {
  storedFormLoad = static_cast<TStoredFormLoad>(Saved);
}

TCatalogItem* TCatalog::FindItem(int32_t id) const {
  Decode();
  if (Items.empty() || Items.back()->ID < id) return nullptr;
  if (id >= 1 && id <= Count() && Items[static_cast<size_t>(id - 1)]->ID == id)
    return Items[static_cast<size_t>(id - 1)].get();
  // The list is sorted: the same answer as a scan from the front, in logarithmic time.
  auto it = std::lower_bound(Items.begin(), Items.end(), id,
                             [](const auto& item, int32_t key) { return item->ID < key; });
  return it != Items.end() && (*it)->ID == id ? it->get() : nullptr;
}

TCatalogItem& TCatalog::GetOrCreateItem(int32_t id) {
  if (TCatalogItem* found = FindItem(id)) return *found;
  auto it = std::upper_bound(Items.begin(), Items.end(), id,
                             [](int32_t key, const auto& item) { return key < item->ID; });
  return **Items.insert(it, NewItem(id));
}

TCatalogItem& TCatalog::AddNewItem() {
  Decode();
  int32_t id = Items.empty() ? 1 : Items.back()->ID + 1;
  Items.push_back(NewItem(id));
  return *Items.back();
}

void TCatalog::DeleteItem(int32_t id) {
  Decode();
  auto it =
      std::find_if(Items.begin(), Items.end(), [id](const auto& item) { return item->ID == id; });
  if (it == Items.end()) return;
  it = Items.erase(it);
  for (; it != Items.end(); ++it) (*it)->SetID((*it)->ID - 1);
}

void TCatalog::RemoveItem(int32_t id) {
  Decode();
  auto it =
      std::find_if(Items.begin(), Items.end(), [id](const auto& item) { return item->ID == id; });
  if (it != Items.end()) Items.erase(it);
}

void TCatalog::SetCount(int32_t n) {
  Clear();
  Items.reserve(static_cast<size_t>(std::max(n, 0)));
  for (int32_t id = 1; id <= n; ++id) Items.push_back(NewItem(id));
}

void TCatalog::Assign(const TCatalog& source) {
  source.Decode();
  Clear();
  for (const auto& item : source.Items) GetOrCreateItem(item->ID).Assign(*item);
}

void TCatalog::LoadFromStream(TReader& r) {
  Clear();
  try {
    if (!KeepsStoredForm() || storedFormLoad == TStoredFormLoad::Records) {
      Items = ReadItems(r);
      return;
    }
    const uint8_t* start = r.Current();
    CheckItems(r);
    const size_t size = static_cast<size_t>(r.Current() - start);
    // An empty list (its count alone) is held as one.
    if (storedFormLoad == TStoredFormLoad::CheckOnly || size <= 1) return;
    Stored = std::make_unique_for_overwrite<uint8_t[]>(sizeof(uint32_t) + size);
    const auto size32 = static_cast<uint32_t>(size);
    std::memcpy(Stored.get(), &size32, sizeof size32);
    std::memcpy(Stored.get() + sizeof size32, start, size);
  } catch (...) {
    Clear();
    throw;
  }
}

std::vector<std::unique_ptr<TCatalogItem>> TCatalog::ReadItems(TReader& r) const {
  // Every record takes at least two bytes (its ID and its end marker): a larger count cannot
  // be right and is refused before anything is allocated.
  size_t count = ReadBerCount(r, 2);
  std::vector<std::unique_ptr<TCatalogItem>> loaded;
  loaded.reserve(count);
  bool sorted = true;
  for (size_t i = 0; i < count; ++i) {
    loaded.push_back(LoadNextItem(r));
    if (i > 0 && loaded[i - 1]->ID >= loaded[i]->ID) sorted = false;
  }
  if (sorted) return loaded;
  // Records are kept sorted by ID; a repeated ID names one record, which holds what was loaded
  // last under it (each load starts from a reset).
  std::stable_sort(loaded.begin(), loaded.end(),
                   [](const auto& a, const auto& b) { return a->ID < b->ID; });
  std::vector<std::unique_ptr<TCatalogItem>> unique;
  for (auto& item : loaded) {
    if (!unique.empty() && unique.back()->ID == item->ID)
      unique.back() = std::move(item);
    else
      unique.push_back(std::move(item));
  }
  return unique;
}

void TCatalog::CheckItems(TReader& r) const {
  const TRecordSchema* schema = ItemSchema();
  if (schema && schema->ReadByTable()) {
    CheckListByTable(*schema, r);
    return;
  }
  TStoredFormLoadScope checking(TStoredFormLoad::CheckOnly);
  size_t count = ReadBerCount(r, 2);
  std::unique_ptr<TCatalogItem> record;
  for (size_t i = 0; i < count; ++i) {
    int32_t id = ReadBerInteger(r);
    if (record)
      ReuseForLoad(*record, id);
    else
      record = NewItemForLoad(id);
    record->LoadFromStreamAfterReset(r);
  }
}

void TCatalog::DecodeStored() const {
  uint32_t size;
  std::memcpy(&size, Stored.get(), sizeof size);
  TReader r(Stored.get() + sizeof size, size);
  // The bytes were read through when they were loaded: only memory can fail here, and then the
  // list keeps its stored form.
  TRecordsAtOnce records;
  Items = ReadItems(r);
  Stored.reset();
}

std::unique_ptr<TCatalogItem> TCatalog::LoadNextItem(TReader& r) const {
  int32_t id = ReadBerInteger(r);
  std::unique_ptr<TCatalogItem> item = NewItemForLoad(id);
  item->LoadFromStreamAfterReset(r);
  return item;
}

bool TCatalog::VisitStream(TReader& r, const std::function<void(TCatalogItem&)>& visit) const {
  // The records are used at once and dropped: their lists are made as records straight away.
  TRecordsAtOnce records;
  size_t count = ReadBerCount(r, 2);
  bool ascending = true;
  int32_t previous = 0;
  for (size_t i = 0; i < count; ++i) {
    std::unique_ptr<TCatalogItem> item = LoadNextItem(r);
    if (i > 0 && previous >= item->ID) ascending = false;
    previous = item->ID;
    visit(*item);
  }
  return ascending;
}

bool TCatalog::CheckStream(TReader& r) const {
  // The records are dropped at once: their lists that keep a stored form need only be read
  // through.
  TStoredFormLoadScope checking(TStoredFormLoad::CheckOnly);
  size_t count = ReadBerCount(r, 2);
  bool ascending = true;
  int32_t previous = 0;
  for (size_t i = 0; i < count; ++i) {
    const int32_t id = LoadNextItem(r)->ID;
    if (i > 0 && previous >= id) ascending = false;
    previous = id;
  }
  return ascending;
}

void TCatalog::SaveToStream(TWriter& w) {
  Decode();
  WriteBerInteger(w, Count());
  for (const auto& item : Items) {
    WriteBerInteger(w, item->ID);
    item->SaveToStream(w);
  }
}

bool TCatalog::SameItems(const TCatalog& other) const {
  if (Count() != other.Count()) return false;
  for (size_t i = 0; i < Items.size(); ++i) {
    if (Items[i]->ID != other.Items[i]->ID) return false;
    if (!Items[i]->SameFields(*other.Items[i])) return false;
  }
  return true;
}

void RaiseMissing(int messageId) {
  throw Exception(LoadResString(messageId));
}

void RaiseMissing(int messageId, const std::string& reason) {
  Exception error(LoadResString(messageId));
  error.Reason = reason;
  throw error;
}
