#pragma once
// Chunked records and id-keyed lists: the serialisation under every data file and save file.
//
// A record is a run of chunks (compressed id, compressed length, payload) in ascending id order,
// ended by a 0 byte. A record class says, chunk id by chunk id, which of its fields the id stands
// for, with the field's kind, its save default (a value equal to it is not written) and its reset
// value (what the field holds when its chunk is absent). That one table drives load, save, reset,
// equality and the JSON form of the tools; the few records that behave otherwise hook in by
// overriding GetVarData, Reset, AfterLoad or BeforeSave.
//
// A list (`TCatalog`) holds records that carry an integer ID, kept sorted by ID; its stream form is
// a compressed count, then per record its ID and its chunks.
#include <array>
#include <atomic>
#include <climits>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "data/StreamUtils.h"

class TCatalogBaseItem;
class TCatalog;
class TRecordSchema;

// Field kinds, numbered as the chunk format numbers them.
enum class TFieldKind : uint8_t {
  Integer = 0,  // int32_t; payload: one length byte, then the compressed integer
  Raw = 1,      // fixed-size bytes inside the record; read only when the length matches
  Buffer = 2,   // heap buffer (std::vector of 8-, 16- or 32-bit elements)
  String = 3,   // std::string of bytes
  List = 4,     // an owned TCatalog
  Record = 5,   // an owned TCatalogBaseItem
  Flag = 6,     // uint8_t, one byte; read only when the length is 1
  Double = 7,   // double, 8 bytes; read only when the length is 8
  None = 8,     // no such field
};

// Element layout of raw fields and buffers (for JSON and for sizing loads).
struct TElemType {
  uint8_t Size = 1;
  bool Signed = false;
};

// What a buffer field needs beyond a pointer to it: its vector's element type.
struct TBufferOps {
  TElemType Elem;
  size_t (*ByteSize)(const void* vec);
  void (*Load)(void* vec, const uint8_t* bytes,
               size_t n);  // n bytes; a trailing part element is dropped
  void (*Save)(const void* vec, TWriter& w, size_t n);  // exactly n bytes, zero padded
  void (*Clear)(void* vec);
  int64_t (*Get)(const void* vec, size_t index);
  void (*Set)(void* vec, size_t index, int64_t value);
  size_t (*Count)(const void* vec);
  void (*Resize)(void* vec, size_t count);
};

// One row of a record's table.
struct TFieldDef {
  int32_t Id = 0;
  const char* Name = "";
  TFieldKind Kind = TFieldKind::None;
  void* (*Access)(TCatalogBaseItem&) = nullptr;
  // Access names a data member of the record, which lies at the same place in every record.
  bool Member = false;
  // Integer, Flag, Double: the save default, or always written.
  bool AlwaysWrite = false;
  // The record sets the field from what else it holds before each save (a size from the bytes it
  // encodes), so whether its chunk is written follows from that value alone: no mark is kept for
  // it (see TChunkMarks).
  bool Derived = false;
  int64_t SaveDefault = 0;
  int64_t Reset = 0;
  double SaveDefaultD = 0;
  double ResetD = 0;
  // String
  bool OmitIfEmpty = false;
  const char* ResetText = "";
  // Raw: the member's byte size and element layout.
  uint32_t RawSize = 0;
  TElemType Elem;
  // Buffer: element operations, and the field that gives the byte count written on save
  // (count x CountUnit); without one, the buffer's own size is written.
  const TBufferOps* Buffer = nullptr;
  int32_t* (*CountAccess)(TCatalogBaseItem&) = nullptr;
  int32_t CountUnit = 1;
  // List: the number of records (IDs 1..n) a reset leaves; for a list that keeps its stored form,
  // the table of its records.
  int32_t ResetCount = 0;
  const TRecordSchema& (*StoredItemSchema)() = nullptr;
};

