#pragma once
// A window skin made by the test, where every area of the layout holds its own palette indexes,
// so that a drawn pixel tells which part of the skin it came from; and a reader of the bitmap
// fonts of its own through FreeType, to check drawn text against.
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_BITMAP_H

#include <array>
#include <cstdint>
#include <string>

#include "media/CirrelSheet.h"

namespace scenes_test {

// Indexes of the skin made by MakeSkin.
constexpr uint8_t kScreenIndex = 5;
constexpr uint8_t kShadowIndex = 6;
// The background: 16 blocks of 8x8, block (bx, by) is 10 + by * 4 + bx.
inline uint8_t BackgroundIndex(int x, int y) {
  return static_cast<uint8_t>(10 + (y / 8) * 4 + x / 8);
}
// The 16 8x8 pieces of a 32x32 cell at (CellX, 0): Base + row * 4 + column.
inline uint8_t PieceIndex(uint8_t base, int x, int y) {
  return static_cast<uint8_t>(base + (y / 8) * 4 + x / 8);
}
constexpr uint8_t kFrameBase = 30, kCursor0Base = 50, kCursor1Base = 70;
constexpr uint8_t kDigitBase = 100, kColonIndex = 110, kShadowCellIndex = 111;
constexpr uint8_t kSmallCellBase = 120;  // (128 + 8c, 8r): 120 + r * 4 + c
constexpr uint8_t kTextColorBase = 200;  // colour n: 200 + n

inline void MakeSkin(TCirrelSheet& skin, bool withShadow = true) {
  // The skin is a long-lived sheet: a test before this one may have left it at another
  // brightness, and its colour cache with it.
  skin.Brightness = 100;
  skin.SetSize(160, 80);
  for (int i = 0; i < 256; ++i)
    skin.SetPaletteColor(i, static_cast<uint8_t>(i), static_cast<uint8_t>(255 - i),
                         static_cast<uint8_t>((i * 37) & 0xFF));
  auto fill = [&](int left, int top, int width, int height, uint8_t index) {
    skin.FillRect(Bounds(left, top, width, height), index);
  };
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) {
      skin.ScanLine(y)[x] = BackgroundIndex(x, y);
      skin.ScanLine(y)[32 + x] = PieceIndex(kFrameBase, x, y);
      skin.ScanLine(y)[64 + x] = PieceIndex(kCursor0Base, x, y);
      skin.ScanLine(y)[96 + x] = PieceIndex(kCursor1Base, x, y);
    }
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c)
      fill(128 + 8 * c, 8 * r, 8, 8, static_cast<uint8_t>(kSmallCellBase + r * 4 + c));
  fill(0, 32, 16, 16, kScreenIndex);
  fill(16, 32, 16, 16, withShadow ? kShadowIndex : 0);
  for (int d = 0; d < 10; ++d) fill(32 + 8 * d, 32, 8, 16, static_cast<uint8_t>(kDigitBase + d));
  fill(112, 32, 8, 16, kColonIndex);
  fill(128, 32, 32, 16, kShadowCellIndex);
  for (int n = 0; n < 20; ++n)
    fill((n % 10) * 16, 48 + (n / 10) * 16, 16, 16, static_cast<uint8_t>(kTextColorBase + n));
  skin.UpdateColors();
}

using TMask = std::array<uint8_t, 144>;

// A glyph of a Shinonome font file as a 12x12 mask, read without the runtime's code.
class TFontReference {
 public:
  TFontReference() { FT_Init_FreeType(&Library); }
  ~TFontReference() { FT_Done_FreeType(Library); }

  TMask Glyph(const std::string& file, uint32_t code) {
    TMask mask{};
    FT_Face face = nullptr;
    const std::string path = "/usr/share/fonts/X11/misc/" + file;
    if (FT_New_Face(Library, path.c_str(), 0, &face)) return mask;
    FT_Set_Charmap(face, face->charmaps[0]);
    FT_Set_Pixel_Sizes(face, 0, 12);
    if (FT_Load_Char(face, code, FT_LOAD_RENDER | FT_LOAD_MONOCHROME) == 0) {
      FT_Bitmap grey;
      FT_Bitmap_Init(&grey);
      FT_Bitmap_Convert(Library, &face->glyph->bitmap, &grey, 1);
      const int top = static_cast<int>(face->size->metrics.ascender / 64) - face->glyph->bitmap_top;
      for (unsigned r = 0; r < grey.rows; ++r)
        for (unsigned c = 0; c < grey.width; ++c) {
          const int y = top + static_cast<int>(r),
                    x = face->glyph->bitmap_left + static_cast<int>(c);
          if (x >= 0 && x < 12 && y >= 0 && y < 12 && grey.buffer[r * grey.pitch + c])
            mask[y * 12 + x] = 1;
        }
      FT_Bitmap_Done(Library, &grey);
    }
    FT_Done_Face(face);
    return mask;
  }

 private:
  FT_Library Library = nullptr;
};

}  // namespace scenes_test
