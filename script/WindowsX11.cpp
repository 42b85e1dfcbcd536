// The windows of other programs on the X display: queries through Xlib and the window manager's
// conventions (EWMH, ICCCM) where a window manager runs, direct requests where none does, and
// input injection through the XTEST extension.
// Qt's headers come first: Xlib's macros (None, Bool, Status, KeyPress) would break them.
#include <QString>

#include "script/ScriptApp.h"
#include "script/ScriptWindows.h"

#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include <algorithm>
#include <cstdlib>

namespace {

// The one connection shared by everything here; it stays null when no display can be reached.
Display* Connection = nullptr;
// Set before the attempt, so a failed open is not repeated on each call.
bool ConnectionTried = false;
// The code of the latest error RecordError saw, 0 for none; shared by all traps.
int LastError = 0;

// Opens the display on first use. The helpers below hand the result to Xlib unchecked, so the
// functions outside this namespace test it for null before they call them.
Display* Dpy() {
  if (!ConnectionTried) {
    ConnectionTried = true;
    const char* name = std::getenv("DISPLAY");
    if (name && *name) Connection = XOpenDisplay(nullptr);
  }
  return Connection;
}

// Xlib ignores the value an error handler returns; only the recorded code matters.
int RecordError(Display*, XErrorEvent* event) {
  LastError = event->error_code;
  return 0;
}

// Requests on windows of other programs may fail at any time (a window is destroyed between two
// requests). Xlib's own handler would end the process; while a trap lives, errors are recorded
// instead, and the host's handler comes back afterwards.
class TErrorTrap {
 public:
  // The sync comes first so that errors of earlier requests still reach the previous handler.
  // Traps may nest, but they share LastError: building an inner trap clears what the outer one had
  // recorded.
  TErrorTrap() {
    XSync(Dpy(), False);
    LastError = 0;
    Old = XSetErrorHandler(RecordError);
  }
  ~TErrorTrap() {
    // Errors arrive after the request that caused them. Without this sync a late one would reach
    // the restored handler, which may end the process.
    XSync(Dpy(), False);
    XSetErrorHandler(Old);
  }
  // A copy would put the old handler back a second time.
  TErrorTrap(const TErrorTrap&) = delete;
  TErrorTrap& operator=(const TErrorTrap&) = delete;
  bool Failed() {
    // Waits until the server has answered everything sent so far; before that, LastError may not
    // yet show a failure.
    XSync(Dpy(), False);
    return LastError != 0;
  }

