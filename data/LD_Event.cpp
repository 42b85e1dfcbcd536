#include "data/LD_Event.h"

#include <algorithm>
#include <utility>

void TLcfEventScriptLine::LoadFromStream(TReader& r) {
  Code = ReadBerInteger(r);
  Indent = ReadBerInteger(r);
  ReadBerString(r, Text);
  // Every parameter takes at least one byte, which bounds the count by what remains.
  size_t count = ReadBerCount(r, 1);
  Params.resize(count);
  for (size_t i = 0; i < count; ++i) Params[i] = ReadBerInteger(r);
}

void TLcfEventScriptLine::SaveToStream(TWriter& w) const {
  WriteBerInteger(w, Code);
  WriteBerInteger(w, Indent);
  WriteBerString(w, Text);
  WriteBerInteger(w, ParamCount());
  for (int32_t p : Params) WriteBerInteger(w, p);
}

const TLcfEventScriptLine& TLcfEventScriptList::GetLine(int32_t index) const {
  if (index < 0 || index >= Count())
    throw Exception("List index out of bounds (" + std::to_string(index) + ")");
  return Lines[static_cast<size_t>(index)];
}

TLcfEventScriptLine& TLcfEventScriptList::GetLine(int32_t index) {
  return const_cast<TLcfEventScriptLine&>(std::as_const(*this).GetLine(index));
}

void TLcfEventScriptList::LoadFromStream(TReader& r) {
  Clear();
  // A line takes at least four bytes; most take a few more.
  Lines.reserve(std::min<size_t>(r.Remaining() / 8, size_t{1} << 20));
  while (!r.AtEnd()) {
    Lines.emplace_back();
    Lines.back().LoadFromStream(r);
  }
}

void TLcfEventScriptList::SaveToStream(TWriter& w) const {
  for (const auto& line : Lines) line.SaveToStream(w);
}

void TLcfBaseEventPageItem::Reset() {
  ResetFields();
  ScriptData.assign(4, 0);
  ScriptSize = 4;
  DecodeScript();
}

void TLcfBaseEventPageItem::DecodeScript() {
  // A size chunk that disagrees with the buffer never makes the decoder read past the buffer.
  size_t n = std::min(static_cast<size_t>(std::max(ScriptSize, 0)), ScriptData.size());
  TReader r(ScriptData.data(), n);
  Script.LoadFromStream(r);
}

void TLcfBaseEventPageItem::EncodeScript() {
  TWriter w;
  Script.SaveToStream(w);
  ScriptData = std::move(w.Bytes());
  ScriptSize = static_cast<int32_t>(ScriptData.size());
}

const TRecordSchema& TLcfEventCondition::Schema() {
  using R = TLcfEventCondition;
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
      chunk::Int<&R::ScriptSize>(51, "ScriptSize", 0, 4),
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