// The binding of one chunk for one load or save: which field, where it lives, and (for buffers)
// how many bytes a save writes. A hook may clear Def to skip a chunk, or change Size.
struct TCatalogVarData {
  const TFieldDef* Def = nullptr;
  void* Data = nullptr;
  int64_t Size = 0;
  // Buffer: a load reads the chunk only when its length equals Size; otherwise the buffer keeps
  // what it holds (a hook sets this for buffers whose size the record fixes before the load).
  bool ExactSize = false;
  TFieldKind Kind() const { return Def ? Def->Kind : TFieldKind::None; }
};

// How a reset sets a record's fields: the plain values that are data members (integers, flags,
// doubles, fixed bytes) as one image of their reset values, copied run by run; every other field
// one by one, in table order.
struct TResetPlan {
  struct TRun {
    uint32_t Offset;
    uint32_t Size;
  };
  std::vector<uint8_t> Image;  // indexed by the offset from the record's start
  std::vector<TRun> Runs;
  std::vector<uint16_t> OneByOne;  // positions in the table
};

// A record's table, sorted by chunk id, with direct lookup by id.
class TRecordSchema {
 public:
  TRecordSchema(std::initializer_list<TFieldDef> fields)
      : TRecordSchema(std::vector<TFieldDef>(fields)) {}
  // A table put together by code (records with runs of similar chunks).
  explicit TRecordSchema(std::vector<TFieldDef> fields);
  const std::vector<TFieldDef>& Fields() const { return FieldList; }
  const TFieldDef* Find(int32_t id) const {
    if (id < 0 || static_cast<size_t>(id) >= Index.size()) return nullptr;
    int16_t i = Index[static_cast<size_t>(id)];
    return i < 0 ? nullptr : &FieldList[static_cast<size_t>(i)];
  }
  const TFieldDef* FindByName(const std::string& name) const;
  // The lists that a reset fills with records, and the buffers sized by a count field: the few
  // fields that loads look at again once the chunks are read.
  // Both as positions in Fields().
  const std::vector<uint16_t>& DefaultLists() const { return DefaultListFields; }
  const std::vector<uint16_t>& CountedBuffers() const { return CountedBufferFields; }
  // Whether the table alone reads a record through as a load would: it has no sub-records, and
  // its lists keep their stored form and hold records that their own tables read so.
  bool ReadByTable() const { return IsReadByTable; }
  // The reset plan, worked out from the first record that is reset.
  const TResetPlan& ResetPlan(TCatalogBaseItem& record) const {
    const TResetPlan* plan = Plan.load(std::memory_order_acquire);
    return plan ? *plan : MakePlan(record);
  }

 private:
  std::vector<TFieldDef> FieldList;
  std::vector<int16_t> Index;
  std::vector<uint16_t> DefaultListFields;
  std::vector<uint16_t> CountedBufferFields;
  bool IsReadByTable = true;
  const TResetPlan& MakePlan(TCatalogBaseItem& record) const;

  mutable std::atomic<const TResetPlan*> Plan{nullptr};
  mutable std::unique_ptr<TResetPlan> OwnedPlan;
};

// What the tools keep of a record's file where a field's value alone cannot say how its chunk
// stood: a field whose save default differs from the value a load gives without its chunk (a room
// height of save default 1 reads as 2 when its chunk is left out). The program writes such a field
// by its save default alone, so that a value equal to it comes back as the other; the tools'
// dump and build give a file back as it was, chunk by chunk. Positions are those of the record's
// table.
struct TChunkMarks {
  // Fields whose chunk the file leaves out, although a load then gives another value than their
  // save default: written back, their chunk is left out again.
  std::vector<uint16_t> LeftOut;
  // Fields that hold their save default, which a load without their chunk would not give: written
  // back, their chunk is written although the value is the save default.
  std::vector<uint16_t> WrittenAtDefault;
};

// The base of every record.
class TCatalogBaseItem {
 public:
  TCatalogBaseItem() = default;
  TCatalogBaseItem(const TCatalogBaseItem&) = delete;
  TCatalogBaseItem& operator=(const TCatalogBaseItem&) = delete;
  virtual ~TCatalogBaseItem() = default;

