// The date and time routines: day numbers both ways, the packed file-system dates, the pattern
// formatter, and the date, time and duration readers with the two-digit-year window. The
// defaults of the C locale apply (ctest runs with LC_ALL=C TZ=UTC); a few cases read the
// settings of other locales.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "ScriptTestSupport.h"
#include "script/DateTimeRoutines.h"
#include "script/ScriptEngine.h"

namespace {

constexpr double kSecond = 1.0 / 86400;
// Saturday 1 January 2000.
constexpr double kNewYear2000 = 36526;
// 9:05:07 and 18:00:00 on that day.
constexpr double kMorning = kNewYear2000 + (9 * 3600 + 5 * 60 + 7) * kSecond;
constexpr double kEvening = kNewYear2000 + 0.75;

double Clock(int hour, int minute, int second) {
  return (hour * 3600 + minute * 60 + second) * kSecond;
}

class DateTimeRoutines : public ::testing::Test {
 protected:
  void SetUp() override { StartFunctionRun(); }
  void TearDown() override { StartFunctionRun(); }
};

TEST_F(DateTimeRoutines, RunStartsWithTheDefaultsOfTheCLocale) {
  const TDateTimeFormats& f = DateTimeFormats;
  EXPECT_EQ(f.DateSeparator, '/');
  EXPECT_EQ(f.ShortDateFormat, "m/d/yy");
  EXPECT_EQ(f.LongDateFormat, "mmmm d, yyyy");
  EXPECT_EQ(f.TimeSeparator, ':');
  EXPECT_EQ(f.TimeAMString, "am");
  EXPECT_EQ(f.TimePMString, "pm");
  EXPECT_EQ(f.ShortTimeFormat, "h:mm");
  EXPECT_EQ(f.LongTimeFormat, "h:mm:ss");
  EXPECT_EQ(Engine.Settings.DecimalSeparator, '.');
  EXPECT_EQ(Engine.Settings.CenturyWindow, 0);
}

TEST_F(DateTimeRoutines, EncodeDate) {
  struct TCase {
    int Year, Month, Day;
    std::optional<double> Value;
  };
  const TCase cases[] = {
      {1899, 12, 30, 0},    {1, 1, 1, -693593}, {9999, 12, 31, 2958465}, {2000, 1, 1, 36526},
      {2000, 2, 29, 36585}, {1905, 1, 2, 1829}, {1900, 2, 29, {}},       {2100, 2, 29, {}},
      {2000, 2, 30, {}},    {2000, 4, 31, {}},  {2000, 13, 1, {}},       {2000, 0, 1, {}},
      {2000, 1, 0, {}},     {0, 1, 1, {}},      {10000, 1, 1, {}},       {-5, 1, 1, {}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.Year) + "-" + std::to_string(c.Month) + "-" +
                 std::to_string(c.Day));
    if (c.Value) {
      EXPECT_EQ(EncodeDate(c.Year, c.Month, c.Day), *c.Value);
    } else {
      EXPECT_THROW(EncodeDate(c.Year, c.Month, c.Day), EConvertError);
      TDateTime value = 7;
      EXPECT_FALSE(TryEncodeDate(c.Year, c.Month, c.Day, value));
    }
  }
  try {
    EncodeDate(2000, 2, 30);
  } catch (const EConvertError& e) {
    EXPECT_STREQ(e.what(), "Invalid date/time");
  }
}

