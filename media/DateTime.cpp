#include "media/DateTime.h"

#include <ctime>
#include <utility>

namespace {

std::function<double()>& Source() {
  static std::function<double()> TheSource;
  return TheSource;
}

// Days from 1899-12-30 to the date (proleptic Gregorian calendar).
long DaysFromEpoch(int Year, int Month, int Day) {
  // Days since 1970-01-01 by the civil-from-days method, then moved to 1899-12-30.
  int Y = Year - (Month <= 2 ? 1 : 0);
  long Era = (Y >= 0 ? Y : Y - 399) / 400;
  long YearOfEra = Y - Era * 400;
  long DayOfYear = (153 * (Month + (Month > 2 ? -3 : 9)) + 2) / 5 + Day - 1;
  long DayOfEra = YearOfEra * 365 + YearOfEra / 4 - YearOfEra / 100 + DayOfYear;
  return Era * 146097 + DayOfEra - 719468 + 25569;
}

}  // namespace

double EncodeDateTime(int Year, int Month, int Day, int Hour, int Minute, int Second) {
  return static_cast<double>(DaysFromEpoch(Year, Month, Day)) +
         (Hour * 3600.0 + Minute * 60.0 + Second) / 86400.0;
}

double Now() {
  if (Source()) return Source()();
  std::time_t T = std::time(nullptr);
  std::tm Local{};
  localtime_r(&T, &Local);
  return EncodeDateTime(Local.tm_year + 1900, Local.tm_mon + 1, Local.tm_mday, Local.tm_hour,
                        Local.tm_min, Local.tm_sec);
}

void SetNowSource(std::function<double()> NewSource) {
  Source() = std::move(NewSource);
}
