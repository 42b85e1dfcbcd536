/*
 * Confines the fuzzing process with Linux namespaces and mounts, and takes the place of the C
 * library functions that start programs. EnterScratchWorld looks up the real execve and
 * posix_spawn, sets the environment, enters the namespaces, arranges the mounts and then locks
 * them; its helpers return an empty string on success, and the first message ends the set-up.
 * ResetScratchWorld rebuilds the folders from the same table that set the environment. The
 * replacements at the end share the two looked-up pointers and refuse with EPERM while these are
 * null.
 */
#include "ScratchWorld.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <sched.h>
#include <spawn.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;

// Must lie outside /tmp, /run and /dev: its presence is checked before those folders are covered.
constexpr const char* kHarmlessChild = KESTREL_HARMLESS_CHILD;
constexpr const char* kScratch = "/tmp/scratch";

using TExecve = int (*)(const char*, char* const[], char* const[]);
using TPosixSpawn = int (*)(pid_t*, const char*, const posix_spawn_file_actions_t*,
                            const posix_spawnattr_t*, char* const[], char* const[]);

// Looked up before the first input, so that a forked child never calls into the loader.
TExecve RealExecve = nullptr;
TPosixSpawn RealPosixSpawn = nullptr;

// The folders HOME and the XDG variables name, below the scratch.
const struct {
  // A row added here is exported by SetEnvironment, created by FillScratch and checked by
  // ResetScratchWorld.
  const char* Variable;
  const char* Folder;
} kScratchFolders[] = {
    {"HOME", "home"},
    {"XDG_CONFIG_HOME", "config"},
    {"XDG_DATA_HOME", "data"},
    {"XDG_CACHE_HOME", "cache"},
    {"XDG_STATE_HOME", "state"},
    {"XDG_RUNTIME_DIR", "runtime"},
    {"TMPDIR", "tmp"},
};

std::string ScratchPath(const char* name) {
  return std::string(kScratch) + "/" + name;
}

// Reads errno, so it has to follow the failing call before another call can change it.
std::string Failed(const std::string& what) {
  return what + ": " + std::strerror(errno);
}

