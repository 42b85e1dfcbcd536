// A notification area (tray) of an X display for the script cases:
//   tray-manager LOGFILE
// takes the display's tray selection, then writes to LOGFILE, one line each:
//   ready     the tray is there (the file is made only then)
//   dock      a program asked to put an icon into the tray
// It ends by itself after 30 seconds without an event, or when the display goes away.
#include <X11/Xlib.h>
#include <poll.h>

#include <cstdio>
#include <string>

int main(int argc, char** argv) {
  if (argc < 2) return 100;
  Display* display = XOpenDisplay(nullptr);
  if (!display) return 101;
  const int screen = DefaultScreen(display);
  const Window root = RootWindow(display, screen);
  const Window tray = XCreateSimpleWindow(display, root, 0, 0, 1, 1, 0, 0, 0);
  const std::string selectionName = "_NET_SYSTEM_TRAY_S" + std::to_string(screen);
  const Atom selection = XInternAtom(display, selectionName.c_str(), False);
  const Atom opcode = XInternAtom(display, "_NET_SYSTEM_TRAY_OPCODE", False);
  const Atom manager = XInternAtom(display, "MANAGER", False);
  XSetSelectionOwner(display, selection, tray, CurrentTime);
  if (XGetSelectionOwner(display, selection) != tray) return 102;
  // Clients that wait for a tray learn of this one.
  XEvent announce{};
  announce.xclient.type = ClientMessage;
  announce.xclient.window = root;
  announce.xclient.message_type = manager;
  announce.xclient.format = 32;
  announce.xclient.data.l[0] = CurrentTime;
  announce.xclient.data.l[1] = static_cast<long>(selection);
  announce.xclient.data.l[2] = static_cast<long>(tray);
  XSendEvent(display, root, False, StructureNotifyMask, &announce);
  XFlush(display);

  FILE* log = std::fopen(argv[1], "w");
  if (!log) return 103;
  auto write = [&](const char* line) {
    std::fprintf(log, "%s\n", line);
    std::fflush(log);
  };
  write("ready");
  constexpr long kRequestDock = 0;
  pollfd fd{ConnectionNumber(display), POLLIN, 0};
  for (;;) {
    // A display that goes away ends the program through Xlib's own error exit.
    if (!XPending(display) && poll(&fd, 1, 30000) <= 0) break;
    XEvent event;
    XNextEvent(display, &event);
    if (event.type == ClientMessage && event.xclient.message_type == opcode &&
        event.xclient.data.l[1] == kRequestDock)
      write("dock");
  }
  std::fclose(log);
  return 0;
}