TEST_F(DateTimeRoutines, DecodeDate) {
  struct TCase {
    double Value;
    int Year, Month, Day;
  };
  const TCase cases[] = {
      {0, 1899, 12, 30},        {-693593, 1, 1, 1},
      {-693593.5, 1, 1, 1},     {-693594, 0, 0, 0},  // at or before day -693594: no date
      {-1e9, 0, 0, 0},          {2958465.5, 9999, 12, 31},
      {2958466, 0, 0, 0},  // after the last date
      {36585.999, 2000, 2, 29}, {36586, 2000, 3, 1},
      {36525, 1999, 12, 31},    {-1.25, 1899, 12, 29},  // the date of the integer part
      {1e300, 0, 0, 0},         {NAN, 0, 0, 0},
      {INFINITY, 0, 0, 0},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Value);
    int y = -1, m = -1, d = -1;
    DecodeDate(c.Value, y, m, d);
    EXPECT_EQ(y, c.Year);
    EXPECT_EQ(m, c.Month);
    EXPECT_EQ(d, c.Day);
  }
  // Every day of four centuries goes there and back, and the weekdays follow each other.
  for (int day = -36600; day < 110000; day += 1) {
    int y, m, d;
    DecodeDate(day, y, m, d);
    ASSERT_EQ(EncodeDate(y, m, d), day);
  }
  EXPECT_EQ(DayOfWeek(kNewYear2000), 7);  // Saturday
  EXPECT_EQ(DayOfWeek(kNewYear2000 + 1), 1);
  EXPECT_EQ(DayOfWeek(-693593), 2);  // 1 January of year 1, a Monday
  EXPECT_EQ(DayOfWeek(-1.25), 6);    // Friday 29 December 1899
}

TEST_F(DateTimeRoutines, EncodeAndDecodeTime) {
  struct TCase {
    int Hour, Minute, Second, Ms;
    std::optional<double> Value;
  };
  const TCase cases[] = {
      {0, 0, 0, 0, 0.0},   {12, 0, 0, 0, 0.5},
      {18, 0, 0, 0, 0.75}, {23, 59, 59, 999, (86400000.0 - 1) / 86400000.0},
      {24, 0, 0, 0, {}},   {0, 60, 0, 0, {}},
      {0, 0, 60, 0, {}},   {0, 0, 0, 1000, {}},
      {-1, 0, 0, 0, {}},   {0, -1, 0, 0, {}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.Hour) + ":" + std::to_string(c.Minute) + ":" +
                 std::to_string(c.Second) + "." + std::to_string(c.Ms));
    if (!c.Value) {
      EXPECT_THROW(EncodeTime(c.Hour, c.Minute, c.Second, c.Ms), EConvertError);
      continue;
    }
    const double value = EncodeTime(c.Hour, c.Minute, c.Second, c.Ms);
    EXPECT_DOUBLE_EQ(value, *c.Value);
    int h, m, s, ms;
    DecodeTime(kNewYear2000 + value, h, m, s, ms);
    EXPECT_EQ(h, c.Hour);
    EXPECT_EQ(m, c.Minute);
    EXPECT_EQ(s, c.Second);
    EXPECT_EQ(ms, c.Ms);
  }
  // A negative value's time of day is that of its fraction's magnitude.
  int h, m, s, ms;
  DecodeTime(-1.25, h, m, s, ms);
  EXPECT_EQ(h, 6);
  EXPECT_EQ(m, 0);
  // A fraction that rounds to a whole day is midnight of the next day.
  DecodeTime(kNewYear2000 + 0.9999999999, h, m, s, ms);
  EXPECT_EQ(h * 3600000 + m * 60000 + s * 1000 + ms, 0);
  int y, mo, d;
  DecodeDate(kNewYear2000 + 0.9999999999, y, mo, d);
  EXPECT_EQ(d, 2);
}

TEST_F(DateTimeRoutines, PackedFileSystemDates) {
  struct TCase {
    uint32_t Packed;
    double Value;
  };
  const TCase cases[] = {
      {0x00210000u, 29221},                      // 1 January 1980
      {0x28219001u, kEvening + 2 * kSecond},     // 1 January 2000 18:00:02
      {0xEF9FBF7Du, 73050 + Clock(23, 59, 58)},  // 31 December 2099 23:59:58
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Packed);
    EXPECT_NEAR(DosDateToDateTime(c.Packed), c.Value, 1e-9);
    EXPECT_EQ(DateTimeToDosDate(c.Value), c.Packed);
  }
  // Odd seconds are stored halved.
  EXPECT_EQ(DateTimeToDosDate(kEvening + 3 * kSecond), 0x28219001u);
  // Years outside 1980-2099 have no packed form.
  EXPECT_EQ(DateTimeToDosDate(EncodeDate(2100, 1, 1)), 0u);
  EXPECT_EQ(DateTimeToDosDate(EncodeDate(2100, 6, 15) + 0.5), 0u);
  EXPECT_EQ(DateTimeToDosDate(EncodeDate(1979, 12, 31)), 0u);
  EXPECT_EQ(DateTimeToDosDate(-700000), 0u);
  // A packed value of no date (month 0) is refused.
  EXPECT_THROW(DosDateToDateTime(0), EConvertError);
  EXPECT_THROW(DosDateToDateTime(0x0021F000u), EConvertError);  // hour 30
}

