#pragma once
// The robot lives in a module of its own (libRavelinRobot.so), loaded only with --robot: a plain
// run of ravelin-run then loads no Qt library of its own, and the runtime loads only what the
// script needs. The module and ravelin-run share only these plain declarations.

// RunScript of libTavish.so.
using TRunScriptProc = void (*)(const char* params, const char* script);

// Reads the robot file, makes the QApplication, runs the script under the robot and returns
// ravelin-run's exit status: 1 for a bad robot file, 3 when steps were left over or one could
// not be carried out, else 0.
using TRobotRunProc = int (*)(int argc, char** argv, const char* robotFile, TRunScriptProc run,
                              const char* params, const char* script);
#define RAVELIN_ROBOT_RUN "RavelinRobotRun"
