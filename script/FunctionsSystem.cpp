// The system functions: environment, folders, system and volume information, dates and times,
// script timers. Linux stands in for the platform: uname, /proc, statvfs and the mount table; the
// screen comes from the window system, through the window module (the mouse functions are
// there, in FunctionsScreen.cpp).

#include <dirent.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/sysmacros.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>

#include "script/DateTimeRoutines.h"
#include "script/FunctionSupport.h"
#include "script/Functions.h"
#include "script/GuiModule.h"
#include "script/Parameters.h"
#include "script/ScriptApp.h"
#include "script/ScriptEngine.h"
#include "script/ScriptUtils.h"
#include "script/VersionInfo.h"

namespace {

std::string CurrentFolder() {
  std::string path(4096, '\0');
  while (!getcwd(path.data(), path.size())) {
    if (errno != ERANGE || path.size() > (1u << 20)) return {};
    path.resize(path.size() * 2);
  }
  path.resize(path.find('\0'));
  return path;
}

// The first line of /proc/meminfo that begins with Key, in KB; -1 when there is none.
long long MemInfo(const std::string& key) {
  std::ifstream in("/proc/meminfo");
  std::string line;
  while (std::getline(in, line))
    if (line.rfind(key + ":", 0) == 0) return std::atoll(line.c_str() + key.size() + 1);
  return -1;
}

// The screen, or nothing (OK flag cleared) when no window system can be reached.
std::optional<TScreenMetrics> PrimaryScreen() {
  TScreenMetrics metrics;
  const TGuiEntries* gui = WindowsPossible() ? GuiModule() : nullptr;
  if (gui && gui->ScreenMetrics(metrics)) return metrics;
  Engine.OkFlag = false;
  return std::nullopt;
}

// "major.minor" of the kernel release.
std::string SystemVersion() {
  utsname u{};
  if (uname(&u) != 0) return "0.0";
  int major = 0, minor = 0;
  std::sscanf(u.release, "%d.%d", &major, &minor);
  return std::to_string(major) + "." + std::to_string(minor);
}

// Days since start-up, ":" and the time of day of the rest.
std::string UpTime() {
  std::ifstream in("/proc/uptime");
  double seconds = 0;
  if (!(in >> seconds)) {
    Engine.OkFlag = false;
    return {};
  }
  const double days = seconds / 86400;
  const double whole = std::floor(days);
  return IntToVarText(static_cast<long long>(whole)) + ":" + TimeToText(days - whole);
}

// A mount of the mount table: where it is mounted, its device and its file-system type.
struct TMount {
  std::string Point, Device, Type;
  dev_t Id = 0;
};

// Octal escapes of the mount table ("\040" for a blank).
std::string Unescape(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\\' && i + 3 < text.size()) {
      const std::string digits = text.substr(i + 1, 3);
      if (digits.find_first_not_of("01234567") == std::string::npos) {
        out += static_cast<char>(std::stoi(digits, nullptr, 8));
        i += 3;
        continue;
      }
    }
    out += text[i];
  }
  return out;
}

// The mount that holds the file-system device Id (the last such line of the mount table).
bool FindMount(dev_t id, TMount& mount) {
  std::ifstream in("/proc/self/mountinfo");
  std::string line;
  bool found = false;
  while (std::getline(in, line)) {
    // id parent major:minor root point options [optional...] - type source superoptions
    std::istringstream fields(line);
    std::string mountId, parent, numbers, root, point;
    fields >> mountId >> parent >> numbers >> root >> point;
    unsigned major = 0, minor = 0;
    if (std::sscanf(numbers.c_str(), "%u:%u", &major, &minor) != 2) continue;
    if (makedev(major, minor) != id) continue;
    const size_t dash = line.find(" - ");
    if (dash == std::string::npos) continue;
    std::istringstream tail(line.substr(dash + 3));
    TMount m;
    tail >> m.Type >> m.Device;
    m.Point = Unescape(point);
    m.Device = Unescape(m.Device);
    m.Id = id;
    mount = m;
    found = true;
  }
  return found;
}

