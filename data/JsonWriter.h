#pragma once
// JSON text written as it is produced, laid out as TJson's dump with an indent of one space (one
// member or element a line, "{}" and "[]" for empty ones), so that a file of any size can be
// printed without building its whole document first. Text is kept in a buffer and handed to the
// output stream whenever the buffer grows large, and at Finish; with no output stream it all stays
// in the buffer. A writer dropped before Finish hands over nothing more.
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "data/CatalogJson.h"

class TJsonWriter {
 public:
  explicit TJsonWriter(std::FILE* out = nullptr) : Out(out) {}
  TJsonWriter(const TJsonWriter&) = delete;
  TJsonWriter& operator=(const TJsonWriter&) = delete;

  void BeginObject();
  void EndObject();
  void BeginArray();
  void EndArray();
  // The name of the next member of the object being written.
  void Key(std::string_view name);
  // The same with the name quoted and escaped already, and its colon and space: "\"Name\": ".
  void QuotedKey(std::string_view key);
  void Int(int64_t value);
  void Double(double value);
  // A string of UTF-8 text.
  void String(std::string_view text);
  // A string of bytes, each byte written as the code point of the same value.
  void Bytes(std::string_view bytes);
  // A value built already.
  void Value(const TJson& value);
  // Ends the text with a line break and hands everything to the output stream.
  void Finish();

  // What is written and not yet handed over (everything when there is no output stream).
  std::string_view Text() const { return std::string_view(Data.get(), Size); }

 private:
  // Where the next value starts: after its key, or on a line of its own in an open array; there
  // is room for kRoom bytes from there on, which the caller writes and ends with Advance.
  char* ValueStart();
  // Ends the previous member or element (if any) and starts the next line of the open object or
  // array; returns where to write, with kRoom bytes of room.
  char* LineStart();
  // Makes room for n bytes after the text and returns where they go.
  char* Room(size_t n) { return Capacity - Size >= n ? Data.get() + Size : Grow(n); }
  char* Grow(size_t n);
  // The text now ends at `end`.
  void Advance(const char* end) { Size = static_cast<size_t>(end - Data.get()); }
  void Put(std::string_view text);
  void Put(char c) {
    *Room(1) = c;
    ++Size;
  }
  void Indent(size_t depth);
  void Close(char closing);
  void Escaped(std::string_view text);
  void FlushIfLarge();
  void Flush();

  static constexpr size_t kRoom = 128;

  std::FILE* Out;
  std::unique_ptr<char[]> Data;
  size_t Size = 0;
  size_t Capacity = 0;
  // How many members or elements each open object or array has so far.
  std::vector<size_t> Counts;
  bool AfterKey = false;
};

// Records and lists in the JSON form of RecordToJson and ListToJson, written as they are read.
void WriteRecordJson(TJsonWriter& out, TCatalogBaseItem& record);
// The members of a record's JSON, "ID" first unless left out, into the object `out` has open.
void WriteRecordMembers(TJsonWriter& out, TCatalogBaseItem& record, bool withId);
void WriteListJson(TJsonWriter& out, TCatalog& list);
