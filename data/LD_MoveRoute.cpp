/*
 * Converts a route's move commands between the encoded bytes in Data and the decoded list in
 * Commands. After a load, AfterLoad decodes Data; before a save, BeforeSave encodes Commands and
 * replaces Data and DataSize. In between, Commands is the copy that counts, so a change made only
 * to Data is lost at the next save.
 */
#include "data/LD_MoveRoute.h"

#include <algorithm>

void TLcfMoveRouteItem::LoadFromStream(TReader& r) {
  // Clearing first leaves the operands that the new code does not store at 0 or empty.
  Clear();
  Code = ReadBerInteger(r);
  switch (Code) {
    case kMoveSwitchOn:
    case kMoveSwitchOff:
      Value = ReadBerInteger(r);
      break;
    case kMoveChangeGraphic:
      ReadBerString(r, Name);
      NameIndex = ReadBerInteger(r);
      break;
    case kMovePlaySound:
      ReadBerString(r, SoundName);
      SoundVolume = ReadBerInteger(r);
      SoundTempo = ReadBerInteger(r);
      SoundBalance = ReadBerInteger(r);
      break;
    default:
      break;
  }
}

// Mirrors LoadFromStream case by case. The stream holds no length per command, so a different
// operand order or a missing case would misread the commands after it.
void TLcfMoveRouteItem::SaveToStream(TWriter& w) const {
  WriteBerInteger(w, Code);
  switch (Code) {
    case kMoveSwitchOn:
    case kMoveSwitchOff:
      WriteBerInteger(w, Value);
      break;
    case kMoveChangeGraphic:
      WriteBerString(w, Name);
      WriteBerInteger(w, NameIndex);
      break;
    case kMovePlaySound:
      WriteBerString(w, SoundName);
      WriteBerInteger(w, SoundVolume);
      WriteBerInteger(w, SoundTempo);
      WriteBerInteger(w, SoundBalance);
      break;
    default:
      break;
  }
}

const TRecordSchema& TLcfMoveRoute::Schema() {
  using R = TLcfMoveRoute;
  static const TRecordSchema s{
      chunk::Int<&R::DataSize>(11, "DataSize", 0, 0),
      chunk::Buffer<&R::Data, &R::DataSize>(12, "Data"),
      chunk::Flag<&R::Repeat>(21, "Repeat", 1, 1),
      chunk::Flag<&R::SkipIfBlocked>(22, "SkipIfBlocked", 0, 0),
  };
  return s;
}

void TLcfMoveRoute::Reset() {
  ResetFields();
  // Commands has no schema entry, so it is emptied separately.
  Commands.clear();
}

const TLcfMoveRouteItem& TLcfMoveRoute::GetCommand(int32_t index) const {
  if (index < 0 || index >= CommandCount())
    throw Exception("List index out of bounds (" + std::to_string(index) + ")");
  return Commands[static_cast<size_t>(index)];
}

void TLcfMoveRoute::DecodeCommands() {
  // Takes the smaller length and treats a negative DataSize as 0: DataSize 9 with 6 bytes in Data
  // decodes 6, DataSize -1 decodes none.
  size_t n = std::min(static_cast<size_t>(std::max(DataSize, 0)), Data.size());
  TReader r(Data.data(), n);
  while (!r.AtEnd()) {
    Commands.emplace_back();
    Commands.back().LoadFromStream(r);
  }
}

void TLcfMoveRoute::EncodeCommands() {
  TWriter w;
  for (const auto& c : Commands) c.SaveToStream(w);
  Data = std::move(w.Bytes());
  DataSize = static_cast<int32_t>(Data.size());
}

void TLcfMoveRoute::SetCommandData(const uint8_t* bytes, size_t size) {
  // DecodeCommands appends, so the old list must go first.
  Commands.clear();
  Data.assign(bytes, bytes + size);
  DataSize = static_cast<int32_t>(size);
  DecodeCommands();
}

bool TLcfMoveRoute::SameCommands(const TLcfMoveRoute& other) const {
  if (Commands.size() != other.Commands.size()) return false;
  for (size_t i = 0; i < Commands.size(); ++i)
    if (Commands[i].Code != other.Commands[i].Code) return false;
  return true;
}
