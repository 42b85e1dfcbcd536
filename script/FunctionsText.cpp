// The text functions: characters and codes, case, trimming, searching and cutting, truth values,
// comparison, hexadecimal, the event and error state, keystroke codes and parts of file names.
#include <algorithm>
#include <optional>

#include "script/FunctionSupport.h"
#include "script/Functions.h"
#include "script/Parameters.h"
#include "script/ScriptEngine.h"
#include "script/ScriptUtils.h"

namespace {

std::string Truth(bool value) {
  return value ? "1" : "";
}

// The escape byte that starts a keystroke code in a WINDOW SEND text.
constexpr char kKeyEscape = 0x7F;

// The keys between a press and a release code.
std::string HeldKeys(unsigned char press) {
  const std::string keys = NextArgument();
  std::string out{kKeyEscape, static_cast<char>(press)};
  out += keys;
  out += kKeyEscape;
  out += static_cast<char>(press + 1);
  return out;
}

// From and the "to" argument of SUBSTR and STRDEL as a 0-based range [First, Last); empty when
// from is below 1 (the text is then returned unchanged).
struct TRange {
  bool Valid = false;
  size_t First = 0, Last = 0;
};

TRange SubstringRange(const std::string& text) {
  const int from = IntegerArgument();
  int to = ParamToIntDef(NextArgument(), 0);
  if (from < 1) return {};
  const long long length = static_cast<long long>(text.size());
  long long last = to == 0 ? from : to < 0 ? to + length : to;
  last = std::min(last, length);
  TRange r;
  r.Valid = true;
  r.First = static_cast<size_t>(std::min<long long>(from - 1, length));
  r.Last = last < from ? r.First : static_cast<size_t>(last);
  return r;
}

// Where the folder part of a file name ends: after its last "/" or "\" (0 when it has none).
size_t FolderEnd(const std::string& name) {
  const size_t slash = name.find_last_of("/\\");
  return slash == std::string::npos ? 0 : slash + 1;
}

// Where the extension (with its dot) begins in a file name; the name's length when it has none.
size_t ExtensionStart(const std::string& name) {
  const size_t dot = name.rfind('.');
  return dot == std::string::npos || dot < FolderEnd(name) ? name.size() : dot;
}

// Both texts read as numbers (neither beginning with "E"), or nothing.
std::optional<std::pair<double, double>> BothNumbers(const std::string& first,
                                                     const std::string& second) {
  auto startsWithE = [](const std::string& s) {
    return !s.empty() && (s[0] == 'E' || s[0] == 'e');
  };
  if (startsWithE(first) || startsWithE(second)) return std::nullopt;
  const std::optional<double> a = TextToFloat(first), b = TextToFloat(second);
  if (!a || !b) return std::nullopt;
  return std::make_pair(*a, *b);
}

// -1, 0 or 1 as a is below, equal to or above b: as numbers when both are numbers, else as
// texts, ignoring case unless the third argument is EXACT.
int CompareArguments() {
  const std::string a = NextArgument();
  const std::string b = NextArgument();
  const bool exact = SameText(NextArgument(), "EXACT");
  if (const auto numbers = BothNumbers(a, b))
    return numbers->first < numbers->second ? -1 : numbers->first > numbers->second ? 1 : 0;
  const int c = exact ? a.compare(b) : AnsiUpperCase(a).compare(AnsiUpperCase(b));
  return c < 0 ? -1 : c > 0 ? 1 : 0;
}

}  // namespace

std::string FnAsc() {
  const std::string text = NextArgument();
  if (text.empty()) {
    ScriptError(11);
    return {};
  }
  return IntToVarText(static_cast<unsigned char>(text[0]));
}

std::string FnChr() {
  return std::string(1, static_cast<char>(IntegerArgument()));
}

std::string FnCr() {
  return "\r";
}
std::string FnTab() {
  return "\t";
}
std::string FnEsc() {
  return "\x1B";
}

std::string FnLen() {
  return IntToVarText(static_cast<long long>(NextArgument().size()));
}
std::string FnUpper() {
  return AnsiUpperCase(NextArgument());
}
std::string FnLower() {
  return AnsiLowerCase(NextArgument());
}
std::string FnTrim() {
  return TrimBlanks(NextArgument());
}

std::string FnPos() {
  const std::string needle = AnsiUpperCase(NextArgument());
  const std::string text = AnsiUpperCase(NextArgument());
  if (needle.empty()) return "0";
  const size_t at = text.find(needle);
  return IntToVarText(at == std::string::npos ? 0 : static_cast<long long>(at) + 1);
}

