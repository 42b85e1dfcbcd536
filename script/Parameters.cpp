#include "script/Parameters.h"

#include <algorithm>
#include <array>

#include "script/Extensions.h"
#include "script/Interpreter.h"
#include "script/Keywords.h"
#include "script/ScriptEngine.h"
#include "script/ScriptUtils.h"
#include "script/Variables.h"

namespace {

// Nested calls deeper than this are refused (error 13) instead of exhausting the stack.
constexpr int kMaxFunctionDepth = 256;

// The line as expanded so far. The line text itself (Engine.Line) is only read: the scan
// position moves through it, and what it expands to is appended here. A call's arguments are
// expanded here as well and then cut back and replaced by the call's result. So a value is
// copied once, whatever the number of references in the line, and the text after the scan
// position never moves; the result is the same as replacing the references in the line itself.
std::string Expanded;

// Appends the value of a reference, unless the line would grow past its limit (error 14, the
// reference is then dropped).
void AppendValue(const std::string& value) {
  const size_t rest = Engine.Line.size() - std::min(Engine.Pos, Engine.Line.size());
  if (Expanded.size() + value.size() + rest > kMaxLineText) {
    ScriptError(14);
    return;
  }
  Expanded += value;
}

// The characters that end a run of plain text: a comma, ")", a quote, a variable or a call.
constexpr std::array<bool, 256> kStopsPlainText = [] {
  std::array<bool, 256> stops{};
  for (const char c : {',', ')', '"', '%', '@'}) stops[static_cast<unsigned char>(c)] = true;
  return stops;
}();

bool StopsPlainText(char c) {
  return kStopsPlainText[static_cast<unsigned char>(c)];
}

std::string ReadParameter(bool argument) {
  const std::string_view s = Engine.Line;
  size_t& p = Engine.Pos;
  // A parameter of the command starts a new expansion; an argument adds to its call's.
  if (Engine.FunctionDepth == 0) Expanded.clear();
  if (p >= s.size()) {
    if (argument) {
      Engine.ArgStop = s.size();
      ++Engine.ArgsRead;
    }
    return {};
  }
  while (p + 1 < s.size() && s[p] == ' ') ++p;
  const size_t start = Expanded.size();
  while (p < s.size()) {
    const char c = s[p];
    if (c == ',' || (argument && c == ')')) break;
    if (c == '"') {
      // Everything up to the closing quote (or the line's end) is taken literally.
      const size_t q = s.find('"', p + 1);
      const size_t end = q == std::string_view::npos ? s.size() : q;
      Expanded.append(s, p + 1, end - p - 1);
      p = q == std::string_view::npos ? s.size() : q + 1;
    } else if (c == '%') {
      SubstituteVariable();
    } else if (c == '@') {
      EvaluateFunction();
    } else {
      size_t q = p + 1;
      while (q < s.size() && !StopsPlainText(s[q])) ++q;
      Expanded.append(s, p, q - p);
      p = q;
    }
  }
  std::string result = Expanded.substr(start);
  if (argument) {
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

// A "%" or "@" that starts nothing stays as an ordinary character.
void KeepCharacter() {
  Expanded += Engine.Line[Engine.Pos];
  ++Engine.Pos;
}

}  // namespace

std::string NextParameter() {
  return ReadParameter(false);
}

std::string ParameterOrDefault(const std::string& fallback) {
  std::string value = NextParameter();
  return value.empty() ? fallback : value;
}

std::string RequiredParameter() {
  std::string value = NextParameter();
  if (value.empty()) ScriptError(2);
  return value;
}

std::string NextArgument() {
  return ReadParameter(true);
}

std::string ArgumentOrDefault(const std::string& fallback) {
  std::string value = NextArgument();
  return value.empty() ? fallback : value;
}

void SubstituteVariable() {
  const std::string_view s = Engine.Line;
  size_t& p = Engine.Pos;
  if (p + 1 >= s.size()) {
    KeepCharacter();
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
    KeepCharacter();
    return;
  }
  p += length;
  AppendValue(index == 0 ? Engine.HostFileName : VariableValue(index));
}

namespace {

// The table's function called at the scan position of a script line, when it was found there
// before; null otherwise.
const TFunctionSite* KnownSite(TLineCode* code) {
  if (!code) return nullptr;
  for (const TFunctionSite& site : code->Functions)
    if (site.At == Engine.Pos) return &site;
  return nullptr;
}

}  // namespace

void EvaluateFunction() {
  const std::string_view s = Engine.Line;
  const size_t at = Engine.Pos;
  TLineCode* code = CurrentLineCode();
  const TFunctionSite* known = KnownSite(code);
  const size_t open = known ? known->Open : s.find('(', at + 1);
  if (open == std::string_view::npos) {
    ScriptError(8);
    KeepCharacter();
    return;
  }
  if (Engine.FunctionDepth >= kMaxFunctionDepth) {
    ScriptError(13);
    KeepCharacter();
    return;
  }
  const TFunctionEntry* entry = known ? known->Entry : nullptr;
  std::string name;
  if (!entry) {
    name = UpperCase(s.substr(at + 1, open - at - 1));
    entry = FindFunction(name);
    // Only the table's own functions are kept: extensions may come and go during a run.
    if (code && entry && entry->Proc)
      code->Functions.push_back({static_cast<uint32_t>(at), static_cast<uint32_t>(open), entry});
  }
  TFunctionProc proc = entry ? entry->Proc : nullptr;
  TExtension* extension = nullptr;
  if (!proc) {
    const int before = Engine.ErrorCode;
    ScriptError(7);
    extension = FindExtension(name);
    if (!extension) {
      KeepCharacter();  // the "@" stays as an ordinary character
      return;
    }
    Engine.ErrorCode = before;
  } else if (Engine.Sandboxed && (entry->Flags & kExternalEffect)) {
    proc = RefusedFunction;
  }

  const int outerArgsRead = Engine.ArgsRead;
  const size_t outerArgStop = Engine.ArgStop;
  const size_t expandedAt = Expanded.size();
  Engine.ArgsRead = 0;
  Engine.Pos = open + 1;
  ++Engine.FunctionDepth;
  const std::string result = proc ? proc() : CallExtensionFunction(*extension);
  // Every function reads at least one argument, so "()" is always consumed.
  if (Engine.ArgsRead == 0) NextArgument();
  --Engine.FunctionDepth;
  // The call is replaced through the character where its last argument stopped; arguments it
  // did not read stay after the result and are read on as ordinary text.
  Engine.Pos = std::min(Engine.ArgStop + 1, s.size());
  Expanded.resize(expandedAt);
  AppendValue(result);
  Engine.ArgsRead = outerArgsRead;
  Engine.ArgStop = outerArgStop;
}
