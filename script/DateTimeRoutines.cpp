/*
 * Converts between day-count doubles, calendar fields, packed file-system dates and text. Decoding
 * goes through Split, which rounds to milliseconds before date and time are taken, so both halves
 * agree near midnight. Output text is built by TDateFormatter, which decodes the value once and
 * then walks a pattern; input text is read by TTextScanner, whose users leave the range checks to
 * the TryEncode functions. Both directions read the global DateTimeFormats, so InitDateTimeFormats
 * has to run before them if the user's locale is to count; otherwise the built-in defaults apply.
 */
#include "script/DateTimeRoutines.h"

#include <QLocale>
#include <QString>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <ctime>

#include "script/ScriptApp.h"
#include "script/ScriptEngine.h"

TDateTimeFormats DateTimeFormats;
TDateTimeFormats* RuntimeDateTimeFormats = &DateTimeFormats;

namespace {

constexpr const char* kInvalidDateTime = "Invalid date/time";
constexpr const char* kInvalidDuration = "Invalid Format DDHHMMSS";
// Day number (counted from 1 January of year 1 as day 1) of the value's day 0.
constexpr long long kDateDelta = 693594;
constexpr long long kMsPerDay = 86400000;
// Day number of 31 December 9999.
constexpr long long kLastDay = 3652059;

constexpr int kMonthDays[2][12] = {{31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31},
                                   {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31}};

// A value as its day (truncated toward zero) and the milliseconds of its fraction's magnitude.
// A fraction that rounds to a whole day moves to the next day away from zero.
struct TSplit {
  long long Day = 0;
  long long Ms = 0;
  bool Valid = false;
};

TSplit Split(TDateTime value) {
  TSplit s;
  // NaN, infinities and magnitudes above 1e9 days are turned away first, since converting such a
  // double to an integer can be undefined. The caller then gets Day 0, Ms 0 and Valid false, so
  // code that ignores Valid sees midnight of day 0.
  if (!std::isfinite(value) || std::fabs(value) > 1e9) return s;
  const double whole = std::trunc(value);
  s.Day = static_cast<long long>(whole);
  // The fraction's magnitude is used, so -1.25 is day -1 at 21600000 ms, 06:00. Rounding absorbs
  // the error of binary fractions; 2.9999999999 gives 86400000 ms here and therefore becomes day 3
  // at 0 ms below.
  s.Ms = std::llround(std::fabs(value - whole) * kMsPerDay);
  if (s.Ms >= kMsPerDay) {
    s.Ms = 0;
    s.Day += value < 0 ? -1 : 1;
  }
  s.Valid = true;
  return s;
}

}  // namespace

bool IsLeapYear(int year) {
  return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
}

int DaysInMonth(int year, int month) {
  if (month < 1 || month > 12) return 0;
  return kMonthDays[IsLeapYear(year) ? 1 : 0][month - 1];
}

bool TryEncodeDate(int year, int month, int day, TDateTime& value) {
  if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 ||
      day > DaysInMonth(year, month))
    return false;
  // The day number is the days of the full years before, plus those of the full months of this
  // year, plus the day. For 1 January 1900, y is 1899: 693135 + 474 - 18 + 4 + 1 = 693596, and
  // less kDateDelta that is 2.
  long long days = day;
  for (int m = 1; m < month; ++m) days += DaysInMonth(year, m);
  const long long y = year - 1;
  value = static_cast<double>(y * 365 + y / 4 - y / 100 + y / 400 + days - kDateDelta);
  return true;
}

TDateTime EncodeDate(int year, int month, int day) {
  TDateTime value;
  if (!TryEncodeDate(year, month, day, value)) throw EConvertError(kInvalidDateTime);
  return value;
}

