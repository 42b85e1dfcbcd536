#pragma once
// Map events and the records that carry an event command list: command lines and lists, the page
// condition, the map event page, the map event, and their lists.
#include <algorithm>
#include <iterator>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "data/Catalog.h"
#include "data/LD_MoveRoute.h"

// One event command line as a list holds it: a code, the nesting depth of the line, a text
// operand and integer parameters. The text and the parameters are views into storage owned by
// someone else: a list's own blocks for the lines a list hands out (valid while the list is
// neither changed nor destroyed), or the strings and vectors a line is built from.
class TLcfEventScriptLine {
 public:
  int32_t Code = 0;
  int32_t Indent = 0;
  std::string_view Text;
  std::span<const int32_t> Params;

  int32_t ParamCount() const { return static_cast<int32_t>(Params.size()); }
  // The parameter, or 0 outside 0..ParamCount-1.
  int32_t GetParam(int32_t index) const {
    return index >= 0 && index < ParamCount() ? Params[static_cast<size_t>(index)] : 0;
  }
  void SaveToStream(TWriter& w) const;
  // Equal code, indent, text and parameters.
  bool operator==(const TLcfEventScriptLine& other) const;
};

// An event command line that holds its own text and parameters: the form a line is built in
// before it is added to a list, and in which one line is read or written alone.
class TEventLineValue {
 public:
  int32_t Code = 0;
  int32_t Indent = 0;
  std::string Text;
  std::vector<int32_t> Params;

  TEventLineValue() = default;
  TEventLineValue(int32_t code, int32_t indent, std::string text = {},
                  std::vector<int32_t> params = {})
      : Code(code), Indent(indent), Text(std::move(text)), Params(std::move(params)) {}
  explicit TEventLineValue(const TLcfEventScriptLine& line)
      : Code(line.Code),
        Indent(line.Indent),
        Text(line.Text),
        Params(line.Params.begin(), line.Params.end()) {}
  // The line viewing this value's text and parameters.
  operator TLcfEventScriptLine() const { return {Code, Indent, Text, Params}; }

  int32_t ParamCount() const { return static_cast<int32_t>(Params.size()); }
  void SetParamCount(int32_t count) { Params.resize(static_cast<size_t>(std::max(count, 0))); }
  // The parameter, or 0 outside 0..ParamCount-1.
  int32_t GetParam(int32_t index) const {
    return index >= 0 && index < ParamCount() ? Params[static_cast<size_t>(index)] : 0;
  }
  // Stores the parameter inside 0..ParamCount-1; does nothing outside.
  void SetParam(int32_t index, int32_t value) {
    if (index >= 0 && index < ParamCount()) Params[static_cast<size_t>(index)] = value;
  }
  void LoadFromStream(TReader& r);
  void SaveToStream(TWriter& w) const { TLcfEventScriptLine(*this).SaveToStream(w); }
  bool operator==(const TEventLineValue&) const = default;
};

// An event command list. Its stream form is the lines back to back, with no count and no end: the
// list ends where the bytes end.
//
// The lines keep their texts and parameters in two blocks of the list, not in a string and a
// vector each: a list of any length is made with a few allocations and freed with as many, which
// is what entering a map full of events costs.
class TLcfEventScriptList {
 public:
  TLcfEventScriptList() = default;
  TLcfEventScriptList(const TLcfEventScriptList& source) { *this = source; }
  TLcfEventScriptList& operator=(const TLcfEventScriptList& source);
  // Moving keeps the blocks, and with them the views of the lines.
  TLcfEventScriptList(TLcfEventScriptList&&) noexcept = default;
  TLcfEventScriptList& operator=(TLcfEventScriptList&&) noexcept = default;

  int32_t Count() const { return static_cast<int32_t>(LineList.size()); }
  // The line at a 0-based index; raises for an index out of range.
  const TLcfEventScriptLine& GetLine(int32_t index) const;
  const std::vector<TLcfEventScriptLine>& Lines() const { return LineList; }

  // Copies the line's text and parameters into the list.
  void AddLine(const TLcfEventScriptLine& line) { InsertLine(Count(), line); }
  // The line put before the line at the index (at the end for Count()).
  void InsertLine(int32_t index, const TLcfEventScriptLine& line);
  // Stores a parameter of the line at an index inside its 0..ParamCount-1; does nothing outside.
  void SetParam(int32_t lineIndex, int32_t index, int32_t value);
  void Clear();
  void LoadFromStream(TReader& r);
  void SaveToStream(TWriter& w) const;
  void Assign(const TLcfEventScriptList& source) { *this = source; }
  bool operator==(const TLcfEventScriptList& other) const { return LineList == other.LineList; }

 private:
  // Makes room for that many more texts and parameters, pointing the lines at the new blocks when
  // they move.
  void Reserve(size_t textBytes, size_t params);
  void PointLinesAt(const char* oldText, const int32_t* oldParams);

