/*
 * Keeps one indexed picture as a sheet widened by a wrap border and cuts 16 x 16 cells out of it
 * for the board. Settings are stored first and the picture is loaded after them; loading then
 * works out the offsets that follow the map's view. Offsets are held in 1/32 pixel and folded into
 * the picture's extent by one pair of setters, which manual scrolling, auto-scrolling and view
 * following all go through. Drawing turns them into whole pixels and leaves them unchanged.
 */
#include "game/LGD_Panorama.h"

#include <algorithm>

#include "game/EffectMath.h"
#include "game/LGD_Map.h"
#include "media/AssetReport.h"
#include "media/CirrelBoard.h"
#include "media/RuntimeData.h"

TLcfgPanorama* LcfgPanorama = nullptr;

namespace {

// The offset that follows the view on one axis: over the map's whole scroll range the image
// moves through its extent beyond the screen (at most the map's own range).
int32_t FollowingOffset(int32_t mapTiles, int32_t screenTiles, int32_t imageExtent,
                        int32_t screenExtent, int32_t view, bool follow) {
  // The view counts 256 units to a tile, 16 to a pixel, so view * 2 is in 1/32 pixel. Map 40
  // tiles, screen 20, image 480, screen width 320: a = 320, c = 160. At the far end view is 5120
  // and the result 160 * 5120 * 2 / 320 = 5120, which is 160 pixels. The test for a == 0 has to
  // stay ahead of the division.
  const int64_t a = (int64_t{mapTiles} - screenTiles) * 16;
  const int64_t c = std::min<int64_t>(a, std::max<int64_t>(0, int64_t{imageExtent} - screenExtent));
  if (a == 0 || !follow) return 0;
  return static_cast<int32_t>(c * view * 2 / a);
}

}  // namespace

const TRecordSchema& TLcfgPanorama::Schema() {
  static const TRecordSchema s{};
  return s;
}

TLcfgPanorama::TLcfgPanorama() {
  Reset();
}

void TLcfgPanorama::Reset() {
  ResetFields();
  OffsetX = OffsetY = 0;
  // With both sizes at 0 DrawCell draws nothing until an image is loaded again.
  ImageWidth = ImageHeight = 0;
}

void TLcfgPanorama::Configure(const std::string& name, bool enabled, bool scrollH, bool scrollV,
                              bool autoH, bool autoV, bool loopH, bool loopV, bool transparent,
                              bool follow, int32_t speedH, int32_t speedV, int32_t mapWidth,
                              int32_t mapHeight) {
  ImageName = name;
  Enabled = enabled;
  ScrollH = scrollH;
  ScrollV = scrollV;
  AutoH = autoH;
  AutoV = autoV;
  LoopH = loopH;
  LoopV = loopV;
  Sheet.Transparent = transparent;
  Follow = follow;
  SpeedH = speedH;
  SpeedV = speedV;
  MapWidth = mapWidth;
  MapHeight = mapHeight;
}

void TLcfgPanorama::LoadImage() {
  if (!Enabled) {
    ImageWidth = ImageHeight = 0;
    Sheet.FreeImage();
  } else {
    LoadFrom("Panorama", ImageName);
  }
  UpdatePosition();
}

void TLcfgPanorama::LoadFrameImage(const std::string& name) {
  LoadFrom("Frame", name);
  UpdatePosition();
}

void TLcfgPanorama::LoadFrom(const std::string& folder, const std::string& name) {
  // The sheet is twice the 16 pixel image on each axis, so a cell starting at 0 to 15 still ends
  // inside it.
  if (name.empty()) {
    // A blank cell to wrap over.
    Sheet.SetSize(32, 32);
    Sheet.FillRect(Sheet.GetBoundsRect(), 0);
    ImageWidth = ImageHeight = 16;
    return;
  }
  TCirrelSheet image;
  image.AutoSize = true;
  // An image that cannot be read leaves no background rather than ending the game.
  LoadPictureOrReport(image, FindAssetFile(name, folder, ImageExtensions));
  const int32_t w = image.Width(), h = image.Height();
  if (w < 1 || h < 1) {
    ImageWidth = ImageHeight = 0;
    Sheet.FreeImage();
    return;
  }
  ImageWidth = w;
  ImageHeight = h;
  Sheet.SetSize(w + kBorder, h + kBorder);
  Sheet.Palette = image.Palette;
  // Every pixel of the sheet is the image's pixel modulo its size: the image, its leftmost
  // columns again on the right and its top rows again at the bottom (more than once for an
  // image smaller than the border).
  for (int32_t y = 0; y < h + kBorder; ++y) {
    const uint8_t* from = image.ScanLine(y % h);
    uint8_t* to = Sheet.ScanLine(y);
    for (int32_t x = 0; x < w + kBorder; ++x) to[x] = from[x % w];
  }
  Sheet.UpdateColors();
  // The offsets may come from a larger image, so they are folded into the new extent.
  OffsetX = ImageWidth ? static_cast<int32_t>(FloorMod(OffsetX, int64_t{ImageWidth} * 32)) : 0;
  OffsetY = ImageHeight ? static_cast<int32_t>(FloorMod(OffsetY, int64_t{ImageHeight} * 32)) : 0;
}

