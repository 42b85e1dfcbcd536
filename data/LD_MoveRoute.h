#pragma once
// Move routes: the list of move commands a map character follows. The record keeps them twice:
// encoded in a byte buffer (what files hold) and decoded (what the character interpreter reads).
#include <string>
#include <vector>

#include "data/Catalog.h"

// Move command codes that carry operands.
enum : int32_t {
  kMoveSwitchOn = 32,
  kMoveSwitchOff = 33,
  kMoveChangeGraphic = 34,
  kMovePlaySound = 35,
};

class TLcfMoveRouteItem {
 public:
  int32_t Code = 0;
  int32_t Value = 0;      // switch ID of codes 32 and 33
  std::string Name;       // code 34: sheet name
  int32_t NameIndex = 0;  // code 34: character index
  std::string SoundName;  // code 35
  int32_t SoundVolume = 0;
  int32_t SoundTempo = 0;
  int32_t SoundBalance = 0;

  void Clear() { *this = TLcfMoveRouteItem(); }
  void LoadFromStream(TReader& r);
  void SaveToStream(TWriter& w) const;
  bool operator==(const TLcfMoveRouteItem&) const = default;
};

class TLcfMoveRoute : public TCatalogBaseItem {
 public:
  TLcfMoveRoute() { Reset(); }
  KESTREL_RECORD_SCHEMA

  int32_t DataSize{};
  std::vector<uint8_t> Data;
  uint8_t Repeat{};
  uint8_t SkipIfBlocked{};
  std::vector<TLcfMoveRouteItem> Commands;

  void Reset() override;
  void AfterLoad() override { DecodeCommands(); }
  void BeforeSave() override { EncodeCommands(); }

  void AddCommand(const TLcfMoveRouteItem& command) { Commands.push_back(command); }
  int32_t CommandCount() const { return static_cast<int32_t>(Commands.size()); }
  // The command at a 0-based index; raises for an index out of range.
  const TLcfMoveRouteItem& GetCommand(int32_t index) const;
  // Appends the commands encoded in the first DataSize bytes of Data (no more than Data holds).
  void DecodeCommands();
  void EncodeCommands();
  // Replaces the route's commands by those encoded in `bytes` (a route handed over at run time).
  void SetCommandData(const uint8_t* bytes, size_t size);
  // Same number of commands with the same codes, position by position; operands are not compared.
  bool SameCommands(const TLcfMoveRoute& other) const;
};
