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

TSplit Split(TDateTime Value) {
  TSplit s;
  if (!std::isfinite(Value) || std::fabs(Value) > 1e9) return s;
  const double whole = std::trunc(Value);
  s.Day = static_cast<long long>(whole);
  s.Ms = std::llround(std::fabs(Value - whole) * kMsPerDay);
  if (s.Ms >= kMsPerDay) {
    s.Ms = 0;
    s.Day += Value < 0 ? -1 : 1;
  }
  s.Valid = true;
  return s;
}

}  // namespace

bool IsLeapYear(int Year) {
  return Year % 4 == 0 && (Year % 100 != 0 || Year % 400 == 0);
}

int DaysInMonth(int Year, int Month) {
  if (Month < 1 || Month > 12) return 0;
  return kMonthDays[IsLeapYear(Year) ? 1 : 0][Month - 1];
}

bool TryEncodeDate(int Year, int Month, int Day, TDateTime& Value) {
  if (Year < 1 || Year > 9999 || Month < 1 || Month > 12 || Day < 1 ||
      Day > DaysInMonth(Year, Month))
    return false;
  long long day = Day;
  for (int m = 1; m < Month; ++m) day += DaysInMonth(Year, m);
  const long long y = Year - 1;
  Value = static_cast<double>(y * 365 + y / 4 - y / 100 + y / 400 + day - kDateDelta);
  return true;
}

TDateTime EncodeDate(int Year, int Month, int Day) {
  TDateTime value;
  if (!TryEncodeDate(Year, Month, Day, value)) throw EConvertError(kInvalidDateTime);
  return value;
}

void DecodeDate(TDateTime Value, int& Year, int& Month, int& Day) {
  Year = Month = Day = 0;
  const TSplit s = Split(Value);
  const long long number = s.Day + kDateDelta;
  if (!s.Valid || number <= 0 || number > kLastDay) return;
  constexpr long long kD1 = 365, kD4 = kD1 * 4 + 1, kD100 = kD4 * 25 - 1, kD400 = kD100 * 4 + 1;
  long long t = number - 1;
  long long y = 1;
  y += t / kD400 * 400;
  t %= kD400;
  long long i = t / kD100;
  long long d = t % kD100;
  if (i == 4) {
    --i;
    d += kD100;
  }
  y += i * 100;
  y += d / kD4 * 4;
  d %= kD4;
  i = d / kD1;
  d %= kD1;
  if (i == 4) {
    --i;
    d += kD1;
  }
  y += i;
  Year = static_cast<int>(y);
  int m = 1;
  while (d >= DaysInMonth(Year, m)) d -= DaysInMonth(Year, m++);
  Month = m;
  Day = static_cast<int>(d) + 1;
}

int DayOfWeek(TDateTime Value) {
  const TSplit s = Split(Value);
  const long long number = s.Day + kDateDelta;
  // Day number 1 (1 January of year 1) was a Monday.
  return static_cast<int>(((number % 7) + 7) % 7) + 1;
}

bool TryEncodeTime(int Hour, int Minute, int Second, int MilliSecond, TDateTime& Value) {
  if (Hour < 0 || Hour > 23 || Minute < 0 || Minute > 59 || Second < 0 || Second > 59 ||
      MilliSecond < 0 || MilliSecond > 999)
    return false;
  Value =
      static_cast<double>(((Hour * 60LL + Minute) * 60 + Second) * 1000 + MilliSecond) / kMsPerDay;
  return true;
}

TDateTime EncodeTime(int Hour, int Minute, int Second, int MilliSecond) {
  TDateTime value;
  if (!TryEncodeTime(Hour, Minute, Second, MilliSecond, value))
    throw EConvertError(kInvalidDateTime);
  return value;
}

void DecodeTime(TDateTime Value, int& Hour, int& Minute, int& Second, int& MilliSecond) {
  const long long ms = Split(Value).Ms;
  Hour = static_cast<int>(ms / 3600000);
  Minute = static_cast<int>(ms / 60000 % 60);
  Second = static_cast<int>(ms / 1000 % 60);
  MilliSecond = static_cast<int>(ms % 1000);
}

TDateTime DosDateToDateTime(uint32_t Packed) {
  const TDateTime date =
      EncodeDate(static_cast<int>(Packed >> 25) + 1980, static_cast<int>(Packed >> 21 & 15),
                 static_cast<int>(Packed >> 16 & 31));
  const TDateTime time =
      EncodeTime(static_cast<int>(Packed >> 11 & 31), static_cast<int>(Packed >> 5 & 63),
                 static_cast<int>(Packed & 31) * 2, 0);
  return date + time;
}

