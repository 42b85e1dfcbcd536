/*
 * Reads, writes and edits event command lists, and lays out the chunks of map events, their pages
 * and the page conditions. A list's lines are views into its two blocks, Texts and Params, so a
 * step that moves a block must repoint the stored lines while the old block still exists. A page
 * holds its commands twice, as bytes in ScriptData and decoded in Script; loading decodes, saving
 * encodes, and an edit to Script reaches the bytes only through EncodeScript.
 */
#include "data/LD_Event.h"

#include <algorithm>
#include <utility>

namespace {

void WriteText(TWriter& w, std::string_view text) {
  WriteBerInteger(w, static_cast<int32_t>(text.size()));
  w.WriteBytes(text.data(), text.size());
}

}  // namespace

// The field order is shared with both LoadFromStream methods, the one for a single line and the
// one for a list; a change here must be made in both.
void TLcfEventScriptLine::SaveToStream(TWriter& w) const {
  WriteBerInteger(w, Code);
  WriteBerInteger(w, Indent);
  WriteText(w, Text);
  WriteBerInteger(w, ParamCount());
  for (int32_t p : Params) WriteBerInteger(w, p);
}

// A span has no equality operator of its own. Passing both ends of both ranges makes lists of
// different length unequal instead of reading past the shorter one.
bool TLcfEventScriptLine::operator==(const TLcfEventScriptLine& other) const {
  return Code == other.Code && Indent == other.Indent && Text == other.Text &&
         std::equal(Params.begin(), Params.end(), other.Params.begin(), other.Params.end());
}

void TEventLineValue::LoadFromStream(TReader& r) {
  Code = ReadBerInteger(r);
  Indent = ReadBerInteger(r);
  ReadBerString(r, Text);
  // Every parameter takes at least one byte, which bounds the count by what remains.
  size_t count = ReadBerCount(r, 1);
  Params.resize(count);
  for (size_t i = 0; i < count; ++i) Params[i] = ReadBerInteger(r);
}

// Each view is rebuilt from its offset: a text starting 12 bytes into the source's block starts 12
// bytes into this one. The copy constructor comes through here too.
TLcfEventScriptList& TLcfEventScriptList::operator=(const TLcfEventScriptList& source) {
  if (this == &source) return *this;
  LineList = source.LineList;
  Texts = source.Texts;
  Params = source.Params;
  // The copied lines still view the source's blocks.
  for (TLcfEventScriptLine& line : LineList) {
    // An empty view may hold a null pointer, from which no offset can be taken, and it needs no
    // new address.
    if (!line.Text.empty())
      line.Text = {Texts.data() + (line.Text.data() - source.Texts.data()), line.Text.size()};
    if (!line.Params.empty())
      line.Params = {Params.data() + (line.Params.data() - source.Params.data()),
                     line.Params.size()};
  }
  return *this;
}

// The reference lasts only until the list changes, since an insertion can move LineList.
const TLcfEventScriptLine& TLcfEventScriptList::GetLine(int32_t index) const {
  if (index < 0 || index >= Count())
    throw Exception("List index out of bounds (" + std::to_string(index) + ")");
  return LineList[static_cast<size_t>(index)];
}

// After this call, appending up to the requested amounts cannot reallocate a block, which the
// callers rely on when they append. Growth at least doubles the capacity: with 90 of 100 bytes
// used, asking for 20 more reserves max(110, 200) = 200.
void TLcfEventScriptList::Reserve(size_t textBytes, size_t params) {
  const bool moveTexts = textBytes > Texts.capacity() - Texts.size();
  const bool moveParams = params > Params.capacity() - Params.size();
  if (!moveTexts && !moveParams) return;
  std::vector<char> texts;
  std::vector<int32_t> values;
  if (moveTexts) {
    texts.reserve(std::max(Texts.size() + textBytes, 2 * Texts.capacity()));
    texts.assign(Texts.begin(), Texts.end());
  }
  if (moveParams) {
    values.reserve(std::max(Params.size() + params, 2 * Params.capacity()));
    values.assign(Params.begin(), Params.end());
  }
  // The old blocks must still be in place here, because each offset is measured from their start.
  for (TLcfEventScriptLine& line : LineList) {
    if (moveTexts && !line.Text.empty())
      line.Text = {texts.data() + (line.Text.data() - Texts.data()), line.Text.size()};
    if (moveParams && !line.Params.empty())
      line.Params = {values.data() + (line.Params.data() - Params.data()), line.Params.size()};
  }
  // Moving a vector hands over its buffer, so the addresses just given to the lines stay valid.
  if (moveTexts) Texts = std::move(texts);
  if (moveParams) Params = std::move(values);
}

