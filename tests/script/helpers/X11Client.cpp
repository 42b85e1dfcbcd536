// A window for the script cases that act on the windows of other programs:
//   x11-client LOGFILE TITLE CLASS
// maps a 200x100 window of that class, gives it its title when it is first mapped (so a script that
// finds it by title finds a mapped window), and writes to LOGFILE, one line each:
//   keys TEXT        the keys typed up to ENTER (characters as typed, a control character as
//                    ^ and its letter, other keys as <name>; modifier keys themselves not shown)
//   button N X Y     a press of mouse button N at X, Y inside the window
//   close            the window was asked to close; the program then ends
// It ends by itself after 30 seconds without an event, or when the display goes away.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <poll.h>

#include <cstdio>
#include <string>

int main(int argc, char** argv) {
  if (argc < 4) return 100;
  FILE* log = std::fopen(argv[1], "w");
  Display* display = XOpenDisplay(nullptr);
  if (!log || !display) return 101;
  const Window root = DefaultRootWindow(display);
  const Window window = XCreateSimpleWindow(display, root, 10, 10, 200, 100, 0, 0, 0xFFFFFF);
  XClassHint hint{};
  std::string name = "ravelin-test";
  hint.res_name = name.data();
  hint.res_class = argv[3];
  XSetClassHint(display, window, &hint);
  Atom deleteWindow = XInternAtom(display, "WM_DELETE_WINDOW", False);
  XSetWMProtocols(display, window, &deleteWindow, 1);
  XSelectInput(display, window, KeyPressMask | ButtonPressMask | StructureNotifyMask);
  XMapWindow(display, window);
  XFlush(display);

  std::string typed;
  bool named = false;
  auto write = [&](const std::string& line) {
    std::fprintf(log, "%s\n", line.c_str());
    std::fflush(log);
  };
  pollfd fd{ConnectionNumber(display), POLLIN, 0};
  for (;;) {
    // A display that goes away ends the program through Xlib's own error exit.
    if (!XPending(display) && poll(&fd, 1, 30000) <= 0) break;
    XEvent event;
    XNextEvent(display, &event);
    switch (event.type) {
      case MapNotify:
        if (!named) XStoreName(display, window, argv[2]);
        named = true;
        XFlush(display);
        break;
      case KeyPress: {
        char text[16];
        KeySym keySym = 0;
        const int n = XLookupString(&event.xkey, text, sizeof text, &keySym, nullptr);
        if (keySym == XK_Return) {
          write("keys " + typed);
          typed.clear();
        } else if (IsModifierKey(keySym)) {
        } else if (n == 1 && static_cast<unsigned char>(text[0]) < 32) {
          typed += '^';
          typed += static_cast<char>(text[0] + 64);
        } else if (n > 0) {
          typed.append(text, static_cast<size_t>(n));
        } else {
          const char* keyName = XKeysymToString(keySym);
          typed += std::string("<") + (keyName ? keyName : "?") + ">";
        }
        break;
      }
      case ButtonPress:
        write("button " + std::to_string(event.xbutton.button) + " " +
              std::to_string(event.xbutton.x) + " " + std::to_string(event.xbutton.y));
        break;
      case ClientMessage:
        if (static_cast<Atom>(event.xclient.data.l[0]) == deleteWindow) {
          write("close");
          XDestroyWindow(display, window);
          XCloseDisplay(display);
          std::fclose(log);
          return 0;
        }
        break;
    }
  }
  std::fclose(log);
  return 0;
}