void TLcfgPanorama::SetOffsetX(int64_t value) {
  // The sum arrives in 64 bits and is reduced before narrowing. A negative value wraps to the far
  // end: with width 320, -32 becomes 10208.
  OffsetX = ImageWidth > 0 ? static_cast<int32_t>(FloorMod(value, int64_t{ImageWidth} * 32)) : 0;
}

void TLcfgPanorama::SetOffsetY(int64_t value) {
  OffsetY = ImageHeight > 0 ? static_cast<int32_t>(FloorMod(value, int64_t{ImageHeight} * 32)) : 0;
}

void TLcfgPanorama::ScrollUp(int32_t amount) {
  if (ScrollV)
    SetOffsetY(int64_t{OffsetY} + amount);
  else
    UpdatePosition();
}

void TLcfgPanorama::ScrollDown(int32_t amount) {
  if (ScrollV)
    SetOffsetY(int64_t{OffsetY} - amount);
  else
    UpdatePosition();
}

void TLcfgPanorama::ScrollRight(int32_t amount) {
  if (ScrollH)
    SetOffsetX(int64_t{OffsetX} + amount);
  else
    UpdatePosition();
}

void TLcfgPanorama::ScrollLeft(int32_t amount) {
  if (ScrollH)
    SetOffsetX(int64_t{OffsetX} - amount);
  else
    UpdatePosition();
}

void TLcfgPanorama::UpdateScroll() {
  // Squaring loses the sign, so the sign of the speed picks the direction below: SpeedH -3 scrolls
  // right by 9/32 pixel a call. Speed 0 does nothing.
  const int32_t squareH =
      static_cast<int32_t>(std::min<int64_t>(int64_t{SpeedH} * SpeedH, INT32_MAX));
  const int32_t squareV =
      static_cast<int32_t>(std::min<int64_t>(int64_t{SpeedV} * SpeedV, INT32_MAX));
  if (ScrollH && AutoH) {
    if (SpeedH < 0) ScrollRight(squareH);
    if (SpeedH > 0) ScrollLeft(squareH);
  }
  if (ScrollV && AutoV) {
    if (SpeedV < 0) ScrollUp(squareV);
    if (SpeedV > 0) ScrollDown(squareV);
  }
}

void TLcfgPanorama::UpdatePosition() {
  const int32_t viewX = LcfgMap ? LcfgMap->ViewX : 0, viewY = LcfgMap ? LcfgMap->ViewY : 0;
  if (!ScrollH && !LoopH) SetOffsetX(FollowingOffset(MapWidth, 20, ImageWidth, 320, viewX, Follow));
  if (!ScrollV && !LoopV)
    SetOffsetY(FollowingOffset(MapHeight, 15, ImageHeight, 240, viewY, Follow));
}

void TLcfgPanorama::DrawCell(TCirrelBoard& board, int32_t x, int32_t y, int32_t shakeX,
                             int32_t shakeY) {
  if (!Enabled || ImageWidth < 1 || ImageHeight < 1) return;
  // The cell's own place is added to the offset. Width 320, OffsetX 9600 (300 pixels), x = 16, no
  // shake: 636 modulo 320 is 316, so columns 316 to 331 are read, the last twelve from the border.
  // FloorMod keeps the start in range when the shake makes the sum negative.
  const int32_t sx =
      static_cast<int32_t>(FloorMod(int64_t{OffsetX} / 32 + ImageWidth + x - shakeX, ImageWidth));
  const int32_t sy =
      static_cast<int32_t>(FloorMod(int64_t{OffsetY} / 32 + ImageHeight + y - shakeY, ImageHeight));
  board.Draw(x, y, Sheet, Rect(sx, sy, sx + kBorder, sy + kBorder));
}