TEST_F(DateTimeRoutines, FormatByPattern) {
  struct TCase {
    std::string Pattern;
    double Value;
    std::string Text;
  };
  const std::vector<TCase> cases = {
      {"", 0, "12/30/99"},
      {"c", kEvening, "1/1/00 18:00:00"},
      {"C", kMorning, "1/1/00 9:05:07"},
      {"c", kNewYear2000 + 0.0000001, "1/1/00"},  // milliseconds are not looked at
      {"d/m/yy", kMorning, "1/1/00"},
      {"dd.mm.yyyy", kMorning, "01.01.2000"},
      {"Dd", kMorning, "11"},  // two tokens of one letter
      {"ddd dddd", kMorning, "Sat Saturday"},
      {"ddddd", kMorning, "1/1/00"},
      {"dddddd", kMorning, "January 1, 2000"},
      {"ddddddddd", kMorning, "January 1, 2000"},
      {"mmm mmmm mmmmmm", kMorning, "Jan January January"},
      {"y yy yyy yyyyy", kMorning, "00 00 2000 2000"},
      {"yyyy", EncodeDate(5, 3, 4), "0005"},
      {"h:m:s", kMorning, "9:5:7"},
      {"hh:mm:ss", kMorning, "09:05:07"},
      {"hhhh:nnnn:ssss", kMorning, "09:05:07"},
      {"h m", kMorning, "9 5"},      // M right after an H token is minutes
      {"h x m", kMorning, "9 x 1"},  // another letter token between: the month
      {"h-M", kMorning, "9-5"},
      {"m h", kMorning, "1 9"},
      {"h:nn am/pm", kEvening, "6:00 pm"},
      {"h:nn AM/PM", kMorning, "9:05 AM"},
      {"h:nn Am/pM", kEvening, "6:00 pM"},
      {"h:nn am/pm", kNewYear2000, "12:00 am"},
      {"h:nn am/pm", kNewYear2000 + 0.5, "12:00 pm"},
      {"h a/p", kEvening, "6 p"},
      {"h A/P", kMorning, "9 A"},
      {"h ampm", kEvening, "6 pm"},
      {"h AMPM", kMorning, "9 am"},
      {"am/pm h", kEvening, "pm 6"},        // the 12-hour clock stays set
      {"h h am/pm", kEvening, "18 6 pm"},   // the first H sees the second before the marker
      {"h 'am/pm'", kEvening, "18 am/pm"},  // quoted text is no marker
      {"aaa aaaa", kMorning, "Sat Saturday"},
      {"a b", kMorning, "a b"},
      {"\"yyyy\" yyyy", kMorning, "yyyy 2000"},
      {"'dd", kMorning, "dd"},
      {"t", kEvening, "18:00"},
      {"tt", kEvening, "18:00:00"},
      {"h/n", kMorning, "9/5"},
      {"yyyy-mm-dd hh:nn", -1.25, "1899-12-29 06:00"},
      {std::string(300, 'x'), kMorning, std::string(256, 'x')},
      {"[" + std::string(300, '-') + "]", kMorning, "[" + std::string(255, '-')},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Pattern);
    EXPECT_EQ(DateTimeToText(c.Pattern, c.Value), c.Text);
  }
  EXPECT_EQ(DateToText(kEvening), "1/1/00");
  EXPECT_EQ(TimeToText(kEvening), "18:00:00");
}

