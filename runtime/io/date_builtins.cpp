/*
 * Converts between date values (days as a double, with 25569 at the Unix epoch), seconds since
 * 1970 and calendar fields, and registers the script built-ins on top. Reading a date goes through
 * Date_ToSeconds and BreakdownSeconds to a std::tm; creating one goes back through MakeSeconds and
 * Date_FromSeconds. The shared Timezone setting steers creation, field reading and texts, while
 * increments work in UTC and spans and comparisons use the raw numbers. The field, increment, span
 * and text built-ins are templates, instantiated where InitDateFunctions registers them.
 */
#include "runtime/io/date_builtins.h"

#include <clocale>
#include <cmath>
#include <cstring>

#include "runtime/core/argget.h"
#include "runtime/core/builtin_result.h"
#include "runtime/core/error.h"
#include "runtime/core/functions.h"
#include "runtime/core/rvalue.h"

namespace {

// Only equality with DATE_TIMEZONE_UTC is tested in the conversions, so any other value acts as
// local time.
int Timezone = DATE_TIMEZONE_LOCAL;

constexpr double kEpochDays = 25569.0;  // 1 January 1970 as a date value
constexpr double kSecondsPerDay = 86400.0;
// The calendar's range: 1 January 1970 to the end of the year 3000 (UTC).
constexpr int64_t kLatestSecond = 32535215999LL;
constexpr int kMonthDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

// The month must be 1 to 12, as it indexes the table directly. February 2024 gives 29, February
// 1900 gives 28.
int MonthLength(int month, int year) {
    return month == 2 && Date_IsLeapYear(year) ? 29 : kMonthDays[month - 1];
}

// The lower bound also catches the -1 that Date_ToSeconds returns for a value it cannot convert.
bool InRange(int64_t seconds) { return seconds >= 0 && seconds <= kLatestSecond; }

bool BreakdownSeconds(int64_t seconds, bool utc, std::tm* out) {
    if (!InRange(seconds)) return false;
    const time_t t = static_cast<time_t>(seconds);
    return (utc ? gmtime_r(&t, out) : localtime_r(&t, out)) != nullptr;
}

// The record as seconds by the setting; false when the calendar rejects it.
bool MakeSeconds(std::tm* record, bool utc, int64_t* seconds) {
    // Both calls normalise the record, so 31 April becomes 1 May. A failure returns -1, which the
    // range test rejects. The range is in UTC: midnight on 1 January 1970 in a zone one hour ahead
    // is -3600 and is refused.
    const time_t t = utc ? timegm(record) : mktime(record);
    if (!InRange(static_cast<int64_t>(t))) return false;
    *seconds = static_cast<int64_t>(t);
    return true;
}

int32_t ToInt32(double v) {
    // Casting a double outside the int32 range is undefined in C++, so NaN, infinities and large
    // values are caught first. Others are cut toward zero: 45000.9 gives 45000 and -1.5 gives -1.
    if (!std::isfinite(v) || v >= 2147483648.0 || v < -2147483648.0) return INT32_MIN;
    return static_cast<int32_t>(v);
}

// The fraction keeps the sign of the value: -1.25 gives -0.25.
double Fraction(double v) {
    double whole = 0.0;
    return std::modf(v, &whole);
}

// NaN is neither greater nor less, so it compares as equal to everything.
int Compare(double a, double b) { return a > b ? 1 : (a < b ? -1 : 0); }

// ---- current ----

void F_DateCurrent(RValue& result, CInstance*, CInstance*, int, RValue*) {
    Real(result, Date_FromSeconds(static_cast<int64_t>(std::time(nullptr))));
}

// ---- create and validate ----

void CreateFrom(RValue& result, std::tm record) {
    // A negative value makes mktime work out for itself whether daylight saving applies on that
    // date.
    record.tm_isdst = -1;
    int64_t seconds = 0;
    if (!MakeSeconds(&record, Timezone == DATE_TIMEZONE_UTC, &seconds)) {
        Error_Runtime("invalid date conversion - dates earlier than 1 Jan 1970 will be incorrect");
        return;
    }
    Real(result, Date_FromSeconds(seconds));
}

void F_DateCreateDatetime(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    std::tm record{};
    const int year = TKGetInt32(args, 0) - 1900;
    // A year before 1900 is treated as 1900, which with ordinary other fields is still before 1970
    // and ends in the error of CreateFrom.
    record.tm_year = year < 0 ? 0 : year;
    // std::tm counts months from 0. Fields are not checked here; they roll over instead, so month
    // 13 of 2023 becomes January 2024.
    record.tm_mon = TKGetInt32(args, 1) - 1;
    record.tm_mday = TKGetInt32(args, 2);
    record.tm_hour = TKGetInt32(args, 3);
    record.tm_min = TKGetInt32(args, 4);
    record.tm_sec = TKGetInt32(args, 5);
    CreateFrom(result, record);
}

void F_DateCreateDate(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    std::tm record{};
    record.tm_year = TKGetInt32(args, 0) - 1900;
    record.tm_mon = TKGetInt32(args, 1) - 1;
    record.tm_mday = TKGetInt32(args, 2);
    CreateFrom(result, record);
}

// A time of day alone: the fraction of a day it covers.
void F_DateCreateTime(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    // Neither the epoch nor the timezone plays a part: 6:30:00 is 23400 / 86400, about 0.2708.
    // Hours are not limited, so 36 gives 1.5.
    const double h = TKGetInt32(args, 0), mi = TKGetInt32(args, 1), s = TKGetInt32(args, 2);
    Real(result, (h * 3600.0 + mi * 60.0 + s) / kSecondsPerDay);
}

bool ValidTime(int h, int mi, int s) { return h >= 0 && h <= 23 && mi >= 0 && mi <= 59 && s >= 0 && s <= 59; }

void F_DateValidDatetime(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    const int y = TKGetInt32(args, 0), mo = TKGetInt32(args, 1), d = TKGetInt32(args, 2);
    const int h = TKGetInt32(args, 3), mi = TKGetInt32(args, 4), s = TKGetInt32(args, 5);
    // The script passes year, month, day, but Date_IsValidDate takes day, month, year. Unlike
    // creation, nothing rolls over here: 31 April is simply invalid.
    Real(result, Date_IsValidDate(d, mo, y) && ValidTime(h, mi, s) ? 1.0 : 0.0);
}

void F_DateValidDate(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    const int y = TKGetInt32(args, 0), mo = TKGetInt32(args, 1), d = TKGetInt32(args, 2);
    Real(result, Date_IsValidDate(d, mo, y) ? 1.0 : 0.0);
}

void F_DateValidTime(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    const int h = TKGetInt32(args, 0), mi = TKGetInt32(args, 1), s = TKGetInt32(args, 2);
    Real(result, ValidTime(h, mi, s) ? 1.0 : 0.0);
}

// ---- increments (always in UTC) ----

enum Field { YEAR, MONTH, WEEK, DAY, HOUR, MINUTE, SECOND };

// Breaks the date into UTC fields, adds to one of them and lets timegm carry the overflow. 31
// January 2023 plus one month becomes 31 February and so 3 March. Working in UTC makes a day
// exactly 86400 seconds, with no daylight saving jump.
template <Field F>
void F_DateInc(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    const double date = TKGetReal(args, 0);
    const int n = TKGetInt32(args, 1);
    std::tm record{};
    if (!BreakdownSeconds(Date_ToSeconds(date), true, &record)) {
        Real(result, -1.0);
        return;
    }
    switch (F) {
        case YEAR: record.tm_year += n; break;
        case MONTH: record.tm_mon += n; break;
        case WEEK: record.tm_mday += 7 * n; break;
        case DAY: record.tm_mday += n; break;
        case HOUR: record.tm_hour += n; break;
        case MINUTE: record.tm_min += n; break;
        case SECOND: record.tm_sec += n; break;
    }
    // The sum is not range-checked, so a step back past 1970 still yields a date value, although a
    // further increment of that value returns -1.
    Real(result, Date_FromSeconds(static_cast<int64_t>(timegm(&record))));
}

// ---- fields ----

int DayOfYear(const std::tm& t) {
    // Passing the day plus one makes the count start at 1: 1 January gives 1 and 1 February gives
    // (31 + 2 - 1) = 32, whatever the time of day.
    return static_cast<int>(
        Date_SecondsOfYear(t.tm_year + 1900, t.tm_mon + 1, t.tm_mday + 1, t.tm_hour, t.tm_min, t.tm_sec) / 86400);
}

// Counted from 0, so midnight on 1 January is second 0, unlike DayOfYear.
int64_t SecondOfYear(const std::tm& t) {
    return Date_SecondsOfYear(t.tm_year + 1900, t.tm_mon + 1, t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec);
}

using FieldFn = double (*)(const std::tm&);

// One body serves the field getters: Get picks the field and Preset is the answer for a date
// outside the calendar's range.
template <FieldFn Get, int Preset>
void F_DateGet(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    std::tm t{};
    if (!Date_Breakdown(TKGetReal(args, 0), &t)) {
        Real(result, Preset);
        return;
    }
    Real(result, Get(t));
}

double GetYear(const std::tm& t) { return t.tm_year + 1900; }
double GetMonth(const std::tm& t) { return t.tm_mon + 1; }
// Whole sevens of the 1-based day, not a calendar week number: 1 to 6 January give 0, 7 January
// gives 1.
double GetWeek(const std::tm& t) { return DayOfYear(t) / 7; }
double GetDay(const std::tm& t) { return t.tm_mday; }
double GetHour(const std::tm& t) { return t.tm_hour; }
double GetMinute(const std::tm& t) { return t.tm_min; }
double GetSecond(const std::tm& t) { return t.tm_sec; }
// Runs from 0 for Sunday to 6 for Saturday.
double GetWeekday(const std::tm& t) { return t.tm_wday; }
double GetDayOfYear(const std::tm& t) { return DayOfYear(t); }
// Integer division counts completed hours: 05:30 on 1 January is 19800 / 3600 = 5.
double GetHourOfYear(const std::tm& t) { return static_cast<double>(SecondOfYear(t) / 3600); }
double GetMinuteOfYear(const std::tm& t) { return static_cast<double>(SecondOfYear(t) / 60); }
double GetSecondOfYear(const std::tm& t) { return static_cast<double>(SecondOfYear(t)); }
double GetDaysInMonth(const std::tm& t) { return MonthLength(t.tm_mon + 1, t.tm_year + 1900); }
double GetDaysInYear(const std::tm& t) { return Date_IsLeapYear(t.tm_year + 1900) ? 366 : 365; }
double GetLeapYear(const std::tm& t) { return Date_IsLeapYear(t.tm_year + 1900) ? 1 : 0; }
double GetIsToday(const std::tm& t) {
    // The current time is broken down by the same Timezone setting as t, so both sides mean the
    // same kind of day.
    const std::tm now = Date_CurrentTm();
    return now.tm_year == t.tm_year && now.tm_mon == t.tm_mon && now.tm_yday == t.tm_yday ? 1 : 0;
}

// ---- spans and comparisons ----

template <const double* Factor>
void F_DateSpan(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    const double a = TKGetReal(args, 0), b = TKGetReal(args, 1);
    Real(result, std::fabs(a - b) * *Factor);
}

// Units per day: 1 / 365.25 for years and 12 / 365.25 for months. Spans are therefore averages
// with fractions, and 365 days come out as about 0.9993 years.
constexpr double kYear = 0.0027378507871321013;
constexpr double kMonth = 0.03285420944558522;
constexpr double kWeek = 0.14285714285714285;
constexpr double kDay = 1.0;
constexpr double kHour = 24.0;
constexpr double kMinute = 1440.0;
constexpr double kSecond = 86400.0;

void F_DateCompareDatetime(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    Real(result, Compare(TKGetReal(args, 0), TKGetReal(args, 1)));
}

// Compares whole day numbers, so 45000.1 and 45000.9 are equal. The day changes at midnight UTC
// whatever the Timezone setting.
void F_DateCompareDate(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    const int32_t a = ToInt32(TKGetReal(args, 0)), b = ToInt32(TKGetReal(args, 1));
    Real(result, a > b ? 1 : (a < b ? -1 : 0));
}

void F_DateCompareTime(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    Real(result, Compare(Fraction(TKGetReal(args, 0)), Fraction(TKGetReal(args, 1))));
}

void F_DateDateOf(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    Real(result, ToInt32(TKGetReal(args, 0)));
}

void F_DateTimeOf(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    Real(result, Fraction(TKGetReal(args, 0)));
}

// ---- texts ----

template <const char* Format>
void F_DateString(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    std::tm t{};
    if (!Date_Breakdown(TKGetReal(args, 0), &t)) {
        RValue_AssignString(&result, "invalid time");
        return;
    }
    char buffer[1024];
    // The empty name selects the user's locale, so strftime writes dates their way. The locale
    // belongs to the whole process, so it is put back to "C" at once; otherwise number formatting
    // elsewhere could start using a decimal comma.
    std::setlocale(LC_ALL, "");
    const size_t length = std::strftime(buffer, sizeof(buffer), Format, &t);
    std::setlocale(LC_ALL, "C");
    // strftime returns 0 and leaves the buffer unspecified when the text does not fit; this then
    // makes it an empty string.
    buffer[length] = '\0';
    RValue_AssignString(&result, buffer);
}

// Named arrays, because a string literal cannot itself be a template argument.
constexpr char kDatetimeFormat[] = "%c";
constexpr char kDateFormat[] = "%x";
constexpr char kTimeFormat[] = "%X";

void F_DateSetTimezone(RValue&, CInstance*, CInstance*, int, RValue* args) {
    Date_SetTimezone(TKGetInt32(args, 0) == 0 ? DATE_TIMEZONE_LOCAL : DATE_TIMEZONE_UTC);
}

void F_DateGetTimezone(RValue& result, CInstance*, CInstance*, int, RValue*) { Real(result, Timezone); }

}  // namespace

