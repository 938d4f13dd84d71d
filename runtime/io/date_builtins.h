// Calendar dates for scripts: a date is a double counting days since
// 30 December 1899, broken down in local time or in UTC by one setting.
#pragma once

#include <cstdint>
#include <ctime>

constexpr int DATE_TIMEZONE_LOCAL = 0;
constexpr int DATE_TIMEZONE_UTC = 1;

// Seconds since 1970 to a date value and back (truncating toward zero).
double Date_FromSeconds(int64_t seconds);
int64_t Date_ToSeconds(double date);
// The current time broken down by the setting.
struct tm Date_CurrentTm();
bool Date_IsLeapYear(int year);
// False before 1970 and for days outside the month.
bool Date_IsValidDate(int day, int month, int year);
// Seconds from the start of the year (month 1-12).
int64_t Date_SecondsOfYear(int year, int month, int day, int hour, int minute, int second);
void Date_SetTimezone(int timezone);
int Date_GetTimezone();
// A date broken down by the setting; false for a time the calendar rejects.
bool Date_Breakdown(double date, struct tm* out);

// Registers the 49 date_* built-ins (their place in the miscellaneous family).
void InitDateFunctions();
