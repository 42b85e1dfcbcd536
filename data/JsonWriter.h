#pragma once
// JSON text written as it is produced, laid out as TJson's dump with an indent of one space (one
// member or element a line, "{}" and "[]" for empty ones), so that a file of any size can be
// printed without building its whole document first. Text is kept in a buffer and handed to the
// output stream whenever the buffer grows large, and at Finish; with no output stream it all stays
// in the buffer. A writer dropped before Finish hands over nothing more.
#include <cstdint>
#include <cstdio>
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
  const std::string& Text() const { return Buffer; }

 private:
  void BeforeValue();
  // Ends the previous member or element (if any) and starts the next line of the open one.
  void NewLine();
  void Indent(size_t depth);
  void Close(char closing);
  void Escaped(std::string_view text);
  void FlushIfLarge();
  void Flush();

  std::FILE* Out;
  std::string Buffer;
  // How many members or elements each open object or array has so far.
  std::vector<size_t> Counts;
  bool AfterKey = false;
};

// Records and lists in the JSON form of RecordToJson and ListToJson, written as they are read.
void WriteRecordJson(TJsonWriter& out, TCatalogBaseItem& record);
// The members of a record's JSON, "ID" first unless left out, into the object `out` has open.
void WriteRecordMembers(TJsonWriter& out, TCatalogBaseItem& record, bool withId);
void WriteListJson(TJsonWriter& out, TCatalog& list);
