#include "scenes/GR_System.h"

#include <algorithm>
#include <cstdio>

#include "media/AssetReport.h"
#include "media/CirrelDraw.h"
#include "media/CirrelFont.h"
#include "media/RuntimeData.h"
#include "resources/ProgramPictures.h"
#include "scenes/GameGlobals.h"

namespace {

// Piece k (counting from 1) of an edge: odd pieces take the second 8x8 piece of the edge, even
// ones the first.
int PieceOffset(int k) {
  return k % 2 ? 16 : 8;
}

bool IsLetter(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// The glyph sheet cell of a letter: A-M, N-Z, a-m, n-z in four rows of 13.
TPoint GlyphCell(unsigned char c) {
  const int n = c >= 'a' ? 26 + (c - 'a') : c - 'A';
  return {(n % 13) * 12, (n / 13) * 12};
}

// The full-width comma and period marks, which may take the last cell of a line.
bool IsClosingPunctuation(const std::string& text, size_t at) {
  if (at + 1 >= text.size() || static_cast<unsigned char>(text[at]) != 0x81) return false;
  const auto trail = static_cast<unsigned char>(text[at + 1]);
  return GameCodePage() == "CP932" && trail >= 0x41 && trail <= 0x44;
}

}  // namespace

int AnimatedCellFrame(int counter) {
  static const int kFrames[4] = {0, 1, 2, 1};
  return kFrames[((counter / 20) % 4 + 4) % 4];
}

TLcfSystemGraphic::TLcfSystemGraphic() {
  Skin.SetSize(160, 80);
  Skin.Transparent = true;
  GlyphFont.SetSize(156, 48);
  GlyphFont.LoadFromResourceName(FindProgramPicture("EXFONT"));
  System2.SetSize(80, 96);
  System2.Transparent = true;
  TranslucentStrip.SetSize(80, 16);
  TranslucentStrip.Transparent = true;
  TranslucentStrip.Opacity = 96;
  FrameOverlay.SetSize(320, 240);
  FrameOverlay.Transparent = true;
  // The faces are opened now, so that missing fonts stop the program at once.
  TCirrelFont::OfKind(FontKind);
}

void TLcfSystemGraphic::LoadGraphics(const std::string& skinName, const std::string& system2Name,
                                     const std::string& frameName) {
  auto load = [](TCirrelSheet& sheet, const std::string& name, const char* folder, TPoint origin) {
    if (name.empty()) {
      sheet.Clear();
      return;
    }
    LoadPictureOrReport(sheet, FindAssetFile(name, folder, ImageExtensions), origin);
    sheet.UpdateColors();
  };
  // Every window and every text is drawn from the skin: a game whose skin cannot be read cannot
  // show anything, and that is an error naming the file.
  if (skinName.empty())
    Skin.Clear();
  else
    Skin.LoadFromFile(FindAssetFile(skinName, "System", ImageExtensions), true);
  Skin.UpdateColors();
  load(System2, system2Name, "System2", {0, 0});
  load(TranslucentStrip, system2Name, "System2", {0, 64});
  if (frameName.empty()) {
    FrameOverlay.Clear();
  } else {
    FrameOverlay.SetSize(320, 240);
    load(FrameOverlay, frameName, "Frame", {0, 0});
  }
}

void TLcfSystemGraphic::LoadGraphics(const TSystemGraphicsRequest& request) {
  LoadGraphics(request.SkinName, request.System2Name, request.FrameName);
  BackgroundMode = request.BackgroundMode;
  SetMessageFont(request.FontKind);
}

void TLcfSystemGraphic::ResyncFrames() {
  if (GameDraw) GameDraw->ResyncFrames();
}

TLcfSystemGraphic& SystemGraphic() {
  if (LcfgSystem)
    if (auto* graphic = dynamic_cast<TLcfSystemGraphic*>(LcfgSystem->Screen())) return *graphic;
  static TLcfSystemGraphic blank;
  return blank;
}

void TLcfSystemGraphic::SetMessageFont(int kind) {
  FontKind = kind;
  TCirrelFont::OfKind(kind);
}

uint32_t TLcfSystemGraphic::GetScreenColor() const {
  const TPaletteEntry& e = Skin.Palette[Skin.ScanLine(32)[0]];
  return RGB(e.Red, e.Green, e.Blue);
}

uint8_t TLcfSystemGraphic::ShadowIndex() const {
  return Skin.ScanLine(32)[16];
}

void TLcfSystemGraphic::DrawUpArrow(TCirrelBoard& board, int x, int y) {
  board.Draw(x, y, Skin, Rect(40, 8, 56, 16));
}

void TLcfSystemGraphic::DrawDownArrow(TCirrelBoard& board, int x, int y) {
  board.Draw(x, y, Skin, Rect(40, 16, 56, 24));
}

void TLcfSystemGraphic::DrawShadow(TCirrelBoard& board, int x, int y, int alpha) {
  Skin.Opacity = alpha / 4;
  board.Draw(x, y, Skin, Rect(128, 32, 144, 48));
  board.Draw(x, y, Skin, Rect(144, 32, 160, 48));
  Skin.Opacity = 255;
}

void TLcfSystemGraphic::DrawTimer(TCirrelBoard& board, int x, int y, int frames) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2d:%.2d", frames / 3600, frames / 60 % 60);
  for (int i = 0; text[i]; ++i) {
    if (text[i] < '0' || text[i] > '9') continue;
    const int d = text[i] - '0';
    board.Draw(x + 8 * i, y, Skin, Rect(32 + 8 * d, 32, 40 + 8 * d, 48));
  }
  if (frames % 60 >= 30) board.Draw(x + 16, y, Skin, Rect(112, 32, 120, 48));
}