uint32_t DateTimeToDosDate(TDateTime Value) {
  int year, month, day, hour, minute, second, ms;
  DecodeDate(Value, year, month, day);
  if (year < 1980 || year > 2099) return 0;
  DecodeTime(Value, hour, minute, second, ms);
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
bool StartsWithMarker(std::string_view Pattern, size_t Pos, std::string_view Marker) {
  if (Pattern.size() - Pos < Marker.size()) return false;
  for (size_t i = 0; i < Marker.size(); ++i)
    if (Upper(Pattern[Pos + i]) != Marker[i]) return false;
  return true;
}

bool StartsWithClockMarker(std::string_view Pattern, size_t Pos) {
  return StartsWithMarker(Pattern, Pos, "AM/PM") || StartsWithMarker(Pattern, Pos, "A/P") ||
         StartsWithMarker(Pattern, Pos, "AMPM");
}

class TDateFormatter {
 public:
  explicit TDateFormatter(TDateTime Value) {
    DecodeDate(Value, Year, Month, Day);
    DecodeTime(Value, Hour, Minute, Second, MilliSecond);
    WeekDay = DayOfWeek(Value);
  }

  // Formats a pattern at a nesting level: 1 for the outermost pattern, 2 for a format expanded
  // inside it; a format met at level 2 produces nothing.
  void Format(std::string_view Pattern, int Level) {
    if (Level > 2) return;
    bool clock12 = false;
    char lastLetter = 0;
    const TDateTimeFormats& f = DateTimeFormats;
    size_t i = 0;
    while (i < Pattern.size()) {
      const char c = Pattern[i];
      if (c == '"' || c == '\'') {
        const size_t close = Pattern.find(c, i + 1);
        const size_t end = close == std::string_view::npos ? Pattern.size() : close;
        Append(Pattern.substr(i + 1, end - i - 1));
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
        i = FormatA(Pattern, i, clock12);
        continue;
      }
      size_t count = 1;
      while (i + count < Pattern.size() && Pattern[i + count] == c) ++count;
      const std::string_view run = Pattern.substr(i, count);
      i += count;
      if (token == 'M' && lastLetter == 'H') token = 'N';
      lastLetter = token;
      const int digits = count >= 2 ? 2 : 1;
      switch (token) {
        case 'C':
          Format(f.ShortDateFormat, Level + 1);
          if (Hour != 0 || Minute != 0 || Second != 0) {
            Append(" ");
            Format(f.LongTimeFormat, Level + 1);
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
            Format(f.ShortDateFormat, Level + 1);
          else
            Format(f.LongDateFormat, Level + 1);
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
          clock12 = clock12 || MarkerAhead(Pattern, i);
          int hour = Hour;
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
          Format(count == 1 ? f.ShortTimeFormat : f.LongTimeFormat, Level + 1);
          break;
        default:
          Append(run);
      }
    }
  }

  const std::string& Text() const { return Out; }

 private:
  // The tokens that begin with "A"; returns the position after the token.
  size_t FormatA(std::string_view Pattern, size_t Pos, bool& Clock12) {
    const bool morning = Hour < 12;
    if (StartsWithMarker(Pattern, Pos, "AM/PM")) {
      Append(Pattern.substr(morning ? Pos : Pos + 3, 2));
      Clock12 = true;
      return Pos + 5;
    }
    if (StartsWithMarker(Pattern, Pos, "A/P")) {
      Append(Pattern.substr(morning ? Pos : Pos + 2, 1));
      Clock12 = true;
      return Pos + 3;
    }
    if (StartsWithMarker(Pattern, Pos, "AMPM")) {
      Append(morning ? DateTimeFormats.TimeAMString : DateTimeFormats.TimePMString);
      Clock12 = true;
      return Pos + 4;
    }
    if (StartsWithMarker(Pattern, Pos, "AAAA")) {
      Append(DateTimeFormats.LongDayNames[static_cast<size_t>(WeekDay - 1)]);
      return Pos + 4;
    }
    if (StartsWithMarker(Pattern, Pos, "AAA")) {
      Append(DateTimeFormats.ShortDayNames[static_cast<size_t>(WeekDay - 1)]);
      return Pos + 3;
    }
    Append(Pattern.substr(Pos, 1));
    return Pos + 1;
  }

  // A clock marker stands between Pos and the next "H" (or the end), outside quoted text.
  static bool MarkerAhead(std::string_view Pattern, size_t Pos) {
    char quote = 0;
    for (size_t i = Pos; i < Pattern.size(); ++i) {
      const char c = Pattern[i];
      if (quote) {
        if (c == quote) quote = 0;
      } else if (c == '"' || c == '\'') {
        quote = c;
      } else if (Upper(c) == 'H') {
        return false;
      } else if (Upper(c) == 'A' && StartsWithClockMarker(Pattern, i)) {
        return true;
      }
    }
    return false;
  }

  void Append(std::string_view Text) {
    if (Out.size() >= kMaxFormatted) return;
    Out.append(Text.substr(0, kMaxFormatted - Out.size()));
  }

  void AppendNumber(int Value, int Digits) {
    std::string text = std::to_string(Value);
    if (text.size() < static_cast<size_t>(Digits))
      text.insert(0, static_cast<size_t>(Digits) - text.size(), '0');
    Append(text);
  }

  int Year = 0, Month = 0, Day = 0, WeekDay = 1;
  int Hour = 0, Minute = 0, Second = 0, MilliSecond = 0;
  std::string Out;
};

}  // namespace

std::string DateTimeToText(std::string_view Pattern, TDateTime Value) {
  TDateFormatter formatter(Value);
  formatter.Format(Pattern.empty() ? std::string_view("C") : Pattern, 1);
  return formatter.Text();
}

std::string DateToText(TDateTime Value) {
  return DateTimeToText(DateTimeFormats.ShortDateFormat, Value);
}

std::string TimeToText(TDateTime Value) {
  return DateTimeToText(DateTimeFormats.LongTimeFormat, Value);
}

// Reading.

namespace {

class TTextScanner {
 public:
  explicit TTextScanner(std::string_view Text) : S(Text) {}

  void SkipBlanks() {
    while (P < S.size() && S[P] == ' ') ++P;
  }
  bool Skip(char C) {
    if (P < S.size() && S[P] == C) {
      ++P;
      return true;
    }
    return false;
  }
  // A number of 1 to MaxDigits digits.
  bool Number(int MaxDigits, int& Value, int* Digits = nullptr) {
    size_t n = 0;
    long long v = 0;
    while (P + n < S.size() && n < static_cast<size_t>(MaxDigits) && S[P + n] >= '0' &&
           S[P + n] <= '9')
      v = v * 10 + (S[P + n++] - '0');
    if (n == 0) return false;
    P += n;
    Value = static_cast<int>(v);
    if (Digits) *Digits = static_cast<int>(n);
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
  void SetPos(size_t Pos) { P = Pos; }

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
bool ScanTime(TTextScanner& Scan, TDateTime& Value) {
  Scan.SkipBlanks();
  int marker = Scan.Marker();
  if (marker >= 0) Scan.SkipBlanks();
  int hour = 0, minute = 0, second = 0;
  if (!Scan.Number(4, hour)) return false;
  const char separator = DateTimeFormats.TimeSeparator;
  if (Scan.Skip(separator)) {
    if (!Scan.Number(4, minute)) return false;
    if (Scan.Skip(separator) && !Scan.Number(4, second)) return false;
  }
  Scan.SkipBlanks();
  if (marker < 0) {
    marker = Scan.Marker();
    Scan.SkipBlanks();
  }
  if (marker >= 0) {
    if (hour < 1 || hour > 12) return false;
    if (hour == 12) hour = 0;
    if (marker == 1) hour += 12;
  }
  return TryEncodeTime(hour, minute, second, 0, Value);
}

}  // namespace

bool TryParseDate(std::string_view Text, TDateTime& Value, size_t& End) {
  TTextScanner scan(Text);
  const char separator = DateTimeFormats.DateSeparator;
  scan.SkipBlanks();
  int n1, n2, n3 = 0, digits1 = 0, digits3 = 0;
  if (!scan.Number(4, n1, &digits1) || !scan.Skip(separator) || !scan.Number(4, n2)) return false;
  bool three = false;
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
    if (yearDigits <= 2) year += year < Engine.Settings.CenturyWindow ? 2000 : 1900;
  } else {
    year = CurrentYear();
    if (order == 'D')
      day = n1, month = n2;
    else
      month = n1, day = n2;
  }
  scan.Skip(separator);
  scan.SkipBlanks();
  if (!TryEncodeDate(year, month, day, Value)) return false;
  End = scan.Pos();
  return true;
}

TDateTime ParseDate(std::string_view Text) {
  TDateTime value;
  size_t end;
  if (!TryParseDate(Text, value, end) || end != Text.size()) throw EConvertError(kInvalidDateTime);
  return value;
}

TDateTime ParseTime(std::string_view Text) {
  TTextScanner scan(Text);
  TDateTime value;
  if (!ScanTime(scan, value) || !scan.AtEnd()) throw EConvertError(kInvalidDateTime);
  return value;
}

TDateTime ParseDuration(std::string_view Text) {
  TTextScanner scan(Text);
  scan.SkipBlanks();
  int days;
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
  TryEncodeTime(local.tm_hour, local.tm_min, std::min(local.tm_sec, 59),
                static_cast<int>(now.tv_nsec / 1000000), time);
  return date + time;
}

// The locale.

namespace {

// The locale name that the environment gives a category, as setlocale(Category, "") would.
std::string EnvironmentLocale(const char* Category) {
  for (const char* name : {"LC_ALL", Category, "LANG"}) {
    const char* value = std::getenv(name);
    if (value && *value) return value;
  }
  return "C";
}

bool IsCLocale(const std::string& Name) {
  return Name == "C" || Name == "POSIX" || Name.rfind("C.", 0) == 0;
}

// The Qt locale of an environment locale name ("de_DE.UTF-8@euro" is "de_DE").
QLocale QtLocaleOf(const std::string& Name) {
  const size_t end = Name.find_first_of(".@");
  return QLocale(QString::fromStdString(Name.substr(0, end)));
}

// A Qt date format as a pattern: the month letters become "m", the date separator "/", and
// quoted text stays.
std::string PatternOf(const QString& Format, char DateSeparator) {
  std::string out;
  bool quoted = false;
  for (const char c : QStringToAnsi(Format)) {
    if (c == '\'') quoted = !quoted;
    if (!quoted && c == 'M')
      out += 'm';
    else if (!quoted && c == DateSeparator)
      out += '/';
    else
      out += c;
  }
  return out;
}

// The first character of a date format that is neither a letter nor quoted text.
char SeparatorOf(const std::string& Format, char Default) {
  for (char c : Format) {
    if (c == '\'' || c == '"') break;
    if (!IsLetter(c) && c != ' ' && c != ',') return c;
  }
  return Default;
}

void ReadTimeLocale(const QLocale& Locale) {
  TDateTimeFormats& f = DateTimeFormats;
  const QString shortDate = Locale.dateFormat(QLocale::ShortFormat);
  f.DateSeparator = SeparatorOf(QStringToAnsi(shortDate), f.DateSeparator);
  f.ShortDateFormat = PatternOf(shortDate, f.DateSeparator);
  f.LongDateFormat = PatternOf(Locale.dateFormat(QLocale::LongFormat), f.DateSeparator);
  for (int m = 0; m < 12; ++m) {
    f.ShortMonthNames[static_cast<size_t>(m)] =
        QStringToAnsi(Locale.monthName(m + 1, QLocale::ShortFormat));
    f.LongMonthNames[static_cast<size_t>(m)] =
        QStringToAnsi(Locale.monthName(m + 1, QLocale::LongFormat));
  }
  for (int d = 0; d < 7; ++d) {
    // Qt counts the days from Monday (1) to Sunday (7).
    const int qtDay = d == 0 ? 7 : d;
    f.ShortDayNames[static_cast<size_t>(d)] =
        QStringToAnsi(Locale.dayName(qtDay, QLocale::ShortFormat));
    f.LongDayNames[static_cast<size_t>(d)] =
        QStringToAnsi(Locale.dayName(qtDay, QLocale::LongFormat));
  }
  const std::string time = QStringToAnsi(Locale.timeFormat(QLocale::LongFormat));
  // The hour's letters, then the separator that follows them.
  const size_t hour = time.find_first_of("hH");
  const bool leadingZero = hour != std::string::npos && hour + 1 < time.size() &&
                           (time[hour + 1] == 'h' || time[hour + 1] == 'H');
  if (hour != std::string::npos) {
    const size_t after = time.find_first_not_of("hH", hour);
    if (after != std::string::npos && !IsLetter(time[after])) f.TimeSeparator = time[after];
  }
  const bool clock12 = time.find_first_of("aA") != std::string::npos;
  const QString am = Locale.amText(), pm = Locale.pmText();
  if (!am.isEmpty()) f.TimeAMString = QStringToAnsi(am);
  if (!pm.isEmpty()) f.TimePMString = QStringToAnsi(pm);
  const std::string hourFormat = leadingZero ? "hh" : "h";
  const std::string suffix = clock12 ? " AMPM" : "";
  f.ShortTimeFormat = hourFormat + ":mm" + suffix;
  f.LongTimeFormat = hourFormat + ":mm:ss" + suffix;
}

}  // namespace

void InitDateTimeFormats() {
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