TEST_F(DateTimeRoutines, FormatsInsideFormatsGoTwoLevelsDeep) {
  DateTimeFormats.ShortDateFormat = "ddddd|d";
  DateTimeFormats.LongTimeFormat = "tt|h";
  // The short date format expands at the second level, where its own "ddddd" gives nothing.
  EXPECT_EQ(DateTimeToText("ddddd", kEvening), "|1");
  EXPECT_EQ(DateTimeToText("c", kEvening), "|1 |18");
  EXPECT_EQ(DateTimeToText("[tt]", kEvening), "[|18]");
}

TEST_F(DateTimeRoutines, ReadDates) {
  struct TCase {
    std::string Text;
    int Window;
    std::string ShortDate;
    int Year, Month, Day;  // year 0: not a date
  };
  const std::vector<TCase> cases = {
      {"1/2/05", 0, "m/d/yy", 1905, 1, 2},
      {"1/2/05", 50, "m/d/yy", 2005, 1, 2},
      {"1/2/75", 50, "m/d/yy", 1975, 1, 2},
      {"1/2/49", 50, "m/d/yy", 2049, 1, 2},
      {"1/2/50", 50, "m/d/yy", 1950, 1, 2},
      {"1/2/5", 99, "m/d/yy", 2005, 1, 2},
      {"1/2/2005", 50, "m/d/yy", 2005, 1, 2},
      {"1/2/0005", 50, "m/d/yy", 5, 1, 2},  // four digits are never windowed
      {"  12/31/1999/  ", 0, "m/d/yy", 1999, 12, 31},
      {"2/29/2000", 0, "m/d/yy", 2000, 2, 29},
      {"1/2/05", 0, "d/m/yy", 1905, 2, 1},
      {"dd/mm/yyyy", 0, "d/m/yy", 0, 0, 0},
      {"2005/1/2", 0, "yyyy/mm/dd", 2005, 1, 2},
      {"05/1/2", 0, "yyyy/mm/dd", 1905, 1, 2},
      {"2/29/1900", 0, "m/d/yy", 0, 0, 0},
      {"2/30/2000", 0, "m/d/yy", 0, 0, 0},
      {"13/1/2000", 0, "m/d/yy", 0, 0, 0},
      {"0/1/2000", 0, "m/d/yy", 0, 0, 0},
      {"1/2/2003x", 0, "m/d/yy", 0, 0, 0},
      {"1/2/2003 10:00", 0, "m/d/yy", 0, 0, 0},
      {"12345/1/1", 0, "m/d/yy", 0, 0, 0},
      {"1/2/12345", 0, "m/d/yy", 0, 0, 0},
      {"1-2-2003", 0, "m/d/yy", 0, 0, 0},
      {"1/", 0, "m/d/yy", 0, 0, 0},
      {"/1/2", 0, "m/d/yy", 0, 0, 0},
      {"", 0, "m/d/yy", 0, 0, 0},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Text + " window " + std::to_string(c.Window) + " " + c.ShortDate);
    Engine.Settings.CenturyWindow = c.Window;
    DateTimeFormats.ShortDateFormat = c.ShortDate;
    if (c.Year == 0) {
      EXPECT_THROW(ParseDate(c.Text), EConvertError);
    } else {
      EXPECT_EQ(ParseDate(c.Text), EncodeDate(c.Year, c.Month, c.Day));
    }
  }
  // Two numbers are a day of the current year.
  DateTimeFormats.ShortDateFormat = "m/d/yy";
  int year, month, day;
  DecodeDate(NowDateTime(), year, month, day);
  EXPECT_EQ(ParseDate("3/4"), EncodeDate(year, 3, 4));
  EXPECT_EQ(ParseDate("3/4/"), EncodeDate(year, 3, 4));
  // The reader that stops after the date, for a date followed by a time.
  TDateTime value = 0;
  size_t end = 0;
  ASSERT_TRUE(TryParseDate("1/2/2003 10:00", value, end));
  EXPECT_EQ(value, 37623);
  EXPECT_EQ(end, 9u);
  EXPECT_FALSE(TryParseDate("x1/2/2003", value, end));
  try {
    ParseDate("x");
  } catch (const EConvertError& e) {
    EXPECT_STREQ(e.what(), "Invalid date/time");
  }
}