  // The record's table of chunks.
  virtual const TRecordSchema& GetSchema() const = 0;
  // Binds chunk id for a load (Loading) or a save. The default binds from the table; records
  // with irregular chunks override it and call it for the regular ones.
  virtual void GetVarData(int32_t id, TCatalogVarData& v, bool loading);
  // Sets every field to its reset value. Constructors of concrete records call it.
  virtual void Reset();
  // Deep copy of a record of the same class, through the chunk form.
  virtual void Assign(TCatalogBaseItem& source);
  // Reset, then the chunks up to the end marker; AfterLoad at the end.
  virtual void LoadFromStream(TReader& r);
  // The same on a record that holds its reset values already (one its list has just created),
  // without resetting it twice. Records change how they load through the hooks, never by
  // overriding LoadFromStream, so the two always agree.
  void LoadFromStreamAfterReset(TReader& r);
  // TrimSets (when the writer asks for it), BeforeSave, then every chunk that is not at its save
  // default, then the end marker.
  virtual void SaveToStream(TWriter& w);

  // Derived data kept beside the chunks (a decoded command list): rebuilt after a load (and after
  // the fields are set from JSON), written back into the fields before a save.
  virtual void AfterLoad() {}
  virtual void BeforeSave() {}
  // Cuts the sets a record keeps per condition and per attribute to what the database's tables
  // bound; records without such sets have nothing to cut.
  virtual void TrimSets() {}

  // A counted buffer whose count claims more than the buffer holds, or a negative count, gets
  // the count its buffer bears out; bytes past the count are dropped. Loads (from chunks or JSON)
  // end with it, before AfterLoad, so that accessors, derived data and the next save agree with
  // the bytes actually present, and no count makes a save allocate more than was read.
  void MatchCountsToBuffers();

  // Field-by-field comparison through the table (lists and sub-records deeply).
  bool SameFields(TCatalogBaseItem& other);

  // The marks of the tools (see TChunkMarks), by position in the table. A reset drops them.
  bool MarkedLeftOut(size_t position) const;
  void MarkLeftOut(size_t position);
  void MarkWrittenAtDefault(size_t position);

  // While one lives, loads mark the chunks they find left out (as the tools' dump needs); the
  // program's own loads mark nothing.
  class TMarkingLoads {
   public:
    TMarkingLoads();
    ~TMarkingLoads();
    TMarkingLoads(const TMarkingLoads&) = delete;
    TMarkingLoads& operator=(const TMarkingLoads&) = delete;

   private:
    bool Saved;
  };

  std::vector<uint8_t> SaveToBytes();
  void LoadFromBytes(const std::vector<uint8_t>& bytes);

  // While one lives, the next reset of a record with this table (the one being created for a
  // load) leaves the lists it would fill empty. Only the record's own reset takes it: a
  // sub-record of another class, created as a member first, resets in full.
  class TLoadingRecord {
   public:
    explicit TLoadingRecord(const TRecordSchema& schema);
    ~TLoadingRecord();
    TLoadingRecord(const TLoadingRecord&) = delete;
    TLoadingRecord& operator=(const TLoadingRecord&) = delete;
  };

 protected:
  void ResetFields();

 private:
  std::unique_ptr<TChunkMarks> ChunkMarks;
};

// Whether a save leaves the field out when it holds its save default (integers, flags and doubles
// not always written, strings that are omitted when empty); fields of other kinds are always
// written.
bool MayBeLeftOut(const TFieldDef& d);
// Whether the field at `data` holds its save default (for a string omitted when empty: is empty).
bool AtSaveDefault(const TFieldDef& d, const void* data);

// A record with an identity in its list.
class TCatalogItem : public TCatalogBaseItem {
 public:
  explicit TCatalogItem(int32_t id) : ID(id) {}
  virtual void SetID(int32_t id) { ID = id; }
  int32_t ID;
};

