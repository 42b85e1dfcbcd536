#pragma once
// The windows of other programs, as WINDOW, LIST WINLIST and the window functions see them: the
// windows of the X display named by $DISPLAY. A handle is the X window id; 0 is no window. Where
// no display can be opened every query finds nothing and every action fails.
#include <string>
#include <vector>

using TWindowHandle = unsigned long;

// True when the display is open (it is opened on first use and kept for the process).
bool WindowSystemAvailable();

// The top-level windows, top-most first: the window manager's clients, then the other windows
// of the root (hidden ones included).
std::vector<TWindowHandle> TopLevelWindows();

// True for a window that exists.
bool WindowExists(TWindowHandle window);
// The title (the script's 8-bit text) and the class name.
std::string WindowTitle(TWindowHandle window);
std::string WindowClass(TWindowHandle window);

// The window's rectangle on the screen, its frame included when a window manager reports one.
struct TWindowRect {
  int Left = 0;
  int Top = 0;
  int Width = 0;
  int Height = 0;
};
bool WindowRect(TWindowHandle window, TWindowRect& rect);

// Show states: 0 hidden, 1 normal, 2 minimised (iconic), 3 maximised.
int WindowShowState(TWindowHandle window);

// The window that has the focus (its top-level window), or 0.
TWindowHandle ActiveWindow();
// The deepest visible window at a point of the screen (the root where no other is).
TWindowHandle WindowAtPoint(int x, int y);
// A descendant (children and grandchildren) with exactly that title, or 0.
TWindowHandle ChildWithTitle(TWindowHandle window, const std::string& title);

enum class TWindowRelation { Child, Owner, First, Last, Prev, Next };
// The related window: first child, owner, first (top-most) or last sibling, the sibling above
// (Prev) or below (Next). 0 when there is none.
TWindowHandle RelatedWindow(TWindowHandle window, TWindowRelation relation);

// A restored or raised window that gets the focus.
void ActivateWindow(TWindowHandle window);
// Shows the window in a show state (see WindowShowState).
void ShowWindowState(TWindowHandle window, int state);
// Moves and sizes the window; a negative Left or Top, or a Width or Height below 1, is kept.
void MoveWindow(TWindowHandle window, int left, int top, int width, int height);
void SetWindowOnTop(TWindowHandle window);
// Asks the window to close (the window manager's delete protocol; a window that does not speak
// it is destroyed).
void CloseWindow(TWindowHandle window);
void SetWindowTitle(TWindowHandle window, const std::string& title);
// Switches the window's attention request (the urgency hint) on or off.
void SetWindowAttention(TWindowHandle window, bool on);

// Input injection (the XTEST extension). False when the display cannot inject input.
bool CanInjectInput();
// A key of the keyboard by its key symbol, pressed or released.
void InjectKey(unsigned long keySym, bool press);
// The key symbol of a character code of the script's text (8-bit), 0 when it has none.
unsigned long KeySymOfCharacter(unsigned char character);
// The shift level at which the current keyboard map gives the symbol: 0 plain, 1 with SHIFT,
// 2 with the third-level shift, 3 with both; -1 when no key gives it.
int KeyLevelOf(unsigned long keySym);
void InjectPointerMove(int x, int y);
// Button 1 left, 3 right.
void InjectButton(int button, bool press);
// Sends what was queued to the display.
void FlushWindowSystem();

// Rings the display's bell; false without a display.
bool RingBell();
