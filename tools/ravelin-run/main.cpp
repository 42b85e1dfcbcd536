// ravelin-run: a small host for libTavish.so. It loads the library, passes its words as the
// parameter string and calls RunScript with the compiled script.
#include <dlfcn.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "InputFile.h"
#include "RobotModule.h"

namespace {

// Runs one compiled script in a runtime library that is opened by path at run time rather than
// linked. The command line is taken apart first, then the script is read, then the libraries are
// loaded, so a wrong call or an unreadable script ends the run before any library is opened. With
// a robot file, control passes to the robot module, which gets the runtime's entry point as a
// function pointer and calls it itself; otherwise main calls it directly. Status 2 means wrong
// usage and 1 a failure to read or load something; the robot module's own status is passed on
// unchanged.
int Usage() {
  // The text is itself the format string, so a percent sign in it must be doubled: %%1-%%9 prints
  // as %1-%9.
  std::fprintf(
      stderr,
      "usage: ravelin-run [--robot FILE] SCRIPT [WORDS...]\n"
      "  SCRIPT  a compiled script (ravelin-compile)\n"
      "  WORDS   the parameter string, joined by blanks (a word with a blank is quoted);\n"
      "          the script drops the first word and sees the next nine as %%1-%%9\n"
      "\n"
      "With --robot the run is driven from FILE and every message box is printed on\n"
      "standard output as one line\n"
      "    box <TYPE> <caption> | <text>\n"
      "(line breaks in the text shown as \\n). The robot file holds one step a line,\n"
      "done in order; blank lines and lines beginning with # are skipped:\n"
      "    box [BUTTON]     answer the next message box with BUTTON (OK, CANCEL,\n"
      "                     ABORT, RETRY, IGNORE, YES, NO, TRY, CONTINUE); without\n"
      "                     BUTTON, with its first button\n"
      "    click NAME       press the left button at the centre of the element NAME of\n"
      "                     a script dialog (a tray icon: in the tray), and release it at\n"
      "                     the robot's next turn; or click the menu item captioned NAME\n"
      "                     (without its &), in its menu bar first\n"
      "    rclick NAME [X Y]  the same with the right button, at X,Y of the element\n"
      "    dblclick NAME    click at the centre of NAME and press again at once (a double\n"
      "                     click); the button goes up at the robot's next turn\n"
      "    set NAME TEXT    type TEXT into NAME: click into it, Ctrl+A, Backspace, then one\n"
      "                     key per character\n"
      "    select NAME I    click item I (from 0) of a list, tab strip or radio group, or\n"
      "                     open a combo box's list with a click on its arrow and click\n"
      "                     the item there\n"
      "    check NAME on|off  click a check box that is not so\n"
      "    key NAME KEY     press and release KEY (Return, Escape, Space, Tab, Left, F1,\n"
      "                     A, Ctrl+O...) in the window of the element NAME: whatever\n"
      "                     holds the focus there gets it (a click moves the focus)\n"
      "    drag NAME X Y TOX TOY  press the left button at X,Y of the element NAME,\n"
      "                     move to TOX,TOY (both in its coordinates) and release\n"
      "    close            press the close box of the script's current dialog\n"
      "    wait MS          let MS milliseconds pass after the step before\n"
      "    snap FILE.png    grab the current dialog into FILE.png and print\n"
      "                         snap <WIDTH>x<HEIGHT>\n"
      "    dialog accept    click the OK (Open, Print, Yes) button of the runtime's open\n"
      "                     modal dialog (print, file...), or press Enter where it has none\n"
      "    dialog reject    click its Cancel (No) button, or press Escape\n"
      "A box that comes while the next step is not a box step gets its first button.\n"
      "Every event the script reads is printed as\n"
      "    event <NAME>\n"
      "Clicks and keys enter through the window system's event path, as a user's do.\n"
      "The robot takes a turn each time the runtime processes its messages while the\n"
      "script waits (a pass of WAIT, with or without EVENT; a turn of a modal dialog's\n"
      "or form's loop), and does one thing a turn: the release that ends the last\n"
      "click, or the next step; so a step lands at the same place in the script on\n"
      "every run, and the script reads what a click's press posted while the button is\n"
      "still down.\n"
      "Steps left over at the end, a missing button, or a dialog step that finds\n"
      "nothing to act on for 30 seconds end ravelin-run with status 3; so does a step\n"
      "whose element cannot take it (set on a disabled or read-only element, select\n"
      "or check on a disabled one).\n"
      "\n"
      "The library is libTavish.so beside ravelin-run, else the one it was built with;\n"
      "likewise the robot, libRavelinRobot.so.\n");
  return 2;
}

// The folder comes from the running executable's link, not from argv[0] or the current directory,
// so a start through PATH finds the same libraries. The link /opt/bin/ravelin-run gives /opt/bin;
// a failed readlink leaves an empty path and gives ".".
std::string ProgramFolder() {
  std::string path(4096, '\0');
  const ssize_t n = readlink("/proc/self/exe", path.data(), path.size());
  // readlink writes no terminating zero and returns -1 on failure, so the string is cut to the
  // count it reports, or to nothing.
  path.resize(n > 0 ? static_cast<size_t>(n) : 0);
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? "." : path.substr(0, slash);
}

// A library of that name beside ravelin-run, else at the path it was built at.
void* LoadLibrary(const char* name, const char* builtAt) {
  const std::string beside = ProgramFolder() + "/" + name;
  for (const std::string& path : {beside, std::string(builtAt)}) {
    // A candidate that is absent or unreadable is passed over silently; if both are, the caller's
    // message is the only one.
    if (access(path.c_str(), R_OK) != 0) continue;
    // RTLD_NOW makes an unresolved function fail here, where it can be reported, and not in the
    // middle of a script. RTLD_LOCAL keeps the library's symbols out of the lookup for libraries
    // loaded later, so callers go through dlsym. The handle is never closed, which keeps the
    // functions found through it valid until exit.
    if (void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL)) return handle;
    // A file that is there but does not load is reported, and the loop still goes on to the next
    // path.
    std::fprintf(stderr, "ravelin-run: %s\n", dlerror());
  }
  return nullptr;
}

}  // namespace

