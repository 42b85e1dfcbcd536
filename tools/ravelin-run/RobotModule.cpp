// The robot module's one export.
#include "RobotModule.h"

#include <QApplication>

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "Robot.h"

// Robot steps are parsed before any Qt object is made, so a bad robot file ends the run without a
// QApplication, and the script then runs under the robot in this same call.
extern "C" __attribute__((visibility("default"))) int RavelinRobotRun(int argc, char** argv,
                                                                      const char* robotFile,
                                                                      TRunScriptProc run,
                                                                      const char* params,
                                                                      const char* script) {
  std::vector<TRobotStep> steps;
  std::string error;
  if (!ReadRobotFile(robotFile, steps, error)) {
    std::fprintf(stderr, "ravelin-run: %s\n", error.c_str());
    return 1;
  }
  // Locals die in reverse order, so the robot goes before the application it was made under.
  QApplication app(argc, argv);
  TRobot robot(std::move(steps));
  run(params, script);
  std::fflush(stdout);
  if (robot.StepsLeft() > 0)
    std::fprintf(stderr, "ravelin-run: %zu robot steps were not used\n", robot.StepsLeft());
  // Either condition alone gives 3: all steps used but one failed, or none failed and some left.
  return robot.Failed() || robot.StepsLeft() > 0 ? 3 : 0;
}
