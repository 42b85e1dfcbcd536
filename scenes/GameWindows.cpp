/*
 * Lays out, animates and draws a framed window with a cursor and a scrolling list of items. Setup
 * builds four sheets: BackgroundCopy keeps the bare frame for erasing, Contents holds the text,
 * Image is the finished picture, and SeparateBackground is the see-through fill. Drawing goes into
 * Contents and is then copied over the frame into Image, which Draw stretches onto the screen
 * board. Update advances the opening, closing, cursor and scrolling steps once a frame. Setup must
 * run first, and callers change item counts and margins after it because it resets them.
 */
#include "scenes/GameWindows.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "data/DataBaseObj.h"
#include "data/LD_Battle.h"
#include "data/LD_Vocabulary.h"
#include "game/LGD_System.h"
#include "media/CirrelBoard.h"
#include "media/CirrelDraw.h"
#include "media/MultiInput.h"
#include "scenes/GR_System.h"
#include "scenes/GameGlobals.h"
#include "scenes/PartyView.h"

namespace {

const std::string kNoWord;

uint8_t CurrentScene() {
  return LcfgSystem ? LcfgSystem->SceneId : static_cast<uint8_t>(lsField);
}

// A sheet of a size with every pixel 0, its palette kept.
void Blank(TCirrelSheet& sheet, int width, int height) {
  sheet.SetSize(width, height);
  sheet.FillRect(sheet.GetBoundsRect(), 0);
}

void TakeSkinPalette(TCirrelSheet& sheet) {
  sheet.Palette = SystemGraphic().Skin.Palette;
  sheet.UpdateColors();
}

uint32_t RepeatedButtons() {
  return GameInput ? GameInput->Repeat() : 0;
}

}  // namespace

TLcfWindow::TLcfWindow() {
  Image.Transparent = true;
  Contents.Transparent = true;
  SeparateBackground.Transparent = true;
  SeparateBackground.Opacity = 160;
}

// Where the item appears in Image, counted from the top row shown. GetItemRect gives its place in
// Contents instead, and the two must not be mixed once the list has scrolled.
TRect TLcfWindow::GetCursorRect(int index) const {
  const int left = (index % Columns) * ColumnWidth + LeftMargin - 4;
  const int top = (index / Columns - TopRow) * LineHeight + TopMargin;
  return Rect(left, top, left + ItemWidth + 8, top + ItemHeight);
}

// Contents is a ring with one row more than is visible. With 4 visible rows, row 6 lies in slot 6
// % 5 = 1, at 24; with TopRow 3 it appears in Image at 3 * 16 + 8 = 56.
TRect TLcfWindow::GetItemRect(int index) const {
  const int left = (index % Columns) * ColumnWidth + LeftMargin - 4;
  const int top = ((index / Columns) % (VisibleRows + 1)) * LineHeight + TopMargin;
  return Rect(left, top, left + ItemWidth + 8, top + ItemHeight);
}

void TLcfWindow::DrawItem(int, int, int) {}

void TLcfWindow::Setup(int theX, int theY, int theWidth, int theHeight, bool animateOpen) {
  X = theX;
  Y = theY;
  Width = theWidth;
  Height = theHeight;
  LineHeight = 16;
  TopMargin = 8;
  ItemHeight = 16;
  if (CurrentScene() == lsBattle && LcfBattle && LcfBattle->SmallWindows == 1) {
    LineHeight = 15;
    TopMargin = 3;
    ItemHeight = 14;
  }
  // Columns must be set before Setup for the width to be split correctly.
  ColumnWidth = Width / std::max(Columns, 1);
  // A height of 80 gives (80 - 16) / 16 = 4 rows.
  VisibleRows = std::max((Height - 16) / LineHeight, 0);
  LeftMargin = 8;
  ItemWidth = ColumnWidth - 16;
  ItemCount = VisibleRows;
  Cursor = 0;
  TopRow = 0;
  ScrollOffset = 0;
  CursorVisible = false;
  Active = false;
  Blink = 0;
  FrameCounter = 0;
  WindowStyle = LcfgSystem ? LcfgSystem->MessageStyle : 0;

  Blank(Image, Width, Height);
  Blank(BackgroundCopy, Width, Height);
  // The extra row is the spare slot into which a scroll draws the incoming items.
  Blank(Contents, Width, Height + LineHeight);
  Blank(SeparateBackground, Width, Height);
  TakeSkinPalette(Image);
  TakeSkinPalette(SeparateBackground);
  TLcfSystemGraphic& graphic = SystemGraphic();
  const uint8_t scene = CurrentScene();
  const bool translucent =
      LcfBattle && LcfBattle->TranslucentWindows && (scene == lsField || scene == lsBattle);
  // In the see-through case Image gets just the frame, and the fill goes to its own sheet, which
  // is drawn beneath it at reduced opacity.
  if (translucent) {
    graphic.DrawWindowFrame(Image, 0, 0, Width, Height);
    graphic.DrawWindowBackground(SeparateBackground, 0, 0, Width, Height);
  } else {
    graphic.DrawWindow(Image, 0, 0, Width, Height);
  }
  BackgroundCopy.Palette = Image.Palette;
  BackgroundCopy.UpdateColors();
  // Taken before any text or cursor is drawn, so it can serve to wipe them later.
  BackgroundCopy.Draw(0, 0, Image, Image.GetBoundsRect());
  Image.Transparent = true;

  // Step 8 is fully open, step 1 the start of the animation. A close still at step 1 is called off
  // here; a later step runs on and is settled in Update.
  OpenStep = animateOpen ? 1 : 8;
  if (CloseStep == 1) CloseStep = 0;
}

