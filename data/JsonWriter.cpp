#include "data/JsonWriter.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>
#include <unordered_map>

namespace {

// Text is handed to the output stream in pieces of about this size.
constexpr size_t kFlushSize = 1 << 16;

// A line's start: the comma that ends the previous member or element, the line break and the
// indent, for indents of up to kShortIndent spaces.
constexpr size_t kShortIndent = 62;
constexpr auto kLineStart = [] {
  std::array<char, 2 + kShortIndent> text{};
  text[0] = ',';
  text[1] = '\n';
  for (size_t i = 2; i < text.size(); ++i) text[i] = ' ';
  return text;
}();

// How the fields of a record class are written: each field's key, quoted with its colon, or empty
// where the field is not written. A field is written when it holds a value and is the first such
// field of its name (two chunk ids may be bound to one field); in a record with an ID, not when it
// is named "ID" either, as the ID comes first.
struct TRecordKeys {
  bool Item = false;
  std::vector<std::string> Keys;
};

std::string QuotedKey(std::string_view name) {
  TJsonWriter text;
  text.String(name);
  return std::string(text.Text()) + ": ";
}

const TRecordKeys& RecordKeys(TCatalogBaseItem& record) {
  static std::unordered_map<const TRecordSchema*, TRecordKeys> known;
  // Records of one class come in runs: the last answer is kept at hand.
  static const TRecordSchema* lastSchema = nullptr;
  static const TRecordKeys* lastKeys = nullptr;
  const TRecordSchema& schema = record.GetSchema();
  if (&schema == lastSchema) return *lastKeys;
  auto [it, added] = known.try_emplace(&schema);
  if (added) {
    // A table belongs to one record class, which has an ID or not.
    it->second.Item = dynamic_cast<TCatalogItem*>(&record) != nullptr;
    const auto& fields = schema.Fields();
    for (size_t i = 0; i < fields.size(); ++i) {
      bool written = fields[i].Kind != TFieldKind::None;
      for (size_t j = 0; written && j < i; ++j)
        if (fields[j].Kind != TFieldKind::None &&
            std::string_view(fields[j].Name) == std::string_view(fields[i].Name))
          written = false;
      if (it->second.Item && std::string_view(fields[i].Name) == "ID") written = false;
      it->second.Keys.push_back(written ? QuotedKey(fields[i].Name) : std::string());
    }
  }
  lastSchema = &schema;
  lastKeys = &it->second;
  return it->second;
}

// The characters a JSON string cannot hold as they are: quotes, backslashes, control characters.
constexpr bool NeedsEscape(unsigned char c) {
  return c < 0x20 || c == '"' || c == '\\';
}

}  // namespace

char* TJsonWriter::Grow(size_t n) {
  size_t capacity = std::max({Capacity * 2, Size + n, kFlushSize + 4 * kRoom});
  auto data = std::make_unique<char[]>(capacity);
  if (Size) std::memcpy(data.get(), Data.get(), Size);
  Data = std::move(data);
  Capacity = capacity;
  return Data.get() + Size;
}

void TJsonWriter::Put(std::string_view text) {
  if (text.empty()) return;
  std::memcpy(Room(text.size()), text.data(), text.size());
  Size += text.size();
}

void TJsonWriter::Indent(size_t depth) {
  std::memset(Room(depth), ' ', depth);
  Size += depth;
}

char* TJsonWriter::ValueStart() {
  if (AfterKey || Counts.empty()) {
    AfterKey = false;
    return Room(kRoom);
  }
  return LineStart();
}

char* TJsonWriter::LineStart() {
  size_t depth = Counts.size();
  bool first = Counts.back()++ == 0;  // no comma before the first
  if (depth > kShortIndent) {
    Put(std::string_view(kLineStart.data() + first, first ? 1 : 2));
    Indent(depth);
    return Room(kRoom);
  }
  // The whole line start is copied at a fixed size (the cheapest copy), then cut to its length.
  char* p = Room(kLineStart.size() + kRoom);
  if (first) {
    std::memcpy(p, kLineStart.data() + 1, kLineStart.size() - 1);
    return p + 1 + depth;
  }
  std::memcpy(p, kLineStart.data(), kLineStart.size());
  return p + 2 + depth;
}

void TJsonWriter::Key(std::string_view name) {
  Advance(LineStart());
  Put('"');
  Escaped(name);
  Put("\": ");
  AfterKey = true;
}

void TJsonWriter::QuotedKey(std::string_view key) {
  char* p = LineStart();
  if (key.size() <= kRoom) {
    std::memcpy(p, key.data(), key.size());
    Advance(p + key.size());
  } else {
    Advance(p);
    Put(key);
  }
  AfterKey = true;
}

void TJsonWriter::BeginObject() {
  char* p = ValueStart();
  *p = '{';
  Advance(p + 1);
  Counts.push_back(0);
}

void TJsonWriter::BeginArray() {
  char* p = ValueStart();
  *p = '[';
  Advance(p + 1);
  Counts.push_back(0);
}

void TJsonWriter::Close(char closing) {
  size_t count = Counts.back();
  Counts.pop_back();
  if (count > 0) {
    Put('\n');
    Indent(Counts.size());
  }
  Put(closing);
  FlushIfLarge();
}

void TJsonWriter::EndObject() {
  Close('}');
}

void TJsonWriter::EndArray() {
  Close(']');
}

