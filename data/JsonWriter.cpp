#include "data/JsonWriter.h"

#include <charconv>
#include <unordered_map>

namespace {

// Text is handed to the output stream in pieces of about this size.
constexpr size_t kFlushSize = 1 << 16;

// For each field of a schema, whether it is written: it holds a value and is the first such field
// of its name (two chunk ids may be bound to one field); in a record with an ID, not a field named
// "ID" either, as the ID comes first.
struct TWrittenFields {
  std::vector<char> InRecord;
  std::vector<char> InItem;
};

const TWrittenFields& WrittenFields(const TRecordSchema& schema) {
  static std::unordered_map<const TRecordSchema*, TWrittenFields> known;
  // Records of one class come in runs: the last answer is kept at hand.
  static const TRecordSchema* lastSchema = nullptr;
  static const TWrittenFields* lastFields = nullptr;
  if (&schema == lastSchema) return *lastFields;
  auto [it, added] = known.try_emplace(&schema);
  if (added) {
    const auto& fields = schema.Fields();
    for (size_t i = 0; i < fields.size(); ++i) {
      bool written = fields[i].Kind != TFieldKind::None;
      for (size_t j = 0; written && j < i; ++j)
        if (fields[j].Kind != TFieldKind::None &&
            std::string_view(fields[j].Name) == std::string_view(fields[i].Name))
          written = false;
      it->second.InRecord.push_back(written ? 1 : 0);
      it->second.InItem.push_back(written && std::string_view(fields[i].Name) != "ID" ? 1 : 0);
    }
  }
  lastSchema = &schema;
  lastFields = &it->second;
  return it->second;
}

// The characters a JSON string cannot hold as they are: quotes, backslashes, control characters.
constexpr bool NeedsEscape(unsigned char c) {
  return c < 0x20 || c == '"' || c == '\\';
}

}  // namespace

void TJsonWriter::Indent(size_t depth) {
  Buffer.append(depth, ' ');
}

void TJsonWriter::BeforeValue() {
  if (AfterKey) {
    AfterKey = false;
    return;
  }
  if (Counts.empty()) return;
  NewLine();
}

void TJsonWriter::NewLine() {
  // The comma, the line break and the indent in one piece while the indent is short.
  constexpr size_t kShort = 62;
  static const std::string kPrefix = ",\n" + std::string(kShort, ' ');
  size_t depth = Counts.size();
  size_t first = Counts.back()++ == 0 ? 1 : 0;
  if (depth <= kShort) {
    Buffer.append(kPrefix, first, 2 - first + depth);
  } else {
    Buffer.append(kPrefix, first, 2 - first);
    Indent(depth);
  }
}

void TJsonWriter::Key(std::string_view name) {
  NewLine();
  Buffer += '"';
  Escaped(name);
  Buffer += "\": ";
  AfterKey = true;
}

void TJsonWriter::BeginObject() {
  BeforeValue();
  Buffer += '{';
  Counts.push_back(0);
}

void TJsonWriter::BeginArray() {
  BeforeValue();
  Buffer += '[';
  Counts.push_back(0);
}

void TJsonWriter::Close(char closing) {
  size_t count = Counts.back();
  Counts.pop_back();
  if (count > 0) {
    Buffer += '\n';
    Indent(Counts.size());
  }
  Buffer += closing;
  FlushIfLarge();
}

void TJsonWriter::EndObject() {
  Close('}');
}

void TJsonWriter::EndArray() {
  Close(']');
}

void TJsonWriter::Int(int64_t value) {
  BeforeValue();
  char digits[24];
  auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
  Buffer.append(digits, end);
}

void TJsonWriter::Double(double value) {
  Value(TJson(value));
}

void TJsonWriter::String(std::string_view text) {
  BeforeValue();
  Buffer += '"';
  Escaped(text);
  Buffer += '"';
  FlushIfLarge();
}

void TJsonWriter::Bytes(std::string_view bytes) {
  BeforeValue();
  Buffer += '"';
  size_t start = 0;
  for (size_t i = 0; i < bytes.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(bytes[i]);
    if (c < 0x80 && !NeedsEscape(c)) continue;
    Buffer.append(bytes, start, i - start);
    start = i + 1;
    if (c >= 0x80) {
      Buffer += static_cast<char>(0xC0 | (c >> 6));
      Buffer += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      Escaped(bytes.substr(i, 1));
    }
  }
  Buffer.append(bytes, start);
  Buffer += '"';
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
    BeforeValue();
    Buffer += value.dump();
    FlushIfLarge();
  }
}

// Quotes, backslashes and control characters escaped as TJson escapes them; everything else,
// UTF-8 sequences included, as it is.
void TJsonWriter::Escaped(std::string_view text) {
  size_t plain = 0;
  while (plain < text.size() && !NeedsEscape(static_cast<unsigned char>(text[plain]))) ++plain;
  Buffer.append(text, 0, plain);
  for (char ch : text.substr(plain)) {
    switch (ch) {
      case '"':
        Buffer += "\\\"";
        break;
      case '\\':
        Buffer += "\\\\";
        break;
      case '\b':
        Buffer += "\\b";
        break;
      case '\f':
        Buffer += "\\f";
        break;
      case '\n':
        Buffer += "\\n";
        break;
      case '\r':
        Buffer += "\\r";
        break;
      case '\t':
        Buffer += "\\t";
        break;
      default:
        if (static_cast<unsigned char>(ch) < 0x20) {
          char code[8];
          std::snprintf(code, sizeof code, "\\u%04x", static_cast<unsigned>(ch));
          Buffer += code;
        } else {
          Buffer += ch;
        }
    }
  }
}

void TJsonWriter::Finish() {
  Buffer += '\n';
  Flush();
}

void TJsonWriter::FlushIfLarge() {
  if (Out && Buffer.size() >= kFlushSize) Flush();
}

void TJsonWriter::Flush() {
  if (!Out || Buffer.empty()) return;
  std::fwrite(Buffer.data(), 1, Buffer.size(), Out);
  Buffer.clear();
}

void WriteRecordMembers(TJsonWriter& out, TCatalogBaseItem& record, bool withId) {
  auto* item = dynamic_cast<TCatalogItem*>(&record);
  if (item && withId) {
    out.Key("ID");
    out.Int(item->ID);
  }
  const TRecordSchema& schema = record.GetSchema();
  const TWrittenFields& fields = WrittenFields(schema);
  const std::vector<char>& written = item ? fields.InItem : fields.InRecord;
  size_t index = 0;
  for (const TFieldDef& d : schema.Fields()) {
    if (!written[index++]) continue;
    void* p = d.Access(record);
    out.Key(d.Name);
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