// The name of the link in Folder that points to Device ("" when none does): the label or the
// identifier of a block device.
std::string DeviceLink(const std::string& folder, const std::string& devicePath) {
  char* target = realpath(devicePath.c_str(), nullptr);
  if (!target) return {};
  const std::string device = target;
  std::free(target);
  std::string found;
  if (DIR* dir = opendir(folder.c_str())) {
    while (dirent* entry = readdir(dir)) {
      if (entry->d_name[0] == '.') continue;
      char* link = realpath((folder + "/" + entry->d_name).c_str(), nullptr);
      if (!link) continue;
      if (device == link) found = Unescape(entry->d_name);
      std::free(link);
      if (!found.empty()) break;
    }
    closedir(dir);
  }
  return found;
}

// "Removable", "Fixed", "Network", "CD-ROM" or "RAM" for a mount.
std::string DriveType(const TMount& mount) {
  static const char* const kNetwork[] = {"nfs",        "nfs4", "cifs", "smb3", "smbfs",    "sshfs",
                                         "fuse.sshfs", "9p",   "afs",  "ceph", "glusterfs"};
  for (const char* t : kNetwork)
    if (mount.Type == t) return "Network";
  if (mount.Type == "iso9660" || mount.Type == "udf") return "CD-ROM";
  if (mount.Type == "tmpfs" || mount.Type == "ramfs") return "RAM";
  // A whole disk or its partition that the kernel marks removable.
  const std::string base =
      "/sys/dev/block/" + std::to_string(major(mount.Id)) + ":" + std::to_string(minor(mount.Id));
  for (const std::string& file : {base + "/removable", base + "/../removable"}) {
    std::ifstream in(file);
    int removable = 0;
    if (in >> removable && removable == 1) return "Removable";
  }
  return "Fixed";
}

// The 32-bit serial number of a file system as eight hexadecimal digits.
std::string SerialNumber(const struct statvfs& info) {
  char text[16];
  std::snprintf(text, sizeof text, "%08lX", static_cast<unsigned long>(info.f_fsid & 0xFFFFFFFFu));
  return text;
}

}  // namespace

std::string FnEnv() {
  const std::string name = NextArgument();
  const char* value = name.empty() ? nullptr : std::getenv(name.c_str());
  return value ? value : "";
}

std::string FnCurdir() {
  // There are no drive letters: every drive's current folder is the process's.
  ArgumentOrDefault("@");
  return CurrentFolder();
}

std::string FnSysinfo() {
  const std::string word = UpperCase(NextArgument());
  if (word == "WINVER") return SystemVersion();
  if (word == "SCREENWIDTH" || word == "SCREENHEIGHT") {
    const std::optional<TScreenMetrics> screen = PrimaryScreen();
    if (!screen) return "0";
    return IntToVarText(word == "SCREENWIDTH" ? screen->Width : screen->Height);
  }
  if (word == "WIN32") return "1";
  if (word == "PIXPERIN") {
    const std::optional<TScreenMetrics> screen = PrimaryScreen();
    return IntToVarText(screen ? screen->PixelsPerInch : 96);
  }
  if (word == "FREEMEM") {
    long long kb = MemInfo("MemAvailable");
    if (kb < 0) kb = MemInfo("MemFree");
    if (kb < 0) {
      Engine.OkFlag = false;
      kb = 0;
    }
    return IntToVarText(kb);
  }
  if (word == "RVVER") return "4.50";
  if (word == "WINBOOT") return UpTime();
  ScriptError(13);
  return {};
}

std::string FnVolinfo() {
  std::string path = NextArgument();
  const std::string letters = UpperCase(ArgumentOrDefault("N"));
  if (path.empty()) path = CurrentFolder();
  struct stat st {};
  struct statvfs info {};
  TMount mount;
  if (stat(path.c_str(), &st) != 0 || statvfs(path.c_str(), &info) != 0 ||
      !FindMount(st.st_dev, mount)) {
    Engine.OkFlag = false;
    return {};
  }
  Engine.OkFlag = true;
  TFieldList fields;
  const unsigned long long unit = info.f_frsize ? info.f_frsize : info.f_bsize;
  for (char c : letters) {
    switch (c) {
      case 'F':
        fields.Add(static_cast<long long>(info.f_bavail * unit / 1024));
        break;
      case 'S':
        fields.Add(static_cast<long long>(info.f_blocks * unit / 1024));
        break;
      case 'N': {
        std::string label = DeviceLink("/dev/disk/by-label", mount.Device);
        fields.Add(label);
        break;
      }
      case 'T':
        fields.Add(DriveType(mount));
        break;
      case 'Y':
        fields.Add(mount.Type);
        break;
      case 'Z':
        fields.Add(SerialNumber(info));
        break;
      default:
        break;
    }
  }
  return fields.Text();
}

