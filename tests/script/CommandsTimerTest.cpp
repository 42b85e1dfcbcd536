// Script timers in-process: alarms, pauses, errors, and timers where no window can be shown.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>

#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include <unistd.h>

#include "ScriptTestSupport.h"
#include "script/Commands.h"
#include "script/ScriptEngine.h"
#include "script/ScriptRun.h"

namespace {

TEST(CommandsTimer, Errors) {
  struct {
    std::string Line;
    int Error;
  } cases[] = {
      {"TIMER", 2},
      {"TIMER START", 14},
      {"TIMER START,0,CTDOWN,0 0:0:1", 14},
      {"TIMER START,10,CTDOWN,0 0:0:1", 14},
      {"TIMER START,x,CTDOWN,0 0:0:1", 14},
      {"TIMER RESTART,1", 14},
      {"TIMER ASSIGN,1", 14},
      {"TIMER START,1", 2},
      {"TIMER START,1,EGG,0 0:0:1", 14},
      {"TIMER START,1,CTDOWN,soon", 14},
      {"TIMER START,1,ALARM,25:00", 14},
      {"TIMER START,1,ALARM,2/30/2001,10:00", 14},
      {"INFO @TIMER(10)", 13},
  };
  for (const auto& c : cases) {
    RunLines({c.Line});
    EXPECT_EQ(Engine.ErrorCode, c.Error) << c.Line;
  }
}

TEST(CommandsTimer, Alarms) {
  // A moment already past: the alarm rings at the first tick. A time of day already past: it is
  // set for tomorrow.
  const auto boxes = RunLines({"TIMER START,3,ALARM,1/1/2000,12:00", "WAIT EVENT,30",
                               "INFO @EVENT() @TIMER(3,S) @TIMER(3,T) @TIMER(3,I)",
                               "TIMER START,4,ALARM,0:00", "INFO @TIMER(4,S) @TIMER(4,I)"});
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0].Text, "TIMER3ALARM 0 ALARM 1/1/00 12:00:00");
  const time_t tomorrow = std::time(nullptr) + 86400;
  struct tm day;
  localtime_r(&tomorrow, &day);
  EXPECT_EQ(boxes[1].Text, "1 " + std::to_string(day.tm_mon + 1) + "/" +
                               std::to_string(day.tm_mday) + "/" +
                               std::to_string(day.tm_year % 100 + 100).substr(1) + " 0:00:00");
}

TEST(CommandsTimer, PausedSpansDoNotCount) {
  const auto boxes =
      RunLines({"TIMER START,1,CTDOWN,0 1:00:00", "TIMER PAUSE,1", "%A = @TIMER(1,S)", "WAIT 0.3",
                "TIMER PAUSE,1,OFF", "INFO %A @TIMER(1,S) @TIMER(1,I)", "TIMER PAUSE,2",
                "INFO @TIMER(2,S)"});
  EXPECT_EQ(BoxTexts(boxes), (std::vector<std::string>{"2 1 00:01:00:00:0", "0"}));
}

// The wall clock set forward or back while countdowns and chronometers run: they keep their
// remaining and elapsed spans; an alarm keeps its moment and rings once the clock has passed it.
TEST(CommandsTimer, ASetClockLeavesTheSpansOfCountdownsAndChronometers) {
  // The alarm's moment is two hours from now, by date and time: a time of day alone would lie
  // within the hour the wall clock is set forward whenever the test runs late in the evening.
  const time_t inTwoHours = std::time(nullptr) + 2 * 3600;
  struct tm at;
  localtime_r(&inTwoHours, &at);
  const std::string alarm = "TIMER START,3,ALARM," + std::to_string(at.tm_mon + 1) + "/" +
                            std::to_string(at.tm_mday) + "/" + std::to_string(at.tm_year + 1900) +
                            "," + std::to_string(at.tm_hour) + ":" + std::to_string(at.tm_min) +
                            ":" + std::to_string(at.tm_sec);
  StartFunctionRun();
  for (const std::string& line : {std::string("TIMER START,1,CTDOWN,0 1:00:00"),
                                  std::string("TIMER START,2,CHRONO,0 1:00:00"), alarm})
    RunCommandLine(CmdTimer, line);
  ASSERT_EQ(Engine.ErrorCode, 0);
  const long long steady = SteadyClockMs();
  const double now = Engine.Timers[0].TickWall;
  // Five seconds on the steady clock, and the wall clock set an hour forward, then two back.
  const double hour = 1.0 / 24, second = 1.0 / 86400;
  for (const double wall : {now + 5 * second + hour, now + 10 * second - hour}) {
    const long long steadyNow = steady + (wall > now ? 5000 : 10000);
    for (int i = 0; i < 3; ++i) ScriptTimerTick(i, wall, steadyNow);
  }
  EXPECT_EQ(Evaluate("@TIMER(1)|@TIMER(2)"), "0 - 00:59:50:0|0 - 00:00:10:0");
  EXPECT_EQ(Engine.PendingEvent, "");
  // A jump is no time change where both clocks moved alike.
  ScriptTimerTick(0, now + 20 * second - hour, steady + 20000);
  EXPECT_EQ(Evaluate("@TIMER(1)"), "0 - 00:59:40:0");
  // An alarm follows the wall clock: set past its moment, it rings.
  ScriptTimerTick(2, now + 1.0, steady + 21000);
  EXPECT_EQ(Engine.PendingEvent, "TIMER3ALARM");
  EndScript();
  Engine.StopFlag = false;
}

// Where no display exists the runtime makes a plain core application, never a GUI one. Other
// tests of this program make a GUI application first, so the case runs in a fresh process of its
// own: the "threadsafe" style starts this program again with only this test.
TEST(CommandsTimer, TimersRunWhereNoWindowCanBeShown) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        if (QCoreApplication::instance() != nullptr) _exit(3);
        unsetenv("QT_QPA_PLATFORM");
        unsetenv("DISPLAY");
        unsetenv("WAYLAND_DISPLAY");
        const auto boxes =
            RunLines({"TIMER START,9,CHRONO,0 0:0:1", "WAIT EVENT,30", "INFO @EVENT()"});
        if (BoxTexts(boxes) != std::vector<std::string>{"TIMER9CHRONO"}) _exit(4);
        if (QCoreApplication::instance() == nullptr) _exit(5);
        if (qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr) _exit(6);
        _exit(0);
      },
      ::testing::ExitedWithCode(0), "");
}

}  // namespace