 private:
  XErrorHandler Old;
};

Atom AtomOf(const char* name) {
  // False creates a missing atom instead of returning None, so the result can be used for writing
  // as well as for comparing.
  return XInternAtom(Dpy(), name, False);
}

Window Root() {
  return DefaultRootWindow(Dpy());
}

// A property of 32-bit items (windows, atoms, cardinals).
std::vector<unsigned long> ListProperty(Window w, const char* name, Atom type) {
  std::vector<unsigned long> out;
  Atom actualType = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  // Reads up to 4096 items. A missing property or one of another type yields an empty list, so
  // callers need only test for that.
  if (XGetWindowProperty(Dpy(), w, AtomOf(name), 0, 4096, False, type, &actualType, &format, &count,
                         &after, &data) == Success &&
      data && format == 32) {
    // Xlib delivers 32-bit items as an array of long, even where a long has 64 bits; reading them
    // as 32-bit integers would split each item in two.
    const auto* items = reinterpret_cast<const unsigned long*>(data);
    out.assign(items, items + count);
  }
  if (data) XFree(data);
  return out;
}

std::string Utf8Property(Window w, const char* name) {
  std::string out;
  Atom actualType = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  // The length is given in 32-bit units, so 65536 allows 262144 bytes, while the returned count
  // for format 8 is in bytes.
  if (XGetWindowProperty(Dpy(), w, AtomOf(name), 0, 65536, False, AtomOf("UTF8_STRING"),
                         &actualType, &format, &count, &after, &data) == Success &&
      data && format == 8)
    out.assign(reinterpret_cast<const char*>(data), count);
  if (data) XFree(data);
  return out;
}

bool HasProperty(Window w, const char* name) {
  Atom actualType = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  // A length of 0 transfers no data; the type alone tells whether the property exists, as it comes
  // back as None for a missing one.
  const bool found = XGetWindowProperty(Dpy(), w, AtomOf(name), 0, 0, False, AnyPropertyType,
                                        &actualType, &format, &count, &after, &data) == Success &&
                     actualType != None;
  if (data) XFree(data);
  return found;
}

// Children bottom-most first, and the parent.
std::vector<Window> Children(Window w, Window* parentOut = nullptr) {
  // If the query fails, the list stays empty and the parent 0, which ends the walks built on this.
  Window root = 0, parent = 0, *children = nullptr;
  unsigned int count = 0;
  std::vector<Window> out;
  if (XQueryTree(Dpy(), w, &root, &parent, &children, &count))
    out.assign(children, children + count);
  if (children) XFree(children);
  if (parentOut) *parentOut = parent;
  return out;
}

// The client window inside a window manager's frame: the window that carries WM_STATE.
Window ClientOf(Window frame, int depth = 0) {
  if (HasProperty(frame, "WM_STATE")) return frame;
  // The frame itself and three levels below it are tested; 0 means that none of them carries the
  // property.
  if (depth >= 3) return 0;
  for (Window child : Children(frame))
    if (Window client = ClientOf(child, depth + 1)) return client;
  return 0;
}

// True when a window manager that follows EWMH runs.
bool WindowManagerRuns() {
  const auto check = ListProperty(Root(), "_NET_SUPPORTING_WM_CHECK", XA_WINDOW);
  if (check.empty() || check[0] == 0) return false;
  // The property can outlive the window manager that set it, so the window it names must still
  // exist. The trap catches the error when it does not.
  TErrorTrap trap;
  XWindowAttributes attributes;
  return XGetWindowAttributes(Dpy(), check[0], &attributes) && !trap.Failed();
}

// A message to the window manager about a client window.
void SendToWindowManager(Window w, const char* type, long a0, long a1 = 0, long a2 = 0,
                         long a3 = 0) {
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = w;
  event.xclient.message_type = AtomOf(type);
  event.xclient.format = 32;
  event.xclient.data.l[0] = a0;
  event.xclient.data.l[1] = a1;
  event.xclient.data.l[2] = a2;
  event.xclient.data.l[3] = a3;
  // The event names the client but goes to the root window; the substructure masks deliver it to
  // the window manager listening there.
  XSendEvent(Dpy(), Root(), False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
}

// The action in the first data item of a _NET_WM_STATE message.
constexpr long kStateRemove = 0, kStateAdd = 1;

bool HasState(Window w, const char* state) {
  const Atom wanted = AtomOf(state);
  for (unsigned long a : ListProperty(w, "_NET_WM_STATE", XA_ATOM))
    if (a == wanted) return true;
  return false;
}

bool IsIconic(Window w) {
  const auto state = ListProperty(w, "WM_STATE", AtomOf("WM_STATE"));
  // Either sign is enough: the ICCCM state, or the hidden state that EWMH window managers set.
  return (!state.empty() && state[0] == IconicState) || HasState(w, "_NET_WM_STATE_HIDDEN");
}

bool IsMapped(Window w) {
  XWindowAttributes attributes;
  // A mapped window below an unmapped ancestor is unviewable, not unmapped, and counts as mapped
  // here.
  return XGetWindowAttributes(Dpy(), w, &attributes) && attributes.map_state != IsUnmapped;
}

// The top-level window that holds a window: the child of the root above it, or its client.
Window TopLevelOf(Window w) {
  // Climbs parent by parent to the child of the root. Under a window manager that is usually the
  // frame, so ClientOf then goes back down to the program's own window. If the climb does not end
  // within 64 steps, the window itself is returned.
  Window current = w;
  for (int guard = 0; current && guard < 64; ++guard) {
    Window parent = 0;
    Children(current, &parent);
    if (parent == 0 || parent == Root()) {
      const Window client = ClientOf(current);
      return client ? client : current;
    }
    current = parent;
  }
  return w;
}

std::string ToScriptText(const std::string& utf8) {
  return QStringToAnsi(QString::fromUtf8(utf8));
}

}  // namespace

bool WindowSystemAvailable() {
  return Dpy() != nullptr;
}

std::vector<TWindowHandle> TopLevelWindows() {
  // Managed clients come first, top-most first; root children not yet listed follow, also top-most
  // first. Those include windows no manager handles, and all windows when none runs.
  std::vector<TWindowHandle> out;
  if (!Dpy()) return out;
  TErrorTrap trap;
  auto clients = ListProperty(Root(), "_NET_CLIENT_LIST_STACKING", XA_WINDOW);
  // This list is in mapping order, oldest first, so reversing it puts the newest window first.
  if (clients.empty()) clients = ListProperty(Root(), "_NET_CLIENT_LIST", XA_WINDOW);
  std::reverse(clients.begin(), clients.end());  // the stacking list is bottom-most first
  out.assign(clients.begin(), clients.end());
  std::vector<Window> children = Children(Root());
  for (auto it = children.rbegin(); it != children.rend(); ++it) {
    // A frame is replaced by its client; otherwise a managed window would appear twice, once by
    // its own handle and once by its frame's.
    const Window client = ClientOf(*it);
    const Window w = client ? client : *it;
    if (std::find(out.begin(), out.end(), w) == out.end()) out.push_back(w);
  }
  return out;
}

bool WindowExists(TWindowHandle w) {
  if (!Dpy() || w == 0) return false;
  TErrorTrap trap;
  XWindowAttributes attributes;
  return XGetWindowAttributes(Dpy(), w, &attributes) && !trap.Failed();
}

std::string WindowTitle(TWindowHandle w) {
  if (!Dpy() || w == 0) return {};
  TErrorTrap trap;
  std::string title = Utf8Property(w, "_NET_WM_NAME");
  // Older programs set only WM_NAME, whose encoding varies; Xlib converts it to UTF-8.
  if (title.empty()) {
    XTextProperty property{};
    if (XGetWMName(Dpy(), w, &property) && property.value) {
      char** list = nullptr;
      int count = 0;
      // A positive result counts characters that could not be converted, and the text is still
      // usable; only negative results are errors.
      if (Xutf8TextPropertyToTextList(Dpy(), &property, &list, &count) >= Success && list &&
          count > 0)
        title = list[0];
      if (list) XFreeStringList(list);
      XFree(property.value);
    }
  }
  return ToScriptText(title);
}

std::string WindowClass(TWindowHandle w) {
  if (!Dpy() || w == 0) return {};
  TErrorTrap trap;
  XClassHint hint{};
  std::string out;
  if (XGetClassHint(Dpy(), w, &hint)) {
    // Both strings are allocated by Xlib and must be freed, though only the class part is
    // returned.
    if (hint.res_class) out = hint.res_class;
    if (hint.res_name) XFree(hint.res_name);
    if (hint.res_class) XFree(hint.res_class);
  }
  return ToScriptText(out);
}

bool WindowRect(TWindowHandle w, TWindowRect& rect) {
  if (!Dpy() || w == 0) return false;
  TErrorTrap trap;
  XWindowAttributes attributes;
  if (!XGetWindowAttributes(Dpy(), w, &attributes)) return false;
  int x = 0, y = 0;
  Window child = 0;
  // The position in the attributes is relative to the parent, often a frame, so the origin is
  // translated to root coordinates instead.
  if (!XTranslateCoordinates(Dpy(), w, Root(), 0, 0, &x, &y, &child) || trap.Failed()) return false;
  // The frame the window manager draws around it belongs to the window's rectangle.
  auto frame = ListProperty(w, "_NET_FRAME_EXTENTS", XA_CARDINAL);
  // Without the property all four are 0. An origin of 105,130 with extents 5, 5, 30, 5 and a
  // borderless 800 x 600 window gives Left 100, Top 100, Width 810 and Height 635.
  frame.resize(4, 0);  // left, right, top, bottom
  const int border = attributes.border_width;
  rect.Left = x - border - static_cast<int>(frame[0]);
  rect.Top = y - border - static_cast<int>(frame[2]);
  rect.Width = attributes.width + 2 * border + static_cast<int>(frame[0] + frame[1]);
  rect.Height = attributes.height + 2 * border + static_cast<int>(frame[2] + frame[3]);
  return true;
}

int WindowShowState(TWindowHandle w) {
  if (!Dpy() || w == 0) return 0;
  TErrorTrap trap;
  // Tested before the mapping, since an iconified window is normally unmapped and would be
  // reported as hidden. The results use the numbers ShowWindowState takes: 0 hidden, 1 normal, 2
  // iconic, 3 maximized.
  if (IsIconic(w)) return 2;
  if (!IsMapped(w)) return 0;
  // A window maximized in just one direction counts as normal.
  if (HasState(w, "_NET_WM_STATE_MAXIMIZED_VERT") && HasState(w, "_NET_WM_STATE_MAXIMIZED_HORZ"))
    return 3;
  return 1;
}

TWindowHandle ActiveWindow() {
  if (!Dpy()) return 0;
  TErrorTrap trap;
  if (WindowManagerRuns()) {
    const auto active = ListProperty(Root(), "_NET_ACTIVE_WINDOW", XA_WINDOW);
    // This may be 0 when the manager reports no active window. Only a missing property leads on to
    // the input focus.
    if (!active.empty()) return active[0];
  }
  Window focus = 0;
  int revert = 0;
  XGetInputFocus(Dpy(), &focus, &revert);
  // None and PointerRoot are special focus values, not windows.
  if (focus == None || focus == PointerRoot || focus == Root()) return 0;
  // The focus often rests on an inner window, so its top-level window is looked up.
  const Window top = TopLevelOf(focus);
  return trap.Failed() ? 0 : top;
}

TWindowHandle WindowAtPoint(int screenX, int screenY) {
  if (!Dpy()) return 0;
  TErrorTrap trap;
  Window current = Root();
  for (int guard = 0; guard < 64; ++guard) {
    int x = 0, y = 0;
    Window child = 0;
    // Each step asks for the mapped child of the current window under the point and descends into
    // it. The deepest window wins; where no child covers the point, the root itself is returned.
    if (!XTranslateCoordinates(Dpy(), Root(), current, screenX, screenY, &x, &y, &child) ||
        child == None)
      break;
    current = child;
  }
  return trap.Failed() ? 0 : current;
}

TWindowHandle ChildWithTitle(TWindowHandle w, const std::string& title) {
  if (!Dpy() || w == 0) return 0;
  std::vector<Window> level;
  {
    TErrorTrap trap;
    level = Children(w);
  }
  // Searches the children, then the grandchildren, for an exact match; a match among the children
  // wins over a deeper one.
  for (int depth = 0; depth < 2 && !level.empty(); ++depth) {
    std::vector<Window> next;
    for (auto it = level.rbegin(); it != level.rend(); ++it) {
      if (WindowTitle(*it) == title) return *it;
      TErrorTrap trap;
      for (Window child : Children(*it)) next.push_back(child);
    }
    level = std::move(next);
  }
  return 0;
}

TWindowHandle RelatedWindow(TWindowHandle w, TWindowRelation relation) {
  // Also covers a missing display and a handle of 0.
  if (!WindowExists(w)) return 0;
  TErrorTrap trap;
  if (relation == TWindowRelation::Child) {
    const auto children = Children(w);
    // The list is bottom-most first, so its last entry is the top-most child.
    return children.empty() ? 0 : children.back();
  }
  if (relation == TWindowRelation::Owner) {
    Window owner = 0;
    // On X the owner is the window named by the transient-for hint, as dialogs set it.
    return XGetTransientForHint(Dpy(), w, &owner) ? owner : 0;
  }
  // Siblings top-most first: the top-level windows for a top-level window, else the children
  // of its parent.
  std::vector<TWindowHandle> siblings = TopLevelWindows();
  // A window missing from the top-level list is an inner one, so its parent's children are taken.
  if (std::find(siblings.begin(), siblings.end(), w) == siblings.end()) {
    Window parent = 0;
    Children(w, &parent);
    const auto children = Children(parent);
    siblings.assign(children.rbegin(), children.rend());
  }
  if (siblings.empty()) return 0;
  const auto at = std::find(siblings.begin(), siblings.end(), w);
  switch (relation) {
    case TWindowRelation::First:
      return siblings.front();
    case TWindowRelation::Last:
      return siblings.back();
    case TWindowRelation::Prev:
      // Prev is the neighbour nearer the top and Next the one below. Both give 0 at the ends, and
      // also when the window is no longer in the list.
      return at == siblings.end() || at == siblings.begin() ? 0 : *(at - 1);
    case TWindowRelation::Next:
      return at == siblings.end() || at + 1 == siblings.end() ? 0 : *(at + 1);
    default:
      return 0;
  }
}

void ActivateWindow(TWindowHandle w) {
  if (!Dpy() || w == 0) return;
  TErrorTrap trap;
  const bool managed = WindowManagerRuns();
  // Mapping also brings an iconified window back. It comes before the focus request, because the
  // server refuses the focus to a window that is not viewable.
  if (IsIconic(w) || !IsMapped(w)) XMapRaised(Dpy(), w);
  if (managed) {
    // Source 2: a request on the user's behalf, which window managers honour.
    SendToWindowManager(w, "_NET_ACTIVE_WINDOW", 2, CurrentTime);
  } else {
    XRaiseWindow(Dpy(), w);
    XSync(Dpy(), False);
    XSetInputFocus(Dpy(), w, RevertToParent, CurrentTime);
  }
}

void ShowWindowState(TWindowHandle w, int state) {
  if (!Dpy() || w == 0) return;
  TErrorTrap trap;
  const bool managed = WindowManagerRuns();
  const int screen = DefaultScreen(Dpy());
  const long vertical = static_cast<long>(AtomOf("_NET_WM_STATE_MAXIMIZED_VERT"));
  const long horizontal = static_cast<long>(AtomOf("_NET_WM_STATE_MAXIMIZED_HORZ"));
  // Takes 0 to hide, 1 for normal, 2 to iconify and 3 to maximize; any other value changes
  // nothing.
  switch (state) {
    case 0:
      // Unlike a plain unmap, this also notifies the window manager, which then stops managing the
      // window.
      XWithdrawWindow(Dpy(), w, screen);
      break;
    case 1:
      // Maximizing is a state the manager holds, so mapping alone would leave the window
      // maximized.
      if (managed) SendToWindowManager(w, "_NET_WM_STATE", kStateRemove, vertical, horizontal);
      XMapRaised(Dpy(), w);
      break;
    case 2:
      XIconifyWindow(Dpy(), w, screen);
      if (!managed) XUnmapWindow(Dpy(), w);  // nobody keeps an icon: the window just goes
      break;
    case 3:
      // Mapped first, as state messages to the manager concern mapped windows. Without a manager
      // the window is simply sized to the whole screen.
      XMapRaised(Dpy(), w);
      if (managed)
        SendToWindowManager(w, "_NET_WM_STATE", kStateAdd, vertical, horizontal);
      else
        XMoveResizeWindow(Dpy(), w, 0, 0, static_cast<unsigned>(DisplayWidth(Dpy(), screen)),
                          static_cast<unsigned>(DisplayHeight(Dpy(), screen)));
      break;
  }
}

void MoveWindow(TWindowHandle w, int left, int top, int width, int height) {
  if (!Dpy() || w == 0) return;
  TWindowRect rect;
  if (!WindowRect(w, rect)) return;
  TErrorTrap trap;
  // Only fields named in the mask take effect. A negative position or a size below 1 keeps the
  // present value: -1, 50, 0, 300 changes just the top and the height.
  XWindowChanges changes{};
  unsigned mask = 0;
  if (left >= 0) changes.x = left, mask |= CWX;
  if (top >= 0) changes.y = top, mask |= CWY;
  if (width >= 1) changes.width = width, mask |= CWWidth;
  if (height >= 1) changes.height = height, mask |= CWHeight;
  if (mask) XConfigureWindow(Dpy(), w, mask, &changes);
}

void SetWindowOnTop(TWindowHandle w) {
  if (!Dpy() || w == 0) return;
  TErrorTrap trap;
  if (WindowManagerRuns())
    SendToWindowManager(w, "_NET_WM_STATE", kStateAdd,
                        static_cast<long>(AtomOf("_NET_WM_STATE_ABOVE")));
  // Without a manager this raise is all that happens, and other windows can later cover the window
  // again.
  XRaiseWindow(Dpy(), w);
}

void CloseWindow(TWindowHandle w) {
  if (!Dpy() || w == 0) return;
  TErrorTrap trap;
  const Atom remove = AtomOf("WM_DELETE_WINDOW");
  Atom* protocols = nullptr;
  int count = 0;
  bool speaks = false;
  // A program that lists WM_DELETE_WINDOW is asked to close and may prompt the user or refuse. For
  // others the window is destroyed directly.
  if (XGetWMProtocols(Dpy(), w, &protocols, &count)) {
    speaks = std::find(protocols, protocols + count, remove) != protocols + count;
    XFree(protocols);
  }
  if (!speaks) {
    XDestroyWindow(Dpy(), w);
    return;
  }
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = w;
  event.xclient.message_type = AtomOf("WM_PROTOCOLS");
  event.xclient.format = 32;
  event.xclient.data.l[0] = static_cast<long>(remove);
  event.xclient.data.l[1] = CurrentTime;
  // With an empty event mask the message goes to the client that created the window.
  XSendEvent(Dpy(), w, False, NoEventMask, &event);
}

void SetWindowTitle(TWindowHandle w, const std::string& title) {
  if (!Dpy() || w == 0) return;
  TErrorTrap trap;
  const QString text = AnsiToQString(title);
  const QByteArray latin = text.toLatin1();
  const QByteArray utf8 = text.toUtf8();
  // WM_NAME gets a Latin-1 version for older readers and _NET_WM_NAME the full text. Both must
  // change, since WindowTitle prefers the second and would otherwise return the old title.
  XStoreName(Dpy(), w, latin.constData());
  XChangeProperty(Dpy(), w, AtomOf("_NET_WM_NAME"), AtomOf("UTF8_STRING"), 8, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(utf8.constData()), utf8.size());
}

void SetWindowAttention(TWindowHandle w, bool on) {
  if (!Dpy() || w == 0) return;
  TErrorTrap trap;
  // The hints are read first so that changing the urgency flag keeps the others. A window without
  // hints starts from the zeroed local structure, which must not go to XFree.
  XWMHints* hints = XGetWMHints(Dpy(), w);
  XWMHints fresh{};
  XWMHints* h = hints ? hints : &fresh;
  if (on)
    h->flags |= XUrgencyHint;
  else
    h->flags &= ~XUrgencyHint;
  XSetWMHints(Dpy(), w, h);
  if (hints) XFree(hints);
  if (WindowManagerRuns())
    SendToWindowManager(w, "_NET_WM_STATE", on ? kStateAdd : kStateRemove,
                        static_cast<long>(AtomOf("_NET_WM_STATE_DEMANDS_ATTENTION")));
}

bool CanInjectInput() {
  if (!Dpy()) return false;
  int event = 0, error = 0, major = 0, minor = 0;
  // The four output values are required by the call; only the presence of the extension matters.
  return XTestQueryExtension(Dpy(), &event, &error, &major, &minor);
}

void InjectKey(unsigned long keySym, bool press) {
  if (!Dpy()) return;
  // The code names a key, not a character: modifiers are not pressed here, and KeyLevelOf tells
  // which level the symbol needs. A symbol with no key gives 0 and sends nothing.
  const KeyCode code = XKeysymToKeycode(Dpy(), keySym);
  if (code != 0) XTestFakeKeyEvent(Dpy(), code, press ? True : False, CurrentTime);
}

unsigned long KeySymOfCharacter(unsigned char character) {
  if (character == 0x7F) return 0xFFFF;  // Delete
  const QString text = AnsiToQString(std::string(1, static_cast<char>(character)));
  if (text.isEmpty()) return 0;
  const char16_t c = text.at(0).unicode();
  // Latin-1 characters are their own key symbols; the others are Unicode key symbols.
  if ((c >= 0x20 && c <= 0x7E) || (c >= 0xA0 && c <= 0xFF)) return c;
  // The euro sign, U+20AC, becomes 0x010020AC.
  return 0x01000000UL | c;
}

int KeyLevelOf(unsigned long keySym) {
  if (!Dpy()) return -1;
  const KeyCode code = XKeysymToKeycode(Dpy(), keySym);
  if (code == 0) return -1;
  // Looks only in the first keyboard group. Level 0 is the plain key and level 1 usually the
  // shifted one; a symbol found only in another group gives -1.
  for (unsigned level = 0; level < 4; ++level)
    if (XkbKeycodeToKeysym(Dpy(), code, 0, level) == keySym) return static_cast<int>(level);
  return -1;
}

void InjectPointerMove(int x, int y) {
  // The coordinates are absolute positions on the default screen.
  if (Dpy()) XTestFakeMotionEvent(Dpy(), DefaultScreen(Dpy()), x, y, CurrentTime);
}

void InjectButton(int button, bool press) {
  // X numbers the buttons 1 left, 2 middle and 3 right. A click takes two calls, one to press and
  // one to release.
  if (Dpy())
    XTestFakeButtonEvent(Dpy(), static_cast<unsigned>(button), press ? True : False, CurrentTime);
}

void FlushWindowSystem() {
  // The injecting functions may leave their requests in Xlib's buffer; this sends them and waits
  // until the server has processed them.
  if (Dpy()) XSync(Dpy(), False);
}

bool RingBell() {
  if (!Dpy()) return false;
  // 0 rings at the user's configured base volume.
  XBell(Dpy(), 0);
  // Sends the request now; otherwise it could sit in the buffer until some later call. True means
  // only that it was sent.
  XFlush(Dpy());
  return true;
}