// A list of records kept sorted by ascending ID.
//
// A list whose class opts in (`TKeepsStoredForm`) keeps, after a load, the bytes of its stream form
// instead of records, and makes its records from them the first time any of its methods needs
// them. The load still reads those bytes through to the end as a load of records would, so bytes
// that do not load fail in the load, with the same error, and the list is left empty as before.
class TCatalog {
 public:
  TCatalog() = default;
  TCatalog(const TCatalog&) = delete;
  TCatalog& operator=(const TCatalog&) = delete;
  virtual ~TCatalog() = default;
  // Whether the class keeps its stored form after a load (see TKeepsStoredForm).
  static constexpr bool kKeepsStoredForm = false;

  int32_t Count() const {
    Decode();
    return static_cast<int32_t>(Items.size());
  }
  // The record at a 0-based position, or null.
  TCatalogItem* ItemAt(int64_t index) const {
    Decode();
    return index >= 0 && index < static_cast<int64_t>(Items.size())
               ? Items[static_cast<size_t>(index)].get()
               : nullptr;
  }
  // The record with that ID, or null.
  TCatalogItem* FindItem(int32_t id) const;
  // The record with that ID, created (at its reset values) and inserted in order when missing.
  TCatalogItem& GetOrCreateItem(int32_t id);
  // Appends a record with the last ID + 1 (1 for an empty list).
  TCatalogItem& AddNewItem();
  // Removes the record with that ID and renumbers every later one down by 1.
  void DeleteItem(int32_t id);
  // Removes the first record with that ID; the others keep theirs.
  void RemoveItem(int32_t id);
  void Clear() {
    Stored.reset();
    Discard(Items);
  }
  // Clear, then records 1..n.
  void SetCount(int32_t n);
  virtual void Assign(const TCatalog& source);
  // Clear, then the count and the records; on any error the list is left empty.
  virtual void LoadFromStream(TReader& r);
  virtual void SaveToStream(TWriter& w);
  // Reads the stream form as LoadFromStream does, raising the same errors, but hands each record
  // to `visit` as soon as it is read and drops it after; the list itself does not change. Returns
  // whether the IDs ascend: then the records visited are, in order, what a load would hold.
  bool VisitStream(TReader& r, const std::function<void(TCatalogItem&)>& visit) const;
  // Reads the stream form through as LoadFromStream does, raising the same errors, and keeps
  // nothing. Returns whether the IDs ascend.
  bool CheckStream(TReader& r) const;

  // A new record of the list's class.
  virtual std::unique_ptr<TCatalogItem> NewItem(int32_t id) const = 0;
  // The same for a load, which reads the record's chunks into it at once: where the class
  // allows, the lists a reset fills are left empty, and the load fills those whose chunks the
  // record lacks.
  virtual std::unique_ptr<TCatalogItem> NewItemForLoad(int32_t id) const { return NewItem(id); }
  // Gives a record of the list's class, made by NewItemForLoad before, the ID and the state
  // NewItemForLoad(id) would give a new one.
  virtual void ReuseForLoad(TCatalogItem& item, int32_t id) const {
    item.SetID(id);
    item.Reset();
  }
  // The table of the list's records, when all are of one class.
  virtual const TRecordSchema* ItemSchema() const { return nullptr; }

  bool SameItems(const TCatalog& other) const;
  // Whether the list holds its stored form still, no records made from it yet.
  bool HoldsStoredForm() const { return Stored != nullptr; }

  // While one lives, lists that keep their stored form make their records as they load, as the
  // other lists do: for records that are used at once and dropped, and to compare the two loads.
  class TRecordsAtOnce {
   public:
    TRecordsAtOnce();
    ~TRecordsAtOnce();
    TRecordsAtOnce(const TRecordsAtOnce&) = delete;
    TRecordsAtOnce& operator=(const TRecordsAtOnce&) = delete;

