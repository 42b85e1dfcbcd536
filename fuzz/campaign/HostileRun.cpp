// hostile_run: a hostile campaign against kestrel, for a person to run again (scripts/hostile).
//
// It writes the demo game with gamedata, then runs kestrel headless, several runs at once:
//   - on damaged copies of the demo's game folder (bytes flipped, files cut short, a number of a
//     data file set to a hostile value, a file or folder replaced by a folder, a named pipe, a
//     symbolic link loop, a device, a huge sparse file, nothing, or Kestrel.ini filled with junk);
//   - on bad command lines and bad play scripts (a fixed list, then random scripts);
//   - once on a long play of many frames, whose memory is sampled while it runs.
// Every run is sorted by how it ended:
//   played     status 0, or 2 (a check of the play script failed: the game changed, the program
//              said which line);
//   error      status 1 with a "kestrel: " line that names the damaged game folder's file (or,
//              for a command line, the option or file at fault);
//   SILENT     status 1 without such a line, or an exit status kestrel does not give;
//   CRASH      ended by a signal, or a sanitizer's report on stderr;
//   HANG       still running after the time allowed (then killed);
//   MEMORY     more memory than allowed (the out-of-memory message, or a resident size above it).
// The figures are printed at the end; every run's line goes to OUT/runs.tsv and every run's
// folder (its damaged game, its output) stays under OUT/runs/ for a look.
//
//   hostile_run --kestrel K --gamedata G --out DIR [--folders N] [--scripts N] [--long FRAMES]
//               [--seed S] [--jobs J] [--timeout SECONDS] [--memory MB]
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;
using TJson = nlohmann::json;

namespace {

struct TSettings {
  std::string Kestrel, Gamedata, Out;
  int Folders = 200, Scripts = 100;
  int64_t LongFrames = 0;
  uint32_t Seed = 1;
  int Jobs = 3;
  int Timeout = 60;
  int64_t MemoryMb = 2048;
};

struct TCase {
  std::string Name;  // what was done, one line
  std::string Dir;   // the run's own folder, also its working folder
  std::vector<std::string> Args;
  std::string Named;  // what an error message must name
  int Timeout = 60;
  bool Long = false;
};

struct TResult {
  int Status = -1, Signal = 0;
  bool TimedOut = false;
  int64_t MaxRssKb = 0, FirstRssKb = 0;
  std::string Output;
};

// At most limit bytes of a file; the buffer grows with what is read, not with the limit.
std::string ReadText(const std::string& file, size_t limit = 1 << 20) {
  std::ifstream in(file, std::ios::binary);
  std::string text;
  char chunk[1 << 16];
  while (text.size() < limit) {
    in.read(chunk, static_cast<std::streamsize>(std::min(sizeof chunk, limit - text.size())));
    const std::streamsize got = in.gcount();
    if (got <= 0) break;
    text.append(chunk, static_cast<size_t>(got));
  }
  return text;
}

void WriteText(const std::string& file, const std::string& text) {
  std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
}

int64_t RssKb(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(in, line))
    if (line.rfind("VmRSS:", 0) == 0) return std::atoll(line.c_str() + 6);
  return 0;
}

