#pragma once
// The summary at the head of a save file, which the slot lists show without loading the game:
// when the game was saved, the leader's name, level and HP, and the faces of the four members.
#include <array>
#include <cstdint>
#include <string>

#include "data/Catalog.h"

class TLcfgSaveHeader : public TCatalogBaseItem {
 public:
  static constexpr int32_t kMemberCount = 4;

  TLcfgSaveHeader();
  KESTREL_RECORD_SCHEMA

  // Days since 1899-12-30, the time of day as the fraction; 0 for none.
  double TimeStamp = 0;
  std::string LeaderName;
  int32_t LeaderLevel = 0;
  int32_t LeaderHP = 0;
  std::array<std::string, kMemberCount> FaceNames;
  std::array<int32_t, kMemberCount> FaceIndexes{};

  // Every field cleared, the time stamp set to now and the fields taken from the party as it
  // stands: what a save writes.
  void Refresh();

  // Member 0..3; empty and 0 for another index.
  std::string GetFaceName(int32_t member) const;
  int32_t GetFaceIndex(int32_t member) const;
};

// The header of the running game (filled on every save) or of the slot last scanned.
extern TLcfgSaveHeader* LcfgSaveHeader;
