// The mouse cursor that a script's window shows, for the script cases:
//   cursor-watch make FILE.ani
// writes an animated cursor of two 16x16 frames, red then blue, each a cursor image with its hot
// spot at 8, 8, shown for about 100 ms each;
//   cursor-watch watch LOGFILE TITLE
// waits (10 seconds at most) for the window of that title on the X display, puts the pointer on
// it and looks at the cursor the display shows there every 10 ms for 1.5 seconds, then writes
// LOGFILE (through a temporary file, so that it exists only once whole), one line each:
//   seen RRGGBB      a colour the middle of the cursor had (all of them, in the order of their
//                    values)
//   hot X Y          the hot spot of the last cursor seen
// and ends.
#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QFile>
#include <QImage>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xfixes.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <set>
#include <string>
#include <thread>

#include "../AniIconFixtures.h"

namespace {

// An icon file turned into a cursor file: directory type 2, the hot spot in the entry.
QByteArray CursorFile(QColor color) {
  QByteArray bytes = ani_test::IconFile(color);
  bytes[2] = 2;
  bytes[6 + 4] = 8;
  bytes[6 + 5] = 0;
  bytes[6 + 6] = 8;
  bytes[6 + 7] = 0;
  return bytes;
}

int Make(const char* path) {
  ani_test::TAniParts parts;
  parts.Frames = {CursorFile(QColor(255, 0, 0)), CursorFile(QColor(0, 0, 255))};
  parts.FrameCount = 2;
  parts.DisplayRate = 6;  // in 1/60 s
  QFile file(QString::fromLocal8Bit(path));
  if (!file.open(QIODevice::WriteOnly)) return 102;
  file.write(ani_test::MakeAni(parts));
  return 0;
}

// The window of that title among the children of Parent, searched depth first.
Window FindWindow(Display* display, Window parent, const std::string& title) {
  char* name = nullptr;
  if (XFetchName(display, parent, &name) && name) {
    const bool same = title == name;
    XFree(name);
    if (same) return parent;
  }
  Window root = 0, up = 0, *children = nullptr;
  unsigned int count = 0;
  Window found = 0;
  if (XQueryTree(display, parent, &root, &up, &children, &count))
    for (unsigned int i = 0; i < count && !found; ++i)
      found = FindWindow(display, children[i], title);
  if (children) XFree(children);
  return found;
}

int Watch(const char* logPath, const std::string& title) {
  Display* display = XOpenDisplay(nullptr);
  if (!display) return 101;
  int eventBase = 0, errorBase = 0;
  if (!XFixesQueryExtension(display, &eventBase, &errorBase)) return 103;
  using Clock = std::chrono::steady_clock;
  Window window = 0;
  for (const auto end = Clock::now() + std::chrono::seconds(10); !window && Clock::now() < end;
       std::this_thread::sleep_for(std::chrono::milliseconds(20)))
    window = FindWindow(display, DefaultRootWindow(display), title);
  if (!window) return 104;
  XWarpPointer(display, 0, window, 0, 0, 0, 0, 20, 20);
  XSync(display, False);

  std::set<unsigned long> colours;
  int hotX = -1, hotY = -1;
  for (const auto end = Clock::now() + std::chrono::milliseconds(1500); Clock::now() < end;
       std::this_thread::sleep_for(std::chrono::milliseconds(10))) {
    XFixesCursorImage* image = XFixesGetCursorImage(display);
    if (!image) continue;
    const unsigned long middle =
        image->pixels[(image->height / 2) * image->width + image->width / 2] & 0xFFFFFF;
    colours.insert(middle);
    hotX = image->xhot;
    hotY = image->yhot;
    XFree(image);
  }
  const std::string temporary = std::string(logPath) + ".part";
  FILE* log = std::fopen(temporary.c_str(), "w");
  if (!log) return 102;
  for (unsigned long colour : colours) std::fprintf(log, "seen %06lx\n", colour);
  std::fprintf(log, "hot %d %d\n", hotX, hotY);
  std::fclose(log);
  return std::rename(temporary.c_str(), logPath) == 0 ? 0 : 102;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string mode = argc > 1 ? argv[1] : "";
  if (mode == "make" && argc == 3) return Make(argv[2]);
  if (mode == "watch" && argc == 4) return Watch(argv[2], argv[3]);
  std::fprintf(stderr, "usage: cursor-watch make FILE.ani | watch LOGFILE TITLE\n");
  return 100;
}
