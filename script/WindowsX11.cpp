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

Display* Connection = nullptr;
bool ConnectionTried = false;
int LastError = 0;

Display* Dpy() {
  if (!ConnectionTried) {
    ConnectionTried = true;
    const char* name = std::getenv("DISPLAY");
    if (name && *name) Connection = XOpenDisplay(nullptr);
  }
  return Connection;
}

int RecordError(Display*, XErrorEvent* Event) {
  LastError = Event->error_code;
  return 0;
}

// Requests on windows of other programs may fail at any time (a window is destroyed between two
// requests). Xlib's own handler would end the process; while a trap lives, errors are recorded
// instead, and the host's handler comes back afterwards.
class TErrorTrap {
 public:
  TErrorTrap() {
    XSync(Dpy(), False);
    LastError = 0;
    Old = XSetErrorHandler(RecordError);
  }
  ~TErrorTrap() {
    XSync(Dpy(), False);
    XSetErrorHandler(Old);
  }
  TErrorTrap(const TErrorTrap&) = delete;
  TErrorTrap& operator=(const TErrorTrap&) = delete;
  bool Failed() {
    XSync(Dpy(), False);
    return LastError != 0;
  }

 private:
  XErrorHandler Old;
};

Atom AtomOf(const char* Name) {
  return XInternAtom(Dpy(), Name, False);
}

Window Root() {
  return DefaultRootWindow(Dpy());
}

// A property of 32-bit items (windows, atoms, cardinals).
std::vector<unsigned long> ListProperty(Window W, const char* Name, Atom Type) {
  std::vector<unsigned long> out;
  Atom actualType = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  if (XGetWindowProperty(Dpy(), W, AtomOf(Name), 0, 4096, False, Type, &actualType, &format, &count,
                         &after, &data) == Success &&
      data && format == 32) {
    const auto* items = reinterpret_cast<const unsigned long*>(data);
    out.assign(items, items + count);
  }
  if (data) XFree(data);
  return out;
}

std::string Utf8Property(Window W, const char* Name) {
  std::string out;
  Atom actualType = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  if (XGetWindowProperty(Dpy(), W, AtomOf(Name), 0, 65536, False, AtomOf("UTF8_STRING"),
                         &actualType, &format, &count, &after, &data) == Success &&
      data && format == 8)
    out.assign(reinterpret_cast<const char*>(data), count);
  if (data) XFree(data);
  return out;
}

bool HasProperty(Window W, const char* Name) {
  Atom actualType = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  const bool found = XGetWindowProperty(Dpy(), W, AtomOf(Name), 0, 0, False, AnyPropertyType,
                                        &actualType, &format, &count, &after, &data) == Success &&
                     actualType != None;
  if (data) XFree(data);
  return found;
}

// Children bottom-most first, and the parent.
std::vector<Window> Children(Window W, Window* Parent = nullptr) {
  Window root = 0, parent = 0, *children = nullptr;
  unsigned int count = 0;
  std::vector<Window> out;
  if (XQueryTree(Dpy(), W, &root, &parent, &children, &count))
    out.assign(children, children + count);
  if (children) XFree(children);
  if (Parent) *Parent = parent;
  return out;
}

// The client window inside a window manager's frame: the window that carries WM_STATE.
Window ClientOf(Window Frame, int Depth = 0) {
  if (HasProperty(Frame, "WM_STATE")) return Frame;
  if (Depth >= 3) return 0;
  for (Window child : Children(Frame))
    if (Window client = ClientOf(child, Depth + 1)) return client;
  return 0;
}

// True when a window manager that follows EWMH runs.
bool WindowManagerRuns() {
  const auto check = ListProperty(Root(), "_NET_SUPPORTING_WM_CHECK", XA_WINDOW);
  if (check.empty() || check[0] == 0) return false;
  TErrorTrap trap;
  XWindowAttributes attributes;
  return XGetWindowAttributes(Dpy(), check[0], &attributes) && !trap.Failed();
}