std::string FnWindir() {
  const std::string which = UpperCase(ArgumentOrDefault("W"));
  if (which == "S") return "/usr/lib";
  if (which == "T") {
    const char* tmp = std::getenv("TMPDIR");
    std::string folder = tmp && *tmp ? tmp : "/tmp";
    if (folder.back() != '/') folder += '/';
    return folder;
  }
  return "/usr";
}

std::string FnShortname() {
  // Linux has no short names: an existing file's name is its own short name.
  const std::string name = NextArgument();
  struct stat st {};
  return !name.empty() && stat(name.c_str(), &st) == 0 ? name : std::string();
}

std::string FnVerinfo() {
  const std::string file = NextArgument();
  const std::string letters = UpperCase(ArgumentOrDefault("T"));
  if (file.empty()) {
    ScriptError(11);
    return {};
  }
  const TVersionInfo info = ReadVersionInfo(file);
  TFieldList fields;
  for (char c : letters) {
    switch (c) {
      case 'C':
        fields.Add(info.CompanyName);
        break;
      case 'D':
        fields.Add(info.FileDescription);
        break;
      case 'N':
        fields.Add(info.OriginalFilename);
        break;
      case 'P':
        fields.Add(info.ProductName);
        break;
      case 'T':
        fields.Add(info.FileType);
        break;
      case 'V':
        fields.Add(info.FileVersion);
        break;
      case 'X':
        fields.Add(info.ProductVersion);
        break;
      case 'Y':
        fields.Add(info.LegalCopyright);
        break;
      default:
        break;
    }
  }
  return fields.Text();
}

std::string FnDatetime() {
  const std::string format = NextArgument();
  const std::string text = NextArgument();
  TDateTime value = 0;
  if (text.empty()) {
    value = NowDateTime();
  } else if (text.find(DateTimeFormats.DateSeparator) != std::string::npos) {
    try {
      value = ParseDate(text);
    } catch (const EConvertError&) {
      ScriptError(13);
      return {};
    }
    if (value == 0) {
      ScriptError(13);
      return {};
    }
  } else if (const std::optional<double> number = TextToFloat(text)) {
    value = *number;
  } else {
    ScriptError(13);
    return {};
  }
  return format.empty() ? FloatToText(value) : DateTimeToText(format, value);
}

std::string FnTimer() {
  const int number = IntegerArgument();
  const std::string letters = UpperCase(ArgumentOrDefault("V"));
  if (number < 1 || number > kScriptTimerCount) {
    ScriptError(13);
    return {};
  }
  const TScriptTimer& t = Engine.Timers[static_cast<size_t>(number - 1)];
  const bool running = t.Timer && t.Timer->isActive();
  TFieldList fields;
  for (char c : letters) {
    switch (c) {
      case 'V':
        fields.Add(t.Value);
        break;
      case 'S':
        fields.Add(!running ? 0 : t.Paused ? 2 : 1);
        break;
      case 'T':
        fields.Add(t.Kind == 1 ? "CTDOWN" : t.Kind == 2 ? "CHRONO" : "ALARM");
        break;
      case 'I':
        if (t.Kind == 0) {
          fields.Add(DateToText(t.Target) + " " + TimeToText(t.Target));
        } else {
          const long long ms = std::llround(std::fabs(t.Target - t.Start) * 86400000.0);
          char text[64];
          std::snprintf(text, sizeof text, "%2.2lld:%2.2lld:%2.2lld:%2.2lld:%1.1lld", ms / 86400000,
                        ms / 3600000 % 24, ms / 60000 % 60, ms / 1000 % 60, ms % 1000 / 100);
          fields.Add(text);
        }
        break;
      default:
        break;
    }
  }
  return fields.Text();
}

std::string FnMci() {
  const std::string command = NextArgument();
  if (command.empty()) {
    ScriptError(11);
    return {};
  }
  // There is no media control interface to pass the command string to.
  Engine.OkFlag = false;
  return "The media control interface is not available on this system.";
}

std::string FnStrbuf() {
  return IntToVarText(static_cast<long long>(reinterpret_cast<uintptr_t>(ScriptTextBuffer())));
}
