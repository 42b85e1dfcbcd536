#include "scenes/GR_System.h"

#include <algorithm>
#include <cstdio>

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
bool IsClosingPunctuation(const std::string& Text, size_t At) {
  if (At + 1 >= Text.size() || static_cast<unsigned char>(Text[At]) != 0x81) return false;
  const auto trail = static_cast<unsigned char>(Text[At + 1]);
  return GameCodePage() == "CP932" && trail >= 0x41 && trail <= 0x44;
}

}  // namespace

int AnimatedCellFrame(int Counter) {
  static const int kFrames[4] = {0, 1, 2, 1};
  return kFrames[((Counter / 20) % 4 + 4) % 4];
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

void TLcfSystemGraphic::LoadGraphics(const std::string& SkinName, const std::string& System2Name,
                                     const std::string& FrameName) {
  auto load = [](TCirrelSheet& Sheet, const std::string& Name, const char* Folder, TPoint Origin) {
    if (Name.empty()) {
      Sheet.Clear();
      return;
    }
    Sheet.LoadFromFileAt(FindAssetFile(Name, Folder, ImageExtensions), Origin);
    Sheet.UpdateColors();
  };
  load(Skin, SkinName, "System", {0, 0});
  load(System2, System2Name, "System2", {0, 0});
  load(TranslucentStrip, System2Name, "System2", {0, 64});
  if (FrameName.empty()) {
    FrameOverlay.Clear();
  } else {
    FrameOverlay.SetSize(320, 240);
    load(FrameOverlay, FrameName, "Frame", {0, 0});
  }
}

void TLcfSystemGraphic::LoadGraphics(const TSystemGraphicsRequest& Request) {
  LoadGraphics(Request.SkinName, Request.System2Name, Request.FrameName);
  BackgroundMode = Request.BackgroundMode;
  SetMessageFont(Request.FontKind);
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

void TLcfSystemGraphic::SetMessageFont(int Kind) {
  FontKind = Kind;
  TCirrelFont::OfKind(Kind);
}

uint32_t TLcfSystemGraphic::GetScreenColor() const {
  const TPaletteEntry& e = Skin.Palette[Skin.ScanLine(32)[0]];
  return RGB(e.Red, e.Green, e.Blue);
}

uint8_t TLcfSystemGraphic::ShadowIndex() const {
  return Skin.ScanLine(32)[16];
}

void TLcfSystemGraphic::DrawUpArrow(TCirrelBoard& Board, int X, int Y) {
  Board.Draw(X, Y, Skin, Rect(40, 8, 56, 16));
}

void TLcfSystemGraphic::DrawDownArrow(TCirrelBoard& Board, int X, int Y) {
  Board.Draw(X, Y, Skin, Rect(40, 16, 56, 24));
}

void TLcfSystemGraphic::DrawShadow(TCirrelBoard& Board, int X, int Y, int Alpha) {
  Skin.Opacity = Alpha / 4;
  Board.Draw(X, Y, Skin, Rect(128, 32, 144, 48));
  Board.Draw(X, Y, Skin, Rect(144, 32, 160, 48));
  Skin.Opacity = 255;
}

void TLcfSystemGraphic::DrawTimer(TCirrelBoard& Board, int X, int Y, int Frames) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2d:%.2d", Frames / 3600, Frames / 60 % 60);
  for (int i = 0; text[i]; ++i) {
    if (text[i] < '0' || text[i] > '9') continue;
    const int d = text[i] - '0';
    Board.Draw(X + 8 * i, Y, Skin, Rect(32 + 8 * d, 32, 40 + 8 * d, 48));
  }
  if (Frames % 60 >= 30) Board.Draw(X + 16, Y, Skin, Rect(112, 32, 120, 48));
}

void TLcfSystemGraphic::DrawSkinCell(TCirrelBoard& Board, int X, int Y, int Column, int Row) {
  const int left = 128 + 8 * Column, top = 8 * Row;
  Board.Draw(X, Y, Skin, Rect(left, top, left + 8, top + 8));
}

// A gauge of the 16 rows from Row of a sheet: the left cap before X, the body stretched to 25
// pixels, the right cap after it, and the fill (the full fill at 25) stretched to the value.
static void DrawGaugeFrom(TCirrelBoard& Board, TCirrelSheet& Sheet, int Row, int X, int Y,
                          int Value) {
  Board.Draw(X - 16, Y, Sheet, Rect(0, Row, 16, Row + 16));
  Board.StretchDraw(Rect(X, Y, X + 25, Y + 16), Sheet, Rect(16, Row, 32, Row + 16));
  Board.Draw(X + 25, Y, Sheet, Rect(32, Row, 48, Row + 16));
  if (Value > 0) {
    const int fill = Value < 25 ? 48 : 64;
    Board.StretchDraw(Rect(X, Y, X + Value, Y + 16), Sheet, Rect(fill, Row, fill + 16, Row + 16));
  }
}

void TLcfSystemGraphic::DrawGauge(TCirrelBoard& Board, int X, int Y, int K, int Value) {
  DrawGaugeFrom(Board, System2, (K + 2) * 16, X, Y, Value);
}

void TLcfSystemGraphic::DrawGaugeTranslucent(TCirrelBoard& Board, int X, int Y, int Value) {
  DrawGaugeFrom(Board, TranslucentStrip, 0, X, Y, Value);
}

void TLcfSystemGraphic::DrawAnimatedCell(TCirrelBoard& Board, int X, int Y, int Counter, int Row) {
  const int left = AnimatedCellFrame(Counter) * 16;
  Board.Draw(X, Y, System2, Rect(left, Row, left + 16, Row + 16));
}

void TLcfSystemGraphic::DrawSystem2IconTop(TCirrelBoard& Board, int X, int Y, int Counter) {
  DrawAnimatedCell(Board, X, Y, Counter, 0);
}

void TLcfSystemGraphic::DrawSystem2IconBottom(TCirrelBoard& Board, int X, int Y, int Counter) {
  DrawAnimatedCell(Board, X, Y, Counter, 16);
}

void TLcfSystemGraphic::DrawSystem2Number(TCirrelBoard& Board, int X, int Y, int Value) {
  char text[16];
  std::snprintf(text, sizeof text, "%.1d", Value);
  for (int i = 0; text[i]; ++i) {
    if (text[i] < '0' || text[i] > '9') continue;
    const int d = text[i] - '0';
    Board.Draw(X + 8 * i, Y, System2, Rect(8 * d, 80, 8 * d + 8, 96));
  }
}

void TLcfSystemGraphic::DrawFrame(TCirrelBoard& Board) {
  if (FrameOverlay.Width() > 0) Board.Draw(0, 0, FrameOverlay, FrameOverlay.GetBoundsRect());
}

void TLcfSystemGraphic::DrawWindow(TCirrelSheet& Sheet, int X, int Y, int Width, int Height) {
  DrawWindowBackground(Sheet, X, Y, Width, Height);
  DrawWindowFrame(Sheet, X, Y, Width, Height);
}

void TLcfSystemGraphic::DrawWindowBackground(TCirrelSheet& Sheet, int X, int Y, int Width,
                                             int Height) {
  if (Width <= 0 || Height <= 0) return;
  for (int i = 0; i < Height; ++i) {
    const int ty = Y + i;
    if (ty < 0 || ty >= Sheet.Height()) continue;
    const uint8_t* source = Skin.ScanLine(BackgroundMode == 0 ? i * 32 / Height : i % 32);
    uint8_t* target = Sheet.ScanLine(ty);
    for (int j = 0; j < Width; ++j) {
      const int tx = X + j;
      if (tx < 0 || tx >= Sheet.Width()) continue;
      target[tx] = source[BackgroundMode == 0 ? j * 32 / Width : j % 32];
    }
  }
}

void TLcfSystemGraphic::DrawWindowFrame(TCirrelSheet& Sheet, int X, int Y, int Width, int Height) {
  DrawPieces(Sheet, 32, X, Y, Width, Height, false);
}

void TLcfSystemGraphic::DrawCursor(TCirrelSheet& Sheet, const TRect& Area, int Frame) {
  DrawPieces(Sheet, Frame ? 96 : 64, Area.Left, Area.Top, Area.Right - Area.Left,
             Area.Bottom - Area.Top, true);
}

void TLcfSystemGraphic::DrawPieces(TCirrelSheet& Sheet, int CellX, int X, int Y, int Width,
                                   int Height, bool Inner) {
  if (Width < 8 || Height < 8) return;
  const int across = (Width + 7) / 8 - 2, down = (Height + 7) / 8 - 2;
  auto piece = [&](int SourceX, int SourceY, int TargetX, int TargetY) {
    Sheet.Draw(TargetX, TargetY, Skin, Rect(SourceX, SourceY, SourceX + 8, SourceY + 8));
  };
  if (Inner)
    for (int ky = 1; ky <= down; ++ky)
      for (int kx = 1; kx <= across; ++kx)
        piece(CellX + PieceOffset(kx), PieceOffset(ky), X + 8 * kx, Y + 8 * ky);
  for (int k = 1; k <= across; ++k) {
    piece(CellX + PieceOffset(k), 0, X + 8 * k, Y);
    piece(CellX + PieceOffset(k), 24, X + 8 * k, Y + Height - 8);
  }
  for (int k = 1; k <= down; ++k) {
    piece(CellX, PieceOffset(k), X, Y + 8 * k);
    piece(CellX + 24, PieceOffset(k), X + Width - 8, Y + 8 * k);
  }
  // Corners last: where the width or height is not a multiple of 8 the last edge piece reaches
  // under the corner, and the corner must stay whole.
  piece(CellX, 0, X, Y);
  piece(CellX + 24, 0, X + Width - 8, Y);
  piece(CellX, 24, X, Y + Height - 8);
  piece(CellX + 24, 24, X + Width - 8, Y + Height - 8);
}

// Text, character by character from the left: a double-byte character takes two bytes; byte 1
// is a 3-pixel half space; "$" and a letter is a glyph of the glyph sheet in a 12-pixel cell,
// "$$" one dollar sign. A character is drawn only while it ends at least 6 pixels before the
// sheet's right edge; a full-width comma or period may take that last cell. Every ink pixel takes
// the colour of the skin's texture for the colour at the same place, over a shadow one pixel
// down and right. Pixels that fall outside the sheet are dropped.
void TLcfSystemGraphic::DrawText(TCirrelSheet& Sheet, int X, int Y, const std::string& Text,
                                 int Color) {
  if (Color < 0 || Color > 19) Color = 0;
  const int sourceX = (Color % 10) * 16 + 2, sourceY = (Color / 10) * 16 + 52;
  const uint8_t shadow = ShadowIndex();
  const int width = Sheet.Width(), height = Sheet.Height();
  TCirrelFont& font = TCirrelFont::OfKind(FontKind);
  TCirrelGlyph glyph;
  int x = X;
  size_t i = 0;
  while (i < Text.size()) {
    const auto c = static_cast<unsigned char>(Text[i]);
    int bytes = 1, advance = 6;
    const TCirrelGlyph* mask = nullptr;
    if (IsGameLeadByte(c)) {
      if (i + 1 < Text.size()) {
        bytes = 2;
        advance = 12;
        mask = &font.Glyph(&Text[i], 2);
      }
    } else if (c == 1) {
      x += 3;
      ++i;
      continue;
    } else if (c == '$' && i + 1 < Text.size() &&
               IsLetter(static_cast<unsigned char>(Text[i + 1]))) {
      bytes = 2;
      advance = 12;
      const TPoint cell = GlyphCell(static_cast<unsigned char>(Text[i + 1]));
      for (int r = 0; r < 12; ++r)
        for (int s = 0; s < 12; ++s) {
          const TPaletteEntry& e = GlyphFont.Palette[GlyphFont.ScanLine(cell.Y + r)[cell.X + s]];
          glyph[r * 12 + s] = e.Red || e.Green || e.Blue;
        }
      mask = &glyph;
    } else if (c == '$' && i + 1 < Text.size() && Text[i + 1] == '$') {
      bytes = 2;
      mask = &font.Glyph(&Text[i], 1);
    } else {
      mask = &font.Glyph(&Text[i], 1);
    }
    const bool copy =
        x < width - bytes * 6 - 6 || (x + 6 == width - bytes * 6 && IsClosingPunctuation(Text, i));
    if (copy && mask) {
      for (int r = 0; r < 12; ++r) {
        const uint8_t* texture = Skin.ScanLine(sourceY + r) + sourceX;
        for (int s = 0; s < 12; ++s) {
          if (!(*mask)[r * 12 + s]) continue;
          const int tx = x + s, ty = Y + 2 + r;
          if (shadow && tx + 1 >= 0 && tx + 1 < width && ty + 1 >= 0 && ty + 1 < height)
            Sheet.ScanLine(ty + 1)[tx + 1] = shadow;
          if (tx >= 0 && tx < width && ty >= 0 && ty < height) Sheet.ScanLine(ty)[tx] = texture[s];
        }
      }
    }
    x += advance;
    i += bytes;
  }
}