// A message to the window manager about a client window.
void SendToWindowManager(Window W, const char* Type, long A0, long A1 = 0, long A2 = 0,
                         long A3 = 0) {
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = W;
  event.xclient.message_type = AtomOf(Type);
  event.xclient.format = 32;
  event.xclient.data.l[0] = A0;
  event.xclient.data.l[1] = A1;
  event.xclient.data.l[2] = A2;
  event.xclient.data.l[3] = A3;
  XSendEvent(Dpy(), Root(), False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
}

constexpr long kStateRemove = 0, kStateAdd = 1;

bool HasState(Window W, const char* State) {
  const Atom wanted = AtomOf(State);
  for (unsigned long a : ListProperty(W, "_NET_WM_STATE", XA_ATOM))
    if (a == wanted) return true;
  return false;
}

bool IsIconic(Window W) {
  const auto state = ListProperty(W, "WM_STATE", AtomOf("WM_STATE"));
  return (!state.empty() && state[0] == IconicState) || HasState(W, "_NET_WM_STATE_HIDDEN");
}

bool IsMapped(Window W) {
  XWindowAttributes attributes;
  return XGetWindowAttributes(Dpy(), W, &attributes) && attributes.map_state != IsUnmapped;
}

// The top-level window that holds a window: the child of the root above it, or its client.
Window TopLevelOf(Window W) {
  Window current = W;
  for (int guard = 0; current && guard < 64; ++guard) {
    Window parent = 0;
    Children(current, &parent);
    if (parent == 0 || parent == Root()) {
      const Window client = ClientOf(current);
      return client ? client : current;
    }
    current = parent;
  }
  return W;
}

std::string ToScriptText(const std::string& Utf8) {
  return QStringToAnsi(QString::fromUtf8(Utf8));
}

}  // namespace

bool WindowSystemAvailable() {
  return Dpy() != nullptr;
}

std::vector<TWindowHandle> TopLevelWindows() {
  std::vector<TWindowHandle> out;
  if (!Dpy()) return out;
  TErrorTrap trap;
  auto clients = ListProperty(Root(), "_NET_CLIENT_LIST_STACKING", XA_WINDOW);
  if (clients.empty()) clients = ListProperty(Root(), "_NET_CLIENT_LIST", XA_WINDOW);
  std::reverse(clients.begin(), clients.end());  // the stacking list is bottom-most first
  out.assign(clients.begin(), clients.end());
  std::vector<Window> children = Children(Root());
  for (auto it = children.rbegin(); it != children.rend(); ++it) {
    const Window client = ClientOf(*it);
    const Window w = client ? client : *it;
    if (std::find(out.begin(), out.end(), w) == out.end()) out.push_back(w);
  }
  return out;
}

bool WindowExists(TWindowHandle W) {
  if (!Dpy() || W == 0) return false;
  TErrorTrap trap;
  XWindowAttributes attributes;
  return XGetWindowAttributes(Dpy(), W, &attributes) && !trap.Failed();
}

std::string WindowTitle(TWindowHandle W) {
  if (!Dpy() || W == 0) return {};
  TErrorTrap trap;
  std::string title = Utf8Property(W, "_NET_WM_NAME");
  if (title.empty()) {
    XTextProperty property{};
    if (XGetWMName(Dpy(), W, &property) && property.value) {
      char** list = nullptr;
      int count = 0;
      if (Xutf8TextPropertyToTextList(Dpy(), &property, &list, &count) >= Success && list &&
          count > 0)
        title = list[0];
      if (list) XFreeStringList(list);
      XFree(property.value);
    }
  }
  return ToScriptText(title);
}

std::string WindowClass(TWindowHandle W) {
  if (!Dpy() || W == 0) return {};
  TErrorTrap trap;
  XClassHint hint{};
  std::string out;
  if (XGetClassHint(Dpy(), W, &hint)) {
    if (hint.res_class) out = hint.res_class;
    if (hint.res_name) XFree(hint.res_name);
    if (hint.res_class) XFree(hint.res_class);
  }
  return ToScriptText(out);
}

