/*
 * Expresses dates and times as a day count with a fraction. Now asks the function held by Source
 * first and reads the system clock only when that is empty.
 */
#include "media/DateTime.h"

#include <ctime>
#include <utility>

namespace {

std::function<double()>& Source() {
  static std::function<double()> theSource;
  return theSource;
}

// Days from 1899-12-30 to the date (proleptic Gregorian calendar).
long DaysFromEpoch(int year, int month, int day) {
  // Days since 1970-01-01 by the civil-from-days method, then moved to 1899-12-30.
  int y = year - (month <= 2 ? 1 : 0);
  // Rounds down for negative years too, which keeps yearOfEra within 0 to 399.
  long era = (y >= 0 ? y : y - 399) / 400;
  long yearOfEra = y - era * 400;
  // Years start in March here, so the leap day comes last. 30 December gives (153 * 9 + 2) / 5 +
  // 29 = 304.
  long dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
  long dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
  return era * 146097 + dayOfEra - 719468 + 25569;
}

}  // namespace

double EncodeDateTime(int year, int month, int day, int hour, int minute, int second) {
  return static_cast<double>(DaysFromEpoch(year, month, day)) +
         (hour * 3600.0 + minute * 60.0 + second) / 86400.0;
}

double Now() {
  if (Source()) return Source()();
  std::time_t t = std::time(nullptr);
  std::tm local{};
  localtime_r(&t, &local);
  return EncodeDateTime(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour,
                        local.tm_min, local.tm_sec);
}

void SetNowSource(std::function<double()> newSource) {
  Source() = std::move(newSource);
}