void DecodeDate(TDateTime value, int& year, int& month, int& day) {
  year = month = day = 0;
  const TSplit s = Split(value);
  const long long number = s.Day + kDateDelta;
  if (!s.Valid || number <= 0 || number > kLastDay) return;
  // The lengths in days of 1, 4, 100 and 400 years: 365, 1461, 36524 and 146097. The value is
  // taken apart from the longest cycle down, with t counting from 0 so that the divisions give
  // whole elapsed cycles.
  constexpr long long kD1 = 365, kD4 = kD1 * 4 + 1, kD100 = kD4 * 25 - 1, kD400 = kD100 * 4 + 1;
  long long t = number - 1;
  long long y = 1;
  y += t / kD400 * 400;
  t %= kD400;
  long long i = t / kD100;
  long long d = t % kD100;
  // The last day of a 400-year cycle lies past four equal centuries, because the fourth has one
  // day more. For 31 December 2000, t % kD400 is 146096, so i is 4 and d is 0; it is put back as
  // day 36524 of the fourth century, or the year would come out as 2001.
  if (i == 4) {
    --i;
    d += kD100;
  }
  y += i * 100;
  y += d / kD4 * 4;
  d %= kD4;
  i = d / kD1;
  d %= kD1;
  // The same correction for 31 December of a leap year, day 1460 of its four-year group: 1460 /
  // 365 is 4 although only three full years have passed.
  if (i == 4) {
    --i;
    d += kD1;
  }
  y += i;
  year = static_cast<int>(y);
  int m = 1;
  while (d >= DaysInMonth(year, m)) d -= DaysInMonth(year, m++);
  month = m;
  day = static_cast<int>(d) + 1;
}

int DayOfWeek(TDateTime value) {
  const TSplit s = Split(value);
  // The remainder is shifted into 0-6 because C++ gives a negative one for dates before year 1.
  // Day 0 has number 693594, remainder 6, so the result is 7, Saturday; an invalid value counts as
  // day 0 too. The result stays in 1-7 for every input, which lets TDateFormatter index the day
  // names without a check.
  const long long number = s.Day + kDateDelta;
  // Day number 1 (1 January of year 1) was a Monday.
  return static_cast<int>(((number % 7) + 7) % 7) + 1;
}

bool TryEncodeTime(int hour, int minute, int second, int milliSecond, TDateTime& value) {
  if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59 ||
      milliSecond < 0 || milliSecond > 999)
    return false;
  value =
      static_cast<double>(((hour * 60LL + minute) * 60 + second) * 1000 + milliSecond) / kMsPerDay;
  return true;
}

TDateTime EncodeTime(int hour, int minute, int second, int milliSecond) {
  TDateTime value;
  if (!TryEncodeTime(hour, minute, second, milliSecond, value))
    throw EConvertError(kInvalidDateTime);
  return value;
}

void DecodeTime(TDateTime value, int& hour, int& minute, int& second, int& milliSecond) {
  const long long ms = Split(value).Ms;
  hour = static_cast<int>(ms / 3600000);
  minute = static_cast<int>(ms / 60000 % 60);
  second = static_cast<int>(ms / 1000 % 60);
  milliSecond = static_cast<int>(ms % 1000);
}

TDateTime DosDateToDateTime(uint32_t packed) {
  // The fields go through the Encode functions, so a month or day of 0, or an hour of 24 and more,
  // raises EConvertError. A packed value of 0 has month 0 and fails in this way. 1 January 2000 is
  // 0x28210000: 20 in the year field, 1 in the month and 1 in the day.
  const TDateTime date =
      EncodeDate(static_cast<int>(packed >> 25) + 1980, static_cast<int>(packed >> 21 & 15),
                 static_cast<int>(packed >> 16 & 31));
  const TDateTime time =
      EncodeTime(static_cast<int>(packed >> 11 & 31), static_cast<int>(packed >> 5 & 63),
                 static_cast<int>(packed & 31) * 2, 0);
  return date + time;
}

uint32_t DateTimeToDosDate(TDateTime value) {
  int year, month, day, hour, minute, second, ms;
  DecodeDate(value, year, month, day);
  if (year < 1980 || year > 2099) return 0;
  DecodeTime(value, hour, minute, second, ms);
  // Halving the seconds drops odd ones: 59 is stored as 29 and reads back as 58. Milliseconds are
  // lost.
  return static_cast<uint32_t>(year - 1980) << 25 | static_cast<uint32_t>(month) << 21 |
         static_cast<uint32_t>(day) << 16 | static_cast<uint32_t>(hour) << 11 |
         static_cast<uint32_t>(minute) << 5 | static_cast<uint32_t>(second / 2);
}

// Formatting.