// Text and parameters go to the end of the blocks whatever the index, so the blocks follow the
// order of insertion and not the order of the lines.
void TLcfEventScriptList::InsertLine(int32_t index, const TLcfEventScriptLine& line) {
  if (index < 0 || index > Count())
    throw Exception("List index out of bounds (" + std::to_string(index) + ")");
  // The line may view this list's own blocks, which the reserve can move: copy it out first.
  const TEventLineValue value(line);
  Reserve(value.Text.size(), value.Params.size());
  TLcfEventScriptLine stored{value.Code, value.Indent, {}, {}};
  if (!value.Text.empty()) {
    // The view is taken at the present end of the block, before the bytes arrive; this holds only
    // because Reserve has already made the room.
    stored.Text = {Texts.data() + Texts.size(), value.Text.size()};
    Texts.insert(Texts.end(), value.Text.begin(), value.Text.end());
  }
  if (!value.Params.empty()) {
    stored.Params = {Params.data() + Params.size(), value.Params.size()};
    Params.insert(Params.end(), value.Params.begin(), value.Params.end());
  }
  LineList.insert(LineList.begin() + index, stored);
}

// A line sees its parameters as const, so the write goes through the list's own block: parameter 2
// of a line whose parameters start at 12 is Params[14]. A bad line index raises, unlike a bad
// parameter index.
void TLcfEventScriptList::SetParam(int32_t lineIndex, int32_t index, int32_t value) {
  const TLcfEventScriptLine& line = GetLine(lineIndex);
  if (index < 0 || index >= line.ParamCount()) return;
  Params[static_cast<size_t>(line.Params.data() - Params.data()) + static_cast<size_t>(index)] =
      value;
}

// Clearing a vector keeps its capacity, so a list loaded again can fill the same blocks.
void TLcfEventScriptList::Clear() {
  LineList.clear();
  Texts.clear();
  Params.clear();
}

void TLcfEventScriptList::LoadFromStream(TReader& r) {
  Clear();
  // A line takes at least four bytes; most take a few more, and hold a few parameters and a
  // little text between them. The blocks grow when the guess falls short.
  const size_t bytes = std::min<size_t>(r.Remaining(), size_t{1} << 24);
  // For 800 bytes this reserves 100 lines, 200 text bytes and 200 parameters. The cap of 2^24
  // bytes limits only this first guess, not the length of the list.
  LineList.reserve(bytes / 8);
  Texts.reserve(bytes / 4);
  Params.reserve(bytes / 4);
  while (!r.AtEnd()) {
    TLcfEventScriptLine line;
    line.Code = ReadBerInteger(r);
    line.Indent = ReadBerInteger(r);
    if (size_t length = ReadBerCount(r, 1)) {
      const uint8_t* text = r.Take(length);
      Reserve(length, 0);
      line.Text = {Texts.data() + Texts.size(), length};
      Texts.insert(Texts.end(), text, text + length);
    }
    // Every parameter takes at least one byte, which bounds the count by what remains.
    if (size_t count = ReadBerCount(r, 1)) {
      // Without this, a push could move Params and leave the views of earlier lines dangling.
      Reserve(0, count);
      const size_t first = Params.size();
      for (size_t i = 0; i < count; ++i) Params.push_back(ReadBerInteger(r));
      line.Params = {Params.data() + first, count};
    }
    LineList.push_back(line);
  }
}

void TLcfEventScriptList::SaveToStream(TWriter& w) const {
  for (const auto& line : LineList) line.SaveToStream(w);
}

// The four zero bytes are one whole line: code, indent, text length and parameter count.
// ResetFields runs first so that it cannot undo the script set here.
void TLcfBaseEventPageItem::Reset() {
  ResetFields();
  ScriptData.assign(4, 0);
  ScriptSize = 4;
  DecodeScript();
}