void TJsonWriter::Int(int64_t value) {
  char* p = ValueStart();
  Advance(std::to_chars(p, p + kRoom, value).ptr);
}

void TJsonWriter::Double(double value) {
  Value(TJson(value));
}

void TJsonWriter::String(std::string_view text) {
  char* p = ValueStart();
  *p = '"';
  Advance(p + 1);
  Escaped(text);
  Put('"');
  FlushIfLarge();
}

void TJsonWriter::Bytes(std::string_view bytes) {
  char* p = ValueStart();
  *p = '"';
  Advance(p + 1);
  size_t start = 0;
  for (size_t i = 0; i < bytes.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(bytes[i]);
    if (c < 0x80 && !NeedsEscape(c)) continue;
    Put(bytes.substr(start, i - start));
    start = i + 1;
    if (c >= 0x80) {
      Put(static_cast<char>(0xC0 | (c >> 6)));
      Put(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
      Escaped(bytes.substr(i, 1));
    }
  }
  Put(bytes.substr(start));
  Put('"');
  FlushIfLarge();
}

void TJsonWriter::Value(const TJson& value) {
  if (value.is_object()) {
    BeginObject();
    for (auto it = value.begin(); it != value.end(); ++it) {
      Key(it.key());
      Value(it.value());
    }
    EndObject();
  } else if (value.is_array()) {
    BeginArray();
    for (const TJson& element : value) Value(element);
    EndArray();
  } else {
    Advance(ValueStart());
    Put(value.dump());
    FlushIfLarge();
  }
}

// Quotes, backslashes and control characters escaped as TJson escapes them; everything else,
// UTF-8 sequences included, as it is.
void TJsonWriter::Escaped(std::string_view text) {
  size_t plain = 0;
  while (plain < text.size() && !NeedsEscape(static_cast<unsigned char>(text[plain]))) ++plain;
  Put(text.substr(0, plain));
  for (char ch : text.substr(plain)) {
    switch (ch) {
      case '"':
        Put("\\\"");
        break;
      case '\\':
        Put("\\\\");
        break;
      case '\b':
        Put("\\b");
        break;
      case '\f':
        Put("\\f");
        break;
      case '\n':
        Put("\\n");
        break;
      case '\r':
        Put("\\r");
        break;
      case '\t':
        Put("\\t");
        break;
      default:
        if (static_cast<unsigned char>(ch) < 0x20) {
          char code[8];
          std::snprintf(code, sizeof code, "\\u%04x", static_cast<unsigned>(ch));
          Put(code);
        } else {
          Put(ch);
        }
    }
  }
}

void TJsonWriter::Finish() {
  Put('\n');
  Flush();
}

void TJsonWriter::FlushIfLarge() {
  if (Out && Size >= kFlushSize) Flush();
}

void TJsonWriter::Flush() {
  if (!Out || Size == 0) return;
  std::fwrite(Data.get(), 1, Size, Out);
  Size = 0;
}

void WriteRecordMembers(TJsonWriter& out, TCatalogBaseItem& record, bool withId) {
  const TRecordKeys& keys = RecordKeys(record);
  if (keys.Item && withId) {
    out.QuotedKey("\"ID\": ");
    out.Int(static_cast<TCatalogItem&>(record).ID);
  }
  size_t index = 0;
  for (const TFieldDef& d : record.GetSchema().Fields()) {
    const size_t position = index++;
    const std::string& key = keys.Keys[position];
    if (key.empty()) continue;
    out.QuotedKey(key);
    if (record.MarkedLeftOut(position)) {
      out.Value(nullptr);
      continue;
    }
    void* p = d.Access(record);
    switch (d.Kind) {
      case TFieldKind::Integer:
        out.Int(*static_cast<int32_t*>(p));
        break;
      case TFieldKind::Flag:
        out.Int(*static_cast<uint8_t*>(p));
        break;
      case TFieldKind::Double:
        out.Double(*static_cast<double*>(p));
        break;
      case TFieldKind::String:
        out.Bytes(*static_cast<std::string*>(p));
        break;
      case TFieldKind::Raw: {
        size_t n = d.RawSize / d.Elem.Size;
        if (n == 1) {
          out.Int(ReadRawElement(p, 0, d.Elem));
        } else {
          out.BeginArray();
          for (size_t i = 0; i < n; ++i) out.Int(ReadRawElement(p, i, d.Elem));
          out.EndArray();
        }
        break;
      }
      case TFieldKind::Buffer:
        out.BeginArray();
        for (size_t i = 0, n = d.Buffer->Count(p); i < n; ++i) out.Int(d.Buffer->Get(p, i));
        out.EndArray();
        break;
      case TFieldKind::List:
        WriteListJson(out, *static_cast<TCatalog*>(p));
        break;
      case TFieldKind::Record:
        WriteRecordJson(out, *static_cast<TCatalogBaseItem*>(p));
        break;
      case TFieldKind::None:
        break;
    }
  }
}

void WriteRecordJson(TJsonWriter& out, TCatalogBaseItem& record) {
  out.BeginObject();
  WriteRecordMembers(out, record, true);
  out.EndObject();
}

void WriteListJson(TJsonWriter& out, TCatalog& list) {
  out.BeginArray();
  for (int32_t i = 0; i < list.Count(); ++i) WriteRecordJson(out, *list.ItemAt(i));
  out.EndArray();
}