namespace {

constexpr size_t kMaxFormatted = 256;

char Upper(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c;
}
bool IsLetter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// The pattern at Pos begins with Marker, ignoring case.
bool StartsWithMarker(std::string_view pattern, size_t pos, std::string_view marker) {
  // Needs pos <= pattern.size(), or the unsigned difference wraps round. The marker has to be
  // given in capitals, since only the pattern's characters are raised.
  if (pattern.size() - pos < marker.size()) return false;
  for (size_t i = 0; i < marker.size(); ++i)
    if (Upper(pattern[pos + i]) != marker[i]) return false;
  return true;
}

bool StartsWithClockMarker(std::string_view pattern, size_t pos) {
  return StartsWithMarker(pattern, pos, "AM/PM") || StartsWithMarker(pattern, pos, "A/P") ||
         StartsWithMarker(pattern, pos, "AMPM");
}

class TDateFormatter {
 public:
  explicit TDateFormatter(TDateTime value) {
    DecodeDate(value, Year, Month, Day);
    DecodeTime(value, Hour, Minute, Second, MilliSecond);
    WeekDay = DayOfWeek(value);
  }

  // Formats a pattern at a nesting level: 1 for the outermost pattern, 2 for a format expanded
  // inside it; a format met at level 2 produces nothing.
  void Format(std::string_view pattern, int level) {
    // Ends the expansion of formats that name formats. If ShortDateFormat itself contained "c" or
    // "ddddd", the inner one would arrive at level 3 and add nothing, so the recursion can't run
    // on.
    if (level > 2) return;
    bool clock12 = false;
    char lastLetter = 0;
    const TDateTimeFormats& f = DateTimeFormats;
    size_t i = 0;
    while (i < pattern.size()) {
      const char c = pattern[i];
      if (c == '"' || c == '\'') {
        const size_t close = pattern.find(c, i + 1);
        const size_t end = close == std::string_view::npos ? pattern.size() : close;
        Append(pattern.substr(i + 1, end - i - 1));
        i = close == std::string_view::npos ? end : end + 1;
        continue;
      }
      if (c == '/') {
        Append(std::string_view(&f.DateSeparator, 1));
        ++i;
        continue;
      }
      if (c == ':') {
        Append(std::string_view(&f.TimeSeparator, 1));
        ++i;
        continue;
      }
      if (!IsLetter(c)) {
        Append(std::string_view(&c, 1));
        ++i;
        continue;
      }
      char token = Upper(c);
      if (token == 'A') {
        lastLetter = 'A';
        i = FormatA(pattern, i, clock12);
        continue;
      }
      size_t count = 1;
      while (i + count < pattern.size() && pattern[i + count] == c) ++count;
      const std::string_view run = pattern.substr(i, count);
      i += count;
      // M means minutes when the last letter token was an hour: in "h:mm" the separator doesn't
      // touch lastLetter, so H is still remembered. Since N is then stored, a second M, as in
      // "h:mm m", is the month again.
      if (token == 'M' && lastLetter == 'H') token = 'N';
      lastLetter = token;
      const int digits = count >= 2 ? 2 : 1;
      switch (token) {
        case 'C':
          Format(f.ShortDateFormat, level + 1);
          // Midnight is shown as a bare date. Milliseconds aren't looked at, so a value half a
          // second after midnight has no time part either.
          if (Hour != 0 || Minute != 0 || Second != 0) {
            Append(" ");
            Format(f.LongTimeFormat, level + 1);
          }
          break;
        case 'D':
          if (count <= 2)
            AppendNumber(Day, static_cast<int>(count));
          else if (count == 3)
            Append(f.ShortDayNames[static_cast<size_t>(WeekDay - 1)]);
          else if (count == 4)
            Append(f.LongDayNames[static_cast<size_t>(WeekDay - 1)]);
          else if (count == 5)
            Format(f.ShortDateFormat, level + 1);
          else
            Format(f.LongDateFormat, level + 1);
          break;
        case 'M':
          if (count <= 2)
            AppendNumber(Month, static_cast<int>(count));
          else if (Month >= 1 && Month <= 12)
            Append(count == 3 ? f.ShortMonthNames[static_cast<size_t>(Month - 1)]
                              : f.LongMonthNames[static_cast<size_t>(Month - 1)]);
          break;
        case 'Y':
          if (count <= 2)
            AppendNumber(Year % 100, 2);
          else
            AppendNumber(Year, 4);
          break;
        case 'H': {
          // A clock marker before the next hour token makes this hour one of a 12-hour clock.
          clock12 = clock12 || MarkerAhead(pattern, i);
          int hour = Hour;
          // Once set, clock12 holds for the rest of this pattern. 0 becomes 12, 12 stays, and 13
          // becomes 1.
          if (clock12) hour = hour == 0 ? 12 : hour > 12 ? hour - 12 : hour;
          AppendNumber(hour, digits);
          break;
        }
        case 'N':
          AppendNumber(Minute, digits);
          break;
        case 'S':
          AppendNumber(Second, digits);
          break;
        case 'T':
          Format(count == 1 ? f.ShortTimeFormat : f.LongTimeFormat, level + 1);
          break;
        default:
          Append(run);
      }
    }
  }