TEST_F(DateTimeRoutines, ReadTimes) {
  struct TCase {
    std::string Text;
    double Value;  // -1: not a time
  };
  const std::vector<TCase> cases = {
      {"12:30 PM", Clock(12, 30, 0)},
      {"12:30 AM", Clock(0, 30, 0)},
      {"13:00 PM", -1},
      {"0:30 AM", -1},
      {"12:30pm", Clock(12, 30, 0)},
      {"PM 1:05", Clock(13, 5, 0)},
      {"am 11:59:59", Clock(11, 59, 59)},
      {"10", Clock(10, 0, 0)},
      {"1:2:3", Clock(1, 2, 3)},
      {" 7:15 ", Clock(7, 15, 0)},
      {"23:59:59", Clock(23, 59, 59)},
      {"0:00", 0},
      {"24:00", -1},
      {"10:60", -1},
      {"10:00:60", -1},
      {"10:", -1},
      {"10:00:", -1},
      {"7:15 x", -1},
      {"7:15 PM PM", -1},
      {"7.15", -1},
      {"", -1},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Text);
    if (c.Value < 0)
      EXPECT_THROW(ParseTime(c.Text), EConvertError);
    else
      EXPECT_NEAR(ParseTime(c.Text), c.Value, 1e-12);
  }
}

TEST_F(DateTimeRoutines, ReadDurations) {
  struct TCase {
    std::string Text;
    double Value;  // -1: not a duration
  };
  const std::vector<TCase> cases = {
      {"2 01:00:00", 2 + Clock(1, 0, 0)},
      {"0 00:00:01", Clock(0, 0, 1)},
      {"10d 5:30", 10 + Clock(5, 30, 0)},
      {"1 1:00 PM", 1 + Clock(13, 0, 0)},
      {"  3:: 4", 3 + Clock(4, 0, 0)},
      {"3", -1},
      {"x 1:00", -1},
      {"1 25:00", -1},
      {"1 1:00 y", -1},
      {"", -1},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Text);
    if (c.Value < 0) {
      EXPECT_THROW(ParseDuration(c.Text), EConvertError);
    } else {
      EXPECT_NEAR(ParseDuration(c.Text), c.Value, 1e-12);
    }
  }
  try {
    ParseDuration("3");
  } catch (const EConvertError& e) {
    EXPECT_STREQ(e.what(), "Invalid Format DDHHMMSS");
  }
}

// The settings of a locale other than C: names, separators, the hour format and the clock.
TEST_F(DateTimeRoutines, SettingsOfOtherLocales) {
  const char* saved = std::getenv("LC_ALL");
  const std::string keep = saved ? saved : "";

  setenv("LC_ALL", "de_DE.UTF-8", 1);
  InitDateTimeFormats();
  EXPECT_EQ(DateTimeFormats.DateSeparator, '.');
  EXPECT_EQ(DateTimeFormats.TimeSeparator, ':');
  EXPECT_EQ(DateTimeFormats.ShortTimeFormat, "hh:mm");
  EXPECT_EQ(DateTimeFormats.LongTimeFormat, "hh:mm:ss");
  EXPECT_EQ(Engine.Settings.DecimalSeparator, ',');
  EXPECT_EQ(DateTimeToText("dddd d mmmm", kEvening), "Samstag 1 Januar");
  EXPECT_EQ(DateTimeToText("dd/mm/yyyy", kEvening), "01.01.2000");
  EXPECT_EQ(ParseDate("2.1.2005"), EncodeDate(2005, 1, 2));  // day first, as the locale writes

  setenv("LC_ALL", "en_US.UTF-8", 1);
  InitDateTimeFormats();
  EXPECT_EQ(DateTimeFormats.LongTimeFormat, "h:mm:ss AMPM");
  EXPECT_EQ(DateTimeToText("tt", kEvening), "6:00:00 PM");
  EXPECT_EQ(ParseTime("6:00 PM"), 0.75);

  if (saved)
    setenv("LC_ALL", keep.c_str(), 1);
  else
    unsetenv("LC_ALL");
  InitDateTimeFormats();
  EXPECT_EQ(DateTimeFormats.ShortDateFormat, "m/d/yy");
}

}  // namespace