   private:
    uint8_t Saved;
  };

 protected:
  // Takes the records of a list being cleared and leaves `items` empty. They are freed, unless
  // the list keeps them to make its next records from.
  virtual void Discard(std::vector<std::unique_ptr<TCatalogItem>>& items) { items.clear(); }
  // Whether a load keeps the stored form (see TKeepsStoredForm).
  virtual bool KeepsStoredForm() const { return false; }

 private:
  // The next record of the stream form: its ID, then its chunks.
  std::unique_ptr<TCatalogItem> LoadNextItem(TReader& r) const;
  // The records of the stream form, sorted by ID, the last of a repeated ID kept.
  std::vector<std::unique_ptr<TCatalogItem>> ReadItems(TReader& r) const;
  // Reads the stream form through as ReadItems does, into one record used again for each, and
  // keeps nothing.
  void CheckItems(TReader& r) const;
  void Decode() const {
    if (Stored) DecodeStored();
  }
  void DecodeStored() const;

  // The records, or (until first needed) none and the stored form they are made from: its size
  // in the first four bytes, then the bytes. Const methods make the records from it on first
  // use, hence mutable; the data tables are read and changed on the game's one thread only, so
  // this needs no lock.
  mutable std::vector<std::unique_ptr<TCatalogItem>> Items;
  mutable std::unique_ptr<uint8_t[]> Stored;
};

// A list of records of class T.
template <class T>
class TCatalogOf : public TCatalog {
 public:
  using Item = T;
  T* ItemAt(int64_t index) const { return static_cast<T*>(TCatalog::ItemAt(index)); }
  T* FindItem(int32_t id) const { return static_cast<T*>(TCatalog::FindItem(id)); }
  T& GetOrCreateItem(int32_t id) { return static_cast<T&>(TCatalog::GetOrCreateItem(id)); }
  T& AddNewItem() { return static_cast<T&>(TCatalog::AddNewItem()); }
  std::unique_ptr<TCatalogItem> NewItem(int32_t id) const override {
    return std::make_unique<T>(id);
  }
  std::unique_ptr<TCatalogItem> NewItemForLoad(int32_t id) const override {
    TCatalogBaseItem::TLoadingRecord loading(T::Schema());
    return std::make_unique<T>(id);
  }
  void ReuseForLoad(TCatalogItem& item, int32_t id) const override {
    item.SetID(id);
    TCatalogBaseItem::TLoadingRecord loading(T::Schema());
    item.Reset();
  }
  const TRecordSchema* ItemSchema() const override { return &T::Schema(); }
};

// A list that keeps its stored form after a load until first used (see TCatalog). Most poses,
// weapons and frames of a database are never used in a game, and their records are then never
// made. For lists of records whose load only sets the record's own fields from its bytes (no
// hook reads or changes anything outside the record), and whose nested lists and sub-records are
// such too. A load reads the bytes through as follows, so that it raises what a load into new
// records raises:
// - records without sub-records, whose lists are such lists too: by their table alone, without a
//   record; such a record class has no GetVarData or AfterLoad of its own;
// - other records: into one record used again for each, so Reset must give a record what its
//   constructor gives it.
// A list that is used costs that reading on top of making its records: records whose load does
// much more than read their fields (decoding a command list) are better made at once.
template <class Base>
class TKeepsStoredForm : public Base {
 public:
  static constexpr bool kKeepsStoredForm = true;

 protected:
  bool KeepsStoredForm() const override { return true; }
};

// Raises Exception with the string table's text for `messageId`; the reason, when given, says
// which record was missing and where it was named.
[[noreturn]] void RaiseMissing(int messageId);
[[noreturn]] void RaiseMissing(int messageId, const std::string& reason);

// A list whose typed accessors raise with a string of the string table when the record is missing.
template <class T, int MissingMessage>
class TCatalogTable : public TCatalogOf<T> {
 public:
  T& GetItem(int32_t id) const {
    T* item = this->FindItem(id);
    if (!item) RaiseMissing(MissingMessage);
    return *item;
  }
  T& GetItemAt(int64_t index) const {
    T* item = this->ItemAt(index);
    if (!item) RaiseMissing(MissingMessage);
    return *item;
  }
};

