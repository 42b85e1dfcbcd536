// Arbitrary plain script text through the interpreter with the commands that reach outside the
// runtime switched on: files and folders, ini files, the registry stand-in, lists loaded and
// saved, links, binary files, the clipboard, and programs started by RUN and SHELL. The first
// line is the parameter string, the rest the script. The process is confined first (see
// ScratchWorld.h): every input starts in a fresh scratch folder that is also HOME, nothing else
// can be written, and the only program that can start is one that exits at once. The run must
// end without a crash or a hang; a modal dialog (LIST PRINT asks for a printer) is cancelled.
#include <QApplication>
#include <QDialog>
#include <QTimer>
#include <QWidget>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "FuzzHooks.h"
#include "ScratchWorld.h"
#include "ScriptFuzzSeeds.h"
#include "script/ScriptApp.h"
#include "script/ScriptEngine.h"

namespace {

// What a run may reach besides the runtime. Left out: dialogs and boxes (they wait for a user),
// windows of other programs, DDE, the session's end, extension libraries, sound, waits and timers.
bool Allowed(const char* command) {
  static const char* const kAllowed[] = {
      "BINFILE",  "CLIPBOARD", "DIRECTORY", "FILE", "INIFILE", "LINK",  "LIST",
      "REGISTRY", "RUN",       "RUNH",      "RUNM", "RUNZ",    "SHELL",
  };
  for (const char* name : kAllowed)
    if (std::strcmp(name, command) == 0) return true;
  return false;
}

// The folders libFuzzer writes to: the corpus folders and the artifacts' folder. Both must be
// given as absolute paths, since the current folder becomes the scratch.
std::string WritableFolders(int argc, char** argv, std::vector<std::string>& folders) {
  bool corpus = false, artifacts = false;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    std::string folder;
    if (arg.rfind("-artifact_prefix=", 0) == 0 || arg.rfind("-exact_artifact_path=", 0) == 0) {
      const std::string path(arg.substr(arg.find('=') + 1));
      folder = path.back() == '/' ? path : std::filesystem::path(path).parent_path().string();
      artifacts = true;
    } else if (!arg.empty() && arg[0] != '-' && std::filesystem::is_directory(arg)) {
      folder = arg;
      corpus = true;
    } else {
      continue;
    }
    if (folder.empty() || folder[0] != '/') return "give folders as absolute paths: " + folder;
    folders.push_back(std::filesystem::canonical(folder).string());
  }
  if (corpus && !artifacts) return "give -artifact_prefix, or findings land in the scratch";
  return {};
}

// Cancels whatever modal dialog a command opened, from within its own event loop.
void WatchForDialogs() {
  QApplication* app = EnsureApplication();
  if (!app) return;
  auto* timer = new QTimer(app);
  QObject::connect(timer, &QTimer::timeout, [] {
    if (QWidget* modal = QApplication::activeModalWidget()) {
      if (auto* dialog = qobject_cast<QDialog*>(modal))
        dialog->reject();
      else
        modal->close();
    }
  });
  timer->start(20);
}

}  // namespace

extern "C" void KestrelFuzzSetUp(int* argc, char*** argv) {
  std::vector<std::string> writable;
  std::string error = WritableFolders(*argc, *argv, writable);
  if (error.empty()) error = EnterScratchWorld(writable);
  if (!error.empty()) {
    std::fprintf(stderr, "outside-world fuzz: refusing to run: %s\n", error.c_str());
    std::exit(77);
  }
  WatchForDialogs();
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ResetScratchWorld();
  PrepareFuzzEngine();
  Engine.ExternalAllowed = Allowed;
  RunPlainScriptInput(data, size);
  return 0;
}

namespace {

// The parameters of every seed: %1 is the work folder, %2 a program to run.
constexpr const char* kParams = "host /tmp/scratch/work /bin/true\n";

void AddSeed(std::vector<std::vector<uint8_t>>* seeds, const std::string& script) {
  const std::string text = kParams + script;
  seeds->emplace_back(text.begin(), text.end());
}

}  // namespace

extern "C" void KestrelFuzzSeeds(std::vector<std::vector<uint8_t>>* seeds) {
  AddSeed(seeds,
          "DIRECTORY CREATE,made/deep\nFILE COPY,*.txt,made\nFILE RENAME,made/a.txt,r.txt\n"
          "DIRECTORY RENAME,made/deep,moved\nFILE DELETE,made/*\nDIRECTORY DELETE,outside/\n"
          "DIRECTORY DELETE,..\nDIRECTORY CHANGE,sub\nINFO [@FILE(*.txt)][@CURDIR()][@OK()]\n");
  AddSeed(seeds,
          "INIFILE OPEN,b.ini\nINIFILE WRITE,Main,name,new\nINFO @INIREAD(Main,name)\n"
          "INIFILE CLOSE\nINIFILE WRITE,,k,1\nREGISTRY WRITE,CURUSER,Software\\T,Text,hi\n"
          "REGISTRY WRITE,DEFAULT,,N,5,DWORD\nINFO @REGREAD(CURUSER,Software\\T,Text)\n"
          "REGISTRY DELETE,CURUSER,Software\\T\n");
  AddSeed(seeds,
          "LIST CREATE,1\nLIST LOADFILE,1,a.txt\nLIST ADD,1,x\nLIST SAVEFILE,1,saved.txt\n"
          "LIST FILELIST,1,*\nLIST COPY,1\nCLIPBOARD APPEND,more\nLIST PASTE,1\nLIST PRINT,1\n"
          "CLIPBOARD SET,text\nCLIPBOARD CLEAR\n");
  AddSeed(seeds,
          "BINFILE OPEN,1,bin.dat,CREATE\nBINFILE WRITE,1,HEX,0d 0A\nBINFILE SEEK,1,0\n"
          "INFO @BINFILE(READ,1,HEX,10)\nBINFILE CLOSE,1\nLINK CREATE,a.txt,home,\"A link\"\n");
  AddSeed(
      seeds,
      "RUN %2 one two,WAIT\nINFO @RETCODE()\nRUNH %2,WAIT,IDLE\nRUN /bin/rm -rf %1\n"
      "SHELL open,a.txt\nSHELL explore,sub\nSHELL ,https://localhost/\nSHELL open,%2,x,sub,WAIT\n");
}

// The script test cases (plain text, "REM" lines describe the test) become seeds as they are.
void KestrelFuzzSeedsFromFile(const std::string& path, const std::vector<uint8_t>& bytes,
                              std::vector<std::vector<uint8_t>>* seeds) {
  if (std::filesystem::path(path).extension() != ".rav") return;
  AddSeed(seeds, std::string(bytes.begin(), bytes.end()));
}