bool WindowRect(TWindowHandle W, TWindowRect& Rect) {
  if (!Dpy() || W == 0) return false;
  TErrorTrap trap;
  XWindowAttributes attributes;
  if (!XGetWindowAttributes(Dpy(), W, &attributes)) return false;
  int x = 0, y = 0;
  Window child = 0;
  if (!XTranslateCoordinates(Dpy(), W, Root(), 0, 0, &x, &y, &child) || trap.Failed()) return false;
  // The frame the window manager draws around it belongs to the window's rectangle.
  auto frame = ListProperty(W, "_NET_FRAME_EXTENTS", XA_CARDINAL);
  frame.resize(4, 0);  // left, right, top, bottom
  const int border = attributes.border_width;
  Rect.Left = x - border - static_cast<int>(frame[0]);
  Rect.Top = y - border - static_cast<int>(frame[2]);
  Rect.Width = attributes.width + 2 * border + static_cast<int>(frame[0] + frame[1]);
  Rect.Height = attributes.height + 2 * border + static_cast<int>(frame[2] + frame[3]);
  return true;
}

int WindowShowState(TWindowHandle W) {
  if (!Dpy() || W == 0) return 0;
  TErrorTrap trap;
  if (IsIconic(W)) return 2;
  if (!IsMapped(W)) return 0;
  if (HasState(W, "_NET_WM_STATE_MAXIMIZED_VERT") && HasState(W, "_NET_WM_STATE_MAXIMIZED_HORZ"))
    return 3;
  return 1;
}

TWindowHandle ActiveWindow() {
  if (!Dpy()) return 0;
  TErrorTrap trap;
  if (WindowManagerRuns()) {
    const auto active = ListProperty(Root(), "_NET_ACTIVE_WINDOW", XA_WINDOW);
    if (!active.empty()) return active[0];
  }
  Window focus = 0;
  int revert = 0;
  XGetInputFocus(Dpy(), &focus, &revert);
  if (focus == None || focus == PointerRoot || focus == Root()) return 0;
  const Window top = TopLevelOf(focus);
  return trap.Failed() ? 0 : top;
}

TWindowHandle WindowAtPoint(int X, int Y) {
  if (!Dpy()) return 0;
  TErrorTrap trap;
  Window current = Root();
  for (int guard = 0; guard < 64; ++guard) {
    int x = 0, y = 0;
    Window child = 0;
    if (!XTranslateCoordinates(Dpy(), Root(), current, X, Y, &x, &y, &child) || child == None)
      break;
    current = child;
  }
  return trap.Failed() ? 0 : current;
}

TWindowHandle ChildWithTitle(TWindowHandle W, const std::string& Title) {
  if (!Dpy() || W == 0) return 0;
  std::vector<Window> level;
  {
    TErrorTrap trap;
    level = Children(W);
  }
  for (int depth = 0; depth < 2 && !level.empty(); ++depth) {
    std::vector<Window> next;
    for (auto it = level.rbegin(); it != level.rend(); ++it) {
      if (WindowTitle(*it) == Title) return *it;
      TErrorTrap trap;
      for (Window child : Children(*it)) next.push_back(child);
    }
    level = std::move(next);
  }
  return 0;
}

TWindowHandle RelatedWindow(TWindowHandle W, TWindowRelation Relation) {
  if (!WindowExists(W)) return 0;
  TErrorTrap trap;
  if (Relation == TWindowRelation::Child) {
    const auto children = Children(W);
    return children.empty() ? 0 : children.back();
  }
  if (Relation == TWindowRelation::Owner) {
    Window owner = 0;
    return XGetTransientForHint(Dpy(), W, &owner) ? owner : 0;
  }
  // Siblings top-most first: the top-level windows for a top-level window, else the children
  // of its parent.
  std::vector<TWindowHandle> siblings = TopLevelWindows();
  if (std::find(siblings.begin(), siblings.end(), W) == siblings.end()) {
    Window parent = 0;
    Children(W, &parent);
    const auto children = Children(parent);
    siblings.assign(children.rbegin(), children.rend());
  }
  if (siblings.empty()) return 0;
  const auto at = std::find(siblings.begin(), siblings.end(), W);
  switch (Relation) {
    case TWindowRelation::First:
      return siblings.front();
    case TWindowRelation::Last:
      return siblings.back();
    case TWindowRelation::Prev:
      return at == siblings.end() || at == siblings.begin() ? 0 : *(at - 1);
    case TWindowRelation::Next:
      return at == siblings.end() || at + 1 == siblings.end() ? 0 : *(at + 1);
    default:
      return 0;
  }
}

