#pragma once
// The script runtime's own date and time routines: texts are read and written with the user's
// locale settings and the script's two-digit-year window.
//
// A date-time value is a double: the integer part counts days from 30 December 1899 (day 0),
// the fraction is the time of day. Negative values are read symmetrically: the date is that of
// the integer part (truncated toward zero), the time of day that of the fraction's magnitude.
#include <array>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

using TDateTime = double;

// A text that does not hold a valid date, time or duration, or fields of no valid date.
class EConvertError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The date settings of a run, read from the user's locale by InitDateTimeFormats. The formats
// are patterns of DateTimeToText, where "/" stands for the date separator and ":" for the time
// separator. The two-digit-year window is Engine.Settings.CenturyWindow (OPTION CENTURYWINDOW).
struct TDateTimeFormats {
  char DateSeparator = '/';
  std::string ShortDateFormat = "m/d/yy";
  std::string LongDateFormat = "mmmm d, yyyy";
  char TimeSeparator = ':';
  std::string TimeAMString = "am";
  std::string TimePMString = "pm";
  std::string ShortTimeFormat = "h:mm";
  std::string LongTimeFormat = "h:mm:ss";
  std::array<std::string, 12> ShortMonthNames{"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                              "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  std::array<std::string, 12> LongMonthNames{"January",   "February", "March",    "April",
                                             "May",       "June",     "July",     "August",
                                             "September", "October",  "November", "December"};
  // Sunday first.
  std::array<std::string, 7> ShortDayNames{"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  std::array<std::string, 7> LongDayNames{"Sunday",   "Monday", "Tuesday", "Wednesday",
                                          "Thursday", "Friday", "Saturday"};
};

#ifdef TAVISH_GUI_SIDE
// The window module reads the runtime's settings through a pointer, as it does the engine (see
// ScriptEngine.h).
extern TDateTimeFormats* RuntimeDateTimeFormats;
#define DateTimeFormats (*RuntimeDateTimeFormats)
#else
extern TDateTimeFormats DateTimeFormats;
#endif

// Reads the date, time and number settings of the user's locale (LC_ALL, LC_TIME, LC_NUMERIC,
// LANG) into DateTimeFormats and the decimal separator of Engine.Settings. The C and POSIX
// locales give the defaults above and ".".
void InitDateTimeFormats();

bool IsLeapYear(int year);
int DaysInMonth(int year, int month);

// The value of a date; EConvertError "Invalid date/time" outside years 1-9999, months 1-12 and
// the days of the month.
TDateTime EncodeDate(int year, int month, int day);
bool TryEncodeDate(int year, int month, int day, TDateTime& value);
// Year, month and day of a value; all 0 for values at or before day -693594 and for values
// beyond any date.
void DecodeDate(TDateTime value, int& year, int& month, int& day);
// 1 for Sunday to 7 for Saturday.
int DayOfWeek(TDateTime value);

// The fraction of a day; EConvertError above 23:59:59.999.
TDateTime EncodeTime(int hour, int minute, int second, int milliSecond);
bool TryEncodeTime(int hour, int minute, int second, int milliSecond, TDateTime& value);
void DecodeTime(TDateTime value, int& hour, int& minute, int& second, int& milliSecond);

// The packed date and time of the file system's old directory entries: year - 1980 in bits
// 25-31, month 21-24, day 16-20, hour 11-15, minute 5-10, seconds / 2 in bits 0-4.
TDateTime DosDateToDateTime(uint32_t packed);
// The reverse; 0 for years outside 1980-2099.
uint32_t DateTimeToDosDate(TDateTime value);

// The value formatted by a pattern (an empty pattern is "C"); at most 256 characters.
std::string DateTimeToText(std::string_view pattern, TDateTime value);
// The short date format and the long time format.
std::string DateToText(TDateTime value);
std::string TimeToText(TDateTime value);

// A date that takes the whole text, else EConvertError "Invalid date/time".
TDateTime ParseDate(std::string_view text);
// A date from the start of the text: true, the date and the position after it (trailing
// separator and blanks included), or false.
bool TryParseDate(std::string_view text, TDateTime& value, size_t& end);
// A time that takes the whole text, else EConvertError "Invalid date/time".
TDateTime ParseTime(std::string_view text);
// A day count, any non-digits, then a time; the whole text must be used. EConvertError
// "Invalid Format DDHHMMSS" otherwise.
TDateTime ParseDuration(std::string_view text);

// The current local date and time.
TDateTime NowDateTime();