// Without O_CREAT a missing file is a failure. The text goes out in a single write, as the kernel
// demands for the ID maps, and a short write counts as failed.
bool WriteText(const char* path, const std::string& text) {
  const int fd = open(path, O_WRONLY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool whole = write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
  close(fd);
  return whole;
}

// A user namespace where this process is root, for the mounts below, when it is not root already.
std::string EnterUserNamespace() {
  if (geteuid() == 0) return {};
  // Both IDs are read before unshare, because inside the new namespace they are unmapped until the
  // maps below are written.
  const uid_t uid = geteuid();
  const gid_t gid = getegid();
  if (unshare(CLONE_NEWUSER) != 0) return Failed("cannot make a user namespace");
  // An unprivileged process may write gid_map only after setgroups is denied. A map of "0 1000 1"
  // makes user 1000 outside appear as 0 inside, for a range of one ID.
  if (!WriteText("/proc/self/setgroups", "deny") ||
      !WriteText("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1") ||
      !WriteText("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1"))
    return Failed("cannot map the user into its namespace");
  return {};
}

// /dev with the harmless devices only: each is bound from the old /dev through a holding folder
// and moved into a fresh tmpfs.
std::string ReplaceDevices() {
  static const char* const kDevices[] = {"null", "zero", "full", "random", "urandom"};
  const std::string hold = ScratchPath(".devices");
  if (mkdir(hold.c_str(), 0700) != 0) return Failed("cannot make " + hold);
  for (const char* device : kDevices) {
    const std::string from = std::string("/dev/") + device, to = hold + "/" + device;
    // A bind mount onto a file needs an existing target, so the stream first creates an empty one.
    // Binding is used since device nodes cannot be created inside a user namespace.
    if (std::ofstream(to).fail() || mount(from.c_str(), to.c_str(), nullptr, MS_BIND, nullptr) != 0)
      return Failed("cannot hold " + from);
  }
  if (mount("tmpfs", "/dev", "tmpfs", MS_NOSUID | MS_NOEXEC, "size=64k,mode=0755") != 0)
    return Failed("cannot cover /dev");
  for (const char* device : kDevices) {
    const std::string from = hold + "/" + device, to = std::string("/dev/") + device;
    // The kernel refuses to move a mount whose parent is shared, so this relies on the mounts
    // having been made private earlier.
    if (std::ofstream(to).fail() || mount(from.c_str(), to.c_str(), nullptr, MS_MOVE, nullptr) != 0)
      return Failed("cannot move " + to);
  }
  if (symlink("/proc/self/fd", "/dev/fd") != 0) return Failed("cannot link /dev/fd");
  std::error_code ignored;
  fs::remove_all(hold, ignored);
  return {};
}

// Every mount read-only, then the scratch and the fuzzer's own folders writable again.
std::string MakeReadOnly(const std::vector<std::string>& writable) {
  mount_attr readOnly{};
  readOnly.attr_set = MOUNT_ATTR_RDONLY;
  // This reaches /proc too, so the ID maps must be written before it. Device nodes such as
  // /dev/null still accept writes on a read-only mount.
  if (mount_setattr(AT_FDCWD, "/", AT_RECURSIVE, &readOnly, sizeof readOnly) != 0)
    return Failed("cannot make the mounts read-only");
  mount_attr readWrite{};
  readWrite.attr_clr = MOUNT_ATTR_RDONLY;
  if (mount_setattr(AT_FDCWD, "/tmp", 0, &readWrite, sizeof readWrite) != 0)
    return Failed("cannot make the scratch writable");
  // The attribute belongs to a mount, not a folder; this works because EnterScratchWorld bound
  // each folder onto itself. Mounts nested below such a folder stay read-only.
  for (const std::string& folder : writable)
    if (mount_setattr(AT_FDCWD, folder.c_str(), 0, &readWrite, sizeof readWrite) != 0)
      return Failed("cannot make " + folder + " writable");
  return {};
}

void SetEnvironment() {
  for (const auto& [variable, folder] : kScratchFolders)
    setenv(variable, ScratchPath(folder).c_str(), 1);
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  unsetenv("DISPLAY");
  unsetenv("WAYLAND_DISPLAY");
  unsetenv("SESSION_MANAGER");
  // A path that does not exist makes connecting fail, whereas an unset variable would let a client
  // fall back to its default bus.
  setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/bus", 1);
  setenv("DBUS_SYSTEM_BUS_ADDRESS", "unix:path=/nonexistent/bus", 1);
  setenv("CUPS_SERVER", "/nonexistent/cups.sock", 1);
}

// The files a script finds in its work folder: text, an ini file, a subfolder, a link to it and a
// link to a folder outside the scratch (which a delete must never follow).
void FillScratch() {
  for (const auto& [variable, folder] : kScratchFolders)
    mkdir(ScratchPath(folder).c_str(), std::strcmp(folder, "runtime") == 0 ? 0700 : 0755);
  const std::string work = ScratchPath("work");
  mkdir(work.c_str(), 0755);
  mkdir((work + "/sub").c_str(), 0755);
  std::ofstream(work + "/a.txt") << "one\ntwo\n";
  std::ofstream(work + "/b.ini") << "[Main]\nname=old\n";
  std::ofstream(work + "/sub/c.txt") << "three\n";
  // A relative target is resolved from the link's own folder, so this leads to work/sub.
  symlink("sub", (work + "/link").c_str());
  symlink("/etc", (work + "/outside").c_str());
}

// getenv returns null for an unset variable, which counts as different here.
bool SameText(const char* value, const std::string& expected) {
  return value && expected == value;
}

// The requested path is dropped by the callers, but argv passes unchanged, so argv[0] still names
// the program asked for. Returns only on failure, as execve does.
int StartHarmless(char* const argv[], char* const envp[]) {
  if (!RealExecve) {
    errno = EPERM;
    return -1;
  }
  return RealExecve(kHarmlessChild, argv, envp);
}

// Keeps the closing null, which execve needs: "a", "b", null gives three elements, and a null
// first gives one. The list is taken by reference so that execle can read on behind the null.
std::vector<char*> VariadicArguments(const char* first, va_list& rest) {
  std::vector<char*> argv{const_cast<char*>(first)};
  while (argv.back()) argv.push_back(va_arg(rest, char*));
  return argv;
}

[[noreturn]] void NoShell(const char* what) {
  std::fprintf(stderr, "outside-world fuzz: %s was called; no shell may ever be started\n", what);
  std::abort();
}

}  // namespace

