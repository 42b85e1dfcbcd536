#pragma once
// The date and time the game reads (a save file's time stamp): the platform's date-time value,
// days since 1899-12-30 with the time of day as the fraction, in local time. A recorded or
// scripted run puts a source of its own in place of the wall clock, so that its files come out
// the same on every run.
#include <functional>

double Now();
// Replaces the wall clock; an empty function restores it.
void SetNowSource(std::function<double()> source);
// The date-time value of a calendar date and time.
double EncodeDateTime(int year, int month, int day, int hour, int minute, int second);