  const std::string& Text() const { return Out; }

 private:
  // The tokens that begin with "A"; returns the position after the token.
  size_t FormatA(std::string_view pattern, size_t pos, bool& clock12) {
    const bool morning = Hour < 12;
    if (StartsWithMarker(pattern, pos, "AM/PM")) {
      // The result is cut from the pattern itself and so keeps its case: "am/pm" gives "am" or
      // "pm", "AM/PM" gives capitals. The AMPM token below uses the locale's strings instead.
      Append(pattern.substr(morning ? pos : pos + 3, 2));
      clock12 = true;
      return pos + 5;
    }
    if (StartsWithMarker(pattern, pos, "A/P")) {
      Append(pattern.substr(morning ? pos : pos + 2, 1));
      clock12 = true;
      return pos + 3;
    }
    if (StartsWithMarker(pattern, pos, "AMPM")) {
      Append(morning ? DateTimeFormats.TimeAMString : DateTimeFormats.TimePMString);
      clock12 = true;
      return pos + 4;
    }
    // Tested before AAA, which would otherwise match the first three letters and leave the fourth
    // as plain text.
    if (StartsWithMarker(pattern, pos, "AAAA")) {
      Append(DateTimeFormats.LongDayNames[static_cast<size_t>(WeekDay - 1)]);
      return pos + 4;
    }
    if (StartsWithMarker(pattern, pos, "AAA")) {
      Append(DateTimeFormats.ShortDayNames[static_cast<size_t>(WeekDay - 1)]);
      return pos + 3;
    }
    Append(pattern.substr(pos, 1));
    return pos + 1;
  }

  // A clock marker stands between Pos and the next "H" (or the end), outside quoted text.
  static bool MarkerAhead(std::string_view pattern, size_t pos) {
    char quote = 0;
    for (size_t i = pos; i < pattern.size(); ++i) {
      const char c = pattern[i];
      if (quote) {
        if (c == quote) quote = 0;
      } else if (c == '"' || c == '\'') {
        quote = c;
      } else if (Upper(c) == 'H') {
        return false;
      } else if (Upper(c) == 'A' && StartsWithClockMarker(pattern, i)) {
        return true;
      }
    }
    return false;
  }

  void Append(std::string_view text) {
    // Returning early keeps the subtraction below from wrapping; text beyond the limit is cut off.
    if (Out.size() >= kMaxFormatted) return;
    Out.append(text.substr(0, kMaxFormatted - Out.size()));
  }

  void AppendNumber(int value, int digits) {
    std::string text = std::to_string(value);
    if (text.size() < static_cast<size_t>(digits))
      text.insert(0, static_cast<size_t>(digits) - text.size(), '0');
    Append(text);
  }

  int Year = 0, Month = 0, Day = 0, WeekDay = 1;
  int Hour = 0, Minute = 0, Second = 0, MilliSecond = 0;
  std::string Out;
};

}  // namespace

std::string DateTimeToText(std::string_view pattern, TDateTime value) {
  TDateFormatter formatter(value);
  // With the default settings, 45292.5 and an empty pattern give "1/1/24 12:00:00": the short
  // date, a blank and the long time.
  formatter.Format(pattern.empty() ? std::string_view("C") : pattern, 1);
  return formatter.Text();
}

std::string DateToText(TDateTime value) {
  return DateTimeToText(DateTimeFormats.ShortDateFormat, value);
}

std::string TimeToText(TDateTime value) {
  return DateTimeToText(DateTimeFormats.LongTimeFormat, value);
}

// Reading.