// A ScriptSize of 10 over 6 bytes decodes 6, and a negative one decodes none; it is raised to 0
// before the cast, which would otherwise turn it into a huge count.
void TLcfBaseEventPageItem::DecodeScript() {
  // A size chunk that disagrees with the buffer never makes the decoder read past the buffer.
  size_t n = std::min(static_cast<size_t>(std::max(ScriptSize, 0)), ScriptData.size());
  TReader r(ScriptData.data(), n);
  Script.LoadFromStream(r);
}

// Rewrites ScriptSize from the new bytes, so a size that disagreed with the buffer on loading is
// not carried into the save.
void TLcfBaseEventPageItem::EncodeScript() {
  TWriter w;
  Script.SaveToStream(w);
  ScriptData = std::move(w.Bytes());
  ScriptSize = static_cast<int32_t>(ScriptData.size());
}

const TRecordSchema& TLcfEventCondition::Schema() {
  using R = TLcfEventCondition;
  // The two numbers of an Int entry are the save default and the reset value. They differ for
  // ActorID: a reset condition names actor 1, while the save default is 0.
  static const TRecordSchema s{
      chunk::Raw<&R::Flags>(1, "Flags", 0),
      chunk::Int<&R::SwitchA>(2, "SwitchA", 1, 1),
      chunk::Int<&R::SwitchB>(3, "SwitchB", 1, 1),
      chunk::Int<&R::VariableID>(4, "VariableID", 1, 1),
      chunk::Int<&R::VariableValue>(5, "VariableValue", 0, 0),
      chunk::Int<&R::ItemID>(6, "ItemID", 1, 1),
      chunk::Int<&R::ActorID>(7, "ActorID", 0, 1),
      chunk::Int<&R::TimerSeconds>(8, "TimerSeconds", 0, 0),
      chunk::Int<&R::Timer2Seconds>(9, "Timer2Seconds", 0, 0),
      chunk::Int<&R::CompareOp>(10, "CompareOp", 1, 1),
  };
  return s;
}

const TRecordSchema& TLcfEventPageItem::Schema() {
  using R = TLcfEventPageItem;
  static const TRecordSchema s{
      chunk::Record<&R::Condition>(2, "Condition"),
      chunk::String<&R::CharSetName>(21, "CharSetName", chunk::kOmitIfEmpty),
      chunk::Int<&R::CharIndex>(22, "CharIndex", 0, 0),
      chunk::Raw<&R::Direction>(23, "Direction", 2),
      chunk::Int<&R::Pattern>(24, "Pattern", 1, 1),
      chunk::Raw<&R::Translucent>(25, "Translucent", 0),
      chunk::Raw<&R::MoveType>(31, "MoveType", 0),
      chunk::Int<&R::MoveFrequency>(32, "MoveFrequency", 3, 3),
      chunk::Raw<&R::Trigger>(33, "Trigger", 0),
      chunk::Raw<&R::Layer>(34, "Layer", 0),
      chunk::Raw<&R::BlockEvents>(35, "BlockEvents", 0),
      chunk::Raw<&R::AnimationType>(36, "AnimationType", 0),
      chunk::Int<&R::MoveSpeed>(37, "MoveSpeed", 3, 3),
      chunk::Record<&R::MoveRoute>(41, "MoveRoute"),
      chunk::Derived(chunk::Int<&R::ScriptSize>(51, "ScriptSize", 0, 4)),
      chunk::Buffer<&R::ScriptData, &R::ScriptSize>(52, "ScriptData"),
  };
  return s;
}

const TRecordSchema& TLcfEventItem::Schema() {
  using R = TLcfEventItem;
  static const TRecordSchema s{
      chunk::String<&R::Name>(1, "Name", chunk::kOmitIfEmpty),
      chunk::Int<&R::X>(2, "X", 0, 0),
      chunk::Int<&R::Y>(3, "Y", 0, 0),
      chunk::List<&R::Pages>(5, "Pages", 1),
  };
  return s;
}

// A reset page condition has operator 1, so 5 against 5 passes and 4 against 5 does not.
bool CompareValues(int32_t value, int32_t other, int32_t op) {
  switch (op) {
    case 0:
      return value == other;
    case 1:
      return value >= other;
    case 2:
      return value <= other;
    case 3:
      return value > other;
    case 4:
      return value < other;
    case 5:
      return value != other;
    default:
      return false;
  }
}