// ---------------------------------------------------------------------------------------------
// Building a record's table: one call per chunk, naming the member it binds.
//
//   const TRecordSchema& TLcfFoo::Schema() {
//     using R = TLcfFoo;
//     static const TRecordSchema s{
//         chunk::String<&R::Name>(1, "Name", chunk::kOmitIfEmpty),
//         chunk::Int<&R::Level>(2, "Level", /*save default*/ 1, /*reset*/ 1),
//         chunk::Raw<&R::Direction>(3, "Direction", /*reset*/ 2),
//         chunk::Buffer<&R::Data, &R::DataSize>(5, "Data"),
//     };
//     return s;
//   }
namespace chunk {

inline constexpr bool kOmitIfEmpty = true;
inline constexpr bool kKeepIfEmpty = false;

// A field is named by a pointer to a data member of the record, or, for a field that is not a
// direct member (an element of a fixed array, a member of an owned plain object), by a function
// that returns a reference to it:
//
//   template <size_t I> int32_t& Slot(TLcfFoo& r) { return r.Slots[I]; }
//   chunk::Int<&Slot<0>>(11, "Slots[0]", 0, 0)
template <class M>
struct MemberTraits;
template <class C, class F>
struct MemberTraits<F C::*> {
  using Class = C;
  using Field = F;
};
template <class C, class F>
struct MemberTraits<F& (*)(C&)> {
  using Class = C;
  using Field = F;
};

template <auto M>
auto& FieldOf(TCatalogBaseItem& item) {
  using C = typename MemberTraits<decltype(M)>::Class;
  if constexpr (std::is_member_object_pointer_v<decltype(M)>)
    return static_cast<C&>(item).*M;
  else
    return M(static_cast<C&>(item));
}

template <auto M>
void* AccessMember(TCatalogBaseItem& item) {
  return &FieldOf<M>(item);
}

template <auto M>
int32_t* AccessCount(TCatalogBaseItem& item) {
  static_assert(std::is_same_v<typename MemberTraits<decltype(M)>::Field, int32_t>);
  return &FieldOf<M>(item);
}

template <auto M>
TFieldDef Base(int32_t id, const char* name, TFieldKind kind) {
  TFieldDef d;
  d.Id = id;
  d.Name = name;
  d.Kind = kind;
  d.Access = &AccessMember<M>;
  d.Member = std::is_member_object_pointer_v<decltype(M)>;
  return d;
}

// 32-bit integer with a save default and a reset value.
template <auto M>
TFieldDef Int(int32_t id, const char* name, int32_t saveDefault, int32_t reset) {
  static_assert(std::is_same_v<typename MemberTraits<decltype(M)>::Field, int32_t>);
  TFieldDef d = Base<M>(id, name, TFieldKind::Integer);
  d.SaveDefault = saveDefault;
  d.Reset = reset;
  return d;
}
// 32-bit integer written whatever its value.
template <auto M>
TFieldDef IntAlways(int32_t id, const char* name, int32_t reset) {
  TFieldDef d = Int<M>(id, name, 0, reset);
  d.AlwaysWrite = true;
  return d;
}
// One-byte flag or small number with a save default and a reset value.
template <auto M>
TFieldDef Flag(int32_t id, const char* name, uint8_t saveDefault, uint8_t reset) {
  static_assert(std::is_same_v<typename MemberTraits<decltype(M)>::Field, uint8_t>);
  TFieldDef d = Base<M>(id, name, TFieldKind::Flag);
  d.SaveDefault = saveDefault;
  d.Reset = reset;
  return d;
}
template <auto M>
TFieldDef Double(int32_t id, const char* name, double saveDefault, double reset) {
  static_assert(std::is_same_v<typename MemberTraits<decltype(M)>::Field, double>);
  TFieldDef d = Base<M>(id, name, TFieldKind::Double);
  d.SaveDefaultD = saveDefault;
  d.ResetD = reset;
  return d;
}
template <auto M>
TFieldDef String(int32_t id, const char* name, bool omitIfEmpty, const char* reset = "") {
  static_assert(std::is_same_v<typename MemberTraits<decltype(M)>::Field, std::string>);
  TFieldDef d = Base<M>(id, name, TFieldKind::String);
  d.OmitIfEmpty = omitIfEmpty;
  d.ResetText = reset;
  return d;
}

template <class T>
struct RawElem {
  using Type = T;
  static constexpr size_t Count = 1;
};
template <class T, size_t N>
struct RawElem<std::array<T, N>> {
  using Type = T;
  static constexpr size_t Count = N;
};
template <class T, size_t N>
struct RawElem<T[N]> {
  using Type = T;
  static constexpr size_t Count = N;
};

// Fixed-size bytes: an integral member (1, 2 or 4 bytes) or a fixed array of them. Always written;
// read only when the stored length equals the member's size. A reset sets every element to
// `reset`.
template <auto M>
TFieldDef Raw(int32_t id, const char* name, int32_t reset = 0) {
  using F = typename MemberTraits<decltype(M)>::Field;
  using E = typename RawElem<F>::Type;
  static_assert(std::is_integral_v<E> && std::is_trivially_copyable_v<F>);
  TFieldDef d = Base<M>(id, name, TFieldKind::Raw);
  d.RawSize = sizeof(F);
  d.Elem = TElemType{static_cast<uint8_t>(sizeof(E)), std::is_signed_v<E>};
  d.Reset = reset;
  return d;
}

template <class E>
const TBufferOps* BufferOpsFor();

// Heap buffer, always written. Save writes the buffer's own size in bytes.
template <auto M>
TFieldDef Buffer(int32_t id, const char* name) {
  using F = typename MemberTraits<decltype(M)>::Field;
  TFieldDef d = Base<M>(id, name, TFieldKind::Buffer);
  d.Buffer = BufferOpsFor<typename F::value_type>();
  d.Elem = d.Buffer->Elem;
  return d;
}
// Heap buffer whose saved size is `count` x `unit` bytes, `count` being an integer field of the
// record with a lower chunk id.
template <auto M, auto Count>
TFieldDef Buffer(int32_t id, const char* name, int32_t unit = 1) {
  TFieldDef d = Buffer<M>(id, name);
  d.CountAccess = &AccessCount<Count>;
  d.CountUnit = unit;
  return d;
}
// An owned list; a reset leaves `resetCount` records with IDs 1..n.
template <auto M>
TFieldDef List(int32_t id, const char* name, int32_t resetCount = 0) {
  using F = typename MemberTraits<decltype(M)>::Field;
  static_assert(std::is_base_of_v<TCatalog, F>);
  TFieldDef d = Base<M>(id, name, TFieldKind::List);
  d.ResetCount = resetCount;
  if constexpr (F::kKeepsStoredForm) d.StoredItemSchema = &F::Item::Schema;
  return d;
}
// The same field, set by the record before each save (see TFieldDef::Derived).
inline TFieldDef Derived(TFieldDef d) {
  d.Derived = true;
  return d;
}
// An owned sub-record, always written.
template <auto M>
TFieldDef Record(int32_t id, const char* name) {
  static_assert(std::is_base_of_v<TCatalogBaseItem, typename MemberTraits<decltype(M)>::Field>);
  return Base<M>(id, name, TFieldKind::Record);
}

}  // namespace chunk

// Declares the table of a record class: a static Schema() defined in the .cpp, and GetSchema().
#define KESTREL_RECORD_SCHEMA                       \
  static const TRecordSchema& Schema();             \
  const TRecordSchema& GetSchema() const override { \
    return Schema();                                \
  }
