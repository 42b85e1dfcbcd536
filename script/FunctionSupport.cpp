/*
 * Reads function arguments as integers, converts numbers to text and back with the script's
 * decimal separator, joins result fields and changes the case of single-byte text. Number
 * conversion works in the fixed "C" form, with "." as the point, and swaps the separator before
 * reading or after writing, so the process locale has no influence. The settings and the parse
 * position come from the shared Engine.
 */
#include "script/FunctionSupport.h"

#include <locale.h>
#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdlib>

#include "script/Parameters.h"
#include "script/ScriptEngine.h"
#include "script/ScriptUtils.h"

int IntegerArgument(std::string* textOut) {
  const std::string text = NextArgument();
  const int value = StrToIntCode(text);
  // The marker value is returned as well, so a caller can see the failure in the flag or in the
  // result.
  Engine.OkFlag = value != kBadInteger;
  if (textOut) *textOut = text;
  return value;
}

int IntegerArgumentOrDefault(const std::string& fallback) {
  const int value = StrToIntCode(ArgumentOrDefault(fallback));
  Engine.OkFlag = value != kBadInteger;
  return value;
}

bool MoreArguments() {
  // ArgStop is the place where argument reading stopped; a comma there means another argument
  // follows.
  return Engine.ArgStop < Engine.Line.size() && Engine.Line[Engine.ArgStop] == ',';
}

void TFieldList::Add(const std::string& field) {
  // A flag is used because Joined is also empty after an empty first field: "" and then "x" must
  // give the separator followed by "x".
  if (!Empty) Joined += Engine.Settings.FieldSeparator;
  Joined += field;
  Empty = false;
}

void TFieldList::Add(long long number) {
  Add(std::to_string(number));
}

namespace {

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

locale_t CLocale() {
  // Made on first use and kept while the program runs, so later conversions reuse it.
  static const locale_t locale = newlocale(LC_ALL_MASK, "C", nullptr);
  return locale;
}

}  // namespace

namespace {

// A whole number of at most 18 digits with an optional "-", the common case, read without
// building the C-locale copy; nothing for any other text.
std::optional<double> PlainWholeNumber(std::string_view text) {
  const bool negative = !text.empty() && text[0] == '-';
  const size_t digits = text.size() - negative;
  if (digits == 0 || digits > 18) return std::nullopt;
  // 18 digits always fit, and the double nearest the value is the one a full reader gives.
  long long value = 0;
  for (size_t i = negative; i < text.size(); ++i) {
    // Characters below "0" wrap to a large unsigned value, so one test rejects both sides of the
    // digits.
    const unsigned digit = static_cast<unsigned char>(text[i]) - unsigned{'0'};
    if (digit > 9) return std::nullopt;
    value = value * 10 + digit;
  }
  // "-0" stays a negative zero, as the full reader gives it.
  return negative ? -static_cast<double>(value) : static_cast<double>(value);
}

}  // namespace

// With "," as separator, " -3,5e2 " is rewritten as "-3.5e2" and gives -350. ",5" and "5," are
// accepted, but "," alone has no digit and is not.
std::optional<double> TextToFloat(std::string_view text) {
  if (const std::optional<double> whole = PlainWholeNumber(text)) return whole;
  const char separator = Engine.Settings.DecimalSeparator;
  size_t i = 0;
  const size_t n = text.size();
  while (i < n && text[i] == ' ') ++i;
  // The number rewritten with "." for strtod in the C locale.
  std::string number;
  if (i < n && (text[i] == '+' || text[i] == '-')) number += text[i++];
  bool digits = false;
  while (i < n && IsDigit(text[i])) {
    number += text[i++];
    digits = true;
  }
  if (i < n && text[i] == separator) {
    number += '.';
    ++i;
    while (i < n && IsDigit(text[i])) {
      number += text[i++];
      digits = true;
    }
  }
  if (!digits) return std::nullopt;
  if (i < n && (text[i] == 'E' || text[i] == 'e')) {
    number += 'e';
    ++i;
    if (i < n && (text[i] == '+' || text[i] == '-')) number += text[i++];
    bool exponent = false;
    while (i < n && IsDigit(text[i])) {
      number += text[i++];
      exponent = true;
    }
    // An "e" must be followed by digits, so "1e" is no number.
    if (!exponent) return std::nullopt;
  }
  while (i < n && text[i] == ' ') ++i;
  if (i != n) return std::nullopt;
  const double value = strtod_l(number.c_str(), nullptr, CLocale());
  // "1e999" overflows to infinity and is refused.
  if (!std::isfinite(value)) return std::nullopt;
  return value;
}

namespace {

std::string WithSeparator(std::string text) {
  const char separator = Engine.Settings.DecimalSeparator;
  for (char& c : text)
    if (c == '.') c = separator;
  return text;
}

}  // namespace

std::string FloatToText(double value) {
  char buffer[64];
  // Six significant digits: 0.5 gives "0.5", and 1234567 gives "1.23457e+06".
  const auto r =
      std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 6);
  return WithSeparator(std::string(buffer, r.ptr));
}

std::string FixedToText(double value, int precision) {
  // A double has at most 309 digits before the point.
  std::string buffer(static_cast<size_t>(precision) + 330, '\0');
  const auto r = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                               std::chars_format::fixed, precision);
  // to_chars writes no NUL, so the length comes from the end pointer it returns.
  buffer.resize(static_cast<size_t>(r.ptr - buffer.data()));
  return WithSeparator(std::move(buffer));
}

char* ScriptTextBuffer() {
  // One buffer for all callers: the pointer stays valid, but the next writer replaces the text. It
  // holds 255 characters and a NUL.
  static char buffer[256];
  return buffer;
}

namespace {

// Works on Windows-1252 codes, where most accented letters lie 32 apart: 0xE9 becomes 0xC9. 0xF7
// is the division sign and is left alone, as is sharp s, 0xDF, which has no capital in this set.
unsigned char UpperOf(unsigned char c) {
  if (c >= 'a' && c <= 'z') return static_cast<unsigned char>(c - 32);
  if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return static_cast<unsigned char>(c - 32);
  switch (c) {
    case 0x9A:
      return 0x8A;  // s caron
    case 0x9C:
      return 0x8C;  // oe
    case 0x9E:
      return 0x8E;  // z caron
    case 0xFF:
      return 0x9F;  // y diaeresis
    default:
      return c;
  }
}

// The reverse of UpperOf; here the code left out of the range is 0xD7, the multiplication sign.
unsigned char LowerOf(unsigned char c) {
  if (c >= 'A' && c <= 'Z') return static_cast<unsigned char>(c + 32);
  if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return static_cast<unsigned char>(c + 32);
  switch (c) {
    case 0x8A:
      return 0x9A;
    case 0x8C:
      return 0x9C;
    case 0x8E:
      return 0x9E;
    case 0x9F:
      return 0xFF;
    default:
      return c;
  }
}

}  // namespace

std::string AnsiUpperCase(std::string_view text) {
  std::string out(text);
  // The cast matters where char is signed: 0xE9 would be negative and miss the range tests.
  for (char& c : out) c = static_cast<char>(UpperOf(static_cast<unsigned char>(c)));
  return out;
}

std::string AnsiLowerCase(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(LowerOf(static_cast<unsigned char>(c)));
  return out;
}