void TLcfSystemGraphic::DrawSkinCell(TCirrelBoard& board, int x, int y, int column, int row) {
  const int left = 128 + 8 * column, top = 8 * row;
  board.Draw(x, y, Skin, Rect(left, top, left + 8, top + 8));
}

// A gauge of the 16 rows from Row of a sheet: the left cap before X, the body stretched to 25
// pixels, the right cap after it, and the fill (the full fill at 25) stretched to the value.
static void DrawGaugeFrom(TCirrelBoard& board, TCirrelSheet& sheet, int row, int x, int y,
                          int value) {
  board.Draw(x - 16, y, sheet, Rect(0, row, 16, row + 16));
  board.StretchDraw(Rect(x, y, x + 25, y + 16), sheet, Rect(16, row, 32, row + 16));
  board.Draw(x + 25, y, sheet, Rect(32, row, 48, row + 16));
  if (value > 0) {
    const int fill = value < 25 ? 48 : 64;
    board.StretchDraw(Rect(x, y, x + value, y + 16), sheet, Rect(fill, row, fill + 16, row + 16));
  }
}

void TLcfSystemGraphic::DrawGauge(TCirrelBoard& board, int x, int y, int k, int value) {
  DrawGaugeFrom(board, System2, (k + 2) * 16, x, y, value);
}

void TLcfSystemGraphic::DrawGaugeTranslucent(TCirrelBoard& board, int x, int y, int value) {
  DrawGaugeFrom(board, TranslucentStrip, 0, x, y, value);
}

void TLcfSystemGraphic::DrawAnimatedCell(TCirrelBoard& board, int x, int y, int counter, int row) {
  const int left = AnimatedCellFrame(counter) * 16;
  board.Draw(x, y, System2, Rect(left, row, left + 16, row + 16));
}

void TLcfSystemGraphic::DrawSystem2IconTop(TCirrelBoard& board, int x, int y, int counter) {
  DrawAnimatedCell(board, x, y, counter, 0);
}

void TLcfSystemGraphic::DrawSystem2IconBottom(TCirrelBoard& board, int x, int y, int counter) {
  DrawAnimatedCell(board, x, y, counter, 16);
}

void TLcfSystemGraphic::DrawSystem2Number(TCirrelBoard& board, int x, int y, int value) {
  char text[16];
  std::snprintf(text, sizeof text, "%.1d", value);
  for (int i = 0; text[i]; ++i) {
    if (text[i] < '0' || text[i] > '9') continue;
    const int d = text[i] - '0';
    board.Draw(x + 8 * i, y, System2, Rect(8 * d, 80, 8 * d + 8, 96));
  }
}

void TLcfSystemGraphic::DrawFrame(TCirrelBoard& board) {
  if (FrameOverlay.Width() > 0) board.Draw(0, 0, FrameOverlay, FrameOverlay.GetBoundsRect());
}

void TLcfSystemGraphic::DrawWindow(TCirrelSheet& sheet, int x, int y, int width, int height) {
  DrawWindowBackground(sheet, x, y, width, height);
  DrawWindowFrame(sheet, x, y, width, height);
}

void TLcfSystemGraphic::DrawWindowBackground(TCirrelSheet& sheet, int x, int y, int width,
                                             int height) {
  if (width <= 0 || height <= 0) return;
  for (int i = 0; i < height; ++i) {
    const int ty = y + i;
    if (ty < 0 || ty >= sheet.Height()) continue;
    const uint8_t* source = Skin.ScanLine(BackgroundMode == 0 ? i * 32 / height : i % 32);
    uint8_t* target = sheet.ScanLine(ty);
    for (int j = 0; j < width; ++j) {
      const int tx = x + j;
      if (tx < 0 || tx >= sheet.Width()) continue;
      target[tx] = source[BackgroundMode == 0 ? j * 32 / width : j % 32];
    }
  }
}

void TLcfSystemGraphic::DrawWindowFrame(TCirrelSheet& sheet, int x, int y, int width, int height) {
  DrawPieces(sheet, 32, x, y, width, height, false);
}