// The extra half second keeps the round trip exact: Date_ToSeconds cuts off the fraction, so a
// tiny rounding loss would otherwise give the second before. Second 1 is stored as 1.5 and reads
// back as 1.
double Date_FromSeconds(int64_t seconds) { return (static_cast<double>(seconds) + 0.5) / kSecondsPerDay + kEpochDays; }

int64_t Date_ToSeconds(double date) {
    const double seconds = (date - kEpochDays) * kSecondsPerDay;
    // Stays just below the int64 limit of about 9.22e18, beyond which the cast is undefined.
    if (!std::isfinite(seconds) || std::fabs(seconds) >= 9.2e18) return -1;
    return static_cast<int64_t>(seconds);
}

bool Date_IsLeapYear(int year) { return year % 4 == 0 && (year % 400 == 0 || year % 100 != 0); }

bool Date_IsValidDate(int day, int month, int year) {
    if (year < 0 || month < 1 || month > 12) return false;
    if (day < 1 || day > MonthLength(month, year)) return false;
    // Years from 0 to 1969 are well formed but lie before the calendar's start.
    return year >= 1970;
}

int64_t Date_SecondsOfYear(int year, int month, int day, int hour, int minute, int second) {
    int64_t days = 0;
    // Adds the full months before this one. For midnight on 1 March 2024 that is 31 + 29 = 60
    // days, giving 5184000 seconds.
    for (int m = 1; m < month && m <= 12; ++m) days += MonthLength(m, year);
    return ((days + day - 1) * 24 + hour) * 3600 + static_cast<int64_t>(minute) * 60 + second;
}

