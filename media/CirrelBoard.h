#pragma once
// The drawing board: a 16-bit RGB565 surface (red bits 15-11, green 10-5, blue 4-0) on which every
// frame is composed, and the blitters that draw sprite sheets onto it. Every blitter clips against
// both the sheet and the board, whatever rectangle, zoom or angle it is given.
//
// Pixel rule of every sheet blit, for a source index s and the board pixel d: with Transparent
// set, index 0 leaves d alone; at Opacity 255 or more d becomes Colors[s]; below, each channel
// becomes (c * (Opacity + 1) + d * (256 - Opacity)) div 256, so Opacity 0 leaves d alone. Before
// drawing, the board gives the sheet its Brightness and the sheet rebuilds its colours when that
// changed it.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "media/CirrelSheet.h"
#include "media/Graphics.h"
#include "media/Types.h"

// A colour as the Windows colour value: red in the low byte, then green, then blue.
constexpr uint32_t RGB(uint8_t red, uint8_t green, uint8_t blue) {
  return static_cast<uint32_t>(red) | (static_cast<uint32_t>(green) << 8) |
         (static_cast<uint32_t>(blue) << 16);
}

class TCirrelBoard {
 public:
  TCirrelBoard() = default;
  TCirrelBoard(int width, int height) { SetSize(width, height); }

  int Width() const { return PixelWidth; }
  int Height() const { return PixelHeight; }
  void SetWidth(int width);
  void SetHeight(int height);
  // Clears the board; a new size also gives it new pixels.
  void SetSize(int width, int height);
  // Every pixel to 0 (black).
  void Clear();

  // Row access: rows follow each other top-down, Pitch bytes apart (0 while the height is below 2).
  uint16_t* GetBits() { return Bits.data(); }
  const uint16_t* GetBits() const { return Bits.data(); }
  uint16_t* ScanLine(int row) { return Bits.data() + static_cast<size_t>(row) * PixelWidth; }
  const uint16_t* ScanLine(int row) const {
    return Bits.data() + static_cast<size_t>(row) * PixelWidth;
  }
  ptrdiff_t Pitch() const { return PixelHeight < 2 ? 0 : static_cast<ptrdiff_t>(PixelWidth) * 2; }

  // Fills the part of Area on the board with Color (see RGB), each 8-bit channel first moved by
  // Brightness (below 100 towards black, above towards white).
  void FillRect(const TRect& area, uint32_t color);
  // Copies the pixels of another board's SrcRect to (X, Y); no transparency, no opacity.
  void DrawBoard(int x, int y, const TCirrelBoard& source, const TRect& srcRect);
  // The same from another board with the pixel rule's Opacity and no colour key, its pixels
  // standing for a sheet's looked-up colours: a copy at 255 or more, nothing at 0 or less.
  void BlendBoard(int x, int y, const TCirrelBoard& source, const TRect& srcRect, int opacity);

  // The basic blit of Sheet's SrcRect with its top-left at (X, Y).
  void Draw(int x, int y, TCirrelSheet& sheet, const TRect& srcRect);
  // SrcRect scaled into DestRect, nearest neighbour; equal sizes are a plain Draw.
  void StretchDraw(const TRect& destRect, TCirrelSheet& sheet, const TRect& srcRect);
  // SrcRect scaled by Zoom about the point (OriginX, OriginY) of the source, which lands on
  // (X, Y). Callers pass half the source size as the origin.
  void ZoomDraw(double x, double y, TCirrelSheet& sheet, const TRect& srcRect, double originX,
                double originY, double zoom);
  // SrcRect turned by Angle (256ths of a turn) and scaled by Zoom about (OriginX, OriginY) of the
  // source, which lands on (X, Y).
  void RotateDraw(double x, double y, TCirrelSheet& sheet, const TRect& srcRect, double originX,
                  double originY, uint8_t angle, double zoom);
  // SrcRect scaled by Zoom about (OriginX, OriginY), each row shifted sideways by
  // Amplitude x sin(angle), where the angle starts at Phase and turns once every Period rows.
  void WaveDraw(int x, int y, TCirrelSheet& sheet, const TRect& srcRect, double originX,
                double originY, int amplitude, int period, uint8_t phase, double zoom);

  // The board as a 24-bit bitmap (each channel widened to 8 bits), and saved as a PNG file.
  TBitmap ToBitmap() const;
  void SaveToPngFile(const std::string& fileName) const;

  int Brightness = 100;

 private:
  // Hands the board's brightness to the sheet before it is drawn.
  void Prepare(TCirrelSheet& sheet) const;

  std::vector<uint16_t> Bits;
  int PixelWidth = 0;
  int PixelHeight = 0;
};
