#pragma once
// What the @-function handlers share: integer and number arguments, results made of fields
// selected by letters, and the text forms of numbers.
#include <optional>
#include <string>
#include <string_view>

// The next argument as an integer by StrToIntCode (empty 0, not a whole number kBadInteger). The
// OK flag tells whether it was one. Text, when given, receives the argument as read.
int IntegerArgument(std::string* text = nullptr);
// The same with fallback in place of an empty argument.
int IntegerArgumentOrDefault(const std::string& fallback);
// True when the argument read last ended at a comma: another argument follows before ")".
bool MoreArguments();

// A result made of fields, joined by the field separator in the order they were added.
class TFieldList {
 public:
  void Add(const std::string& field);
  void Add(long long number);
  const std::string& Text() const { return Joined; }

 private:
  std::string Joined;
  bool Empty = true;
};

// A number in the platform's floating-point text form with the current decimal separator:
// blanks, an optional sign, digits with at most one decimal separator, an optional exponent,
// blanks. Nothing for any other text, and for a number too large for a double.
std::optional<double> TextToFloat(std::string_view text);
// The "%-14g" form of a number (six significant digits) without its padding, with the current
// decimal separator.
std::string FloatToText(double value);
// A number with Precision digits after the decimal separator ("%.<Precision>f").
std::string FixedToText(double value, int precision);

// The runtime's 256-byte text buffer (@STRBUF gives its address to scripts that pass it to other
// programs).
char* ScriptTextBuffer();

// Windows-1252 case mapping, the script texts' code page: a-z and the accented letters.
std::string AnsiUpperCase(std::string_view text);
std::string AnsiLowerCase(std::string_view text);
