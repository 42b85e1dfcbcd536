#pragma once
// Map events and the records that carry an event command list: command lines and lists, the page
// condition, the map event page, the map event, and their lists.
#include <string>
#include <vector>

#include "data/Catalog.h"
#include "data/LD_MoveRoute.h"

// One event command: a code, the nesting depth of the line, a text operand and integer parameters.
class TLcfEventScriptLine {
 public:
  int32_t Code = 0;
  int32_t Indent = 0;
  std::string Text;
  std::vector<int32_t> Params;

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
  void SaveToStream(TWriter& w) const;
  bool operator==(const TLcfEventScriptLine&) const = default;
};

// An event command list. Its stream form is the lines back to back, with no count and no end: the
// list ends where the bytes end.
class TLcfEventScriptList {
 public:
  int32_t Count() const { return static_cast<int32_t>(Lines.size()); }
  // The line at a 0-based index; raises for an index out of range.
  const TLcfEventScriptLine& GetLine(int32_t index) const;
  TLcfEventScriptLine& GetLine(int32_t index);
  void AddLine(TLcfEventScriptLine line) { Lines.push_back(std::move(line)); }
  void Clear() { Lines.clear(); }
  void LoadFromStream(TReader& r);
  void SaveToStream(TWriter& w) const;
  void Assign(const TLcfEventScriptList& source) { Lines = source.Lines; }
  bool operator==(const TLcfEventScriptList&) const = default;

  std::vector<TLcfEventScriptLine> Lines;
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

class TLcfEventPage : public TCatalogTable<TLcfEventPageItem, 65282> {};

class TLcfEventItem : public TCatalogItem {
 public:
  explicit TLcfEventItem(int32_t id) : TCatalogItem(id) { Reset(); }
  KESTREL_RECORD_SCHEMA

  std::string Name;
  int32_t X = 0;
  int32_t Y = 0;
  TLcfEventPage Pages;
};

class TLcfEvent : public TCatalogTable<TLcfEventItem, 65281> {};