namespace {

// A cursor over text that it doesn't own, so the text must outlive it. Skip, Number and Marker
// leave P alone when nothing matches, which lets callers try alternatives. P has to stay within
// S.size(), as Marker subtracts the two.
class TTextScanner {
 public:
  explicit TTextScanner(std::string_view text) : S(text) {}

  void SkipBlanks() {
    while (P < S.size() && S[P] == ' ') ++P;
  }
  bool Skip(char c) {
    if (P < S.size() && S[P] == c) {
      ++P;
      return true;
    }
    return false;
  }
  // A number of 1 to MaxDigits digits.
  bool Number(int maxDigits, int& value, int* digits = nullptr) {
    // Stops at maxDigits and leaves the rest, so "12345" with a limit of 4 reads 1234. The largest
    // limit in use is 9, whose 999999999 still fits an int. Leading zeros count as digits, by
    // which TryParseDate tells "05" from "0005".
    size_t n = 0;
    long long v = 0;
    while (P + n < S.size() && n < static_cast<size_t>(maxDigits) && S[P + n] >= '0' &&
           S[P + n] <= '9')
      v = v * 10 + (S[P + n++] - '0');
    if (n == 0) return false;
    P += n;
    value = static_cast<int>(v);
    if (digits) *digits = static_cast<int>(n);
    return true;
  }
  // A morning or afternoon marker (the locale's strings, or AM and PM): 0 morning, 1 afternoon,
  // -1 none.
  int Marker() {
    const std::string_view markers[4] = {DateTimeFormats.TimeAMString, DateTimeFormats.TimePMString,
                                         "AM", "PM"};
    for (int k = 0; k < 4; ++k) {
      const std::string_view m = markers[k];
      if (m.empty() || S.size() - P < m.size()) continue;
      bool same = true;
      for (size_t i = 0; i < m.size() && same; ++i) same = Upper(S[P + i]) == Upper(m[i]);
      if (same) {
        P += m.size();
        return k % 2;
      }
    }
    return -1;
  }
  bool AtDigit() const { return P < S.size() && S[P] >= '0' && S[P] <= '9'; }
  bool AtEnd() const { return P >= S.size(); }
  size_t Pos() const { return P; }
  void SetPos(size_t pos) { P = pos; }

 private:
  std::string_view S;
  size_t P = 0;
};

// The order of day, month and year in the short date format: its first D, M or Y.
char DateOrder() {
  for (char c : DateTimeFormats.ShortDateFormat) {
    const char u = Upper(c);
    if (u == 'D' || u == 'M' || u == 'Y') return u;
  }
  return 'M';
}

int CurrentYear() {
  int year, month, day;
  DecodeDate(NowDateTime(), year, month, day);
  return year;
}

// A time from the scanner's position; false when none stands there or it is no valid time.
bool ScanTime(TTextScanner& scan, TDateTime& value) {
  scan.SkipBlanks();
  int marker = scan.Marker();
  if (marker >= 0) scan.SkipBlanks();
  int hour = 0, minute = 0, second = 0;
  // Only the hour is required, so "7" is 7:00, but a separator has to be followed by a number and
  // "7:" fails. Up to four digits are taken and the ranges are left to TryEncodeTime.
  if (!scan.Number(4, hour)) return false;
  const char separator = DateTimeFormats.TimeSeparator;
  if (scan.Skip(separator)) {
    if (!scan.Number(4, minute)) return false;
    if (scan.Skip(separator) && !scan.Number(4, second)) return false;
  }
  scan.SkipBlanks();
  if (marker < 0) {
    marker = scan.Marker();
    scan.SkipBlanks();
  }
  if (marker >= 0) {
    // With a marker, 12 is the first hour of its half: 12 am becomes 0 and 12 pm becomes 12, while
    // 3 pm becomes 15. Hours 0 and 13 are refused.
    if (hour < 1 || hour > 12) return false;
    if (hour == 12) hour = 0;
    if (marker == 1) hour += 12;
  }
  return TryEncodeTime(hour, minute, second, 0, value);
}

}  // namespace

