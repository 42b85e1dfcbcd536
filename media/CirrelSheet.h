#pragma once
// Sprite sheets: 8-bit indexed images with their own palette and a cache of 256 ready-made
// RGB565 colours. Colour effects (tone, saturation, flashes, brightness) recompute the cache,
// never the pixels. Also the sine and cosine tables and the clipping routines of the blitters.
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "media/Graphics.h"
#include "media/Types.h"

class TCirrelSheet;

// A tone, a saturation and a flash applied to a sheet's colours. Every sheet has two; their tones
// add up and their flashes apply one after the other.
class TCirrelColorControl {
 public:
  explicit TCirrelColorControl(TCirrelSheet* sheet);
  TCirrelColorControl(const TCirrelColorControl&) = delete;
  TCirrelColorControl& operator=(const TCirrelColorControl&) = delete;

  // Neutral tone and saturation (100), flash colour black, flash off.
  void Reset(bool update = true);
  // Each setter does nothing when the values are those already held; otherwise it stores them
  // and, when Update is true, rebuilds the sheet's colour cache.
  void SetTone(int red, int green, int blue, int saturation, bool update = true);
  void SetFlash(int red, int green, int blue, int level, bool update = true);
  void SetAll(int red, int green, int blue, int saturation, int flashRed, int flashGreen,
              int flashBlue, int flashLevel, bool update = true);

  int Red() const { return ToneRed; }  // tone 0..200, 100 neutral
  int Green() const { return ToneGreen; }
  int Blue() const { return ToneBlue; }
  int Saturation() const { return ToneSaturation; }  // 0..200, 100 neutral, 0 grey
  int FlashRed() const { return FlashRedLevel; }     // 0..31
  int FlashGreen() const { return FlashGreenLevel; }
  int FlashBlue() const { return FlashBlueLevel; }
  int FlashLevel() const { return FlashStrength; }  // 0..32, 0 off, 32 the flash colour alone

 private:
  TCirrelSheet* Sheet;
  int ToneRed = 100, ToneGreen = 100, ToneBlue = 100, ToneSaturation = 100;
  int FlashRedLevel = 0, FlashGreenLevel = 0, FlashBlueLevel = 0, FlashStrength = 0;
};

class TCirrelSheet {
 public:
  TCirrelSheet();
  TCirrelSheet(const TCirrelSheet&) = delete;
  TCirrelSheet& operator=(const TCirrelSheet&) = delete;

  int Width() const { return PixelWidth; }
  int Height() const { return PixelHeight; }
  uint8_t* Pixels() { return PixelData.data(); }
  const uint8_t* Pixels() const { return PixelData.data(); }
  // The first pixel of a row; rows follow each other without padding.
  uint8_t* ScanLine(int row) { return PixelData.data() + static_cast<size_t>(row) * PixelWidth; }
  const uint8_t* ScanLine(int row) const {
    return PixelData.data() + static_cast<size_t>(row) * PixelWidth;
  }
  TRect GetBoundsRect() const { return Rect(0, 0, PixelWidth, PixelHeight); }

  // New pixels (all index 0) when the size changes; the same size keeps them.
  void SetSize(int width, int height);
  // Every pixel to index 0, every palette entry and cached colour to 0.
  void Clear();
  // Frees the pixels: the sheet becomes 0x0.
  void FreeImage();

  // Writes one palette entry; the colour cache is rebuilt only by UpdateColors.
  void SetPaletteColor(int index, uint8_t red, uint8_t green, uint8_t blue);
  // Rebuilds Colors from the palette, both colour controls and Brightness.
  void UpdateColors();
  // Turns the hue of palette entries 1..255 by Degrees, then rebuilds the cache.
  void RotateHue(int degrees);

  // Copies an 8-bit indexed bitmap from Origin on (resizing the sheet first with AutoSize) and
  // takes its palette; other bitmaps raise EInvalidGraphic with SInvalidImageFormat.
  void LoadFromBitmap(const TBitmap& bitmap, TPoint origin);
  // Clears the sheet, then loads the picture file. A failure leaves the sheet cleared and raises
  // only when RaiseErrors is true.
  void LoadFromFileAt(const std::string& fileName, TPoint origin, bool raiseErrors = false);
  void LoadFromFile(const std::string& fileName, bool raiseErrors = false);
  // The same from a picture embedded in the program: a BMP, or an XYZ1 image.
  void LoadFromResourceName(std::span<const uint8_t> data, bool raiseErrors = false);
  void LoadFromXyzResource(std::span<const uint8_t> data, bool raiseErrors = false);

  // Mirrors every row in place.
  void FlipHorizontal();
  // True when both areas have the same size and hold the same indices; true for empty areas.
  // Areas are taken within the sheet.
  bool CompareRects(const TRect& rectA, const TRect& rectB) const;
  // Every pixel of the area (within the sheet) is index 0 / none is; true for an empty area.
  bool IsAreaBlank(const TRect& area) const;
  bool IsAreaSolid(const TRect& area) const;
  // Fills the part of Area inside the sheet with one index.
  void FillRect(const TRect& area, uint8_t index);
  // Copies the indices of Source's SrcRect to (X, Y), clipped to both sheets; index 0 is skipped
  // when Source is transparent. Palettes are not touched.
  void Draw(int x, int y, const TCirrelSheet& source, const TRect& srcRect);

  TPalette Palette;                    // red, green, blue, flags
  std::array<uint16_t, 256> Colors{};  // RGB565, valid after UpdateColors
  bool Transparent = false;            // index 0 is not drawn
  int Opacity = 255;                   // 255 opaque, 0 invisible
  bool AutoSize = false;               // loads resize the sheet to the picture
  TCirrelColorControl OwnColor;        // by convention the object's own flash and tint
  TCirrelColorControl ScreenColor;     // by convention the screen-wide tone
  int Brightness = 100;                // set by the board before drawing; 100 neutral

 private:
  void LoadFromStream(std::span<const uint8_t> data, bool xyz, bool raiseErrors);

  std::vector<uint8_t> PixelData;
  int PixelWidth = 0;
  int PixelHeight = 0;
};

// Angles are bytes: 256 steps a turn.
double TableSin(uint8_t angle);
double TableCos(uint8_t angle);

// Clipping of spans (a start and a length) against [0, Limit).
void ClipSpan(int& pos, int& len, int limit);
// As ClipSpan; when Pos is raised from a negative value, OtherPos moves by the same amount.
void ClipBlitAxis(int& pos, int& otherPos, int& len, int limit);
// A same-size blit of Width x Height from (SrcX, SrcY) of a SrcWidth x SrcHeight source to
// (DestX, DestY) of a DestWidth x DestHeight destination. Gives false when nothing is left.
bool ClipBlitRect(int& destX, int& destY, int& srcX, int& srcY, int& width, int& height,
                  int srcWidth, int srcHeight, int destWidth, int destHeight);
// A scaled blit's axis, where Len on this side stands for OtherLen on the other. Gives false when
// nothing is left on either side.
bool ClipScaledAxis(int& pos, int& otherPos, int& len, int limit, int& otherLen);
// Source x and y against the source, then destination x and y against the destination.
bool ClipScaledBlitRect(int& srcX, int& srcY, int& srcWidth, int& srcHeight, int srcLimitX,
                        int srcLimitY, int& destX, int& destY, int& destWidth, int& destHeight,
                        int destLimitX, int destLimitY);
// The vertical axis only.
bool ClipScaledBlitRectY(int& srcY, int& srcHeight, int srcLimitY, int& destY, int& destHeight,
                         int destLimitY);
