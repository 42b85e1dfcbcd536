#include "script/Parameters.h"

#include <algorithm>

#include "script/Extensions.h"
#include "script/Keywords.h"
#include "script/ScriptEngine.h"
#include "script/ScriptUtils.h"
#include "script/Variables.h"

namespace {

// Nested calls deeper than this are refused (error 13) instead of exhausting the stack.
constexpr int kMaxFunctionDepth = 256;

// Replaces Count characters at At by Value, unless the line would grow past its limit (error 14,
// the reference is then removed). Returns the length inserted.
size_t ReplaceInLine(size_t At, size_t Count, const std::string& Value) {
  std::string& s = Engine.Line;
  if (s.size() - Count + Value.size() > kMaxLineText) {
    ScriptError(14);
    s.erase(At, Count);
    return 0;
  }
  s.replace(At, Count, Value);
  return Value.size();
}

std::string ReadParameter(bool Argument) {
  std::string& s = Engine.Line;
  size_t& p = Engine.Pos;
  if (p >= s.size()) {
    if (Argument) {
      Engine.ArgStop = s.size();
      ++Engine.ArgsRead;
    }
    return {};
  }
  while (p + 1 < s.size() && s[p] == ' ') ++p;
  const size_t start = p;
  while (p < s.size()) {
    const char c = s[p];
    if (c == ',' || (Argument && c == ')')) break;
    if (c == '"') {
      s.erase(p, 1);
      const size_t q = s.find('"', p);
      if (q == std::string::npos) {
        p = s.size();
      } else {
        s.erase(q, 1);
        p = q;
      }
    } else if (c == '%') {
      SubstituteVariable();
    } else if (c == '@') {
      EvaluateFunction();
    } else {
      ++p;
    }
  }
  std::string result = s.substr(start, p - start);
  if (Argument) {
    Engine.ArgStop = p;
    ++Engine.ArgsRead;
  }
  if (p < s.size() && s[p] == ',') ++p;
  return result;
}

// Stands in for a function that a sandboxed run may not call.
std::string RefusedFunction() {
  Engine.OkFlag = false;
  return {};
}

}  // namespace

std::string NextParameter() { return ReadParameter(false); }

std::string ParameterOrDefault(const std::string& Default) {
  std::string value = NextParameter();
  return value.empty() ? Default : value;
}

std::string RequiredParameter() {
  std::string value = NextParameter();
  if (value.empty()) ScriptError(2);
  return value;
}

std::string NextArgument() { return ReadParameter(true); }

std::string ArgumentOrDefault(const std::string& Default) {
  std::string value = NextArgument();
  return value.empty() ? Default : value;
}

void SubstituteVariable() {
  std::string& s = Engine.Line;
  size_t& p = Engine.Pos;
  if (p + 1 >= s.size()) {
    ++p;
    return;
  }
  unsigned c = static_cast<unsigned char>(s[p + 1]);
  if (c >= 'a' && c <= 'z') c -= 32;
  size_t length = 2;
  int index = 0;
  if (c == '0') {
    index = 0;
  } else if (c >= '1' && c <= '9') {
    index = static_cast<int>(c - '0');
  } else if (c >= 'A' && c <= 'Z') {
    index = static_cast<int>(c - 55);
  } else if (c >= 0x80 && c <= 0xBF) {
    index = static_cast<int>(c - 92);
  } else if (c >= 0xC0 && c <= 0xDE) {
    // A two-byte name. Lead bytes above 0xC2 name indexes the store does not have, and a lead
    // byte at the line's end has no second byte: both read as "".
    if (p + 2 < s.size()) {
      length = 3;
      index = static_cast<int>(c * 64 + static_cast<unsigned char>(s[p + 2])) - 12316;
    } else {
      index = -1;
    }
  } else {
    ++p;
    return;
  }
  const std::string value = index == 0 ? Engine.HostFileName : VariableValue(index);
  p += ReplaceInLine(p, length, value);
}

void EvaluateFunction() {
  std::string& s = Engine.Line;
  const size_t at = Engine.Pos;
  const size_t open = s.find('(', at + 1);
  if (open == std::string::npos) {
    ScriptError(8);
    ++Engine.Pos;
    return;
  }
  if (Engine.FunctionDepth >= kMaxFunctionDepth) {
    ScriptError(13);
    ++Engine.Pos;
    return;
  }
  const std::string name = UpperCase(std::string_view(s).substr(at + 1, open - at - 1));
  const TFunctionEntry* entry = FindFunction(name);
  TFunctionProc proc = entry ? entry->Proc : nullptr;
  TExtension* extension = nullptr;
  if (!proc) {
    const int before = Engine.ErrorCode;
    ScriptError(7);
    extension = FindExtension(name);
    if (!extension) {
      ++Engine.Pos;  // the "@" stays as an ordinary character
      return;
    }
    Engine.ErrorCode = before;
  } else if (Engine.Sandboxed && (entry->Flags & kExternalEffect)) {
    proc = RefusedFunction;
  }

  const int outerArgsRead = Engine.ArgsRead;
  const size_t outerArgStop = Engine.ArgStop;
  Engine.ArgsRead = 0;
  Engine.Pos = open + 1;
  ++Engine.FunctionDepth;
  const std::string result = proc ? proc() : CallExtensionFunction(*extension);
  // Every function reads at least one argument, so "()" is always consumed.
  if (Engine.ArgsRead == 0) NextArgument();
  --Engine.FunctionDepth;
  const size_t end = std::min(Engine.ArgStop + 1, s.size());
  Engine.Pos = at + ReplaceInLine(at, end - at, result);
  Engine.ArgsRead = outerArgsRead;
  Engine.ArgStop = outerArgStop;
}