bool TryParseDate(std::string_view text, TDateTime& value, size_t& end) {
  TTextScanner scan(text);
  const char separator = DateTimeFormats.DateSeparator;
  scan.SkipBlanks();
  int n1, n2, n3 = 0, digits1 = 0, digits3 = 0;
  if (!scan.Number(4, n1, &digits1) || !scan.Skip(separator) || !scan.Number(4, n2)) return false;
  bool three = false;
  // A separator without a number after it isn't the start of a year. The position then goes back
  // here, and the Skip further down takes the separator as a trailing one, as in "24.12." where
  // '.' is the separator.
  const size_t afterSecond = scan.Pos();
  if (scan.Skip(separator)) {
    if (scan.Number(4, n3, &digits3))
      three = true;
    else
      scan.SetPos(afterSecond);
  }
  int year, month, day;
  const char order = DateOrder();
  if (three) {
    int yearDigits = digits3;
    if (order == 'D') {
      day = n1, month = n2, year = n3;
    } else if (order == 'Y') {
      year = n1, month = n2, day = n3;
      yearDigits = digits1;
    } else {
      month = n1, day = n2, year = n3;
    }
    // Applies to years written with one or two digits. With a window of 50, 49 becomes 2049 and 50
    // becomes 1950; "0005" has four digits and stays year 5.
    if (yearDigits <= 2) year += year < Engine.Settings.CenturyWindow ? 2000 : 1900;
  } else {
    // Without a year, the current one is used, so 29 February is accepted only in a leap year.
    // Year-first formats read the two numbers as month and day.
    year = CurrentYear();
    if (order == 'D')
      day = n1, month = n2;
    else
      month = n1, day = n2;
  }
  scan.Skip(separator);
  scan.SkipBlanks();
  // The outputs are written only on success, so callers mustn't read end after a false result.
  if (!TryEncodeDate(year, month, day, value)) return false;
  end = scan.Pos();
  return true;
}

TDateTime ParseDate(std::string_view text) {
  TDateTime value;
  size_t end;
  if (!TryParseDate(text, value, end) || end != text.size()) throw EConvertError(kInvalidDateTime);
  return value;
}

TDateTime ParseTime(std::string_view text) {
  TTextScanner scan(text);
  TDateTime value;
  if (!ScanTime(scan, value) || !scan.AtEnd()) throw EConvertError(kInvalidDateTime);
  return value;
}

TDateTime ParseDuration(std::string_view text) {
  TTextScanner scan(text);
  scan.SkipBlanks();
  int days;
  // The count takes up to nine digits greedily, so something other than a digit must part it from
  // the hour. "2 days 03:04:05" gives 2 + 0.1278. The loop below skips to the next digit, so a
  // morning or afternoon marker counts only after the time.
  if (!scan.Number(9, days)) throw EConvertError(kInvalidDuration);
  while (!scan.AtEnd() && !scan.AtDigit()) scan.SetPos(scan.Pos() + 1);
  TDateTime time;
  if (!ScanTime(scan, time) || !scan.AtEnd()) throw EConvertError(kInvalidDuration);
  return days + time;
}

TDateTime NowDateTime() {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  tm local{};
  localtime_r(&now.tv_sec, &local);
  TDateTime date = 0, time = 0;
  TryEncodeDate(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, date);
  // A leap second can make tm_sec 60, which TryEncodeTime refuses; without the limit the time
  // would stay 0.
  TryEncodeTime(local.tm_hour, local.tm_min, std::min(local.tm_sec, 59),
                static_cast<int>(now.tv_nsec / 1000000), time);
  return date + time;
}

// The locale.