void TLcfWindow::SetupAndRefresh(int theX, int theY, int theWidth, int theHeight,
                                 bool animateOpen) {
  Setup(theX, theY, theWidth, theHeight, animateOpen);
  Refresh();
}

// Redraws the visible items through DrawItem. Text put in by DrawText alone is lost, which is why
// a message window shows an empty frame while it closes.
void TLcfWindow::Refresh() {
  if (!IsVisible()) return;
  Image.FillRect(Image.GetBoundsRect(), 0);
  // The background copy is opaque in the copy so that index 0 (see-through) is copied too.
  BackgroundCopy.Transparent = false;
  Image.Draw(0, 0, BackgroundCopy, BackgroundCopy.GetBoundsRect());
  Contents.FillRect(Contents.GetBoundsRect(), 0);
  const int first = TopRow * Columns;
  const int last = std::min(ItemCount, (TopRow + VisibleRows) * Columns);
  for (int i = first; i < last; ++i) {
    const TRect r = GetItemRect(i);
    DrawItem(r.Left + 4, r.Top, i);
    DrawItemCursor(i, false);
  }
}

// The order of the layers matters: the bare frame wipes the old cursor, the new cursor goes on it,
// and the text comes last so that it stays readable. The item must already be in Contents.
void TLcfWindow::DrawItemCursor(int index, bool withCursor) {
  if (!IsVisible() || index < 0) return;
  const TRect cursor = GetCursorRect(index);
  BackgroundCopy.Transparent = false;
  Image.Draw(cursor.Left, cursor.Top, BackgroundCopy, cursor);
  if (CursorVisible && withCursor) SystemGraphic().DrawCursor(Image, cursor, CursorFrame());
  Image.Draw(cursor.Left, cursor.Top, Contents, GetItemRect(index));
}

int TLcfWindow::CursorFrame() const {
  // An active cursor changes picture every 10 counts; an inactive one rests on the second.
  return Active ? (Blink / 10) % 2 : 1;
}

void TLcfWindow::SetCursor(int index) {
  DrawItemCursor(Cursor, false);
  // An empty list gives 0 rather than -1. The page then moves just far enough: with 4 visible
  // rows, row 7 makes TopRow 4. The new cursor is not drawn here but by Update, at its next blink
  // step.
  Cursor = std::max(std::min(index, ItemCount - 1), 0);
  const int row = Cursor / Columns;
  if (row < TopRow)
    SetTopRow(row);
  else if (row >= TopRow + VisibleRows)
    SetTopRow(row - VisibleRows + 1);
}

void TLcfWindow::SetTopRow(int row) {
  TopRow = row;
  Refresh();
}

void TLcfWindow::SetCursorVisible(bool visible) {
  // Hiding the cursor also stops input, and SetActive shows it again; deactivating alone leaves it
  // visible but still.
  CursorVisible = visible;
  if (!visible) Active = false;
  Blink = 0;
  DrawItemCursor(Cursor, true);
}

void TLcfWindow::SetActive(bool value) {
  Active = value;
  if (value) CursorVisible = true;
  Blink = 0;
  DrawItemCursor(Cursor, true);
}

void TLcfWindow::DrawText(int theX, int theY, const std::string& text, int color, bool copyNow) {
  SystemGraphic().DrawText(Contents, theX, theY, text, color);
  // The same rectangle is valid in both sheets only while the list is unscrolled, so the direct
  // copy is limited to that.
  if (copyNow && TopRow == 0) {
    const TRect area = Bounds(theX, theY + 2, static_cast<int>(text.size()) * 6 + 1, 13);
    Image.Draw(area.Left, area.Top, Contents, area);
  }
}