int main(int argc, char** argv) {
  int arg = 1;
  std::string robotFile;
  // The option counts only as the first argument and with a value after it. A lone --robot falls
  // through to the next check, where its leading dash brings up the usage text.
  if (arg + 1 < argc && std::strcmp(argv[arg], "--robot") == 0) {
    robotFile = argv[arg + 1];
    arg += 2;
  }
  if (arg >= argc || argv[arg][0] == '-') return Usage();
  const std::string scriptFile = argv[arg++];
  std::string params;
  for (; arg < argc; ++arg) {
    const std::string word = argv[arg];
    if (!params.empty()) params += ' ';
    // The words a and "b c" become a "b c", so the blank inside the second does not split it
    // again.
    params += word.find(' ') == std::string::npos ? word : "\"" + word + "\"";
  }

  std::string script, why;
  if (!ReadInputFile(scriptFile, script, why)) {
    std::fprintf(stderr, "ravelin-run: %s: cannot read the script: %s\n", scriptFile.c_str(),
                 why.c_str());
    return 1;
  }

  // Stays null for a plain run; the choice at the end of main rests on this.
  TRobotRunProc robotRun = nullptr;
  if (!robotFile.empty()) {
    void* robot = LoadLibrary("libRavelinRobot.so", RAVELIN_ROBOT_PATH);
    // The cast hides the signature from the compiler: TRobotRunProc, the exported function's
    // parameters and the name in RAVELIN_ROBOT_RUN must be changed together.
    robotRun = robot ? reinterpret_cast<TRobotRunProc>(dlsym(robot, RAVELIN_ROBOT_RUN)) : nullptr;
    if (!robotRun) {
      std::fprintf(stderr, "ravelin-run: cannot load libRavelinRobot.so\n");
      return 1;
    }
  }

  void* library = LoadLibrary("libTavish.so", TAVISH_LIBRARY_PATH);
  if (!library) {
    std::fprintf(stderr, "ravelin-run: cannot load libTavish.so\n");
    return 1;
  }
  auto run = reinterpret_cast<TRunScriptProc>(dlsym(library, "RunScript"));
  if (!run) {
    std::fprintf(stderr, "ravelin-run: libTavish.so has no RunScript\n");
    return 1;
  }

  if (!robotRun) {
    // RunScript returns nothing, so a plain run ends with 0 however the script went.
    run(params.c_str(), script.c_str());
    return 0;
  }
  // The strings behind these pointers are locals of main and outlive the call. The argument vector
  // goes on whole for QApplication, which may take its own options out of it; the script's words
  // were already copied above.
  return robotRun(argc, argv, robotFile.c_str(), run, params.c_str(), script.c_str());
}