void Date_SetTimezone(int timezone) { Timezone = timezone; }
int Date_GetTimezone() { return Timezone; }

bool Date_Breakdown(double date, std::tm* out) {
    return BreakdownSeconds(Date_ToSeconds(date), Timezone == DATE_TIMEZONE_UTC, out);
}

std::tm Date_CurrentTm() {
    std::tm t{};
    const time_t now = std::time(nullptr);
    if (Timezone == DATE_TIMEZONE_UTC)
        gmtime_r(&now, &t);
    else
        localtime_r(&now, &t);
    return t;
}

void InitDateFunctions() {
    // The three names share one handler, so date_current_date still carries a time of day and
    // date_current_time still carries the day.
    Function_Add("date_current_datetime", F_DateCurrent, 0);
    Function_Add("date_current_date", F_DateCurrent, 0);
    Function_Add("date_current_time", F_DateCurrent, 0);
    Function_Add("date_create_datetime", F_DateCreateDatetime, 6);
    Function_Add("date_create_date", F_DateCreateDate, 3);
    Function_Add("date_create_time", F_DateCreateTime, 3);
    Function_Add("date_valid_datetime", F_DateValidDatetime, 6);
    Function_Add("date_valid_date", F_DateValidDate, 3);
    Function_Add("date_valid_time", F_DateValidTime, 3);
    Function_Add("date_inc_year", F_DateInc<YEAR>, 2);
    Function_Add("date_inc_month", F_DateInc<MONTH>, 2);
    Function_Add("date_inc_week", F_DateInc<WEEK>, 2);
    Function_Add("date_inc_day", F_DateInc<DAY>, 2);
    Function_Add("date_inc_hour", F_DateInc<HOUR>, 2);
    Function_Add("date_inc_minute", F_DateInc<MINUTE>, 2);
    Function_Add("date_inc_second", F_DateInc<SECOND>, 2);
    Function_Add("date_get_year", F_DateGet<GetYear, -1>, 1);
    Function_Add("date_get_month", F_DateGet<GetMonth, -1>, 1);
    Function_Add("date_get_week", F_DateGet<GetWeek, -1>, 1);
    Function_Add("date_get_day", F_DateGet<GetDay, -1>, 1);
    Function_Add("date_get_hour", F_DateGet<GetHour, -1>, 1);
    Function_Add("date_get_minute", F_DateGet<GetMinute, -1>, 1);
    Function_Add("date_get_second", F_DateGet<GetSecond, -1>, 1);
    Function_Add("date_get_weekday", F_DateGet<GetWeekday, -1>, 1);
    Function_Add("date_get_day_of_year", F_DateGet<GetDayOfYear, 0>, 1);
    Function_Add("date_get_hour_of_year", F_DateGet<GetHourOfYear, 0>, 1);
    Function_Add("date_get_minute_of_year", F_DateGet<GetMinuteOfYear, 0>, 1);
    Function_Add("date_get_second_of_year", F_DateGet<GetSecondOfYear, 0>, 1);
    Function_Add("date_year_span", F_DateSpan<&kYear>, 2);
    Function_Add("date_month_span", F_DateSpan<&kMonth>, 2);
    Function_Add("date_week_span", F_DateSpan<&kWeek>, 2);
    Function_Add("date_day_span", F_DateSpan<&kDay>, 2);
    Function_Add("date_hour_span", F_DateSpan<&kHour>, 2);
    Function_Add("date_minute_span", F_DateSpan<&kMinute>, 2);
    Function_Add("date_second_span", F_DateSpan<&kSecond>, 2);
    Function_Add("date_compare_datetime", F_DateCompareDatetime, 2);
    Function_Add("date_compare_date", F_DateCompareDate, 2);
    Function_Add("date_compare_time", F_DateCompareTime, 2);
    Function_Add("date_date_of", F_DateDateOf, 1);
    Function_Add("date_time_of", F_DateTimeOf, 1);
    Function_Add("date_datetime_string", F_DateString<kDatetimeFormat>, 1);
    Function_Add("date_date_string", F_DateString<kDateFormat>, 1);
    Function_Add("date_time_string", F_DateString<kTimeFormat>, 1);
    Function_Add("date_days_in_month", F_DateGet<GetDaysInMonth, 0>, 1);
    // The last template argument answers for a date that cannot be broken down: 365 here, 0 for
    // the other calendar facts and -1 for the plain fields above.
    Function_Add("date_days_in_year", F_DateGet<GetDaysInYear, 365>, 1);
    Function_Add("date_leap_year", F_DateGet<GetLeapYear, 0>, 1);
    Function_Add("date_is_today", F_DateGet<GetIsToday, 0>, 1);
    Function_Add("date_set_timezone", F_DateSetTimezone, 1);
    Function_Add("date_get_timezone", F_DateGetTimezone, 0);
}
