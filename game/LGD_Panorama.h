#pragma once
// The image behind the map (and the frame image of battles): a picture from the "Panorama"
// folder that stays fixed, follows the map's scrolling in proportion, or scrolls by itself on
// either axis, wrapping around. The live map configures it on entering a map, after a load and
// when an event changes it; the map scene draws it cell by cell under the tiles that do not cover
// their cell. Its save record is empty: the live map keeps the settings.
#include <cstdint>
#include <string>

#include "data/Catalog.h"
#include "media/CirrelSheet.h"

class TCirrelBoard;

class TLcfgPanorama : public TCatalogBaseItem {
 public:
  // The wrap border of the sheet, in pixels.
  static constexpr int32_t kBorder = 16;

  TLcfgPanorama();
  KESTREL_RECORD_SCHEMA

  std::string ImageName;
  bool Enabled = false;
  bool ScrollH = false, ScrollV = false;
  bool AutoH = false, AutoV = false;
  // The map wraps around on that axis.
  bool LoopH = false, LoopV = false;
  bool Follow = false;
  int32_t SpeedH = 0, SpeedV = 0;
  int32_t MapWidth = 0, MapHeight = 0;
  // In 1/32 pixel, 0 .. image extent x 32 - 1.
  int32_t OffsetX = 0, OffsetY = 0;
  int32_t ImageWidth = 0, ImageHeight = 0;
  // The image with its leftmost columns and top rows repeated past its right and bottom edges,
  // so that a cell read anywhere in the image wraps without a seam.
  TCirrelSheet Sheet;

  // Offsets and image size to 0; the settings stay (the live map gives them again).
  void Reset() override;
  // The image loaded again from the settings the live map restored.
  void AfterLoad() override { LoadImage(); }

  void Configure(const std::string& name, bool enabled, bool scrollH, bool scrollV, bool autoH,
                 bool autoV, bool loopH, bool loopV, bool transparent, bool follow, int32_t speedH,
                 int32_t speedV, int32_t mapWidth, int32_t mapHeight);
  // The image of the settings from the "Panorama" folder, then the place that follows the map.
  void LoadImage();
  // A battle frame from the "Frame" folder, whether enabled or not.
  void LoadFrameImage(const std::string& name);

  // Stored modulo the image extent (0 without an image).
  void SetOffsetX(int64_t value);
  void SetOffsetY(int64_t value);
  // Amounts in 1/32 pixel on an axis that scrolls; on one that does not, the place that
  // follows the map is worked out again.
  void ScrollUp(int32_t amount);
  void ScrollDown(int32_t amount);
  void ScrollRight(int32_t amount);
  void ScrollLeft(int32_t amount);
  // Once a frame: the auto-scroll, the square of the speed in 1/32 pixel.
  void UpdateScroll();
  // On an axis that neither scrolls nor loops: the place in proportion to the map's view.
  void UpdatePosition();
  // The 16 x 16 piece of the image that lies under the board cell at (x, y).
  void DrawCell(TCirrelBoard& board, int32_t x, int32_t y, int32_t shakeX, int32_t shakeY);

 private:
  void LoadFrom(const std::string& folder, const std::string& name);
};

// The parallax background; the save-data object creates it.
extern TLcfgPanorama* LcfgPanorama;