// Runs a program and waits; for the tools that make and take apart the cases.
int RunTool(const std::vector<std::string>& args, const std::string& output) {
  const pid_t pid = fork();
  if (pid == 0) {
    const int fd = open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(fd, 1);
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    _exit(127);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// ---------------------------------------------------------------------------------------------
// Running kestrel, several at once

class TPool {
 public:
  TPool(const TSettings& s) : Settings(s) {}

  void Run(std::vector<TCase>& cases, std::vector<TResult>& results) {
    results.assign(cases.size(), {});
    size_t next = 0;
    while (next < cases.size() || !Running.empty()) {
      while (next < cases.size() && static_cast<int>(Running.size()) < Settings.Jobs)
        Start(cases[next], next), ++next;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
      const auto now = std::chrono::steady_clock::now();
      for (size_t i = 0; i < Running.size();) {
        TRunning& r = Running[i];
        TResult& result = results[r.Index];
        const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(now - r.Began);
        if (now - r.LastSample > std::chrono::seconds(1)) {
          const int64_t rss = RssKb(r.Pid);
          result.MaxRssKb = std::max(result.MaxRssKb, rss);
          if (!result.FirstRssKb && seconds.count() >= 10) result.FirstRssKb = rss;
          r.LastSample = now;
        }
        int status = 0;
        const pid_t done = waitpid(r.Pid, &status, WNOHANG);
        if (done == 0 && seconds.count() < cases[r.Index].Timeout) {
          ++i;
          continue;
        }
        if (done == 0) {
          kill(-r.Pid, SIGKILL);
          waitpid(r.Pid, &status, 0);
          result.TimedOut = true;
        } else if (WIFEXITED(status)) {
          result.Status = WEXITSTATUS(status);
        } else if (WIFSIGNALED(status)) {
          result.Signal = WTERMSIG(status);
        }
        result.Output = ReadText(cases[r.Index].Dir + "/output.txt");
        Running.erase(Running.begin() + static_cast<std::ptrdiff_t>(i));
        if (++Finished % 50 == 0) std::fprintf(stderr, "hostile_run: %zu runs done\n", Finished);
      }
    }
  }

 private:
  struct TRunning {
    pid_t Pid;
    size_t Index;
    std::chrono::steady_clock::time_point Began, LastSample;
  };

  void Start(const TCase& c, size_t index) {
    const pid_t pid = fork();
    if (pid == 0) {
      setpgid(0, 0);
      if (chdir(c.Dir.c_str()) != 0) _exit(126);
      if (Settings.MemoryMb > 0) {
        const rlim_t bytes = static_cast<rlim_t>(Settings.MemoryMb) << 20;
        const rlimit limit{bytes, bytes};
        setrlimit(RLIMIT_AS, &limit);
      }
      const int fd = open("output.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
      dup2(fd, 1);
      dup2(fd, 2);
      const int null = open("/dev/null", O_RDONLY);
      dup2(null, 0);
      std::vector<char*> argv;
      argv.push_back(const_cast<char*>(Settings.Kestrel.c_str()));
      for (const std::string& a : c.Args) argv.push_back(const_cast<char*>(a.c_str()));
      argv.push_back(nullptr);
      execv(argv[0], argv.data());
      _exit(127);
    }
    setpgid(pid, pid);
    const auto now = std::chrono::steady_clock::now();
    Running.push_back({pid, index, now, now});
  }

  const TSettings& Settings;
  std::vector<TRunning> Running;
  size_t Finished = 0;
};

// How a run ended (the categories of the top of this file).
std::string Sort(const TCase& c, const TResult& r, int64_t memoryMb) {
  if (r.TimedOut) return "HANG";
  if (r.Signal) return "CRASH";
  const std::string& out = r.Output;
  if (out.find("runtime error:") != std::string::npos || out.find("Sanitizer") != std::string::npos)
    return "CRASH";
  if (out.find("out of memory") != std::string::npos ||
      (memoryMb > 0 && r.MaxRssKb > memoryMb * 1024))
    return "MEMORY";
  if (r.Status == 0 || r.Status == 2) return "played";
  if (r.Status != 1) return "SILENT";
  // The lines kestrel printed; one of them names what is wrong.
  std::istringstream in(out);
  std::string line;
  while (std::getline(in, line))
    if (line.rfind("kestrel: ", 0) == 0 && line.find(c.Named) != std::string::npos) return "error";
  return "SILENT";
}

std::string FirstKestrelLine(const std::string& out) {
  std::istringstream in(out);
  std::string line;
  while (std::getline(in, line))
    if (line.rfind("kestrel: ", 0) == 0) return line.substr(0, 300);
  return out.substr(0, std::min<size_t>(out.find('\n'), 300));
}

// ---------------------------------------------------------------------------------------------
// Damaged game folders

const int32_t kHostileNumbers[] = {INT_MIN, INT_MIN + 1, -65536, -32768, -500,  -2,    -1,
                                   0,       1,           2,      15,     20,    255,   256,
                                   500,     4096,        32767,  32768,  65535, 65536, INT_MAX};

class TFolderDamage {
 public:
  TFolderDamage(const TSettings& s, const std::string& demoGame, std::mt19937& random)
      : Settings(s), Demo(demoGame), Random(random) {
    for (const auto& entry : fs::recursive_directory_iterator(demoGame))
      if (entry.is_regular_file())
        Files.push_back(fs::relative(entry.path(), demoGame).string());
      else if (entry.is_directory())
        Folders.push_back(fs::relative(entry.path(), demoGame).string());
    std::sort(Files.begin(), Files.end());
    std::sort(Folders.begin(), Folders.end());
    for (const std::string& f : Files)
      if (f.find('/') == std::string::npos && f != "Kestrel.ini") DataFiles.push_back(f);
  }

  // Damages Game (a fresh copy of the demo's); says what was done.
  std::string Apply(const std::string& game) {
    switch (Pick(6)) {
      case 0:
        return Bytes(game, Pick(3) == 0 ? Any(Files) : Any(DataFiles));
      case 1:
        return Truncate(game, Pick(3) == 0 ? Any(Files) : Any(DataFiles));
      case 2:
      case 3:
        // A value the file's writer refuses leaves the file as it was: another one then.
        for (int attempt = 0;; ++attempt) {
          std::string what = Field(game, Any(DataFiles));
          if (attempt == 4 || what.find(" (") == std::string::npos) return what;
        }
      case 4:
        return Kind(game);
      default:
        return IniText(game);
    }
  }

 private:
  size_t Pick(size_t n) { return std::uniform_int_distribution<size_t>(0, n - 1)(Random); }
  const std::string& Any(const std::vector<std::string>& v) { return v[Pick(v.size())]; }

  std::string Bytes(const std::string& game, const std::string& file) {
    std::string data = ReadText(game + "/" + file, size_t{1} << 30);
    if (data.empty()) return "bytes " + file + " (empty)";
    const size_t flips = 1 + Pick(16);
    for (size_t i = 0; i < flips; ++i) {
      const size_t at = Pick(data.size());
      switch (Pick(3)) {
        case 0:
          data[at] = static_cast<char>(data[at] ^ (1 << Pick(8)));
          break;
        case 1:
          data[at] = static_cast<char>(Pick(256));
          break;
        default:
          data[at] = static_cast<char>(Pick(2) ? 0xFF : 0x80);
      }
    }
    WriteText(game + "/" + file, data);
    return "bytes " + file + " x" + std::to_string(flips);
  }

  std::string Truncate(const std::string& game, const std::string& file) {
    const std::string path = game + "/" + file;
    const auto size = fs::file_size(path);
    const auto cut = size ? Pick(size) : 0;
    fs::resize_file(path, cut);
    return "truncate " + file + " at " + std::to_string(cut);
  }

  // One number of a data file, found through its JSON form, set to a hostile value.
  std::string Field(const std::string& game, const std::string& file) {
    const std::string path = game + "/" + file;
    const std::string json = game + "/../dump.json";
    if (RunTool({Settings.Gamedata, "dump", path}, json) != 0)
      return "field " + file + " (no dump)";
    TJson doc = TJson::parse(ReadText(json, size_t{1} << 30), nullptr, false);
    if (doc.is_discarded()) return "field " + file + " (bad dump)";
    // Named fields, and now and then any number (a tile, an element of a list).
    std::vector<TJson::json_pointer> named, any;
    std::function<void(const TJson&, const TJson::json_pointer&, bool)> walk =
        [&](const TJson& v, const TJson::json_pointer& at, bool inObject) {
          if (v.is_number_integer()) {
            (inObject ? named : any).push_back(at);
          } else if (v.is_object()) {
            for (auto it = v.begin(); it != v.end(); ++it) walk(*it, at / it.key(), true);
          } else if (v.is_array()) {
            for (size_t i = 0; i < v.size(); ++i) walk(v[i], at / i, false);
          }
        };
    walk(doc, TJson::json_pointer(), false);
    const std::vector<TJson::json_pointer>& from = named.empty() || Pick(5) == 0 ? any : named;
    if (from.empty()) return "field " + file + " (no number)";
    const TJson::json_pointer at = from[Pick(from.size())];
    const int32_t value = Pick(4) == 0 ? static_cast<int32_t>(Random())
                                       : kHostileNumbers[Pick(std::size(kHostileNumbers))];
    doc[at] = value;
    WriteText(json, doc.dump());
    if (RunTool({Settings.Gamedata, "build", json, path}, game + "/../build.txt") != 0)
      return "field " + file + " " + at.to_string() + "=" + std::to_string(value) + " (refused)";
    fs::remove(json);
    return "field " + file + " " + at.to_string() + "=" + std::to_string(value);
  }

  // A file or folder of the game replaced by something that is no file of data.
  std::string Kind(const std::string& game) {
    std::string target;
    switch (Pick(4)) {
      case 0:
        target = Any(DataFiles);
        break;
      case 1:
        target = "Kestrel.ini";
        break;
      case 2:
        target = Any(Files);
        break;
      default:
        target = Any(Folders);
    }
    const std::string path = game + "/" + target;
    fs::remove_all(path);
    static const char* const kKinds[] = {"folder",   "fifo",  "link-loop", "dev-zero", "dev-random",
                                         "dangling", "empty", "sparse",    "missing"};
    const std::string kind = kKinds[Pick(std::size(kKinds))];
    if (kind == "folder") fs::create_directory(path);
    if (kind == "fifo") mkfifo(path.c_str(), 0644);
    if (kind == "link-loop") fs::create_symlink(fs::path(target).filename(), path);
    if (kind == "dev-zero") fs::create_symlink("/dev/zero", path);
    if (kind == "dev-random") fs::create_symlink("/dev/urandom", path);
    if (kind == "dangling") fs::create_symlink("no-such-file", path);
    if (kind == "empty") WriteText(path, "");
    if (kind == "sparse") {
      WriteText(path, "");
      fs::resize_file(path, uintmax_t{1} << 31);
    }
    return "kind " + target + " " + kind;
  }

  std::string IniText(const std::string& game) {
    std::string text;
    switch (Pick(5)) {
      case 0:
        for (size_t i = 0, n = Pick(4096); i < n; ++i) text += static_cast<char>(Pick(256));
        break;
      case 1:
        text = "[Kestrel]\nCodePage=" +
               std::string(Pick(2) ? "x-unknown" : std::to_string(Pick(70000))) + "\n";
        break;
      case 2:
        text = "[Kestrel]\nGameTitle=" + std::string(100000 + Pick(100000), 'T') + "\n";
        break;
      case 3:
        text = "[Kestrel]\nFullPackageFlag=1\nCodePage=" + std::string("1252\0junk", 9) + "\n";
        break;
      default:
        text = std::string(900000, '\n') + "[Kestrel]\nGameTitle=far down\n";
    }
    WriteText(game + "/Kestrel.ini", text);
    return "ini text " + std::to_string(text.size()) + " bytes";
  }

  const TSettings& Settings;
  std::string Demo;
  std::mt19937& Random;
  std::vector<std::string> Files, Folders, DataFiles;
};

// ---------------------------------------------------------------------------------------------
// Bad command lines and play scripts

// A play script line: mostly a command kestrel knows with numbers it may not take, now and then
// junk.
std::string RandomScriptLine(std::mt19937& random) {
  auto pick = [&](size_t n) { return std::uniform_int_distribution<size_t>(0, n - 1)(random); };
  auto any = [&](const auto& words) { return std::string(words[pick(std::size(words))]); };
  auto number = [&] {
    return std::to_string(pick(3) == 0 ? kHostileNumbers[pick(std::size(kHostileNumbers))]
                                       : static_cast<int32_t>(pick(120)));
  };
  static const char* const kButtons[] = {"down",   "left",  "right", "up",     "decision",
                                         "cancel", "shift", "num0",  "divide", "sideways"};
  static const char* const kScenes[] = {"field", "menu",  "battle",   "shop",  "name",
                                        "save",  "title", "gameover", "debug", "attic"};
  auto condition = [&]() -> std::string {
    switch (pick(8)) {
      case 0:
        return "scene " + any(kScenes);
      case 1:
        return pick(2) ? "msg open" : "msg ajar";
      case 2:
        return "switch " + number() + (pick(2) ? " on" : " off");
      case 3:
        return "var " + number() + " = " + number();
      case 4:
        return "map " + number();
      case 5:
        return "at " + number() + " " + number();
      case 6:
        return "msg closed";
      default:
        return "moon full";
    }
  };
  auto max = [&] { return pick(2) ? "" : " max " + number(); };
  switch (pick(14)) {
    case 0:
      return "wait " + number();
    case 1:
      return "hold " + any(kButtons) + " " + number();
    case 2:
    case 3:
      return "press " + any(kButtons);
    case 4:
      return "press " + any(kButtons) + " until " + condition() + max();
    case 5:
      return "until " + condition() + max();
    case 6:
      return "expect " + condition();
    case 7:
      return "key F" + std::to_string(pick(15));
    case 8:
      return "snap " + std::string(pick(4) ? "shot.png" : pick(2) ? "/dev/full" : ".");
    case 9:
      return pick(4) ? "# a comment" : "quit";
    case 10: {
      std::string junk;
      for (size_t k = 0, m = 1 + pick(12); k < m; ++k) junk += static_cast<char>(1 + pick(255));
      return junk;
    }
    case 11:
      return number() + " " + any(kButtons);
    default:
      return "";
  }
}

std::string RandomScript(std::mt19937& random) {
  auto pick = [&](size_t n) { return std::uniform_int_distribution<size_t>(0, n - 1)(random); };
  std::string text = pick(8) == 0 ? "\xEF\xBB\xBF" : "";
  for (size_t i = 0, n = 1 + pick(30); i < n; ++i) {
    std::string line = RandomScriptLine(random);
    if (pick(40) == 0) line += std::string(1, '\0') + "after a NUL";
    if (pick(40) == 0) line += std::string(100000 + pick(100000), 'w');
    text += line + (pick(6) == 0 ? "\r\n" : "\n");
  }
  return text;
}

}  // namespace

int main(int argc, char** argv) {
  TSettings s;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string name = argv[i], value = argv[i + 1];
    if (name == "--kestrel")
      s.Kestrel = value;
    else if (name == "--gamedata")
      s.Gamedata = value;
    else if (name == "--out")
      s.Out = value;
    else if (name == "--folders")
      s.Folders = std::atoi(value.c_str());
    else if (name == "--scripts")
      s.Scripts = std::atoi(value.c_str());
    else if (name == "--long")
      s.LongFrames = std::atoll(value.c_str());
    else if (name == "--seed")
      s.Seed = static_cast<uint32_t>(std::strtoul(value.c_str(), nullptr, 10));
    else if (name == "--jobs")
      s.Jobs = std::max(1, std::atoi(value.c_str()));
    else if (name == "--timeout")
      s.Timeout = std::atoi(value.c_str());
    else if (name == "--memory")
      s.MemoryMb = std::atoll(value.c_str());
    else {
      std::fprintf(stderr, "hostile_run: unknown option %s\n", name.c_str());
      return 1;
    }
  }
  if (s.Kestrel.empty() || s.Gamedata.empty() || s.Out.empty()) {
    std::fprintf(stderr,
                 "usage: hostile_run --kestrel K --gamedata G --out DIR [--folders N] [--scripts N]"
                 " [--long FRAMES] [--seed S] [--jobs J] [--timeout SECONDS] [--memory MB]\n");
    return 1;
  }
  // The runs start in folders of their own.
  for (std::string* path : {&s.Out, &s.Kestrel, &s.Gamedata})
    *path = fs::absolute(*path).lexically_normal().string();
  fs::remove_all(s.Out + "/runs");
  fs::create_directories(s.Out + "/runs");
  const std::string demo = s.Out + "/demo";
  if (!fs::exists(demo + "/Game") &&
      RunTool({s.Gamedata, "gen-demo", demo}, s.Out + "/gen-demo.txt") != 0) {
    std::fprintf(stderr, "hostile_run: gamedata gen-demo failed\n");
    return 1;
  }
  const std::string package = demo + "/Package";
  std::mt19937 random(s.Seed);
  std::vector<TCase> cases;
  auto newCase = [&](const std::string& name) -> TCase& {
    TCase c;
    c.Name = name;
    c.Dir = s.Out + "/runs/" + std::to_string(cases.size());
    c.Timeout = s.Timeout;
    fs::create_directories(c.Dir);
    cases.push_back(c);
    return cases.back();
  };
  // The demo's whole road, as far as a damaged game lets it go.
  const std::string road = s.Out + "/road.play";
  {
    std::ifstream check(std::string(KESTREL_SOURCE_DIR) + "/tests/e2e/routes/road.play");
    std::string text((std::istreambuf_iterator<char>(check)), std::istreambuf_iterator<char>());
    WriteText(road, text);
  }
  const std::vector<std::string> play = {"TestPlay",      "HideTitle", "Window",   "--headless",
                                         "--package-dir", package,     "--seed",   "1",
                                         "--input",       road,        "--frames", "30000"};

  // Damaged game folders.
  TFolderDamage damage(s, demo + "/Game", random);
  for (int i = 0; i < s.Folders; ++i) {
    TCase& c = newCase("");
    const std::string game = c.Dir + "/Game";
    fs::copy(demo + "/Game", game, fs::copy_options::recursive);
    c.Name = damage.Apply(game);
    c.Args = play;
    c.Args.insert(c.Args.end(), {"--game-dir", game});
    c.Named = game + "/";
  }

  // Bad command lines: the option, the folder or the file at fault is named.
  const std::string good = demo + "/Game";
  const std::string scratch = s.Out + "/scratch";
  fs::create_directories(scratch);
  mkfifo((scratch + "/fifo").c_str(), 0644);
  fs::create_directory(scratch + "/folder");
  if (!fs::is_symlink(fs::symlink_status(scratch + "/loop")))
    fs::create_symlink("loop", scratch + "/loop");
  WriteText(scratch + "/big.play", std::string(size_t{5} << 20, '#'));
  WriteText(scratch + "/ok.play", "until scene title\npress decision until scene field max 300\n");
  std::vector<std::string> base = {"--headless", "--game-dir", good, "--package-dir", package};
  const struct {
    std::vector<std::string> Args;
    std::string Named;
  } kLines[] = {
      {{"--headless"}, "--headless"},
      {{"--frames"}, "--frames"},
      {{"--frames", "-1"}, "--frames"},
      {{"--frames", "1e9"}, "--frames"},
      {{"--frames", "99999999999999999999"}, "--frames"},
      {{"--seed", "x"}, "--seed"},
      {{"--snap", "nocolon"}, "--snap"},
      {{"--snap", "-3:x.png"}, "--snap"},
      {{"--bogus"}, "--bogus"},
      {{"--headless=yes"}, "--headless"},
      {{"--input", "/dev/zero"}, "/dev/zero"},
      {{"--input", "/dev/urandom"}, "/dev/urandom"},
      {{"--input", scratch + "/fifo"}, scratch + "/fifo"},
      {{"--input", scratch + "/folder"}, scratch + "/folder"},
      {{"--input", scratch + "/loop"}, scratch + "/loop"},
      {{"--input", scratch + "/missing.play"}, scratch + "/missing.play"},
      {{"--input", scratch + "/big.play"}, scratch + "/big.play"},
      {{"--input", scratch + "/ok.play", "--log", "/dev/full"}, "/dev/full"},
      {{"--input", scratch + "/ok.play", "--log", scratch + "/folder"}, scratch + "/folder"},
      {{"--input", scratch + "/ok.play", "--log", scratch + "/fifo"}, scratch + "/fifo"},
      {{"--input", scratch + "/ok.play", "--log", scratch + "/none/x.log"}, scratch + "/none"},
      {{"--input", scratch + "/ok.play", "--dump-state", "/dev/full"}, "/dev/full"},
      {{"--input", scratch + "/ok.play", "--dump-state", scratch + "/folder"}, scratch + "/folder"},
      {{"--frames", "5", "--snap", "2:" + scratch + "/folder"}, scratch + "/folder"},
      {{"--frames", "5", "--snap", "2:/dev/full"}, "/dev/full"},
      {{"--frames", "5", "--game-dir", scratch + "/missing"}, scratch + "/missing"},
      {{"--frames", "5", "--game-dir", scratch + "/fifo"}, scratch + "/fifo"},
      {{"--frames", "5", "--game-dir", scratch + "/loop"}, scratch + "/loop"},
      {{"--frames", "5", "--game-dir", "/dev/zero"}, "/dev/zero"},
      {{"--frames", "5", "--game-dir", scratch + "/ok.play"}, scratch + "/ok.play"},
      {{"--frames", "5", "--game-dir", scratch}, scratch},
      {{"--frames", "5", "BattleTest", "x", "x", "99999", "0", "0", "0"}, ""},
      {{"--frames", "5", "BattleTest", "x", "x", "1", "-5", "7", "-1"}, ""},
      {{"--frames", "5", "BattleTest"}, ""},
  };
  for (const auto& line : kLines) {
    std::string name = "line";
    for (const std::string& a : line.Args) name += " " + a;
    TCase& c = newCase(name);
    c.Args = base;
    c.Args.insert(c.Args.end(), line.Args.begin(), line.Args.end());
    c.Named = line.Named;
  }
  // Random play scripts; a run of them ends within its frames.
  for (int i = 0; i < s.Scripts; ++i) {
    TCase& c = newCase("script " + std::to_string(i));
    WriteText(c.Dir + "/random.play", RandomScript(random));
    c.Args = base;
    c.Args.insert(c.Args.end(), {"--frames", "600", "--input", c.Dir + "/random.play", "--log",
                                 c.Dir + "/run.log"});
    c.Named = "";
  }
  // A long play: a walk at random through the village and the menus, FRAMES frames.
  if (s.LongFrames > 0) {
    TCase& c = newCase("long play of " + std::to_string(s.LongFrames) + " frames");
    std::string script = "until scene title\npress decision until scene field\n";
    static const char* const kMoves[] = {"down", "left", "right", "up"};
    int64_t frames = 0;
    std::mt19937 walk(s.Seed);
    while (frames < s.LongFrames) {
      const size_t what = walk() % 10;
      if (what < 7) {
        const int n = 1 + static_cast<int>(walk() % 48);
        script += std::string("hold ") + kMoves[walk() % 4] + " " + std::to_string(n) + "\n";
        frames += n;
      } else {
        script += what == 7 ? "press decision\nwait 20\n" : "press cancel\nwait 20\n";
        frames += 22;
      }
    }
    WriteText(c.Dir + "/long.play", script);
    c.Args = base;
    c.Args.insert(c.Args.end(), {"--seed", "1", "--frames", std::to_string(s.LongFrames), "--input",
                                 c.Dir + "/long.play"});
    c.Named = "";
    c.Long = true;
    c.Timeout = std::max<int>(s.Timeout, static_cast<int>(s.LongFrames / 200));
  }

  std::fprintf(stderr, "hostile_run: %zu runs, %d at once\n", cases.size(), s.Jobs);
  std::vector<TResult> results;
  TPool(s).Run(cases, results);

  std::map<std::string, std::map<std::string, int>> figures;  // group -> category -> runs
  std::ofstream tsv(s.Out + "/runs.tsv");
  for (size_t i = 0; i < cases.size(); ++i) {
    const TCase& c = cases[i];
    const TResult& r = results[i];
    const std::string sort = Sort(c, r, c.Long ? 0 : s.MemoryMb);
    const std::string group = c.Long ? "long play"
                              : c.Name.rfind("line", 0) == 0 || c.Name.rfind("script", 0) == 0
                                  ? "command lines and play scripts"
                                  : "damaged game folders";
    figures[group][sort]++;
    tsv << i << '\t' << sort << '\t' << r.Status << '\t' << r.Signal << '\t' << c.Name << '\t'
        << FirstKestrelLine(r.Output) << '\n';
    if (c.Long)
      std::printf("long play: status %d, resident %lld kB after 10 s, at most %lld kB\n", r.Status,
                  static_cast<long long>(r.FirstRssKb), static_cast<long long>(r.MaxRssKb));
  }
  int bad = 0;
  for (const auto& [group, sorts] : figures) {
    int runs = 0;
    for (const auto& [sort, n] : sorts) runs += n;
    std::printf("%s: %d runs:", group.c_str(), runs);
    for (const auto& [sort, n] : sorts) {
      std::printf(" %s %d", sort.c_str(), n);
      if (sort != "played" && sort != "error") bad += n;
    }
    std::printf("\n");
  }
  std::printf("every run: %s/runs.tsv\n", s.Out.c_str());
  return bad == 0 ? 0 : 3;
}