std::string EnterScratchWorld(const std::vector<std::string>& writable) {
  if (access(kHarmlessChild, X_OK) != 0) return Failed(std::string("no ") + kHarmlessChild);
  // RTLD_NEXT skips the definitions in this program; finding the replacement instead would make
  // StartHarmless call itself without end.
  RealExecve = reinterpret_cast<TExecve>(dlsym(RTLD_NEXT, "execve"));
  RealPosixSpawn = reinterpret_cast<TPosixSpawn>(dlsym(RTLD_NEXT, "posix_spawn"));
  if (!RealExecve || !RealPosixSpawn) return "cannot find execve and posix_spawn";
  for (const std::string& folder : writable) {
    if (folder.empty() || folder[0] != '/') return "not an absolute path: " + folder;
    // rfind from position 0 is a prefix test: "/tmp/out" is refused, "/tmpout" is not.
    if (folder == "/tmp" || folder.rfind("/tmp/", 0) == 0)
      return "the sandbox hides /tmp, so it cannot hold " + folder;
  }
  SetEnvironment();
  // Comes first because an ordinary user gains the right to make the other namespaces and mounts
  // only as root of a user namespace.
  if (std::string error = EnterUserNamespace(); !error.empty()) return error;
  if (unshare(CLONE_NEWNS | CLONE_NEWNET) != 0)
    return Failed("cannot make a mount and network namespace");
  // Without this, mounts made below could propagate back to the namespace the process came from.
  if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
    return Failed("cannot make the mounts private");
  for (const std::string& folder : writable)
    if (mount(folder.c_str(), folder.c_str(), nullptr, MS_BIND | MS_REC, nullptr) != 0)
      return Failed("cannot bind " + folder);
  // Covers the old /tmp; the scratch and the device holding folder are made inside this mount.
  if (mount("tmpfs", "/tmp", "tmpfs", MS_NOSUID | MS_NODEV, "size=256m,mode=1777") != 0)
    return Failed("cannot mount the scratch");
  if (mkdir(kScratch, 0755) != 0) return Failed("cannot make the scratch");
  if (std::string error = ReplaceDevices(); !error.empty()) return error;
  if (fs::is_directory("/run") &&
      mount("tmpfs", "/run", "tmpfs", MS_NOSUID | MS_NODEV | MS_NOEXEC, "size=64k") != 0)
    return Failed("cannot cover /run");
  if (std::string error = MakeReadOnly(writable); !error.empty()) return error;
  // Has to wait until /tmp is writable again, and also moves the current folder into the scratch.
  ResetScratchWorld();
  // The confinement is checked, not trusted: outside the scratch nothing can be written.
  const char* probe = "/etc/.kestrel-outside-probe";
  // O_EXCL makes the open fail on an existing file, so the unlink removes only what the probe
  // itself created.
  if (const int fd = open(probe, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600); fd >= 0) {
    close(fd);
    unlink(probe);
    return "/etc is still writable";
  }
  // Another error, such as EACCES, would show only a lack of permission and not that the mount is
  // read-only.
  if (errno != EROFS) return Failed("/etc is not read-only");
  return {};
}

void ResetScratchWorld() {
  for (const auto& [variable, folder] : kScratchFolders) {
    if (!SameText(std::getenv(variable), ScratchPath(folder))) {
      std::fprintf(stderr, "outside-world fuzz: %s no longer names the scratch\n", variable);
      std::abort();
    }
  }
  std::error_code ignored;
  // remove_all deletes a symbolic link itself and not what it points to, so clearing work/outside
  // leaves /etc alone.
  for (const auto& entry : fs::directory_iterator(kScratch, ignored))
    fs::remove_all(entry.path(), ignored);
  FillScratch();
  // The previous work folder was just deleted, so without this the process would remain in a
  // removed folder.
  if (chdir(ScratchPath("work").c_str()) != 0) {
    std::perror("outside-world fuzz: cannot enter the scratch");
    std::abort();
  }
}

// The program starts of the whole process, Qt's included, run the harmless child.
extern "C" {

int execve(const char*, char* const argv[], char* const envp[]) {
  return StartHarmless(argv, envp);
}
int execv(const char*, char* const argv[]) {
  return StartHarmless(argv, environ);
}
int execvp(const char*, char* const argv[]) {
  return StartHarmless(argv, environ);
}
int execvpe(const char*, char* const argv[], char* const envp[]) {
  return StartHarmless(argv, envp);
}
int fexecve(int, char* const argv[], char* const envp[]) {
  return StartHarmless(argv, envp);
}
int execveat(int, const char*, char* const argv[], char* const envp[], int) {
  return StartHarmless(argv, envp);
}
int execl(const char*, const char* arg, ...) {
  va_list rest;
  va_start(rest, arg);
  std::vector<char*> argv = VariadicArguments(arg, rest);
  va_end(rest);
  return StartHarmless(argv.data(), environ);
}
int execlp(const char*, const char* arg, ...) {
  va_list rest;
  va_start(rest, arg);
  std::vector<char*> argv = VariadicArguments(arg, rest);
  va_end(rest);
  return StartHarmless(argv.data(), environ);
}
int execle(const char*, const char* arg, ...) {
  va_list rest;
  va_start(rest, arg);
  std::vector<char*> argv = VariadicArguments(arg, rest);
  // execle passes its environment right after the null that ends the arguments, where
  // VariadicArguments stopped reading.
  char* const* envp = va_arg(rest, char* const*);
  va_end(rest);
  return StartHarmless(argv.data(), envp);
}
int posix_spawn(pid_t* pid, const char*, const posix_spawn_file_actions_t* actions,
                const posix_spawnattr_t* attributes, char* const argv[], char* const envp[]) {
  // posix_spawn reports an error as its return value, not through errno as the exec family does.
  if (!RealPosixSpawn) return EPERM;
  return RealPosixSpawn(pid, kHarmlessChild, actions, attributes, argv, envp);
}
int posix_spawnp(pid_t* pid, const char*, const posix_spawn_file_actions_t* actions,
                 const posix_spawnattr_t* attributes, char* const argv[], char* const envp[]) {
  if (!RealPosixSpawn) return EPERM;
  return RealPosixSpawn(pid, kHarmlessChild, actions, attributes, argv, envp);
}
int system(const char*) {
  NoShell("system");
}
FILE* popen(const char*, const char*) {
  NoShell("popen");
}

}  // extern "C"