void ActivateWindow(TWindowHandle W) {
  if (!Dpy() || W == 0) return;
  TErrorTrap trap;
  const bool managed = WindowManagerRuns();
  if (IsIconic(W) || !IsMapped(W)) XMapRaised(Dpy(), W);
  if (managed) {
    // Source 2: a request on the user's behalf, which window managers honour.
    SendToWindowManager(W, "_NET_ACTIVE_WINDOW", 2, CurrentTime);
  } else {
    XRaiseWindow(Dpy(), W);
    XSync(Dpy(), False);
    XSetInputFocus(Dpy(), W, RevertToParent, CurrentTime);
  }
}

void ShowWindowState(TWindowHandle W, int State) {
  if (!Dpy() || W == 0) return;
  TErrorTrap trap;
  const bool managed = WindowManagerRuns();
  const int screen = DefaultScreen(Dpy());
  const long vertical = static_cast<long>(AtomOf("_NET_WM_STATE_MAXIMIZED_VERT"));
  const long horizontal = static_cast<long>(AtomOf("_NET_WM_STATE_MAXIMIZED_HORZ"));
  switch (State) {
    case 0:
      XWithdrawWindow(Dpy(), W, screen);
      break;
    case 1:
      if (managed) SendToWindowManager(W, "_NET_WM_STATE", kStateRemove, vertical, horizontal);
      XMapRaised(Dpy(), W);
      break;
    case 2:
      XIconifyWindow(Dpy(), W, screen);
      if (!managed) XUnmapWindow(Dpy(), W);  // nobody keeps an icon: the window just goes
      break;
    case 3:
      XMapRaised(Dpy(), W);
      if (managed)
        SendToWindowManager(W, "_NET_WM_STATE", kStateAdd, vertical, horizontal);
      else
        XMoveResizeWindow(Dpy(), W, 0, 0, static_cast<unsigned>(DisplayWidth(Dpy(), screen)),
                          static_cast<unsigned>(DisplayHeight(Dpy(), screen)));
      break;
  }
}

void MoveWindow(TWindowHandle W, int Left, int Top, int Width, int Height) {
  if (!Dpy() || W == 0) return;
  TWindowRect rect;
  if (!WindowRect(W, rect)) return;
  TErrorTrap trap;
  XWindowChanges changes{};
  unsigned mask = 0;
  if (Left >= 0) changes.x = Left, mask |= CWX;
  if (Top >= 0) changes.y = Top, mask |= CWY;
  if (Width >= 1) changes.width = Width, mask |= CWWidth;
  if (Height >= 1) changes.height = Height, mask |= CWHeight;
  if (mask) XConfigureWindow(Dpy(), W, mask, &changes);
}

void SetWindowOnTop(TWindowHandle W) {
  if (!Dpy() || W == 0) return;
  TErrorTrap trap;
  if (WindowManagerRuns())
    SendToWindowManager(W, "_NET_WM_STATE", kStateAdd,
                        static_cast<long>(AtomOf("_NET_WM_STATE_ABOVE")));
  XRaiseWindow(Dpy(), W);
}