void TLcfSystemGraphic::DrawCursor(TCirrelSheet& sheet, const TRect& area, int frame) {
  DrawPieces(sheet, frame ? 96 : 64, area.Left, area.Top, area.Right - area.Left,
             area.Bottom - area.Top, true);
}

void TLcfSystemGraphic::DrawPieces(TCirrelSheet& sheet, int cellX, int x, int y, int width,
                                   int height, bool inner) {
  if (width < 8 || height < 8) return;
  const int across = (width + 7) / 8 - 2, down = (height + 7) / 8 - 2;
  auto piece = [&](int sourceX, int sourceY, int targetX, int targetY) {
    sheet.Draw(targetX, targetY, Skin, Rect(sourceX, sourceY, sourceX + 8, sourceY + 8));
  };
  if (inner)
    for (int ky = 1; ky <= down; ++ky)
      for (int kx = 1; kx <= across; ++kx)
        piece(cellX + PieceOffset(kx), PieceOffset(ky), x + 8 * kx, y + 8 * ky);
  for (int k = 1; k <= across; ++k) {
    piece(cellX + PieceOffset(k), 0, x + 8 * k, y);
    piece(cellX + PieceOffset(k), 24, x + 8 * k, y + height - 8);
  }
  for (int k = 1; k <= down; ++k) {
    piece(cellX, PieceOffset(k), x, y + 8 * k);
    piece(cellX + 24, PieceOffset(k), x + width - 8, y + 8 * k);
  }
  // Corners last: where the width or height is not a multiple of 8 the last edge piece reaches
  // under the corner, and the corner must stay whole.
  piece(cellX, 0, x, y);
  piece(cellX + 24, 0, x + width - 8, y);
  piece(cellX, 24, x, y + height - 8);
  piece(cellX + 24, 24, x + width - 8, y + height - 8);
}

// Text, character by character from the left: a double-byte character takes two bytes; byte 1
// is a 3-pixel half space; "$" and a letter is a glyph of the glyph sheet in a 12-pixel cell,
// "$$" one dollar sign. A character is drawn only while it ends at least 6 pixels before the
// sheet's right edge; a full-width comma or period may take that last cell. Every ink pixel takes
// the colour of the skin's texture for the colour at the same place, over a shadow one pixel
// down and right. Pixels that fall outside the sheet are dropped.
void TLcfSystemGraphic::DrawText(TCirrelSheet& sheet, int left, int y, const std::string& text,
                                 int color) {
  if (color < 0 || color > 19) color = 0;
  const int sourceX = (color % 10) * 16 + 2, sourceY = (color / 10) * 16 + 52;
  const uint8_t shadow = ShadowIndex();
  const int width = sheet.Width(), height = sheet.Height();
  TCirrelFont& font = TCirrelFont::OfKind(FontKind);
  TCirrelGlyph glyph;
  int x = left;
  size_t i = 0;
  while (i < text.size()) {
    const auto c = static_cast<unsigned char>(text[i]);
    int bytes = 1, advance = 6;
    const TCirrelGlyph* mask = nullptr;
    if (IsGameLeadByte(c)) {
      if (i + 1 < text.size()) {
        bytes = 2;
        advance = 12;
        mask = &font.Glyph(&text[i], 2);
      }
    } else if (c == 1) {
      x += 3;
      ++i;
      continue;
    } else if (c == '$' && i + 1 < text.size() &&
               IsLetter(static_cast<unsigned char>(text[i + 1]))) {
      bytes = 2;
      advance = 12;
      const TPoint cell = GlyphCell(static_cast<unsigned char>(text[i + 1]));
      for (int r = 0; r < 12; ++r)
        for (int s = 0; s < 12; ++s) {
          const TPaletteEntry& e = GlyphFont.Palette[GlyphFont.ScanLine(cell.Y + r)[cell.X + s]];
          glyph[r * 12 + s] = e.Red || e.Green || e.Blue;
        }
      mask = &glyph;
    } else if (c == '$' && i + 1 < text.size() && text[i + 1] == '$') {
      bytes = 2;
      mask = &font.Glyph(&text[i], 1);
    } else {
      mask = &font.Glyph(&text[i], 1);
    }
    const bool copy =
        x < width - bytes * 6 - 6 || (x + 6 == width - bytes * 6 && IsClosingPunctuation(text, i));
    if (copy && mask) {
      for (int r = 0; r < 12; ++r) {
        const uint8_t* texture = Skin.ScanLine(sourceY + r) + sourceX;
        for (int s = 0; s < 12; ++s) {
          if (!(*mask)[r * 12 + s]) continue;
          const int tx = x + s, ty = y + 2 + r;
          if (shadow && tx + 1 >= 0 && tx + 1 < width && ty + 1 >= 0 && ty + 1 < height)
            sheet.ScanLine(ty + 1)[tx + 1] = shadow;
          if (tx >= 0 && tx < width && ty >= 0 && ty < height) sheet.ScanLine(ty)[tx] = texture[s];
        }
      }
    }
    x += advance;
    i += bytes;
  }
}
