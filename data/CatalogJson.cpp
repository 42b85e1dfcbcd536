/*
 * Converts records and lists to JSON and back by walking each record's schema table instead of
 * naming fields in code. Writing and reading are each a pair of mutually recursive functions, one
 * for a record and one for a list, so nesting in the data becomes nesting in the JSON. Null
 * members and the marks kept on a record carry whether a field had a chunk, so that a later save
 * can repeat it. Reading goes through range and type checks that raise with the field's name, and
 * a failure leaves the target partly filled.
 */
#include "data/CatalogJson.h"

#include <cstring>
#include <limits>

namespace {

[[noreturn]] void Bad(const std::string& what, const std::string& why) {
  throw Exception("JSON: " + what + ": " + why);
}

// The bounds follow from the element's width and sign: one signed byte allows -128 to 127, two
// unsigned bytes allow 0 to 65535. The shifts are done in 64 bits, so four-byte unsigned elements
// fit too; a width of eight would overflow them.
int64_t IntegerIn(const TJson& j, TElemType e, const std::string& what) {
  if (!j.is_number_integer()) Bad(what, "an integer is expected");
  int64_t v = j.get<int64_t>();
  int bits = e.Size * 8;
  int64_t lo = e.Signed ? -(int64_t{1} << (bits - 1)) : 0;
  int64_t hi = e.Signed ? (int64_t{1} << (bits - 1)) - 1 : (int64_t{1} << bits) - 1;
  if (v < lo || v > hi) Bad(what, "value out of range");
  return v;
}

}  // namespace

// The sign comes from the cast to the signed type of the same width: byte 0xFF gives -1 when
// signed and 255 otherwise. Wider elements are copied out with memcpy because the address may not
// be aligned for them. Any size other than 1 or 2 reads four bytes.
int64_t ReadRawElement(const void* data, size_t index, TElemType e) {
  const auto* p = static_cast<const uint8_t*>(data) + index * e.Size;
  switch (e.Size) {
    case 1:
      return e.Signed ? static_cast<int64_t>(static_cast<int8_t>(*p)) : *p;
    case 2: {
      uint16_t v;
      std::memcpy(&v, p, 2);
      return e.Signed ? static_cast<int64_t>(static_cast<int16_t>(v)) : v;
    }
    default: {
      uint32_t v;
      std::memcpy(&v, p, 4);
      return e.Signed ? static_cast<int64_t>(static_cast<int32_t>(v)) : v;
    }
  }
}

