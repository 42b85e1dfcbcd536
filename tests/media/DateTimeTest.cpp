/*
 * Checks that EncodeDateTime gives whole days from 30 December 1899 plus the time of day as a
 * fraction, 6:00 being .25, and that Now follows an installed source.
 */
#include "media/DateTime.h"

#include <gtest/gtest.h>

namespace {

TEST(DateTime, DaysCountFromTheEndOf1899) {
  struct {
    int Y, M, D, H, Mi, S;
    double Value;
  } const kCases[] = {
      {1899, 12, 30, 0, 0, 0, 0.0},    {1899, 12, 31, 0, 0, 0, 1.0},
      {1900, 1, 1, 0, 0, 0, 2.0},      {1900, 3, 1, 0, 0, 0, 61.0},
      {2000, 1, 1, 0, 0, 0, 36526.0},  {2000, 1, 1, 12, 0, 0, 36526.5},
      {2000, 3, 1, 6, 0, 0, 36586.25}, {1899, 12, 29, 0, 0, 0, -1.0},
  };
  for (const auto& c : kCases)
    EXPECT_DOUBLE_EQ(EncodeDateTime(c.Y, c.M, c.D, c.H, c.Mi, c.S), c.Value)
        << c.Y << "-" << c.M << "-" << c.D;
}

TEST(DateTime, ASourceTakesThePlaceOfTheWallClock) {
  SetNowSource([] { return 123.25; });
  EXPECT_EQ(Now(), 123.25);
  // An empty source brings back the real clock for whatever runs next.
  SetNowSource({});
  EXPECT_GT(Now(), EncodeDateTime(2020, 1, 1, 0, 0, 0));
}

}  // namespace
