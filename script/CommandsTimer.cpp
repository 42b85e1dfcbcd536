// TIMER: alarms, countdowns and chronometers. Each running timer has a platform timer that ticks
// every 99 ms on the runtime's thread (during its message processing), updates the timer's value
// text and posts the timer's event when its moment has come.
#include <QCoreApplication>
#include <QTimer>

#include <cmath>
#include <cstdio>
#include <ctime>

#include "script/Commands.h"
#include "script/DateTimeRoutines.h"
#include "script/Keywords.h"
#include "script/Parameters.h"
#include "script/ScriptApp.h"
#include "script/ScriptEngine.h"
#include "script/ScriptUtils.h"

namespace {

constexpr int kTimerPeriodMs = 99;
const char* const kKindNames[] = {"ALARM", "CTDOWN", "CHRONO"};

// Days, hours, minutes, seconds and tenths of a span (never negative).
struct TSpan {
  long long Days, Hours, Minutes, Seconds, Tenths;
};

TSpan SpanOf(TDateTime span) {
  const long long ms = std::llround(std::fmax(span, 0.0) * 86400000.0);
  return {ms / 86400000, ms / 3600000 % 24, ms / 60000 % 60, ms / 1000 % 60, ms % 1000 / 100};
}

void UpdateValue(TScriptTimer& t, TDateTime now) {
  char text[64];
  if (t.Kind == 0) {
    // The time of day.
    const TSpan s = SpanOf(std::fabs(now - std::trunc(now)));
    std::snprintf(text, sizeof text, "%2.2lld:%2.2lld:%2.2lld:%1.1lld", s.Hours, s.Minutes,
                  s.Seconds, s.Tenths);
  } else {
    const TSpan s = SpanOf(t.Kind == 1 ? t.Target - now : now - t.Start);
    std::snprintf(text, sizeof text, "%lld - %2.2lld:%2.2lld:%2.2lld:%1.1lld", s.Days, s.Hours,
                  s.Minutes, s.Seconds, s.Tenths);
  }
  t.Value = text;
}

void StopPlatformTimer(TScriptTimer& t) {
  if (t.Timer) t.Timer->stop();
}

// A wall clock that moved this much more or less than the steady one was set.
constexpr TDateTime kClockJump = 1.0 / 86400;

void NoteClocks(TScriptTimer& t, TDateTime wall, long long steadyMs) {
  t.TickWall = wall;
  t.TickSteadyMs = steadyMs;
}

void ScriptTimerProc(size_t index) {
  ScriptTimerTick(static_cast<int>(index), NowDateTime(), SteadyClockMs());
}

}  // namespace

