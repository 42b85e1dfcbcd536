#pragma once
// The base of every on-screen window: a frame and background from the window skin, a list of
// items in columns and rows with a blinking cursor, scrolling by whole rows with a short slide,
// arrows while more rows exist above or below, and an eight-step open and close animation. A
// scene owns its windows, calls Update once a frame and Draw when it draws; Draw composes the
// window onto the display's board.
//
// Items are drawn into a ring of (visible rows + 1) rows, the contents, from which the visible
// page is copied into the window's image over the background copy.
#include <cstdint>
#include <string>

#include "media/CirrelSheet.h"

class TLcfWindow {
 public:
  TLcfWindow();
  virtual ~TLcfWindow() = default;
  TLcfWindow(const TLcfWindow&) = delete;
  TLcfWindow& operator=(const TLcfWindow&) = delete;

  // The cursor's rectangle on the visible page, and an item's place in the contents ring.
  virtual TRect GetCursorRect(int index) const;
  virtual TRect GetItemRect(int index) const;
  // Draws one item onto the contents at (X, Y); nothing in the base.
  virtual void DrawItem(int x, int y, int index);
  // One row further down (up): the row that comes into view is drawn, and the page slides.
  virtual void ScrollDown();
  virtual void ScrollUp();
  // Moves the cursor by the key-repeat pulses of the input.
  virtual void MoveCursor();
  // The image from the background copy and the visible rows of the ring, shifted by the slide.
  virtual void ComposeContents();
  // A subclass's own up and down handling of a single column, used when Filter is set.
  virtual void MoveCursorFiltered() {}
  // Every visible item drawn afresh, without cursor.
  virtual void Refresh();
  // Hidden at once: the sheets emptied.
  virtual void Release();
  // Starts the close animation of a visible window; always false.
  virtual bool Close();
  // Once a frame: the animation, the cursor and its blink, the slide.
  virtual void Update();
  // Onto the display's board.
  virtual void Draw();
  // Text onto the contents (colour 0..19); with CopyNow, while the top row is 0, also into the
  // image at once.
  virtual void DrawText(int x, int y, const std::string& text, int color, bool copyNow);

  // Lays the window out at a place and size, empty, opening with the animation or at once.
  void Setup(int x, int y, int width, int height, bool animateOpen);
  void SetupAndRefresh(int x, int y, int width, int height, bool animateOpen);
  bool IsVisible() const { return Image.Width() > 0; }
  bool IsOpen() const { return IsVisible() && CloseStep == 0 && OpenStep == 8; }
  // Copies the background under an item's cursor rectangle into the image, the cursor over it
  // when asked and shown, and the item's contents on top.
  void DrawItemCursor(int index, bool withCursor);
  void SetCursor(int index);
  void SetTopRow(int row);
  // Hiding the cursor also makes the window inactive; showing it restarts the blink.
  void SetCursorVisible(bool visible);
  // An active window takes cursor input; activating also shows the cursor.
  void SetActive(bool value);

  int Columns = 1;
  TCirrelSheet Image;
  TCirrelSheet BackgroundCopy;
  TCirrelSheet Contents;
  int X = 0, Y = 0, Width = 0, Height = 0;
  int ColumnWidth = 0, LineHeight = 16, VisibleRows = 0, LeftMargin = 8, TopMargin = 8;
  int ItemWidth = 0, ItemHeight = 16;
  int ItemCount = 0, Cursor = 0, TopRow = 0, ScrollOffset = 0;
  bool CursorVisible = false, Active = false;
  int Blink = 0;
  int OpenStep = 0, CloseStep = 0, FrameCounter = 0;
  // The background on its own, drawn under the image, when windows are translucent.
  TCirrelSheet SeparateBackground;
  // The message window style of the system state when the window was laid out; 0 normal.
  int WindowStyle = 0;
  bool Filter = false;

 protected:
  // The cursor frame to draw: an inactive cursor shows frame 1, an active one blinks.
  int CursorFrame() const;
};

// The small window of the party's gold and the currency word.
class TLcfGoldWindow : public TLcfWindow {
 public:
  // Draws the gold once the window is open.
  void Refresh() override;
  // Refreshes whenever the window becomes open or stops being open.
  void Update() override;

 private:
  bool WasOpen = false;
};
