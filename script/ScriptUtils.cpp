/*
 * Text, number, file name and waiting helpers for the script engine. The text functions depend on
 * their arguments alone, and both lenient number readers go through ParseWholeNumber.
 * ExpandScriptFileName needs Engine.HostFolder to be filled in first, which a run does before
 * StartScript. Delay waits by calling ProcessMessages repeatedly, so script events can be posted
 * during a wait.
 */
#include "script/ScriptUtils.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <sys/stat.h>

#include <chrono>
#include <climits>
#include <cstdlib>
#include <thread>

#include "script/ScriptEngine.h"

std::string UpperCase(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  return out;
}

std::string LowerCase(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
  return out;
}

bool SameText(std::string_view first, std::string_view second) {
  if (first.size() != second.size()) return false;
  for (size_t i = 0; i < first.size(); ++i) {
    char a = first[i], b = second[i];
    if (a >= 'a' && a <= 'z') a = static_cast<char>(a - 32);
    if (b >= 'a' && b <= 'z') b = static_cast<char>(b - 32);
    if (a != b) return false;
  }
  return true;
}

namespace {

std::string TrimIf(std::string_view text, bool controls) {
  // The cast matters where char is signed: bytes from 0x80 up would be negative there and be
  // stripped as control characters.
  auto strip = [controls](char c) {
    return controls ? static_cast<unsigned char>(c) <= 32 : c == ' ';
  };
  size_t a = 0, b = text.size();
  while (a < b && strip(text[a])) ++a;
  while (b > a && strip(text[b - 1])) --b;
  return std::string(text.substr(a, b - a));
}

}  // namespace

std::string TrimText(std::string_view text) {
  return TrimIf(text, true);
}
std::string TrimBlanks(std::string_view text) {
  return TrimIf(text, false);
}

std::optional<int> ParseWholeNumber(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  if (i >= text.size()) return std::nullopt;
  long long value = 0;
  for (; i < text.size(); ++i) {
    if (text[i] < '0' || text[i] > '9') return std::nullopt;
    value = value * 10 + (text[i] - '0');
    // One more than INT_MAX passes here so that "-2147483648" can be read; without the minus sign
    // the range test below refuses it. Stopping inside the loop also keeps a long row of digits
    // from overflowing value.
    if (value > static_cast<long long>(INT_MAX) + 1) return std::nullopt;
  }
  if (negative) value = -value;
  if (value > INT_MAX || value < INT_MIN) return std::nullopt;
  return static_cast<int>(value);
}

// Only truly empty text gives 0; a single blank has no digits and gives kBadInteger.
int StrToIntCode(std::string_view text) {
  if (text.empty()) return 0;
  if (text[0] == 'E' || text[0] == 'e') return kBadInteger;
  return ParseWholeNumber(text).value_or(kBadInteger);
}

int ParamToIntDef(std::string_view text, int fallback) {
  if (text.empty()) return fallback;
  return ParseWholeNumber(text).value_or(fallback);
}

std::string IntToVarText(long long value) {
  return std::to_string(value);
}

std::string ExpandScriptFileName(const std::string& name) {
  struct stat st;
  // A relative name is looked up from the current directory first, so a file there wins over one
  // in the host's folder.
  if (!name.empty() && stat(name.c_str(), &st) == 0) {
    if (name[0] == '/') return name;
    // realpath allocates the result, which has to be freed here.
    char* full = realpath(name.c_str(), nullptr);
    if (full) {
      std::string out(full);
      std::free(full);
      return out;
    }
    return name;
  }
  if (name.find('/') == std::string::npos) return Engine.HostFolder + name;
  return name;
}

// Case counts: "high" gives 32.
int PriorityClass(std::string_view word) {
  if (word == "HIGH") return 128;
  if (word == "REALTIME") return 256;
  if (word == "IDLE") return 64;
  return 32;
}

void ProcessMessages() {
  if (QCoreApplication::instance()) QCoreApplication::processEvents();
  if (!Engine.HasForeignEvents.load()) return;
  std::vector<std::string> events;
  {
    // The lock covers only the swap and the flag; the events are posted from the local list after
    // it is released.
    std::lock_guard<std::mutex> lock(Engine.ForeignEventLock);
    events.swap(Engine.ForeignEvents);
    Engine.HasForeignEvents = false;
  }
  for (const std::string& e : events) PostScriptEvent(e, 0);
}

// Messages are processed at least once, even for 0 or a negative time. Sleeps last at most 10 ms
// to keep windows responsive: 25 ms becomes roughly 10, 10 and 5.
void Delay(int ms) {
  QElapsedTimer clock;
  clock.start();
  do {
    ProcessMessages();
    const qint64 left = ms - clock.elapsed();
    if (left <= 0) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(std::min<qint64>(left, 10)));
  } while (clock.elapsed() < ms);
}
