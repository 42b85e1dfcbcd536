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
  explicit TCirrelColorControl(TCirrelSheet* Sheet);
  TCirrelColorControl(const TCirrelColorControl&) = delete;
  TCirrelColorControl& operator=(const TCirrelColorControl&) = delete;

  // Neutral tone and saturation (100), flash colour black, flash off.
  void Reset(bool Update = true);
  // Each setter does nothing when the values are those already held; otherwise it stores them
  // and, when Update is true, rebuilds the sheet's colour cache.
  void SetTone(int Red, int Green, int Blue, int Saturation, bool Update = true);
  void SetFlash(int Red, int Green, int Blue, int Level, bool Update = true);
  void SetAll(int Red, int Green, int Blue, int Saturation, int FlashRed, int FlashGreen,
              int FlashBlue, int FlashLevel, bool Update = true);

  int Red() const { return Red_; }  // tone 0..200, 100 neutral
  int Green() const { return Green_; }
  int Blue() const { return Blue_; }
  int Saturation() const { return Saturation_; }  // 0..200, 100 neutral, 0 grey
  int FlashRed() const { return FlashRed_; }      // 0..31
  int FlashGreen() const { return FlashGreen_; }
  int FlashBlue() const { return FlashBlue_; }
  int FlashLevel() const { return FlashLevel_; }  // 0..32, 0 off, 32 the flash colour alone

 private:
  TCirrelSheet* Sheet_;
  int Red_ = 100, Green_ = 100, Blue_ = 100, Saturation_ = 100;
  int FlashRed_ = 0, FlashGreen_ = 0, FlashBlue_ = 0, FlashLevel_ = 0;
};

class TCirrelSheet {
 public:
  TCirrelSheet();
  TCirrelSheet(const TCirrelSheet&) = delete;
  TCirrelSheet& operator=(const TCirrelSheet&) = delete;

  int Width() const { return Width_; }
  int Height() const { return Height_; }
  uint8_t* Pixels() { return Pixels_.data(); }
  const uint8_t* Pixels() const { return Pixels_.data(); }
  // The first pixel of a row; rows follow each other without padding.
  uint8_t* ScanLine(int Row) { return Pixels_.data() + static_cast<size_t>(Row) * Width_; }
  const uint8_t* ScanLine(int Row) const {
    return Pixels_.data() + static_cast<size_t>(Row) * Width_;
  }
  TRect GetBoundsRect() const { return Rect(0, 0, Width_, Height_); }

  // New pixels (all index 0) when the size changes; the same size keeps them.
  void SetSize(int Width, int Height);
  // Every pixel to index 0, every palette entry and cached colour to 0.
  void Clear();
  // Frees the pixels: the sheet becomes 0x0.
  void FreeImage();

  // Writes one palette entry; the colour cache is rebuilt only by UpdateColors.
  void SetPaletteColor(int Index, uint8_t Red, uint8_t Green, uint8_t Blue);
  // Rebuilds Colors from the palette, both colour controls and Brightness.
  void UpdateColors();
  // Turns the hue of palette entries 1..255 by Degrees, then rebuilds the cache.
  void RotateHue(int Degrees);

  // Copies an 8-bit indexed bitmap from Origin on (resizing the sheet first with AutoSize) and
  // takes its palette; other bitmaps raise EInvalidGraphic with SInvalidImageFormat.
  void LoadFromBitmap(const TBitmap& Bitmap, TPoint Origin);
  // Clears the sheet, then loads the picture file. A failure leaves the sheet cleared and raises
  // only when RaiseErrors is true.
  void LoadFromFileAt(const std::string& FileName, TPoint Origin, bool RaiseErrors = false);
  void LoadFromFile(const std::string& FileName, bool RaiseErrors = false);
  // The same from a picture embedded in the program: a BMP, or an XYZ1 image.
  void LoadFromResourceName(std::span<const uint8_t> Data, bool RaiseErrors = false);
  void LoadFromXyzResource(std::span<const uint8_t> Data, bool RaiseErrors = false);

  // Mirrors every row in place.
  void FlipHorizontal();
  // True when both areas have the same size and hold the same indices; true for empty areas.
  // Areas are taken within the sheet.
  bool CompareRects(const TRect& RectA, const TRect& RectB) const;
  // Every pixel of the area (within the sheet) is index 0 / none is; true for an empty area.
  bool IsAreaBlank(const TRect& Area) const;
  bool IsAreaSolid(const TRect& Area) const;
  // Fills the part of Area inside the sheet with one index.
  void FillRect(const TRect& Area, uint8_t Index);
  // Copies the indices of Source's SrcRect to (X, Y), clipped to both sheets; index 0 is skipped
  // when Source is transparent. Palettes are not touched.
  void Draw(int X, int Y, const TCirrelSheet& Source, const TRect& SrcRect);

  TPalette Palette;                    // red, green, blue, flags
  std::array<uint16_t, 256> Colors{};  // RGB565, valid after UpdateColors
  bool Transparent = false;            // index 0 is not drawn
  int Opacity = 255;                   // 255 opaque, 0 invisible
  bool AutoSize = false;               // loads resize the sheet to the picture
  TCirrelColorControl OwnColor;        // by convention the object's own flash and tint
  TCirrelColorControl ScreenColor;     // by convention the screen-wide tone
  int Brightness = 100;                // set by the board before drawing; 100 neutral

 private:
  void LoadFromStream(std::span<const uint8_t> Data, bool Xyz, bool RaiseErrors);

  std::vector<uint8_t> Pixels_;
  int Width_ = 0;
  int Height_ = 0;
};

// Angles are bytes: 256 steps a turn.
double TableSin(uint8_t Angle);
double TableCos(uint8_t Angle);

// Clipping of spans (a start and a length) against [0, Limit).
void ClipSpan(int& Pos, int& Len, int Limit);
// As ClipSpan; when Pos is raised from a negative value, OtherPos moves by the same amount.
void ClipBlitAxis(int& Pos, int& OtherPos, int& Len, int Limit);
// A same-size blit of Width x Height from (SrcX, SrcY) of a SrcWidth x SrcHeight source to
// (DestX, DestY) of a DestWidth x DestHeight destination. Gives false when nothing is left.
bool ClipBlitRect(int& DestX, int& DestY, int& SrcX, int& SrcY, int& Width, int& Height,
                  int SrcWidth, int SrcHeight, int DestWidth, int DestHeight);
// A scaled blit's axis, where Len on this side stands for OtherLen on the other. Gives false when
// nothing is left on either side.
bool ClipScaledAxis(int& Pos, int& OtherPos, int& Len, int Limit, int& OtherLen);
// Source x and y against the source, then destination x and y against the destination.
bool ClipScaledBlitRect(int& SrcX, int& SrcY, int& SrcWidth, int& SrcHeight, int SrcLimitX,
                        int SrcLimitY, int& DestX, int& DestY, int& DestWidth, int& DestHeight,
                        int DestLimitX, int DestLimitY);
// The vertical axis only.
bool ClipScaledBlitRectY(int& SrcY, int& SrcHeight, int SrcLimitY, int& DestY, int& DestHeight,
                         int DestLimitY);