long long SteadyClockMs() {
  timespec now{};
  // The boot-time clock goes on while the machine sleeps: a resume is no time change.
  clock_gettime(CLOCK_BOOTTIME, &now);
  return static_cast<long long>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

void ScriptTimerTick(int index, double wallNow, long long steadyMs) {
  TScriptTimer& t = Engine.Timers[static_cast<size_t>(index)];
  if (t.Paused) return;
  // The time-change handler: countdowns and chronometers move with the wall clock, so that the
  // spans they show stay; an alarm keeps its moment.
  const TDateTime jump = (wallNow - t.TickWall) - (steadyMs - t.TickSteadyMs) / 86400000.0;
  if (t.Kind != 0 && std::fabs(jump) > kClockJump) {
    t.Start += jump;
    t.Target += jump;
  }
  NoteClocks(t, wallNow, steadyMs);
  TDateTime now = wallNow;
  if (now >= t.Target) {
    PostScriptEvent("TIMER" + std::to_string(index + 1) + kKindNames[t.Kind], 0);
    StopPlatformTimer(t);
    now = t.Target;
  }
  UpdateValue(t, now);
}

namespace {

// The moment an alarm is set for: a time alone is today's, or tomorrow's when it is not later
// than now.
bool AlarmTarget(const std::string& first, const std::string& second, TDateTime now,
                 TDateTime& target) {
  try {
    if (second.empty()) {
      target = std::trunc(now) + ParseTime(first);
      if (target <= now) target += 1;
    } else {
      const TDateTime date = ParseDate(first);
      const TDateTime time = ParseTime(second);
      target = date < 0 ? date - time : date + time;
    }
    return true;
  } catch (const EConvertError&) {
    return false;
  }
}

struct TTimerKind {
  const char* Word;
  int Kind;  // TScriptTimer::Kind
};

constexpr TTimerKind kTimerKindRows[] = {{"ALARM", 0}, {"CTDOWN", 1}, {"CHRONO", 2}};
constexpr auto kTimerKinds = KeywordTable("ALARMCTDOWNCHRONO", kTimerKindRows);

void StartTimer(size_t index) {
  const std::string kindWord = NextParameter();
  const std::string first = NextParameter();
  const std::string second = NextParameter();
  if (Engine.ErrorCode != 0) return;
  const int at = FindKeyword(kindWord, kTimerKinds.Keywords);
  if (at == -1) return;
  const TTimerKind* row = kTimerKinds.At(at);
  if (!row) {
    ScriptError(14);
    return;
  }
  const int kind = row->Kind;
  TScriptTimer& t = Engine.Timers[index];
  StopPlatformTimer(t);
  const TDateTime now = NowDateTime();
  TDateTime target = 0;
  if (kind == 0) {
    if (!AlarmTarget(first, second, now, target)) {
      ScriptError(14);
      return;
    }
  } else {
    try {
      target = now + ParseDuration(first);
    } catch (const EConvertError&) {
      ScriptError(14);
      return;
    }
  }
  if (!EnsureEventLoop()) {
    ScriptError(36);
    return;
  }
  t.Kind = kind;
  t.Target = target;
  t.Paused = false;
  t.Start = now;
  NoteClocks(t, now, SteadyClockMs());
  UpdateValue(t, now);
  if (!t.Timer) {
    t.Timer = std::make_unique<QTimer>();
    t.Timer->setInterval(kTimerPeriodMs);
    QObject::connect(t.Timer.get(), &QTimer::timeout, [index] { ScriptTimerProc(index); });
  }
  t.Timer->start();
}

void PauseTimer(size_t index) {
  TScriptTimer& t = Engine.Timers[index];
  const bool on = UpperCase(ParameterOrDefault("ON")) == "ON";
  if (Engine.ErrorCode != 0) return;
  const bool running = t.Timer && t.Timer->isActive();
  const TDateTime now = NowDateTime();
  if (on && running && !t.Paused) {
    t.PauseStart = now;
  } else if (!on && t.Paused && t.Kind != 0) {
    const TDateTime span = now - t.PauseStart;
    t.Start += span;
    t.Target += span;
  }
  // The pause's own span is counted above; the next tick looks for time changes from here.
  if (!on) NoteClocks(t, now, SteadyClockMs());
  t.Paused = on;
}

void StopTimer(size_t index) {
  TScriptTimer& t = Engine.Timers[index];
  StopPlatformTimer(t);
  t.Paused = false;
}

using TTimerCommand = TSubCommand<size_t>;

// ASSIGN stands in the keyword string but does nothing: it is answered like an unknown word.
constexpr TTimerCommand kTimerRows[] = {
    {"START", StartTimer},
    {"STOP", StopTimer},
    {"PAUSE", PauseTimer},
};
constexpr auto kTimerCommands = KeywordTable("STARTSTOPAUSEASSIGN", kTimerRows);

}  // namespace

void CmdTimer() {
  const std::string word = NextParameter();
  const int at = FindKeyword(word, kTimerCommands.Keywords);
  if (at == -1) return;
  const int number = StrToIntCode(NextParameter());
  if (Engine.ErrorCode != 0) return;
  const TTimerCommand* command = kTimerCommands.At(at);
  if (!command || number < 1 || number > kScriptTimerCount) {
    ScriptError(14);
    return;
  }
  command->Run(static_cast<size_t>(number - 1));
}