void TLcfWindow::MoveCursor() {
  const uint32_t pulses = RepeatedButtons();
  const bool down = HasButton(pulses, ibDown), up = HasButton(pulses, ibUp);
  const int last = ItemCount - 1;
  if (Columns > 1) {
    // Lets down reach a shorter last row: with 5 items in 2 columns, from item 3 the cursor goes
    // to item 4, since 3 + 2 is held to the last one.
    const bool rowsBelow = Cursor / Columns < last / Columns;
    if (down && (Cursor < ItemCount - Columns || rowsBelow))
      Cursor = std::min(Cursor + Columns, last);
    else if (up && Cursor >= Columns)
      Cursor = std::max(Cursor - Columns, 0);
    else if (HasButton(pulses, ibRight))
      Cursor = std::min(Cursor + 1, last);
    else if (HasButton(pulses, ibLeft))
      Cursor = std::max(Cursor - 1, 0);
  } else if (Filter) {
    // Lists that scroll stop at their ends, while lists that fit on one page wrap round.
    MoveCursorFiltered();
  } else if (ItemCount > VisibleRows) {
    if (down)
      Cursor = std::min(Cursor + 1, last);
    else if (up)
      Cursor = std::max(Cursor - 1, 0);
  } else if (ItemCount > 0) {
    // An empty list has nowhere to go.
    if (down)
      Cursor = (Cursor + 1) % ItemCount;
    else if (up)
      Cursor = (Cursor + ItemCount - 1) % ItemCount;
  }
  // With no items the last index is -1, and a step to the right would leave the cursor there.
  Cursor = std::max(Cursor, 0);
  if (Cursor / Columns < TopRow)
    ScrollUp();
  else if (Cursor / Columns >= TopRow + VisibleRows)
    ScrollDown();
}

// Draws the incoming row into the spare slot before TopRow changes. The slot is cleared even past
// the last item, or an old row would show. The negative offset starts the page one row lower,
// where it was, and Update slides it up.
void TLcfWindow::ScrollDown() {
  for (int c = 0; c < Columns; ++c) {
    const int index = (TopRow + VisibleRows) * Columns + c;
    const TRect r = GetItemRect(index);
    Contents.FillRect(r, 0);
    if (index < ItemCount) DrawItem(r.Left + 4, r.Top, index);
  }
  ++TopRow;
  ScrollOffset = -LineHeight;
}

void TLcfWindow::ScrollUp() {
  for (int c = 0; c < Columns; ++c) {
    // The row above the page falls into the same spare slot that ScrollDown uses.
    const int index = (TopRow - 1) * Columns + c;
    if (index < 0) continue;
    const TRect r = GetItemRect(index);
    Contents.FillRect(r, 0);
    if (index < ItemCount) DrawItem(r.Left + 4, r.Top, index);
  }
  --TopRow;
  ScrollOffset = LineHeight;
}

void TLcfWindow::ComposeContents() {
  if (!IsVisible()) return;
  Image.FillRect(Image.GetBoundsRect(), 0);
  BackgroundCopy.Transparent = false;
  Image.Draw(0, 0, BackgroundCopy, BackgroundCopy.GetBoundsRect());
  // The page shows rows from the top margin down; during a slide one row beyond the page at the
  // side it comes from is also in the ring.
  const int pageTop = TopMargin, pageBottom = TopMargin + VisibleRows * LineHeight;
  // The two outermost rows share a slot, but the sign of the offset lets at most one of them reach
  // the page.
  for (int row = TopRow - 1; row <= TopRow + VisibleRows; ++row) {
    if (row < 0) continue;
    int top = TopMargin + (row - TopRow) * LineHeight - ScrollOffset;
    int bottom = top + LineHeight;
    const int slot = row % (VisibleRows + 1);
    int sourceTop = slot * LineHeight + TopMargin;
    // A row partly above the page loses its top: at offset -12 the row before TopRow would start
    // at 4, so it is drawn from 8 and read 4 pixels further down.
    if (top < pageTop) {
      sourceTop += pageTop - top;
      top = pageTop;
    }
    bottom = std::min(bottom, pageBottom);
    if (bottom <= top) continue;
    Image.Draw(0, top, Contents, Rect(0, sourceTop, Width, sourceTop + bottom - top));
  }
}