namespace {

// The locale name that the environment gives a category, as setlocale(Category, "") would.
std::string EnvironmentLocale(const char* category) {
  for (const char* name : {"LC_ALL", category, "LANG"}) {
    const char* value = std::getenv(name);
    if (value && *value) return value;
  }
  return "C";
}

bool IsCLocale(const std::string& name) {
  return name == "C" || name == "POSIX" || name.rfind("C.", 0) == 0;
}

// The Qt locale of an environment locale name ("de_DE.UTF-8@euro" is "de_DE").
QLocale QtLocaleOf(const std::string& name) {
  const size_t end = name.find_first_of(".@");
  return QLocale(QString::fromStdString(name.substr(0, end)));
}

// A Qt date format as a pattern: the month letters become "m", the date separator "/", and
// quoted text stays.
std::string PatternOf(const QString& format, char dateSeparator) {
  std::string out;
  bool quoted = false;
  // With '.' as the separator, "dd.MM.yyyy" becomes "dd/mm/yyyy", and TDateFormatter later writes
  // '.' for each '/' again.
  for (const char c : QStringToAnsi(format)) {
    if (c == '\'') quoted = !quoted;
    if (!quoted && c == 'M')
      out += 'm';
    else if (!quoted && c == dateSeparator)
      out += '/';
    else
      out += c;
  }
  return out;
}

// The first character of a date format that is neither a letter nor quoted text.
char SeparatorOf(const std::string& format, char fallback) {
  for (char c : format) {
    if (c == '\'' || c == '"') break;
    if (!IsLetter(c) && c != ' ' && c != ',') return c;
  }
  return fallback;
}

void ReadTimeLocale(const QLocale& locale) {
  TDateTimeFormats& f = DateTimeFormats;
  const QString shortDate = locale.dateFormat(QLocale::ShortFormat);
  // Found first, because both PatternOf calls below need it to know which character becomes '/'.
  f.DateSeparator = SeparatorOf(QStringToAnsi(shortDate), f.DateSeparator);
  f.ShortDateFormat = PatternOf(shortDate, f.DateSeparator);
  f.LongDateFormat = PatternOf(locale.dateFormat(QLocale::LongFormat), f.DateSeparator);
  for (int m = 0; m < 12; ++m) {
    f.ShortMonthNames[static_cast<size_t>(m)] =
        QStringToAnsi(locale.monthName(m + 1, QLocale::ShortFormat));
    f.LongMonthNames[static_cast<size_t>(m)] =
        QStringToAnsi(locale.monthName(m + 1, QLocale::LongFormat));
  }
  for (int d = 0; d < 7; ++d) {
    // Qt counts the days from Monday (1) to Sunday (7).
    const int qtDay = d == 0 ? 7 : d;
    f.ShortDayNames[static_cast<size_t>(d)] =
        QStringToAnsi(locale.dayName(qtDay, QLocale::ShortFormat));
    f.LongDayNames[static_cast<size_t>(d)] =
        QStringToAnsi(locale.dayName(qtDay, QLocale::LongFormat));
  }
  const std::string time = QStringToAnsi(locale.timeFormat(QLocale::LongFormat));
  // The hour's letters, then the separator that follows them.
  const size_t hour = time.find_first_of("hH");
  const bool leadingZero = hour != std::string::npos && hour + 1 < time.size() &&
                           (time[hour + 1] == 'h' || time[hour + 1] == 'H');
  if (hour != std::string::npos) {
    const size_t after = time.find_first_not_of("hH", hour);
    if (after != std::string::npos && !IsLetter(time[after])) f.TimeSeparator = time[after];
  }
  const bool clock12 = time.find_first_of("aA") != std::string::npos;
  const QString am = locale.amText(), pm = locale.pmText();
  if (!am.isEmpty()) f.TimeAMString = QStringToAnsi(am);
  if (!pm.isEmpty()) f.TimePMString = QStringToAnsi(pm);
  // The time patterns are put together from the findings above instead of converting Qt's own, so
  // a time zone in Qt's format doesn't get in. "h:mm:ss AP" gives "h:mm:ss AMPM" and "HH:mm:ss"
  // gives "hh:mm:ss"; TDateFormatter reads the mm after the hour as minutes.
  const std::string hourFormat = leadingZero ? "hh" : "h";
  const std::string suffix = clock12 ? " AMPM" : "";
  f.ShortTimeFormat = hourFormat + ":mm" + suffix;
  f.LongTimeFormat = hourFormat + ":mm:ss" + suffix;
}

}  // namespace

void InitDateTimeFormats() {
  // Starting from the defaults makes a repeated call independent of the last one. ReadTimeLocale
  // relies on this, as it leaves a separator or marker alone that the locale doesn't give.
  DateTimeFormats = TDateTimeFormats();
  Engine.Settings.DecimalSeparator = '.';
  const std::string timeName = EnvironmentLocale("LC_TIME");
  if (!IsCLocale(timeName)) ReadTimeLocale(QtLocaleOf(timeName));
  const std::string numericName = EnvironmentLocale("LC_NUMERIC");
  if (!IsCLocale(numericName)) {
    const std::string point = QStringToAnsi(QtLocaleOf(numericName).decimalPoint());
    if (!point.empty()) Engine.Settings.DecimalSeparator = point[0];
  }
}