std::string FnSubstr() {
  const std::string text = NextArgument();
  const TRange r = SubstringRange(text);
  if (!r.Valid) return text;
  return text.substr(r.First, r.Last - r.First);
}

std::string FnStrdel() {
  std::string text = NextArgument();
  const TRange r = SubstringRange(text);
  if (r.Valid) text.erase(r.First, r.Last - r.First);
  return text;
}

std::string FnStrins() {
  std::string text = NextArgument();
  const int from = IntegerArgument();
  const std::string insert = NextArgument();
  if (from < 1) return text;
  text.insert(std::min(static_cast<size_t>(from - 1), text.size()), insert);
  return text;
}

std::string FnBoth() {
  const bool a = !NextArgument().empty();
  const bool b = !NextArgument().empty();
  return Truth(a && b);
}

std::string FnNot() {
  return Truth(NextArgument().empty());
}
std::string FnNull() {
  return Truth(NextArgument().empty());
}
std::string FnZero() {
  return Truth(IntegerArgument() == 0);
}
std::string FnOk() {
  return Truth(Engine.OkFlag);
}

std::string FnEqual() {
  return Truth(CompareArguments() == 0);
}
std::string FnGreater() {
  return Truth(CompareArguments() > 0);
}

std::string FnNumeric() {
  const std::string text = NextArgument();
  if (!text.empty() && (text[0] == 'E' || text[0] == 'e')) return {};
  return Truth(TextToFloat(text).has_value());
}

std::string FnHex() {
  const int value = IntegerArgument();
  const int digits = IntegerArgumentOrDefault("4");
  // More digits than any 32-bit value needs only pad with zeros; a width past 255 is refused.
  if (digits > 255) {
    ScriptError(13);
    return {};
  }
  static const char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (uint32_t v = static_cast<uint32_t>(value); v != 0; v >>= 4)
    out.insert(out.begin(), kHex[v & 15]);
  if (out.size() < static_cast<size_t>(std::max(digits, 1)))
    out.insert(0, static_cast<size_t>(std::max(digits, 1)) - out.size(), '0');
  return out;
}

std::string FnEvent() {
  const bool withDialog = UpperCase(NextArgument()) == "D";
  std::string out = Engine.PendingEvent;
  if (withDialog && !Engine.PendingEvent.empty()) {
    out += Engine.Settings.FieldSeparator;
    out += IntToVarText(Engine.PendingEventDialog);
  }
  if (!Engine.PendingEvent.empty()) AnnounceReceivedEvent(Engine.PendingEvent);
  Engine.PendingEvent.clear();
  return out;
}

std::string FnError() {
  const std::string letters = UpperCase(ArgumentOrDefault("E"));
  TFieldList fields;
  for (char c : letters) {
    if (c == 'E') fields.Add(Engine.SavedErrorCode);
    if (c == 'N') fields.Add(Engine.SavedErrorLine);
  }
  return fields.Text();
}

std::string FnKey() {
  const std::string word = UpperCase(NextArgument());
  long long code;
  if (word.size() >= 2 && word[0] == 'F') {
    const int number = StrToIntCode(std::string_view(word).substr(1));
    code = number == kBadInteger ? 0 : 111LL + number;
    if (code < 1 || code > 231) {
      ScriptError(13);
      return {};
    }
  } else {
    static const std::string kKeys = "HOME END  UP   DOWN LEFT RIGHTPGUP PGDN INS  DEL  ";
    const size_t at = word.empty() ? std::string::npos : kKeys.find(word);
    code = 232 + (at == std::string::npos ? 0 : static_cast<long long>(at + 1) / 5);
  }
  return std::string{kKeyEscape, static_cast<char>(code)};
}

std::string FnShift() {
  return HeldKeys(0xF8);
}
std::string FnCtrl() {
  return HeldKeys(0xFA);
}
std::string FnAlt() {
  return HeldKeys(0xFC);
}

std::string FnPath() {
  const std::string name = NextArgument();
  return name.substr(0, FolderEnd(name));
}

std::string FnName() {
  const std::string name = NextArgument();
  const size_t start = FolderEnd(name);
  return name.substr(start, ExtensionStart(name) - start);
}

std::string FnExt() {
  const std::string name = NextArgument();
  const size_t dot = ExtensionStart(name);
  return dot < name.size() ? name.substr(dot + 1) : std::string();
}
