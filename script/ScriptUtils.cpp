#include "script/ScriptUtils.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <sys/stat.h>

#include <chrono>
#include <climits>
#include <cstdlib>
#include <thread>

#include "script/ScriptEngine.h"

std::string UpperCase(std::string_view Text) {
  std::string out(Text);
  for (char& c : out)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  return out;
}

std::string LowerCase(std::string_view Text) {
  std::string out(Text);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
  return out;
}

bool SameText(std::string_view A, std::string_view B) {
  if (A.size() != B.size()) return false;
  for (size_t i = 0; i < A.size(); ++i) {
    char a = A[i], b = B[i];
    if (a >= 'a' && a <= 'z') a = static_cast<char>(a - 32);
    if (b >= 'a' && b <= 'z') b = static_cast<char>(b - 32);
    if (a != b) return false;
  }
  return true;
}

namespace {

std::string TrimIf(std::string_view Text, bool Controls) {
  auto strip = [Controls](char c) {
    return Controls ? static_cast<unsigned char>(c) <= 32 : c == ' ';
  };
  size_t a = 0, b = Text.size();
  while (a < b && strip(Text[a])) ++a;
  while (b > a && strip(Text[b - 1])) --b;
  return std::string(Text.substr(a, b - a));
}

}  // namespace

std::string TrimText(std::string_view Text) {
  return TrimIf(Text, true);
}
std::string TrimBlanks(std::string_view Text) {
  return TrimIf(Text, false);
}

std::optional<int> ParseWholeNumber(std::string_view Text) {
  size_t i = 0;
  while (i < Text.size() && Text[i] == ' ') ++i;
  bool negative = false;
  if (i < Text.size() && (Text[i] == '+' || Text[i] == '-')) negative = Text[i++] == '-';
  if (i >= Text.size()) return std::nullopt;
  long long value = 0;
  for (; i < Text.size(); ++i) {
    if (Text[i] < '0' || Text[i] > '9') return std::nullopt;
    value = value * 10 + (Text[i] - '0');
    if (value > static_cast<long long>(INT_MAX) + 1) return std::nullopt;
  }
  if (negative) value = -value;
  if (value > INT_MAX || value < INT_MIN) return std::nullopt;
  return static_cast<int>(value);
}

int StrToIntCode(std::string_view Text) {
  if (Text.empty()) return 0;
  if (Text[0] == 'E' || Text[0] == 'e') return kBadInteger;
  return ParseWholeNumber(Text).value_or(kBadInteger);
}

int ParamToIntDef(std::string_view Text, int Default) {
  if (Text.empty()) return Default;
  return ParseWholeNumber(Text).value_or(Default);
}

std::string IntToVarText(long long Value) {
  return std::to_string(Value);
}

std::string ExpandScriptFileName(const std::string& Name) {
  struct stat st;
  if (!Name.empty() && stat(Name.c_str(), &st) == 0) {
    if (Name[0] == '/') return Name;
    char* full = realpath(Name.c_str(), nullptr);
    if (full) {
      std::string out(full);
      std::free(full);
      return out;
    }
    return Name;
  }
  if (Name.find('/') == std::string::npos) return Engine.HostFolder + Name;
  return Name;
}

int PriorityClass(std::string_view Word) {
  if (Word == "HIGH") return 128;
  if (Word == "REALTIME") return 256;
  if (Word == "IDLE") return 64;
  return 32;
}

void ProcessMessages() {
  if (QCoreApplication::instance()) QCoreApplication::processEvents();
  if (!Engine.HasForeignEvents.load()) return;
  std::vector<std::string> events;
  {
    std::lock_guard<std::mutex> lock(Engine.ForeignEventLock);
    events.swap(Engine.ForeignEvents);
    Engine.HasForeignEvents = false;
  }
  for (const std::string& e : events) PostScriptEvent(e, 0);
}

void Delay(int Ms) {
  QElapsedTimer clock;
  clock.start();
  do {
    ProcessMessages();
    const qint64 left = Ms - clock.elapsed();
    if (left <= 0) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(std::min<qint64>(left, 10)));
  } while (clock.elapsed() < Ms);
}