  std::vector<TLcfEventScriptLine> LineList;
  std::vector<char> Texts;
  std::vector<int32_t> Params;
};

// The base of every record that carries a command list (map event pages, battle event pages,
// common events). The subclass binds ScriptSize and ScriptData under its own chunk ids, with
// ScriptSize's save default 0 and reset 4.
class TLcfBaseEventPageItem : public TCatalogItem {
 public:
  explicit TLcfBaseEventPageItem(int32_t id) : TCatalogItem(id) {}

  int32_t ScriptSize = 4;
  std::vector<uint8_t> ScriptData;
  TLcfEventScriptList Script;

  // Reset leaves one line: code 0, indent 0, no text, no parameters.
  void Reset() override;
  void AfterLoad() override { DecodeScript(); }
  void BeforeSave() override { EncodeScript(); }
  // Decodes the first ScriptSize bytes of ScriptData (no more than it holds) into Script.
  void DecodeScript();
  void EncodeScript();
};

// Which conditions a page's Flags select.
enum : uint8_t {
  kCondSwitchA = 0x01,
  kCondSwitchB = 0x02,
  kCondVariable = 0x04,
  kCondItem = 0x08,
  kCondActor = 0x10,
  kCondTimer = 0x20,
  kCondTimer2 = 0x40,
};

class TLcfEventCondition : public TCatalogBaseItem {
 public:
  TLcfEventCondition() { Reset(); }
  KESTREL_RECORD_SCHEMA

  uint8_t Flags{};
  int32_t SwitchA{};
  int32_t SwitchB{};
  int32_t VariableID{};
  int32_t VariableValue{};
  int32_t ItemID{};
  int32_t ActorID{};
  int32_t TimerSeconds{};
  int32_t Timer2Seconds{};
  int32_t CompareOp{};
};

// A variable compared with a value by operator 0 equal, 1 greater or equal, 2 less or equal,
// 3 greater, 4 less, 5 not equal (a page's CompareOp, a branch line's operator); another operator
// fails.
bool CompareValues(int32_t value, int32_t other, int32_t op);

class TLcfEventPageItem : public TLcfBaseEventPageItem {
 public:
  explicit TLcfEventPageItem(int32_t id) : TLcfBaseEventPageItem(id) { Reset(); }
  KESTREL_RECORD_SCHEMA

  TLcfEventCondition Condition;
  std::string CharSetName;
  int32_t CharIndex{};
  uint8_t Direction{};
  int32_t Pattern{};
  uint8_t Translucent{};
  uint8_t MoveType{};
  int32_t MoveFrequency{};
  uint8_t Trigger{};
  uint8_t Layer{};
  uint8_t BlockEvents{};
  uint8_t AnimationType{};
  int32_t MoveSpeed{};
  TLcfMoveRoute MoveRoute;
};

// A list that keeps the records it is cleared of and makes its next records from them, reset. A
// map loaded over the one before (the live map on every map change) reuses the events and pages
// of that map, with the blocks of their command lists, instead of freeing them all and allocating
// as many again. The records kept are freed with the list.
template <class T, int MissingMessage>
class TReusingCatalogTable : public TCatalogTable<T, MissingMessage> {
 public:
  std::unique_ptr<TCatalogItem> NewItem(int32_t id) const override {
    if (Spare.empty()) return std::make_unique<T>(id);
    std::unique_ptr<TCatalogItem> item = std::move(Spare.back());
    Spare.pop_back();
    item->SetID(id);
    item->Reset();
    return item;
  }
  // A load reuses a kept record too, reset as a record created for the load is: the lists its
  // chunks fill are left empty.
  std::unique_ptr<TCatalogItem> NewItemForLoad(int32_t id) const override {
    if (Spare.empty()) return TCatalogTable<T, MissingMessage>::NewItemForLoad(id);
    std::unique_ptr<TCatalogItem> item = std::move(Spare.back());
    Spare.pop_back();
    item->SetID(id);
    TCatalogBaseItem::TLoadingRecord loading(T::Schema());
    item->Reset();
    return item;
  }

 protected:
  void Discard(std::vector<std::unique_ptr<TCatalogItem>>& items) override {
    // Kept in reverse, so that the next records are made from these in their order: the same
    // map loaded again gives each event its own pages back.
    Spare.insert(Spare.end(), std::make_move_iterator(items.rbegin()),
                 std::make_move_iterator(items.rend()));
    items.clear();
  }

 private:
  mutable std::vector<std::unique_ptr<TCatalogItem>> Spare;
};

class TLcfEventPage : public TReusingCatalogTable<TLcfEventPageItem, 65282> {};

class TLcfEventItem : public TCatalogItem {
 public:
  explicit TLcfEventItem(int32_t id) : TCatalogItem(id) { Reset(); }
  KESTREL_RECORD_SCHEMA

  std::string Name;
  int32_t X = 0;
  int32_t Y = 0;
  TLcfEventPage Pages;
};

class TLcfEvent : public TReusingCatalogTable<TLcfEventItem, 65281> {};