TJson BytesToJsonString(const std::string& bytes) {
  std::string utf8;
  utf8.reserve(bytes.size());
  for (unsigned char c : bytes) {
    if (c < 0x80) {
      utf8 += static_cast<char>(c);
    } else {
      // Bytes from 0x80 up take two UTF-8 bytes: 0xE9 becomes 0xC3 0xA9.
      utf8 += static_cast<char>(0xC0 | (c >> 6));
      utf8 += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return TJson(utf8);
}

std::string JsonStringToBytes(const TJson& json, const std::string& what) {
  if (!json.is_string()) Bad(what, "a string is expected");
  const std::string& s = json.get_ref<const std::string&>();
  std::string bytes;
  bytes.reserve(s.size());
  for (size_t i = 0; i < s.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    if (c < 0x80) {
      bytes += static_cast<char>(c);
    } else if ((c & 0xE0) == 0xC0 && i + 1 < s.size() && c <= 0xC3) {
      // Lead bytes up to 0xC3 cover code points up to U+00FF, so the result fits one byte: 0xC3
      // 0xA9 gives back 0xE9. The increment consumes the second byte of the pair.
      bytes += static_cast<char>(((c & 0x1F) << 6) | (static_cast<unsigned char>(s[++i]) & 0x3F));
    } else {
      Bad(what, "characters above U+00FF cannot be stored as bytes");
    }
  }
  return bytes;
}

TJson RecordToJson(TCatalogBaseItem& record) {
  TJson out = TJson::object();
  // Written first, and the ordered JSON type keeps it there. ListFromJson refuses an object
  // without it.
  if (auto* item = dynamic_cast<TCatalogItem*>(&record)) out["ID"] = item->ID;
  const std::vector<TFieldDef>& fields = record.GetSchema().Fields();
  for (size_t i = 0; i < fields.size(); ++i) {
    const TFieldDef& d = fields[i];
    if (out.contains(d.Name)) continue;  // two chunk ids bound to one field
    // RecordFromJson turns this null back into the same mark.
    if (record.MarkedLeftOut(i)) {
      out[d.Name] = nullptr;
      continue;
    }
    void* p = d.Access(record);
    switch (d.Kind) {
      case TFieldKind::Integer:
        out[d.Name] = *static_cast<int32_t*>(p);
        break;
      case TFieldKind::Flag:
        out[d.Name] = *static_cast<uint8_t*>(p);
        break;
      case TFieldKind::Double:
        out[d.Name] = *static_cast<double*>(p);
        break;
      case TFieldKind::String:
        out[d.Name] = BytesToJsonString(*static_cast<std::string*>(p));
        break;
      case TFieldKind::Raw: {
        // A raw field of a single element is written as a plain integer, not as an array of one.
        size_t n = d.RawSize / d.Elem.Size;
        if (n == 1) {
          out[d.Name] = ReadRawElement(p, 0, d.Elem);
        } else {
          TJson a = TJson::array();
          for (size_t i = 0; i < n; ++i) a.push_back(ReadRawElement(p, i, d.Elem));
          out[d.Name] = std::move(a);
        }
        break;
      }
      case TFieldKind::Buffer: {
        TJson a = TJson::array();
        for (size_t i = 0, n = d.Buffer->Count(p); i < n; ++i) a.push_back(d.Buffer->Get(p, i));
        out[d.Name] = std::move(a);
        break;
      }
      case TFieldKind::List:
        out[d.Name] = ListToJson(*static_cast<TCatalog*>(p));
        break;
      case TFieldKind::Record:
        out[d.Name] = RecordToJson(*static_cast<TCatalogBaseItem*>(p));
        break;
      case TFieldKind::None:
        break;
    }
  }
  return out;
}

TJson ListToJson(TCatalog& list) {
  TJson a = TJson::array();
  for (int32_t i = 0; i < list.Count(); ++i) a.push_back(RecordToJson(*list.ItemAt(i)));
  return a;
}

void RecordFromJson(TCatalogBaseItem& record, const TJson& json) {
  if (!json.is_object()) Bad("record", "an object is expected");
  // Fields missing from the object keep the values this gives them.
  record.Reset();
  const TRecordSchema& schema = record.GetSchema();
  // Every key is checked before the first value is stored, so an unknown name raises without any
  // field having been set from the JSON.
  for (auto it = json.begin(); it != json.end(); ++it) {
    const std::string& key = it.key();
    if (key == "ID") {
      if (!dynamic_cast<TCatalogItem*>(&record)) Bad(key, "this record has no ID");
      continue;  // set by the owning list
    }
    if (!schema.FindByName(key)) Bad(key, "no such field");
  }
  // Fields are set in chunk order and bound as a load binds them, so that a record's hooks see
  // the fields that come before (a tile layer takes the map's size before its tiles are set).
  const std::vector<TFieldDef>& fields = schema.Fields();
  for (size_t position = 0; position < fields.size(); ++position) {
    const TFieldDef& field = fields[position];
    if (schema.FindByName(field.Name) != &field) continue;  // two chunk ids bound to one field
    auto found = json.find(field.Name);
    if (found == json.end()) continue;
    const std::string& key = field.Name;
    const TJson& value = *found;
    // null: the file holds no chunk for the field, which keeps its reset value and is left out
    // again when written.
    if (value.is_null()) {
      if (!MayBeLeftOut(field)) Bad(key, "a value is expected: this field is always written");
      // Derived fields accept null but get no mark.
      if (!field.Derived) record.MarkLeftOut(position);
      continue;
    }
    TCatalogVarData v;
    // From here on the definition and address that the record hands back are used, not the schema
    // entry; without a definition the value is ignored.
    record.GetVarData(field.Id, v, true);
    if (!v.Def) continue;
    const TFieldDef* d = v.Def;
    void* p = v.Data;
    // A value equal to the save default, where the reset gives another, stands in the file as a
    // chunk: it is written so again.
    const bool resetAtDefault = MayBeLeftOut(*d) && AtSaveDefault(*d, p);
    switch (d->Kind) {
      case TFieldKind::Integer:
        *static_cast<int32_t*>(p) = static_cast<int32_t>(IntegerIn(value, {4, true}, key));
        break;
      case TFieldKind::Flag:
        *static_cast<uint8_t*>(p) = static_cast<uint8_t>(IntegerIn(value, {1, false}, key));
        break;
      case TFieldKind::Double:
        if (!value.is_number()) Bad(key, "a number is expected");
        *static_cast<double*>(p) = value.get<double>();
        break;
      case TFieldKind::String:
        *static_cast<std::string*>(p) = JsonStringToBytes(value, key);
        break;
      case TFieldKind::Raw: {
        size_t n = d->RawSize / d->Elem.Size;
        auto* bytes = static_cast<uint8_t*>(p);
        auto put = [&](size_t i, const TJson& v) {
          // Copies the low bytes of the value, which relies on little-endian order: -2 in a
          // two-byte element is stored as FE FF.
          uint32_t x = static_cast<uint32_t>(IntegerIn(v, d->Elem, key));
          std::memcpy(bytes + i * d->Elem.Size, &x, d->Elem.Size);
        };
        // A single element may also come as an array of one.
        if (n == 1 && !value.is_array()) {
          put(0, value);
        } else {
          if (!value.is_array() || value.size() != n)
            Bad(key, "an array of " + std::to_string(n) + " integers is expected");
          for (size_t i = 0; i < n; ++i) put(i, value[i]);
        }
        break;
      }
      case TFieldKind::Buffer:
        if (!value.is_array()) Bad(key, "an array of integers is expected");
        // The sizes are compared in bytes: a size of 8 with two-byte elements demands four
        // integers.
        if (v.ExactSize && static_cast<int64_t>(value.size()) * d->Elem.Size != v.Size)
          Bad(key,
              "an array of " + std::to_string(v.Size / d->Elem.Size) + " integers is expected");
        d->Buffer->Resize(p, value.size());
        for (size_t i = 0; i < value.size(); ++i)
          d->Buffer->Set(p, i, IntegerIn(value[i], d->Elem, key));
        break;
      case TFieldKind::List:
        ListFromJson(*static_cast<TCatalog*>(p), value);
        break;
      case TFieldKind::Record:
        RecordFromJson(*static_cast<TCatalogBaseItem*>(p), value);
        break;
      case TFieldKind::None:
        break;
    }
    // Compares the field before and after the assignment. If the reset gives 5, the save default
    // is 0 and the JSON holds 0, the field is marked; if the reset gives 0 as well, it is not.
    if (MayBeLeftOut(*d) && !d->Derived && !resetAtDefault && AtSaveDefault(*d, p))
      record.MarkWrittenAtDefault(position);
  }
  // Both calls need every field in place. A nested record has already had its own pair by now.
  record.MatchCountsToBuffers();
  record.AfterLoad();
}

void ListFromJson(TCatalog& list, const TJson& json) {
  if (!json.is_array()) Bad("list", "an array is expected");
  list.Clear();
  for (const TJson& item : json) {
    if (!item.is_object() || !item.contains("ID") || !item["ID"].is_number_integer())
      Bad("list", "every record needs an integer \"ID\"");
    // Read as 64 bits so that the range check sees the value before it is narrowed.
    int64_t id = item["ID"].get<int64_t>();
    if (id < std::numeric_limits<int32_t>::min() || id > std::numeric_limits<int32_t>::max())
      Bad("ID", "value out of range");
    // Must come before GetOrCreateItem, after which the ID would be found in any case.
    if (list.FindItem(static_cast<int32_t>(id))) Bad("ID", "repeated ID " + std::to_string(id));
    RecordFromJson(list.GetOrCreateItem(static_cast<int32_t>(id)), item);
  }
}
