#include "data/Catalog.h"

#include <algorithm>
#include <cstring>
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
  for (size_t i = 0; i < FieldList.size(); ++i)
    Index[static_cast<size_t>(FieldList[i].Id)] = static_cast<int16_t>(i);
}

const TFieldDef* TRecordSchema::FindByName(const std::string& name) const {
  for (const auto& f : FieldList)
    if (name == f.Name) return &f;
  return nullptr;
}

// ---------------------------------------------------------------------------------------------
// Records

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

void SaveField(int32_t id, const TCatalogVarData& v, TWriter& w) {
  const TFieldDef& d = *v.Def;
  switch (d.Kind) {
    case TFieldKind::Integer: {
      int32_t x = *static_cast<const int32_t*>(v.Data);
      if (!d.AlwaysWrite && x == d.SaveDefault) return;
      WriteBerInteger(w, id);
      WriteBerInteger(w, x, true);
      return;
    }
    case TFieldKind::Flag: {
      uint8_t x = *static_cast<const uint8_t*>(v.Data);
      if (!d.AlwaysWrite && x == d.SaveDefault) return;
      WriteBerInteger(w, id);
      w.WriteByte(1);
      w.WriteByte(x);
      return;
    }
    case TFieldKind::Double: {
      double x = *static_cast<const double*>(v.Data);
      if (!d.AlwaysWrite && x == d.SaveDefaultD) return;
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
      if (d.OmitIfEmpty && s.empty()) return;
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

void TCatalogBaseItem::ResetFields() {
  for (const TFieldDef& d : GetSchema().Fields()) {
    void* p = d.Access(*this);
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
      case TFieldKind::Raw:
        SetRawElements(p, d, d.Reset);
        break;
      case TFieldKind::Buffer:
        d.Buffer->Clear(p);
        break;
      case TFieldKind::String:
        *static_cast<std::string*>(p) = d.ResetText;
        break;
      case TFieldKind::List:
        static_cast<TCatalog*>(p)->SetCount(d.ResetCount);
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

void TCatalogBaseItem::LoadFromStreamAfterReset(TReader& r) {
  for (;;) {
    int32_t id = ReadBerInteger(r);
    if (id == 0) break;
    int32_t length = ReadBerInteger(r);
    if (length < 0) TReader::Fail("negative chunk length");
    TReader payload = r.Sub(static_cast<size_t>(length));
    TCatalogVarData v;
    GetVarData(id, v, true);
    if (v.Def) LoadField(v, payload);
    r.Skip(static_cast<size_t>(length));
  }
  MatchCountsToBuffers();
  AfterLoad();
}

void TCatalogBaseItem::MatchCountsToBuffers() {
  for (const TFieldDef& d : GetSchema().Fields()) {
    if (d.Kind != TFieldKind::Buffer || !d.CountAccess || d.CountUnit <= 0) continue;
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
  for (const TFieldDef& d : GetSchema().Fields()) {
    TCatalogVarData v;
    GetVarData(d.Id, v, false);
    if (v.Def) SaveField(d.Id, v, w);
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

TCatalogItem* TCatalog::FindItem(int32_t id) const {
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
  int32_t id = Items.empty() ? 1 : Items.back()->ID + 1;
  Items.push_back(NewItem(id));
  return *Items.back();
}

void TCatalog::DeleteItem(int32_t id) {
  auto it =
      std::find_if(Items.begin(), Items.end(), [id](const auto& item) { return item->ID == id; });
  if (it == Items.end()) return;
  it = Items.erase(it);
  for (; it != Items.end(); ++it) (*it)->SetID((*it)->ID - 1);
}

void TCatalog::RemoveItem(int32_t id) {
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
  Clear();
  for (const auto& item : source.Items) GetOrCreateItem(item->ID).Assign(*item);
}

void TCatalog::LoadFromStream(TReader& r) {
  Clear();
  try {
    // Every record takes at least two bytes (its ID and its end marker): a larger count cannot
    // be right and is refused before anything is allocated.
    size_t count = ReadBerCount(r, 2);
    std::vector<std::unique_ptr<TCatalogItem>> loaded;
    loaded.reserve(count);
    bool sorted = true;
    for (size_t i = 0; i < count; ++i) {
      int32_t id = ReadBerInteger(r);
      loaded.push_back(NewItem(id));
      loaded.back()->LoadFromStreamAfterReset(r);
      if (i > 0 && loaded[i - 1]->ID >= id) sorted = false;
    }
    if (!sorted) {
      // Records are kept sorted by ID; a repeated ID names one record, which holds what was
      // loaded last under it (each load starts from a reset).
      std::stable_sort(loaded.begin(), loaded.end(),
                       [](const auto& a, const auto& b) { return a->ID < b->ID; });
      std::vector<std::unique_ptr<TCatalogItem>> unique;
      for (auto& item : loaded) {
        if (!unique.empty() && unique.back()->ID == item->ID)
          unique.back() = std::move(item);
        else
          unique.push_back(std::move(item));
      }
      loaded = std::move(unique);
    }
    Items = std::move(loaded);
  } catch (...) {
    Clear();
    throw;
  }
}

void TCatalog::SaveToStream(TWriter& w) {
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
