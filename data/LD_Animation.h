#pragma once
// Battle animations: frames (patterns) of cells cut from one animation sheet, with timed sound
// effects and flashes.
#include <string>

#include "data/Catalog.h"
#include "data/LD_System.h"

// A cue at one frame: a sound effect and a flash.
class TLcfAnimationTimingItem : public TCatalogItem {
 public:
  explicit TLcfAnimationTimingItem(int32_t id) : TCatalogItem(id) { Reset(); }
  KESTREL_RECORD_SCHEMA

  int32_t Frame{};
  TLcfSound Sound;
  uint8_t FlashScope{};  // 1 the target, 2 the screen, other values none
  int32_t FlashRed{};
  int32_t FlashGreen{};
  int32_t FlashBlue{};
  int32_t FlashPower{};
  int32_t ScreenShake{};
};

class TLcfAnimationTiming : public TKeepsStoredForm<TCatalogOf<TLcfAnimationTimingItem>> {};

// One cell of a frame: a piece of the sheet placed relative to the target.
class TLcfAnimationCellItem : public TCatalogItem {
 public:
  explicit TLcfAnimationCellItem(int32_t id) : TCatalogItem(id) { Reset(); }
  KESTREL_RECORD_SCHEMA

  uint8_t CellFlag = 1;
  int32_t CellIndex = 0;
  int32_t X = 0;
  int32_t Y = 0;
  int32_t Zoom = 100;
  int32_t Red = 100;
  int32_t Green = 100;
  int32_t Blue = 100;
  int32_t Saturation = 100;
  int32_t Transparency = 0;
};

class TLcfAnimationCell : public TKeepsStoredForm<TCatalogOf<TLcfAnimationCellItem>> {};

// One frame.
class TLcfAnimationPatternItem : public TCatalogItem {
 public:
  explicit TLcfAnimationPatternItem(int32_t id) : TCatalogItem(id) { Reset(); }
  KESTREL_RECORD_SCHEMA

  TLcfAnimationCell Cells;
};

class TLcfAnimationPattern : public TKeepsStoredForm<TCatalogOf<TLcfAnimationPatternItem>> {};

class TLcfAnimationItem : public TCatalogItem {
 public:
  explicit TLcfAnimationItem(int32_t id) : TCatalogItem(id) { Reset(); }
  KESTREL_RECORD_SCHEMA

  static constexpr int32_t kNewPatterns = 20;

  std::string Name;
  std::string GraphicName;
  uint8_t AnimationFlag3 = 0;
  TLcfAnimationTiming Timings;
  uint8_t AnimationByte9 = 0;
  uint8_t AnimationByte10 = 2;
  TLcfAnimationPattern Patterns;

  int32_t GetPatternCount() const { return Patterns.Count(); }
};

// Every load parses its records: a record's stored bytes are never taken for unchanged.
class TLcfAnimation : public TCatalogTable<TLcfAnimationItem, 65309> {};
