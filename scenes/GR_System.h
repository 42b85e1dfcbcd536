#pragma once
// The system graphics: the window skin, the program's glyph sheet, the second system image (battle
// gauges, animated icons, digits) and the frame overlay, and the text renderer that colours game
// text from the skin. Window operations draw into a window's sheets; everything else draws onto
// the board it is given (the screen board during play).
//
// Skin layout, 160x80: (0,0) 32x32 background; (32,0) 32x32 frame with 8x8 corners, two
// alternating edge pieces a side and the up (40,8) and down (40,16) arrows inside it; (64,0) and
// (96,0) the two 32x32 cursor frames; (0,32) the screen colour pixel; (16,32) the text shadow
// pixel; (32,32) timer digits 8x16 and (112,32) the colon; (128,32) and (144,32) shadow cells;
// (128 + 8c, 8r) small cells; (0,48) 20 text colour textures of 16x16.
#include <cstdint>
#include <string>

#include "game/LGD_System.h"
#include "media/CirrelBoard.h"
#include "media/CirrelSheet.h"

// The live system state owns the one instance as its screen and reloads it whenever the skin
// changes.
class TLcfSystemGraphic : public TLcfgSystemScreen {
 public:
  TLcfSystemGraphic();

  // The system state's requests: the three images, the background mode and the font kind; and
  // the frame clock's resynchronisation after a piece of music starts.
  void LoadGraphics(const TSystemGraphicsRequest& request) override;
  void ResyncFrames() override;
  TLcfSystemGraphic(const TLcfSystemGraphic&) = delete;
  TLcfSystemGraphic& operator=(const TLcfSystemGraphic&) = delete;

  // Loads the skin ("System"), the second system image and its translucent gauge strip
  // ("System2") and, when FrameName is not empty, the frame overlay ("Frame"). A missing file
  // leaves its sheet blank.
  void LoadGraphics(const std::string& skinName, const std::string& system2Name,
                    const std::string& frameName);
  // Text from now on in the Gothic faces (kind 0) or the rounded ones (other kinds).
  void SetMessageFont(int kind);
  int MessageFontKind() const { return FontKind; }
  // 0 stretches the skin's background to the window, other values tile it.
  int BackgroundMode = 0;

  // The colour of the skin's screen pixel, as RGB() for TCirrelBoard::FillRect.
  uint32_t GetScreenColor() const;
  // The skin's text shadow palette index; 0 means no shadow.
  uint8_t ShadowIndex() const;

  // Onto a board.
  void DrawUpArrow(TCirrelBoard& board, int x, int y);
  void DrawDownArrow(TCirrelBoard& board, int x, int y);
  void DrawShadow(TCirrelBoard& board, int x, int y, int alpha);
  // The time of a frame count as minutes and seconds in the skin's digits; the colon shows during
  // the second half of every second.
  void DrawTimer(TCirrelBoard& board, int x, int y, int frames);
  void DrawSkinCell(TCirrelBoard& board, int x, int y, int column, int row);
  // A System2 gauge of row K, Value 0..25 filled.
  void DrawGauge(TCirrelBoard& board, int x, int y, int k, int value);
  void DrawGaugeTranslucent(TCirrelBoard& board, int x, int y, int value);
  // The animated 16x16 cells of System2's first and second rows; the counter counts frames.
  void DrawSystem2IconTop(TCirrelBoard& board, int x, int y, int counter);
  void DrawSystem2IconBottom(TCirrelBoard& board, int x, int y, int counter);
  void DrawSystem2Number(TCirrelBoard& board, int x, int y, int value);
  void DrawFrame(TCirrelBoard& board);

  // Into a window's sheet.
  void DrawWindow(TCirrelSheet& sheet, int x, int y, int width, int height);
  void DrawWindowBackground(TCirrelSheet& sheet, int x, int y, int width, int height);
  void DrawWindowFrame(TCirrelSheet& sheet, int x, int y, int width, int height);
  void DrawCursor(TCirrelSheet& sheet, const TRect& rect, int frame);
  // Game text in colour 0..19 with the skin's shadow; see the copy rule in the source.
  void DrawText(TCirrelSheet& sheet, int x, int y, const std::string& text, int color);

  TCirrelSheet Skin;
  TCirrelSheet GlyphFont;
  TCirrelSheet System2;
  TCirrelSheet TranslucentStrip;
  TCirrelSheet FrameOverlay;

 private:
  // The frame and cursor piece scheme of a 32x32 cell at (CellX, 0).
  void DrawPieces(TCirrelSheet& sheet, int cellX, int x, int y, int width, int height, bool inner);
  void DrawAnimatedCell(TCirrelBoard& board, int x, int y, int counter, int row);

  int FontKind = 0;
};

// The system graphics of the live system state; a blank set of its own while the state has none
// (before start-up, and in tests that do not install one).
TLcfSystemGraphic& SystemGraphic();

// The frame of an animated cell for a frame counter: 0, 1, 2, 1 every 20 frames.
int AnimatedCellFrame(int counter);