void CloseWindow(TWindowHandle W) {
  if (!Dpy() || W == 0) return;
  TErrorTrap trap;
  const Atom remove = AtomOf("WM_DELETE_WINDOW");
  Atom* protocols = nullptr;
  int count = 0;
  bool speaks = false;
  if (XGetWMProtocols(Dpy(), W, &protocols, &count)) {
    speaks = std::find(protocols, protocols + count, remove) != protocols + count;
    XFree(protocols);
  }
  if (!speaks) {
    XDestroyWindow(Dpy(), W);
    return;
  }
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = W;
  event.xclient.message_type = AtomOf("WM_PROTOCOLS");
  event.xclient.format = 32;
  event.xclient.data.l[0] = static_cast<long>(remove);
  event.xclient.data.l[1] = CurrentTime;
  XSendEvent(Dpy(), W, False, NoEventMask, &event);
}

void SetWindowTitle(TWindowHandle W, const std::string& Title) {
  if (!Dpy() || W == 0) return;
  TErrorTrap trap;
  const QString text = AnsiToQString(Title);
  const QByteArray latin = text.toLatin1();
  const QByteArray utf8 = text.toUtf8();
  XStoreName(Dpy(), W, latin.constData());
  XChangeProperty(Dpy(), W, AtomOf("_NET_WM_NAME"), AtomOf("UTF8_STRING"), 8, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(utf8.constData()), utf8.size());
}

void SetWindowAttention(TWindowHandle W, bool On) {
  if (!Dpy() || W == 0) return;
  TErrorTrap trap;
  XWMHints* hints = XGetWMHints(Dpy(), W);
  XWMHints fresh{};
  XWMHints* h = hints ? hints : &fresh;
  if (On)
    h->flags |= XUrgencyHint;
  else
    h->flags &= ~XUrgencyHint;
  XSetWMHints(Dpy(), W, h);
  if (hints) XFree(hints);
  if (WindowManagerRuns())
    SendToWindowManager(W, "_NET_WM_STATE", On ? kStateAdd : kStateRemove,
                        static_cast<long>(AtomOf("_NET_WM_STATE_DEMANDS_ATTENTION")));
}

bool CanInjectInput() {
  if (!Dpy()) return false;
  int event = 0, error = 0, major = 0, minor = 0;
  return XTestQueryExtension(Dpy(), &event, &error, &major, &minor);
}

void InjectKey(unsigned long KeySym, bool Press) {
  if (!Dpy()) return;
  const KeyCode code = XKeysymToKeycode(Dpy(), KeySym);
  if (code != 0) XTestFakeKeyEvent(Dpy(), code, Press ? True : False, CurrentTime);
}

unsigned long KeySymOfCharacter(unsigned char Character) {
  if (Character == 0x7F) return 0xFFFF;  // Delete
  const QString text = AnsiToQString(std::string(1, static_cast<char>(Character)));
  if (text.isEmpty()) return 0;
  const char16_t c = text.at(0).unicode();
  // Latin-1 characters are their own key symbols; the others are Unicode key symbols.
  if ((c >= 0x20 && c <= 0x7E) || (c >= 0xA0 && c <= 0xFF)) return c;
  return 0x01000000UL | c;
}

int KeyLevelOf(unsigned long KeySym) {
  if (!Dpy()) return -1;
  const KeyCode code = XKeysymToKeycode(Dpy(), KeySym);
  if (code == 0) return -1;
  for (unsigned level = 0; level < 4; ++level)
    if (XkbKeycodeToKeysym(Dpy(), code, 0, level) == KeySym) return static_cast<int>(level);
  return -1;
}

void InjectPointerMove(int X, int Y) {
  if (Dpy()) XTestFakeMotionEvent(Dpy(), DefaultScreen(Dpy()), X, Y, CurrentTime);
}

void InjectButton(int Button, bool Press) {
  if (Dpy())
    XTestFakeButtonEvent(Dpy(), static_cast<unsigned>(Button), Press ? True : False, CurrentTime);
}

void FlushWindowSystem() {
  if (Dpy()) XSync(Dpy(), False);
}

bool RingBell() {
  if (!Dpy()) return false;
  XBell(Dpy(), 0);
  XFlush(Dpy());
  return true;
}
