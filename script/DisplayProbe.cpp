#include "script/DisplayProbe.h"

// Qt's headers come first: Xlib's macros (None, Bool, Status) would break them.
#include <QDir>
#include <QJsonArray>
#include <QJsonObject>
#include <QLibraryInfo>
#include <QPluginLoader>
#include <QString>
#include <QStringList>

#include <X11/Xlib.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

namespace {

std::string Environment(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

// The folders Qt looks for platform plugins in.
QStringList PluginFolders() {
  QStringList folders;
  for (const QString& folder :
       QString::fromLocal8Bit(Environment("QT_QPA_PLATFORM_PLUGIN_PATH")).split(u':'))
    if (!folder.isEmpty()) folders << folder;
  QStringList roots = QString::fromLocal8Bit(Environment("QT_PLUGIN_PATH")).split(u':');
  roots << QLibraryInfo::path(QLibraryInfo::PluginsPath);
  for (const QString& root : roots)
    if (!root.isEmpty()) folders << root + QStringLiteral("/platforms");
  return folders;
}

// True when a platform plugin answers to that name (Qt compares the names ignoring case).
bool HasPlugin(const QString& name) {
  for (const QString& folder : PluginFolders()) {
    const QDir dir(folder);
    for (const QString& file : dir.entryList(QDir::Files)) {
      const QPluginLoader plugin(dir.filePath(file));
      const QJsonObject data = plugin.metaData().value(QStringLiteral("MetaData")).toObject();
      const QJsonArray keys = data.value(QStringLiteral("Keys")).toArray();
      for (const auto& key : keys)
        if (key.toString().compare(name, Qt::CaseInsensitive) == 0) return true;
    }
  }
  return false;
}

// The X display of DISPLAY: true when it accepts a connection.
bool ReachX11(std::string& why) {
  const std::string name = Environment("DISPLAY");
  if (name.empty()) {
    why = "no X display is named (DISPLAY is empty)";
    return false;
  }
  Display* display = XOpenDisplay(name.c_str());
  if (!display) {
    why = "the X display \"" + name + "\" cannot be reached";
    return false;
  }
  XCloseDisplay(display);
  return true;
}

// The Wayland display of WAYLAND_DISPLAY (default wayland-0), a socket in XDG_RUNTIME_DIR unless
// its name is a full path: true when it accepts a connection.
bool ReachWayland(std::string& why) {
  std::string name = Environment("WAYLAND_DISPLAY");
  if (name.empty()) name = "wayland-0";
  if (name.front() != '/') {
    const std::string folder = Environment("XDG_RUNTIME_DIR");
    if (folder.empty()) {
      why = "no Wayland display can be found (XDG_RUNTIME_DIR is empty)";
      return false;
    }
    name = folder + "/" + name;
  }
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  bool reached = false;
  if (name.size() < sizeof address.sun_path) {
    std::memcpy(address.sun_path, name.c_str(), name.size() + 1);
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd >= 0) {
      reached = connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
      close(fd);
    }
  }
  if (!reached) why = "the Wayland display \"" + name + "\" cannot be reached";
  return reached;
}

// One entry of the platform list ("name" or "name:options"): true when Qt can start it.
bool Reachable(const QString& entry, std::string& why) {
  const QString name = entry.section(u':', 0, 0).trimmed();
  if (!HasPlugin(name)) {
    why = "Qt has no platform plugin \"" + name.toStdString() + "\"";
    return false;
  }
  if (name.compare(QLatin1String("xcb"), Qt::CaseInsensitive) == 0) return ReachX11(why);
  if (name.startsWith(QLatin1String("wayland"), Qt::CaseInsensitive)) return ReachWayland(why);
  return true;
}

}  // namespace

TDisplayProbe ProbeDisplay() {
  QStringList entries;
  if (const std::string named = Environment("QT_QPA_PLATFORM"); !named.empty()) {
    for (const QString& entry : QString::fromLocal8Bit(named).split(u';'))
      if (!entry.trimmed().isEmpty()) entries << entry.trimmed();
  } else {
    if (!Environment("WAYLAND_DISPLAY").empty() || Environment("XDG_SESSION_TYPE") == "wayland")
      entries << QStringLiteral("wayland");
    entries << QStringLiteral("xcb");
  }
  TDisplayProbe probe;
  for (const QString& entry : entries) {
    std::string why;
    if (Reachable(entry, why)) {
      probe.Platform = entry.toStdString();
      probe.Why.clear();
      return probe;
    }
    if (!probe.Why.empty()) probe.Why += "; ";
    probe.Why += why;
  }
  if (entries.isEmpty()) probe.Why = "QT_QPA_PLATFORM names no platform";
  return probe;
}
