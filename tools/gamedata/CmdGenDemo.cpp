// gen-demo: writes the bundled demo game and its runtime package folder.
#include <cstdio>

#include "Command.h"
#include "demo/DemoGame.h"

int RunGenDemo(const std::vector<std::string>& args) {
  if (args.size() != 1 || args[0].empty()) throw TUsageError{"one folder is needed"};
  demo::WriteDemoGame(args[0]);
  std::string root = args[0].back() == '/' ? args[0] : args[0] + "/";
  std::printf("game folder: %sGame/\npackage folder: %sPackage/\n", root.c_str(), root.c_str());
  return 0;
}