bool TLcfWindow::Close() {
  if (IsVisible()) {
    Refresh();
    CursorVisible = false;
    // OpenStep at 0 tells Update to release the sheets when the closing is done.
    OpenStep = 0;
    CloseStep = 1;
  }
  return false;
}

void TLcfWindow::Release() {
  CursorVisible = false;
  OpenStep = 0;
  CloseStep = 0;
  Image.FreeImage();
  BackgroundCopy.FreeImage();
  Contents.FreeImage();
  SeparateBackground.FreeImage();
}

void TLcfWindow::Update() {
  ++FrameCounter;
  if (CloseStep >= 1 && CloseStep < 8)
    ++CloseStep;
  else if (OpenStep >= 1 && OpenStep < 8)
    ++OpenStep;
  if (CloseStep >= 8) {
    // A window set up again during its closing has OpenStep above 0, so its sheets are kept and
    // the opening goes on from here.
    if (OpenStep == 0) Release();
    CloseStep = 0;
  }
  if (!IsOpen() || !CursorVisible) return;
  // Input is ignored while the page slides.
  if (ScrollOffset == 0) {
    if (Active) {
      const int old = Cursor;
      MoveCursor();
      if (Cursor != old) {
        if (LcfgSystem) LcfgSystem->PlaySound(LcfgSystem->GetCursorSound());
        DrawItemCursor(old, false);
        Blink = 0;
      }
    }
    // The offset is tested again because MoveCursor may just have started a scroll. Blink was set
    // to 0 after a move, so the new cursor appears at once.
    if (ScrollOffset == 0 && Blink % 10 == 0) DrawItemCursor(Cursor, true);
    ++Blink;
  } else {
    // Four pixels a frame, less for the rest, so a row of 16 or 15 takes four frames.
    ScrollOffset += ScrollOffset > 0 ? -std::min(4, ScrollOffset) : std::min(4, -ScrollOffset);
    if (ScrollOffset == 0) {
      // Draw composes only while the offset is not 0, so the final resting position is composed
      // here.
      ComposeContents();
      Blink = 0;
      DrawItemCursor(Cursor, true);
    }
  }
}

void TLcfWindow::Draw() {
  if (!IsVisible() || !GameDraw) return;
  TCirrelBoard& board = *GameDraw->Board();
  if (ScrollOffset != 0) ComposeContents();
  // The share of the height cut from both top and bottom; a half leaves nothing to draw. For
  // height 80 at OpenStep 4, (1 - 3/7) * 0.5 cuts 22 pixels from each side and leaves 36.
  double f = 0.5;
  if (CloseStep >= 1 && CloseStep <= 7)
    f = CloseStep / 7.0 * 0.5;
  else if (CloseStep == 0 && OpenStep >= 1)
    f = (1 - (OpenStep - 1) / 7.0) * 0.5;
  const int inset = static_cast<int>(std::trunc(Height * f));
  const TRect target = Rect(X, Y + inset, X + Width, Y + Height - inset);
  if (!target.IsEmpty()) {
    if (WindowStyle == 0)
      board.StretchDraw(target, SeparateBackground, SeparateBackground.GetBoundsRect());
    board.StretchDraw(target, Image, Image.GetBoundsRect());
  }
  if ((FrameCounter / 20) % 2 == 0) {
    TLcfSystemGraphic& graphic = SystemGraphic();
    if (TopRow > 0) graphic.DrawUpArrow(board, X + Width / 2 - 8, Y);
    if ((TopRow + VisibleRows) * Columns < ItemCount)
      graphic.DrawDownArrow(board, X + Width / 2 - 8, Y + Height - 8);
  }
}

void TLcfGoldWindow::Refresh() {
  TLcfWindow::Refresh();
  if (!IsOpen()) return;
  const std::string& currency = LcfVocabulary ? LcfVocabulary->Currency : kNoWord;
  char gold[16];
  std::snprintf(gold, sizeof gold, "%6d", PartyGold());
  const int words = static_cast<int>(currency.size()) * 6;
  // Six digits take 36 pixels and end where the currency begins: at width 88 with a 2-byte word,
  // the amount starts at 32 and the word at 68. A longer word pushes both left.
  DrawText(Width - words - 44, 8, gold, 0, true);
  DrawText(Width - words - 8, 8, currency, 1, true);
}

void TLcfGoldWindow::Update() {
  TLcfWindow::Update();
  // Refresh leaves the amount out until the window is open, so it must run once more at that
  // moment.
  if (IsOpen() != WasOpen) {
    WasOpen = IsOpen();
    Refresh();
  }
}
